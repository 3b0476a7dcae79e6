#!/usr/bin/env bash
# run.sh [SECONDS [EACH]] -- build the fuzz targets with clang (ASan, UBSan,
# libFuzzer) in build-fuzz and run them: the graphics-file reader and
# interpreter for SECONDS (default 60), then every other target for EACH
# seconds (default 20): the options dialogue, the number readers, the line
# readers, the data-file loader, the graphics-file tool and the renderer on
# graphics files and on Tek streams. ZOL_FUZZ_ONLY names the targets to run
# instead (e.g. "lined numin", each for SECONDS).
# Seed corpora are built from the readable sources (graphics-file fixtures,
# the data-file sources, fuzz/seeds/*.txt, the viewer's batch streams of the
# fixtures); crashes are written to
# build-fuzz/fuzz/. Exit status 0 when no crash, hang or sanitizer report
# was found.
set -euo pipefail
secs="${1:-60}"
each="${2:-20}"
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build-fuzz"
targets=(gfile dialog numin lined datafile gftool render_gfile render_tek)

mkdir -p "$build"
log="$build/fuzz-build.log"
cmake -S "$root" -B "$build" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
      -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZOLFA_FUZZ=ON -DZOLFA_SANITIZE=ON \
      -DZOLFA_TESTS=OFF -DZOLFA_BENCH=OFF > "$log" 2>&1 || { cat "$log"; exit 1; }
cmake --build "$build" -j8 --target "${targets[@]/#/fuzz_}" zolfa-gf zoldat zolfa_viewer >> "$log" 2>&1 \
    || { tail -50 "$log"; exit 1; }

work="$build/fuzz"
seeds="$work/seeds"
rm -rf "$seeds"
mkdir -p "$work/gf" "$seeds"
for t in "${targets[@]}"; do
    mkdir -p "$seeds/$t" "$work/corpus/$t"
done

# Graphics files: option byte (tiling, parking, muted messages) for the
# reader, mode byte 0 (a file) and 1 (a source) for the tool.
for src in "$root"/examples/*.gfs "$root"/tests/gf/*.gfs; do
    [ -e "$src" ] || continue
    name="$(basename "$src" .gfs)"
    "$build/zolfa-gf" asm "$src" -o "$work/gf/$name.gf" || continue
    for opt in 0 1 3 5; do
        { printf "\\$(printf '%03o' "$opt")"; cat "$work/gf/$name.gf"; } > "$seeds/gfile/$name.$opt"
    done
    { printf '\0'; cat "$work/gf/$name.gf"; } > "$seeds/gftool/$name.gf"
    { printf '\1'; cat "$src"; } > "$seeds/gftool/$name.gfs"
    # the renderer: as it is, as tiles, as one picture; SVG, PDF, small PNG
    for opt in 0 1 2 4 9 10; do
        { printf "\\$(printf '%03o' "$opt")"; cat "$work/gf/$name.gf"; } > "$seeds/render_gfile/$name.$opt"
    done
    # the viewer's stream of the file in batch mode, whole and as tiles
    for dlg in "" "STR Y\n"; do
        tek="$seeds/render_tek/$name${dlg:+.tiles}"
        { printf '\0'; printf "${dlg}BAT Y\nFIN\ny\n" | ZOLFA="$build/data" ASAN_OPTIONS=detect_leaks=0 \
              timeout 10 "$build/zolfa" "$work/gf/$name.gf" 2>/dev/null | head -c 16383; } > "$tek" || true
    done
done

# Data files: the bundled one, every test variant, and the fuzzer's own
# variants at the edges of the loaded ranges.
cp "$build/data/zolfa.dat" "$seeds/datafile/zolfa.dat"
for ovr in "$root"/tests/data/*.ovr "$root"/fuzz/seeds/datafile-*.ovr; do
    name="$(basename "$ovr" .ovr)"
    "$build/zoldat" -d "$root/data" --override "$ovr" -o "$seeds/datafile/$name.dat" 2>/dev/null || true
done

# Text seeds: after the head comment, seeds separated by lines of "%%";
# \xNN stands for a byte.
for t in dialog lined numin; do
    awk -v dir="$seeds/$t" '
        BEGIN { n = 0; head = 1; out = sprintf("%s/%02d.txt", dir, n) }
        head && /^#/ { next }
        { head = 0 }
        /^%%$/ { close(out); n++; out = sprintf("%s/%02d.txt", dir, n); next }
        { print > out }' "$root/fuzz/seeds/$t.txt"
    for f in "$seeds/$t"/*.txt; do
        printf '%b' "$(cat "$f"; printf x)" | head -c -1 > "$f.bin"   # keep the last line end
        rm "$f"
    done
done

run() {                                  # run TARGET SECONDS MAX_LEN
    local t="$1" s="$2" len="$3" dict=()
    [ -f "$root/fuzz/$t.dict" ] && dict=(-dict="$root/fuzz/$t.dict")
    echo "fuzz_$t: $s s" >&2
    (cd "$work" && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
        LSAN_OPTIONS=suppressions="$root/tests/lsan.supp":print_suppressions=0 \
        "$work/fuzz_$t" -max_total_time="$s" -timeout=10 -rss_limit_mb=2048 -max_len="$len" \
        -print_final_stats=1 -artifact_prefix="$work/$t-" "${dict[@]}" \
        "$work/corpus/$t" "$seeds/$t" < /dev/null > /dev/null)
}
maxlen() {
    case "$1" in
        gfile|gftool|render_gfile|render_tek) echo 16384 ;;
        datafile) echo 32768 ;;
        *) echo 4096 ;;
    esac
}

if [[ -n "${ZOL_FUZZ_ONLY:-}" ]]; then
    for t in $ZOL_FUZZ_ONLY; do
        run "$t" "$secs" "$(maxlen "$t")"
    done
    exit 0
fi
run gfile "$secs" 16384
# (a page numbered 0 resets the Tek output to standard output, which would
# otherwise carry the drawings; libFuzzer reports on standard error)
for t in "${targets[@]:1}"; do
    run "$t" "$each" "$(maxlen "$t")"
done
