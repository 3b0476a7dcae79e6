#!/usr/bin/env python3
"""funplot.py -- funplot.c from Python: a function plot with axes, the
library's frame, ticks, labels and titles.

A damped oscillation y = e^(-t/4) cos 2t over 0 <= t <= 10 (in units of
10^-3 s), drawn with funrea, with its envelope +-e^(-t/4) dashed; the frame
of the area with its ticks, labels and titles (utcorn), the unit of t
written with a raised exponent, and the t axis at y = 0 across it (utasse:
its line and ticks, no labels). The same calls as the C program, so the
same picture, byte for byte.

  funplot.py [-b]     -b: batch mode, no pauses
"""
import math
import sys

import zolfa

AX0, AX1, AY0, AY1 = 40.0, 240.0, 40.0, 170.0   # the graphic area, mm
T1, Y0, Y1 = 10.0, -1.2, 1.2                    # user window: t 0..10, y -1.2..1.2


def damped(t):
    return math.exp(-t / 4) * math.cos(2 * t)


def text(x, y, size, s):
    zolfa.grmov(x, y)
    zolfa.stralf(s, size, 0)


def axes():
    zolfa.utcorn(0, 0, "t / 10\x02-3\x07 s", "y")   # ticks, labels, titles: bottom and left
    zolfa.utasse("x", 0, 2 + 8)                     # the t axis at y = 0: ticks both ways


def main():
    dashes = [2, -1]
    batch = sys.argv[1:2] == ["-b"]
    zolfa.inizio()
    if batch:
        zolfa.defbat(1)
    text(AX0, 182, 0.5, "y = e\x02-t/4\x07 cos 2t")
    zolfa.grarea(AX0, AX1, AY0, AY1)
    zolfa.coord(1)
    zolfa.utarea(0, T1, Y0, Y1)
    axes()
    zolfa.funrea(lambda t: math.exp(-t / 4), 0, T1, 8, -1, dashes)   # dashed envelope
    zolfa.funrea(lambda t: -math.exp(-t / 4), 0, T1, 8, -1, dashes)
    zolfa.funrea(damped, 0, T1, 15, 0)          # the curve, at a fine step
    zolfa.grmov(0, 1)                           # the pause's prompt goes bottom left
    zolfa.fine()


if __name__ == "__main__":
    main()
