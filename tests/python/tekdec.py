# tekdec.py -- a Tektronix 4010 stream decoder for the Python tests, as
# tests/support/tekdec.cpp decodes: graph mode after GS (the first address a
# dark move, the next ones vectors), Hi-Y, Lo-Y, Hi-X, Lo-X short-form
# addresses, US back to alpha mode, ESC FF a clear, ESC SUB the cross-hair.
ESC, FF, SUB, GS, US = 0x1B, 0x0C, 0x1A, 0x1D, 0x1F


class TekPic:
    def __init__(self):
        self.vecs = []          # (x0, y0, x1, y1) visible vectors in order
        self.moves = []         # dark-move targets
        self.clears = 0
        self.gins = 0
        self.text = bytearray()  # alpha-mode characters
        self.bad = 0            # bytes a terminal would not expect


def decode(data):
    p = TekPic()
    graph = dark = after_loy = False
    hy = ly = hx = 0
    bx = by = 0
    i = 0
    while i < len(data):
        b = data[i]
        if b == ESC and i + 1 < len(data) and data[i + 1] in (FF, SUB):
            if data[i + 1] == FF:
                p.clears += 1
                graph = False
            else:
                p.gins += 1
            i += 2
            continue
        i += 1
        if b == GS:
            graph, dark, after_loy = True, True, False
            continue
        if b == US:
            graph = False
            continue
        if not graph:
            if b >= 0x20 or b in (7, 9, 10, 13):
                p.text.append(b)
            else:
                p.bad += 1
            continue
        tag = (b >> 5) & 3
        if tag == 1:
            if after_loy:
                hx = b & 0x1F
            else:
                hy = b & 0x1F
            after_loy = False
        elif tag == 3:
            ly = b & 0x1F
            after_loy = True
        elif tag == 2:
            x, y = hx * 32 + (b & 0x1F), hy * 32 + ly
            if dark:
                p.moves.append((x, y))
                dark = False
            else:
                p.vecs.append((bx, by, x, y))
            bx, by = x, y
            after_loy = False
        elif b not in (10, 13):
            p.bad += 1
    return p
