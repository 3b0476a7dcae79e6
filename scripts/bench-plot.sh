#!/usr/bin/env bash
# bench-plot.sh -- zolfa-plot beside its peers on a random walk of two
# columns ("i y" lines) of 100,000, 1,000,000 and 10,000,000 points: the
# time and the peak resident memory of each command, the least of three runs.
#
#   scripts/bench-plot.sh [SIZES...]      (default: 100000 1000000 10000000)
#
# The peers, where they are installed (deps.sh --bench installs them):
# plotutils' graph -T tek and -T svg, gnuplot with the tek40xx and svg
# terminals, each drawing the file with lines. zolfa-plot writes its Tek
# stream to /dev/null (-b) and its SVG with -o. The memory is also given
# per point above what each command takes for an empty file. Builds
# zolfa-plot in build/ (as scripts/test.sh does) when it is not there; the
# data files and pictures go to build-bench/plot.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
sizes=("$@")
[[ ${#sizes[@]} -eq 0 ]] && sizes=(100000 1000000 10000000)
bash "$root/scripts/deps.sh" --bench
if [[ ! -x "$root/build/zolfa-plot" ]]; then
  cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$root/build" -j"${ZOLFA_JOBS:-8}" --target zolfa-plot zolfa_data >/dev/null
fi
work="$root/build-bench/plot"
mkdir -p "$work"
export ZOLFA="$root/build/data"
plot="$root/build/zolfa-plot"

# The least time (s) and peak memory (KiB) of three runs of a command line.
measure() {
  local best_t="" best_m="" t m out
  for _ in 1 2 3; do
    /usr/bin/time -o "$work/time.out" -f "%e %M" bash -c "$1" >/dev/null 2>/dev/null || true
    out=$(tail -1 "$work/time.out")
    t=${out% *}
    m=${out#* }
    if [[ -z "$best_t" ]] || awk "BEGIN{exit !($t < $best_t)}"; then best_t=$t; fi
    if [[ -z "$best_m" || $m -lt $best_m ]]; then best_m=$m; fi
  done
  echo "$best_t $best_m"
}

tools=("zolfa-plot tek" "zolfa-plot svg")
have_graph=0; have_gnuplot=0
command -v graph >/dev/null && have_graph=1 && tools+=("graph tek" "graph svg")
command -v gnuplot >/dev/null && have_gnuplot=1 && tools+=("gnuplot tek40xx" "gnuplot svg")
[[ $have_graph -eq 1 ]] || echo "graph (plotutils) is not installed: left out"
[[ $have_gnuplot -eq 1 ]] || echo "gnuplot is not installed: left out"

cmd_of() {   # TOOL FILE
  case "$1" in
    "zolfa-plot tek") echo "'$plot' -b '$2'" ;;
    "zolfa-plot svg") echo "'$plot' -o '$work/out-zolfa.svg' '$2'" ;;
    "graph tek") echo "graph -T tek '$2'" ;;
    "graph svg") echo "graph -T svg '$2' > '$work/out-graph.svg'" ;;
    "gnuplot tek40xx") echo "gnuplot -e \"set terminal tek40xx; set output '/dev/null'; plot '$2' with lines\"" ;;
    "gnuplot svg") echo "gnuplot -e \"set terminal svg; set output '$work/out-gnuplot.svg'; plot '$2' with lines\"" ;;
  esac
}

: > "$work/empty.txt"
declare -A base
for tool in "${tools[@]}"; do
  r=$(measure "$(cmd_of "$tool" "$work/empty.txt")")
  base[$tool]=${r#* }
done

printf '%-10s  %-16s  %9s  %9s  %14s\n' points command "time s" "peak MiB" "bytes/point"
for n in "${sizes[@]}"; do
  f="$work/walk-$n.txt"
  [[ -s "$f" ]] || awk -v n="$n" 'BEGIN { srand(1); y = 0; for (i = 0; i < n; i++) { y += 2 * rand() - 1; printf "%d %.6f\n", i, y } }' > "$f"
  for tool in "${tools[@]}"; do
    r=$(measure "$(cmd_of "$tool" "$f")")
    t=${r% *}; m=${r#* }
    awk -v n="$n" -v tool="$tool" -v t="$t" -v m="$m" -v b="${base[$tool]}" \
      'BEGIN { printf "%-10d  %-16s  %9.2f  %9.1f  %14.1f\n", n, tool, t, m / 1024, (m - b) * 1024 / n }'
  done
done
