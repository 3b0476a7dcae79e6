# test_drawing.py -- the Pythonic layer: a with-block is a whole drawing into
# the file it names, any number of drawings in one process, pictures through
# the renderer, zolfa.plot, and a drawing shown by a notebook.
import importlib.util
import os
import sys
import types

import pytest

import zolfa
from conftest import BUILD, SOURCE, decode, run_program


def load_example(name):
    spec = importlib.util.spec_from_file_location(name, os.path.join(SOURCE, "examples", name + ".py"))
    m = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(m)
    return m


def funplot_body():
    f = load_example("funplot")
    f.text(f.AX0, 182, 0.5, "y = e\x02-t/4\x07 cos 2t")
    zolfa.grarea(f.AX0, f.AX1, f.AY0, f.AY1)
    zolfa.coord(1)
    zolfa.utarea(0, f.T1, f.Y0, f.Y1)
    f.axes()
    zolfa.funrea(lambda t: f.math.exp(-t / 4), 0, f.T1, 8, -1, [2, -1])
    zolfa.funrea(lambda t: -f.math.exp(-t / 4), 0, f.T1, 8, -1, [2, -1])
    zolfa.funrea(f.damped, 0, f.T1, 15, 0)
    zolfa.grmov(0, 1)


def read(path):
    with open(path, "rb") as f:
        return f.read()


def test_a_drawing_block_writes_the_c_programs_stream(tmp):
    if zolfa.available("defusc"):                  # the C program's stream into a file: no pause
        os.environ["ZOLFA_OUT"] = tmp + "/c.tek"
        try:
            run_program([os.path.join(BUILD, "examples", "funplot"), "-b"])
        finally:
            del os.environ["ZOLFA_OUT"]
        want = read(tmp + "/c.tek")
    else:
        want = run_program([os.path.join(BUILD, "examples", "funplot"), "-b"]).out
    libs = []
    for k in range(3):                             # one drawing each, in one process
        with zolfa.drawing(out="%s/f%d.tek" % (tmp, k)) as d:
            assert d.open and zolfa.library().opened
            libs.append(zolfa.library())
            funplot_body()
        assert not d.open and d.files == ["%s/f%d.tek" % (tmp, k)]
        assert read(d.files[0]) == want, k
    assert libs[1].copy and libs[2].copy, "later drawings run in a fresh copy of the library"
    assert libs[1].released and zolfa.library() is not libs[2]
    with pytest.raises(OSError, match="ended with its drawing"):
        libs[2].dll.grseg


def test_drawings_hold_no_files_once_they_end(tmp):
    def open_files():
        return len(os.listdir("/proc/self/fd"))
    with zolfa.drawing(out=tmp + "/first.tek"):
        pass
    before = open_files()
    for k in range(40):
        with zolfa.drawing(out="%s/d%d.tek" % (tmp, k % 2)):
            zolfa.grseg(100, 100)
    assert open_files() == before


def test_a_drawing_inside_a_drawing(tmp):
    with zolfa.drawing(out=tmp + "/outer.tek"):
        zolfa.grmov(10, 10)
        zolfa.grseg(20, 20)
        with zolfa.drawing(out=tmp + "/inner.tek"):
            zolfa.grmov(100, 100)
            zolfa.grseg(120, 120)
        zolfa.grseg(30, 10)                        # the outer drawing goes on
    assert decode(read(tmp + "/outer.tek")).vecs == [(40, 40, 80, 80), (80, 80, 120, 40)]
    assert len(decode(read(tmp + "/inner.tek")).vecs) == 1


@pytest.mark.parametrize("ext, magic", [(".svg", b"<?xml"), (".png", b"\x89PNG"), (".pdf", b"%PDF")])
def test_pictures_by_extension(tmp, ext, magic):
    with zolfa.drawing(out=tmp + "/pic" + ext) as d:
        zolfa.grmov(20, 20)
        zolfa.grseg(200, 150)
    assert d.files == [tmp + "/pic" + ext]
    assert read(d.files[0]).startswith(magic)
    assert os.listdir(tmp) == ["pic" + ext], "no stream left beside it"
    svg = d._repr_svg_()
    if ext != ".svg" and zolfa.available("defusc"):
        assert svg is None, "the library's own PNG or PDF is not read back"
    else:
        assert svg.count("<path") + svg.count("<line") >= 1


def test_a_graphics_file_by_its_extension(tmp):
    if not zolfa.available("defusc"):
        pytest.skip("graphics files come with the library's output devices")
    with zolfa.drawing(out=tmp + "/g.gf") as d:
        zolfa.grmov(20, 20)
        zolfa.grseg(200, 150)
        zolfa.pagina()
        zolfa.retpag()
    assert d.files == [tmp + "/g.gf"] and os.listdir(tmp) == ["g.gf"]
    assert d.svg() is None, "a graphics file is not read back"
    data = read(d.files[0])
    assert len(data) % 256 == 0 and int.from_bytes(data[250:254], "little") == 2, "two pages"
    shown = decode(run_program([os.path.join(BUILD, "zolfa"), d.files[0]], b"BAT Y\nFIN\ny\n").out)
    assert shown.vecs[0] == (80, 80, 799, 599) and len(shown.vecs) == 5, "the line, then the frame"


def test_several_pages_become_several_files(tmp):
    with zolfa.drawing(out=tmp + "/p.svg") as d:
        for k in range(3):
            if k:
                zolfa.pagina()
            zolfa.retpag()
    assert d.files == [tmp + "/p-%d.svg" % k for k in (1, 2, 3)]
    assert "<svg" in d.svg()


def test_an_exception_still_ends_the_drawing(tmp):
    with pytest.raises(RuntimeError):
        with zolfa.drawing(out=tmp + "/x.tek"):
            zolfa.grmov(10, 10)
            zolfa.grseg(100, 100)
            raise RuntimeError("stop")
    with zolfa.drawing(out=tmp + "/y.tek"):      # and the next one works
        zolfa.grmov(10, 10)
        zolfa.grseg(100, 100)
    assert read(tmp + "/x.tek") == read(tmp + "/y.tek"), "the same, ended by fine"
    assert decode(read(tmp + "/x.tek")).clears == 2


def test_a_page_size_refused_ends_the_drawing_at_once(tmp):
    with pytest.raises(zolfa.Error, match="error 2"):
        with zolfa.drawing(out=tmp + "/p.tek", page=(-1, 10)):
            pass
    assert not zolfa._api.drawings and decode(read(tmp + "/p.tek")).clears == 2
    with zolfa.drawing(out=tmp + "/q.tek", page=(100, 80)):
        assert zolfa.paglim() == (100, 80)


def test_outputs_it_cannot_make_are_refused_before_drawing(tmp):
    if zolfa.available("defusc"):
        pytest.skip("the library's own devices choose")
    with pytest.raises(ValueError, match=r"\.tek, \.svg, \.pdf, \.png"):
        with zolfa.drawing(out=tmp + "/x.gf"):
            pass
    with pytest.raises(OSError):
        with zolfa.drawing(out=tmp + "/no/such/dir/x.tek"):
            pass
    assert os.listdir(tmp) == []


def test_plot_draws_frame_ticks_labels_and_the_points(tmp):
    xs = [0.5 * i for i in range(21)]
    d = zolfa.plot(xs, [x * x for x in xs], title="squares", xlabel="x", ylabel="y", out=tmp + "/p.tek")
    pic = decode(read(d.files[0]))
    assert pic.bad == 0 and pic.clears == 2
    (left, bottom, right, b2), (r2, _, r3, top) = pic.vecs[0], pic.vecs[1]   # the frame first
    assert b2 == bottom and r2 == r3 == right and right - left > 700 and top - bottom > 450
    assert abs(left - 256 * 0.14 * 3.99) < 2 and abs(bottom - 195 * 0.16 * 3.99) < 2
    # the curve starts at the window's lower left corner, (0, 0), and ends top right
    curve = pic.vecs[-20:]
    assert curve[0][:2] == (left, bottom) and curve[-1][2:] == (right, top)
    assert len(pic.vecs) > 150, "ticks and stroke-text labels"


def test_plot_inside_a_drawing_draws_there(tmp):
    with zolfa.drawing(out=tmp + "/in.tek") as d:
        assert zolfa.plot([1, 2, 3], log="y", style="markers") is d
    assert len(decode(read(tmp + "/in.tek")).vecs) > 50
    for bad in ({"style": "bars"}, {"log": "z"}):
        with pytest.raises(ValueError):
            zolfa.plot([1, 2], **bad, out=tmp + "/bad.tek")


@pytest.mark.parametrize("lo, hi, ticks", [
    (0, 1, [0, 0.2, 0.4, 0.6, 0.8, 1.0]),
    (0, 0.3, [0, 0.05, 0.1, 0.15, 0.2, 0.25, 0.3]),
    (997, 1003, [997, 998, 999, 1000, 1001, 1002, 1003]),
    (-1e-9, 1e-9, [-1e-9, -5e-10, 0, 5e-10, 1e-9]),
])
def test_nice_ticks(lo, hi, ticks):
    got, step = zolfa.nice_ticks(lo, hi)
    assert got == pytest.approx(ticks, abs=1e-15 * max(abs(lo), abs(hi)))


def test_a_notebook_shows_a_drawing(tmp, monkeypatch):
    monkeypatch.setitem(sys.modules, "ipykernel", types.ModuleType("ipykernel"))
    monkeypatch.setattr(os, "isatty", lambda fd: False)
    d = zolfa.plot([1, 3, 2])
    assert d.out is None and "<svg" in d._repr_svg_()
    monkeypatch.setenv("ZOLFA_RENDER", tmp + "/no-renderer")
    if zolfa.available("defusc"):                  # the library draws the SVG itself
        assert "<svg" in zolfa.plot([1, 3, 2])._repr_svg_()
    else:
        assert zolfa.plot([1, 3, 2])._repr_svg_() is None, "no picture, no exception"


def test_a_library_with_output_devices_is_handed_the_file(tmp, monkeypatch, capfd):
    # A library with defusc writes the file itself: the name goes to defusc
    # before inizio, whatever its extension, and no stream is bound.
    chosen = []
    real_has = zolfa._library.Library.has
    monkeypatch.setattr(zolfa._library.Library, "has", lambda self, n: n == "defusc" or real_has(self, n))
    monkeypatch.setattr(zolfa._api, "defusc", lambda name: chosen.append((name, zolfa.library().opened)))
    with zolfa.drawing(out=tmp + "/x.gf") as d:
        zolfa.grseg(10, 10)
    assert chosen == [(tmp + "/x.gf", False)]
    assert d._tek is None and d.files == []
    capfd.readouterr()                             # this library drew on standard output
