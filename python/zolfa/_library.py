# _library.py -- finding and loading libzolfa.so.
# The library is looked for in this order: the file (or directory) that
# ZOLFA_LIB names; beside the package; the dynamic loader's usual path
# (LD_LIBRARY_PATH, the ldconfig cache, /usr/lib ...); the build tree this
# package was installed from, or lies in. The library itself finds its data
# file as every C program does (ZOLFA, else beside libzolfa.so, the build
# tree, the install directory).
#
# One library serves every drawing of the process: inizio opens a drawing,
# fine ends it, and inizio after fine opens the next one.
import ctypes
import glob
import os

from . import _bind

PACKAGE_DIR = os.path.dirname(os.path.abspath(__file__))
NAMES = ("libzolfa.so.1", "libzolfa.so")


class _DlInfo(ctypes.Structure):
    _fields_ = [("dli_fname", ctypes.c_char_p), ("dli_fbase", ctypes.c_void_p),
                ("dli_sname", ctypes.c_char_p), ("dli_saddr", ctypes.c_void_p)]


libc = ctypes.CDLL(None, use_errno=True)
libc.dladdr.argtypes = [ctypes.c_void_p, ctypes.POINTER(_DlInfo)]
libc.fflush.argtypes = [ctypes.c_void_p]


def _build_trees():
    trees = []
    try:
        from . import _built           # written by setup.py when installed from a source tree
        trees.append(_built.BUILD_TREE)
    except ImportError:
        pass
    trees.append(os.path.join(os.path.dirname(os.path.dirname(PACKAGE_DIR)), "build"))
    return trees


def candidates():
    """(where, path or name) in the order they are tried."""
    out = []
    env = os.environ.get("ZOLFA_LIB")
    if env:
        out.append(("ZOLFA_LIB", os.path.join(env, "libzolfa.so") if os.path.isdir(env) else env))
    for p in sorted(glob.glob(os.path.join(PACKAGE_DIR, "libzolfa.so*"))):
        out.append(("beside the package", p))
    for n in NAMES:
        out.append(("the library path", n))
    for t in _build_trees():
        out.append(("the build tree", os.path.join(t, "libzolfa.so")))
    return out


def path_of(dll, symbol="inizio"):
    """The file a loaded library came from."""
    info = _DlInfo()
    addr = ctypes.cast(getattr(dll, symbol), ctypes.c_void_p).value
    if libc.dladdr(addr, ctypes.byref(info)) and info.dli_fname:
        return os.path.realpath(os.fsdecode(info.dli_fname))
    return None


def data_files():
    """{(descriptor, path)} of the zolfa.dat files the process holds open."""
    out = set()
    try:
        fds = os.listdir("/proc/self/fd")
    except OSError:
        return out
    for fd in fds:
        try:
            p = os.readlink("/proc/self/fd/" + fd)
        except OSError:
            continue
        if p.endswith("/zolfa.dat"):
            out.add((fd, p))
    return out


class Library:
    """The loaded libzolfa: its ctypes handle, the file it came from,
    whether a drawing is open (inizio to fine), and the data file its last
    inizio opened."""

    def __init__(self, dll, path):
        self.dll = dll
        self.path = path
        self.open = False
        self.data_path = None
        self.routines = _bind.table()
        self.present = _bind.declare(dll, self.routines)

    def has(self, name):
        return name in self.present

    def guess_data_path(self):
        """The data file this library reads: the one it opened, else where it
        would look first."""
        if self.data_path:
            return self.data_path
        env = os.environ.get("ZOLFA")
        dirs = [env] if env is not None else []
        if env is None and self.path:
            d = os.path.dirname(self.path)
            dirs += [os.path.join(d, "..", "share", "zolfa"), os.path.join(d, "..", "..", "share", "zolfa"),
                     os.path.join(d, "data")]
        for d in dirs:
            p = os.path.join(d, "zolfa.dat")
            if os.access(p, os.R_OK):
                return os.path.realpath(p)
        return None


class Missing:
    """Stands for the library when none could be loaded: any call says
    where it was looked for."""

    def __init__(self, tried):
        self.tried = tried

    def __getattr__(self, name):
        if name.startswith("__"):
            raise AttributeError(name)
        raise OSError("libzolfa.so not found; tried " + "; ".join(self.tried) +
                      " (ZOLFA_LIB names the library or its directory)")


def load():
    """The first library of candidates() that loads, or Missing."""
    tried = []
    for where, p in candidates():
        try:
            dll = ctypes.CDLL(p)
            dll.inizio
        except (OSError, AttributeError) as e:
            if os.sep in p and not os.path.exists(p):
                tried.append("%s (%s: not there)" % (p, where))
            else:
                tried.append("%s (%s: %s)" % (p, where, e))
            continue
        return Library(dll, path_of(dll) or p)
    return Missing(tried)


def flush_c():
    """Writes out what the C streams hold (the terminal's Tek stream)."""
    libc.fflush(None)
