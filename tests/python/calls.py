# calls.py -- calls.c through the Python package: the same calls in the same
# order, each result printed the same way on standard error (unbuffered, as
# C's), the picture on standard output. A routine the Python side gives up on
# raises zolfa.Error; its number is printed where C prints the status. At the
# end every routine of the table that the library has must have been called.
import os
import sys

import zolfa

called = set()


def _recording(name, f):
    def call(*args, **kw):
        called.add(name)
        return f(*args, **kw)
    return call


for _n in zolfa._api.names:
    setattr(zolfa, _n, _recording(_n, getattr(zolfa, _n)))


def say(s):
    os.write(2, (s + "\n").encode())


def g(x):
    return "%.17g" % x


def st(name, f, *args):
    try:
        s = f(*args)
    except zolfa.Error as e:
        s = e.number
    if isinstance(s, zolfa.Number):
        say("%s %d" % (name, s.status))
        say("len %d" % s.length)
        return s
    say("%s %d" % (name, s))
    return s


def wave(x):
    return 0.2 * x - 1


def text(x, y, s):
    zolfa.grmov(x, y)
    st("stralf", zolfa.stralf, s, 0.3, 0)


def main():
    z = zolfa
    dash, dots = [3, -2], (1, -1)
    long_dash = [1, -1] * 6
    xs, ys = [1, 2, 3, 4, 5], [2, 4, 3, 5, 1]
    pos = [0.5, -1, 20, 300]
    flags = bytearray(8)

    st("inizio", z.inizio)
    z.defbat(1)
    say("paglim %s %s" % tuple(map(g, z.paglim())))
    st("defpag", z.defpag, -1, 5)
    st("defpag", z.defpag, 256, 195)

    z.defgrl(0, 256, 0, 195)
    z.defgrl(10, 5, 0, 195)
    z.defcen(128, 97.5)
    z.defsch(0, 1023, 0, 779)
    say("schlim %s %s %s %s" % tuple(map(g, z.schlim())))
    z.deffat(1)
    z.defftx(1)
    z.deffty(1)
    z.deffat(-2)
    z.defrot(0)
    z.defris(-2)
    z.defris(7)
    z.defdim(1)
    z.defqlt(0)
    st("defusc", z.defusc, "-")                   # after inizio: refused, 76
    z.deferr(33, 0, 1, 1)
    st("ulterr", z.ulterr)
    z.angoli(1)
    z.coord(1)
    z.coord(300)
    st("ulterr", z.ulterr)
    st("numerr", z.numerr, 24)
    st("numerr", z.numerr, 99)

    st("grmov", z.grmov, 10, 10)
    st("grseg", z.grseg, 50, 20)
    st("grpun", z.grpun, 60, 20)
    st("grsim", z.grsim, 70, 20)
    st("grtrt", z.grtrt, 100, 40)
    st("grtra", z.grtra, 140, 40, dash)
    st("grmovr", z.grmovr, 5, 5)
    st("grsegr", z.grsegr, 20, 0)
    st("grpunr", z.grpunr, 3, 3)
    st("grsimr", z.grsimr, 3, -3)
    st("grtrtr", z.grtrtr, 0, 20)
    st("grtrar", z.grtrar, -20, 0, dots)
    st("grseg", z.grseg, 300, 40)
    st("grseg", z.grseg, 100, 100)
    a, b, i = z.grcoor()
    say("grcoor %s %s %d" % (g(a), g(b), i))

    st("grarea", z.grarea, 40, 20, 0, 1)
    st("grarea", z.grarea, 0, 300, 0, 100)
    st("grarea", z.grarea, 40, 240, 40, 170)
    st("utarea", z.utarea, 1, 1, 0, 1)
    st("utarea", z.utarea, 0, 10, -2, 2)
    st("utmov", z.utmov, 0, 0)
    st("utseg", z.utseg, 1, 1)
    st("utpun", z.utpun, 2, -1)
    st("utsim", z.utsim, 3, 1)
    st("uttrt", z.uttrt, 4, -1)
    st("uttra", z.uttra, 5, 1, dash)
    st("utmovr", z.utmovr, 0.5, 0)
    st("utsegr", z.utsegr, 0.5, 0.5)
    st("utpunr", z.utpunr, 0.2, 0.2)
    st("utsimr", z.utsimr, 0.2, -0.2)
    st("uttrtr", z.uttrtr, 1, 0)
    st("uttrar", z.uttrar, 0, -1, dots)
    st("utseg", z.utseg, 12, 0)
    a, b, i = z.utcoor()
    say("utcoor %s %s %d" % (g(a), g(b), i))
    z.coord(4)
    z.utarea(0.1, 100, 0.1, 100)
    st("utmov", z.utmov, 1, 1)
    st("utseg", z.utseg, -1, 10)
    z.coord(1)
    z.utarea(0, 10, -2, 2)

    for name in ("grcur", "utcur"):
        a, b, key = getattr(z, name)()
        say("%s %s %s %d" % (name, g(a), g(b), ord(key) if key else 0))
    for name in ("grzoom", "utzoom"):
        a, b, c, d, key = getattr(z, name)()
        say("%s %s %s %s %s %d" % (name, g(a), g(b), g(c), g(d), ord(key) if key else 0))

    z.grmov(200, 150)
    z.grcer(10, 0)
    z.grcer(8, -1, dash)
    z.utmov(5, 0)
    z.utcer(1, 0, None)
    z.grmov(200, 100)
    z.grellisse(15, 0.5, 30, 0)
    z.grellisse(15, 1.5, 0, 0)
    z.utmov(2, 0)
    z.utellisse(1, 0.3, 0, -1, dots)

    z.ut_graf_scala(xs, ys, 1)
    z.utlin(xs, ys, 3)
    z.utlin(xs, ys, 9)
    lo, hi, major, minor = z.tacche(0.13, 9.7, 5, 2, room=16)
    say("tacche 0")
    say("tacche %s %s %d %s %s %d" % (g(lo), g(hi), len(major), g(major[0]), g(major[-1]), len(minor)))
    try:
        z.tacche(1, 0, 5, 0)
    except z.Error as e:
        say("tacche %d" % e.number)
    say("utgraf %d" % z.utgraf(xs, ys, 3))
    say("utasse %d" % z.utasse("x", 0, 1, "x title"))
    say("utcorn %d" % z.utcorn(32, -1, "t", None))
    say("deftem %d" % z.deftem("y", "%H:%M"))
    say("deftem %d" % z.deftem("y", None))
    z.utarea(0, 10, -2, 2)
    z.funrea(wave, 0, 10, 5, 0)
    z.funrea(wave, 10, 0, 30, -1, dots)
    say("lgfmm %s %s" % tuple(map(g, z.lgfmm(pos))))
    say("lgfmm_log %s %s" % tuple(map(g, z.lgfmm_log(pos))))
    r = z.lgarrestr(0.13, 0.97)
    say("lgarrestr %d" % (0 if r else -1))
    say("lgarrestr %s %s" % tuple(map(g, r)))
    say("lgarrestr %d" % (0 if z.lgarrestr(1, 1) else -1))
    say("lgarrestr_log %s %s" % tuple(map(g, z.lgarrestr_log(0.13, -5))))

    say("lgfmin %s lgfmax %s" % (g(z.lgfmin(pos)), g(z.lgfmax(pos))))
    say("lgfsum %s lgfmed %s" % (g(z.lgfsum(pos)), g(z.lgfmed(pos))))
    say("gmsgra %s" % g(z.gmsgra(12, 30, 15, 50)))
    say("gmsrad %s" % g(z.gmsrad(-12, -30, 0, 0)))
    say("gragms %d %d %d %d" % z.gragms(12.505))
    say("radgms %d %d %d %d" % z.radgms(1))
    say("gradi %s" % g(z.gradi(1)))
    say("radian %s" % g(z.radian(90)))
    say("angrid %s" % g(z.angrid(-30)))
    st("lgsetb", z.lgsetb, flags, 3)
    st("lgsetb", z.lgsetb, flags, 3)
    st("lgstab", z.lgstab, bytes(flags), 3)
    st("lgclrb", z.lgclrb, flags, 3)
    st("lgclrb", z.lgclrb, flags, 3)
    st("lgstab", z.lgstab, flags, 3)
    st("lgsetb", z.lgsetb, flags, -1)

    z.penna(2)
    z.penna(0)
    z.defpen(3, 0)
    z.penna(3)
    z.grmov(20, 180)
    z.grseg(60, 180)
    z.defpen(3, 3)
    z.penna(1)
    z.defpns(1)
    st("deftrt", z.deftrt, long_dash)
    st("deftrt", z.deftrt, dash)
    z.defsim(4, 0.4, 15)
    z.defsim(999, 0.4, 0)
    z.grsim(30, 170)
    z.defpun(2, 0.3, 0)
    z.grpun(40, 170)
    z.defpun(0, 0.3, 0)
    z.defcar(9, 18, 1.2, 0.1)
    text(60, 170, "shape")
    z.defcar(8, 16, 1, 0)
    z.defmar(10, 240, 10, 185)
    z.deftbo([20, 60, 100])
    z.deftbv([150, 100])
    z.deftbo(-4)
    z.deftbv(0)
    text(10, 160, "tab\tstop\ttwo")
    st("defdrs", z.defdrs, -1, 0)
    st("defdrs", z.defdrs, 0.3, 0)
    z.alfbet(2)
    text(10, 150, "abg")
    z.alfbet(1)
    text(10, 140, "x\x022\x07 y\x03i\x06")
    text(300, 140, "off the page")

    st("numrea", z.numrea, 1, 2, 100, 140, 3.14159, 0.3, 0)
    st("numrea", z.numrea, 0, -3, 100, 130, 150, 0.3, 0)
    st("numint", z.numint, -1, -2**63, 200, 140, 0.3, 0)
    st("numesp", z.numesp, 1, 10, -3, 150, 130, 0.3, 0)
    st("numrea", z.numrea, 1, 1, 400, 10, 1, 0.3, 0)

    z.svuota()
    z.pagina()
    z.retpag()
    z.canpag()
    z.grmov(10, 10)
    z.grseg(20, 20)
    z.errsta(0)
    st("numerr", z.numerr, 18)
    st("numerr", z.numerr, 0)
    z.errsta(1)
    st("numerr", z.numerr, 18)
    st("ulterr", z.ulterr)
    z.fine()

    want = {r.name for r in zolfa._api._routines if not r.optional or zolfa.available(r.name)}
    missing = sorted(want - called)
    if missing:
        say("not called: " + " ".join(missing))
        return 1
    return 0


sys.exit(main())
