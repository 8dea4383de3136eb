#!/usr/bin/env bash
# Runs a Windows program of the Windows build under Wine: ctest runs every test through it. The
# program finds Qt's DLLs and plugins in the build's program folder, where the build places them;
# a QtTest program writes its results to a file, which is then shown, since Wine passes the
# console output of a program without a console window on only in part.
# usage: wine-run.sh --prefix=WINE_PREFIX --program-dir=FOLDER PROGRAM [ARGUMENT...]
# The Wine prefix is made on first use: a 64-bit prefix without the .NET and HTML engines, with
# Liberation Sans standing in for Arial, the font the window's layout is measured in.
set -euo pipefail
prefix=
program_dir=
while [[ $# -gt 0 && $1 == --* ]]; do
  case "$1" in
  --prefix=*) prefix=${1#--prefix=} ;;
  --program-dir=*) program_dir=${1#--program-dir=} ;;
  *) break ;;
  esac
  shift
done
program=${1:?program to run}
shift

# A Linux path as Wine's Z: drive shows it.
windows_path() {
  local path
  path=$(realpath -m "$1")
  echo "Z:${path//\//\\}"
}

export WINEPREFIX=${prefix:-${WINEPREFIX:-$HOME/.wine}}
export WINEARCH=win64
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES="mscoree,mshtml="
if [ -n "$program_dir" ]; then
  export WINEPATH
  WINEPATH=$(windows_path "$program_dir")
  export QT_PLUGIN_PATH=$WINEPATH
fi

make_prefix() {
  mkdir -p "$WINEPREFIX"
  # The prefix's user folders stay its own, never links to the folders of whoever runs the tests.
  HOME="$WINEPREFIX/home" XDG_CONFIG_HOME="$WINEPREFIX/home/.config" wine wineboot -i \
    >"$WINEPREFIX/wineboot.log" 2>&1
  wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v Arial /t REG_SZ /d 'Liberation Sans' \
    /f >>"$WINEPREFIX/wineboot.log" 2>&1
  wineserver -w
  touch "$WINEPREFIX/.velquist-ready"
}
if [ ! -f "$WINEPREFIX/.velquist-ready" ]; then
  mkdir -p "$(dirname "$WINEPREFIX")"
  (
    flock 9
    [ -f "$WINEPREFIX/.velquist-ready" ] || make_prefix
  ) 9>"$WINEPREFIX.lock"
fi

case "$(basename "$program")" in
tst_*.exe)
  results=$(mktemp "${TMPDIR:-/tmp}/velquist-test.XXXXXX")
  trap 'rm -f "$results"' EXIT
  status=0
  wine "$program" "$@" -o "$(windows_path "$results"),txt" || status=$?
  cat "$results"
  exit $status
  ;;
*) exec wine "$program" "$@" ;;
esac
