# test_tables.py -- every routine zolfa.h declares is bound, with its C types,
# in the Python table and in the Fortran module: a routine added to the
# header fails here until both have it.
import os
import re

import pytest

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


#-----------------------------------------------------------------------------
# The Fortran interfaces: each bind(C, name='NAME') block, its dummies' types
#-----------------------------------------------------------------------------

# The Fortran declaration each C parameter type needs: (type, value, array).
FORTRAN = {
    "double": ("real(c_double)", True, False),
    "int": ("integer(c_int)", True, False),
    "long": ("integer(c_long)", True, False),
    "long long": ("integer(c_long_long)", True, False),
    "double *": ("real(c_double)", False, False),
    "int *": ("integer(c_int)", False, False),
    "char *": ("character(kind=c_char)", False, False),
    "const double *": ("real(c_double)", False, True),
    "const int *": ("integer(c_int)", False, True),
    "const char *": ("character(kind=c_char)", False, True),
    "unsigned char *": ("integer(c_signed_char)", False, True),
    "const unsigned char *": ("integer(c_signed_char)", False, True),
    "double (*)(double)": ("type(c_funptr)", True, False),
}
RESULT = {"int": "integer(c_int)", "double": "real(c_double)"}


def fortran_interfaces():
    """{C name: (kind, result type, {dummy: (type, value, array)}, [dummies])}
    of the interface bodies with bind(C, name='NAME')."""
    with open(os.path.join(SOURCE, "include", "zolfa.f90")) as f:
        text = re.sub(r"!.*", "", f.read()).lower()
    text = re.sub(r"&[ \t]*\n\s*", " ", text)                  # continuation lines
    statements = [st.strip() for line in text.splitlines() for st in line.split(";")]
    head = re.compile(r"(function|subroutine)\s+(\w+)\s*\(([^)]*)\)\s*bind\s*\(\s*c\s*,\s*"
                      r"name\s*=\s*'(\w+)'\s*\)$")
    out, current = {}, None
    for st in statements:
        m = head.match(st)
        if m:
            kind, fname, dummies, cname = m.groups()
            current = (cname, kind, fname, [d.strip() for d in dummies.split(",") if d.strip()], {}, [None])
            continue
        if current is None:
            continue
        cname, kind, fname, dummies, decls, result = current
        if re.match(r"end\s+(function|subroutine)", st):
            out[cname] = (kind, result[0], decls, dummies)
            current = None
        elif "::" in st:
            spec, names = st.split("::")
            parts = [p.strip() for p in re.split(r",(?![^(]*\))", spec)]
            for n in names.split(","):
                n = n.strip()
                base = re.sub(r"\(.*\)", "", n)
                entry = (parts[0].replace(" ", ""), "value" in parts, "(" in n)
                if base == fname:
                    result[0] = entry[0]
                else:
                    decls[base] = entry
    return out


FORT = fortran_interfaces()


def test_every_routine_has_its_fortran_interface():
    missing = sorted(set(HEADER) - set(FORT))
    assert not missing, "zolfa.h declares, include/zolfa.f90 lacks: " + " ".join(missing)
    for name, (result, params) in HEADER.items():
        kind, fresult, decls, dummies = FORT[name]
        assert kind == ("subroutine" if result == "void" else "function"), name
        if result != "void":
            assert fresult == RESULT[result], name
        assert len(dummies) == len(params), name
        for d, t in zip(dummies, params):
            assert decls[d] == FORTRAN[t], "%s: %s is %s, not %s" % (name, d, decls[d], FORTRAN[t])


@pytest.mark.parametrize("name", ["stralf", "funrea", "defdrs", "numrea", "numint", "numesp"])
def test_the_fortran_procedures_over_their_interfaces(name):
    with open(os.path.join(SOURCE, "include", "zolfa.f90")) as f:
        text = f.read()
    assert re.search(r"^\s*(subroutine|function) %s\(" % name, text, re.M), name
    assert re.search(r"\b%s_c\b" % name, text), name
