#!/usr/bin/env bash
# Installs what is missing, builds the program and the whole test suite with
# AddressSanitizer and UndefinedBehaviorSanitizer into build-asan/, and runs
# the suite there.  Any out-of-bounds access, use after free, leak or
# undefined behaviour fails the test that caused it.
set -euo pipefail
cd "$(dirname "$0")/.."
top="$(pwd)"
scripts/deps.sh
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTALVERIN_SANITIZE=ON >/dev/null
cmake --build build-asan -j"$(nproc)"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:detect_stack_use_after_return=1}"
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$top/scripts/lsan.supp:print_suppressions=0}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
cd build-asan
ctest --output-on-failure -j"$(nproc)"
