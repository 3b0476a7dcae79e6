# _drawing.py -- the Pythonic layer: a drawing as a with-block, a plot in one
# call, and a drawing's picture for a notebook.
#
#   with zolfa.drawing(out="fig.svg"):      # inizio ... fine, into fig.svg
#       zolfa.grmov(20, 20); zolfa.grseg(200, 150)
#   zolfa.plot(x, y, out="plot.png")        # a frame, ticks, labels and the line
#
# Where a drawing goes: out None or "-" the terminal (standard output, the
# library's pauses as in C; in a notebook an SVG picture kept for the
# notebook instead); a file by its extension, which the library's output
# devices write themselves (defusc before inizio). One drawing is open at a
# time; after its end the next one opens in the same library.
import errno
import math
import os
import stat
import sys
import tempfile

from ._errors import Error

PICTURES = (".svg", ".pdf", ".png")
EXTENSIONS = PICTURES + (".tek", ".gf")


def _in_notebook():
    return "ipykernel" in sys.modules and not os.isatty(1)


def _page_names(out):
    """NAME-1.EXT, NAME-2.EXT ... for out = NAME.EXT, endlessly."""
    stem, ext = os.path.splitext(out)
    k = 1
    while True:
        yield "%s-%d%s" % (stem, k, ext)
        k += 1


def _stamp(path):
    """What tells one version of a file from another (the library writes a
    file under another name and renames it: a new inode), or None."""
    try:
        st = os.stat(path)
    except OSError:
        return None
    return (st.st_dev, st.st_ino, st.st_mtime_ns, st.st_size) if stat.S_ISREG(st.st_mode) else "device"


def _stamps(out):
    """The stamps of out and of the page files beside it, before a drawing."""
    found = {out: _stamp(out)}
    for name in _page_names(out):
        found[name] = _stamp(name)
        if found[name] is None:
            break
    return found


def _pages_written(out, before):
    """The files a picture of one or several pages became (NAME.EXT, or
    NAME-1.EXT, NAME-2.EXT ...): those that are new since before, not those
    an earlier drawing left."""
    def new(name):
        st = _stamp(name)
        return st is not None and (st == "device" or st != before.get(name))
    files = []
    for name in _page_names(out):
        if not new(name):
            break
        files.append(name)
    return files or ([out] if new(out) else [])


def _check_output(target):
    """Refuses, before the library sees it, a name no output device takes
    (the library would end the program for it)."""
    ext = os.path.splitext(target)[1].lower()
    if ext not in EXTENSIONS:
        raise ValueError("%s: a drawing goes to a file ending in %s, or to the terminal (None or \"-\")"
                         % (target, ", ".join(EXTENSIONS)))


def _check_place(target):
    """Refuses, before the library sees it, a place where no file can be
    written (the library would end the program for it): a directory that is
    missing, is no directory or may not be written, or a name that is one."""
    path = os.path.realpath(target)
    if os.path.isdir(path):
        code = errno.EISDIR
    elif os.path.exists(path):
        code = 0 if os.access(path, os.W_OK) else errno.EACCES
    else:
        folder = os.path.dirname(path)
        if not os.path.exists(folder):
            code = errno.ENOENT
        elif not os.path.isdir(folder):
            code = errno.ENOTDIR
        else:
            code = 0 if os.access(folder, os.W_OK | os.X_OK) else errno.EACCES
    if code:
        raise OSError(code, os.strerror(code), target)


class Drawing:
    """One drawing: opened when the with-block starts (inizio), ended when it
    ends (fine), also after an exception. out: None or "-" the terminal, or
    a file (.svg, .pdf, .png pictures, one file a page for SVG and PNG;
    .tek the Tek stream; .gf a graphics file, with a library that writes
    them). batch: no pauses (the default for a file, which never pauses).
    page: (width, height) in graphic units, else the data file's page."""

    def __init__(self, out=None, batch=None, page=None):
        self.out = None if out in (None, "-") else os.fspath(out)
        self.batch = batch
        self.page = page
        self.files = []             # what the drawing wrote
        self._target = self.out     # the file the library writes, if any
        self._tmp = None            # a notebook's picture: a directory of its own
        self._svg = None
        self._png = None
        self.open = False

    #-- the block ------------------------------------------------------------
    def __enter__(self):
        from . import _api
        lib = _api.library()
        if lib.open:
            raise Error(9, "drawing", *_api._words(9))      # as inizio would say
        _api.check_data_file()                  # before anything is kept for inizio
        target = self.out
        if target is not None:
            _check_output(target)
            _check_place(target)
        elif _in_notebook() and lib.has("defusc"):
            self._tmp = tempfile.TemporaryDirectory(prefix="zolfa-")
            target = os.path.join(self._tmp.name, "drawing.svg")
        if target is not None and not lib.has("defusc"):
            raise OSError("%s has no output devices (defusc): it is older than this package, "
                          "which draws into files through them" % lib.path)
        self._target = target
        self._before = _stamps(target) if target is not None else {}
        try:
            if target is not None:
                _api.defusc(target)             # kept until inizio opens the device
            if self.batch if self.batch is not None else target is not None:
                _api.defbat(1)                  # also kept: no pause at the start
            _api.inizio()
        except BaseException:
            self._cleanup()
            raise
        self.open = True
        _api.drawings.append(self)
        if self.page is not None:
            try:
                _api.defpag(*self.page)
            except BaseException:
                self.close()                # a page refused: the drawing ends at once
                raise
        return self

    def __exit__(self, et, ev, tb):
        self.close()
        return False

    def close(self):
        """Ends the drawing (fine), once, and notes the files it wrote."""
        if not self.open:
            return
        from . import _api
        self.open = False
        _api.drawings.remove(self)
        _api.fine()
        if self._target is None:
            return
        files = _pages_written(self._target, self._before)
        if self._tmp is not None:              # the notebook's picture: read, then gone
            if files:
                with open(files[0], encoding="utf-8") as f:
                    self._svg = f.read()
            self._cleanup()
        else:
            self.files = files

    def _cleanup(self):
        if self._tmp is not None:
            self._tmp.cleanup()
            self._tmp = None

    #-- the picture ----------------------------------------------------------
    def _first_page(self, ext, mode):
        if not self.open and self.files and self._target.lower().endswith(ext):
            with open(self.files[0], mode) as f:
                return f.read()
        return None

    def svg(self):
        """The drawing's first page as SVG text, once it has ended, when it
        went to an SVG file (or, in a notebook, to none); else None."""
        if self._svg is None:
            self._svg = self._first_page(".svg", "r")
        return self._svg

    def png(self):
        """The drawing's first page as PNG bytes, when it went to a PNG file."""
        if self._png is None:
            self._png = self._first_page(".png", "rb")
        return self._png

    def _repr_svg_(self):
        try:
            return self.svg()
        except OSError:                     # the file is gone: the notebook shows the repr
            return None

    def _repr_png_(self):
        try:
            return self.png()
        except OSError:
            return None

    def __repr__(self):
        where = self.out or "the terminal"
        return "<zolfa drawing into %s%s>" % (where, ", open" if self.open else "")


def drawing(out=None, batch=None, page=None):
    """A drawing for a with-block; see Drawing."""
    return Drawing(out=out, batch=batch, page=page)


#-----------------------------------------------------------------------------
# zolfa.plot: a graph with its frame, ticks and labels
#-----------------------------------------------------------------------------
# The frame, ticks, labels and axis titles are the library's (utcorn), the
# window the data's range rounded out to the ticks the axes show: utgraf's
# for a line (it draws the line too), the same through tacche for points,
# markers and dashes, with as many ticks asked for as the axes choose for
# their length.

_STYLES = {"line": 1, "points": 2, "markers": 3, "dashes": 4}
_AREA = (0.14, 0.95, 0.16, 0.88)          # the graphic area, as parts of the page
_TITLE_Y = 0.93                           # the title's baseline, part of the page's height
_SIZE_REF, _PAGE_REF = 0.35, 256.0 * 195  # the axes' label size on the screen's page
_SPACE = (85, 65)                         # label font units an x, a y axis gives a major tick
_TITLE_K = 1.4                            # title size / label size
_PITCH = 8                                # font units a character (the data file's pitch)


def _label_size(w, h):
    """The size of the axes' labels on a page of w x h graphic units."""
    s = _SIZE_REF * math.sqrt(abs(w * h) / _PAGE_REF)
    return min(s, 200.0) if s > 0 else _SIZE_REF


def _ticks_wanted(length, yaxis, size):
    """The major ticks an axis of that length asks for."""
    m = length / (_SPACE[yaxis] * size) + 1
    return int(min(max(m, 2.0), 62.0))


def _usable_range(x, y, logx, logy):
    """(xmin, xmax, ymin, ymax) of the points the axes can show (finite,
    positive on a log axis), and those points; None when there are none."""
    try:
        import numpy as np
    except ImportError:
        np = None
    if np is not None:
        ok = np.isfinite(x) & np.isfinite(y)
        if logx:
            ok &= x > 0
        if logy:
            ok &= y > 0
        if not ok.any():
            return None
        xs, ys = x[ok], y[ok]
        return (float(xs.min()), float(xs.max()), float(ys.min()), float(ys.max())), xs, ys
    pts = [(u, v) for u, v in zip(x, y) if math.isfinite(u) and math.isfinite(v) and
           (not logx or u > 0) and (not logy or v > 0)]
    if not pts:
        return None
    xs, ys = [p[0] for p in pts], [p[1] for p in pts]
    return (min(xs), max(xs), min(ys), max(ys)), xs, ys


def plot(x, y=None, *, style="line", log="", title=None, xlabel=None, ylabel=None,
         grid=False, marker=5, pattern=None, out=None):
    """A graph of y against x (against 0, 1, ... when y is left out): the
    library's frame with ticks, labels and the axis titles xlabel and ylabel,
    the title above, the window from the data rounded out to the ticks.
    style: "line" (a value the axes cannot show breaks it), "points",
    "markers" (symbol marker) or "dashes" (pattern), the last three over the
    values the axes can show; log: "", "x", "y" or "xy"; grid: dotted lines
    at the major ticks. Inside an open drawing it draws there; otherwise it
    makes a drawing into out (see drawing) and ends it. Returns the drawing."""
    from . import _api, _arrays
    if y is None:
        y = x
        x = range(len(y))
    if style not in _STYLES:
        raise ValueError("style is one of %s, not %r" % (", ".join(_STYLES), style))
    if log not in ("", "x", "y", "xy", "yx"):
        raise ValueError('log is "", "x", "y" or "xy", not %r' % (log,))
    logx, logy = "x" in log, "y" in log
    x, y = _arrays.as_doubles(x, "plot: x"), _arrays.as_doubles(y, "plot: y")
    if len(x) != len(y):
        raise ValueError("plot: x has %d values, y %d" % (len(x), len(y)))
    usable = _usable_range(x, y, logx, logy)
    if usable is None:
        raise ValueError("plot: no value the axes can show (finite%s)" %
                         (", above 0 on a log axis" if log else ""))
    title, xlabel, ylabel = (v if v is None or isinstance(v, (str, bytes)) else str(v)
                             for v in (title, xlabel, ylabel))
    args = (x, y, usable, style, logx, logy, title, xlabel, ylabel, grid, marker, pattern)
    if _api.drawings:
        d = _api.drawings[-1]
        _plot_into(*args)
        return d
    with Drawing(out=out) as d:
        _plot_into(*args)
    return d


def _plot_into(x, y, usable, style, logx, logy, title, xlabel, ylabel, grid, marker, pattern):
    from . import _api
    w, h = _api.paglim()
    size = _label_size(w, h)
    a = (w * _AREA[0], w * _AREA[1], h * _AREA[2], h * _AREA[3])
    _api.grarea(*a)
    _api.coord(1 + logx + 2 * logy)
    if style == "line":
        _api.utgraf(x, y, 3)
    else:
        window, xs, ys = usable
        for k, lg in ((0, logx), (1, logy)):
            n = _ticks_wanted(abs(a[2 * k + 1] - a[2 * k]), k, size)
            lo, hi, _, _ = _api.tacche(window[2 * k], window[2 * k + 1], n, 2 + lg)
            window = window[:2 * k] + (lo, hi) + window[2 * k + 2:]
        _api.utarea(*window)
        if style == "markers":
            _api.defsim(marker, size * 1.3, 0)
        if style == "dashes" and pattern is not None:
            _api.deftrt(pattern)
        _api.utlin(xs, ys, _STYLES[style])
    _api.utcorn(0, -1 if grid else 0, xlabel, ylabel)
    if title:
        ts = size * _TITLE_K
        _api.grmov((a[0] + a[1]) / 2 - len(title) * _PITCH * ts / 2, h * _TITLE_Y)
        _api.stralf(title, ts, 0)
