# _library.py -- finding and loading libzolfa.so, and the C streams around it.
# The library is looked for in this order: the file (or directory) that
# ZOLFA_LIB names; beside the package; the dynamic loader's usual path
# (LD_LIBRARY_PATH, the ldconfig cache, /usr/lib ...); the build tree this
# package was installed from, or lies in. The library itself finds its data
# file as every C program does (ZOLFA, else beside libzolfa.so, the build
# tree, the install directory).
#
# A process opens one drawing per copy of the library (inizio refuses a
# second one). A drawing that finds the current copy used loads a fresh one:
# the same file copied, loaded and unlinked at once, with ZOLFA pointing at
# the data file the first copy opened.
import contextlib
import ctypes
import glob
import os
import shutil
import tempfile

from . import _bind

PACKAGE_DIR = os.path.dirname(os.path.abspath(__file__))
NAMES = ("libzolfa.so.1", "libzolfa.so")


class _DlInfo(ctypes.Structure):
    _fields_ = [("dli_fname", ctypes.c_char_p), ("dli_fbase", ctypes.c_void_p),
                ("dli_sname", ctypes.c_char_p), ("dli_saddr", ctypes.c_void_p)]


libc = ctypes.CDLL(None, use_errno=True)
libc.dladdr.argtypes = [ctypes.c_void_p, ctypes.POINTER(_DlInfo)]
libc.fopen.argtypes = [ctypes.c_char_p, ctypes.c_char_p]
libc.fopen.restype = ctypes.c_void_p
libc.freopen.argtypes = [ctypes.c_char_p, ctypes.c_char_p, ctypes.c_void_p]
libc.freopen.restype = ctypes.c_void_p
libc.fflush.argtypes = [ctypes.c_void_p]
libc.ferror.argtypes = [ctypes.c_void_p]
libc.fclose.argtypes = [ctypes.c_void_p]
_c_stdout = ctypes.c_void_p.in_dll(libc, "stdout")
_c_stdin = ctypes.c_void_p.in_dll(libc, "stdin")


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
    """One loaded copy of libzolfa: its ctypes handle, the file it came
    from, whether its drawing was opened, and the data file it opened."""

    def __init__(self, dll, path, copy=False, data_dir=None):
        self.dll = dll
        self.path = path
        self.copy = copy
        self.opened = False
        self.released = False
        self.data_path = None
        self.data_fd = None                # the descriptor of the data file it opened
        self.data_dir = data_dir           # ZOLFA for a copy, when unset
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
        if self.data_dir:
            dirs.append(self.data_dir)
        if env is None and self.path:
            d = os.path.dirname(self.path)
            dirs += [os.path.join(d, "..", "share", "zolfa"), os.path.join(d, "..", "..", "share", "zolfa"),
                     os.path.join(d, "data")]
        for d in dirs:
            p = os.path.join(d, "zolfa.dat")
            if os.access(p, os.R_OK):
                return os.path.realpath(p)
        return None

    def release(self, streams=()):
        """Unloads a copy whose drawing has ended, with what it holds open:
        its data file and the given output streams (FILE *). A released
        copy refuses every call."""
        if not self.copy or self.released:
            return
        for out in streams:
            libc.fclose(out)
        if self.data_fd is not None:
            try:
                os.close(int(self.data_fd))
            except OSError:
                pass
        handle = self.dll._handle
        self.dll = Released(self.path)
        self.present = set()
        self.released = True
        import _ctypes
        _ctypes.dlclose(handle)

    @contextlib.contextmanager
    def environment(self):
        """ZOLFA set for a copy's start (a copy lies nowhere: it cannot find
        the data file beside itself)."""
        if self.copy and os.environ.get("ZOLFA") is None and self.data_dir:
            os.environ["ZOLFA"] = self.data_dir
            try:
                yield
            finally:
                os.environ.pop("ZOLFA", None)
        else:
            yield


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


class Released:
    """Stands for a copy of the library whose drawing has ended."""

    def __init__(self, path):
        self.path = path

    def __getattr__(self, name):
        if name.startswith("__"):
            raise AttributeError(name)
        raise OSError("this copy of %s ended with its drawing" % self.path)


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


def fresh_copy(lib):
    """A new copy of lib's file, not yet opened."""
    src = lib.path
    tmp = tempfile.mkdtemp(prefix="zolfa-lib-")
    try:
        copy = os.path.join(tmp, "libzolfa.so")
        shutil.copyfile(src, copy)
        dll = ctypes.CDLL(copy)
    finally:
        shutil.rmtree(tmp, ignore_errors=True)      # mapped: the file is not needed
    data = lib.data_path or lib.guess_data_path()
    return Library(dll, src, copy=True, data_dir=lib.data_dir or (os.path.dirname(data) if data else None))


#-----------------------------------------------------------------------------
# The C streams: a drawing into a file binds the library's output to it
#-----------------------------------------------------------------------------

def flush_c():
    libc.fflush(None)


_null_in = None                 # one /dev/null stream for every library's input


@contextlib.contextmanager
def null_input():
    """stdin and descriptor 0 on /dev/null while the library starts (inizio
    binds its input to the C stdin): its start-up pause ends at once, and no
    raw mode is set on the terminal. The library keeps reading /dev/null."""
    global _null_in
    if not _null_in:
        _null_in = libc.fopen(b"/dev/null", b"rb")
    null_in = _null_in
    saved_in = _c_stdin.value
    saved_fd0 = os.dup(0)
    dev_null = os.open(os.devnull, os.O_RDONLY)
    os.dup2(dev_null, 0)
    os.close(dev_null)
    _c_stdin.value = null_in
    try:
        yield
    finally:
        _c_stdin.value = saved_in
        os.dup2(saved_fd0, 0)
        os.close(saved_fd0)


@contextlib.contextmanager
def bound_streams(out_path):
    """While the library starts, the C stdout is a stream opened on out_path
    (inizio binds the picture and its prompts to it) and the input is
    /dev/null. Yields the stream (FILE *), which stays the library's."""
    flush_c()
    out = libc.fopen(os.fsencode(out_path), b"wb")
    if not out:
        e = ctypes.get_errno()
        raise OSError(e, os.strerror(e), out_path)
    saved_out = _c_stdout.value
    _c_stdout.value = out
    try:
        with null_input():
            yield out
    finally:
        _c_stdout.value = saved_out


def unbind(out):
    """Writes out what the library's output stream holds and points it at
    /dev/null (the library may still write to it); False on a write error."""
    ok = libc.fflush(out) == 0 and libc.ferror(out) == 0
    libc.freopen(b"/dev/null", b"wb", out)
    return ok


