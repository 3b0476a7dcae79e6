#!/usr/bin/env python3
"""pages.py -- pages.c from Python: four pages, each framed by retpag, with
its number and a star of 3 + 2k points.

  pages.py [-b]     -b: batch mode, no pauses
"""
import math
import sys

import zolfa

NPAGES = 4


def text(x, y, size, s):
    zolfa.grmov(x, y)
    zolfa.stralf(s, size, 0)


def star(cx, cy, r, points):
    zolfa.grmov(cx, cy + r)
    for i in range(1, points + 1):
        a = 3.14159265358979323846 * (0.5 + 4.0 * i / points)
        zolfa.grseg(cx + r * math.cos(a), cy + r * math.sin(a))


def main():
    batch = sys.argv[1:2] == ["-b"]
    zolfa.inizio()
    if batch:
        zolfa.defbat(1)
    w, h = zolfa.paglim()
    for k in range(1, NPAGES + 1):
        if k > 1:
            zolfa.pagina()
        zolfa.retpag()
        text(10, h - 14, 0.6, "page")
        zolfa.numint(1, k, 40, h - 14, 0.6, 0)
        text(50, h - 14, 0.6, "of")
        zolfa.numint(1, NPAGES, 68, h - 14, 0.6, 0)
        star(w / 2, h / 2 - 5, h / 2 - 25, 3 + 2 * k)
    zolfa.grmov(0, 1)
    zolfa.fine()


if __name__ == "__main__":
    main()
