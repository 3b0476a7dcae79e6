// pngout.cpp -- PNG pages: the coverage raster, its lines, dots and glyphs,
// and the PNG file.
//
// The page is one byte of coverage a pixel (0 paper .. 255 ink) in rows of
// 1 + w bytes, the first byte of a row being its PNG filter type, so the
// buffer is the image data the file needs. Nothing is cleared at the start:
// each row keeps the span of pixels that have been drawn on (and cleared
// when first reached), and what lies outside is paper. A line is drawn
// segment by segment as a capsule: every pixel whose middle lies within
// reach of the segment gets the coverage for its distance d, the overlap of
// the stroke's cross-section [d - r, d + r] with the pixel's [-1/2, 1/2] (r
// half the width), looked up in a table by d squared; a pixel keeps the
// largest coverage it is given, so joins and ends come round and overlaps do
// not darken. Glyphs are drawn once per character by cairo into a mask and
// kept; cairo (and with it the font configuration) is loaded at the first
// character, so a page without text starts and runs without it.
// Records: rppng, rppng_tune, rpcairo.
#include "render/pngout.h"

#include "render/picfont.h"

#include <cairo.h>
#include <dlfcn.h>
#include <libdeflate.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace zol {
rppng_tune_rec rppng_tune = {1, 0, 0};
} // namespace zol

namespace {

// The module's own min, max and clamp: the standard ones, left out of line
// by an unoptimised build, would be exported from the shared library (the
// std namespace keeps the default visibility); these have internal linkage.
template <class T> inline T lg_max(T a, T b) { return a < b ? b : a; }
template <class T> inline T lg_min(T a, T b) { return b < a ? b : a; }
template <class T> inline T lg_clamp(T v, T lo, T hi) { return v < lo ? lo : hi < v ? hi : v; }


constexpr int    COV_TAB  = 1024;      // coverage table entries over d squared

struct RpPen {                         // a stroke's cross-section
    double r;                          // half the width
    double reach, reach2;              // coverage ends at r + 1/2
    double tscale;                     // d squared to a table index
    uint8_t cov[COV_TAB + 1];
};

struct RpGlyph {                       // a character's mask, as last drawn
    uint8_t *mask;                     // gw x gh coverage, no row filter bytes
    int32_t gw, gh;
    double  fx, fy, cw, ch;            // the cell's fractional corner and size it was drawn for
};

// The cairo routines the glyphs need, found when the first character comes.
struct rpcairo_rec {
    void *lib;
    int   state;                                 // 0 not tried, 1 loaded, -1 not to be had
    cairo_font_face_t *(*toy_font_face_create)(const char *, cairo_font_slant_t, cairo_font_weight_t);
    cairo_status_t (*font_face_status)(cairo_font_face_t *);
    cairo_surface_t *(*image_surface_create)(cairo_format_t, int, int);
    cairo_t *(*create)(cairo_surface_t *);
    void (*set_font_face)(cairo_t *, cairo_font_face_t *);
    void (*set_font_size)(cairo_t *, double);
    void (*set_font_matrix)(cairo_t *, const cairo_matrix_t *);
    void (*text_extents)(cairo_t *, const char *, cairo_text_extents_t *);
    void (*move_to)(cairo_t *, double, double);
    void (*show_text)(cairo_t *, const char *);
    cairo_status_t (*status)(cairo_t *);
    void (*destroy)(cairo_t *);
    void (*surface_flush)(cairo_surface_t *);
    void (*surface_destroy)(cairo_surface_t *);
    unsigned char *(*image_surface_get_data)(cairo_surface_t *);
    int (*image_surface_get_stride)(cairo_surface_t *);
};
rpcairo_rec rpcairo;

bool rp_cairo()
{
    rpcairo_rec &c = rpcairo;
    if (c.state)
        return c.state > 0;
    c.state = -1;
    c.lib = dlopen("libcairo.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!c.lib)
        return false;
    struct Sym { void *dst; const char *name; };
    const Sym syms[] = {
        {&c.toy_font_face_create, "cairo_toy_font_face_create"},
        {&c.font_face_status, "cairo_font_face_status"},
        {&c.image_surface_create, "cairo_image_surface_create"},
        {&c.create, "cairo_create"},
        {&c.set_font_face, "cairo_set_font_face"},
        {&c.set_font_size, "cairo_set_font_size"},
        {&c.set_font_matrix, "cairo_set_font_matrix"},
        {&c.text_extents, "cairo_text_extents"},
        {&c.move_to, "cairo_move_to"},
        {&c.show_text, "cairo_show_text"},
        {&c.status, "cairo_status"},
        {&c.destroy, "cairo_destroy"},
        {&c.surface_flush, "cairo_surface_flush"},
        {&c.surface_destroy, "cairo_surface_destroy"},
        {&c.image_surface_get_data, "cairo_image_surface_get_data"},
        {&c.image_surface_get_stride, "cairo_image_surface_get_stride"},
    };
    for (const Sym &s : syms) {
        void *f = dlsym(c.lib, s.name);
        if (!f)
            return false;
        std::memcpy(s.dst, &f, sizeof f);
    }
    c.state = 1;
    return true;
}

struct rppng_rec {                     // the page being drawn
    uint8_t *buf;                      // h rows of 1 + w bytes
    size_t   cap;                      // bytes allocated at buf
    int32_t *lo, *hi;                  // per row: the pixels cleared and drawn on (lo > hi: none)
    int32_t  rows;                     // rows allocated at lo and hi
    uint8_t *out;                      // the compressed stream
    size_t   out_cap;
    int32_t  w, h;
    uint32_t paper, ink;
    uint8_t  open;
    RpPen    line, dot;
    cairo_font_face_t *face;           // loaded at the first character
    double   adv, capital;             // the face's "M" advance and "H" height, per unit of size
    RpGlyph  glyph[256];
    struct libdeflate_compressor *z;
    int32_t  z_level;
};
rppng_rec rppng;

//-----------------------------------------------------------------------------
// [SECTION] Coverage
//-----------------------------------------------------------------------------
// - rp_pen()   the table of a cross-section of half-width r
// - rp_seg()   one segment (or a disc, when it has no length)

void rp_pen(RpPen &p, double r)
{
    p.r = r;
    p.reach = r + 0.5;
    p.reach2 = p.reach * p.reach;
    p.tscale = COV_TAB / p.reach2;
    for (int k = 0; k <= COV_TAB; ++k) {
        double d = std::sqrt((k + 0.5) / p.tscale);
        double c = lg_min(d + r, 0.5) - lg_max(d - r, -0.5);
        c = lg_clamp(c, 0.0, 1.0);
        p.cov[k] = (uint8_t)(c * 255 + 0.5);
    }
    p.cov[COV_TAB] = 0;
}

// Cuts (x0, y0)-(x1, y1) to the box [lo_x, hi_x] x [lo_y, hi_y]; false when
// nothing is left.
bool rp_clip(double &x0, double &y0, double &x1, double &y1, double lo_x, double hi_x, double lo_y,
             double hi_y)
{
    double t0 = 0, t1 = 1, dx = x1 - x0, dy = y1 - y0;
    const double pv[4] = {-dx, dx, -dy, dy};
    const double qv[4] = {x0 - lo_x, hi_x - x0, y0 - lo_y, hi_y - y0};
    for (int i = 0; i < 4; ++i) {
        if (pv[i] == 0) {
            if (qv[i] < 0)
                return false;
            continue;
        }
        double t = qv[i] / pv[i];
        if (pv[i] < 0)
            t0 = lg_max(t0, t);
        else
            t1 = lg_min(t1, t);
        if (t0 > t1)
            return false;
    }
    double ax = x0 + t0 * dx, ay = y0 + t0 * dy;
    x1 = x0 + t1 * dx, y1 = y0 + t1 * dy;
    x0 = ax, y0 = ay;
    return true;
}

// Row j's pixels (index 0 the first), pixels ilo .. ihi cleared if they were
// not yet: a page is cleared only where it is drawn on.
inline uint8_t *rp_row(int j, int ilo, int ihi)
{
    rppng_rec &g = rppng;
    uint8_t *row = g.buf + (size_t)j * ((size_t)g.w + 1) + 1;
    int32_t &lo = g.lo[j], &hi = g.hi[j];
    if (lo > hi) {
        std::memset(row + ilo, 0, (size_t)(ihi - ilo + 1));
        lo = ilo, hi = ihi;
    } else {
        if (ilo < lo)
            std::memset(row + ilo, 0, (size_t)(lo - ilo)), lo = ilo;
        if (ihi > hi)
            std::memset(row + hi + 1, 0, (size_t)(ihi - hi)), hi = ihi;
    }
    return row;
}

// Floor and ceiling of values the clipping keeps near the page (libm's
// are calls where the processor has no rounding instruction).
inline int rp_floor(double v)
{
    int i = (int)v;
    return i - (v < i);
}
inline int rp_ceil(double v)
{
    int i = (int)v;
    return i + (v > i);
}

// Clamps without branches (the compiler would branch on each pixel, and
// the pixels of a row fall either way): SSE2's minimum and maximum.
inline double rp_min(double a, double b)
{
#ifdef __SSE2__
    return _mm_cvtsd_f64(_mm_min_sd(_mm_set_sd(a), _mm_set_sd(b)));
#else
    return a < b ? a : b;
#endif
}

inline double rp_clamp01(double t)
{
#ifdef __SSE2__
    return _mm_cvtsd_f64(_mm_min_sd(_mm_max_sd(_mm_set_sd(t), _mm_setzero_pd()), _mm_set_sd(1.0)));
#else
    return t < 0 ? 0 : t > 1 ? 1 : t;
#endif
}

// A segment's capsule (or a disc when it has no length): each row is looked
// at where the band of half-width reach around the segment's line crosses
// the capsule's box.
void rp_seg(const RpPen &p, double x0, double y0, double x1, double y1)
{
    rppng_rec &g = rppng;
    const double R = p.reach, ts = p.tscale, m = R + 1;
    bool inside = x0 >= -m && x0 <= g.w + m && x1 >= -m && x1 <= g.w + m && y0 >= -m && y0 <= g.h + m &&
                  y1 >= -m && y1 <= g.h + m;     // false for NaN too
    if (!inside) {
        if (!(std::isfinite(x0) && std::isfinite(y0) && std::isfinite(x1) && std::isfinite(y1)))
            return;
        if (!rp_clip(x0, y0, x1, y1, -m, g.w + m, -m, g.h + m))
            return;
        if (!(std::isfinite(x0) && std::isfinite(y0) && std::isfinite(x1) && std::isfinite(y1)))
            return;                              // the ends so far apart that their distance overflows
    }
    const double dx = x1 - x0, dy = y1 - y0, len2 = dx * dx + dy * dy;
    const double inv = len2 > 1e-12 ? 1 / len2 : 0, dt = dx * inv;
    const double len = std::sqrt(len2);
    const bool steep = std::fabs(dy) > 1e-9;     // the band bounds each row
    const double slope = steep ? dx / dy : 0, half = steep ? std::fabs(R * len / dy) : 0;
    const double bxl = lg_min(x0, x1) - R, bxr = lg_max(x0, x1) + R;
    const int jlo = lg_max(rp_ceil(lg_min(y0, y1) - R - 0.5), 0);
    const int jhi = lg_min(rp_floor(lg_max(y0, y1) + R - 0.5), g.h - 1);
    for (int j = jlo; j <= jhi; ++j) {
        const double yc = j + 0.5, ry = yc - y0;
        double xl = bxl, xr = bxr;
        if (steep) {
            double mid = x0 + ry * slope;
            xl = lg_max(xl, mid - half);
            xr = lg_min(xr, mid + half);
        }
        int ilo = lg_max(rp_ceil(xl - 0.5), 0), ihi = lg_min(rp_floor(xr - 0.5), g.w - 1);
        if (ilo > ihi)
            continue;
        uint8_t *row = rp_row(j, ilo, ihi);
        double rx = ilo + 0.5 - x0;
        double t = (rx * dx + ry * dy) * inv;
        for (int i = ilo; i <= ihi; ++i, rx += 1, t += dt) {   // no branches: half the pixels
            double tc = rp_clamp01(t);                          // looked at are out of reach
            double ex = tc * dx - rx, ey = tc * dy - ry;
            int k = (int)rp_min((ex * ex + ey * ey) * ts, (double)COV_TAB);
            uint8_t c = p.cov[k];
            row[i] = c > row[i] ? c : row[i];
        }
    }
}

//-----------------------------------------------------------------------------
// [SECTION] Glyphs
//-----------------------------------------------------------------------------
// - rp_font()   the monospaced face and its box, at the first character
// - rp_glyph()  a character's mask for a cell

bool rp_font()
{
    rppng_rec &g = rppng;
    const rpcairo_rec &cc = rpcairo;
    if (g.face)
        return cc.font_face_status(g.face) == CAIRO_STATUS_SUCCESS;
    if (!rp_cairo())
        return false;
    g.face = cc.toy_font_face_create("monospace", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_surface_t *s = cc.image_surface_create(CAIRO_FORMAT_A8, 1, 1);
    cairo_t *cr = cc.create(s);
    cc.set_font_face(cr, g.face);
    cc.set_font_size(cr, 100);
    cairo_text_extents_t m, h;
    cc.text_extents(cr, "M", &m);
    cc.text_extents(cr, "H", &h);
    g.adv = m.x_advance > 0 ? m.x_advance / 100 : 0.6;
    g.capital = -h.y_bearing > 0 ? -h.y_bearing / 100 : 0.73;
    cc.destroy(cr);
    cc.surface_destroy(s);
    return cc.font_face_status(g.face) == CAIRO_STATUS_SUCCESS;
}

// The mask of c for a cell of cw x ch whose corner lies (fx, fy) into its
// pixel; one pixel of margin all round. Null when it cannot be drawn.
const RpGlyph *rp_glyph(int c, double fx, double fy, double cw, double ch)
{
    rppng_rec &g = rppng;
    RpGlyph &m = g.glyph[c & 255];
    auto same = [](double a, double b) { return std::fabs(a - b) < 1.0 / 64; };
    if (m.mask && same(m.fx, fx) && same(m.fy, fy) && same(m.cw, cw) && same(m.ch, ch))
        return &m;
    if (!rp_font())
        return nullptr;
    const rpcairo_rec &cc = rpcairo;
    std::free(m.mask);
    m.mask = nullptr;
    int gw = (int)std::ceil(fx + cw) + 2, gh = (int)std::ceil(fy + ch) + 2;
    cairo_surface_t *s = cc.image_surface_create(CAIRO_FORMAT_A8, gw, gh);
    cairo_t *cr = cc.create(s);
    cairo_matrix_t fm = {RP_TEXT_ADV * cw / g.adv, 0, 0, RP_TEXT_CAP * ch / g.capital, 0, 0};
    char utf8[3] = {(char)c, 0, 0};              // Latin-1 as UTF-8
    if (c >= 0x80) {
        utf8[0] = (char)(0xC0 | (c >> 6));
        utf8[1] = (char)(0x80 | (c & 0x3F));
    }
    cc.set_font_face(cr, g.face);
    cc.set_font_matrix(cr, &fm);
    cc.move_to(cr, 1 + fx, 1 + fy + ch * (1 - RP_TEXT_BASE));   // at the cell's left, on its baseline
    cc.show_text(cr, utf8);
    cc.surface_flush(s);
    bool ok = cc.status(cr) == CAIRO_STATUS_SUCCESS;
    if (ok && (m.mask = (uint8_t *)std::malloc((size_t)gw * gh)) != nullptr) {
        const uint8_t *d = cc.image_surface_get_data(s);
        int stride = cc.image_surface_get_stride(s);
        for (int y = 0; y < gh; ++y)
            std::memcpy(m.mask + (size_t)y * gw, d + (size_t)y * stride, gw);
        m.gw = gw, m.gh = gh, m.fx = fx, m.fy = fy, m.cw = cw, m.ch = ch;
    }
    cc.destroy(cr);
    cc.surface_destroy(s);
    return m.mask ? &m : nullptr;
}

//-----------------------------------------------------------------------------
// [SECTION] Run-length deflate
//-----------------------------------------------------------------------------
// Line art is mostly runs of paper. rp_runs() writes a zlib stream of one
// fixed-Huffman block in which every run of equal bytes is a literal and
// then copies of the byte before (distance 1, up to 258 bytes each): a
// blank row costs a few bits, and the encoder runs at the speed of finding
// the runs' ends eight bytes at a time. Pages with much ink compress better
// with libdeflate's matches, which rp_png_end then uses (RP_RUNS_SHARE).
// - rp_runs()  the zlib stream of n bytes into out (room for rp_runs_bound)

constexpr size_t RP_RUNS_SHARE = 24;   // runs stream above n / 24 bytes: deflate properly

struct RpBits {
    uint8_t *out;
    size_t   n;
    uint64_t acc;
    int      fill;
    void put(uint32_t code, int len)   // code already bit-reversed, LSB first
    {
        acc |= (uint64_t)code << fill;
        fill += len;
        while (fill >= 8) {
            out[n++] = (uint8_t)acc;
            acc >>= 8;
            fill -= 8;
        }
    }
};

void rp_be32(uint8_t *p, uint32_t v)
{
    p[0] = (uint8_t)(v >> 24), p[1] = (uint8_t)(v >> 16), p[2] = (uint8_t)(v >> 8), p[3] = (uint8_t)v;
}

constexpr uint32_t rp_rev(uint32_t v, int len)
{
    uint32_t r = 0;
    for (int i = 0; i < len; ++i, v >>= 1)
        r = (r << 1) | (v & 1);
    return r;
}

constexpr int RP_LEN_BASE[29] = {3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 15, 17, 19, 23, 27,
                                 31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr int RP_LEN_EXTRA[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                  2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};

struct RpFixed {                       // the fixed codes, reversed for LSB-first output
    uint16_t lit[288];
    uint8_t  lit_len[288];
    uint16_t len_sym[259];             // copy length 3..258: symbol, extra bits, their value
    uint8_t  len_extra[259];
    uint16_t len_val[259];
    constexpr RpFixed() : lit(), lit_len(), len_sym(), len_extra(), len_val()
    {
        for (int s = 0; s < 288; ++s) {
            int l = s < 144 ? 8 : s < 256 ? 9 : s < 280 ? 7 : 8;
            int c = s < 144 ? 0x30 + s : s < 256 ? 0x190 + s - 144 : s < 280 ? s - 256 : 0xC0 + s - 280;
            lit[s] = (uint16_t)rp_rev((uint32_t)c, l);
            lit_len[s] = (uint8_t)l;
        }
        for (int len = 3; len <= 258; ++len) {
            int k = 28;
            while (RP_LEN_BASE[k] > len)
                --k;
            len_sym[len] = (uint16_t)(257 + k);
            len_extra[len] = (uint8_t)RP_LEN_EXTRA[k];
            len_val[len] = (uint16_t)(len - RP_LEN_BASE[k]);
        }
    }
};

constexpr RpFixed RP_FIXED{};         // made by the compiler: no guard at run time

const RpFixed &rp_fixed() { return RP_FIXED; }

size_t rp_runs_bound(size_t n) { return n + n / 8 + 64; }   // a 9-bit literal a byte at worst

// The stream is fed runs and spans of bytes; a run goes on across what is fed.
struct RpRuns {
    RpBits   b;
    int      v;                        // the pending run's byte, -1 none
    size_t   c;                        // its length
    uint32_t adler;

    void start(uint8_t *out)
    {
        b = {out, 0, 0, 0};
        out[b.n++] = 0x78;             // zlib: deflate, 32 KiB window
        out[b.n++] = 0x01;             // no dictionary, (0x7801 % 31) == 0
        b.put(1 | (1 << 1), 3);        // the last block, fixed codes
        v = -1, c = 0, adler = 1;
    }
    void emit()                        // the pending run: a literal, then copies
    {
        const RpFixed &fx = rp_fixed();
        if (c == 0)
            return;
        b.put(fx.lit[v], fx.lit_len[v]);
        size_t rest = c - 1;
        while (rest >= 3) {
            size_t len = lg_min<size_t>(rest, 258);
            if (rest - len > 0 && rest - len < 3)
                len = rest - 3;        // leave a whole copy for what remains
            int sym = fx.len_sym[len];
            b.put(fx.lit[sym], fx.lit_len[sym]);
            if (fx.len_extra[len])
                b.put(fx.len_val[len], fx.len_extra[len]);   // extra bits go as they are
            b.put(0, 5);               // distance 1: code 0, no extra bits
            rest -= len;
        }
        for (; rest; --rest)
            b.put(fx.lit[v], fx.lit_len[v]);
        c = 0;
    }
    void run(uint8_t x, size_t k)      // k bytes of x
    {
        if (k == 0)
            return;
        // The sum of k bytes of x at once: a += k x, b += k a + x k (k + 1) / 2.
        const uint64_t M = 65521;
        uint64_t a = adler & 0xFFFF, s = adler >> 16, km = k % M;
        uint64_t tri = (k % 2 == 0 ? (k / 2) % M * ((k + 1) % M) : k % M * (((k + 1) / 2) % M)) % M;
        s = (s + km * a + x * tri) % M;
        a = (a + km * x) % M;
        adler = (uint32_t)(s << 16 | a);
        if (x != v) {
            emit();
            v = x;
        }
        c += k;
    }
    void bytes(const uint8_t *p, size_t n)
    {
        if (n == 0)
            return;
        adler = libdeflate_adler32(adler, p, n);
        for (size_t i = 0; i < n;) {
            uint8_t x = p[i];
            size_t j = i + 1;
            uint64_t word = 0x0101010101010101ull * x, w;
            while (j + 8 <= n && (std::memcpy(&w, p + j, 8), w == word))
                j += 8;
            while (j < n && p[j] == x)
                ++j;
            if (x != v) {
                emit();
                v = x;
            }
            c += j - i;
            i = j;
        }
    }
    size_t finish()
    {
        const RpFixed &fx = rp_fixed();
        emit();
        b.put(fx.lit[256], fx.lit_len[256]);   // end of block
        if (b.fill)
            b.put(0, 8 - b.fill);
        rp_be32(b.out + b.n, adler);
        return b.n + 4;
    }
};

//-----------------------------------------------------------------------------
// [SECTION] The file
//-----------------------------------------------------------------------------
// - rp_put()    one chunk: length, type, data, CRC
// - rp_filter() the rows filtered as rppng_tune asks

bool rp_put(FILE *f, const char *type, const uint8_t *data, size_t n)
{
    uint8_t head[8], tail[4];
    rp_be32(head, (uint32_t)n);
    std::memcpy(head + 4, type, 4);
    uint32_t crc = libdeflate_crc32(0, head + 4, 4);
    if (n)                                       // a null buffer would restart the sum
        crc = libdeflate_crc32(crc, data, n);
    rp_be32(tail, crc);
    return std::fwrite(head, 1, 8, f) == 8 && (n == 0 || std::fwrite(data, 1, n, f) == n) &&
           std::fwrite(tail, 1, 4, f) == 4;
}

void rp_filter(int type)
{
    rppng_rec &g = rppng;
    const size_t stride = (size_t)g.w + 1;
    for (int j = g.h - 1; j >= 0; --j) {         // backwards: each row still sees its raw neighbours
        uint8_t *row = g.buf + (size_t)j * stride;
        row[0] = (uint8_t)type;
        if (type == 1) {
            for (int i = g.w; i > 1; --i)
                row[i] = (uint8_t)(row[i] - row[i - 1]);
        } else if (type == 2 && j > 0) {
            const uint8_t *up = row - stride;
            for (int i = 1; i <= g.w; ++i)
                row[i] = (uint8_t)(row[i] - up[i]);
        }
    }
}

// libdeflate's zlib stream of the page's n bytes into rppng.out; 0 when it fails.
size_t rp_deflate(size_t n)
{
    rppng_rec &g = rppng;
    int level = lg_clamp((int)rppng_tune.level, 0, 12);
    if (!g.z || g.z_level != level) {
        if (g.z)
            libdeflate_free_compressor(g.z);
        g.z = libdeflate_alloc_compressor(level);
        g.z_level = level;
        if (!g.z)
            return 0;
    }
    size_t bound = libdeflate_zlib_compress_bound(g.z, n);
    if (bound > g.out_cap) {
        std::free(g.out);
        g.out = (uint8_t *)std::malloc(bound);
        g.out_cap = g.out ? bound : 0;
        if (!g.out)
            return 0;
    }
    return libdeflate_zlib_compress(g.z, g.buf, n, g.out, g.out_cap);
}

uint8_t rp_mix(uint32_t paper, uint32_t ink, int shift, int cov)
{
    int a = (int)(paper >> shift) & 255, b = (int)(ink >> shift) & 255;
    return (uint8_t)((a * (255 - cov) + b * cov + 127) / 255);
}

} // namespace

//-----------------------------------------------------------------------------
// [SECTION] The page
//-----------------------------------------------------------------------------
// - rp_png_begin()  a blank page
// - rp_png_line()   a polyline
// - rp_png_dot()    a disc
// - rp_png_text()   a character in its cell
// - rp_png_end()    the PNG file

int rp_png_begin(int w, int h, uint32_t paper, uint32_t ink, double width)
{
    rppng_rec &g = rppng;
    if (w < 1 || h < 1 || w > RP_PNG_MAX || h > RP_PNG_MAX)
        return RP_PNG_E_SIZE;
    size_t need = ((size_t)w + 1) * (size_t)h;
    if (need > g.cap) {                          // not cleared: rows are, where drawn on
        std::free(g.buf);
        g.buf = (uint8_t *)std::malloc(need);
        g.cap = g.buf ? need : 0;
    }
    if (h > g.rows) {
        std::free(g.lo);
        std::free(g.hi);
        g.lo = (int32_t *)std::malloc(sizeof(int32_t) * (size_t)h);
        g.hi = (int32_t *)std::malloc(sizeof(int32_t) * (size_t)h);
        g.rows = g.lo && g.hi ? h : 0;
    }
    if (!g.buf || g.rows < h)
        return RP_PNG_E_SIZE;
    for (int j = 0; j < h; ++j)
        g.lo[j] = 1, g.hi[j] = 0;
    g.w = w, g.h = h, g.paper = paper, g.ink = ink;
    if (!(width > 0 && width < 1e6))
        width = 1;
    if (g.line.r != width / 2)
        rp_pen(g.line, width / 2);
    if (g.dot.r != RP_PNG_DOT * width)
        rp_pen(g.dot, RP_PNG_DOT * width);
    g.open = 1;
    return 0;
}

void rp_png_line(const double *xy, int n)
{
    rppng_rec &g = rppng;
    if (!g.open)
        return;
    for (int i = 0; i + 1 < n; ++i, xy += 2)
        rp_seg(g.line, xy[0], xy[1], xy[2], xy[3]);
}

void rp_png_dot(double x, double y)
{
    rppng_rec &g = rppng;
    if (g.open)
        rp_seg(g.dot, x, y, x, y);
}

void rp_png_text(int c, double x, double y, double cw, double ch)
{
    rppng_rec &g = rppng;
    if (!g.open || !(std::isfinite(x) && std::isfinite(y)) || !(cw >= 1 && ch >= 1 && cw <= 4096 && ch <= 4096))
        return;
    if (x < -cw - 2 || y < -ch - 2 || x > g.w + 2 || y > g.h + 2)
        return;                                  // wholly off the page
    double ix = std::floor(x), iy = std::floor(y);
    const RpGlyph *m = rp_glyph(c & 255, x - ix, y - iy, cw, ch);
    if (!m)
        return;
    int x0 = (int)ix - 1, y0 = (int)iy - 1;
    int ilo = lg_max(x0, 0), ihi = lg_min(x0 + m->gw - 1, g.w - 1);
    if (ilo > ihi)
        return;
    for (int j = 0; j < m->gh; ++j) {
        int py = y0 + j;
        if (py < 0 || py >= g.h)
            continue;
        uint8_t *row = rp_row(py, ilo, ihi);
        const uint8_t *src = m->mask + (size_t)j * m->gw - x0;
        for (int i = ilo; i <= ihi; ++i)
            if (src[i] > row[i])
                row[i] = src[i];
    }
}

int rp_png_end(FILE *f)
{
    rppng_rec &g = rppng;
    if (!g.open)
        return RP_PNG_E_WRITE;
    g.open = 0;
    const size_t stride = (size_t)g.w + 1, n = stride * (size_t)g.h;
    // Black on white or white on black: grey levels (the coverage itself, or
    // inverted in place); any other pair of colours: a palette of 256 shades.
    bool white_paper = g.paper == 0xFFFFFF && g.ink == 0x000000;
    bool grey = white_paper || (g.paper == 0x000000 && g.ink == 0xFFFFFF);
    uint8_t paper_byte = white_paper ? 255 : 0;
    uint8_t plte[3 * 256];
    for (int k = 0; k < 256; ++k) {
        plte[3 * k] = rp_mix(g.paper, g.ink, 16, k);
        plte[3 * k + 1] = rp_mix(g.paper, g.ink, 8, k);
        plte[3 * k + 2] = rp_mix(g.paper, g.ink, 0, k);
    }
    if (white_paper) {
        for (int j = 0; j < g.h; ++j) {
            uint8_t *row = g.buf + (size_t)j * stride + 1;
            for (int i = g.lo[j]; i <= g.hi[j]; ++i)
                row[i] = (uint8_t)~row[i];
        }
    }
    size_t zn = 0;
    if (rppng_tune.encoder != 2 && rppng_tune.filter == 0) {   // runs first: cheap, enough for line art
        size_t bound = rp_runs_bound(n);
        if (bound > g.out_cap) {
            std::free(g.out);
            g.out = (uint8_t *)std::malloc(bound);
            g.out_cap = g.out ? bound : 0;
            if (!g.out)
                return RP_PNG_E_WRITE;
        }
        static RpRuns rs;
        rs.start(g.out);
        size_t give_up = rppng_tune.encoder == 1 ? bound : n / RP_RUNS_SHARE;
        for (int j = 0; j < g.h && rs.b.n < give_up; ++j) {
            const uint8_t *row = g.buf + (size_t)j * stride + 1;
            rs.run(0, 1);                        // the row's filter type: none
            if (g.lo[j] > g.hi[j]) {
                rs.run(paper_byte, (size_t)g.w);
            } else {
                rs.run(paper_byte, (size_t)g.lo[j]);
                rs.bytes(row + g.lo[j], (size_t)(g.hi[j] - g.lo[j] + 1));
                rs.run(paper_byte, (size_t)(g.w - 1 - g.hi[j]));
            }
        }
        zn = rs.b.n < give_up ? rs.finish() : 0;
    }
    if (!zn) {                                   // the whole page for libdeflate
        for (int j = 0; j < g.h; ++j) {
            uint8_t *row = g.buf + (size_t)j * stride;
            row[0] = 0;
            if (g.lo[j] > g.hi[j]) {
                std::memset(row + 1, paper_byte, (size_t)g.w);
            } else {
                std::memset(row + 1, paper_byte, (size_t)g.lo[j]);
                std::memset(row + 2 + g.hi[j], paper_byte, (size_t)(g.w - 1 - g.hi[j]));
            }
        }
        if (rppng_tune.filter == 1 || rppng_tune.filter == 2)
            rp_filter(rppng_tune.filter);
        if ((zn = rp_deflate(n)) == 0)
            return RP_PNG_E_WRITE;
    }
    uint8_t ihdr[13];
    rp_be32(ihdr, (uint32_t)g.w);
    rp_be32(ihdr + 4, (uint32_t)g.h);
    ihdr[8] = 8;                                 // 8 bits a pixel
    ihdr[9] = grey ? 0 : 3;                      // grey, or palette
    ihdr[10] = ihdr[11] = ihdr[12] = 0;          // deflate, adaptive filters, no interlace
    static const uint8_t sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    bool ok = std::fwrite(sig, 1, 8, f) == 8 && rp_put(f, "IHDR", ihdr, 13) &&
              (grey || rp_put(f, "PLTE", plte, sizeof plte));
    for (size_t at = 0; ok && at < zn; at += 1u << 30)   // chunks stay below 2^31 bytes
        ok = rp_put(f, "IDAT", g.out + at, lg_min(zn - at, (size_t)1 << 30));
    ok = ok && rp_put(f, "IEND", nullptr, 0);
    ok = std::fflush(f) == 0 && ok && !std::ferror(f);
    return ok ? 0 : RP_PNG_E_WRITE;
}
