# _arrays.py -- Python values into the C arrays the routines read.
# A C-contiguous float64 NumPy array, or a writable buffer of doubles
# (array.array("d")), is passed as it lies: no copy. Any other array or
# sequence of numbers is copied once into doubles. Dash patterns always
# reach the library ended by 0, flag buffers with their length checked, so
# that no routine reads past what Python gave it.
import array
import ctypes

try:
    import numpy as _np
except ImportError:           # NumPy is used when present
    _np = None

_c_double_p = ctypes.POINTER(ctypes.c_double)
_EMPTY = (ctypes.c_double * 1)()          # what an empty array passes: never NULL
INT_MIN, INT_MAX = -2**31, 2**31 - 1


def _real_dtype(a, what):
    """Refuses NumPy arrays whose values are no real numbers (complex, text,
    dates); objects are converted one by one."""
    if a.dtype.kind not in "biufO":
        raise TypeError("%s: an array of real numbers is needed, not %s" % (what, a.dtype))


def doubles(a, what):
    """(pointer, count, keep) for a one-dimensional array of reals; keep
    holds whatever must live while the routine reads the pointer."""
    if _np is not None and isinstance(a, _np.ndarray):
        if a.ndim != 1:
            raise ValueError("%s: a one-dimensional array is needed, not %d dimensions"
                             % (what, a.ndim))
        if not (a.dtype == _np.float64 and a.flags.c_contiguous and a.flags.aligned):
            _real_dtype(a, what)
            try:
                a = _np.ascontiguousarray(a, dtype=_np.float64)
            except (TypeError, ValueError) as e:
                raise TypeError("%s: an array of real numbers is needed (%s)" % (what, e)) from None
        if a.shape[0] == 0:
            return _EMPTY, 0, None
        return a.ctypes.data_as(_c_double_p), a.shape[0], a
    if isinstance(a, (str, bytes)):
        raise TypeError("%s: a sequence of real numbers is needed, not %s" % (what, type(a).__name__))
    try:
        view = memoryview(a)
    except TypeError:
        view = None
    if view is not None and view.format == "d" and view.ndim == 1 and view.c_contiguous:
        n = view.shape[0]
        if n == 0:
            return _EMPTY, 0, None
        cls = ctypes.c_double * n
        buf = cls.from_buffer_copy(view) if view.readonly else cls.from_buffer(view)
        return buf, n, (buf, a)
    try:
        copy = array.array("d", a)
    except TypeError as e:
        raise TypeError("%s: a sequence of real numbers is needed (%s)" % (what, e)) from None
    n = len(copy)
    if n == 0:
        return _EMPTY, 0, None
    buf = (ctypes.c_double * n).from_buffer(copy)
    return buf, n, (buf, copy)


def pattern(p, what):
    """A dash pattern as the library reads it: ints, ended by 0; None stays
    None (keep the current pattern)."""
    if p is None:
        return None
    if isinstance(p, (str, bytes)):
        raise TypeError("%s: a dash pattern is a sequence of ints" % what)
    try:
        values = [int(v) if isinstance(v, bool) else v.__index__() for v in p]
    except (AttributeError, TypeError):
        raise TypeError("%s: a dash pattern is a sequence of ints" % what) from None
    for v in values:
        if not INT_MIN <= v <= INT_MAX:
            raise OverflowError("%s: dash entry %d does not fit an int" % (what, v))
    values.append(0)
    return (ctypes.c_int * len(values))(*values)


def flags(buf, k, writable, what):
    """The flag bytes of buf for a routine that reads (and, if writable,
    writes) byte k; k must lie inside buf."""
    try:
        view = memoryview(buf)
    except TypeError:
        raise TypeError("%s: flags are a bytes-like object (a bytearray to be changed)" % what) from None
    if view.itemsize != 1 or not view.c_contiguous:
        raise TypeError("%s: flags are contiguous bytes" % what)
    n = view.nbytes
    if k >= n:
        raise IndexError("%s: flag %d outside the %d bytes given" % (what, k, n))
    if writable and view.readonly:
        raise TypeError("%s: the flags must be writable (a bytearray)" % what)
    if n == 0:
        return (ctypes.c_ubyte * 1)()
    cls = ctypes.c_ubyte * n
    return cls.from_buffer_copy(view) if view.readonly else cls.from_buffer(view.cast("B"))


def as_doubles(a, what):
    """a as one array of doubles that every routine takes without a copy: a
    float64 NumPy array (NumPy present) or an array.array("d")."""
    if _np is not None:
        if isinstance(a, _np.ndarray):
            _real_dtype(a, what)
        try:
            out = _np.ascontiguousarray(a, dtype=_np.float64)
        except (TypeError, ValueError) as e:
            raise TypeError("%s: an array of real numbers is needed (%s)" % (what, e)) from None
        if out.ndim != 1:
            raise ValueError("%s: a one-dimensional array is needed" % what)
        return out
    if isinstance(a, array.array) and a.typecode == "d":
        return a
    try:
        return array.array("d", a)
    except TypeError as e:
        raise TypeError("%s: a sequence of real numbers is needed (%s)" % (what, e)) from None
