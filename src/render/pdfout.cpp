// pdfout.cpp -- PDF documents: the objects, the pages' content streams in
// compressed pieces, the cross-reference table.
//
// Objects: 1 the catalogue, 2 the page tree (written last, when its pages
// are known), 3 the Courier font; then, page by page, the pieces of its
// content (each a stream object of its own, the page's /Contents being their
// array: a content stream may be split between any two tokens) and the page.
// The content maps sixteenths to points with one cm, so every coordinate is
// an integer; the paper is a filled rectangle; lines and dots are stroked
// with round caps and joins, a dot being a path of no length under a wider pen.
// Records: rppdf, rppdf_tune.
#include "render/pdfout.h"

#include "render/picfmt.h"
#include "render/picfont.h"

#include <libdeflate.h>

#include <cmath>
#include <cstdlib>

namespace zol {
rppdf_tune_rec rppdf_tune = {1};
} // namespace zol

namespace {

// The module's own min, max and clamp: the standard ones, left out of line
// by an unoptimised build, would be exported from the shared library (the
// std namespace keeps the default visibility); these have internal linkage.
template <class T> inline T lg_max(T a, T b) { return a < b ? b : a; }
template <class T> inline T lg_min(T a, T b) { return b < a ? b : a; }
template <class T> inline T lg_clamp(T v, T lo, T hi) { return v < lo ? lo : hi < v ? hi : v; }


// A list of numbers that grows as the document does (malloc'd: the library
// links no C++ run-time of its own).
template <class T> struct PdList {
    T     *v;
    size_t n, cap;
    bool put(size_t i, T x)              // v[i] = x, the list grown to hold it (0 between)
    {
        if (i >= cap) {
            size_t c = lg_max<size_t>(cap * 2, lg_max<size_t>(i + 1, 64));
            T *w = (T *)std::realloc(v, c * sizeof(T));
            if (!w)
                return false;
            std::memset(w + cap, 0, (c - cap) * sizeof(T));
            v = w, cap = c;
        }
        v[i] = x;
        n = lg_max(n, i + 1);
        return true;
    }
    bool push(T x) { return put(n, x); }
};

// Courier's advance and capitals' height (its font metrics), per unit of size.
constexpr double FONT_ADV = 0.60, FONT_CAP = 0.562;

enum PdfOpen { PO_NONE, PO_LINES, PO_DOTS, PO_TEXT };

struct rppdf_rec {                // the document being written
    FILE    *f;
    uint64_t pos;                 // bytes written to f
    uint8_t  fail;                // 1 a write failed
    uint8_t  doc, page;           // 1 open
    int32_t  open;                // PdfOpen: the path or text object being filled
    int32_t  run;                 // points in the open path
    int32_t  pen;                 // PO_LINES or PO_DOTS: the width set
    int32_t  next_obj;            // the next object number
    PdList<uint64_t> offs;        // offs.v[n]: where object n begins (0: not yet)
    PdList<int32_t>  kids;        // the pages' objects
    PdList<int32_t>  parts;       // the open page's content objects
    double   w, h;                // the page's size in points
    char     line_w[32], dot_w[32], ink[40];
    double   font_size, font_tz;  // sixteenths; the horizontal scaling, per cent
    struct libdeflate_compressor *z;
    int32_t  z_level;
    uint8_t *zbuf;                // a compressed piece
    size_t   zcap;
    RpBuf    b;                   // the content being made
    RpBuf    t;                   // the objects' own text, written out as it fills
};
rppdf_rec rppdf;

void pd_write(const void *p, size_t n)
{
    rppdf_rec &d = rppdf;
    if (n && std::fwrite(p, 1, n, d.f) != n)
        d.fail = 1;
    d.pos += n;
}

// The objects' text goes through d.t: pd_out writes it, pd_troom makes room.
void pd_out()
{
    rppdf_rec &d = rppdf;
    pd_write(d.t.data, d.t.n);
    d.t.n = 0;
}

inline RpBuf &pd_troom()
{
    if (!rp_room(rppdf.t))
        pd_out();
    return rppdf.t;
}

void pd_text(const char *s)
{
    pd_out();
    pd_write(s, std::strlen(s));
}

// A list of object references, ten a line.
void pd_refs(const PdList<int32_t> &l)
{
    for (size_t i = 0; i < l.n; ++i) {
        RpBuf &t = pd_troom();
        rp_int(t, l.v[i]);
        rp_str(t, (i + 1) % 10 ? " 0 R " : " 0 R\n");
    }
}

int32_t pd_begin_obj()
{
    rppdf_rec &d = rppdf;
    pd_out();
    int32_t n = d.next_obj++;
    if (!d.offs.put((size_t)n, d.pos))
        d.fail = 1;
    rp_int(d.t, n);
    rp_str(d.t, " 0 obj\n");
    pd_out();
    return n;
}

// The content held so far as one compressed stream object of the page.
void pd_piece()
{
    rppdf_rec &d = rppdf;
    if (!d.b.n)
        return;
    int level = lg_clamp((int)rppdf_tune.level, 0, 12);
    if (!d.z || d.z_level != level) {
        if (d.z)
            libdeflate_free_compressor(d.z);
        d.z = libdeflate_alloc_compressor(level);
        d.z_level = level;
    }
    size_t zn = 0;
    if (d.z) {
        size_t bound = libdeflate_zlib_compress_bound(d.z, d.b.n);
        if (bound > d.zcap) {
            std::free(d.zbuf);
            d.zbuf = (uint8_t *)std::malloc(bound);
            d.zcap = d.zbuf ? bound : 0;
        }
        if (d.zbuf)
            zn = libdeflate_zlib_compress(d.z, d.b.data, d.b.n, d.zbuf, d.zcap);
    }
    if (zn == 0)
        d.fail = 1;
    if (!d.parts.push(pd_begin_obj()))
        d.fail = 1;
    rp_str(d.t, "<< /Length ");
    rp_int(d.t, (int64_t)zn);
    rp_str(d.t, " /Filter /FlateDecode >>\nstream\n");
    pd_out();
    pd_write(d.zbuf, zn);
    pd_text("\nendstream\nendobj\n");
    d.b.n = 0;
}

inline void pd_room()
{
    if (!rp_room(rppdf.b))
        pd_piece();
}

void pd_colour(char *dst, uint32_t c, const char *op)
{
    RpBuf t;
    t.n = 0;
    for (int s = 16; s >= 0; s -= 8) {
        rp_dec(t, ((c >> s) & 255) / 255.0);
        rp_chr(t, ' ');
    }
    rp_str(t, op);
    std::memcpy(dst, t.data, t.n);
    dst[t.n] = 0;
}

void pd_close()
{
    rppdf_rec &d = rppdf;
    pd_room();
    if (d.open == PO_LINES || d.open == PO_DOTS)
        rp_str(d.b, "S\n");
    else if (d.open == PO_TEXT)
        rp_str(d.b, "ET\n");
    d.open = PO_NONE;
    d.run = 0;
}

void pd_want(int kind)
{
    rppdf_rec &d = rppdf;
    if (d.open == kind && (kind == PO_TEXT || d.run < RP_PDF_RUN))
        return;
    pd_close();
    pd_room();
    if (kind != PO_TEXT && d.pen != kind) {
        rp_str(d.b, kind == PO_LINES ? d.line_w : d.dot_w);
        d.pen = kind;
    }
    if (kind == PO_TEXT) {
        rp_str(d.b, "BT /F1 ");
        rp_dec(d.b, d.font_size);
        rp_str(d.b, " Tf ");
        rp_dec(d.b, d.font_tz);
        rp_str(d.b, " Tz\n");
    }
    d.open = kind;
}

void pd_point(int32_t x, int32_t y, char op)
{
    RpBuf &b = rppdf.b;
    rp_int(b, x);
    rp_chr(b, ' ');
    rp_int(b, y);
    rp_chr(b, ' ');
    rp_chr(b, op);
    rp_chr(b, (++rppdf.run & 7) ? ' ' : '\n');
}

} // namespace

//-----------------------------------------------------------------------------
// [SECTION] The document and its pages
//-----------------------------------------------------------------------------
// - rp_pdf_open()   the head, the catalogue and the font
// - rp_pdf_begin()  a page: the scale, the paper, the pens
// - rp_pdf_line()   a polyline
// - rp_pdf_dot()    a disc
// - rp_pdf_text()   a character in its cell
// - rp_pdf_end()    the page's last piece and the page object
// - rp_pdf_close()  the page tree, the cross-reference table, the trailer

int rp_pdf_open(FILE *f)
{
    rppdf_rec &d = rppdf;
    d.f = f;
    d.pos = 0;
    d.fail = 0;
    d.doc = 1;
    d.page = 0;
    d.next_obj = 1;
    d.offs.n = 0;
    d.kids.n = 0;
    d.t.n = 0;
    pd_text("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n");
    pd_begin_obj();
    pd_text("<< /Type /Catalog /Pages 2 0 R >>\nendobj\n");
    d.next_obj = 3;                              // 2, the page tree, comes last
    pd_begin_obj();
    pd_text("<< /Type /Font /Subtype /Type1 /BaseFont /Courier /Encoding /WinAnsiEncoding >>\nendobj\n");
    return d.fail ? RP_PDF_E_WRITE : 0;
}

int rp_pdf_begin(double w, double h, double scale, uint32_t paper, uint32_t ink, double width)
{
    rppdf_rec &d = rppdf;
    if (!d.doc)
        return RP_PDF_E_WRITE;
    if (d.page)
        rp_pdf_end();
    if (!(w > 0 && w < 1e6))
        w = 1;
    if (!(h > 0 && h < 1e6))
        h = 1;
    if (!(scale > 0 && scale < 1e6))
        scale = 1;
    if (!(width > 0 && width < 1e6))
        width = 1;
    d.page = 1;
    d.w = w * scale;
    d.h = h * scale;
    d.parts.n = 0;
    d.open = PO_NONE;
    d.run = 0;
    d.pen = PO_NONE;
    d.font_size = 0;
    RpBuf t;
    t.n = 0;
    rp_dec(t, width * 16);
    rp_str(t, " w\n");
    std::memcpy(d.line_w, t.data, t.n);
    d.line_w[t.n] = 0;
    t.n = 0;
    rp_dec(t, 2 * RP_PDF_DOT * width * 16);
    rp_str(t, " w\n");
    std::memcpy(d.dot_w, t.data, t.n);
    d.dot_w[t.n] = 0;

    RpBuf &b = d.b;
    b.n = 0;
    rp_str(b, "q\n");
    rp_dec(b, scale / 16);
    rp_str(b, " 0 0 ");
    rp_dec(b, scale / 16);
    rp_str(b, " 0 0 cm\n");
    char c[40];
    pd_colour(c, paper, "rg\n");
    rp_str(b, c);
    rp_str(b, "0 0 ");
    rp_int(b, rp_sixteenths(w));
    rp_chr(b, ' ');
    rp_int(b, rp_sixteenths(h));
    rp_str(b, " re f\n1 J 1 j\n");
    pd_colour(c, ink, "RG\n");
    rp_str(b, c);
    pd_colour(c, ink, "rg\n");
    rp_str(b, c);
    return 0;
}

void rp_pdf_line(const double *xy, int n)
{
    rppdf_rec &d = rppdf;
    if (!d.page || n < 2)
        return;
    int32_t x = rp_sixteenths(xy[0]), y = rp_sixteenths(xy[1]);
    pd_want(PO_LINES);
    pd_room();
    pd_point(x, y, 'm');
    for (int i = 1; i < n; ++i) {
        x = rp_sixteenths(xy[2 * i]), y = rp_sixteenths(xy[2 * i + 1]);
        if (d.run >= RP_PDF_RUN) {               // stroke what is held, go on from here
            int32_t px = rp_sixteenths(xy[2 * i - 2]), py = rp_sixteenths(xy[2 * i - 1]);
            pd_want(PO_LINES);
            pd_room();
            pd_point(px, py, 'm');
        }
        pd_room();
        pd_point(x, y, 'l');
    }
}

void rp_pdf_dot(double x, double y)
{
    rppdf_rec &d = rppdf;
    if (!d.page)
        return;
    pd_want(PO_DOTS);
    pd_room();
    int32_t px = rp_sixteenths(x), py = rp_sixteenths(y);
    pd_point(px, py, 'm');
    pd_point(px, py, 'l');
}

void rp_pdf_text(int c, double x, double y, double cw, double ch)
{
    rppdf_rec &d = rppdf;
    c &= 255;
    if (!d.page || c <= 0x20 || (c >= 0x7F && c < 0xA0) || !(cw > 0 && ch > 0 && cw < 1e6 && ch < 1e6))
        return;                                  // controls and blanks show nothing
    double size = RP_TEXT_CAP * ch / FONT_CAP * 16, tz = 100 * RP_TEXT_ADV * cw * 16 / (FONT_ADV * size);
    if (d.open == PO_TEXT && (std::fabs(size - d.font_size) > 1e-6 || std::fabs(tz - d.font_tz) > 1e-6))
        pd_close();                              // another cell size: a text object of its own
    d.font_size = size;
    d.font_tz = tz;
    pd_want(PO_TEXT);
    pd_room();
    RpBuf &b = d.b;
    rp_str(b, "1 0 0 1 ");                       // at the cell's left, on its baseline
    rp_int(b, rp_sixteenths(x));
    rp_chr(b, ' ');
    rp_int(b, rp_sixteenths(y + RP_TEXT_BASE * ch));
    rp_str(b, " Tm (");
    if (c == '(' || c == ')' || c == '\\') {
        rp_chr(b, '\\');
        rp_chr(b, (char)c);
    } else if (c < 0x80) {
        rp_chr(b, (char)c);
    } else {                                     // WinAnsi is Latin-1 here: an octal escape
        rp_chr(b, '\\');
        rp_chr(b, (char)('0' + (c >> 6)));
        rp_chr(b, (char)('0' + ((c >> 3) & 7)));
        rp_chr(b, (char)('0' + (c & 7)));
    }
    rp_str(b, ") Tj\n");
}

int rp_pdf_end()
{
    rppdf_rec &d = rppdf;
    if (!d.page)
        return RP_PDF_E_WRITE;
    pd_close();
    rp_str(d.b, "Q\n");
    pd_piece();
    if (!d.kids.push(pd_begin_obj()))
        d.fail = 1;
    RpBuf &t = d.t;
    rp_str(t, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 ");
    rp_dec(t, d.w);
    rp_chr(t, ' ');
    rp_dec(t, d.h);
    rp_str(t, "] /Resources << /Font << /F1 3 0 R >> >>\n/Contents [");
    pd_refs(d.parts);
    pd_text("] >>\nendobj\n");
    d.page = 0;
    return d.fail ? RP_PDF_E_WRITE : 0;
}

int rp_pdf_close()
{
    rppdf_rec &d = rppdf;
    if (!d.doc)
        return RP_PDF_E_WRITE;
    if (d.page)
        rp_pdf_end();
    pd_out();
    if (!d.offs.put(2, d.pos))
        d.fail = 1;
    rp_str(d.t, "2 0 obj\n<< /Type /Pages /Kids [");
    pd_refs(d.kids);
    RpBuf &t = pd_troom();
    rp_str(t, "] /Count ");
    rp_int(t, (int64_t)d.kids.n);
    rp_str(t, " >>\nendobj\n");
    pd_out();
    uint64_t xref = d.pos;
    rp_str(d.t, "xref\n0 ");
    rp_int(d.t, d.next_obj);
    rp_str(d.t, "\n0000000000 65535 f \n");
    for (int32_t n = 1; n < d.next_obj; ++n) {   // ten digits of offset, then the rest of the row
        RpBuf &r = pd_troom();
        uint64_t at = (size_t)n < d.offs.n ? d.offs.v[n] : 0;
        for (int i = 9; i >= 0; --i, at /= 10)
            r.data[r.n + i] = (char)('0' + at % 10);
        r.n += 10;
        rp_str(r, " 00000 n \n");
    }
    RpBuf &e = pd_troom();
    rp_str(e, "trailer\n<< /Size ");
    rp_int(e, d.next_obj);
    rp_str(e, " /Root 1 0 R >>\nstartxref\n");
    rp_int(e, (int64_t)xref);
    rp_str(e, "\n%%EOF\n");
    pd_out();
    d.doc = 0;
    if (std::fflush(d.f) != 0 || std::ferror(d.f))
        d.fail = 1;
    return d.fail || d.kids.n == 0 ? RP_PDF_E_WRITE : 0;
}
