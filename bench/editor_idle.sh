#!/usr/bin/env bash
# CPU used by the editor while it sits idle in a real SDL window (under Xvfb)
# on a large level: enters the level, waits, then reads the process's CPU
# time over SECONDS and ends it.
# Usage: bench/editor_idle.sh [WAD] [EPISODE MISSION] [SECONDS]
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
wad="${1:-/usr/share/games/doom/freedoom1.wad}"
episode="${2:-1}"
mission="${3:-5}"
seconds="${4:-10}"
prog="$top/build/talverin"
work="$(mktemp -d)"
cd "$work"
mkfifo prompt
cleanup() {
  if [[ -s pid ]]; then kill "$(cat pid)" 2>/dev/null || true; fi
  exec 3>&- 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
# The prompt reads the E command from the fifo, which stays open (and
# silent) while the editor runs.
xvfb-run -a -s "-screen 0 1280x1024x24" bash -c 'echo $$ >pid; exec "$0" +reminder1 -w "$1" <prompt >/dev/null 2>&1' \
  "$prog" "$wad" &
exec 3>prompt
printf 'E %s %s\n' "$episode" "$mission" >&3
for _ in $(seq 50); do [[ -s pid ]] && break; sleep 0.1; done
pid="$(cat pid)"
sleep 3 # start-up, level loading, first drawing
ticks() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
hz=$(getconf CLK_TCK)
t0=$(ticks)
sleep "$seconds"
t1=$(ticks)
cpu=$(awk -v a="$t0" -v b="$t1" -v hz="$hz" -v s="$seconds" 'BEGIN { printf "%.2f", 100 * (b - a) / hz / s }')
echo "editor idle on E${episode}M${mission} of $wad for $seconds s: $cpu % of one core"
