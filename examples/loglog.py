#!/usr/bin/env python3
"""loglog.py -- loglog.c from Python: a log-log data graph with automatic,
rounded scaling.

Forty measurements that follow y = 3 x^1.5 with a few per cent of scatter,
for x from 0.2 to 500. ut_graf_scala with scale 2 chooses the user window
from the data, rounded outwards to one significant digit, and draws the
graph; a dotted grid at every decade inside the window, labels 10^k
(numesp) and a marker on each measurement (utlin) complete it. With NumPy
the data are NumPy arrays; without, lists.

  loglog.py [-b]     -b: batch mode, no pauses
"""
import math
import sys

import zolfa

N = 40
AX0, AX1, AY0, AY1 = 40.0, 240.0, 30.0, 170.0   # the graphic area, mm
LSIZE = 0.3


def text(x, y, size, s):
    zolfa.grmov(x, y)
    zolfa.stralf(s, size, 0)


def place(v, lo, hi, g0, g1):
    return g0 + (math.log10(v) - math.log10(lo)) / (math.log10(hi) - math.log10(lo)) * (g1 - g0)


def data():
    x = [0.2 * math.pow(2500.0, i / (N - 1.0)) for i in range(N)]
    y = [3 * math.pow(x[i], 1.5) * (1 + 0.08 * math.sin(i * 2.7)) for i in range(N)]
    try:
        import numpy
        return numpy.array(x), numpy.array(y)
    except ImportError:
        return x, y


def main():
    dots = [1, -2]
    batch = sys.argv[1:2] == ["-b"]
    x, y = data()
    zolfa.inizio()
    if batch:
        zolfa.defbat(1)
    text(AX0, 182, 0.5, "y = 3 x\x021.5\x07, measured")
    zolfa.grarea(AX0, AX1, AY0, AY1)
    zolfa.coord(4)
    zolfa.ut_graf_scala(x, y, 2)                # window from the data, rounded
    # the same window, for the grid: the positive range, rounded outwards
    wx = zolfa.lgarrestr_log(*zolfa.lgfmm_log(x))
    wy = zolfa.lgarrestr_log(*zolfa.lgfmm_log(y))
    for k in range(-3, 7):                      # the dotted decade grid and its labels
        d = math.pow(10.0, k)
        if wx[0] * 0.999 <= d <= wx[1] * 1.001:
            g = place(d, wx[0], wx[1], AX0, AX1)
            zolfa.grmov(g, AY0)
            zolfa.grtra(g, AY1, dots)
            zolfa.numesp(0, 10, k, g, AY0 - 8, LSIZE, 0)
        if wy[0] * 0.999 <= d <= wy[1] * 1.001:
            g = place(d, wy[0], wy[1], AY0, AY1)
            zolfa.grmov(AX0, g)
            zolfa.grtra(AX1, g, dots)
            zolfa.numesp(-1, 10, k, AX0 - 3, g - 1.2, LSIZE, 0)
    zolfa.grmov(AX0, AY0)                       # the frame
    zolfa.grseg(AX1, AY0)
    zolfa.grseg(AX1, AY1)
    zolfa.grseg(AX0, AY1)
    zolfa.grseg(AX0, AY0)
    zolfa.defsim(5, 0.4, 0)                     # a circle on every measurement
    zolfa.utlin(x, y, 3)
    text(AX1 - 8, AY0 - 16, LSIZE, "x")
    text(AX0 - 6, AY1 + 5, LSIZE, "y")
    zolfa.grmov(0, 1)
    zolfa.fine()


if __name__ == "__main__":
    main()
