#!/usr/bin/env bash
# Configures and builds Velquist in build/ (or $VELQUIST_BUILD_DIR). CI builds treat warnings as
# errors.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${VELQUIST_BUILD_DIR:-build}
werror=OFF
[ -n "${CI:-}" ] && werror=ON
cmake -S . -B "$build_dir" -G Ninja -DVELQUIST_WERROR="$werror" >/dev/null
cmake --build "$build_dir"
