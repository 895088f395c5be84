#!/usr/bin/env bash
# Times talverin-bsp on every level of a WAD (ExMy or MAPxx) against
# Debian's zdbsp on the same WAD, alternating the two in one run, and prints
# the median of each, their ratio, and per level the median time of each and
# their ratio.
#
#   bench/bsp_vs_zdbsp.sh [ROUNDS] [WAD] [TALVERIN-BSP OPTIONS, e.g. -j 1]
#                         (defaults: 5, freedoom1.wad)
#
# talverin-bsp's time for a level is the whole save (nodes, REJECT,
# BLOCKMAP, writing) as it reports it; zdbsp's the time it prints for the
# level.  Build first (scripts/build.sh); zdbsp comes with the Debian
# package zdbsp.  On two processors: taskset -c 0,1 bench/bsp_vs_zdbsp.sh.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
rounds="${1:-5}"
wad="${2:-/usr/share/games/doom/freedoom1.wad}"
shift $(( $# < 2 ? $# : 2 ))
bsp="$top/build/talverin-bsp"
[ -x "$bsp" ] || { echo "build talverin-bsp first (scripts/build.sh)"; exit 1; }
command -v zdbsp >/dev/null || { echo "zdbsp is missing (apt-get install zdbsp)"; exit 1; }
[ -f "$wad" ] || { echo "no such WAD file: $wad"; exit 1; }
[[ "$rounds" =~ ^[1-9][0-9]*$ ]] || { echo "ROUNDS must be a positive number, not \"$rounds\""; exit 1; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# The clock is read by the shell itself: a "date" started around each run
# would add its own start and exit, a millisecond or two, to both times and
# bring small levels' ratios closer to 1 than they are.
[ -n "${EPOCHREALTIME:-}" ] || { echo "this script needs bash 5 or later (EPOCHREALTIME)"; exit 1; }
median() { sort -g | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# Each run starts with the other's files written out (sync), so that neither
# pays for the other's writing: talverin-bsp makes each saved file durable
# (fsync), which would otherwise also wait for zdbsp's 27 MB.
for r in $(seq "$rounds"); do
  sync
  t0=$EPOCHREALTIME
  zdbsp -R -o "$work/zd.wad" "$wad" >"$work/zd.$r" 2>&1 || {
    echo "zdbsp failed on $wad (status $?):"; tr '\r' '\n' <"$work/zd.$r" | grep -v 'BSP:' | tail -5 || true; exit 1; }
  t1=$EPOCHREALTIME
  sync
  t2=$EPOCHREALTIME
  "$bsp" "$@" "$wad" -o "$work/out" >"$work/bsp.$r" 2>&1 || {
    echo "talverin-bsp failed on $wad (status $?):"; grep -v '^Loading\|^   \[' "$work/bsp.$r" | tail -5 || true; exit 1; }
  t3=$EPOCHREALTIME
  echo "$t1 - $t0" | bc -l >>"$work/zd.times"
  echo "$t3 - $t2" | bc -l >>"$work/bsp.times"
  printf 'round %d: zdbsp %.4f s, talverin-bsp %.4f s\n' "$r" "$(tail -1 "$work/zd.times")" "$(tail -1 "$work/bsp.times")"
done

zd=$(median <"$work/zd.times")
ours=$(median <"$work/bsp.times")
echo
printf 'median of %d rounds: zdbsp %.4f s, talverin-bsp %.4f s, ratio talverin-bsp/zdbsp %.2f\n' \
  "$rounds" "$zd" "$ours" "$(echo "$ours / $zd" | bc -l)"
echo
# zdbsp prints "----ExMy----" (or "----MAPxx----") and then "   0.009 seconds."
# for each level.
for r in $(seq "$rounds"); do
  tr '\r' '\n' <"$work/zd.$r" | awk '/^----(E[0-9]M[0-9]|MAP[0-9][0-9])----$/ { l = substr($0, 5, length($0) - 8) }
    / seconds\.$/ && l != "" { print l, $1; l = "" }' >"$work/zdlevels.$r"
done
echo "per level (median seconds): talverin-bsp, zdbsp, ratio"
sumours=0
sumzd=0
for level in $(grep -o '^\(E[0-9]M[0-9]\|MAP[0-9][0-9]\):' "$work/bsp.1" | tr -d :); do
  t=$(grep -h "^$level:" "$work"/bsp.* | sed 's/.*, \([0-9.]*\) s$/\1/' | median)
  z=$(grep -h "^$level " "$work"/zdlevels.* | awk '{ print $2 }' | median)
  sumours=$(echo "$sumours + $t" | bc -l)
  sumzd=$(echo "$sumzd + $z" | bc -l)
  ratio=$(echo "if ($z > 0) $t / $z else 0" | bc -l)
  printf '  %s %s %.3f %.3f %.2f\n' "$level" "$(grep -h "^$level:" "$work/bsp.1" | sed 's/^[EMAP0-9]*: //; s/, [0-9.]* s$//' | awk '{ printf "(%5d LineDefs)", $1 }')" "$t" "$z" "$ratio"
done
printf '  sum of the levels: talverin-bsp %.3f s, zdbsp %.3f s, ratio %.2f\n' "$sumours" "$sumzd" \
  "$(echo "$sumours / $sumzd" | bc -l)"
