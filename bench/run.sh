#!/usr/bin/env bash
# Times velquist-split against references measured in the same run:
#  1. a 200 MB file cut at every 1000th tag, against dd copying the same file (the floor: the same
#     bytes through user space) and an awk script doing the same split;
#  2. a file of 50,000 records cut at every tag, against csplit cutting at the same lines;
# and the peak resident memory of velquist-split on the 200 MB file and on one line of 300 MB
# without a line break, which must not grow with the line; then bench/window.sh times the window
# against velquist-split and find.
# Usage: bench/run.sh [build dir] (default build)
set -euo pipefail
cd "$(dirname "$0")/.."
window_bench=$PWD/bench/window.sh
scripts/setup-debian.sh bench
build=${1:-build}
cmake -S . -B "$build" -G Ninja >/dev/null && cmake --build "$build" --target velquist-split >/dev/null
split_bin=$(realpath "$build/velquist-split")
work=$(mktemp -d "${TMPDIR:-/tmp}/velquist-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"

mawk -v megabytes=200 -f "$OLDPWD/bench/make-yaml.awk" > big.yml
mawk -v megabytes=5 -f "$OLDPWD/bench/make-yaml.awk" > many.yml
records=$(grep -c '^firstName:' many.yml)
echo "big.yml: $(du -m big.yml | cut -f1) MB; many.yml: $records records"

hyperfine --warmup 1 --runs 7 --export-json big.json \
  --prepare 'rm -rf out && mkdir out' \
  -n velquist "$split_bin --tag firstName --every 1000 --out out big.yml" \
  --prepare 'rm -f copy.yml' \
  -n dd "dd if=big.yml of=copy.yml bs=1M status=none" \
  --prepare 'rm -rf out && mkdir out' \
  -n awk "mawk -v tag=firstName -v x=1000 -v base=out/big -f $OLDPWD/bench/split.awk big.yml"

hyperfine --warmup 1 --runs 7 --export-json many.json \
  --prepare 'rm -rf out && mkdir out' \
  -n velquist "$split_bin --tag firstName --out out many.yml" \
  --prepare 'rm -rf out && mkdir out' \
  -n csplit "csplit -s -z -f out/piece -n 6 many.yml /firstName:/ {*}"

rm -rf out && mkdir out
peak_kb=$(/usr/bin/time -f %M "$split_bin" --tag firstName --every 1000 --out out big.yml 2>&1 >/dev/null | tail -n1)
rm -f big.yml copy.yml && rm -rf out && mkdir out
head -c 300000000 /dev/zero | tr '\0' 'l' > line.yml
line_kb=$(/usr/bin/time -f %M "$split_bin" --tag firstName --out out line.yml 2>&1 >/dev/null | tail -n1)

median() { mawk -v name="$2" '
  /"command":/ { current = $0; gsub(/.*"command": "|",?$/, "", current) }
  /"median":/ && current == name { value = $0; gsub(/.*"median": |,?$/, "", value); print value; exit }' "$1"; }
v=$(median big.json velquist); d=$(median big.json dd); a=$(median big.json awk)
m=$(median many.json velquist); c=$(median many.json csplit)
mawk -v v="$v" -v d="$d" -v a="$a" -v m="$m" -v c="$c" -v peak="$peak_kb" -v line="$line_kb" 'BEGIN {
  printf "200 MB, every 1000th tag: velquist %.3f s, dd %.3f s, awk %.3f s\n", v, d, a
  printf "  velquist / dd   = %.2f (goal at most 2)\n", v / d
  printf "  awk / velquist  = %.1f (goal at least 8)\n", a / v
  printf "many pieces: velquist %.3f s, csplit %.3f s, velquist / csplit = %.2f (goal at most 1)\n", m, c, m / c
  printf "peak resident memory on 200 MB: %.1f MiB (goal at most 64)\n", peak / 1024
  printf "peak resident memory on one 300 MB line: %.1f MiB (goal at most 64)\n", line / 1024
}'

# The window's rows come from a script of their own, on data of their own.
"$window_bench" "$build"
