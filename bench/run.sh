#!/usr/bin/env bash
# Times velquist-split against references measured in the same run, in turns, and prints every row
# against its goal:
#  1. a 200 MB file cut at every 1000th tag, against the floor program doing the same split with
#     nothing else (floor-avx2 --read, built from ../shared/bench-floor when that folder is there):
#     CPU time (user + system, all threads) and wall time;
#  2. a file of 120,000 records cut at every tag (120,000 pieces), against the floor of creating as
#     many files of the same mean size (mkfiles2 loop): CPU and wall time; and, given
#     VELQUIST_BASELINE (a revision of this repository), against velquist-split built from it;
#  3. the time per byte on a 2 GB file against that on the 200 MB file;
#  4. the peak resident memory on the 200 MB file, on the 2 GB file and on one line of 300 MB
#     without a line break, which must not grow with the file or the line.
# Then bench/window.sh times the window against velquist-split, with rows of its own.
# CPU time is the row that matters: wall time on a shared machine swings with what else runs, and
# two quiet cores hide most of the work behind the wait for the disk cache.
# Usage: [FLOOR_DIR=dir] [VELQUIST_BASELINE=rev] [RUNS=n] bench/run.sh [build dir] (default build).
# Needs about 5 GB free in $TMPDIR (or /tmp).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
scripts/setup-debian.sh bench
build=${1:-build}
runs=${RUNS:-7}
cmake -S . -B "$build" -G Ninja >/dev/null && cmake --build "$build" --target velquist-split >/dev/null
split_bin=$(realpath "$build/velquist-split")
work=$(mktemp -d "${TMPDIR:-/tmp}/velquist-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT

free_kb=$(df -Pk "$work" | mawk 'NR == 2 { print $4 }')
if [ "$free_kb" -lt 5000000 ]; then
  echo "bench/run.sh: $work has $((free_kb / 1024)) MiB free; the 2 GB file and its pieces need 5 GB" >&2
  exit 1
fi

# The floor programs: built here, never by the build or the tests, which do not need them.
floor_dir=${FLOOR_DIR:-$root/../shared/bench-floor}
floor_bin="" mkfiles_bin=""
if [ -f "$floor_dir/floor.c" ] && [ -f "$floor_dir/mkfiles2.c" ]; then
  gcc -O3 -mavx2 -mbmi -mbmi2 -mpopcnt -DFLOOR_AVX2 -pthread -o "$work/floor-avx2" "$floor_dir/floor.c"
  gcc -O2 -o "$work/mkfiles2" "$floor_dir/mkfiles2.c"
  floor_bin=$work/floor-avx2 mkfiles_bin=$work/mkfiles2
else
  echo "bench/run.sh: no floor programs in $floor_dir (FLOOR_DIR names another place); their rows are left out" >&2
fi

# velquist-split as a revision of this repository built it, to measure the change since.
baseline_bin=""
if [ -n "${VELQUIST_BASELINE:-}" ]; then
  mkdir "$work/baseline"
  git archive "$VELQUIST_BASELINE" | tar -x -C "$work/baseline"
  cmake -S "$work/baseline" -B "$work/baseline/build" -G Ninja -DBUILD_TESTING=OFF >/dev/null
  cmake --build "$work/baseline/build" --target velquist-split >/dev/null
  baseline_bin=$work/baseline/build/velquist-split
fi

cd "$work"
mawk -v megabytes=200 -f "$root/bench/make-yaml.awk" > big.yml
mawk -v records=120000 -f "$root/bench/make-yaml.awk" > many.yml
for i in 1 2 3 4 5 6 7 8 9 10; do cat big.yml; done > huge.yml
big_bytes=$(stat -c %s big.yml)
huge_bytes=$(stat -c %s huge.yml)
echo "big.yml: $((big_bytes / 1000000)) MB; huge.yml: $((huge_bytes / 1000000)) MB;" \
  "many.yml: $(grep -c '^firstName:' many.yml) records; load average: $(cut -d' ' -f1-3 /proc/loadavg)"

# One measurement: the commands given as name/command pairs, each run `runs` times in turns, every
# run starting alike: its output gone, and nothing left for the kernel to write back from the runs
# before it. Writes "name wall cpu" lines, one a run, to the file named first.
measure() {
  local file=$1 count=$2
  shift 2
  local TIMEFORMAT='%3R %3U %3S'
  for ((run = 0; run < count; run++)); do
    local pairs=("$@")
    while [ ${#pairs[@]} -gt 0 ]; do
      rm -rf out && mkdir out && sync
      { time bash -c "${pairs[1]}" >/dev/null 2>&1; } 2>"$file.time"
      mawk -v name="${pairs[0]}" '{ print name, $1, $2 + $3 }' "$file.time" >>"$file"
      pairs=("${pairs[@]:2}")
    done
  done
}
# The median of a column (2 wall, 3 CPU) of a command's runs, and their range as "min-max".
median() { mawk -v name="$2" -v column="$3" '$1 == name { v[++n] = $column }
  END { for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (v[j] < v[i]) { t = v[i]; v[i] = v[j]; v[j] = t }
        print n % 2 ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2 }' "$1"; }
spread() { mawk -v name="$2" -v column="$3" '$1 == name { v = $column; if (n++ == 0 || v < lo) lo = v; if (v > hi) hi = v }
  END { printf "%.3f-%.3f", lo, hi }' "$1"; }

split_big="$split_bin --tag firstName --every 1000 --out out big.yml"
split_many="$split_bin --tag firstName --out out many.yml"
big_commands=(velquist "$split_big" dd "dd if=big.yml of=out/copy.yml bs=1M status=none")
[ -n "$floor_bin" ] && big_commands+=(floor "$floor_bin --tag firstName --every 1000 --out out --read big.yml")
measure big.runs 1 "${big_commands[@]}" && rm big.runs # warm-up
measure big.runs "$((runs + 4))" "${big_commands[@]}"

# The mean size of the pieces that velquist-split makes of many.yml, for files as many and alike.
rm -rf out && mkdir out && $split_many
pieces=$(find out -type f | wc -l)
piece_bytes=$(($(find out -type f -printf '%s\n' | mawk '{ s += $1 } END { printf "%d", s }') / pieces))
many_commands=(velquist "$split_many")
[ -n "$mkfiles_bin" ] && many_commands+=(mkfiles2 "$mkfiles_bin out $pieces $piece_bytes loop")
[ -n "$baseline_bin" ] && many_commands+=(baseline "$baseline_bin --tag firstName --out out many.yml")
measure many.runs "$runs" "${many_commands[@]}"

# Both sizes in one run, so that the two times per byte are measured alike.
measure scale.runs "$runs" 200MB "$split_big" 2GB "$split_bin --tag firstName --every 1000 --out out huge.yml"

peak() { # the peak resident memory in KiB of splitting with the arguments given
  rm -rf out && mkdir out && sync
  /usr/bin/time -f %M "$split_bin" --out out "$@" 2>&1 >/dev/null | tail -n1
}
peak_kb=$(peak --tag firstName --every 1000 big.yml)
huge_kb=$(peak --tag firstName --every 1000 huge.yml)
rm -f big.yml huge.yml && rm -rf out
head -c 300000000 /dev/zero | tr '\0' 'l' > line.yml
line_kb=$(peak --tag firstName line.yml)
rm -rf line.yml out

echo
for file in big many; do
  for name in $(mawk '{ print $1 }' $file.runs | sort -u); do
    printf '%-9s %-9s wall %.3f s (%s), CPU %.3f s (%s), medians of %d runs\n' "$file" "$name" \
      "$(median $file.runs "$name" 2)" "$(spread $file.runs "$name" 2)" \
      "$(median $file.runs "$name" 3)" "$(spread $file.runs "$name" 3)" \
      "$(mawk -v name="$name" '$1 == name' $file.runs | wc -l)"
  done
done
echo "many.yml: $pieces pieces of $piece_bytes bytes on average"
echo

row() { # what, measured, goal as an awk condition on m, goal as text
  mawk -v what="$1" -v m="$2" -v goal="$4" "BEGIN { met = $3
    printf \"%-52s %8.2f   goal %-8s %s\\n\", what, m, goal, met ? \"met\" : \"MISSED\" }"
}
ratio() { mawk -v a="$1" -v b="$2" 'BEGIN { printf "%.4f", a / b }'; }
if [ -n "$floor_bin" ]; then
  row "200 MB, --every 1000: CPU time, velquist / floor" \
    "$(ratio "$(median big.runs velquist 3)" "$(median big.runs floor 3)")" "m <= 1.2" "<= 1.2"
  row "the same, wall time" \
    "$(ratio "$(median big.runs velquist 2)" "$(median big.runs floor 2)")" "m <= 1.05" "<= 1.05"
fi
row "200 MB, --every 1000: wall time, velquist / dd" \
  "$(ratio "$(median big.runs velquist 2)" "$(median big.runs dd 2)")" "m <= 1.5" "<= 1.5"
if [ -n "$mkfiles_bin" ]; then
  row "120,000 pieces: CPU time, velquist / mkfiles2 loop" \
    "$(ratio "$(median many.runs velquist 3)" "$(median many.runs mkfiles2 3)")" "m <= 1.1" "<= 1.1"
  row "the same, wall time" \
    "$(ratio "$(median many.runs velquist 2)" "$(median many.runs mkfiles2 2)")" "m <= 1.05" "<= 1.05"
fi
if [ -n "$baseline_bin" ]; then
  row "120,000 pieces: CPU time, velquist / $VELQUIST_BASELINE" \
    "$(ratio "$(median many.runs velquist 3)" "$(median many.runs baseline 3)")" "m <= 0.85" "<= 0.85"
fi
perbyte=$(mawk -v s="$(median scale.runs 200MB 2)" -v h="$(median scale.runs 2GB 2)" \
  -v sb="$big_bytes" -v hb="$huge_bytes" 'BEGIN { printf "%.4f", (h / hb) / (s / sb) }')
row "time per byte, 2 GB / 200 MB" "$perbyte" "m <= 1.1" "<= 1.10"
row "peak memory, 200 MB file (MiB)" "$(ratio "$peak_kb" 1024)" "m <= 64" "<= 64"
row "peak memory, 2 GB file (MiB)" "$(ratio "$huge_kb" 1024)" "m <= 64" "<= 64"
row "peak memory, one 300 MB line (MiB)" "$(ratio "$line_kb" 1024)" "m <= 64" "<= 64"

# ---- The window's rows ------------------------------------------------------------------------
# bench/window.sh measures the window (its run and its folder add) against velquist-split and
# find on data of its own, and prints its rows of the table.
cd "$root"
bench/window.sh "$build"
