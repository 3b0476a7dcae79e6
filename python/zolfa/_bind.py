# _bind.py -- the routines of _table.py as ctypes declarations and Python
# functions. Each C declaration is read once: its types give the ctypes
# argtypes and restype, and its arguments the Python call:
#
#   double, int, long, long long   a number (ints range-checked)
#   double *, int *, char *        returned (a tuple when several; a key as
#                                  a one-character str, "" for none)
#   const double *x, ..., n        sequences or NumPy arrays; n is their length
#   const int *pattern             a dash pattern, a sequence of ints; None
#                                  (the default) keeps the current one
#   unsigned char *flags, long k   a bytearray (bytes-like to read) and an
#                                  index inside it
#   const char *text, int len      a str (latin-1) or bytes; len its length
#   const char *name               a str path or None
#   double (*f)(double)            a Python callable
#
# A status result that names an error the routine gives up on raises
# zolfa.Error; any other status is returned. The functions call the library
# through one namespace slot (_c), the library in use.
import ctypes
import operator
import re

from . import _arrays
from ._errors import Error, catalogue_words
from ._table import ROUTINES, OPTIONAL

_CTYPES = {
    "void": None,
    "int": ctypes.c_int,
    "long": ctypes.c_long,
    "long long": ctypes.c_longlong,
    "double": ctypes.c_double,
    "double *": ctypes.POINTER(ctypes.c_double),
    "int *": ctypes.POINTER(ctypes.c_int),
    "char *": ctypes.POINTER(ctypes.c_char),
    "const double *": ctypes.POINTER(ctypes.c_double),
    "const int *": ctypes.POINTER(ctypes.c_int),
    "unsigned char *": ctypes.POINTER(ctypes.c_ubyte),
    "const unsigned char *": ctypes.POINTER(ctypes.c_ubyte),
    "const char *": ctypes.c_char_p,
    "double (*)(double)": ctypes.CFUNCTYPE(ctypes.c_double, ctypes.c_double),
}
_RANGE = {"int": 2**31, "long": 2**63, "long long": 2**63}


class Routine:
    """One line of the table: name, result type, [(type, name)], whether the
    result is a status, the errors it gives up on ("*": any), optional."""

    def __init__(self, line, optional=False):
        decl, _, tail = line.partition("!")
        m = re.fullmatch(r"\s*(.*?)\s*\b(\w+)\s*\((.*)\)\s*", decl)
        if not m:
            raise ValueError("not a declaration: " + line)
        self.result, self.name = normal_type(m.group(1)), m.group(2)
        self.params = parameters(m.group(3))
        self.status = "!" in line
        self.gives_up = "*" if tail.strip() == "*" else frozenset(int(v) for v in tail.split())
        self.optional = optional
        self.decl = " ".join(decl.split())

    def argtypes(self):
        return [_CTYPES[t] for t, _ in self.params]

    def restype(self):
        return _CTYPES[self.result]


def normal_type(t):
    """A C type spelled one way: single blanks, '*' after a blank."""
    t = re.sub(r"\s*\*\s*", " *", t.strip())
    t = re.sub(r"\(\s*\*\s*\w*\s*\)", "(*)", t)
    t = re.sub(r"\s+", " ", t)
    return t.strip()


def parameters(text):
    """[(type, name)] of a C parameter list (function pointers included)."""
    text = text.strip()
    if text in ("", "void"):
        return []
    out, depth, start = [], 0, 0
    pieces = []
    for i, ch in enumerate(text):
        depth += ch == "("
        depth -= ch == ")"
        if ch == "," and depth == 0:
            pieces.append(text[start:i])
            start = i + 1
    pieces.append(text[start:])
    for p in pieces:
        p = p.strip()
        fp = re.fullmatch(r"(.*)\(\s*\*\s*(\w+)\s*\)\s*(\(.*\))", p)
        if fp:
            out.append((normal_type(fp.group(1) + "(*)" + fp.group(3)), fp.group(2)))
            continue
        m = re.fullmatch(r"(.*?)(\w+)", p)
        out.append((normal_type(m.group(1)), m.group(2)))
    return out


def table():
    return [Routine(l) for l in ROUTINES.splitlines() if l.strip()] + \
           [Routine(l, True) for l in OPTIONAL.splitlines() if l.strip()]


def declare(dll, routines):
    """Sets argtypes and restype on every routine dll has; the names of the
    optional ones it has."""
    present = set()
    for r in routines:
        if r.optional and not hasattr(dll, r.name):
            continue
        f = getattr(dll, r.name)
        f.argtypes = r.argtypes()
        f.restype = r.restype()
        present.add(r.name)
    return present


#-----------------------------------------------------------------------------
# Helpers the generated functions call
#-----------------------------------------------------------------------------

def _index(v, where, lim):
    try:
        i = operator.index(v)
    except TypeError:
        raise TypeError("%s must be an integer, not %s" % (where, type(v).__name__)) from None
    if not -lim <= i < lim:
        raise OverflowError("%s = %d does not fit the C type" % (where, i))
    return i


def _real(v, where):
    try:
        return float(v)
    except (TypeError, ValueError):
        raise TypeError("%s must be a real number, not %s" % (where, type(v).__name__)) from None


def _text(t, where):
    if isinstance(t, str):
        try:
            t = t.encode("latin-1")
        except UnicodeEncodeError as e:
            raise ValueError("%s: %r has no code in the stroke font's 8-bit set" % (where, t[e.start])) from None
    elif not isinstance(t, (bytes, bytearray)):
        raise TypeError("%s must be a str or bytes, not %s" % (where, type(t).__name__))
    if len(t) > 2**31 - 1:
        raise OverflowError("%s is longer than an int can count" % where)
    return bytes(t)


def _name(t, where):
    if t is None:
        return None
    import os
    b = os.fsencode(t)
    if b"\0" in b:
        raise ValueError("%s holds a NUL byte" % where)
    return b


def _key(c):
    return "" if c.value == b"\0" else c.value.decode("latin-1")


class _Callback:
    """A Python callable as a C function: the first exception it raises is
    kept and raised when the routine returns; from then on each call gives
    the last value returned (0.0 before any), without calling it again."""

    def __init__(self, f, where, ctype):
        if not callable(f):
            raise TypeError("%s must be callable" % where)
        self.f, self.last, self.error = f, 0.0, None

        def call(x):
            if self.error is None:
                try:
                    self.last = float(self.f(x))
                except BaseException as e:          # KeyboardInterrupt too: reported after
                    self.error = e
            return self.last
        self.c = ctype(call)

    def done(self):
        if self.error is not None:
            e, self.error = self.error, None
            raise e


def _same_count(where, *arrays):
    n = arrays[0][1]
    for a in arrays[1:]:
        if a[1] != n:
            raise ValueError("%s: the arrays differ in length (%d and %d values)" % (where, n, a[1]))
    return n


#-----------------------------------------------------------------------------
# Generated functions
#-----------------------------------------------------------------------------

def _source(r):
    """The Python source of the function for routine r."""
    body, call, outs, args, retry_conv = [], [], [], [], []
    arrays, prev = [], None
    for t, n in r.params:
        where = "%s: %s" % (r.name, n)
        if t == "double":
            args.append(n)
            call.append(n)
            retry_conv.append("%s = _real(%s, %r)" % (n, n, where))
        elif t in _RANGE and n == "n" and prev == "const double *":
            body.append("n = _same_count(%r, %s)" % (r.name, ", ".join(arrays)))
            if t == "int":
                body.append("if n > 2147483647: raise OverflowError(%r)" % (r.name + ": too many values for an int"))
            call.append("n")
        elif t == "int" and n == "len" and prev == "const char *":
            call.append("len(_t)")
        elif t in _RANGE:
            args.append(n)
            body.append("%s = _index(%s, %r, %d)" % (n, n, where, _RANGE[t]))
            call.append(n)
        elif t in ("double *", "int *", "char *"):
            ct = {"double *": "_ct.c_double", "int *": "_ct.c_int", "char *": "_ct.c_char"}[t]
            body.append("_o_%s = %s()" % (n, ct))
            call.append("_ct.byref(_o_%s)" % n)
            outs.append("_key(_o_%s)" % n if t == "char *" else "_o_%s.value" % n)
        elif t == "const double *":
            args.append(n)
            body.append("_a_%s = _arrays.doubles(%s, %r)" % (n, n, where))
            arrays.append("_a_" + n)
            call.append("_a_%s[0]" % n)
        elif t == "const int *":
            # None (NULL) keeps the current pattern
            args.append(n + "=None")
            body.append("_p_%s = _arrays.pattern(%s, %r)" % (n, n, where))
            call.append("_p_" + n)
        elif t in ("unsigned char *", "const unsigned char *"):
            args.append(n)
            call.append("_f_" + n)         # converted with the index that follows
        elif t == "const char *" and n == "text":
            args.append(n)
            body.append("_t = _text(%s, %r)" % (n, where))
            call.append("_t")
        elif t == "const char *":
            args.append(n)
            body.append("_n_%s = _name(%s, %r)" % (n, n, where))
            call.append("_n_" + n)
        elif t == "double (*)(double)":
            args.append(n)
            body.append("_cb = _Callback(%s, %r, _fn)" % (n, where))
            call.append("_cb.c")
        else:
            raise ValueError("%s: no Python form for %s" % (r.name, t))
        if prev in ("unsigned char *", "const unsigned char *"):
            flag = r.params[r.params.index((t, n)) - 1][1]
            body.append("_f_%s = _arrays.flags(%s, %s, %r, %r)"
                        % (flag, flag, n, prev == "unsigned char *", r.name + ": " + flag))
        prev = t
    lines = ["def %s(%s):" % (r.name, ", ".join(args)),
             "    %r" % r.decl]
    lines += ["    " + b for b in body]
    c = "_c.%s(%s)" % (r.name, ", ".join(call))
    result = "_s" if r.result != "void" else None
    if retry_conv:
        # reals go to ctypes as they are; only what it refuses is converted
        lines += ["    try:",
                  "        %s%s" % ("_s = " if result else "", c),
                  "    except _ArgumentError:"]
        lines += ["        " + v for v in retry_conv]
        lines += ["        %s%s" % ("_s = " if result else "", c)]
    else:
        lines.append("    %s%s" % ("_s = " if result else "", c))
    if "_cb" in "".join(body):
        lines.append("    _cb.done()")
    if r.status:
        lines.append("    if _s: _s = _status(_s, %r)" % r.name)
    rets = ([result] if result else []) + outs
    if len(rets) == 1:
        lines.append("    return " + rets[0])
    elif rets:
        lines.append("    return (%s)" % ", ".join(rets))
    return "\n".join(lines) + "\n"


def namespace():
    """The namespace the generated functions run in; its _c is the library."""
    return {"_c": None, "_ct": ctypes, "_arrays": _arrays, "_index": _index, "_real": _real,
            "_text": _text, "_name": _name, "_key": _key, "_Callback": _Callback,
            "_same_count": _same_count, "_ArgumentError": ctypes.ArgumentError,
            "_fn": _CTYPES["double (*)(double)"], "_status": None}


def functions(routines, ns):
    """One Python function per routine, made in ns."""
    out = {}
    for r in routines:
        exec(_source(r), ns)
        out[r.name] = ns[r.name]
    return out


def status_check(routines, words):
    """The _status of the generated functions: raises zolfa.Error for a
    number the routine gives up on; words(n) gives the catalogue's title and
    text."""
    gives_up = {r.name: r.gives_up for r in routines}

    def _status(s, name):
        g = gives_up[name]
        if g == "*" or s in g:
            title, text = words(s)
            raise Error(s, name, title, text)
        return s
    return _status


__all__ = ["Routine", "table", "declare", "namespace", "functions", "status_check",
           "normal_type", "parameters", "catalogue_words"]
