#!/usr/bin/env bash
# Start-up to the first prompt on a main WAD: runs the program RUNS times
# with a script that quits at once and reports the mean and fastest run.
# Usage: bench/startup.sh [WAD] [RUNS]
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
wad="${1:-/usr/share/games/doom/freedoom1.wad}"
runs="${2:-50}"
prog="$top/build/talverin"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"
printf 'Q\n' >quit.txt
"$prog" +reminder1 -w "$wad" <quit.txt >/dev/null # warm the page cache
best=999999999
total=0
for ((i = 0; i < runs; i++)); do
  t0=$(date +%s%N)
  "$prog" +reminder1 -w "$wad" <quit.txt >/dev/null
  t1=$(date +%s%N)
  d=$(((t1 - t0) / 1000))
  total=$((total + d))
  ((d < best)) && best=$d
done
entries=$(printf 'M\nQ\n' | "$prog" +reminder1 -w "$wad" | grep -c '  x[0-9a-f]\{8\}$' || true)
echo "start-up to first prompt and quit on $wad ($entries entries), $runs runs:"
echo "  mean $((total / runs)) us, fastest $best us"
