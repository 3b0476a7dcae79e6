#!/usr/bin/env bash
# bench-instr.sh -- instructions and time per point on the point path, two
# trees side by side.
#
#   scripts/bench-instr.sh [--no-time] [BASE]
#
# BASE is a git revision; by default where the current branch left main
# (git merge-base main HEAD). It is exported with `git archive` into
# build-bench/base-src, the working tree's bench/ is laid over it (the same
# measuring code on both sides), and it is built in build-bench/base; the
# working tree is built in build-bench/head. Both: RelWithDebInfo, benchmarks
# on, tests off.
#
# The rows, per point (a point of the file, or one library call):
#   viewer       zolfa in batch mode on a one-page file of a million points
#                (one polyline over about 19,600 blocks), the whole process
#   interpreter  the same page through lgcflg in-process (bench_viewer)
#   grseg        bench_api: a million grseg calls on a random walk
#   utseg lin    the same walk through utseg, linear user coordinates
#   utseg log    the same in log-log coordinates (six decades)
#   grtrt        the walk dashed (pattern 3, -2)
#   numrea       numrea with two decimals, 4 to 7 glyphs a call
# Instructions are counted by valgrind --tool=callgrind, only inside the
# measured loop (--toggle-collect) or, for the viewer, over the whole run;
# they do not depend on the load of the machine. Times are the benchmarks
# run natively, base and head alternating, three rounds, the least time of
# each (a busy machine only ever adds time); --no-time leaves them out.
set -euo pipefail
timing=1
if [[ "${1:-}" == "--no-time" ]]; then
  timing=0
  shift
fi
root="$(cd "$(dirname "$0")/.." && pwd)"
base_rev="${1:-$(git -C "$root" merge-base main HEAD)}"
work="$root/build-bench"
jobs=${ZOLFA_JOBS:-8}
bash "$root/scripts/deps.sh" --bench

build_tree() {   # SOURCE-DIR BUILD-DIR
  cmake -S "$1" -B "$2" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZOLFA_TESTS=OFF -DZOLFA_BENCH=ON \
        >"$2.log" 2>&1 || { cat "$2.log"; exit 1; }
  cmake --build "$2" -j"$jobs" >>"$2.log" 2>&1 || { tail -40 "$2.log"; exit 1; }
  [[ -x "$2/bench/bench_api" ]] || { echo "bench-instr: no benchmarks built (Google Benchmark missing?)"; exit 1; }
}

mkdir -p "$work"
base_id=$(git -C "$root" rev-parse "$base_rev^{commit}")
if [[ "$(cat "$work/base-src.id" 2>/dev/null)" != "$base_id" ]]; then
  rm -rf "$work/base-src" "$work/base"                  # a new base: a fresh build
  mkdir -p "$work/base-src"
  git -C "$root" archive "$base_id" | tar -x -C "$work/base-src"
  echo "$base_id" > "$work/base-src.id"
fi
if ! diff -r -q "$root/bench" "$work/base-src/bench" >/dev/null 2>&1; then
  rm -rf "$work/base-src/bench"
  cp -r "$root/bench" "$work/base-src/bench"
fi
echo "bench-instr: building $base_rev (with this tree's bench/) and the working tree"
build_tree "$work/base-src" "$work/base"
build_tree "$root" "$work/head"

# The million-point file: page 1, one polyline of points (i*37 mod 2560,
# i*53 mod 1950), each a group of two two-byte values, then the list end and
# the last page's end code; the identification from the built data file.
mpts="$work/mpts.gf"
python3 - "$work/head/data/zolfa.dat" "$mpts" <<'EOF'
import sys
ident = open(sys.argv[1], 'rb').read()[2:8]
s = bytearray([2, 1, 0, 9])
for i in range(1000000):
    x, y = i * 37 % 2560, i * 53 % 1950
    s += bytes([0x0A, x & 0xFF, x >> 8, y & 0xFF, y >> 8])
s += bytes([0xFF, 7])
head = bytearray(256)
head[2:8] = ident
head[246:250] = (1).to_bytes(4, 'little')
head[250:254] = (1).to_bytes(4, 'little')
out = bytearray(head)
nblk = (len(s) + 254) // 255
for b in range(nblk):
    blk = bytearray(256)
    blk[0] = 7 if b == nblk - 1 else (2 if b == 0 else 0)
    part = s[b * 255:(b + 1) * 255]
    blk[1:1 + len(part)] = part
    out += blk
open(sys.argv[2], 'wb').write(out)
EOF
printf 'BAT Y\nFIN\ny\n' > "$work/keys"

# Rows: name, benchmark program, filter, callgrind toggle, points per iteration.
rows=(
  "viewer|-|-|-|1000000"
  "interpreter|bench_viewer|^BM_Interpreter_mpts|lgcflg*|1000000"
  "grseg|bench_api|^BM_GrsegWalk/|*loop_grseg*|1"
  "utseg lin|bench_api|^BM_Utseg/1/|*loop_utseg*|1"
  "utseg log|bench_api|^BM_Utseg/4/|*loop_utseg*|1"
  "grtrt|bench_api|^BM_GrtrtWalk/|*loop_grtrt*|1"
  "numrea|bench_api|^BM_Numrea/|*loop_numrea*|1"
)

# Instructions per point of one row on one side.
instr() {   # SIDE ROW
  local b="$work/$1" name prog filter toggle per
  IFS='|' read -r name prog filter toggle per <<<"$2"
  local out="$work/cg.$1.${name// /_}"
  if [[ $prog == - ]]; then
    ZOLFA="$b/data" valgrind --tool=callgrind --callgrind-out-file="$out" \
      "$b/zolfa" "$mpts" <"$work/keys" >/dev/null 2>"$out.log"
    python3 - "$out" "$per" <<'EOF'
import sys
for line in open(sys.argv[1]):
    if line.startswith(('summary:', 'totals:')):
        print('%.1f' % (int(line.split()[1]) / int(sys.argv[2]))); break
EOF
  else
    ZOLFA="$b/data" valgrind --tool=callgrind --callgrind-out-file="$out" \
      --toggle-collect="$toggle" "$b/bench/$prog" --benchmark_filter="$filter" \
      --benchmark_min_time=0.01 --benchmark_format=json >"$out.json" 2>"$out.log"
    python3 - "$out" "$out.json" "$per" <<'EOF'
import json, sys
total = None
for line in open(sys.argv[1]):
    if line.startswith(('summary:', 'totals:')):
        total = int(line.split()[1]); break
its = json.load(open(sys.argv[2]))['benchmarks'][0]['iterations']
print('%.1f' % (total / its / int(sys.argv[3])))
EOF
  fi
}

# Nanoseconds per point of one row on one side, one native run.
nanos() {   # SIDE ROW
  local b="$work/$1" name prog filter toggle per
  IFS='|' read -r name prog filter toggle per <<<"$2"
  if [[ $prog == - ]]; then
    prog=bench_viewer filter='^BM_ViewerBatch_mpts'
  fi
  "$b/bench/$prog" --benchmark_filter="$filter" --benchmark_format=json 2>/dev/null |
    python3 -c '
import json, sys
r = json.load(sys.stdin)["benchmarks"][0]
ns = r.get("ns_per_point")
if ns is None:
    scale = {"ns": 1, "us": 1e3, "ms": 1e6, "s": 1e9}[r["time_unit"]]
    ns = r["real_time"] * scale / int(sys.argv[1])
print("%.2f" % ns)' "$per"
}

echo "bench-instr: counting instructions (valgrind)"
declare -A ir ns
for row in "${rows[@]}"; do
  for side in base head; do
    ir[$side,$row]=$(instr $side "$row")
  done
done
if [[ $timing == 1 ]]; then
  echo "bench-instr: timing (three alternating rounds)"
  for round in 1 2 3; do
    for row in "${rows[@]}"; do
      for side in base head; do
        t=$(nanos $side "$row")
        old=${ns[$side,$row]:-}
        if [[ -z $old ]] || python3 -c "import sys; sys.exit(0 if $t < $old else 1)"; then
          ns[$side,$row]=$t
        fi
      done
    done
  done
fi

printf '%-12s %12s %12s %12s %12s\n' "per point" "base instr" "head instr" "base ns" "head ns"
for row in "${rows[@]}"; do
  name=${row%%|*}
  printf '%-12s %12s %12s %12s %12s\n' "$name" "${ir[base,$row]}" "${ir[head,$row]}" \
    "${ns[base,$row]:--}" "${ns[head,$row]:--}"
done
