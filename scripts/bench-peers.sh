#!/usr/bin/env bash
# bench-peers.sh -- the pictures and the Tek stream against the comparable
# tools, in one run on the same data (bench/bench_peers.cpp): the
# 1,000,000-point random walk and a 2-point drawing, as PNG (1024 x 780), SVG,
# PDF (plotutils: PostScript) and the Tek stream.
#
#   scripts/bench-peers.sh [--quick]
#
# Builds into build/ (RelWithDebInfo, as scripts/test.sh), installs the peers
# first (scripts/deps.sh --bench: plotutils, libplot and gnuplot-nox), and
# prints two tables of the CPU time (user + system, the least of the runs)
# and peak memory: the commands (zolfa-render, the viewer in batch mode for
# the Tek stream) beside plotutils' plot (on a metafile made by graph before
# the run) and graph (on the text) and gnuplot (pngcairo, svg, pdfcairo,
# tek40xx); and the library (bench/peerwalk: utseg, the output chosen by
# ZOLFA_OUT) beside libplot's pl_fcont (bench/peerplot). Ratios are the
# other's time over ours: above 1 we are faster. Then the goals, each with
# its figure. --quick leaves out the million points.
set -euo pipefail
quick=0
[[ "${1:-}" == "--quick" ]] && quick=1
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/deps.sh" --bench
jobs=${ZOLFA_JOBS:-$(nproc 2>/dev/null || echo 2)}
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZOLFA_BENCH=ON >/dev/null
cmake --build "$root/build" -j"$jobs" --target bench_peers >/dev/null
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

rows = [("walk", "tek", "Tek stream"), ("walk", "png", "PNG 1024 x 780"),
        ("walk", "pdf", "PDF (plotutils: PostScript)"), ("walk", "svg", "SVG"),
        ("two", "tek", "2-point Tek stream"), ("two", "png", "2-point PNG"),
        ("two", "pdf", "2-point PDF"), ("two", "svg", "2-point SVG")]

def table(title, mine_of, peers):
    print(title)
    print()
    print("| output | ours | peak | " + " | ".join(p[1] for p in peers) + " |")
    print("|---|---|---|" + "---|" * len(peers))
    for data, output, name in rows:
        mine = fig.get((mine_of(output), output, data))
        if not mine:
            continue
        cells = []
        for tool, _ in peers:
            f = fig.get((tool, output, data))
            cells.append("%.2f (%s)" % (f[0] / mine[0], ms(f[0])) if f else "-")
        print("| %s | %s | %.1f MiB | %s |" % (name, ms(mine[0]), mine[1], " | ".join(cells)))
    print()

table("Commands: ours is zolfa-render, the viewer (batch) for the Tek stream",
      lambda o: "viewer" if o == "tek" else "render",
      [("plot", "`plot`"), ("graph", "`graph`"), ("gnuplot", "gnuplot")])
table("The library: ours is utseg (bench/peerwalk, ZOLFA_OUT), beside libplot's pl_fcont",
      lambda o: "lib", [("libplot", "libplot")])
print("Ratios: the other's CPU time over ours (above 1: we are faster).")
print()

def ratio(a, b):
    fa, fb = fig.get(a), fig.get(b)
    return fb[0] / fa[0] if fa and fb else None

goals = [
    ("PNG, 1M points: plot -T png over zolfa-render (above 1)", ("render", "png", "walk"), ("plot", "png", "walk"), 1, False),
    ("PNG, 1M points: gnuplot pngcairo over zolfa-render (at least 3)", ("render", "png", "walk"), ("gnuplot", "png", "walk"), 3, False),
    ("2-point PNG over the viewer's 2-point Tek replay (at most 3)", ("viewer", "tek", "two"), ("render", "png", "two"), 3, True),
    ("SVG, 1M points: plot over zolfa-render (at least 1.5)", ("render", "svg", "walk"), ("plot", "svg", "walk"), 1.5, False),
    ("SVG, 1M points: gnuplot over zolfa-render (at least 1.5)", ("render", "svg", "walk"), ("gnuplot", "svg", "walk"), 1.5, False),
    ("PDF, 1M points: plot (PostScript) over zolfa-render (at least 1.5)", ("render", "pdf", "walk"), ("plot", "pdf", "walk"), 1.5, False),
    ("PDF, 1M points: gnuplot pdfcairo over zolfa-render (at least 1.5)", ("render", "pdf", "walk"), ("gnuplot", "pdf", "walk"), 1.5, False),
    ("Tek stream, 1M points: plot -T tek over the viewer (at least 10)", ("viewer", "tek", "walk"), ("plot", "tek", "walk"), 10, False),
    ("Tek stream, 1M points: libplot's pl_fcont over utseg (at least 4)", ("lib", "tek", "walk"), ("libplot", "tek", "walk"), 4, False),
]
print("Goals:")
for name, ours, other, want, at_most in goals:
    r = ratio(ours, other)
    if r is None:
        continue
    ok = r <= want if at_most else r >= want
    print("  %-68s %6.2f  %s" % (name, r, "met" if ok else "NOT met"))
EOF
