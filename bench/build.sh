#!/usr/bin/env bash
# The B command on a main WAD, run by the program from a piped script,
# against a plain copy of the same file with cp; then the in-process timing
# and the entry-by-entry check of build/buildwad.
# Usage: bench/build.sh [WAD] [RUNS]
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
wad="${1:-/usr/share/games/doom/freedoom1.wad}"
runs="${2:-10}"
prog="$top/build/talverin"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"
printf 'Q\n' >quit.txt
printf 'B NEW.WAD\nQ\n' >build.txt
cp "$wad" warm.wad && rm warm.wad # warm the page cache
us() { echo $(( ($2 - $1) / 1000 )); }
best_quit=999999999 best_build=999999999 best_cp=999999999
for ((i = 0; i < runs; i++)); do
  t0=$(date +%s%N); "$prog" +reminder1 -w "$wad" <quit.txt >/dev/null
  t1=$(date +%s%N); "$prog" +reminder1 -w "$wad" <build.txt >/dev/null
  t2=$(date +%s%N); cp "$wad" COPY.WAD
  t3=$(date +%s%N)
  d=$(us "$t0" "$t1"); ((d < best_quit)) && best_quit=$d
  d=$(us "$t1" "$t2"); ((d < best_build)) && best_build=$d
  d=$(us "$t2" "$t3"); ((d < best_cp)) && best_cp=$d
done
echo "$wad ($(stat -c %s "$wad") bytes), fastest of $runs runs:"
echo "  program start and quit:   $best_quit us"
echo "  program start, B, quit:   $best_build us (B alone about $((best_build - best_quit)) us)"
echo "  cp of the same file:      $best_cp us"
echo "in-process (build/buildwad):"
"$top/build/buildwad" "$wad" "$runs"
