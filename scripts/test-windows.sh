#!/usr/bin/env bash
# Cross-builds Velquist for Windows and runs its tests under Wine, in a fresh Wine prefix. The
# tests share the prefix's one settings store, which each test empties as it starts, so they run
# one after another.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build-windows.sh
build_dir=${VELQUIST_WINDOWS_BUILD_DIR:-build-windows}
rm -rf "$build_dir/wine-prefix" "$build_dir/wine-prefix.lock"
ctest --test-dir "$build_dir" --output-on-failure "$@"
