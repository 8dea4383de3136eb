#!/usr/bin/env bash
# Checks that keep the tree as it is meant to be, before anything is built:
#  - every C++ file is in the format of .clang-format, as clang-format 14 (Debian 12's) lays it out:
#    other major versions lay out some constructs differently, so they are refused;
#  - no folder includes a folder above it. From the bottom up: base/ includes no other folder of
#    the project; split/, settings/ and platform/ only base/; input/ anything but app/; cli/ only
#    split/ and base/; app/ and the tests anything;
#  - the engine's reading half (split/read/) and writing half (split/write/) never include each
#    other; what they share is in split/ (TextRun.h, ScanKernels.h);
#  - only the file layer's seam (base/SystemFiles*.cpp) includes the system's own headers.
set -euo pipefail
cd "$(dirname "$0")/.."
status=0

expected_format_version=14
format_version=$(clang-format --version | sed -nE 's/.*clang-format version ([0-9]+)\..*/\1/p')
if [ "$format_version" != "$expected_format_version" ]; then
  echo "clang-format $expected_format_version is needed, found: $(clang-format --version)" >&2
  exit 1
fi

mapfile -t sources < <(git ls-files '*.cpp' '*.h')
if ! clang-format --dry-run -Werror "${sources[@]}" 2>/tmp/velquist-format.$$; then
  grep 'error:' /tmp/velquist-format.$$ | cut -d: -f1 | sort -u | sed 's/^/not formatted: /' >&2
  echo "Run: clang-format -i <file>" >&2
  status=1
fi
rm -f /tmp/velquist-format.$$

declare -A allowed=(
  [base]=""
  [split]="base"
  [settings]="base"
  [platform]="base"
  [input]="base split settings platform"
  [cli]="base split"
)
for folder in "${!allowed[@]}"; do
  while IFS= read -r line; do
    file=${line%%:*}
    included=$(sed -E 's/.*#include "([^/"]+)\/.*/\1/' <<<"${line#*:}")
    if [[ "$included" != "$folder" && " ${allowed[$folder]} " != *" $included "* ]]; then
      echo "layering: $file includes $included/, which $folder/ may not use" >&2
      status=1
    fi
  done < <(git grep -E '^#include "[^"/]+/' -- "$folder/" || true)
done
for half in read write; do
  other=$([ "$half" = read ] && echo write || echo read)
  while IFS= read -r line; do
    echo "layering: split/$half/ may not include split/$other/: $line" >&2
    status=1
  done < <(git grep -n -E "^#include \"(split/)?$other/|^#include \"\.\./$other/" -- "split/$half/" || true)
done

# The program talks to the system through the seam alone; tests and benchmarks make pipes and
# sockets of their own.
while IFS= read -r line; do
  echo "system header outside the file layer's seam: $line" >&2
  status=1
done < <(git grep -n -E '^#include <(unistd\.h|fcntl\.h|dirent\.h|sys/|windows\.h|io\.h|direct\.h)' \
  -- base split settings platform input app cli ':!base/SystemFiles*.cpp' || true)
exit $status
