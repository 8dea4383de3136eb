#!/usr/bin/env bash
# Checks the Windows installer under Wine, in a fresh Wine prefix: a silent install, the installed
# velquist-split.exe splitting the shipped samples into the very pieces that the Linux build's
# velquist-split makes of them, and a silent uninstall that leaves the user's settings alone.
# usage: test-windows-installer.sh SETUP.exe LINUX_VELQUIST_SPLIT
set -euo pipefail
cd "$(dirname "$0")/.."
setup=$(realpath "${1:?installer}")
linux_split=$(realpath "${2:?the Linux build of velquist-split}")
work=$(realpath -m "${VELQUIST_INSTALLER_TEST_DIR:-build-windows-package/installer-test}")
rm -rf "$work"
mkdir -p "$work"
windows_path() { local path; path=$(realpath -m "$1"); echo "Z:${path//\//\\}"; }
fail() {
  echo "installer: $*" >&2
  exit 1
}

export WINEPREFIX=$work/wine-prefix WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
HOME="$work/home" wine wineboot -i >"$work/wineboot.log" 2>&1
drive_c=$WINEPREFIX/drive_c
installed="$drive_c/Program Files/Velquist"

wine "$(windows_path "$setup")" /S
wineserver -w
for file in velquist.exe velquist-split.exe Qt6Core.dll Qt6Gui.dll Qt6Widgets.dll \
  platforms/qwindows.dll imageformats/qico.dll drag.ico HAND-M.CUR x/o.cjs Uninstall.exe; do
  [ -f "$installed/$file" ] || fail "$file was not installed"
done
# Only what the programs load: no test library, no offscreen platform.
[ ! -e "$installed/Qt6Test.dll" ] && [ ! -e "$installed/platforms/qoffscreen.dll" ] ||
  fail "files only the tests need were installed"
menu_entry=$(find "$drive_c" -iname 'Velquist.lnk' | head -1)
[ -n "$menu_entry" ] || fail "no Start-menu entry"

# The shipped samples, split by the installed program and by the Linux build, piece for piece.
mapfile -t samples < <(cd "$installed/Samples" && ls)
windows_samples=()
for sample in "${samples[@]}"; do
  windows_samples+=("C:\\Program Files\\Velquist\\Samples\\$sample")
done
mkdir -p "$work/windows-pieces" "$work/linux-pieces"
wine "C:\\Program Files\\Velquist\\velquist-split.exe" --tag firstName \
  --out "$(windows_path "$work/windows-pieces")" "${windows_samples[@]}" ||
  fail "the installed velquist-split.exe failed"
(cd resources/Samples && "$linux_split" --tag firstName --out "$work/linux-pieces" "${samples[@]}")
[ -n "$(ls "$work/linux-pieces")" ] || fail "the Linux build wrote no pieces"
diff -r "$work/linux-pieces" "$work/windows-pieces" >&2 ||
  fail "the pieces differ from the Linux build's"
pieces=$(ls "$work/windows-pieces" | wc -l)

# The user's settings stay when the program goes.
settings="$drive_c/users/$(id -un)/AppData/Roaming/Harlwick.ini"
mkdir -p "$(dirname "$settings")"
printf '[Velquist]\nOption=1\n' >"$settings"
wine "C:\\Program Files\\Velquist\\Uninstall.exe" /S
wineserver -w
[ ! -e "$installed" ] || fail "the uninstaller left $(cd "$installed" && find . -mindepth 1 | head -5)"
[ -z "$(find "$drive_c" -iname 'Velquist.lnk')" ] || fail "the Start-menu entry stayed"
[ -f "$settings" ] || fail "the uninstaller removed the user's settings"
echo "installer: installed, split ${#samples[@]} samples into $pieces pieces as the Linux build does, uninstalled"
