# test_examples.py -- the examples' pictures from Python: each examples/NAME.py
# draws what the C program examples/NAME draws, byte for byte; and the
# routines called one by one from calls.py agree with calls.c on the picture
# and on every result.
import os
import subprocess

import pytest

from conftest import BUILD, SOURCE, decode, gin_report, run_program, run_python

EXAMPLES = ["funplot", "loglog", "rose", "figures", "pages"]


def read(path):
    with open(path, "rb") as f:
        return f.read()


def c_example(name):
    return run_program([os.path.join(BUILD, "examples", name), "-b"])


@pytest.mark.parametrize("name", EXAMPLES)
def test_python_example_draws_the_c_picture(name):
    c = c_example(name)
    py = run_python([os.path.join(SOURCE, "examples", name + ".py"), "-b"])
    assert c.status == 0 and py.status == 0, py
    assert py.err == c.err == ""
    pic = decode(py.out)
    assert pic.bad == 0 and pic.clears >= 2 and len(pic.vecs) > 200
    assert py.out == c.out


@pytest.mark.parametrize("name", EXAMPLES)
def test_python_example_writes_the_c_graphics_file(name, tmp):
    # The graphics file of a run dated by SOURCE_DATE_EPOCH: the same bytes.
    date = {"SOURCE_DATE_EPOCH": "1700000000"}
    c = subprocess.run([os.path.join(BUILD, "examples", name)], stdin=subprocess.DEVNULL,
                       capture_output=True, env=dict(os.environ, ZOLFA_OUT=tmp + "/c.gf", **date))
    py = run_python([os.path.join(SOURCE, "examples", name + ".py")], ZOLFA_OUT=tmp + "/py.gf", **date)
    assert c.returncode == 0 and py.status == 0, py
    assert c.stdout == py.out == b"", "nothing to the terminal"
    gf = read(tmp + "/c.gf")
    assert len(gf) > 512 and len(gf) % 256 == 0
    assert read(tmp + "/py.gf") == gf


def test_lists_draw_what_numpy_arrays_draw():
    # loglog.py hands NumPy arrays to the library when NumPy is there, lists
    # when it is not: the same picture either way.
    script = os.path.join(SOURCE, "examples", "loglog.py")
    code = ("import sys, runpy; sys.modules['numpy'] = None; sys.argv = [%r, '-b']; "
            "runpy.run_path(%r, run_name='__main__')" % (script, script))
    py = run_python(["-c", code])
    assert py.status == 0, py
    assert py.out == c_example("loglog").out


def test_every_routine_agrees_with_c():
    keys = b" " + gin_report("A", 512, 400) + gin_report("B", 100, 200)
    c = run_program([os.environ["ZOL_CALLS"]], keys)
    py = run_python([os.path.join(SOURCE, "tests", "python", "calls.py")], keys)
    assert c.status == 0
    assert py.status == 0, py
    assert py.err.splitlines() == c.err.splitlines()
    assert "grcur 128.1" in py.err and "numint 0\nlen 20" in py.err   # the cursor read, 64 bits
    pic = decode(py.out)
    assert pic.bad == 0 and pic.gins == 2 and len(pic.vecs) > 300
    assert py.out == c.out
