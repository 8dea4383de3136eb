#!/usr/bin/env bash
# Times velquist-split against references measured in the same run, and prints every row against
# its goal:
#  1. a 200 MB file cut at every 1000th tag, against dd copying the same file (the floor: the same
#     bytes through user space) and an awk script doing the same split;
#  2. a file of 123,000 records cut at every tag (123,000 pieces), against csplit cutting at the
#     same lines;
#  3. the time per byte on a 2 GB file against that on the 200 MB file;
#  4. the peak resident memory on the 200 MB file, on the 2 GB file and on one line of 300 MB
#     without a line break, which must not grow with the file or the line.
# Then bench/window.sh times the window against velquist-split and find, with rows of its own.
# Usage: bench/run.sh [build dir] (default build). Needs about 5 GB free in $TMPDIR (or /tmp).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
scripts/setup-debian.sh bench
build=${1:-build}
cmake -S . -B "$build" -G Ninja >/dev/null && cmake --build "$build" --target velquist-split >/dev/null
split_bin=$(realpath "$build/velquist-split")
work=$(mktemp -d "${TMPDIR:-/tmp}/velquist-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"

free_kb=$(df -Pk . | mawk 'NR == 2 { print $4 }')
if [ "$free_kb" -lt 5000000 ]; then
  echo "bench/run.sh: $work has $((free_kb / 1024)) MiB free; the 2 GB file and its pieces need 5 GB" >&2
  exit 1
fi

mawk -v megabytes=200 -f "$root/bench/make-yaml.awk" > big.yml
mawk -v records=123000 -f "$root/bench/make-yaml.awk" > many.yml
for i in 1 2 3 4 5 6 7 8 9 10; do cat big.yml; done > huge.yml
big_bytes=$(stat -c %s big.yml)
huge_bytes=$(stat -c %s huge.yml)
echo "big.yml: $((big_bytes / 1000000)) MB; huge.yml: $((huge_bytes / 1000000)) MB;" \
  "many.yml: $(grep -c '^firstName:' many.yml) records; load average: $(cut -d' ' -f1-3 /proc/loadavg)"

# Every run starts alike: its output gone, and nothing left for the kernel to write back from the
# runs before it, which would otherwise slow a run down by what the earlier ones wrote.
prepare_out='rm -rf out copy.yml && mkdir out && sync'
prepare_copy='rm -rf out copy.yml && sync'

hyperfine --warmup 1 --runs 11 --export-json big.json \
  --prepare "$prepare_out" \
  -n velquist "$split_bin --tag firstName --every 1000 --out out big.yml" \
  --prepare "$prepare_copy" \
  -n dd "dd if=big.yml of=copy.yml bs=1M status=none" \
  --prepare "$prepare_out" \
  -n awk "mawk -v tag=firstName -v x=1000 -v base=out/big -f $root/bench/split.awk big.yml"
rm -f copy.yml

hyperfine --warmup 1 --runs 7 --export-json many.json \
  --prepare "$prepare_out" \
  -n velquist "$split_bin --tag firstName --out out many.yml" \
  --prepare "$prepare_out" \
  -n csplit "csplit -s -z -f out/piece -n 6 many.yml /firstName:/ {*}"

# Both sizes in one run, so that the two times per byte are measured alike.
hyperfine --warmup 1 --runs 7 --export-json scale.json \
  --prepare "$prepare_out" \
  -n 200MB "$split_bin --tag firstName --every 1000 --out out big.yml" \
  --prepare "$prepare_out" \
  -n 2GB "$split_bin --tag firstName --every 1000 --out out huge.yml"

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

median() { mawk -v name="$2" '
  /"command":/ { current = $0; gsub(/.*"command": "|",?$/, "", current) }
  /"median":/ && current == name { value = $0; gsub(/.*"median": |,?$/, "", value); print value; exit }' "$1"; }
mawk -v v="$(median big.json velquist)" -v d="$(median big.json dd)" -v a="$(median big.json awk)" \
  -v m="$(median many.json velquist)" -v c="$(median many.json csplit)" \
  -v s="$(median scale.json 200MB)" -v h="$(median scale.json 2GB)" \
  -v sb="$big_bytes" -v hb="$huge_bytes" \
  -v peak="$peak_kb" -v huge="$huge_kb" -v line="$line_kb" 'BEGIN {
  printf "\n200 MB, every 1000th tag: velquist %.3f s, dd %.3f s, mawk %.3f s\n", v, d, a
  printf "123,000 pieces: velquist %.3f s, csplit %.3f s\n", m, c
  printf "every 1000th tag: 200 MB %.3f s, 2 GB %.3f s\n\n", s, h
  row("200 MB, --every 1000: velquist / dd", sprintf("%.2f", v / d), v / d <= 1.5, "<= 1.5")
  row("the same: mawk / velquist", sprintf("%.1f", a / v), a / v >= 12, ">= 12")
  row("123,000 pieces: csplit / velquist", sprintf("%.2f", c / m), c / m >= 1.5, ">= 1.5")
  perbyte = (h / hb) / (s / sb)
  row("time per byte, 2 GB / 200 MB", sprintf("%.2f", perbyte), perbyte <= 1.1, "<= 1.10")
  row("peak memory, 200 MB file", sprintf("%.1f MiB", peak / 1024), peak <= 65536, "<= 64 MiB")
  row("peak memory, 2 GB file", sprintf("%.1f MiB", huge / 1024), huge <= 65536, "<= 64 MiB")
  row("peak memory, one 300 MB line", sprintf("%.1f MiB", line / 1024), line <= 65536, "<= 64 MiB")
}
function row(what, measured, met, goal) {
  printf "%-40s %12s   goal %-10s %s\n", what, measured, goal, met ? "met" : "MISSED"
}'

# ---- The window's rows ------------------------------------------------------------------------
# bench/window.sh measures the window (its run and its folder add) against velquist-split and
# find on data of its own, and prints its rows of the table.
cd "$root"
bench/window.sh "$build"
