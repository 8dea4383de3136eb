#!/usr/bin/env bash
# Installs the Debian packages Velquist builds, runs and tests with, each only when it is missing.
# Usage: scripts/setup-debian.sh [bench]
set -euo pipefail

purpose=${1:-build}
packages=(cmake ninja-build g++ qt6-base-dev fonts-liberation clang-format git)
[ "$purpose" = bench ] && packages+=(hyperfine mawk coreutils time)

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
    missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
