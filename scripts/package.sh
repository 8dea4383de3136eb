#!/usr/bin/env bash
# Builds the Debian package of Velquist, in build-package/ (or $VELQUIST_PACKAGE_DIR): a release
# build without the tests, installed under /usr by the package.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup-debian.sh package
build_dir=${VELQUIST_PACKAGE_DIR:-build-package}
werror=OFF
[ -n "${CI:-}" ] && werror=ON
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
    -DVELQUIST_WERROR="$werror" >/dev/null
cmake --build "$build_dir"
cd "$build_dir"
cpack -G DEB
