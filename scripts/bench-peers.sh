#!/usr/bin/env bash
# bench-peers.sh -- the pictures and the Tek stream against the comparable
# tools, in one run on the same data (bench/bench_peers.cpp): the
# 1,000,000-point random walk and a 2-point drawing, as PNG (1024 x 780), SVG,
# PDF (plotutils: PostScript) and the Tek stream.
#
#   scripts/bench-peers.sh [--quick]
#
# Builds into build/ (RelWithDebInfo, as scripts/test.sh), installs the peers
# first (scripts/deps.sh --bench: plotutils and gnuplot-nox), and prints per
# output the CPU time (user + system, the least of the runs) and peak memory
# of zolfa-render, then for plotutils' plot (on a metafile made by graph
# before the run) and graph (on the text), and gnuplot (pngcairo, svg,
# pdfcairo, tek40xx) their time over ours: above 1 we are faster. The Tek
# row is the viewer in batch mode. --quick leaves out the million points.
set -euo pipefail
quick=0
[[ "${1:-}" == "--quick" ]] && quick=1
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/deps.sh" --bench
jobs=${ZOLFA_JOBS:-$(nproc 2>/dev/null || echo 2)}
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZOLFA_BENCH=ON >/dev/null
cmake --build "$root/build" -j"$jobs" --target bench_peers zolfa-render zolfa_viewer zolfa_data >/dev/null
filter='BM_Peer/'
[[ $quick == 1 ]] && filter='BM_Peer/[0-9]/[0-9]/1/'
out=$(mktemp /tmp/zolfa_peers_XXXXXX.json)
trap 'rm -f "$out"' EXIT
echo "bench-peers: running (the million points take a few minutes)" >&2
"$root/build/bench/bench_peers" --benchmark_filter="$filter" --benchmark_format=json >"$out" 2>/dev/null
python3 - "$out" <<'EOF'
import json, sys
runs = json.load(open(sys.argv[1]))["benchmarks"]
fig = {}
for r in runs:
    if r.get("error_occurred") or "cpu_ms" not in r:
        continue
    tool, output, data = r["label"].split()
    fig[(tool, output, data)] = (r["cpu_ms"], r["peak_MiB"])

def ms(v):
    return "%.0f ms" % v if v >= 100 else "%.1f ms" % v if v >= 10 else "%.2f ms" % v

rows = [("walk", "tek", "Tek stream (viewer, batch)"), ("walk", "png", "PNG 1024 x 780"),
        ("walk", "pdf", "PDF (plot, graph: PostScript)"), ("walk", "svg", "SVG"),
        ("two", "tek", "2-point Tek stream"), ("two", "png", "2-point PNG"),
        ("two", "pdf", "2-point PDF"), ("two", "svg", "2-point SVG")]
peers = [("plot", "plot"), ("graph", "graph"), ("gnuplot", "gnuplot")]
print("| output | ours | peak | " + " | ".join(p[1] for p in peers) + " |")
print("|---|---|---|" + "---|" * len(peers))
for data, output, name in rows:
    mine = fig.get(("viewer" if output == "tek" else "render", output, data))
    if not mine:
        continue
    cells = []
    for tool, _ in peers:
        f = fig.get((tool, output, data))
        cells.append("%.2f (%s)" % (f[0] / mine[0], ms(f[0])) if f else "-")
    print("| %s | %s | %.1f MiB | %s |" % (name, ms(mine[0]), mine[1], " | ".join(cells)))
print()
print("Ratios: the other's CPU time over ours (above 1: we are faster); ours: zolfa-render,")
print("the viewer for the Tek stream.")
two_png, two_tek = fig.get(("render", "png", "two")), fig.get(("viewer", "tek", "two"))
if two_png and two_tek:
    print("2-point PNG over the viewer's 2-point Tek replay: %.2f (goal: at most 3)" % (two_png[0] / two_tek[0]))
EOF
