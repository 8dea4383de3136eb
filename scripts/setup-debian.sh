#!/usr/bin/env bash
# Installs the Debian packages Velquist builds, runs, tests, checks and packages with, each only when
# it is missing. Installing needs root: run it as root, or as a user who may use sudo.
# Usage: scripts/setup-debian.sh [build|test|check|package|bench|windows|windows-qt]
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
# The Windows build: the MinGW-w64 cross compiler with the Linux Qt's host tools (moc, rcc, uic),
# Wine to run what it builds, NSIS for the installer, and an X server, a pointer driver and a
# screen grabber for the pictures of the window.
windows)
  packages+=(g++-mingw-w64-x86-64-posix qt6-base-dev-tools wine wine64 fonts-wine nsis xz-utils
    xvfb xdotool scrot imagemagick clang-format)
  ;;
# Building Qt for Windows from Debian's source package, where no finished build is at hand.
windows-qt) packages+=(g++-mingw-w64-x86-64-posix qt6-base-dev-tools dpkg-dev xz-utils) ;;
*)
  echo "setup-debian.sh: unknown purpose \"$purpose\"" \
    "(build, test, check, package, bench, windows or windows-qt)" >&2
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
