#!/usr/bin/env bash
# Pictures of the Windows build's window under Wine, on an X server of its own, in a fresh Wine
# prefix with Wine's own desktop (which draws the window's frame, its icon in the caption): as it
# opens; with the samples loaded and a tag typed; after "Done"; and with the hand pointer over a
# button. They are written to build-windows/screenshots/ (or $VELQUIST_WINDOWS_BUILD_DIR/...).
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=$(realpath "${VELQUIST_WINDOWS_BUILD_DIR:-build-windows}")
[ -f "$build_dir/velquist.exe" ] || scripts/build-windows.sh
shots=$build_dir/screenshots
rm -rf "$shots" "$build_dir/screenshot-prefix"
mkdir -p "$shots"

display_file=$(mktemp)
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$display_file" >/dev/null 2>&1 &
xvfb=$!
cleanup() {
  WINEPREFIX=$build_dir/screenshot-prefix wineserver -k >/dev/null 2>&1 || true
  kill $xvfb 2>/dev/null || true
  rm -f "$display_file"
}
trap cleanup EXIT
for _ in $(seq 100); do
  [ -s "$display_file" ] && break
  sleep 0.1
done
export DISPLAY=:$(cat "$display_file")
export WINEPREFIX=$build_dir/screenshot-prefix WINEARCH=win64 WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
HOME="$WINEPREFIX/home" wine wineboot -i >/dev/null 2>&1
# The window is laid out in Arial; Liberation Sans has its measures.
wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v Arial /t REG_SZ /d 'Liberation Sans' /f \
  >/dev/null 2>&1
wineserver -w

(cd "$build_dir" && wine explorer /desktop=Velquist,1024x768 velquist.exe >/dev/null 2>&1 &)
shoot() { scrot -o -p "$shots/$1.png"; }

# The window's frame is what differs from the desktop's plain background; its client area of 536
# by 577 pixels fills the frame but for the borders and the caption.
window_origin() {
  local geometry width height left top border
  geometry=$(convert "$1" -fuzz 2% -trim -format '%w %h %X %Y' info:)
  read -r width height left top <<<"${geometry//+/}"
  border=$(((width - 536) / 2))
  echo "$((left + border)) $((top + height - 577 - border))"
}
for _ in $(seq 60); do
  sleep 1
  scrot -o "$shots/probe.png"
  [ "$(convert "$shots/probe.png" -fuzz 2% -trim -format '%w' info:)" -ge 536 ] 2>/dev/null && break
done
sleep 2
read -r x y < <(window_origin "$shots/probe.png")
rm -f "$shots/probe.png"
click() {
  xdotool mousemove $((x + $1)) $((y + $2)) click 1
  sleep 1
}
xdotool mousemove 1000 740
shoot 1-start

click 400 230 # "Load Sample/Example Files"
sleep 1
xdotool key Escape # "No" to opening the samples folder
sleep 1
click 246 278 # the tag box, which the samples may have filled: typed anew
xdotool key ctrl+a
xdotool type --delay 120 firstName
sleep 1
shoot 2-samples-loaded

click 268 521 # "Start Splitting"
sleep 3
shoot 3-done
xdotool key Return
sleep 1
# Over "Add YAML File(s)": the hand pointer. Wine changes the pointer's image at a move after the
# message box has gone, so the pointer moves twice.
xdotool mousemove $((x + 130)) $((y + 196))
sleep 1
xdotool mousemove $((x + 136)) $((y + 198))
sleep 2
shoot 4-hand-pointer
ls "$shots"
