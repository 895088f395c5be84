#!/usr/bin/env bash
# Builds the fuzz targets (clang, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) into build-fuzz/ and runs each for SECONDS.
#
#   fuzz/run.sh SECONDS [TARGET...]     (default: every target)
#
# Targets run in parallel (at most FUZZ_JOBS at once, default: all).  The
# corpus of each grows in build-fuzz/corpus/TARGET/ from one run to the
# next, starting from the seeds of fuzz-make-seeds; inputs that crash land
# in build-fuzz/artifacts/TARGET/, the output in build-fuzz/logs/TARGET.log.
# Keep a crashing input as a test in tests/robustness/inputs/TARGET/.
set -euo pipefail
cd "$(dirname "$0")/.."
top="$(pwd)"
if [ $# -lt 1 ] || ! [[ "$1" =~ ^[0-9]+$ ]]; then
  echo "usage: fuzz/run.sh SECONDS [TARGET...]" >&2
  exit 2
fi
seconds="$1"
shift

mapfile -t extra < <(grep -v '^#' fuzz/packages.txt | grep -v '^$')
scripts/deps.sh "${extra[@]}"

all=()
for f in fuzz/*.cpp; do
  n="$(basename "$f" .cpp)"
  case "$n" in fuzz | fixtures | seeds | make_seeds) ;; *) all+=("$n") ;; esac
done
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=("${all[@]}")
for t in "${targets[@]}"; do
  [ -f "fuzz/$t.cpp" ] || { echo "no fuzz target \"$t\" (have: ${all[*]})" >&2; exit 2; }
done

B=build-fuzz
cmake -S . -B "$B" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTALVERIN_FUZZ=ON -DTALVERIN_TESTS=OFF \
  -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 >/dev/null
build=(fuzz-make-seeds)
for t in "${targets[@]}"; do build+=("fuzz-$t"); done
cmake --build "$B" -j"$(nproc)" --target "${build[@]}"
rm -rf "$B/seeds"
"$B/fuzz-make-seeds" "$B/seeds"

# A ProgError ends the program, releasing nothing more; the targets turn it
# into a return, so blocks the unwound calls held would count as leaks.  The
# targets check instead that a run that ends normally gives back every byte
# and leaves no file open.
export ASAN_OPTIONS="${ASAN_OPTIONS:-abort_on_error=1:detect_leaks=0:allocator_may_return_null=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
command -v llvm-symbolizer-14 >/dev/null && export ASAN_SYMBOLIZER_PATH="$(command -v llvm-symbolizer-14)"

dict_of() {
  case "$1" in
    config) echo "$top/fuzz/dicts/config.dict" ;;
    prompt) echo "$top/fuzz/dicts/prompt.dict" ;;
    save | editor) echo "" ;;
    *) echo "$top/fuzz/dicts/wad.dict" ;;
  esac
}
maxlen_of() {
  case "$1" in
    config | prompt | save) echo 4096 ;;
    editor) echo 512 ;;
    *) echo 65536 ;;
  esac
}

# Each target keeps fuzzing after a finding (fork mode), so that one run
# finds everything it can in the time given.
run_one() {
  local t="$1"
  mkdir -p "$B/corpus/$t" "$B/artifacts/$t" "$B/logs"
  local dict
  dict="$(dict_of "$t")"
  local args=(-fork=1 -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1 -max_total_time="$seconds"
              -max_len="$(maxlen_of "$t")" -timeout=20 -rss_limit_mb=2560 -malloc_limit_mb=1024
              -detect_leaks=0 -artifact_prefix="$top/$B/artifacts/$t/")
  [ -n "$dict" ] && args+=(-dict="$dict")
  # The targets work in a folder of their own: every path must be absolute.
  "$top/$B/fuzz-$t" "${args[@]}" "$top/$B/corpus/$t" "$top/$B/seeds/$t" >"$B/logs/$t.log" 2>&1 || true
}

export TALVERIN_FUZZ_TMP="${TMPDIR:-/tmp}/talverin-fuzz-run-$$"
[ -d /dev/shm ] && TALVERIN_FUZZ_TMP="/dev/shm/talverin-fuzz-run-$$"
trap 'rm -rf "$TALVERIN_FUZZ_TMP"' EXIT
stamp="$B/logs/.start"
mkdir -p "$B/logs"
touch "$stamp"

jobs_max="${FUZZ_JOBS:-${#targets[@]}}"
for t in "${targets[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$jobs_max" ]; do sleep 1; done
  echo "fuzzing $t for $seconds s"
  run_one "$t" &
done
wait

status=0
printf '\n%-10s %14s %10s %8s  %s\n' target executions exec/s corpus "new findings"
for t in "${targets[@]}"; do
  log="$B/logs/$t.log"
  last="$(grep -E '^#[0-9]+: cov:' "$log" | tail -1)"
  execs="$(echo "$last" | sed -E 's/^#([0-9]+):.*/\1/')"
  secs="$(echo "$last" | sed -E 's/.* time: ([0-9]+)s.*/\1/')"
  rate=0
  [ -n "$execs" ] && [ -n "$secs" ] && [ "$secs" -gt 0 ] && rate=$((execs / secs))
  corpus="$(find "$B/corpus/$t" -type f | wc -l)"
  found="$(find "$B/artifacts/$t" -type f -newer "$stamp" | wc -l)"
  printf '%-10s %14s %10s %8s  %s\n' "$t" "${execs:-0}" "$rate" "$corpus" "$found"
  [ "$found" -gt 0 ] && status=1
done
[ $status -eq 0 ] || echo "findings: see build-fuzz/artifacts/ and build-fuzz/logs/"
exit $status
