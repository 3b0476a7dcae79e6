#!/usr/bin/env bash
# compare-output.sh -- build two trees and compare what their programs write.
#
#   scripts/compare-output.sh [--bench] [--gf DIR] [BASE]
#
# BASE is a git revision; by default where the current branch left main
# (git merge-base main HEAD), so that work merged into main since does not count.
# BASE is exported with `git archive` into build-compare/base-src and built in
# build-compare/base; the working tree is built in build-compare/head. Both
# builds then run the same corpus, and every output is compared byte for byte:
#   - zolfa.dat and the test data-file variants compiled by each zoldat;
#   - every fixture (tests/gf/*.gfs, examples/*.gfs) assembled by each zolfa-gf,
#     and each zolfa-gf's dump of it;
#   - the viewer in batch mode (standard output, standard error, exit status)
#     on every fixture under several dialogues (plain, tiled, parked or not,
#     rotated and mirrored in a screen window, point symbols, the plain line
#     reader), on cut and damaged copies of every fixture, and through page
#     commands typed on standard input;
#   - the example programs (standard output, standard error, exit status);
#   - random graphics files from a fixed generator (polylines, dots, markers
#     and dashes running on and off the screen, line types, pens, text and
#     page sizes) under every dialogue above;
#   - scripts/randplot.c, built against each build's static library: four
#     seeds of 100,000 random plotting operations each (graphic and user
#     coordinates of every type, dashes, markers, text, circles, clipping in
#     and out, changing windows, fitting, rotation and pens).
# With --gf DIR every file in DIR is shown too, as a graphics file as it
# stands, under the plain and the tiled dialogue (a fuzzer's corpus, say).
# The inputs are the same files for both builds (fixtures assembled once, by
# BASE's zolfa-gf). Exit status 0 when everything is identical, 1 otherwise.
# With --bench, bench_pipeline of both builds runs in turn (same run, four
# alternating rounds of five repetitions) and the least time of each
# benchmark is printed side by side.
set -euo pipefail
bench=0
extra=""
while [[ $# -gt 0 ]]; do
  case "$1" in
    --bench) bench=1; shift ;;
    --gf) extra="$(cd "$2" && pwd)"; shift 2 ;;
    *) break ;;
  esac
done
root="$(cd "$(dirname "$0")/.." && pwd)"
base_rev="${1:-$(git -C "$root" merge-base main HEAD)}"
work="$root/build-compare"
jobs=${ZOLFA_JOBS:-8}

build_tree() {   # SOURCE-DIR BUILD-DIR
  cmake -S "$1" -B "$2" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZOLFA_TESTS=OFF \
        -DZOLFA_BENCH=$([[ $bench == 1 ]] && echo ON || echo OFF) >"$2.log" 2>&1 \
    || { cat "$2.log"; exit 1; }
  cmake --build "$2" -j"$jobs" >>"$2.log" 2>&1 || { tail -40 "$2.log"; exit 1; }
  # The random plotting program of this tree, against the build's library.
  cc -std=c99 -O2 -I"$1/include" "$root/scripts/randplot.c" "$2/libzolfa.a" -lstdc++ -lm \
     $(pkg-config --libs cairo libdeflate) -ldl \
     -o "$2/randplot" >>"$2.log" 2>&1 || { tail -20 "$2.log"; exit 1; }
}

mkdir -p "$work/base" "$work/head"
base_id=$(git -C "$root" rev-parse "$base_rev^{commit}")
if [[ "$(cat "$work/base-src.id" 2>/dev/null)" != "$base_id" ]]; then
  rm -rf "$work/base-src" "$work/base"                  # a new base: a fresh build
  mkdir -p "$work/base-src" "$work/base"
  git -C "$root" archive "$base_id" | tar -x -C "$work/base-src"
  echo "$base_id" > "$work/base-src.id"
fi
echo "compare-output: building $base_rev and the working tree"
build_tree "$work/base-src" "$work/base"
build_tree "$root" "$work/head"

#-----------------------------------------------------------------------------
# Inputs, the same for both builds
#-----------------------------------------------------------------------------
in="$work/inputs"
rm -rf "$in"
mkdir -p "$in/gf" "$in/cut" "$in/keys"
for src in "$root"/tests/gf/*.gfs "$root"/examples/*.gfs; do
  name="$(basename "$src" .gfs)"
  "$work/base/zolfa-gf" asm "$src" -o "$in/gf/$name.gf"
done
# Cut copies (at and around block boundaries, and every 97 bytes) and copies
# with four bytes damaged by a fixed generator.
for f in "$in"/gf/*.gf; do
  name="$(basename "$f" .gf)"
  size=$(stat -c %s "$f")
  for n in 0 1 8 255 256 257 260 511 512 513 516 $(seq 97 97 "$size"); do
    (( n < size )) && head -c "$n" "$f" > "$in/cut/$name.c$n.gf"
  done
  python3 - "$f" "$in/cut/$name" <<'EOF'
import sys
data = open(sys.argv[1], 'rb').read()
seed = 12345
for i in range(8):
    bad = bytearray(data)
    for k in range(4):
        seed = (seed * 1103515245 + 12345) & 0xFFFFFFFF
        if len(bad) > 256:
            bad[256 + (seed >> 8) % (len(bad) - 256)] = (seed >> 20) & 0xFF
    open('%s.d%d.gf' % (sys.argv[2], i), 'wb').write(bytes(bad))
EOF
done
# Random graphics files: a fixed generator, pages of point lists that run on
# and off the screen (file units; the page is 2560 x 1950 of them), line
# types, pens, markers, text and now and then a page size.
mkdir -p "$in/rand"
python3 - "$in/rand" <<'EOF'
import random, sys
rnd = random.Random(4010)
lists = ['move', 'line', 'line', 'line', 'dots', 'marks', 'dash', 'dash']
for f in range(6):
    out = []
    for page in range(1, 4):
        out.append('page %d' % page)
        if rnd.random() < 0.3:
            out.append('size %d %d' % (rnd.randint(50, 500), rnd.randint(50, 400)))
        x, y = rnd.randint(0, 2560), rnd.randint(0, 1950)
        for cmd in range(rnd.randint(5, 40)):
            k = rnd.random()
            if k < 0.7:
                pts = []
                for i in range(rnd.choice([1, 3, 20, 150, 250])):
                    r = rnd.random()
                    if r < 0.8:
                        x = max(0, x + rnd.randint(-120, 120))
                        y = max(0, y + rnd.randint(-120, 120))
                    elif r < 0.95:
                        x, y = rnd.randint(0, 4000), rnd.randint(0, 3000)
                    else:
                        x, y = rnd.choice([0, 2559, 2560, 2561, 10230]), rnd.choice([0, 1949, 1950, 7790])
                    pts += [x, y]
                out.append('%s %s' % (rnd.choice(lists), ' '.join(map(str, pts))))
            elif k < 0.78:
                vals = [rnd.randint(1, 60) * (1 if i % 2 == 0 else -1) for i in range(rnd.randint(1, 6))]
                out.append('ltype %s' % ' '.join(map(str, vals)))
            elif k < 0.85:
                out.append('pen %d' % rnd.randint(1, 9))
            elif k < 0.9:
                out.append('marker %d %d %d' % (rnd.randint(0, 40), rnd.randint(2000, 20000), rnd.randint(0, 360 * 8192)))
            elif k < 0.95:
                out.append('textsize %d %d' % (rnd.randint(1000, 12000), rnd.randint(0, 360 * 8192)))
                out.append('move %d %d' % (rnd.randint(0, 2560), rnd.randint(0, 1950)))
                out.append('text "ZoLfA x\\{sup}2\\{esup} %d"' % rnd.randint(0, 99999))
            else:
                out.append('cpitch %d' % rnd.randint(4, 12))
        out.append('end %d' % (7 if page == 3 else 3))
    open('%s/rand%d.gfs' % (sys.argv[1], f), 'w').write('\n'.join(out) + '\n')
EOF
for src in "$in"/rand/*.gfs; do
  "$work/base/zolfa-gf" asm "$src" -o "${src%.gfs}.gf"
done
# Dialogues and page commands (standard input of the viewer).
printf 'BAT Y\nFIN\ny\n'                                         > "$in/keys/plain"
printf 'BAT Y\nSTR Y\nFIN\ny\n'                                  > "$in/keys/tiled"
printf 'BAT Y\nFIN N\ny\n'                                       > "$in/keys/unparked"
printf 'BAT Y\nSTR Y\nSVR 30\nFAT 2.5\nFIN N\ny\n'               > "$in/keys/tiled2"
printf 'BAT Y\nSCH 100,900,50,700\nROT 30\nSMX Y\nFIN\ny\n'      > "$in/keys/window"
printf 'BAT Y\nPUN Y,5,2,45\nPEN 1-3:2\nFTX 0.5\nFIN\ny\n'       > "$in/keys/symbols"
printf 'FIN\ny\n\n=2\n+1\n-1\n=9\nx\nA\n\nO\nSTR Y\nFIN\n\n\nq'  > "$in/keys/commands"
printf 'STR Y\nFAT 4\nFIN\ny\n\n\n\n=1\n\n\n\n\nq'               > "$in/keys/tilecmds"

#-----------------------------------------------------------------------------
# Running the corpus
#-----------------------------------------------------------------------------
viewer_run() {   # BUILD OUT-PREFIX DATA-DIR FILE KEYS
  local rc=0
  ZOLFA="$3" timeout 20 "$1/zolfa" "$4" <"$5" >"$2.out" 2>"$2.err" || rc=$?
  echo "$rc" >"$2.rc"
}

run_corpus() {   # BUILD OUT
  local b="$1" out="$2"
  rm -rf "$out"
  mkdir -p "$out/data" "$out/gf" "$out/dump" "$out/view" "$out/cut" "$out/examples"
  for v in default view_plain batch damaged pens3; do
    mkdir -p "$out/data/$v"
    local over=()
    [[ $v == default ]] || over=(--override "$root/tests/data/$v.ovr")
    # A zoldat older than data/ (a message or an error word it does not know
    # yet) may refuse it: then the working tree's compiles it for both.
    if ! "$b/zoldat" -d "$root/data" "${over[@]}" -o "$out/data/$v/zolfa.dat" \
         >/dev/null 2>"$out/data/$v.err"; then
      echo "compare-output: $(basename "$b")'s zoldat refuses data/ ($v): the working tree's compiles it"
      "$work/head/zoldat" -d "$root/data" "${over[@]}" -o "$out/data/$v/zolfa.dat" >/dev/null 2>&1
      echo "(compiled by the working tree's zoldat)" >"$out/data/$v.err"
    fi
  done
  for src in "$root"/tests/gf/*.gfs "$root"/examples/*.gfs; do
    name="$(basename "$src" .gfs)"
    "$b/zolfa-gf" asm "$src" -o "$out/gf/$name.gf"
    "$b/zolfa-gf" dump "$in/gf/$name.gf" >"$out/dump/$name.txt"
  done
  for f in "$in"/gf/*.gf; do
    name="$(basename "$f" .gf)"
    for k in "$in"/keys/*; do
      viewer_run "$b" "$out/view/$name.$(basename "$k")" "$out/data/default" "$f" "$k"
    done
    viewer_run "$b" "$out/view/$name.plainreader" "$out/data/view_plain" "$f" "$in/keys/plain"
    viewer_run "$b" "$out/view/$name.pens3" "$out/data/pens3" "$f" "$in/keys/plain"
  done
  for f in "$in"/cut/*.gf; do
    name="$(basename "$f" .gf)"
    viewer_run "$b" "$out/cut/$name.plain" "$out/data/default" "$f" "$in/keys/plain"
    viewer_run "$b" "$out/cut/$name.tiled" "$out/data/default" "$f" "$in/keys/tiled"
  done
  viewer_run "$b" "$out/view/demo.damageddata" "$out/data/damaged" "$in/gf/demo.gf" "$in/keys/plain"
  mkdir -p "$out/rand"
  for f in "$in"/rand/*.gf; do
    name="$(basename "$f" .gf)"
    for k in "$in"/keys/*; do
      viewer_run "$b" "$out/rand/$name.$(basename "$k")" "$out/data/default" "$f" "$k"
    done
  done
  for seed in 1 2 3 4; do
    local rc=0
    ZOLFA="$out/data/default" timeout 60 "$b/randplot" "$seed" 100000 </dev/null \
      >"$out/rand/randplot.$seed.out" 2>"$out/rand/randplot.$seed.err" || rc=$?
    echo "$rc" >"$out/rand/randplot.$seed.rc"
  done
  if [[ -n "$extra" ]]; then
    mkdir -p "$out/extra"
    for f in "$extra"/*; do
      [[ -f "$f" ]] || continue
      name="$(basename "$f")"
      viewer_run "$b" "$out/extra/$name.plain" "$out/data/default" "$f" "$in/keys/plain"
      viewer_run "$b" "$out/extra/$name.tiled" "$out/data/default" "$f" "$in/keys/tiled"
    done
  fi
  for prog in "$b"/examples/*; do
    [[ -x "$prog" && -f "$prog" ]] || continue
    name="$(basename "$prog")"
    for v in default batch; do
      local rc=0
      ZOLFA="$out/data/$v" timeout 20 "$prog" </dev/null >"$out/examples/$name.$v.out" \
        2>"$out/examples/$name.$v.err" || rc=$?
      echo "$rc" >"$out/examples/$name.$v.rc"
    done
  done
}

echo "compare-output: running the corpus"
run_corpus "$work/base" "$work/base-out"
run_corpus "$work/head" "$work/head-out"
count=$(find "$work/head-out" -type f | wc -l)
status=0
if diff -r -q "$work/base-out" "$work/head-out"; then
  echo "compare-output: $count outputs identical to $base_rev"
else
  echo "compare-output: outputs differ from $base_rev (see diff -r $work/base-out $work/head-out)"
  status=1
fi

#-----------------------------------------------------------------------------
# Benchmarks, same run
#-----------------------------------------------------------------------------
if [[ $bench == 1 ]]; then
  # Rounds alternate between the builds so that both see the same load; the
  # least time of each benchmark over all repetitions is the figure (a busy
  # machine only ever adds time).
  for round in 1 2 3 4; do
    for side in base head; do
      "$work/$side/bench/bench_pipeline" --benchmark_repetitions=5 --benchmark_format=csv \
        2>/dev/null | awk -F, -v side=$side 'NR > 1 && $1 !~ /_(mean|median|stddev|cv)"?$/ {
          gsub(/"/, "", $1); print side, $1, $4 }'
    done
  done | awk '{ k = $2; t = $3 + 0
               if (!(k in seen)) { seen[k] = 1; order[++n] = k }
               if (!((k, $1) in best) || t < best[k, $1]) best[k, $1] = t }
         END { printf "%-28s %10s %10s\n", "bench_pipeline (ns)", "base", "head"
               for (i = 1; i <= n; ++i) { k = order[i]
                 printf "%-28s %10.2f %10.2f\n", k, best[k, "base"], best[k, "head"] } }'
fi
exit $status
