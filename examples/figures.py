#!/usr/bin/env python3
"""figures.py -- figures.c from Python: circles, ellipses and dash styles.

Six circles of radius 1 to 18 mm, five ellipses of growing eccentricity
with a cross at each starting point, five dashed circles in user units, and
a fan of lines in six dash patterns, each labelled with its pattern.

  figures.py [-b]     -b: batch mode, no pauses
"""
import sys

import zolfa

PATS = [(6, -2), (3, -3), (1, -2), (8, -2, 1, -2), (12, -3, 3, -3), (2, -1)]
RADII = [1, 2, 4, 8, 13, 18]


def text(x, y, size, s):
    zolfa.grmov(x, y)
    zolfa.stralf(s, size, 0)


def main():
    batch = sys.argv[1:2] == ["-b"]
    zolfa.inizio()
    if batch:
        zolfa.defbat(1)
    text(8, 184, 0.5, "Circles, ellipses and dash styles")
    for i, r in enumerate(RADII):               # circles, radius 1 to 18 mm
        x = 20 + i * 40
        zolfa.grmov(x, 150)
        zolfa.grcer(r, 0)
        zolfa.numrea(0, 0, x, 127, r, 0.25, 0)
    zolfa.defsim(3, 0.4, 0)
    for i in range(5):                          # ellipses, semi-axis 18 mm
        e = i * 0.225
        x = 30 + i * 48
        zolfa.grsim(x, 95)
        zolfa.grmov(x, 95)
        zolfa.grellisse(18, e, 0, 0)
        zolfa.numrea(0, 3, x, 70, e, 0.25, 0)
    text(8, 70, 0.25, "e =")
    zolfa.grarea(10, 90, 5, 60)                 # user unit 10 mm, linear
    zolfa.coord(1)
    zolfa.utarea(0, 8, 0, 5.5)
    for i in range(1, 6):
        zolfa.utmov(4, 2.75)
        zolfa.utcer(i * 0.5, -1, PATS[i % 6])
    for i, p in enumerate(PATS):                # the fan of dashed lines
        y = 55 - i * 9
        zolfa.grmov(110, 30)
        zolfa.grtra(190, y, p)
        text(196, y - 1, 0.25, " ".join(str(v) for v in p))
    zolfa.grmov(0, 1)
    zolfa.fine()


if __name__ == "__main__":
    main()
