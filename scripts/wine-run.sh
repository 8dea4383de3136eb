#!/usr/bin/env bash
# Runs a Windows program of the Windows build under Wine, on the X server of DISPLAY or else on one
# of its own: ctest runs every test through it. The
# program finds Qt's DLLs and plugins in the build's program folder, where the build places them;
# a QtTest program writes its results to a file, which is then shown, since Wine passes the
# console output of a program without a console window on only in part.
# usage: wine-run.sh --prefix=WINE_PREFIX --program-dir=FOLDER [--qt-platform=NAME] PROGRAM [ARG...]
# The Wine prefix is made on first use: a 64-bit prefix without the .NET and HTML engines, with
# Liberation Sans standing in for Arial, the font the window's layout is measured in, for Wine's
# own font lookup and for Qt's offscreen platform. Wine passes no QT_ variable of Linux on to
# Windows programs, so Qt's plugin folder (the program folder), fonts and platform are set in the
# prefix's own environment.
set -euo pipefail
prefix=
program_dir=
qt_platform=
while [[ $# -gt 0 && $1 == --* ]]; do
  case "$1" in
  --prefix=*) prefix=${1#--prefix=} ;;
  --program-dir=*) program_dir=${1#--program-dir=} ;;
  --qt-platform=*) qt_platform=${1#--qt-platform=} ;;
  *) break ;;
  esac
  shift
done
program=${1:?program to run}
shift

# Wine's windows, even the hidden ones that Qt's event loop makes, need an X server; the offscreen
# platform of the window tests draws nothing on it.
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" --prefix="$prefix" --program-dir="$program_dir" \
    --qt-platform="$qt_platform" "$program" "$@"
fi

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
fi

make_prefix() {
  mkdir -p "$WINEPREFIX"
  # The prefix's user folders stay its own, never links to the folders of whoever runs the tests.
  HOME="$WINEPREFIX/home" XDG_CONFIG_HOME="$WINEPREFIX/home/.config" wine wineboot -i \
    >"$WINEPREFIX/wineboot.log" 2>&1
  wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v Arial /t REG_SZ /d 'Liberation Sans' \
    /f >>"$WINEPREFIX/wineboot.log" 2>&1
  if [ -n "$program_dir" ]; then
    wine reg add 'HKCU\Environment' /v QT_PLUGIN_PATH /t REG_SZ /d "$WINEPATH" /f \
      >>"$WINEPREFIX/wineboot.log" 2>&1
  fi
  # Qt's offscreen platform finds no fonts on Windows but in the folder QT_QPA_FONTDIR names. It
  # is given Liberation Sans alone, so that every family the window asks for (Arial) is drawn and
  # measured in the font that has Arial's metrics, as on Linux.
  mkdir -p "$WINEPREFIX/qt-fonts"
  ln -sf /usr/share/fonts/truetype/liberation/LiberationSans-*.ttf "$WINEPREFIX/qt-fonts/"
  wine reg add 'HKCU\Environment' /v QT_QPA_FONTDIR /t REG_SZ \
    /d "$(windows_path "$WINEPREFIX/qt-fonts")" /f >>"$WINEPREFIX/wineboot.log" 2>&1
  if [ -n "$qt_platform" ]; then
    wine reg add 'HKCU\Environment' /v QT_QPA_PLATFORM /t REG_SZ /d "$qt_platform" /f \
      >>"$WINEPREFIX/wineboot.log" 2>&1
  fi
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
  # Wine's own messages go to a file too: the Wine server that a program starts lingers a few
  # seconds after it, and would hold ctest's output open that long.
  log=$(mktemp "${TMPDIR:-/tmp}/velquist-wine.XXXXXX")
  trap 'rm -f "$results" "$log"' EXIT
  status=0
  wine "$program" "$@" -o "$(windows_path "$results"),txt" >"$log" 2>&1 </dev/null || status=$?
  cat "$results"
  [ $status -eq 0 ] || grep -v -e '^it looks like wine32' -e 'multiarch' -e 'wine32:i386' \
    -e 'fixme:' "$log" | head -20 || true
  exit $status
  ;;
*) exec wine "$program" "$@" ;;
esac
