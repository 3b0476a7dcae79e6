#!/usr/bin/env bash
# run.sh SECONDS -- build the graphics-file fuzzer with clang (ASan, UBSan,
# libFuzzer) in build-fuzz and run it for SECONDS from a seed corpus of the
# example and test graphics files. Exit status 0 when no crash, hang or
# sanitizer report was found.
set -euo pipefail
secs="${1:-60}"
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build-fuzz"

mkdir -p "$build"
log="$build/fuzz-build.log"
cmake -S "$root" -B "$build" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
      -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZOLFA_FUZZ=ON -DZOLFA_SANITIZE=ON \
      -DZOLFA_TESTS=OFF -DZOLFA_BENCH=OFF > "$log" 2>&1 || { cat "$log"; exit 1; }
cmake --build "$build" -j8 --target fuzz_gfile zolfa-gf >> "$log" 2>&1 || { tail -50 "$log"; exit 1; }

seeds="$build/fuzz/seeds"
corpus="$build/fuzz/corpus"
mkdir -p "$seeds" "$corpus"
for src in "$root"/examples/*.gfs "$root"/tests/gf/*.gfs; do
    [ -e "$src" ] || continue
    name="$(basename "$src" .gfs)"
    "$build/zolfa-gf" asm "$src" -o "$build/fuzz/$name.gf" || continue
    for opt in 0 1 3 5; do        # option byte: tiling, parking, muted messages
        { printf "\\$(printf '%03o' "$opt")"; cat "$build/fuzz/$name.gf"; } > "$seeds/$name.$opt"
    done
done

cd "$build/fuzz"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
"$build/fuzz/fuzz_gfile" -max_total_time="$secs" -timeout=10 -rss_limit_mb=2048 \
    -max_len=16384 -print_final_stats=1 "$corpus" "$seeds" >/dev/null
# (a page numbered 0 resets the Tek output to standard output, which would
# otherwise carry the drawings; libFuzzer reports on standard error)
