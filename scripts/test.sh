#!/usr/bin/env bash
# Builds Velquist and runs the whole test suite.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup-debian.sh test
scripts/build.sh
build_dir=${VELQUIST_BUILD_DIR:-build}
ctest --test-dir "$build_dir" --output-on-failure -j2
