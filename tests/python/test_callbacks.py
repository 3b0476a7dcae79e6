# test_callbacks.py -- funrea with Python callables: an exception in the
# function comes out of funrea itself, the function is not called again, and
# the drawing goes on.
import math

import pytest

import zolfa
from conftest import decode


def draw(tmp, f, name="f.tek"):
    path = tmp + "/" + name
    with zolfa.drawing(out=path):
        zolfa.grarea(20, 200, 20, 150)
        zolfa.utarea(0, 10, -1.5, 1.5)
        zolfa.funrea(f, 0, 10, 10, 0)
        zolfa.grmov(20, 170)
        zolfa.grseg(200, 170)               # drawn after the plot
    with open(path, "rb") as fh:
        return fh.read()


class Calls:
    def __init__(self, fail_at, error):
        self.xs, self.fail_at, self.error = [], fail_at, error

    def __call__(self, x):
        self.xs.append(x)
        if x > self.fail_at:
            raise self.error
        return math.sin(x)


@pytest.mark.parametrize("error", [ValueError("bad value"), ZeroDivisionError("0"),
                                   KeyboardInterrupt()])
def test_an_exception_in_the_function_comes_out_of_funrea(tmp, error):
    f = Calls(3, error)
    path = tmp + "/f.tek"
    with zolfa.drawing(out=path):
        zolfa.grarea(20, 200, 20, 150)
        zolfa.utarea(0, 10, -1.5, 1.5)
        with pytest.raises(type(error)) as caught:
            zolfa.funrea(f, 0, 10, 10, 0)
        zolfa.grmov(20, 170)                # the drawing goes on
        zolfa.grseg(200, 170)
    assert caught.value is error
    assert any(tb.name == "__call__" for tb in caught.traceback), "the function's own frame"
    assert f.xs[-1] > 3 and all(x <= 3 for x in f.xs[:-1]), "not called after it raised"
    with open(path, "rb") as fh:
        pic = decode(fh.read())
    assert pic.bad == 0 and pic.clears == 2
    assert pic.vecs[-1] == line_alone(tmp)


def line_alone(tmp):
    """The vector of the line the tests draw after the plot."""
    with zolfa.drawing(out=tmp + "/line.tek"):
        zolfa.grmov(20, 170)
        zolfa.grseg(200, 170)
    with open(tmp + "/line.tek", "rb") as fh:
        return decode(fh.read()).vecs[-1]


def test_an_exception_ends_a_drawing_block_with_its_picture_whole(tmp):
    with pytest.raises(ValueError):
        draw(tmp, Calls(3, ValueError("x")))
    with open(tmp + "/f.tek", "rb") as fh:
        pic = decode(fh.read())
    assert pic.bad == 0 and pic.clears == 2, "fine ran: the page ended and the screen cleared"


def test_a_function_that_returns_no_number_is_reported(tmp):
    with pytest.raises(TypeError):
        draw(tmp, lambda x: None)


@pytest.mark.parametrize("f", [math.sin, lambda x: math.sin(x), Calls(99, None)],
                         ids=["builtin", "lambda", "object"])
def test_any_callable_plots_the_same(tmp, f):
    assert draw(tmp, f, "a.tek") == draw(tmp, math.sin, "b.tek")


def test_numpy_ufunc(tmp):
    np = pytest.importorskip("numpy")
    assert draw(tmp, np.sin, "a.tek") == draw(tmp, math.sin, "b.tek")
