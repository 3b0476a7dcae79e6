// numeri.cpp -- number writing: integers, fixed-point and exponent forms,
// powers with a raised exponent, drawn as stroke text with a justification.
// No library formatting: digits are generated here, from the right end of the
// caller's buffer, and the text is then moved to its start. Exponents follow
// the text control code TXT_SUP (smaller and raised); the end of the string
// lowers them.
// A value that is not finite writes nothing (its conversion does not fit).
// Records: lgbcsa (pitch, size, angle), lgbc2d.mode.
#include "text/numeri.h"

#include <cassert>
#include <cmath>
#include <cstring>

#include "core/zolcmn.h"
#include "input/stpiot.h"
#include "plot/genplt.h"
#include "text/string.h"

namespace {

constexpr int  LG_NUM_BUF   = 40;     // numrea's text buffer
constexpr int  LG_INT_BUF   = 20;     // numint's: the most negative 64-bit integer fits
constexpr int  LG_ESP_BUF   = 28;     // numesp's: base, TXT_SUP, exponent
constexpr int  LG_MAX_DEC   = 15;     // decimals of numrea's exponent form at most
constexpr int  LG_BIG_DEC   = 14;     // decimals of a value too large for fixed point

// The "does not fit" result of a conversion into size bytes.
inline int lg_nofit(int size) { return size > 0 ? -size : -1; }

// Moves the n characters that end at buf[size-1] to the start of buf.
inline int lg_to_front(char *buf, int size, int n)
{
    std::memmove(buf, buf + size - n, (size_t)n);
    return n;
}

} // namespace

//-----------------------------------------------------------------------------
// [SECTION] Conversions
//-----------------------------------------------------------------------------
// - lgcint()  integer
// - lgcreb()  integer part of |value| with leading zeros and sign
// - lgcrea()  fixed point with a number of decimals
// - lgcrex()  exponent form

int lgcint(long long value, char *buf, int size)
{
    if (size <= 0)
        return -1;
    // The magnitude as unsigned: also that of the most negative value.
    unsigned long long m = value < 0 ? 0ull - (unsigned long long)value : (unsigned long long)value;
    int i = size;                                // next free position is i - 1
    if (m == 0)
        buf[--i] = '0';
    while (m != 0 && i > 0) {
        buf[--i] = (char)('0' + m % 10);
        m /= 10;
    }
    if (m != 0)
        return -size;
    if (value < 0) {
        if (i == 0)
            return -size;
        buf[--i] = '-';
    }
    return lg_to_front(buf, size, size - i);
}

int lgcreb(char *buf, int size, int mindig, double value)
{
    if (size <= 0 || !std::isfinite(value))
        return lg_nofit(size);
    double a = std::fabs(value);
    int i = size;
    if (a < 1) {
        buf[--i] = '0';
    } else {
        while (a >= 1 && i > 0) {
            buf[--i] = (char)('0' + (int)std::fmod(a, 10.0));
            a /= 10;
        }
        if (a >= 1)
            return -size;
    }
    while (size - i < mindig) {
        if (i == 0)
            return -size;
        buf[--i] = '0';
    }
    if (value < 0) {
        if (i == 0)
            return -size;
        buf[--i] = '-';
    }
    return lg_to_front(buf, size, size - i);
}

int lgcrea(int decimals, char *buf, int size, double value)
{
    if (size <= 0 || !std::isfinite(value))
        return lg_nofit(size);
    double p = lgpow10(decimals);
    double y = std::fabs(value);
    double f = std::floor(std::fmod(y, 1.0) * p + 0.5);
    double carry = std::floor(f / p);
    double whole = std::floor(y) + carry;
    double fd = std::fmod(f, p);

    int s = 0;
    if (value < 0) {
        buf[0] = '-';
        s = 1;
    }
    int n = lgcreb(buf + s, size - s, 0, whole);
    if (n < 0)
        return -size;
    int t = s + n;
    if (decimals <= 0)
        return t;
    if (t >= size)
        return -size;                            // no room for the point
    buf[t] = '.';
    int m = lgcreb(buf + t + 1, size - t - 1, decimals, fd);
    return m < 0 ? -size : t + 1 + m;
}

int lgcrex(int decimals, char *buf, int size, double value)
{
    if (!std::isfinite(value))
        return 0;
    int e = 0;
    double m = 0;
    if (value != 0) {
        e = (int)std::floor(std::log10(std::fabs(value)));
        // Below 1e-300 10^e would lose its digits (or be 0): scale in two steps.
        m = e < -300 ? (value * 1e100) / lgpow10(e + 100) : value / lgpow10(e);
    }
    int t = lgcrea(decimals, buf, size, m);
    if (t < 0)
        return 0;
    const char times_ten[4] = {'x', '1', '0', (char)TXT_SUP};
    if (size - t < (int)sizeof times_ten)
        return -t;
    std::memcpy(buf + t, times_ten, sizeof times_ten);
    t += (int)sizeof times_ten;
    int r = lgcint(e, buf + t, size - t);
    return r < 0 ? -t : t + r;
}

//-----------------------------------------------------------------------------
// [SECTION] Drawing numbers
//-----------------------------------------------------------------------------
// - lgwnum()  place a text by its justification and draw it
// - numrea()  real number: fixed point, or exponent form
// - numint()  64-bit integer
// - numesp()  base with a raised exponent

int lgwnum(const char *text, int len, int just, double x, double y, double size, double angle)
{
    defdrs(size, angle);
    // The width counts every byte at the normal size, control codes included.
    double w = lgbcsa.char_pitch * lgbcsa.text_size;
    double c = std::cos(lgbcsa.text_angle), s = std::sin(lgbcsa.text_angle);
    double k = just < 0 ? 1.0 : just == 0 ? 0.5 : 0.0;
    lgbc2d.mode = MODE_GRAPHIC;
    lgplot(PL_MOVE, x - k * len * w * c, y - k * len * w * s);
    return stralf(text, len, size, angle);
}

extern "C" int numrea(int just, int n, int *len, double x, double y, double value, double size,
                      double angle)
{
    char buf[LG_NUM_BUF];
    int l;
    if (n < 0 && value != 0) {                   // exponent form with -n - 1 decimals
        int d = n >= -LG_BIG_DEC ? -n - 1 : LG_MAX_DEC;
        l = lgcrex(d, buf, LG_NUM_BUF, value);
    } else if (value == 0) {
        l = lgcrea(n > 0 ? 1 : n, buf, LG_NUM_BUF, 0);
    } else {
        // 15 significant digits at most in fixed point; beyond, the exponent form.
        double big = lgpow10(n < LG_MAX_DEC ? LG_MAX_DEC - n : 1);
        if (std::fabs(value) >= big)
            l = lgcrex(LG_BIG_DEC, buf, LG_NUM_BUF, value);
        else
            l = lgcrea(n, buf, LG_NUM_BUF, value);
    }
    if (len)                                     // a null length is not stored
        *len = l;
    return lgwnum(buf, l, just, x, y, size, angle);
}

extern "C" int numint(int just, long long value, int *len, double x, double y, double size,
                      double angle)
{
    char buf[LG_INT_BUF];
    int l = lgcint(value, buf, LG_INT_BUF);
    assert(l > 0);                               // 20 bytes hold every 64-bit integer
    if (len)
        *len = l;
    return lgwnum(buf, l, just, x, y, size, angle);
}

extern "C" int numesp(int just, int base, int exponent, int *len, double x, double y, double size,
                      double angle)
{
    char buf[LG_ESP_BUF];
    int k = lgcint(base, buf, LG_ESP_BUF);      // an int has at most 11 characters
    buf[k] = (char)TXT_SUP;
    int m = lgcint(exponent, buf + k + 1, LG_ESP_BUF - 1 - k);
    assert(k > 0 && m > 0);                      // two ints and the code fit the buffer
    if (len)
        *len = k + 1 + m;
    return lgwnum(buf, k + 1 + m, just, x, y, size, angle);
}
