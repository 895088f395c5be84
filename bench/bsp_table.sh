#!/usr/bin/env bash
# The node builder's table against Debian's zdbsp: for freedoom1.wad (all
# levels), freedoom2.wad (MAPxx) and grids of 2,000 to 20,000 LineDefs
# (build/make_grid: rooms up to 13,700, pillars in one room at 20,000), the ratio talverin-bsp/zdbsp of the medians of the
# whole-process wall times, each cell one run of bench/bsp_vs_zdbsp.sh:
#
#   default          both as they are
#   2 processors     taskset -c 0,1 around both, talverin-bsp -j 2
#   1 thread         talverin-bsp -j 1 (zdbsp as it is; it has one thread)
#   -precise         talverin-bsp -precise
#
# and the peak resident memory of both (GNU time's %M, in KB, default
# options) for freedoom1.wad and the largest grids.  Prints a Markdown table
# at the end.
#
#   bench/bsp_table.sh [ROUNDS]            (default 5)
#
# A grid the game cannot number (more than 32767 segs; talverin-bsp refuses
# to save it, zdbsp writes it anyway with a warning) shows as "refused".  The
# grid of rooms passes that at about 16,000 LineDefs, so the 20,000 row is
# make_grid's -pillars layout, about one seg per LineDef.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
rounds="${1:-5}"
[[ "$rounds" =~ ^[1-9][0-9]*$ ]] || { echo "ROUNDS must be a positive number, not \"$rounds\""; exit 1; }
bsp="$top/build/talverin-bsp"
grid="$top/build/make_grid"
[ -x "$bsp" ] && [ -x "$grid" ] || { echo "build talverin-bsp and make_grid first (scripts/build.sh)"; exit 1; }
command -v zdbsp >/dev/null || { echo "zdbsp is missing (apt-get install zdbsp)"; exit 1; }
command -v taskset >/dev/null || { echo "taskset is missing (apt-get install util-linux)"; exit 1; }
[ -x /usr/bin/time ] || { echo "GNU time is missing (apt-get install time)"; exit 1; }
doom=/usr/share/games/doom
for w in freedoom1 freedoom2; do
  [ -f "$doom/$w.wad" ] || { echo "$doom/$w.wad is missing (apt-get install freedoom)"; exit 1; }
done
taskset -c 0,1 true 2>/dev/null || { echo "this machine has no processors 0 and 1 for taskset -c 0,1"; exit 1; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

sizes="2000 5000 10000 13700"
rows="freedoom1 freedoom2"
for n in $sizes; do
  "$grid" "$n" "$work/grid$n.wad" >/dev/null
  rows="$rows grid$n"
done
for n in 20000; do
  "$grid" "$n" "$work/pillars$n.wad" -pillars >/dev/null
  rows="$rows pillars$n"
done
wadof() { case "$1" in freedoom*) echo "$doom/$1.wad" ;; *) echo "$work/$1.wad" ;; esac; }

# The clock is read by the shell itself: a "date" started around each run
# would add its own start and exit, a millisecond or two, to both times and
# bring small levels' ratios closer to 1 than they are.
[ -n "${EPOCHREALTIME:-}" ] || { echo "this script needs bash 5 or later (EPOCHREALTIME)"; exit 1; }
median() { sort -g | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# One cell, WAD and talverin-bsp's options after the processors ("all" or
# "two"): "ratio (talverin-bsp s / zdbsp s)", or "refused (zdbsp s)" when
# talverin-bsp did not save a level, with zdbsp's median alone.  A failure
# shows its report on standard error.
cell() {
  local cpus="$1" wad="$2" out r t0 t1
  shift 2
  local pin=()
  [ "$cpus" = two ] && pin=(taskset -c 0,1)
  if out=$("${pin[@]}" "$top/bench/bsp_vs_zdbsp.sh" "$rounds" "$wad" "$@" 2>&1); then
    echo "$out" | sed -n 's/^median of [0-9]* rounds: zdbsp \([0-9.]*\) s, talverin-bsp \([0-9.]*\) s, ratio talverin-bsp\/zdbsp \([0-9.]*\)$/\3 (\2 \/ \1 s)/p'
  elif echo "$out" | grep -q ': not saved$'; then
    for r in $(seq "$rounds"); do
      sync
      t0=$EPOCHREALTIME
      "${pin[@]}" zdbsp -R -o "$work/zd.wad" "$wad" >/dev/null 2>&1
      t1=$EPOCHREALTIME
      echo "$t1 - $t0" | bc -l
    done | median | xargs printf 'refused (zdbsp %.3f s)\n'
  else
    echo "$out" >&2
    echo "failed"
  fi
}

declare -A table
for row in $rows; do
  wad=$(wadof "$row")
  echo "$row: default" >&2
  table[$row,default]=$(cell all "$wad")
  echo "$row: two processors" >&2
  table[$row,two]=$(cell two "$wad" -j 2)
  echo "$row: one thread" >&2
  table[$row,one]=$(cell all "$wad" -j 1)
  echo "$row: -precise" >&2
  table[$row,precise]=$(cell all "$wad" -precise)
done

# Peak resident memory, one run of each with the other's files written out
# first (as bsp_vs_zdbsp.sh does).
peak() {
  sync
  if /usr/bin/time -f %M -o "$work/kb" "$@" >"$work/peak.out" 2>&1; then
    tail -1 "$work/kb"
  else
    echo "$(tail -1 "$work/kb") (not saved)"
  fi
}
memrows="freedoom1 grid13700 pillars20000"
declare -A mem
for row in $memrows; do
  wad=$(wadof "$row")
  echo "$row: memory" >&2
  mem[$row,zd]=$(peak zdbsp -R -o "$work/zd.wad" "$wad")
  mem[$row,ours]=$(peak "$bsp" "$wad" -o "$work/out")
done

describe() {
  case "$1" in
    freedoom*) echo "$1 ($(grep -c '^E[0-9]M[0-9]:\|^MAP[0-9][0-9]:' <"$work/$1.levels") levels)" ;;
    grid*) echo "grid, ${1#grid} LineDefs" ;;
    pillars*) echo "pillars, ${1#pillars} LineDefs" ;;
  esac
}
for w in freedoom1 freedoom2; do
  "$bsp" "$(wadof $w)" -o "$work/out" >"$work/$w.levels" 2>&1
done

echo
echo "talverin-bsp/zdbsp, ratio of the medians of $rounds rounds of whole-process wall time" \
  "(talverin-bsp s / zdbsp s); $(nproc) processors, $(git -C "$top" rev-parse --short HEAD 2>/dev/null || echo '?')"
echo
echo "| WAD | default | 2 processors (-j 2) | 1 thread (-j 1) | -precise |"
echo "|---|---|---|---|---|"
for row in $rows; do
  echo "| $(describe "$row") | ${table[$row,default]} | ${table[$row,two]} | ${table[$row,one]} | ${table[$row,precise]} |"
done
echo
echo "| WAD | talverin-bsp peak KB | zdbsp peak KB |"
echo "|---|---|---|"
for row in $memrows; do
  echo "| $(describe "$row") | ${mem[$row,ours]} | ${mem[$row,zd]} |"
done
