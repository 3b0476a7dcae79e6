#!/usr/bin/env bash
# test.sh -- build ZoLfA and run its tests, with compiler warnings as errors.
# With --sanitize the build (in build-asan/) uses AddressSanitizer and
# UndefinedBehaviorSanitizer, float-to-integer overflow included; with
# --sanitize-clang the same build is made by clang (in build-clang/), whose
# undefined-behaviour checks differ from g++'s. ZOLFA_JOBS sets the parallel
# jobs (default: one per processor).
set -euo pipefail
cd "$(dirname "$0")/.."
mode="${1:-}"
if [[ "$mode" == "--sanitize-clang" ]]; then
  bash scripts/deps.sh --fuzz                 # clang and its sanitizer run-time
else
  bash scripts/deps.sh
fi
dir=build
opts=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DZOLFA_WERROR=ON)
if [[ "$mode" == "--sanitize" || "$mode" == "--sanitize-clang" ]]; then
  dir=build-asan
  opts=(-DCMAKE_BUILD_TYPE=Debug -DZOLFA_SANITIZE=ON -DZOLFA_BENCH=OFF -DZOLFA_WERROR=ON)
  if [[ "$mode" == "--sanitize-clang" ]]; then
    dir=build-clang
    opts+=(-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++)
  fi
  export ASAN_OPTIONS=detect_leaks=0:abort_on_error=0
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
fi
jobs=${ZOLFA_JOBS:-$(nproc 2>/dev/null || echo 2)}
cmake -S . -B "$dir" "${opts[@]}" >/dev/null
cmake --build "$dir" -j"$jobs"
ctest --test-dir "$dir" -j"$jobs" --output-on-failure --timeout 120
