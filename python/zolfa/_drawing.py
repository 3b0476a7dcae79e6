# _drawing.py -- the Pythonic layer: a drawing as a with-block, a plot in one
# call, and a drawing's picture for a notebook.
#
#   with zolfa.drawing(out="fig.svg"):      # inizio ... fine, into fig.svg
#       zolfa.grmov(20, 20); zolfa.grseg(200, 150)
#   zolfa.plot(x, y, out="plot.png")        # a frame, ticks, labels and the line
#
# Where a drawing goes: out None or "-" the terminal (standard output, the
# library's pauses as in C; in a notebook the picture is kept instead); a
# file by its extension. A library that has the output devices (defusc)
# writes every kind it knows itself. Otherwise .tek is the library's Tek
# stream, and .svg, .pdf and .png that stream drawn by zolfa-render --tek.
import math
import os
import shutil
import subprocess
import sys
import tempfile

from . import _library

PICTURES = (".svg", ".pdf", ".png")
EXTENSIONS = (".tek",) + PICTURES


def _in_notebook():
    return "ipykernel" in sys.modules and not os.isatty(1)


def render_program(lib):
    """zolfa-render: ZOLFA_RENDER, beside the library (its build tree, or
    the installed tree's bin/), or on PATH."""
    env = os.environ.get("ZOLFA_RENDER")
    if env:
        return env
    if lib is not None and lib.path:
        d = os.path.dirname(lib.path)
        for p in (os.path.join(d, "zolfa-render"), os.path.join(d, "..", "bin", "zolfa-render")):
            if os.access(p, os.X_OK):
                return p
    return shutil.which("zolfa-render")


def render(lib, tek, out):
    """The Tek stream in file tek drawn into out (.svg, .pdf, .png)."""
    prog = render_program(lib)
    if prog is None:
        raise OSError("zolfa-render not found (ZOLFA_RENDER names it): "
                      "a picture without the library's output devices needs it")
    r = subprocess.run([prog, "--tek", tek, "-o", out], stdout=subprocess.PIPE,
                       stderr=subprocess.PIPE, text=True)
    if r.returncode != 0:
        raise OSError("zolfa-render could not draw %s: %s" % (out, r.stderr.strip() or
                                                             "status %d" % r.returncode))


def _pages_written(out):
    """The files a picture of one or several pages became."""
    if os.path.exists(out):
        return [out]
    stem, ext = os.path.splitext(out)
    files, k = [], 1
    while os.path.exists("%s-%d%s" % (stem, k, ext)):
        files.append("%s-%d%s" % (stem, k, ext))
        k += 1
    return files


class Drawing:
    """One drawing: opened when the with-block starts (inizio), ended when it
    ends (fine), also after an exception. out: None or "-" the terminal, or
    a file (.tek, .svg, .pdf, .png; with the output devices whatever defusc
    takes). batch: no pauses (the default for a file). page: (width,
    height) in graphic units, else the data file's page."""

    def __init__(self, out=None, batch=None, page=None):
        self.out = None if out in (None, "-") else os.fspath(out)
        self.batch = batch
        self.page = page
        self.files = []             # what the drawing wrote
        self._tmp = None            # a directory of this drawing's own files
        self._tek = None            # its Tek stream, when it has one
        self._stream = None         # the library's output stream (FILE *) while bound
        self._svg = None
        self._lib = None
        self.open = False

    #-- the block ------------------------------------------------------------
    def __enter__(self):
        from . import _api
        self._prev = _api.lib
        lib = _api.fresh_library()
        self._lib = lib
        target, tek = self.out, None
        if target is None and _in_notebook():
            self._tmp = tempfile.TemporaryDirectory(prefix="zolfa-")
            target = os.path.join(self._tmp.name, "drawing.svg" if lib.has("defusc") else "drawing.tek")
        self._target = target
        if target is not None:
            ext = os.path.splitext(target)[1].lower()
            if lib.has("defusc"):
                _api.defusc(target)
            elif ext == ".tek":
                tek = target
            elif ext in PICTURES:
                if render_program(lib) is None:
                    raise OSError("zolfa-render not found (ZOLFA_RENDER names it): "
                                  "%s needs it with this library" % target)
                if self._tmp is None:
                    self._tmp = tempfile.TemporaryDirectory(prefix="zolfa-")
                tek = os.path.join(self._tmp.name, "drawing.tek")
            else:
                raise ValueError("%s: a drawing goes to %s (this library has no output devices "
                                 "for other kinds)" % (target, ", ".join(EXTENSIONS)))
        batch = self.batch if self.batch is not None else target is not None
        if tek is not None:
            with _library.bound_streams(tek) as stream:
                try:
                    _api.inizio()
                except BaseException:
                    _library.unbind(stream)
                    _library.libc.fclose(stream)
                    raise
                self._stream = stream
            self._tek = tek
        elif batch:
            with _library.null_input():
                _api.inizio()
        else:
            _api.inizio()
        self.open = True
        _api.drawings.append(self)
        if batch:
            _api.defbat(1)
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
        """Ends the drawing (fine) and writes its picture, once."""
        if not self.open:
            return
        from . import _api
        self.open = False
        _api.drawings.remove(self)
        _api.use(self._lib)
        _api.fine()
        _library.flush_c()
        ok = True
        streams = []
        if self._stream is not None:
            ok = _library.unbind(self._stream)
            streams.append(self._stream)
            self._stream = None
        # the library around the block is the one in use again; a copy made
        # for this drawing goes, with the files it holds open
        _api.use(self._prev)
        self._lib.release(streams)
        if not ok:
            raise OSError("the picture could not be written to " + self._tek)
        target = self._target
        if target is None:
            return
        ext = os.path.splitext(target)[1].lower()
        if self._tek is not None and ext in PICTURES:
            render(self._lib, self._tek, target)
        self.files = _pages_written(target)

    #-- the picture ----------------------------------------------------------
    def svg(self):
        """The drawing's first page as SVG text, or None when it went where
        it cannot be read back (the terminal, a picture of another kind
        made by the library's own devices)."""
        if self._svg is None and not self.open:
            if self._target and self._target.lower().endswith(".svg") and self.files:
                with open(self.files[0], encoding="utf-8") as f:
                    self._svg = f.read()
            elif self._tek is not None and os.path.exists(self._tek):
                with tempfile.TemporaryDirectory(prefix="zolfa-") as d:
                    out = os.path.join(d, "page.svg")
                    render(self._lib, self._tek, out)
                    files = _pages_written(out)
                    if files:
                        with open(files[0], encoding="utf-8") as f:
                            self._svg = f.read()
        return self._svg

    def _repr_svg_(self):
        try:
            return self.svg()
        except OSError:                     # no renderer: the notebook shows the repr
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

_STYLES = {"line": 1, "points": 2, "markers": 3, "dashes": 4}


def nice_ticks(lo, hi, most=8):
    """Tick values 1, 2 or 5 x 10^k apart inside [lo, hi], at most `most`,
    and the step."""
    span = hi - lo
    if not (span > 0 and math.isfinite(span)):
        return [lo], 0.0
    raw = span / most
    p = 10.0 ** math.floor(math.log10(raw))
    step = next(m * p for m in (1, 2, 5, 10) if m * p >= raw)
    first = math.ceil(lo / step - 1e-9)
    ticks, k = [], first
    while k * step <= hi + step * 1e-9:
        ticks.append(k * step)
        k += 1
    return ticks, step


def _decimals(step):
    return max(0, -int(math.floor(math.log10(step) + 1e-9))) if step > 0 else 0


def _range(values, log):
    """The rounded range of the values (of the positive ones on a log axis)."""
    from . import _api
    lo, hi = (_api.lgfmm_log if log else _api.lgfmm)(values)
    if log:
        return _api.lgarrestr_log(lo, hi) if hi > lo else (lo / 10, hi * 10)
    r = _api.lgarrestr(lo, hi)
    if r is None:                        # one value: a unit around it
        w = abs(lo) * 0.1 or 1.0
        return lo - w, hi + w
    return r


def _axes(area, window, logx, logy, size, xlabel, ylabel):
    """Frame, ticks and labels with the library's primitives."""
    from . import _api
    x0, x1, y0, y1 = area
    wx0, wx1, wy0, wy1 = window
    tick = size * 6
    _api.grmov(x0, y0)
    for x, y in ((x1, y0), (x1, y1), (x0, y1), (x0, y0)):
        _api.grseg(x, y)

    def place(v, w0, w1, g0, g1, log):
        if log:
            v, w0, w1 = math.log10(v), math.log10(w0), math.log10(w1)
        return g0 + (v - w0) / (w1 - w0) * (g1 - g0)

    def marks(w0, w1, log):
        if log:
            ks = range(math.ceil(math.log10(w0) - 1e-9), math.floor(math.log10(w1) + 1e-9) + 1)
            return [(10.0 ** k, k) for k in ks], None
        ticks, step = nice_ticks(w0, w1)
        return [(t, None) for t in ticks], _decimals(step)

    ticks, dec = marks(wx0, wx1, logx)
    for v, k in ticks:
        g = place(v, wx0, wx1, x0, x1, logx)
        _api.grmov(g, y0)
        _api.grseg(g, y0 + tick)
        if k is None:
            _api.numrea(0, dec, g, y0 - size * 20, 0.0 if abs(v) < 1e-12 * abs(wx1 - wx0) else v, size, 0)
        else:
            _api.numesp(0, 10, k, g, y0 - size * 20, size, 0)
    ticks, dec = marks(wy0, wy1, logy)
    for v, k in ticks:
        g = place(v, wy0, wy1, y0, y1, logy)
        _api.grmov(x0, g)
        _api.grseg(x0 + tick, g)
        if k is None:
            _api.numrea(-1, dec, x0 - size * 8, g - size * 4, 0.0 if abs(v) < 1e-12 * abs(wy1 - wy0) else v,
                        size, 0)
        else:
            _api.numesp(-1, 10, k, x0 - size * 8, g - size * 4, size, 0)
    if xlabel:
        _text_at((x0 + x1) / 2, y0 - size * 40, str(xlabel), size, centred=True)
    if ylabel:
        _text_at(x0, y1 + size * 12, str(ylabel), size)


def _text_at(x, y, text, size, centred=False):
    from . import _api
    if centred:                          # the pitch as built: 8 font units
        x -= len(text) * 8 * size / 2
    _api.grmov(x, y)
    _api.stralf(text, size, 0)


def plot(x, y=None, *, style="line", log="", title=None, xlabel=None, ylabel=None,
         marker=5, pattern=None, out=None):
    """A graph of y against x (against 0, 1, ... when y is left out) with a
    frame, ticks and labels, the window from the data rounded outwards.
    style: "line", "points", "markers" (symbol marker) or "dashes"
    (pattern); log: "", "x", "y" or "xy". Inside an open drawing it draws
    there; otherwise it makes a drawing into out (see drawing) and ends it.
    Returns the drawing."""
    from . import _api
    if y is None:
        y = x
        x = range(len(y))
    if style not in _STYLES:
        raise ValueError("style is one of %s, not %r" % (", ".join(_STYLES), style))
    if log not in ("", "x", "y", "xy"):
        raise ValueError('log is "", "x", "y" or "xy", not %r' % (log,))
    if _api.drawings:
        d = _api.drawings[-1]
        _plot_into(x, y, style, log, title, xlabel, ylabel, marker, pattern)
        return d
    with Drawing(out=out) as d:
        _plot_into(x, y, style, log, title, xlabel, ylabel, marker, pattern)
    return d


def _plot_into(x, y, style, log, title, xlabel, ylabel, marker, pattern):
    from . import _api, _arrays
    logx, logy = "x" in log, "y" in log
    x, y = _arrays.as_doubles(x, "plot: x"), _arrays.as_doubles(y, "plot: y")
    if len(x) != len(y):
        raise ValueError("plot: x has %d values, y %d" % (len(x), len(y)))
    if len(x) == 0:
        raise ValueError("plot: no values")
    w, h = _api.paglim()
    size = h / 650                        # 0.3 mm per font unit on the screen's page
    area = (w * 0.14, w * 0.95, h * 0.16, h * 0.88)
    _api.grarea(*area)
    _api.coord(1 + logx + 2 * logy)
    window = _range(x, logx) + _range(y, logy)
    _api.utarea(*window)
    _axes(area, window, logx, logy, size, xlabel, ylabel)
    if title:
        _text_at((area[0] + area[1]) / 2, h * 0.93, str(title), size * 1.5, centred=True)
    if style == "markers":
        _api.defsim(marker, size * 1.3, 0)
    if style == "dashes" and pattern is not None:
        _api.deftrt(pattern)
    _api.utlin(x, y, _STYLES[style])
