# _numbers.py -- the texts that numrea, numint and numesp write.
# The library draws a number and tells only its length; these routines build
# the same text the same way (digits from repeated division in doubles,
# halves rounded upwards, the exponent after the control code 2), so the
# binding can return it. The tests draw each text with stralf and compare the
# strokes with the library's own.
import math

_SUP = "\x02"            # text control code: smaller and raised
_NUM_BUF = 40            # numrea's buffer
_INT_BUF = 20            # numint's
_ESP_BUF = 28            # numesp's
_MAX_DEC = 15            # decimals of numrea's exponent form at most
_BIG_DEC = 14            # decimals of a value too large for fixed point


def _floor(x):
    return float(math.floor(x)) if math.isfinite(x) else x


def _fmod(x, y):
    try:
        return math.fmod(x, y)
    except ValueError:                       # C gives NaN: fmod(inf, y), fmod(x, 0)
        return math.nan


def _div(a, b):
    """a / b as C divides doubles: by 0 an infinity, 0 / 0 NaN."""
    if b != 0:
        return a / b
    if a == 0 or math.isnan(a):
        return math.nan
    return math.copysign(math.inf, a) * math.copysign(1.0, b)


def pow10(n):
    """10^n by repeated steps, as the library computes it."""
    r = 1.0
    if n > 0:
        for _ in range(n):
            r *= 10.0
            if math.isinf(r):
                break
    else:
        for _ in range(-n):
            r /= 10.0
            if r == 0.0:
                break
    return r


def _nofit(size):
    return None, (-size if size > 0 else -1)


def _cint(value, size):
    """An integer's text in size characters: (text, length) or (None, < 0)."""
    if size <= 0:
        return None, -1
    digits = str(abs(value))
    if len(digits) > size or (value < 0 and len(digits) == size):
        return None, -size
    text = "-" + digits if value < 0 else digits
    return text, len(text)


def _creb(size, mindig, value):
    """The integer part of |value|, at least mindig digits, with its sign."""
    if size <= 0 or not math.isfinite(value):
        return _nofit(size)
    a = abs(value)
    out = []
    if a < 1:
        out.append("0")
    else:
        while a >= 1 and len(out) < size:
            out.append(chr(48 + int(math.fmod(a, 10.0))))
            a /= 10
        if a >= 1:
            return None, -size
    while len(out) < mindig:
        if len(out) == size:
            return None, -size
        out.append("0")
    if value < 0:
        if len(out) == size:
            return None, -size
        out.append("-")
    return "".join(reversed(out)), len(out)


def _crea(decimals, size, value):
    """Fixed point with decimals, halves upwards."""
    if size <= 0 or not math.isfinite(value):
        return _nofit(size)
    p = pow10(decimals)
    y = abs(value)
    f = _floor(_fmod(y, 1.0) * p + 0.5)
    carry = _floor(_div(f, p))
    whole = _floor(y) + carry
    fd = _fmod(f, p)
    s = "-" if value < 0 else ""
    head, n = _creb(size - len(s), 0, whole)
    if n < 0:
        return None, -size
    t = len(s) + n
    if decimals <= 0:
        return s + head, t
    if t >= size:
        return None, -size
    tail, m = _creb(size - t - 1, decimals, fd)
    if m < 0:
        return None, -size
    return s + head + "." + tail, t + 1 + m


def _crex(decimals, size, value):
    """m x10^e with e raised: (text, length), (None, 0) when the mantissa
    does not fit, (None, -length so far) when the exponent does not."""
    if not math.isfinite(value):
        return None, 0
    e, m = 0, 0.0
    if value != 0:
        e = int(math.floor(math.log10(abs(value))))
        m = _div(value * 1e100, pow10(e + 100)) if e < -300 else _div(value, pow10(e))
    mant, t = _crea(decimals, size, m)
    if t < 0:
        return None, 0
    if size - t < 4:
        return None, -t
    t += 4
    exp, r = _cint(e, size - t)
    if r < 0:
        return None, -t
    return mant + "x10" + _SUP + exp, t + r


def real_text(n, value):
    """numrea's text of value with n decimals (n < 0: the exponent form with
    -n - 1 decimals): (text, length); text "" when it does not fit."""
    if n < 0 and value != 0:
        d = -n - 1 if n >= -_BIG_DEC else _MAX_DEC
        text, length = _crex(d, _NUM_BUF, value)
    elif value == 0:
        text, length = _crea(1 if n > 0 else n, _NUM_BUF, 0.0)
    else:
        big = pow10(_MAX_DEC - n if n < _MAX_DEC else 1)
        if abs(value) >= big:
            text, length = _crex(_BIG_DEC, _NUM_BUF, value)
        else:
            text, length = _crea(n, _NUM_BUF, value)
    return (text if length > 0 else ""), length


def integer_text(value):
    """numint's text of a 64-bit integer."""
    return _cint(value, _INT_BUF)


def power_text(base, exponent):
    """numesp's text: base, the code 2, the exponent."""
    b, k = _cint(base, _ESP_BUF)
    e, m = _cint(exponent, _ESP_BUF - 1 - k)
    return b + _SUP + e, k + 1 + m
