# _errors.py -- zolfa.Error and the catalogue's texts.
# A routine that gives up returns the number of the error it raised; the
# binding raises zolfa.Error with that number, the routine's name and the
# title and text that the data file's catalogue holds for the error (read
# from the same zolfa.dat the library opened). A data file that cannot be
# read, or is damaged, leaves the title and text empty: never an exception
# of its own.
import re
import struct

_HEADER = 256
_MSG_INDEX_POS = 56       # i64: the message index, 9 bytes an entry
_LGBCER_POS = 144         # i64: the error-control table's image
_MSG_COUNT = 152          # i64: entries of the index; 0 in older files: 106
_MSG_RECORD = 144         # title (16 bytes) and text (128), NUL-terminated
_CONTROL_MSG = 0x07FF     # the message of an error: bits 0-10 of its word
_NERR = 81


class Error(Exception):
    """A ZoLfA routine gave up: number is the error it raised, title and
    text the catalogue's words for it, routine the routine's name."""

    def __init__(self, number, routine="", title="", text=""):
        self.number = number
        self.routine = routine
        self.title = title
        self.text = text
        super().__init__(number, routine, title, text)

    def __str__(self):
        where = self.routine + ": " if self.routine else ""
        words = self.title + ": " + self.text if self.title else self.text
        return "%serror %d%s" % (where, self.number, " (" + words + ")" if words else "")


_cache = {}


def _read(path):
    try:
        with open(path, "rb") as f:
            return f.read()
    except OSError:
        return None


def _cstr(b):
    return b.split(b"\0", 1)[0].decode("latin-1")


# A catalogue text printed with no arguments, as the library prints it: a %s
# conversion beyond the arguments writes nothing, %% a percent sign, any other
# conversion stands as written.
_CONVERSION = re.compile(r"%%|%[-+ #0]*[0-9]*(?:\.[0-9]*)?s")


def _without_arguments(text):
    return _CONVERSION.sub(lambda m: "%" if m.group(0) == "%%" else "", text)


def catalogue_words(path, number):
    """The title and text of error number in the data file at path, or
    ("", "") when the file or its entry cannot be read."""
    if path is None or not 1 <= number <= _NERR:
        return "", ""
    key = (path, number)
    if key in _cache:
        return _cache[key]
    words = ("", "")
    data = _read(path)
    if data is not None and len(data) >= _HEADER:
        index, errors, count = struct.unpack_from("<q", data, _MSG_INDEX_POS)[0], \
            struct.unpack_from("<q", data, _LGBCER_POS)[0], \
            struct.unpack_from("<q", data, _MSG_COUNT)[0]
        count = 106 if count == 0 else count
        at = errors + 4 + 8 * (number - 1)
        if 0 <= at <= len(data) - 4:
            msg = struct.unpack_from("<i", data, at)[0] & _CONTROL_MSG
            entry = index + 9 * msg
            if msg < count and 0 <= entry <= len(data) - 9:
                pos = struct.unpack_from("<q", data, entry)[0]
                if 0 <= pos <= len(data) - _MSG_RECORD:
                    rec = data[pos:pos + _MSG_RECORD]
                    words = (_cstr(rec[:16]), _without_arguments(_cstr(rec[16:])))
    _cache[key] = words
    return words
