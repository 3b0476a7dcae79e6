# test_arrays.py -- arrays of every kind reach the library as the same
# doubles: sequences and buffers of any number type, NumPy arrays of any
# dtype and layout; a contiguous float64 array (or a writable buffer of
# doubles) is read where it lies, anything else is copied once.
import array
import ctypes
import math

import pytest

import zolfa
from zolfa import _arrays

XS = [0.5 * i for i in range(40)]
YS = [math.sin(x) * 1.5 for x in XS]


def picture(tmp, x, y, name):
    path = "%s/%s.tek" % (tmp, name)
    with zolfa.drawing(out=path):
        zolfa.grarea(20, 230, 20, 170)
        zolfa.utarea(0, 20, -2, 2)
        zolfa.utlin(x, y, 1)
        zolfa.ut_graf_scala(x, y, 0)
        lo, hi = zolfa.lgfmm(y)
        s = zolfa.lgfsum(y)
    with open(path, "rb") as f:
        return f.read(), (lo, hi, s)


def plain_kinds():
    yield "list", XS, YS
    yield "tuple", tuple(XS), tuple(YS)
    yield "array d", array.array("d", XS), array.array("d", YS)
    yield "memoryview d", memoryview(array.array("d", XS)), memoryview(array.array("d", YS))
    yield "read-only buffer", memoryview(array.array("d", XS).tobytes()).cast("d"), \
        memoryview(array.array("d", YS).tobytes()).cast("d")
    yield "ints", range(0, 20), [i % 3 - 1 for i in range(20)]


def numpy_kinds():
    np = pytest.importorskip("numpy")
    x, y = np.array(XS), np.array(YS)
    both = np.stack([x, y], axis=1)                           # rows of (x, y)
    yield "float64", x, y
    yield "float32", x.astype(np.float32), y.astype(np.float32)
    yield "int32", np.arange(20, dtype=np.int32), (np.arange(20) % 3 - 1).astype(np.int32)
    yield "strided", both[:, 0], both[:, 1]
    yield "reversed twice", x[::-1][::-1], y[::-1][::-1]
    yield "big-endian", x.astype(">f8"), y.astype(">f8")
    yield "Fortran order", np.asfortranarray(both)[:, 0], np.asfortranarray(both)[:, 1]


def reference(tmp, x, y):
    """The picture of the same values as a list of floats."""
    return picture(tmp, [float(v) for v in x], [float(v) for v in y], "ref")


@pytest.mark.parametrize("kinds", [plain_kinds, numpy_kinds], ids=["python", "numpy"])
def test_every_kind_draws_as_the_list_of_its_values(tmp, kinds):
    for kind, x, y in kinds():
        got = picture(tmp, x, y, "k")
        want = reference(tmp, x, y)
        assert got == want, kind
        assert len(got[0]) > 150, kind


def test_contiguous_doubles_are_read_in_place():
    np = pytest.importorskip("numpy")
    a = np.linspace(0, 1, 1000)
    ptr, n, keep = _arrays.doubles(a, "t")
    assert n == 1000 and ctypes.cast(ptr, ctypes.c_void_p).value == a.ctypes.data
    b = array.array("d", XS)
    ptr, n, keep = _arrays.doubles(b, "t")
    assert ctypes.addressof(ptr) == b.buffer_info()[0]
    for copied in (a[::2], a.astype(np.float32), XS):
        ptr, n, keep = _arrays.doubles(copied, "t")
        addr = ctypes.cast(ptr, ctypes.c_void_p).value
        assert addr not in (a.ctypes.data, b.buffer_info()[0])


def test_empty_arrays_pass_no_null_pointer(tmp):
    with zolfa.drawing(out=tmp + "/e.tek"):
        zolfa.utlin([], [], 1)
        assert zolfa.lgfmin([]) == 0 and zolfa.lgfsum(()) == 0 and zolfa.lgfmm([]) == (0, 0)
        assert math.isnan(zolfa.lgfmed([]))
        ptr, n, _ = _arrays.doubles([], "t")
        assert n == 0 and ctypes.addressof(ptr) != 0


def test_arrays_that_are_not_numbers_are_refused():
    np = pytest.importorskip("numpy")
    cases = [(np.zeros((3, 2)), ValueError, "one-dimensional"),
             (["a", "b"], TypeError, "real numbers"),
             ("ab", TypeError, "not str"),
             (np.array([1 + 2j]), TypeError, "real numbers"),
             (np.array(["x", 1.0], dtype=object), TypeError, "real numbers"),
             (5, TypeError, "real numbers")]
    for a, kind, words in cases:
        with pytest.raises(kind, match=words):
            zolfa.lgfmin(a)
