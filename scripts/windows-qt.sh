#!/usr/bin/env bash
# Makes Qt 6.4.2 for Windows (MinGW-w64) ready to cross-build Velquist with, and prints its folder.
# It is unpacked from qt-6.4.2-mingw64.tar.xz in ../shared/windows-qt/ beside the checkout (or in
# $VELQUIST_WINDOWS_QT_ARCHIVE_DIR) when that is there; otherwise it is built from Debian's own
# qt6-base source package, the version of the Linux build, against the Linux Qt's host tools (about
# 45 minutes on 2 cores). Either way it is kept in ~/.cache/velquist (or $VELQUIST_CACHE_DIR),
# outside the work tree, and made only once.
set -euo pipefail
cd "$(dirname "$0")/.."
cache=${VELQUIST_CACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/velquist}
name=qt-6.4.2-mingw64
prefix=$cache/$name
if [ -f "$prefix/.complete" ]; then
  echo "$prefix"
  exit 0
fi
scripts/setup-debian.sh windows >&2
rm -rf "$prefix"
mkdir -p "$cache"

archive_dir=${VELQUIST_WINDOWS_QT_ARCHIVE_DIR:-$(cd .. && pwd)/shared/windows-qt}
if [ -f "$archive_dir/$name.tar.xz" ]; then
  echo "Unpacking Qt for Windows from $archive_dir" >&2
  tar -C "$cache" -xf "$archive_dir/$name.tar.xz"
  touch "$prefix/.complete"
  echo "$prefix"
  exit 0
fi

echo "Building Qt for Windows into $prefix (about 45 minutes)" >&2
scripts/setup-debian.sh windows-qt >&2
work=$cache/qt-build
rm -rf "$work"
mkdir -p "$work"
cd "$work"
# Debian's source package of the Linux build's Qt. A machine set up for binary packages only
# lists no source archive: its Debian entries are then listed for source packages too.
if ! apt-get source --download-only qt6-base >&2; then
  sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  for list in /etc/apt/sources.list.d/*.sources; do
    if [ -f "$list" ] && grep -q 'debian-archive-keyring' "$list"; then
      "${sudo[@]}" sed -i 's/^Types: deb$/Types: deb deb-src/' "$list"
    fi
  done
  if [ -f /etc/apt/sources.list ]; then
    sed -n 's/^deb \(.*debian.*\)/deb-src \1/p' /etc/apt/sources.list |
      "${sudo[@]}" tee /etc/apt/sources.list.d/velquist-debian-src.list >/dev/null
  fi
  "${sudo[@]}" apt-get update -qq
  apt-get source --download-only qt6-base >&2
fi
tar xf qt6-base_6.4.2+dfsg.orig.tar.xz
src=$work/qtbase-everywhere-src-6.4.2
# Qt 6.4.2's Windows platform plugin uses the dynamic-GL context without asking whether OpenGL is
# built at all; with OpenGL off it must not.
sed -i 's/^#if QT_CONFIG(dynamicgl)$/#if QT_CONFIG(dynamicgl) \&\& QT_CONFIG(opengl)/' \
  "$src/src/plugins/platforms/windows/qwindowswindow.cpp"
cat >"$work/mingw-w64-x86_64.cmake" <<'TOOLCHAIN'
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
TOOLCHAIN
# Only what Velquist uses: QtCore, QtGui, QtWidgets, QtTest and their plugins. Debian's source
# leaves out the tablet SDK header, so tablet events are off.
cmake -G Ninja -S "$src" -B "$work/build" -DCMAKE_TOOLCHAIN_FILE="$work/mingw-w64-x86_64.cmake" \
  -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
  -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=ON \
  -DQT_QMAKE_TARGET_MKSPEC=win32-g++ -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF \
  -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_opengl=OFF -DFEATURE_dbus=OFF \
  -DFEATURE_printsupport=OFF -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF -DFEATURE_vulkan=OFF \
  -DFEATURE_system_zlib=OFF -DFEATURE_tabletevent=OFF >&2
cmake --build "$work/build" -j"${VELQUIST_JOBS:-2}" >&2
cmake --install "$work/build" >&2
cp "$work/mingw-w64-x86_64.cmake" "$prefix/"
# Let the Qt toolchain file find the MinGW one wherever the prefix is.
sed -i 's#^set(__qt_initially_configured_toolchain_file ".*")#set(__qt_initially_configured_toolchain_file "${CMAKE_CURRENT_LIST_DIR}/../../../mingw-w64-x86_64.cmake")#' \
  "$prefix/lib/cmake/Qt6/qt.toolchain.cmake"
find "$prefix" -name '*.dll' -exec x86_64-w64-mingw32-strip --strip-unneeded {} \;
cd "$cache"
rm -rf "$work"
touch "$prefix/.complete"
echo "$prefix"
