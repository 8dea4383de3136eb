#!/usr/bin/env bash
# Installs the Debian packages Velquist builds, runs, tests, checks and packages with, each only when
# it is missing. Installing needs root: run it as root, or as a user who may use sudo.
# Usage: scripts/setup-debian.sh [build|test|check|package|bench]
set -euo pipefail

purpose=${1:-build}
packages=(cmake ninja-build g++ qt6-base-dev fonts-liberation git)
case "$purpose" in
build) ;;
# The install test checks the desktop entry, the software-centre description and the manuals.
test) packages+=(desktop-file-utils appstream groff-base) ;;
# The tree check (scripts/check-tree.sh) checks the format of the sources.
check) packages+=(clang-format) ;;
# cpack finds the package's run-time libraries with dpkg-shlibdeps, which needs file; dpkg-dev also
# gives the distribution's hardening flags; lintian checks the package.
package) packages+=(dpkg-dev file lintian) ;;
bench) packages+=(hyperfine mawk coreutils time) ;;
*)
  echo "setup-debian.sh: unknown purpose \"$purpose\" (build, test, check, package or bench)" >&2
  exit 2
  ;;
esac

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
    missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=()
if [ "$(id -u)" -ne 0 ]; then
  needs="setup-debian.sh: installing ${missing[*]} needs root: run this as root, or as a user who may use sudo"
  if ! command -v sudo >/dev/null; then
    echo "$needs (sudo is not installed)." >&2
    exit 1
  fi
  if ! sudo -v; then
    echo "$needs (sudo did not let $(id -un) in)." >&2
    exit 1
  fi
  sudo=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
