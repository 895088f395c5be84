#!/usr/bin/env bash
# Times talverin-bsp on every level of a WAD against Debian's zdbsp on the
# same WAD, alternating the two in one run, and prints the median of each,
# their ratio, and the median time of each level as talverin-bsp reports it.
#
#   bench/bsp_vs_zdbsp.sh [ROUNDS] [WAD]     (defaults: 5, freedoom1.wad)
#
# Build first (scripts/build.sh); zdbsp comes with the Debian package zdbsp.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
rounds="${1:-5}"
wad="${2:-/usr/share/games/doom/freedoom1.wad}"
bsp="$top/build/talverin-bsp"
[ -x "$bsp" ] || { echo "build talverin-bsp first (scripts/build.sh)"; exit 1; }
command -v zdbsp >/dev/null || { echo "zdbsp is missing (apt-get install zdbsp)"; exit 1; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

now() { date +%s.%N; }
median() { sort -g | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

for r in $(seq "$rounds"); do
  t0=$(now)
  zdbsp -R -o "$work/zd.wad" "$wad" >/dev/null 2>&1
  t1=$(now)
  "$bsp" "$wad" -o "$work/out" >"$work/bsp.$r" 2>&1
  t2=$(now)
  echo "$t1 - $t0" | bc -l >>"$work/zd.times"
  echo "$t2 - $t1" | bc -l >>"$work/bsp.times"
  printf 'round %d: zdbsp %.3f s, talverin-bsp %.3f s\n' "$r" "$(tail -1 "$work/zd.times")" "$(tail -1 "$work/bsp.times")"
done

zd=$(median <"$work/zd.times")
ours=$(median <"$work/bsp.times")
echo
printf 'median of %d rounds: zdbsp %.3f s, talverin-bsp %.3f s, ratio talverin-bsp/zdbsp %.2f\n' \
  "$rounds" "$zd" "$ours" "$(echo "$ours / $zd" | bc -l)"
echo
echo "talverin-bsp per level (median seconds, whole save: nodes, REJECT, BLOCKMAP, writing):"
for level in $(grep -ho '^E[0-9]M[0-9]' "$work/bsp.1"); do
  t=$(grep -h "^$level:" "$work"/bsp.* | sed 's/.*, \([0-9.]*\) s$/\1/' | median)
  printf '  %s %s\n' "$(grep -h "^$level:" "$work/bsp.1" | sed 's/, [0-9.]* s$//')" "$t"
done
