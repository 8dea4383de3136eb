#!/usr/bin/env bash
# Builds the split engine, the command line, the base library and their tests with ThreadSanitizer
# in build-tsan/ (or $VELQUIST_TSAN_DIR) and runs those tests: the window's pieces are written on a
# thread of their own while the run cuts on. The first report ends the program that made it with a
# failure, so any report fails this script, except those of scripts/tsan-suppressions.txt, which
# holds only Qt's own code (Qt is not built with ThreadSanitizer, so it cannot see that code's
# synchronisation). The window and its tests are not built here.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup-debian.sh
build_dir=${VELQUIST_TSAN_DIR:-build-tsan}
werror=OFF
[ -n "${CI:-}" ] && werror=ON
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELQUIST_SANITIZE_THREAD=ON \
  -DVELQUIST_WERROR="$werror" >/dev/null
mapfile -t tests < <(ctest --test-dir "$build_dir" -L engine -N | sed -nE 's/^ *Test +#[0-9]+: +//p')
cmake --build "$build_dir" -j2 --target velquist-split "${tests[@]}"
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$PWD/scripts/tsan-suppressions.txt"
ctest --test-dir "$build_dir" -L engine --output-on-failure -j2
