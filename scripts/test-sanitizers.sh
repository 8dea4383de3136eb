#!/usr/bin/env bash
# Builds the split engine, the command line, the base library and their tests with
# AddressSanitizer and UndefinedBehaviorSanitizer in build-sanitize/ (or $VELQUIST_SANITIZE_DIR)
# and runs those tests. Every sanitizer report ends the program that made it with a failure, so
# any report fails this script. The window and its tests are not built here.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup-debian.sh
build_dir=${VELQUIST_SANITIZE_DIR:-build-sanitize}
werror=OFF
[ -n "${CI:-}" ] && werror=ON
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELQUIST_SANITIZE=ON \
  -DVELQUIST_WERROR="$werror" >/dev/null
mapfile -t tests < <(ctest --test-dir "$build_dir" -L engine -N | sed -nE 's/^ *Test +#[0-9]+: +//p')
cmake --build "$build_dir" -j2 --target velquist-split "${tests[@]}"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir "$build_dir" -L engine --output-on-failure -j2
