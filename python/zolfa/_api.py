# _api.py -- every routine of zolfa.h as a Python function, over the library
# in use. Most are made from their table line (_bind.py); the few whose
# Python form says more are written below: inizio (a missing data file is an
# Error, not the end of the process), the number writers (their text too),
# the range rounders (None for an empty range; a bound they leave stays),
# the tab stops (a negative count), defusc's name.
import collections
import ctypes
import os

from . import _arrays, _bind, _library, _numbers
from ._errors import Error, catalogue_words

lib = _library.load()               # the library in use (Missing when none loaded)
drawings = []                       # the open Drawing blocks, innermost last

_ns = _bind.namespace()
_routines = _bind.table()
_functions = _bind.functions(_routines, _ns)
globals().update(_functions)


def _words(n):
    return catalogue_words(lib.guess_data_path() if isinstance(lib, _library.Library) else None, n)


_ns["_status"] = _bind.status_check(_routines, _words)


def use(library):
    """Makes library the one every function calls."""
    global lib
    lib = library
    _ns["_c"] = library.dll if isinstance(library, _library.Library) else library


use(lib)


def library():
    """The library in use: its path (.path), whether a drawing is open
    (.open), the data file its inizio opened (.data_path), has(name)."""
    if not isinstance(lib, _library.Library):
        getattr(lib, "inizio")              # raises: where it was looked for
    return lib


def available(name):
    """Whether the library in use has routine name (the optional ones)."""
    return isinstance(lib, _library.Library) and lib.has(name)


#-----------------------------------------------------------------------------
# The routines with a Python form of their own
#-----------------------------------------------------------------------------


def check_data_file():
    """ZOLFA naming a directory without a readable zolfa.dat is an Error
    (the library would end the program)."""
    env = os.environ.get("ZOLFA")
    if env is not None and not os.access(os.path.join(env, "zolfa.dat"), os.R_OK):
        raise Error(-1, "inizio", "ZOLFA.DAT", "no readable zolfa.dat in ZOLFA=%s" % env)


def inizio():
    """int inizio(void)
    Opens a drawing: the first one, or the next one after fine."""
    cur = library()
    check_data_file()
    before = _library.data_files()
    s = _ns["_c"].inizio()
    opened = _library.data_files() - before
    if opened:                              # the file read again: the same, unless ZOLFA moved
        cur.data_path = sorted(opened)[0][1]
    elif cur.data_path is None:
        cur.data_path = cur.guess_data_path()
    if s:
        _ns["_status"](s, "inizio")
    cur.open = True
    return s


def fine():
    """void fine(void)
    Ends the drawing; inizio may open the next one."""
    _functions["fine"]()
    if isinstance(lib, _library.Library):
        lib.open = False


Number = collections.namedtuple("Number", "text length status")
Number.__doc__ = """What a number writer drew: its text (control code 2 before a raised
exponent; "" when it did not fit, None in the rare case the library wrote
a text of another length than this package builds), the length the
library reported (0 or less: nothing drawn) and the status (0, or 16: the
nearest size used)."""

_gen_numrea, _gen_numint, _gen_numesp = _functions["numrea"], _functions["numint"], _functions["numesp"]


def _number(text, length, s, n):
    if length != n:
        text = None
    return Number(text, length, s)


def numrea(just, n, x, y, value, size, angle):
    """int numrea(int just, int n, int *len, double x, double y, double value, double size, double angle)
    Returns Number(text, length, status)."""
    s, length = _gen_numrea(just, n, x, y, value, size, angle)
    text, k = _numbers.real_text(n, float(value))
    return _number(text, length, s, k)


def numint(just, value, x, y, size, angle):
    """int numint(int just, long long value, int *len, double x, double y, double size, double angle)
    Returns Number(text, length, status)."""
    s, length = _gen_numint(just, value, x, y, size, angle)
    text, k = _numbers.integer_text(value.__index__())
    return _number(text, length, s, k)


def numesp(just, base, exponent, x, y, size, angle):
    """int numesp(int just, int base, int exponent, int *len, double x, double y, double size, double angle)
    Returns Number(text, length, status)."""
    s, length = _gen_numesp(just, base, exponent, x, y, size, angle)
    text, k = _numbers.power_text(base.__index__(), exponent.__index__())
    return _number(text, length, s, k)


def lgarrestr(lo, hi):
    """int lgarrestr(double lo, double hi, double *rlo, double *rhi)
    The range rounded outwards: (rlo, rhi), or None when hi - lo is not positive."""
    s, rlo, rhi = _functions["lgarrestr"](lo, hi)
    return None if s != 0 else (rlo, rhi)


def lgarrestr_log(lo, hi):
    """int lgarrestr_log(double lo, double hi, double *rlo, double *rhi)
    Each positive bound rounded outwards to one digit; the others as given."""
    lo, hi = _bind._real(lo, "lgarrestr_log: lo"), _bind._real(hi, "lgarrestr_log: hi")
    rlo, rhi = ctypes.c_double(lo), ctypes.c_double(hi)
    _ns["_c"].lgarrestr_log(lo, hi, ctypes.byref(rlo), ctypes.byref(rhi))
    return rlo.value, rhi.value


def _tabs(name, stops):
    try:
        n = stops.__index__()
    except AttributeError:
        _functions[name](stops)                  # the stops given: n is their count
        return
    if n > 0:
        raise TypeError("%s: a count alone must be 0 (no stops) or negative (evenly spaced)" % name)
    getattr(_ns["_c"], name)(_arrays._EMPTY, _bind._index(n, name + ": n", 2**31))


def deftbo(stops):
    """void deftbo(const double *stops, int n)
    stops: the tab stops (up to 33), or -n for n stops evenly spaced."""
    _tabs("deftbo", stops)


def deftbv(stops):
    """void deftbv(const double *stops, int n)
    stops: the tab stops (up to 33, descending), or -n for n stops evenly spaced."""
    _tabs("deftbv", stops)


def defusc(name):
    """int defusc(const char *name)
    The output device by the file's extension; None or "-" the terminal."""
    if not available("defusc"):
        raise OSError("this libzolfa has no output devices (defusc)")
    return _functions["defusc"](name)


def _axis(axis, where):
    """'x' or 'y' (either case) as the C character; an int is passed as C
    takes it ('x' or 'X', else y)."""
    if isinstance(axis, str):
        if axis not in ("x", "X", "y", "Y"):
            raise ValueError("%s: 'x' or 'y', not %r" % (where, axis))
        return ord(axis)
    return _bind._index(axis, where, 2**31)


def _title(t, where):
    """A title or layout as the C string: None stays NULL; a NUL inside
    would cut it short, so it is refused."""
    if t is None:
        return None
    b = _bind._text(t, where)
    if b"\0" in b:
        raise ValueError("%s holds a NUL byte" % where)
    return b


TICK_ROOM, MINOR_ROOM = 64, 512         # the most ticks tacche gives


def tacche(lo, hi, n=5, kind=0, room=None):
    """int tacche(double *lo, double *hi, int n, int kind, double *major, int *nmaj, double *minor, int *nmin)
    The ticks of lo..hi, about n of them (kind: 0 linear, + 1 log, + 2 the
    range rounded out to the ticks, + 4 times). Returns (lo, hi, major,
    minor): the range (rounded when asked) and every tick value, ascending
    (room: at most that many of each)."""
    if room is None:
        rmaj, rmin = TICK_ROOM, MINOR_ROOM
    else:
        rmaj = rmin = _bind._index(room, "tacche: room", 2**20)
        if rmaj < 0:
            raise ValueError("tacche: room must be 0 or more")
    clo, chi = ctypes.c_double(_bind._real(lo, "tacche: lo")), ctypes.c_double(_bind._real(hi, "tacche: hi"))
    major, minor = (ctypes.c_double * max(rmaj, 1))(), (ctypes.c_double * max(rmin, 1))()
    nmaj, nmin = ctypes.c_int(rmaj), ctypes.c_int(rmin)
    s = _ns["_c"].tacche(ctypes.byref(clo), ctypes.byref(chi), _bind._index(n, "tacche: n", 2**31),
                         _bind._index(kind, "tacche: kind", 2**31), major, ctypes.byref(nmaj),
                         minor, ctypes.byref(nmin))
    if s:
        _ns["_status"](s, "tacche")
    return clo.value, chi.value, list(major[:nmaj.value]), list(minor[:nmin.value])


def _drawn(s, name):
    if s:
        _ns["_status"](s, name)             # raises: nothing was drawn
    return s


def utasse(axis, at, style=0, title=None):
    """int utasse(int axis, double at, int style, const char *title)
    axis 'x' or 'y'; title None for none. Draws the whole axis, or nothing
    and raises zolfa.Error."""
    return _drawn(_ns["_c"].utasse(_axis(axis, "utasse: axis"), _bind._real(at, "utasse: at"),
                                   _bind._index(style, "utasse: style", 2**31),
                                   _title(title, "utasse: title")), "utasse")


def utcorn(style=0, grid=0, xtitle=None, ytitle=None):
    """int utcorn(int style, int grid, const char *xtitle, const char *ytitle)
    Draws the whole frame, or nothing and raises zolfa.Error."""
    return _drawn(_ns["_c"].utcorn(_bind._index(style, "utcorn: style", 2**31),
                                   _bind._index(grid, "utcorn: grid", 2**31),
                                   _title(xtitle, "utcorn: xtitle"), _title(ytitle, "utcorn: ytitle")), "utcorn")


def deftem(axis, layout):
    """int deftem(int axis, const char *layout)
    axis 'x' or 'y' a time axis with labels in layout (None: numbers again);
    a layout the library refuses is a ValueError."""
    s = _ns["_c"].deftem(_axis(axis, "deftem: axis"), _title(layout, "deftem: layout"))
    if s == -1:
        raise ValueError("deftem: the layout %r is refused" % (layout,))
    return s


names = [r.name for r in _routines]
