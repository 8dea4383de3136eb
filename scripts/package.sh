#!/usr/bin/env bash
# Builds the Debian package of Velquist, in build-package/ (or $VELQUIST_PACKAGE_DIR): a release
# build without the tests, with the distribution's hardening flags, installed under /usr by the
# package. lintian then checks the package; an error or a warning fails the script.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup-debian.sh package
build_dir=${VELQUIST_PACKAGE_DIR:-build-package}
werror=OFF
[ -n "${CI:-}" ] && werror=ON
# Stack protector, fortified functions, format checks, read-only relocations bound at start-up,
# position-independent programs: what the distribution builds its own packages with.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cxxflags="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)"
ldflags=$(dpkg-buildflags --get LDFLAGS)
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
    -DVELQUIST_WERROR="$werror" -DCMAKE_CXX_FLAGS="$cxxflags" \
    -DCMAKE_EXE_LINKER_FLAGS="$ldflags" >/dev/null
cmake --build "$build_dir"
(cd "$build_dir" && cpack -G DEB)
version=$(sed -nE 's/^project\(Velquist VERSION ([0-9.]+).*/\1/p' CMakeLists.txt)
package="$build_dir/velquist_${version}_$(dpkg --print-architecture).deb"
# Information notes (I:) are shown but pass.
lintian --fail-on error,warning --info "$package"
echo "Built and checked: $package"
