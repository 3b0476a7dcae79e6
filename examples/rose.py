#!/usr/bin/env python3
"""rose.py -- rose.c from Python: a polar rose in polar user coordinates.

r = |cos 3a| for a from 0 to 360 degrees: six petals, drawn with utlin in
coordinate system 5 (x the radius, y the angle). A polar grid under it:
circles of radius 0.25 to 1 (grcer around the centre, in graphic units),
dotted spokes every 30 degrees (uttrt) and the angles written outside.

  rose.py [-b]     -b: batch mode, no pauses
"""
import array
import math
import sys

import zolfa

N = 721
CX, CY = 128.0, 95.0        # centre of the square graphic area, mm
R = 75.0                    # radius 1 in mm
PI = 3.14159265358979323846


def main():
    dots = (1, -2)
    batch = sys.argv[1:2] == ["-b"]
    a = array.array("d", (i * 0.5 for i in range(N)))          # degrees
    r = array.array("d", (abs(math.cos(3 * v * PI / 180)) for v in a))
    zolfa.inizio()
    if batch:
        zolfa.defbat(1)
    zolfa.grmov(8, 182)
    zolfa.stralf("r = |cos 3a|", 0.5, 0)
    zolfa.grarea(CX - R, CX + R, CY - R, CY + R)
    zolfa.coord(5)
    zolfa.utarea(0, 1, 0, 360)
    for i in range(1, 5):                       # the grid circles
        zolfa.grmov(CX, CY)
        zolfa.grcer(R * i / 4, 0 if i == 4 else -1, dots)
    for i in range(0, 360, 30):                 # spokes and angles
        t = i * PI / 180
        zolfa.utmov(0, i)
        zolfa.uttrt(1, i)
        zolfa.numint(0, i, CX + (R + 7) * math.cos(t), CY + (R + 7) * math.sin(t) - 1.2, 0.3, 0)
    zolfa.utlin(r, a, 1)                        # the rose
    zolfa.grmov(0, 1)
    zolfa.fine()


if __name__ == "__main__":
    main()
