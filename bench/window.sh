#!/usr/bin/env bash
# Times the window (bench/WindowBench.cpp drives the real window on the offscreen platform) against
# references measured in the same run, in turns:
#  1. "Add All YAML File(s) In Folder" on a tree of 2,400 folders holding 13,200 .yml files and as
#     many others, against find listing the same files;
#  2. "Start Splitting" on one 200 MB file cut at every 1000th tag, against velquist-split;
#  3. "Start Splitting" on 4,000 small files in 20 folders cut at every tag (20,000 pieces), against
#     velquist-split on the same files;
#  4. "Start Splitting" on 100,000 one-record files in 100 folders (100,000 pieces), against
#     velquist-split on the same files, started by xargs: 100,000 paths are more than one command
#     line takes, so xargs starts it once for each batch that fits, which is what a user does.
# The files live in memory (/dev/shm) where the system has it, so that the disk's pace, which both
# sides pay alike, does not hide what the window adds; TMPDIR chooses another place.
# Usage: bench/window.sh [build dir] (default build); RUNS=n sets the runs per measurement (7).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup-debian.sh bench
build=${1:-build}
cmake -S . -B "$build" -G Ninja >/dev/null &&
  cmake --build "$build" --target velquist-split velquist-window-bench velquist_resources >/dev/null
split_bin=$(realpath "$build/velquist-split")
bench_bin=$(realpath "$build/velquist-window-bench")
place=${TMPDIR:-/tmp}
[ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ] && place=/dev/shm
work=$(mktemp -d "$place/velquist-window-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"

# 40 folders of 59 sub-folders each: 2,400 folders, holding 5 or 6 .yml files and as many others.
mkdir -p add/d{01..40}/e{01..59}
find add -mindepth 1 -type d | sort | mawk '{
  for (i = 1; i <= 5 + NR % 2; i++) {
    for (kind = 1; kind <= 2; kind++) {
      file = $0 "/record" i (kind == 1 ? ".yml" : ".txt")
      printf "firstName: x\n" > file
      close(file)
    }
  }
}'

mkdir big
mawk -v megabytes=200 -f "$OLDPWD/bench/make-yaml.awk" > big/big.yml

# 20 folders of 200 files, five records each. Every file has a name of its own: pieces of two files
# of one name in one output folder would clash, which the run refuses.
mkdir -p small/s{01..20}
mawk 'BEGIN {
  for (s = 1; s <= 20; s++) for (f = 1; f <= 200; f++) {
    file = sprintf("small/s%02d/people%02d-%03d.yml", s, s, f)
    for (r = 1; r <= 5; r++)
      printf "---\nfirstName: Anna\nlastName: Lee\nage: %d\nemail: anna%d@example.org\n", 20 + r, r > file
    close(file)
  }
}'

# 100 folders of 1,000 files, one record each, every one with a name of its own.
mkdir -p many/m{001..100}
mawk 'BEGIN {
  for (m = 1; m <= 100; m++) for (f = 1; f <= 1000; f++) {
    file = sprintf("many/m%03d/one%03d-%04d.yml", m, m, f)
    printf "---\nfirstName: Olu\nlastName: Berg\nage: 40\nemail: olu%d@example.org\n", f > file
    close(file)
  }
}'

echo "tree: $(find add -mindepth 1 -type d | wc -l) folders, $(find add -name '*.yml' | wc -l) .yml files;" \
  "big.yml: $(du -m big/big.yml | cut -f1) MB; $(find small -name '*.yml' | wc -l) small files, $(find many -name '*.yml' | wc -l) one-record files"
mkdir -m 700 runtime
XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/runtime" "$bench_bin" "$split_bin" "$work/add" "$work/big" "$work/small" \
  "$work/many" "$work/out" "${RUNS:-7}"
