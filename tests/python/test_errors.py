# test_errors.py -- a routine that gives up raises zolfa.Error with its
# number and the catalogue's words; one that did its work returns its status;
# what Python cannot pass is refused before the library sees it.
import os
import struct

import pytest

import zolfa
from zolfa._errors import catalogue_words
from conftest import decode, run_python


def _log_point():
    zolfa.coord(4)
    zolfa.utarea(0.1, 100, 0.1, 100)
    zolfa.utmov(1, 1)
    zolfa.utseg(-1, 10)


GIVE_UP = [
    ("defpag", lambda: zolfa.defpag(-1, 5), 2, "Page size"),
    ("grarea", lambda: zolfa.grarea(40, 20, 0, 1), 4, "Graphic area"),
    ("grarea", lambda: zolfa.grarea(0, 300, 0, 100), 3, "Window"),
    ("utarea", lambda: zolfa.utarea(1, 1, 0, 1), 5, "User window"),
    ("inizio", lambda: zolfa.inizio(), 9, "Start"),
    ("stralf", lambda: (zolfa.grmov(300, 10), zolfa.stralf("off", 0.3, 0)), 14, "Text"),
    ("numrea", lambda: zolfa.numrea(1, 1, 300, 10, 1.5, 0.3, 0), 14, "Text"),
    ("utseg", _log_point, 58, "Log scale"),
    ("utasse", lambda: (zolfa.coord(5), zolfa.utasse("x", 0)), 24, "Coordinates"),
    ("utasse", lambda: (zolfa.coord(3), zolfa.utarea(0, 1, 1, 10), zolfa.utasse("x", 0)), 58, "Log scale"),
    ("utcorn", lambda: (zolfa.utarea(-1, 1, 0, 1), zolfa.coord(2), zolfa.utcorn()), 7, "Log scale"),
]


@pytest.mark.parametrize("routine, call, number, title", GIVE_UP, ids=[g[0] + str(g[2]) for g in GIVE_UP])
def test_giving_up_raises_the_error_with_the_catalogues_words(tmp, capfd, routine, call, number, title):
    with zolfa.drawing(out=tmp + "/e.tek"):
        capfd.readouterr()
        with pytest.raises(zolfa.Error) as caught:
            call()
        printed = capfd.readouterr().err
    if routine in ("utasse", "utcorn"):
        with open(tmp + "/e.tek", "rb") as f:
            assert decode(f.read()).vecs == [], "an axis is drawn whole or not at all"
    e = caught.value
    assert (e.number, e.routine, e.title) == (number, routine, title)
    assert e.text and "ZoLfA - E - %s: %s" % (e.title, e.text) in printed, "the words the library printed"
    assert str(e) == "%s: error %d (%s: %s)" % (routine, number, title, e.text)


def test_a_routine_that_did_its_work_returns_its_status(tmp):
    with zolfa.drawing(out=tmp + "/w.tek"):
        zolfa.grmov(100, 100)
        assert zolfa.grseg(300, 100) == 18          # drawn up to the page's edge
        assert zolfa.deftrt([1, -1] * 6) == 12      # the first ten entries kept
        assert zolfa.deftrt() == 0                  # None: the pattern kept
        assert zolfa.defdrs(-1, 0) == 16            # the nearest size used
        assert zolfa.numrea(1, 1, 10, 10, 1.5, 300, 0).status == 16
    with open(tmp + "/w.tek", "rb") as f:
        pic = decode(f.read())
    (x0, y0, x1, y1), = pic.vecs
    assert y0 == y1 and x1 >= 1021, "up to the right edge"


REFUSED = [
    (lambda: zolfa.utseg("a", 1), TypeError, "utseg: x"),
    (lambda: zolfa.penna(1.5), TypeError, "penna: pen"),
    (lambda: zolfa.penna(2**40), OverflowError, "penna: pen"),
    (lambda: zolfa.numint(0, 2**63, 1, 1, 1, 0), OverflowError, "numint: value"),
    (lambda: zolfa.lgsetb(bytearray(2), 2), IndexError, "flag 2 outside the 2 bytes"),
    (lambda: zolfa.lgsetb(b"ab", 0), TypeError, "writable"),
    (lambda: zolfa.lgstab([0, 1], 0), TypeError, "bytes-like"),
    (lambda: zolfa.grtra(1, 1, [1, 2**33]), OverflowError, "dash entry"),
    (lambda: zolfa.grtra(1, 1, "12"), TypeError, "grtra: pattern"),
    (lambda: zolfa.stralf("\u03bb", 1, 0), ValueError, "stralf: text"),
    (lambda: zolfa.stralf(5, 1, 0), TypeError, "stralf: text"),
    (lambda: zolfa.utlin([1, 2], [1], 1), ValueError, "utlin: the arrays differ"),
    (lambda: zolfa.funrea(5, 0, 1, 5, 0), TypeError, "funrea: f must be callable"),
    (lambda: zolfa.deftbo(3), TypeError, "deftbo: a count alone"),
    (lambda: zolfa.numesp(0, 1.5, 2, 1, 1, 1, 0), TypeError, "numesp: base"),
    (lambda: zolfa.utasse("z", 0), ValueError, "utasse: axis"),
    (lambda: zolfa.deftem("xy", "%H"), ValueError, "deftem: axis"),
    (lambda: zolfa.utcorn(0, 0, "t\0ime"), ValueError, "utcorn: xtitle holds a NUL"),
    (lambda: zolfa.deftem("x", "%Q"), ValueError, "layout '%Q' is refused"),
    (lambda: zolfa.tacche(0, 1, 5, 0, room=-1), ValueError, "tacche: room"),
]


@pytest.mark.parametrize("call, kind, words", REFUSED, ids=[r[2] for r in REFUSED])
def test_what_python_cannot_pass_is_refused_before_the_library(tmp, call, kind, words):
    with zolfa.drawing(out=tmp + "/r.tek"):
        before = zolfa.ulterr()
        with pytest.raises(kind, match=words):
            call()
        assert zolfa.ulterr() == before, "the library raised nothing"
        zolfa.grmov(10, 10)
        zolfa.grseg(20, 20)
    with open(tmp + "/r.tek", "rb") as f:
        assert decode(f.read()).vecs == [(40, 40, 80, 80)]


def test_a_missing_data_file_is_an_error_not_the_end(tmp):
    code = ("import zolfa\n"
            "try:\n    zolfa.inizio()\n"
            "except zolfa.Error as e:\n    print(e.number, e.routine, e.text)\n")
    r = run_python(["-c", code], ZOLFA=tmp)
    assert r.status == 0, r
    assert r.out.decode() == "-1 inizio no readable zolfa.dat in ZOLFA=%s\n" % tmp
    # A drawing refused so leaves nothing kept for the next one: its file
    # is not the output of the next drawing, which goes to the terminal.
    code = ("import os, zolfa\ndata = os.environ['ZOLFA']\nos.environ['ZOLFA'] = %r\n"
            "try:\n    zolfa.drawing(out=%r).__enter__()\nexcept zolfa.Error as e:\n    print(e.number)\n"
            "os.environ['ZOLFA'] = data\nwith zolfa.drawing(batch=True):\n    zolfa.grseg(10, 10)\n"
            % (tmp, tmp + "/refused.svg"))
    r = run_python(["-c", code])
    assert r.status == 0 and r.out.startswith(b"-1\n") and decode(r.out[3:]).vecs, r
    assert os.listdir(tmp) == []


def test_a_damaged_data_file_leaves_the_words_empty(tmp):
    path = os.environ.get("ZOLFA", "") + "/zolfa.dat"
    with open(path, "rb") as f:
        good = f.read()
    assert catalogue_words(path, 9) == ("Start", "A drawing is already open.")
    wild = bytearray(good)
    struct.pack_into("<q", wild, 56, 2**62)                 # the message index far away
    cases = [good[:n] for n in (0, 100, 255, 256, 300, len(good) // 2)] + [bytes(wild)]
    for k, data in enumerate(cases):
        p = "%s/cut%d.dat" % (tmp, k)
        with open(p, "wb") as f:
            f.write(data)
        title, text = catalogue_words(p, 9)
        assert (title, text) in (("", ""), ("Start", "A drawing is already open.")), k
    assert catalogue_words(tmp + "/none.dat", 9) == ("", "")
    assert catalogue_words(path, 0) == catalogue_words(path, 82) == ("", "")
