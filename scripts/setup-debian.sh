#!/usr/bin/env bash
# Installs the Debian packages Velquist builds, runs, tests and packages with, each only when it is
# missing.
# Usage: scripts/setup-debian.sh [build|test|package|bench]
set -euo pipefail

purpose=${1:-build}
packages=(cmake ninja-build g++ qt6-base-dev fonts-liberation git)
case "$purpose" in
# The install test checks the desktop entry, the software-centre description and the manual.
# CI also checks the format of the sources.
test) packages+=(desktop-file-utils appstream groff-base clang-format) ;;
# cpack finds the package's run-time libraries with dpkg-shlibdeps, which needs file; dpkg-dev also
# gives the distribution's hardening flags; lintian checks the package.
package) packages+=(dpkg-dev file lintian) ;;
bench) packages+=(hyperfine mawk coreutils time) ;;
esac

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
