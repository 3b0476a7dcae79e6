// picfmt.h -- the number formatter of the SVG and PDF writers: coordinates
// as whole sixteenths of an address, written as integers by std::to_chars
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

#include <charconv>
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
    return (int32_t)std::lrint(s);
}

inline void rp_int(RpBuf &b, int64_t v)
{
    b.n = (size_t)(std::to_chars(b.data + b.n, b.data + RP_BUF_SIZE, v).ptr - b.data);
}

inline void rp_chr(RpBuf &b, char c) { b.data[b.n++] = c; }

inline void rp_str(RpBuf &b, const char *s)
{
    size_t k = std::strlen(s);
    std::memcpy(b.data + b.n, s, k);
    b.n += k;
}

// A short number with up to six decimals (scales, sizes, widths: a few a page).
inline void rp_dec(RpBuf &b, double v)
{
    if (!std::isfinite(v) || std::fabs(v) > 1e9)
        v = 0;
    b.n = (size_t)(std::to_chars(b.data + b.n, b.data + RP_BUF_SIZE, std::round(v * 1e6) / 1e6,
                                       std::chars_format::fixed).ptr - b.data);
}
