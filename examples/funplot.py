#!/usr/bin/env python3
"""funplot.py -- funplot.c from Python: a function plot with axes, ticks and
numbered labels.

A damped oscillation y = e^(-t/4) cos 2t over 0 <= t <= 10 (in units of
10^-3 s), drawn with funrea, with its envelope +-e^(-t/4) dashed; an x axis
with a tick and a label (numrea) every unit, a y axis every 0.5, the unit
of t written with a raised exponent (numesp). The same calls as the C
program, so the same picture, byte for byte.

  funplot.py [-b]     -b: batch mode, no pauses
"""
import math
import sys

import zolfa

AX0, AX1, AY0, AY1 = 40.0, 240.0, 40.0, 170.0   # the graphic area, mm
T1, Y0, Y1 = 10.0, -1.2, 1.2                    # user window: t 0..10, y -1.2..1.2
TICK = 2.0                                      # tick length, mm
LSIZE = 0.3                                     # label size: mm per font unit


def damped(t):
    return math.exp(-t / 4) * math.cos(2 * t)


def gx(t):
    return AX0 + t / T1 * (AX1 - AX0)


def gy(y):
    return AY0 + (y - Y0) / (Y1 - Y0) * (AY1 - AY0)


def text(x, y, size, s):
    zolfa.grmov(x, y)
    zolfa.stralf(s, size, 0)


def axes():
    zolfa.grmov(AX0, AY0)                       # frame of the area
    zolfa.grseg(AX1, AY0)
    zolfa.grseg(AX1, AY1)
    zolfa.grseg(AX0, AY1)
    zolfa.grseg(AX0, AY0)
    zolfa.utmov(0, 0)                           # the t axis at y = 0, ticks and labels
    zolfa.utseg(T1, 0)
    for k in range(11):
        zolfa.grmov(gx(k), gy(0) - TICK)
        zolfa.grseg(gx(k), gy(0) + TICK)
        zolfa.grmov(gx(k), AY0)                 # and on the lower edge, labelled
        zolfa.grseg(gx(k), AY0 + TICK)
        zolfa.numrea(0, 0, gx(k), AY0 - 8, k, LSIZE, 0)
    for k in range(-2, 3):                      # the y axis, a label every 0.5
        y = k * 0.5
        zolfa.grmov(AX0, gy(y))
        zolfa.grseg(AX0 + TICK, gy(y))
        zolfa.numrea(-1, 1, AX0 - 3, gy(y) - 1.2, y, LSIZE, 0)
    text(AX1 - 34, AY0 - 17, LSIZE, "t /")      # "t / 10^-3 s", the exponent raised
    zolfa.numesp(1, 10, -3, AX1 - 25, AY0 - 17, LSIZE, 0)
    text(AX1 - 14, AY0 - 17, LSIZE, "s")
    text(AX0 - 4, AY1 + 5, LSIZE, "y")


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
