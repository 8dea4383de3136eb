#!/usr/bin/env bash
# Cross-builds Velquist for 64-bit Windows with MinGW-w64, in build-windows/ (or
# $VELQUIST_WINDOWS_BUILD_DIR): velquist.exe and velquist-split.exe with Qt's DLLs and plugins
# beside them, and the test programs. CI builds treat warnings as errors.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup-debian.sh windows
qt=$(scripts/windows-qt.sh)
build_dir=${VELQUIST_WINDOWS_BUILD_DIR:-build-windows}
werror=OFF
[ -n "${CI:-}" ] && werror=ON
"$qt/bin/qt-cmake" -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
  -DVELQUIST_WERROR="$werror" >/dev/null
cmake --build "$build_dir" -j2
