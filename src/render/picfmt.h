// picfmt.h -- the number formatter of the SVG and PDF writers: coordinates
// as whole sixteenths of an address, written as integers two digits at a
// time (no printf, and no C++ run-time: the library links into C programs)
// into a byte buffer that its owner empties (into a file, or into a
// compressed stream) when it runs full.
//
//   RpBuf              the buffer: fixed capacity, bytes held
//   rp_sixteenths(v)   a coordinate (addresses) to sixteenths, rounded
//   rp_int(b, v)       an integer
//   rp_str(b, s)       text
// The buffer always keeps RP_BUF_ROOM bytes free after its owner's check
// (rp_room), so an operator and its numbers go in without a test per byte.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

constexpr size_t RP_BUF_SIZE = 1 << 16;       // bytes a buffer holds
constexpr size_t RP_BUF_ROOM = 256;           // free bytes before each operator
constexpr int32_t RP_COORD_MAX = 1 << 26;     // largest sixteenths written (4 million addresses)

struct RpBuf {
    char   data[RP_BUF_SIZE + 64];   // a number runs at most to RP_BUF_SIZE; what follows it fits
    size_t n;
};

inline bool rp_room(const RpBuf &b) { return b.n + RP_BUF_ROOM <= RP_BUF_SIZE; }

// NaN and values beyond the range come out as the range's end: the page stays
// a valid file whatever its caller hands in.
inline int32_t rp_sixteenths(double v)
{
    double s = v * 16;
    if (!(s > -RP_COORD_MAX))
        return -RP_COORD_MAX;
    if (!(s < RP_COORD_MAX))
        return RP_COORD_MAX;
    // To the nearest integer, ties to even, as lrint in the default rounding
    // mode: below 2^52 adding and taking away 1.5 * 2^52 leaves that integer.
    constexpr double shift = 6755399441055744.0;  // (kept: the compiler keeps IEEE arithmetic)
    return (int32_t)((s + shift) - shift);
}

// "00" .. "99": the two digits of each number below 100.
struct RpDigits {
    char d[200];
    constexpr RpDigits() : d()
    {
        for (int i = 0; i < 100; ++i)
            d[2 * i] = (char)('0' + i / 10), d[2 * i + 1] = (char)('0' + i % 10);
    }
};
constexpr RpDigits RP_DIGITS{};       // (one a file: internal linkage)

// The digits are made right to left in t and moved by a copy of fixed size
// (a few register moves, not a call): the buffer has room past its end.
inline void rp_uint(RpBuf &b, uint64_t u)
{
    char t[40];
    int k = 20;
    while (u >= 100) {
        unsigned r = (unsigned)(u % 100);
        u /= 100;
        k -= 2;
        std::memcpy(t + k, RP_DIGITS.d + 2 * r, 2);
    }
    if (u >= 10) {
        k -= 2;
        std::memcpy(t + k, RP_DIGITS.d + 2 * u, 2);
    } else {
        t[--k] = (char)('0' + u);
    }
    std::memcpy(b.data + b.n, t + k, 20);       // (what lies past the digits is overwritten next)
    b.n += (size_t)(20 - k);
}

inline void rp_int(RpBuf &b, int64_t v)
{
    if (v < 0)
        b.data[b.n++] = '-';
    rp_uint(b, v < 0 ? 0 - (uint64_t)v : (uint64_t)v);
}

inline void rp_chr(RpBuf &b, char c) { b.data[b.n++] = c; }

inline void rp_str(RpBuf &b, const char *s)
{
    size_t k = std::strlen(s);
    std::memcpy(b.data + b.n, s, k);
    b.n += k;
}

// A short number with up to six decimals, the trailing zeros left out
// (scales, sizes, widths: a few a page).
inline void rp_dec(RpBuf &b, double v)
{
    if (!std::isfinite(v) || std::fabs(v) > 1e9)
        v = 0;
    int64_t m = std::llround(v * 1e6);
    if (m < 0) {
        rp_chr(b, '-');
        m = -m;
    }
    rp_uint(b, (uint64_t)(m / 1000000));
    int64_t f = m % 1000000;
    if (f == 0)
        return;
    char d[6];
    for (int i = 5; i >= 0; --i, f /= 10)
        d[i] = (char)('0' + f % 10);
    int k = 6;
    while (d[k - 1] == '0')
        --k;
    rp_chr(b, '.');
    std::memcpy(b.data + b.n, d, (size_t)k);
    b.n += (size_t)k;
}
