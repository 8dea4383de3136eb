#!/usr/bin/env bash
# Cross-builds Velquist for Windows and runs its tests under Wine, in a fresh Wine prefix. The
# tests share the prefix's one settings store, which each test empties as it starts, so they run
# one after another.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build-windows.sh
build_dir=${VELQUIST_WINDOWS_BUILD_DIR:-build-windows}
rm -rf "$build_dir/wine-prefix" "$build_dir/wine-prefix.lock"
# One X server for every test, for the windows Wine makes even for the offscreen platform.
display_file=$(mktemp)
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$display_file" >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true; rm -f "$display_file"' EXIT
for _ in $(seq 100); do
  [ -s "$display_file" ] && break
  sleep 0.1
done
export DISPLAY=:$(cat "$display_file")

# Test programs that do not run under Wine, each with the reason; ctest leaves them out, and
# they are named here so that none is left out unseen.
declare -A not_run=(
  [tst_install]="checks the Linux install (menu entry, manual, share/velquist); the Windows install is checked by test-windows-installer.sh"
)
excluded=
for test in $(printf '%s\n' "${!not_run[@]}" | sort); do
  echo "Not run under Wine: $test: ${not_run[$test]}"
  excluded+="${excluded:+|}^$test\$"
done
ctest --test-dir "$build_dir" --output-on-failure -E "$excluded" "$@"
