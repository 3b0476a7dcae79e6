# test_drawing.py -- the Pythonic layer: a with-block is a whole drawing into
# the file it names, written by the library's output devices; drawings one
# after another in one library, one at a time; pictures read back for a
# notebook; names no device takes refused before the library sees them.
import importlib.util
import os
import sys
import types

import pytest

import zolfa
from conftest import BUILD, SOURCE, decode, run_program, run_python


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


def c_stream(tmp, program, *args):
    """What a C program draws with ZOLFA_OUT naming a .tek file."""
    r = run_program(["env", "ZOLFA_OUT=%s/c.tek" % tmp, program] + list(args))
    assert r.status == 0, r
    return read(tmp + "/c.tek")


def test_drawings_one_after_another_draw_the_c_programs_stream(tmp):
    want = c_stream(tmp, os.path.join(BUILD, "examples", "funplot"), "-b")
    lib = zolfa.library()
    for k, name in enumerate(["f0.tek", "f1.svg", "f2.tek", "f3.tek"]):
        with zolfa.drawing(out="%s/%s" % (tmp, name)) as d:
            assert d.open and lib.open
            funplot_body()
            if k == 3:
                zolfa.coord(4)                     # left behind: the next drawing starts afresh
                zolfa.penna(3)
        assert not d.open and not lib.open and d.files == ["%s/%s" % (tmp, name)]
        if name.endswith(".tek"):
            assert read(d.files[0]) == want, name
    assert zolfa.library() is lib, "one library for every drawing"
    with zolfa.drawing(out=tmp + "/after.tek"):
        funplot_body()
    assert read(tmp + "/after.tek") == want


def test_drawings_hold_no_files_once_they_end(tmp):
    def open_files():
        return len(os.listdir("/proc/self/fd"))
    with zolfa.drawing(out=tmp + "/first.tek"):
        pass
    before = open_files()
    for k in range(40):
        with zolfa.drawing(out="%s/d%d%s" % (tmp, k % 2, (".tek", ".svg")[k % 2])):
            zolfa.grseg(100, 100)
    assert open_files() == before


def test_one_drawing_at_a_time(tmp):
    with zolfa.drawing(out=tmp + "/outer.tek"):
        zolfa.grmov(10, 10)
        zolfa.grseg(20, 20)
        with pytest.raises(zolfa.Error) as e:
            with zolfa.drawing(out=tmp + "/inner.tek"):
                pass
        assert (e.value.number, e.value.title) == (9, "Start")
        zolfa.grseg(30, 10)                        # the open drawing goes on
    assert decode(read(tmp + "/outer.tek")).vecs == [(40, 40, 80, 80), (80, 80, 120, 40)]
    assert not os.path.exists(tmp + "/inner.tek")


@pytest.mark.parametrize("ext, magic", [(".svg", b"<?xml"), (".png", b"\x89PNG"), (".pdf", b"%PDF"),
                                        (".tek", b"\x1b\x0c")])
def test_pictures_by_extension(tmp, ext, magic):
    with zolfa.drawing(out=tmp + "/pic" + ext.upper()) as d:
        zolfa.grmov(20, 20)
        zolfa.grseg(200, 150)
    assert d.files == [tmp + "/pic" + ext.upper()]
    assert read(d.files[0]).startswith(magic)
    assert os.listdir(tmp) == ["pic" + ext.upper()], "nothing left beside it"
    svg, png = d._repr_svg_(), d._repr_png_()
    assert (svg is not None, png is not None) == (ext == ".svg", ext == ".png")
    if svg is not None:
        assert svg.count("<path") >= 1
    if png is not None:
        assert png == read(d.files[0])


def test_a_graphics_file(tmp):
    code = ("import zolfa\nwith zolfa.drawing(out=%r):\n    zolfa.grmov(20, 20)\n"
            "    zolfa.grseg(200, 150)\n" % (tmp + "/g.gf"))
    r = run_python(["-c", code])
    if r.status == 2 and "not yet available" in r.err:
        pytest.skip("this library writes no graphics files yet")
    assert r.status == 0, r
    dump = run_program([os.environ["ZOL_GF_TOOL"], "dump", tmp + "/g.gf"])
    assert dump.status == 0, dump
    assert b"page" in dump.out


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
    for pages in (3, 1, 2):                        # the files of the drawing before stay aside
        with zolfa.drawing(out=tmp + "/p.svg") as d:
            for k in range(pages):
                if k:
                    zolfa.pagina()
                zolfa.retpag()
        assert d.files == ([tmp + "/p.svg"] if pages == 1 else
                           [tmp + "/p-%d.svg" % k for k in range(1, pages + 1)]), pages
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


@pytest.mark.parametrize("name", ["x.jpg", "x", "x.tek/y", "x.svg.gz"])
def test_names_no_device_takes_are_refused_before_drawing(tmp, name):
    with pytest.raises(ValueError, match=r"\.svg, \.pdf, \.png, \.tek, \.gf"):
        with zolfa.drawing(out=os.path.join(tmp, name)):
            pass
    assert os.listdir(tmp) == [] and not zolfa.library().open
    with zolfa.drawing(out=tmp + "/ok.tek"):      # the library was not touched
        pass


@pytest.mark.parametrize("name", ["missing/x.svg", "file/x.pdf", "missing/x.gf"])
def test_a_place_that_cannot_be_written_is_an_oserror_not_the_end(tmp, name):
    open(tmp + "/file", "w").close()
    with pytest.raises(OSError, match=r"x\.(svg|pdf|gf)"):
        with zolfa.drawing(out=os.path.join(tmp, name)):
            pass
    assert sorted(os.listdir(tmp)) == ["file"] and not zolfa.library().open
    with zolfa.drawing(out=tmp + "/ok.tek"):      # the program goes on
        pass


def test_a_library_without_output_devices_says_so(tmp, monkeypatch):
    monkeypatch.setattr(zolfa.library(), "present", zolfa.library().present - {"defusc"})
    with pytest.raises(OSError, match=r"no output devices \(defusc\)"):
        with zolfa.drawing(out=tmp + "/x.svg"):
            pass
    assert os.listdir(tmp) == [] and not zolfa.library().open


def test_a_notebook_shows_a_drawing(monkeypatch):
    monkeypatch.setitem(sys.modules, "ipykernel", types.ModuleType("ipykernel"))
    monkeypatch.setattr(os, "isatty", lambda fd: False)
    d = zolfa.plot([1, 3, 2])
    assert d.out is None and d.files == [] and d._repr_png_() is None
    assert "<svg" in d._repr_svg_() and "<path" in d.svg()


#-----------------------------------------------------------------------------
# zolfa.plot
#-----------------------------------------------------------------------------

def test_plot_draws_the_c_programs_picture(tmp):
    # plot.c: the same points (a 0 and a NaN among them: gaps on the log
    # axis), the window from utgraf, the frame from utcorn.
    want = c_stream(tmp, os.environ["ZOL_PLOT"])
    import math
    x = [0.25 * i for i in range(40)]
    y = [math.exp(v / 3) for v in x]
    y[7], y[20] = 0, float("nan")
    d = zolfa.plot(x, y, log="y", title="growth, run 7", xlabel="t / s", ylabel="v", out=tmp + "/py.tek")
    got = read(d.files[0])
    assert got == want
    pic = decode(got)
    assert pic.bad == 0 and pic.clears == 2 and len(pic.vecs) > 200, "a line, ticks and stroke labels"


@pytest.mark.parametrize("log, x, y", [
    ("", [12, 97], [-1.7, 2.2]),                   # 7 ticks asked for: one more or less moves a bound
    ("x", [0.013, 870], [3, 4]),
    ("y", [-5, 5], [2e-3, 4.1e4]),
    ("xy", [1, 1], [7, 7]),                        # one value each: the range widened
    ("", [1e6 + 1, 1e6 + 3], [0, 1e-9]),
])
def test_plot_takes_the_lines_window_for_every_style(tmp, log, x, y):
    # The window of points, markers and dashes comes through tacche, that of
    # a line from utgraf: the frames drawn after them must be the same.
    frames = {}
    for style in ("line", "points", "markers", "dashes"):
        d = zolfa.plot(x, y, log=log, style=style, xlabel="x", out="%s/%s.tek" % (tmp, style))
        vecs = decode(read(d.files[0])).vecs
        frames[style] = vecs[1 if style == "line" else 2 if style == "points" else 0:]
    line = frames["line"]
    assert len(line) > 50
    assert frames["points"] == line
    assert frames["markers"][-len(line):] == line and frames["dashes"][-len(line):] == line


def test_plot_inside_a_drawing_draws_there(tmp):
    with zolfa.drawing(out=tmp + "/in.tek") as d:
        assert zolfa.plot([1, 2, 3], log="y", style="markers", grid=True) is d
    assert len(decode(read(tmp + "/in.tek")).vecs) > 50
    for bad in ({"style": "bars"}, {"log": "z"}, {"y": [0, -1]}, {"y": [float("nan")] * 2}):
        args = {"y": [1, 2], "log": "y"}
        args.update(bad)
        with pytest.raises(ValueError):
            zolfa.plot([1, 2], **args, out=tmp + "/bad.tek")
    assert not os.path.exists(tmp + "/bad.tek") and not zolfa.library().open
