#!/usr/bin/env python3
"""bench_python.py -- the Python package's cost per point beside the C one.

  scripts/bench-python.sh       (builds what it needs, runs this)

The points are bench_api's random walk (the same generator and seed), in
linear user coordinates on a 0..1000 window, the Tek stream to /dev/null:

  a Python loop of 100,000 zolfa.utseg calls (floats from a list),
  one zolfa.utlin of the 1,000,000 points as NumPy float64 arrays (read in
  place), and the same utlin called straight through ctypes (no Python
  argument handling at all).

Each figure is the least of its runs. With --c BENCH_API the C figure (ns
per point of bench_api's BM_Utlin) is measured in rounds that alternate
with the Python ones, so that both see the same load, and printed beside
them with the ratio of the NumPy utlin to it (the goal: at most 1.5).
"""
import json
import os
import subprocess
import sys
import time

import numpy as np

import zolfa
from zolfa import _library

N = 1_000_000
LOOP = 100_000
MASK = (1 << 64) - 1


def walk():
    """bench_api's walk: xorshift64* steps of about 1/100, reflected in [0, 1]."""
    s = 0x9E3779B97F4A7C15
    x, y = np.empty(N), np.empty(N)
    px = py = 0.5

    def nxt():
        nonlocal s
        s ^= s >> 12
        s ^= (s << 25) & MASK
        s ^= s >> 27
        return ((s * 0x2545F4914F6CDD1D) & MASK) >> 11

    for i in range(N):
        px += 0.01 * (nxt() / 4503599627370496.0 - 1)
        py += 0.01 * (nxt() / 4503599627370496.0 - 1)
        px = -px if px < 0 else (2 - px if px > 1 else px)
        py = -py if py < 0 else (2 - py if py > 1 else py)
        x[i], y[i] = px, py
    return 1000 * x, 1000 * y


def least(f, rounds=5):
    best = None
    for _ in range(rounds):
        t = time.perf_counter()
        f()
        t = time.perf_counter() - t
        best = t if best is None or t < best else best
    return best


def c_utlin(bench_api):
    """ns per point of bench_api's BM_Utlin, the least of its runs."""
    r = subprocess.run([bench_api, "--benchmark_filter=BM_Utlin", "--benchmark_format=json"],
                       stdout=subprocess.PIPE, check=True, env=dict(os.environ, LD_PRELOAD=""))
    return min(1e9 / b["items_per_second"] for b in json.loads(r.stdout)["benchmarks"])


def main(argv):
    bench_api = argv[argv.index("--c") + 1] if "--c" in argv else None
    rounds = 3
    x, y = walk()
    xl, yl = x[:LOOP].tolist(), y[:LOOP].tolist()
    sys.stdout.flush()
    saved = os.dup(1)                      # the terminal's Tek stream into /dev/null
    null = os.open(os.devnull, os.O_WRONLY)
    os.dup2(null, 1)
    os.close(null)
    zolfa.defbat(1)                        # kept: no pause at the start
    zolfa.inizio()
    zolfa.coord(1)
    zolfa.utarea(0, 1000, 0, 1000)
    utseg = zolfa.utseg

    def loop():
        for i in range(LOOP):
            utseg(xl[i], yl[i])

    dll = zolfa.library().dll
    px, py = x.ctypes.data_as(dll.utlin.argtypes[0]), y.ctypes.data_as(dll.utlin.argtypes[1])
    t_loop = t_utlin = t_direct = c_ns = None
    for _ in range(rounds):
        if bench_api:
            c = c_utlin(bench_api)
            c_ns = c if c_ns is None else min(c_ns, c)
        t_loop = min(filter(None, (t_loop, least(loop) / LOOP)))
        t_utlin = min(filter(None, (t_utlin, least(lambda: zolfa.utlin(x, y, 1)) / N)))
        t_direct = min(filter(None, (t_direct, least(lambda: dll.utlin(px, py, N, 1)) / N)))
    zolfa.fine()
    _library.flush_c()
    os.dup2(saved, 1)
    os.close(saved)
    print("Python loop of %d utseg calls: %8.1f ns a call" % (LOOP, t_loop * 1e9))
    print("utlin of %d NumPy points:     %8.2f ns a point" % (N, t_utlin * 1e9))
    print("utlin through ctypes alone:        %8.2f ns a point" % (t_direct * 1e9))
    if c_ns:
        r = t_utlin * 1e9 / c_ns
        print("utlin in C (bench_api BM_Utlin):   %8.2f ns a point" % c_ns)
        print("NumPy utlin / C utlin:             %8.2f (goal <= 1.5: %s)" % (r, "met" if r <= 1.5 else "NOT met"))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
