# conftest.py -- what the Python tests share: the build's programs and the
# installed package's interpreter (from the environment CTest sets), and
# runners for Python and C programs.
#
#   ZOL_PYTHON   the virtual environment's interpreter, zolfa installed in it
#   ZOL_SOURCE   the source tree;  ZOL_BUILD  the build tree
#   ZOL_CALLS    calls.c built against the build's libzolfa.so
#   ZOL_PLOT     plot.c likewise (the drawing zolfa.plot makes)
#   ZOL_GF_TOOL  the build's zolfa-gf (it reads graphics files back)
#   ZOL_PRELOAD  the sanitizer run-time a Python process needs to load a
#                sanitized libzolfa.so (given to Python processes only)
#   ZOLFA_LIB, ZOLFA   the build's library and data
import os
import subprocess
import sys

import pytest

sys.path.insert(0, os.path.dirname(__file__))
import tekdec  # noqa: E402

SOURCE = os.environ.get("ZOL_SOURCE", os.path.join(os.path.dirname(__file__), "..", ".."))
BUILD = os.environ.get("ZOL_BUILD", os.path.join(SOURCE, "build"))
PYTHON = os.environ.get("ZOL_PYTHON", sys.executable)
PRELOAD = os.environ.get("ZOL_PRELOAD", "")
os.environ.pop("LD_PRELOAD", None)           # C programs bring their own run-time



class Run:
    def __init__(self, r):
        self.status, self.out, self.err = r.returncode, r.stdout, r.stderr.decode("latin-1")

    def __repr__(self):
        return "<status %d, %d bytes out, stderr %r>" % (self.status, len(self.out), self.err[-2000:])


def python_env(**extra):
    env = dict(os.environ)
    if PRELOAD:
        env["LD_PRELOAD"] = PRELOAD
    env["PYTHONDONTWRITEBYTECODE"] = "1"
    for k, v in extra.items():
        if v is None:
            env.pop(k, None)
        else:
            env[k] = v
    return env


def run_python(args, input=b"", cwd=None, **env):
    """The installed package's interpreter with args (a script and its
    arguments, or ["-c", code])."""
    return Run(subprocess.run([PYTHON] + list(args), input=input, stdout=subprocess.PIPE,
                              stderr=subprocess.PIPE, env=python_env(**env), cwd=cwd, timeout=100))


def run_program(args, input=b""):
    return Run(subprocess.run(list(args), input=input, stdout=subprocess.PIPE,
                              stderr=subprocess.PIPE, timeout=100))


def gin_report(key, x, y):
    """The terminal's cross-hair report: the key, Hi-X, Lo-X, Hi-Y, Lo-Y."""
    return bytes([ord(key), 0x20 | (x >> 5), 0x40 | (x & 31), 0x20 | (y >> 5), 0x60 | (y & 31)])


@pytest.fixture
def tmp(tmp_path):
    return str(tmp_path)


decode = tekdec.decode
