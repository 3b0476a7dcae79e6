# test_install.py -- the installed package: its version, and where it finds
# the library (ZOLFA_LIB, beside the package, the library path, the build
# tree it was installed from) and the data file (as C programs do).
import ctypes.util
import os
import shutil
import stat
import subprocess

import pytest

from conftest import BUILD, PYTHON, python_env, run_python

VERSION = os.environ.get("ZOL_VERSION", "1.0")
LIB = os.environ.get("ZOLFA_LIB", os.path.join(BUILD, "libzolfa.so"))
WHERE = "import zolfa; print(zolfa.library().path)"


def test_version():
    r = run_python(["-m", "zolfa", "--version"])
    assert r.status == 0, r
    assert r.out.decode().startswith("zolfa %s (libzolfa: %s" % (VERSION, os.path.realpath(LIB)))
    import zolfa
    assert zolfa.__version__ == VERSION


def test_a_version_that_cannot_be_written_is_said(tmp_path):
    full = str(tmp_path / "full")
    os.mknod(full, 0o666 | stat.S_IFCHR, os.makedev(1, 7))      # a full disk, of our own
    with open(full, "wb") as out:
        r = subprocess.run([PYTHON, "-m", "zolfa", "--version"], stdout=out,
                           stderr=subprocess.PIPE, env=python_env(), timeout=100)
    assert r.returncode == 2
    assert r.stderr.decode() == "python3 -m zolfa: cannot write the version: No space left on device\n"


def test_the_library_is_found_in_the_build_tree_it_was_installed_from():
    r = run_python(["-c", WHERE], ZOLFA_LIB=None)
    assert r.status == 0, r
    assert r.out.decode().strip() == os.path.realpath(os.path.join(BUILD, "libzolfa.so"))


def test_the_data_file_is_found_as_c_programs_find_it(tmp):
    code = ("import zolfa\nwith zolfa.drawing(out=%r):\n    zolfa.grseg(100, 100)\n"
            "print(zolfa.library().data_path)" % (tmp + "/d.tek"))
    r = run_python(["-c", code], ZOLFA=None)
    assert r.status == 0, r
    assert r.out.decode().strip() == os.path.realpath(os.path.join(BUILD, "data", "zolfa.dat"))


def test_a_library_beside_the_package_comes_before_the_path(tmp):
    target = tmp + "/site"
    work = os.environ.get("ZOL_PY_WORK", os.path.join(BUILD, "tests", "python"))
    subprocess.run([os.environ.get("ZOL_PYTHON"), "-m", "pip", "install", "--no-index", "--no-deps",
                    "--quiet", "--disable-pip-version-check", "--target", target, work + "/src"],
                   check=True, env=dict(os.environ, ZOLFA_BUILD=tmp + "/none"), capture_output=True)
    shutil.copy(os.path.realpath(LIB), target + "/zolfa/libzolfa.so.1")
    r = run_python(["-c", WHERE], PYTHONPATH=target, ZOLFA_LIB=None)
    assert r.status == 0, r
    assert r.out.decode().strip() == target + "/zolfa/libzolfa.so.1"
    r = run_python(["-c", WHERE], PYTHONPATH=target, ZOLFA_LIB=os.path.dirname(LIB))
    assert r.out.decode().strip() == os.path.realpath(LIB), "ZOLFA_LIB (a directory) first"
    os.remove(target + "/zolfa/libzolfa.so.1")
    if ctypes.util.find_library("zolfa"):
        pytest.skip("a libzolfa is installed on this machine")
    r = run_python(["-c", "import zolfa\ntry:\n    zolfa.inizio()\nexcept OSError as e:\n    print(e)"],
                   PYTHONPATH=target, ZOLFA_LIB=tmp + "/nowhere.so")
    assert r.status == 0, r
    said = r.out.decode()
    assert said.startswith("libzolfa.so not found; tried ") and tmp + "/nowhere.so" in said
    assert "the library path" in said and "ZOLFA_LIB names" in said
