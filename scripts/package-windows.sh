#!/usr/bin/env bash
# Makes the Windows installer of Velquist with NSIS: a release cross-build in build-windows-package/
# (or $VELQUIST_WINDOWS_PACKAGE_DIR), installed into a staging folder there, and packed into
# build-windows-package/velquist-VERSION-setup.exe, whose path it prints last.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup-debian.sh windows
qt=$(scripts/windows-qt.sh)
build_dir=${VELQUIST_WINDOWS_PACKAGE_DIR:-build-windows-package}
werror=OFF
[ -n "${CI:-}" ] && werror=ON
# A new build folder leaves the tests out; the test build's folder (CI's build-windows) serves as it
# is, since only the programs and what they ship are installed.
testing=()
[ -f "$build_dir/CMakeCache.txt" ] || testing=(-DBUILD_TESTING=OFF)
"$qt/bin/qt-cmake" -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release "${testing[@]}" \
  -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
  -DVELQUIST_WERROR="$werror" >/dev/null
cmake --build "$build_dir" -j2
staging=$build_dir/staging
rm -rf "$staging"
cmake --install "$build_dir" --prefix "$staging" --strip >/dev/null
cp resources/icon/velquist.ico "$build_dir/velquist.ico"
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build_dir/CMakeCache.txt")

# Every file and folder of the staging tree, by name, for the installer to copy and the
# uninstaller to remove: folders deepest first, each only when it is empty.
files=$build_dir/velquist-files.nsh
{
  echo '!macro InstallFiles'
  (cd "$staging" && find . -mindepth 1 -type d | sort) | while read -r folder; do
    echo "  CreateDirectory \"\$INSTDIR\\${folder#./}\""
  done | sed 's#/#\\#g'
  (cd "$staging" && find . -type f | sort) | while read -r file; do
    relative=${file#./}
    folder=$(dirname "$relative")
    [ "$folder" = . ] && folder= || folder="\\${folder//\//\\}"
    echo "  SetOutPath \"\$INSTDIR$folder\""
    echo "  File \"/oname=$(basename "$relative")\" \"\${STAGING}\\${relative//\//\\}\""
  done
  echo '  SetOutPath "$INSTDIR"'
  echo '!macroend'
  echo '!macro RemoveFiles'
  (cd "$staging" && find . -type f | sort) | while read -r file; do
    relative=${file#./}
    echo "  Delete \"\$INSTDIR\\${relative//\//\\}\""
  done
  (cd "$staging" && find . -mindepth 1 -type d | sort -r) | while read -r folder; do
    relative=${folder#./}
    echo "  RMDir \"\$INSTDIR\\${relative//\//\\}\""
  done
  echo '!macroend'
} >"$files"

setup=$build_dir/velquist-$version-setup.exe
makensis -V2 -DVERSION="$version" -DSTAGING="$(realpath "$staging")" -DFILES="$(realpath "$files")" \
  -DOUTFILE="$(realpath -m "$setup")" packaging/windows/velquist.nsi
echo "$setup"
