# test_numbers.py -- numrea, numint and numesp return the text they draw:
# each text, drawn by stralf where the number was drawn, gives the library's
# own strokes, and its length is the one the library reports; tacche returns
# every tick.
import math

import pytest

import zolfa
from zolfa import _numbers

VALUES = [0.0, -0.0, 1.25, -1.5, 0.05, 2.5, 2.999, 9.96, -0.4, 150, 2e13, 1e15, 1e16, -7.77e22,
          123456789012345.67, 0.1, 2 / 3, 1e-5, 5e-324, 1e-310, 3.5e-301, 1e300, -1.7e308,
          math.nan, math.inf, -math.inf]
DECIMALS = list(range(-17, 18)) + [60, -2**31, 2**31 - 1]
INTS = [0, -7, 123, -305, 2**63 - 1, -2**63, 10**18]
POWERS = [(10, 3), (10, -3), (2, 0), (-2**31, 2**31 - 1), (0, -1)]


def strokes(tmp, name, draw):
    path = "%s/%s.tek" % (tmp, name)
    with zolfa.drawing(out=path):
        draw()
    with open(path, "rb") as f:
        return f.read()


def test_the_texts_are_the_ones_drawn(tmp):
    written = []

    def numbers():
        for n in DECIMALS:
            for v in VALUES:
                written.append(zolfa.numrea(1, n, 10, 100, v, 0.3, 0))
        for v in INTS:
            written.append(zolfa.numint(1, v, 10, 100, 0.3, 0))
        for b, e in POWERS:
            written.append(zolfa.numesp(1, b, e, 10, 100, 0.3, 0))

    def texts():
        for w in written:
            zolfa.grmov(10, 100)
            zolfa.stralf(w.text, 0.3, 0)

    want = strokes(tmp, "numbers", numbers)
    assert all(w.text is not None and w.status == 0 for w in written)
    assert strokes(tmp, "texts", texts) == want
    assert len(want) > 20000


CASES = [  # (n, value, text) from the number-writing rules
    (1, 1.25, "1.3"), (2, -1.5, "-1.50"), (3, 0.05, "0.050"), (0, 2.5, "3"), (2, 2.999, "3.00"),
    (0, -0.4, "-0"), (2, 0, "0.0"), (0, 0, "0"), (-3, 150, "1.50x10\x022"),
    (-2, 0.05, "5.0x10\x02-2"), (1, 9.96, "10.0"), (-2, 9.96, "10.0x10\x020"),
    (3, 2e13, "2.00000000000000x10\x0213"), (1, math.nan, ""), (2, math.inf, ""),
]


@pytest.mark.parametrize("n, value, text", CASES)
def test_real_texts(n, value, text):
    got, length = _numbers.real_text(n, value)
    assert got == text
    assert length == len(text) or (text == "" and length <= 0)


def test_integer_and_power_texts():
    assert _numbers.integer_text(-305) == ("-305", 4)
    assert _numbers.integer_text(-2**63) == ("-9223372036854775808", 20)
    assert _numbers.power_text(10, 3) == ("10\x023", 4)


def test_tacche_gives_every_tick():
    # Nine decades have 72 minor ticks, 2 to 9 times each: all of them come
    # back, ascending, unless a room is asked for.
    lo, hi, major, minor = zolfa.tacche(1, 1e9, 10, 1)
    assert (lo, hi) == (1, 1e9) and major[0] == 1 and major[-1] == 1e9
    assert len(minor) == 72 and minor == sorted(minor) and 2 in minor and 9e8 in minor
    lo, hi, major, minor = zolfa.tacche(0.13, 9.7, 5, 2, room=3)
    assert (lo, hi) == (0, 10) and len(major) == len(minor) == 3
