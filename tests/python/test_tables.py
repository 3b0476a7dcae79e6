# test_tables.py -- every routine zolfa.h declares is bound, with its C types,
# in the Python table: a routine added to the header fails here until it is.
import os
import re

from zolfa import _bind
from conftest import SOURCE


def header_routines():
    """{name: (result, [parameter types])} of include/zolfa.h."""
    with open(os.path.join(SOURCE, "include", "zolfa.h")) as f:
        text = f.read()
    text = re.sub(r"/\*.*?\*/", " ", text, flags=re.S)
    text = re.sub(r"(?m)^\s*#.*$", "", text)
    text = text.replace('extern "C" {', "").replace("}", "")
    out = {}
    for decl in text.split(";"):
        if "(" not in decl:
            continue
        r = _bind.Routine(" ".join(decl.split()))
        out[r.name] = (r.result, [t for t, _ in r.params])
    return out


HEADER = header_routines()
TABLE = {r.name: r for r in _bind.table()}


def test_the_header_is_read():
    assert {"inizio", "utlin", "funrea", "numint", "ulterr"} <= set(HEADER)
    assert HEADER["funrea"] == ("void", ["double (*)(double)", "double", "double", "int", "int",
                                         "const int *"])
    assert HEADER["numint"][1][1] == "long long"


def test_every_routine_has_its_python_declaration():
    missing = sorted(set(HEADER) - set(TABLE))
    assert not missing, "zolfa.h declares, python/zolfa/_table.py lacks: " + " ".join(missing)
    for name, (result, params) in HEADER.items():
        r = TABLE[name]
        assert (r.result, [t for t, _ in r.params]) == (result, params), name
        assert r.restype() == _bind._CTYPES[result] and len(r.argtypes()) == len(params), name
    gone = sorted(n for n, r in TABLE.items() if not r.optional and n not in HEADER)
    assert not gone, "bound but no longer in zolfa.h: " + " ".join(gone)
