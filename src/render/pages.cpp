// pages.cpp -- the pages of a rendered stream: SVG, PDF and PNG drawn by the
// picture writers (pngout.h, svgout.h, pdfout.h) from the lines, dots and
// characters that the terminal model or the picture device hands over.
//
// A page is what the stream draws between two clears. It is opened when it
// first draws (so that a piece that is only cleared or only holds dialogue
// text costs nothing), drawn straight into its writer and finished when the
// next clear or the end comes: PNG and SVG one file a page, PDF one
// document. Only the page being drawn is held: a PNG page as the writer's
// coverage raster, an SVG page as the file being written, a PDF page as the
// piece of content being compressed.
//
// Files: each is written through lg_out_open, under a temporary name beside
// its own and renamed onto it when complete, so that a failure or a second
// run writing the same name never leaves half a file and no other name is
// touched. The first page's name is known only when a second page begins
// (NAME-1.EXT) or the stream ends (NAME.EXT): until then a PNG page waits in
// the raster and an SVG page in its temporary file, which takes the name
// NAME-1.EXT when the second page begins (lg_out_rename). A device or a pipe
// as the output takes every page in turn, as does rndset.stream.
//
// Lines: vectors that continue one another are handed to the writer as one
// polyline, a vector in the same direction as the one before extending it;
// a move to where the beam stands (the encoder's re-entry into graph mode
// after every chunk) does not break a line. Dots: a zero-length vector is a
// disc of RND_DOT stroke widths, unless it lies at the end of the vector
// just drawn or at the start of the one that follows (it is under that
// line). Text: the characters of a piece are held in a table of their places
// (a place written again keeps the last character, as the terminal's cell
// does) and drawn when the page or tile is complete, in the writers' cells
// sized as xterm draws its own (picfont.h). Addresses are the terminal's, y
// upwards; an address is the middle of its pixel.
// Records: rndset, rndres, rndtrm, rndpag and its buffers rndbuf.
#include "render/render.h"

#include "render/pdfout.h"
#include "render/pngout.h"
#include "render/svgout.h"

#include <strings.h>
#include <sys/stat.h>

#include <cerrno>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "core/genrle.h"
#include "core/outfil.h"

namespace zol {
rndset_rec rndset;
rndres_rec rndres;
rndtrm_rec rndtrm;
} // namespace zol

namespace {

// The module's own min, max and clamp: the standard ones, left out of line
// by an unoptimised build, would be exported from the shared library (the
// std namespace keeps the default visibility); these have internal linkage.
template <class T> inline T lg_max(T a, T b) { return a < b ? b : a; }
template <class T> inline T lg_min(T a, T b) { return b < a ? b : a; }
template <class T> inline T lg_clamp(T v, T lo, T hi) { return v < lo ? lo : hi < v ? hi : v; }


constexpr int RUN_MAX   = 4096;     // points of a polyline handed over at once
constexpr int DOT_MAX   = 1024;     // dots handed over at once
constexpr int TEXT_HASH = 16384;    // slots of the index of character places
static_assert(TEXT_HASH > RND_TEXT_MAX && (TEXT_HASH & (TEXT_HASH - 1)) == 0 && RND_TEXT_MAX < 65536,
              "a free slot is always found; a slot holds a place's number");

enum PageState { PG_NONE, PG_OPEN, PG_SKIP };

struct RndChr { int16_t x, y; uint8_t c; };

struct rndpag_rec {               // the page being drawn and the output
    int32_t state;                // PageState of the current piece
    int32_t clears;               // clears seen
    int32_t counted;              // pages numbered so far
    int32_t drawn;                // pages begun in a writer
    int32_t written;              // pages written
    int32_t fail;                 // first failure, RND_E_*
    uint32_t told;                // failures told, a bit for each RND_E_*
    uint8_t stop;                 // 1 nothing more is drawn: a limit, a write failure
    uint8_t direct;               // 1 the output is a device or a pipe: every page into it
    uint8_t limited;              // 1 text was cut: the run ends with RND_E_LIMIT
    uint8_t run_open;             // 1 run is open (PDF, a device, a pipe)
    uint8_t pdf_open;             // 1 the PDF document is begun in run's stream
    uint8_t scale_told;           // 1 a page scaled down to the bounds is told
    uint8_t svg_open;             // 1 svg is the file of the SVG page being written or held
    uint8_t pend;                 // 1 the first page is complete, its name not yet known
    int32_t pend_n;               // its number
    lg_outfile run;               // the one output of the run
    lg_outfile svg;               // an SVG page's own file
    char    svg_name[1100];       // the name it was opened for
    double  pen_x, pen_y;         // where the last vector ended
    uint8_t arrived;              // 1 the beam stands at pen, reached by a vector
    uint8_t dot_wait;             // 1 a dot at dot_x, dot_y waits for what follows
    uint8_t chain;                // 1 the next vector may continue the polyline
    double  dot_x, dot_y;         // (addresses; reals from a device of reals)
    double  ldx, ldy;             // the direction of the polyline's last step
    int32_t nrun;                 // points in rndbuf.line
    int32_t ndot;                 // dots in rndbuf.dots
    int32_t ntext;                // places held in rndbuf.text
    int32_t glyphs;               // characters drawn on the page
    uint8_t text_cut;             // 1 a place was left out
    uint8_t cut_told;             // 1 the page's cut is told
    uint8_t group;                // 1 between rndgrp(1) and rndgrp(0)
    uint8_t has_ext;              // 1 ext_* holds the group's extent (rndext)
    double  off_x, off_y;         // offset of the tile being drawn
    double  stroke;               // the stroke width in addresses: rndset.width, wider on a
                                  //   page scaled down to the bounds (as many pixels as before)
    double  ext_x0, ext_y0, ext_x1, ext_y1;   // the group's extent, addresses
    double  x0, y0, h;            // the open page's lower left and height, addresses
    double  k, cx, cy;            // PNG: pixels an address, the margins
};
rndpag_rec rndpag;

// The buffers of the page, apart: what they hold is counted in rndpag, so a
// new run leaves them as they are (no page of them is touched before it is
// used); the index is all free whenever rndpag.ntext is 0.
struct rndbuf_rec {
    double  line[2 * RUN_MAX];    // the polyline being gathered, addresses
    double  dots[2 * DOT_MAX];
    double  xy[2 * RUN_MAX];      // the same in the writer's units
    RndChr  text[RND_TEXT_MAX];   // the piece's character places, in the order first written
    uint16_t slot[TEXT_HASH];     // their index by place: 0 free, else the place's number + 1
};
rndbuf_rec rndbuf;

//-----------------------------------------------------------------------------
// [SECTION] Notes and failures
//-----------------------------------------------------------------------------
// - rndnote()  a line to rndset.notes
// - rndfail()  a failure: the first one kept, each kind told once

void rndnotev(const char *fmt, va_list ap)
{
    if (!rndset.notes)
        return;
    std::fputs("zolfa-render: ", rndset.notes);
    std::vfprintf(rndset.notes, fmt, ap);
    std::fputc('\n', rndset.notes);
}

void rndnote(const char *fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    rndnotev(fmt, ap);
    va_end(ap);
}

// fmt null: nothing to tell (the command tells it).
void rndfail(int e, const char *fmt = nullptr, ...)
{
    rndpag_rec &p = rndpag;
    if (!p.fail)
        p.fail = e;
    if (!fmt || (p.told & (1u << e)))
        return;
    p.told |= 1u << e;
    va_list ap;
    va_start(ap, fmt);
    if (!rndres.why[0]) {
        va_list aq;
        va_copy(aq, ap);
        std::vsnprintf(rndres.why, sizeof rndres.why, fmt, aq);
        va_end(aq);
    }
    rndnotev(fmt, ap);
    va_end(ap);
}

// A name as it is shown: control bytes as '?'.
const char *rndshow(const char *name)
{
    static char shown[1100];
    size_t i = 0;
    for (; name[i] && i + 1 < sizeof shown; ++i)
        shown[i] = lg_ctl_byte((unsigned char)name[i]) ? '?' : name[i];
    shown[i] = 0;
    return shown;
}

// A write that failed: the run stops, the reason told with the name.
void rndlost(const char *name, int e)
{
    rndfail(RND_E_WRITE, "cannot write %s: %s", rndshow(rndset.stream ? "the stream" : name),
            std::strerror(e ? e : EIO));
    rndpag.stop = 1;
}

//-----------------------------------------------------------------------------
// [SECTION] Output files
//-----------------------------------------------------------------------------
// - rndname()   the file of page n
// - rndrun()    the run's one output (PDF, a device, a pipe, rndset.stream)
// - rndpng()    a finished PNG page into its file
// - rndsvg_close()  an SVG page's file complete under its name

void rndname(int n, char *dst, size_t size)
{
    const char *out = rndset.out;
    if (n == 0) {
        std::snprintf(dst, size, "%s", out);
        return;
    }
    const char *dot = std::strrchr(out, '.');
    const char *slash = std::strrchr(out, '/');
    int base = (dot && (!slash || dot > slash)) ? (int)(dot - out) : (int)std::strlen(out);
    std::snprintf(dst, size, "%.*s-%d%s", base, out, n, out + base);
}

// True when each page has a file of its own, named by its number when there
// are several.
bool rndper_page()
{
    return rndset.kind != RND_PDF && !rndset.stream && !rndpag.direct;
}

// The name of page n's own file: OUT's for a single page asked for or for a
// first page (renamed when a second comes), else numbered.
void rndpage_name(int n, char *dst, size_t size)
{
    rndname(rndset.page || n == 1 ? 0 : n, dst, size);
}

void rndwrote(const char *name)
{
    ++rndres.files;
    if (rndres.files == 1)
        std::snprintf(rndres.first, sizeof rndres.first, "%.1090s", name);
    std::snprintf(rndres.last, sizeof rndres.last, "%.1090s", name);
}

FILE *rndrun()
{
    rndpag_rec &p = rndpag;
    if (rndset.stream)
        return rndset.stream;
    if (!p.run_open) {
        if (p.stop)
            return nullptr;
        if (int e = lg_out_open(&p.run, rndset.out)) {
            rndlost(rndset.out, e);
            return nullptr;
        }
        p.run_open = 1;
    }
    return p.run.f;
}

// The PNG page held by the writer, written as the file name or into the
// run's output.
void rndpng(const char *name)
{
    rndpag_rec &p = rndpag;
    bool per = rndper_page();
    lg_outfile own;
    FILE *f;
    if (per) {
        if (int e = lg_out_open(&own, name)) {
            rndlost(name, e);
            return;
        }
        f = own.f;
    } else if (!(f = rndrun())) {
        return;                                  // told
    }
    errno = 0;
    int e = 0;
    if (rp_png_end(f) != 0)
        e = errno ? errno : EIO;
    if (per && e)
        lg_out_abandon(&own);
    else if (per)
        e = lg_out_close(&own);
    if (e) {
        rndlost(name, e);
        return;
    }
    ++p.written;
    if (per)
        rndwrote(name);
}

// The SVG page's own file, complete, under the name it was opened for.
void rndsvg_close()
{
    rndpag_rec &p = rndpag;
    p.svg_open = 0;
    if (int e = lg_out_close(&p.svg)) {
        rndlost(p.svg_name, e);
        return;
    }
    ++p.written;
    rndwrote(p.svg_name);
}

// The first page, held until a second page begins (several: its number in
// the name) or the stream ends (one: the output's own name).
void rndemit_pending(bool several)
{
    rndpag_rec &p = rndpag;
    if (!p.pend)
        return;
    p.pend = 0;
    char name[1100];
    rndname(several ? p.pend_n : 0, name, sizeof name);
    if (rndset.kind == RND_PNG) {
        rndpng(name);
        return;
    }
    if (several) {
        if (int e = lg_out_rename(&p.svg, name)) {
            p.svg_open = 0;                      // abandoned
            rndlost(name, e);
            return;
        }
        std::snprintf(p.svg_name, sizeof p.svg_name, "%s", name);
    }
    rndsvg_close();
}

//-----------------------------------------------------------------------------
// [SECTION] A page in its writer
//-----------------------------------------------------------------------------
// - rndbegin()  the writer's page for the extent
// - rndwrite()  the page complete: written, or held until its name is known

uint32_t rndpaper() { return rndset.dark ? 0x000000 : 0xFFFFFF; }
uint32_t rndink() { return rndset.dark ? 0xBFFFBF : 0x000000; }

// Begins the page numbered n that shows the addresses x0 .. x0 + w,
// y0 .. y0 + h in the writer of the run's kind.
bool rndbegin(int n, double x0, double y0, double w, double h)
{
    rndpag_rec &p = rndpag;
    p.x0 = x0, p.y0 = y0, p.h = h;
    p.k = 1, p.cx = p.cy = 0;
    p.stroke = rndset.width;
    if (rndset.kind == RND_PNG) {
        int pw = (int)std::ceil(w), ph = (int)std::ceil(h);
        if (rndset.png_w > 0 && rndset.png_h > 0) {
            p.k = std::fmin(rndset.png_w / w, rndset.png_h / h);
            pw = rndset.png_w;
            ph = rndset.png_h;
            p.cx = (pw - p.k * w) / 2;
            p.cy = (ph - p.k * h) / 2;
        } else if (w > RND_SIDE_MAX || h > RND_SIDE_MAX || w * h > RND_PIXELS_MAX) {
            p.k = std::fmin(std::fmin(RND_SIDE_MAX / w, RND_SIDE_MAX / h), std::sqrt(RND_PIXELS_MAX / (w * h)));
            pw = lg_max(1, (int)(w * p.k));
            ph = lg_max(1, (int)(h * p.k));
            p.stroke = rndset.width / p.k;
            if (!p.scale_told)
                rndnote("page %d is %.0f x %.0f addresses: drawn scaled down to %d x %d pixels (a picture "
                        "has at most %d pixels, %d a side; later pages as large are scaled too)",
                        n, w, h, pw, ph, RND_PIXELS_MAX, RND_SIDE_MAX);
            p.scale_told = 1;
        }
        if (rp_png_begin(pw, ph, rndpaper(), rndink(), p.k * p.stroke) != 0) {
            rndfail(RND_E_SURFACE, "cannot make a picture of %d x %d pixels for page %d: out of memory", pw,
                    ph, n);
            return false;
        }
        return true;
    }
    FILE *f;
    if (rndset.kind == RND_SVG && rndper_page()) {
        rndpage_name(n, p.svg_name, sizeof p.svg_name);
        if (int e = lg_out_open(&p.svg, p.svg_name)) {
            rndlost(p.svg_name, e);
            return false;
        }
        p.svg_open = 1;
        f = p.svg.f;
    } else if (!(f = rndrun())) {
        return false;                            // told
    }
    if (rndset.kind == RND_SVG)
        return rp_svg_begin(f, w, h, RND_PT, rndpaper(), rndink(), p.stroke) == 0;
    if (!p.pdf_open) {
        errno = 0;
        if (rp_pdf_open(f) != 0) {
            rndlost(rndset.out, errno);
            return false;
        }
        p.pdf_open = 1;
    }
    return rp_pdf_begin(w, h, RND_PT, rndpaper(), rndink(), p.stroke) == 0;
}

void rndwrite()
{
    rndpag_rec &p = rndpag;
    bool first = rndper_page() && !rndset.page && p.counted == 1;
    if (rndset.kind == RND_PNG) {
        if (first) {                             // its name waits for the next page
            p.pend = 1;
            p.pend_n = p.counted;
            return;
        }
        char name[1100];
        rndname(rndset.page || !rndper_page() ? 0 : p.counted, name, sizeof name);
        rndpng(name);
        return;
    }
    errno = 0;
    int r = rndset.kind == RND_SVG ? rp_svg_end() : rp_pdf_end();
    if (r != 0) {
        int e = errno;
        if (p.svg_open) {
            p.svg_open = 0;
            lg_out_abandon(&p.svg);
        }
        rndlost(rndset.kind == RND_SVG && rndper_page() ? p.svg_name : rndset.out, e);
        return;
    }
    if (!p.svg_open) {                           // a PDF page, or an SVG page into the run's output
        ++p.written;
        return;
    }
    if (first) {
        p.pend = 1;
        p.pend_n = p.counted;
        return;
    }
    rndsvg_close();
}

//-----------------------------------------------------------------------------
// [SECTION] Lines, dots, characters
//-----------------------------------------------------------------------------
// - rndx(), rndy()  an address to the writer's units
// - rndrun_out()    the polyline gathered to the writer
// - rnddots()       the dots held to the writer
// - rndglyph()      one character in its cell

inline double rndx(double x)
{
    const rndpag_rec &p = rndpag;
    double u = x + p.off_x + 0.5 - p.x0;
    return rndset.kind == RND_PNG ? p.cx + p.k * u : u;
}

inline double rndy(double y)
{
    const rndpag_rec &p = rndpag;
    double u = y + p.off_y + 0.5 - p.y0;
    return rndset.kind == RND_PNG ? p.cy + p.k * (p.h - u) : u;
}

void rndrun_out()
{
    rndpag_rec &p = rndpag;
    if (p.nrun >= 2) {
        for (int i = 0; i < p.nrun; ++i) {
            rndbuf.xy[2 * i] = rndx(rndbuf.line[2 * i]);
            rndbuf.xy[2 * i + 1] = rndy(rndbuf.line[2 * i + 1]);
        }
        if (rndset.kind == RND_PNG)
            rp_png_line(rndbuf.xy, p.nrun);
        else if (rndset.kind == RND_SVG)
            rp_svg_line(rndbuf.xy, p.nrun);
        else
            rp_pdf_line(rndbuf.xy, p.nrun);
    }
    p.nrun = 0;
}

void rnddots()
{
    rndpag_rec &p = rndpag;
    for (int i = 0; i < p.ndot; ++i) {
        double x = rndx(rndbuf.dots[2 * i]), y = rndy(rndbuf.dots[2 * i + 1]);
        if (rndset.kind == RND_PNG)
            rp_png_dot(x, y);
        else if (rndset.kind == RND_SVG)
            rp_svg_dot(x, y);
        else
            rp_pdf_dot(x, y);
    }
    p.ndot = 0;
}

void rnddot(double x, double y)
{
    rndpag_rec &p = rndpag;
    if (p.ndot == DOT_MAX)
        rnddots();
    rndbuf.dots[2 * p.ndot] = x;
    rndbuf.dots[2 * p.ndot + 1] = y;
    ++p.ndot;
}

// Character c in the cell whose lower left is (x, y).
void rndglyph(int c, int x, int y)
{
    const rndpag_rec &p = rndpag;
    if (rndset.kind == RND_PNG)
        rp_png_text(c, rndx(x), rndy(y + RND_CELL_H), p.k * RND_CELL_W, p.k * RND_CELL_H);
    else if (rndset.kind == RND_SVG)
        rp_svg_text(c, rndx(x), rndy(y), RND_CELL_W, RND_CELL_H);
    else
        rp_pdf_text(c, rndx(x), rndy(y), RND_CELL_W, RND_CELL_H);
}

//-----------------------------------------------------------------------------
// [SECTION] Alpha text
//-----------------------------------------------------------------------------
// - rndtext_put()   a character at its place; the place written again keeps it
// - rndtext_draw()  the places held onto the page (at most RND_TEXT_MAX a page)
// - rndtext_drop()  the places forgotten

void rndtext_put(int c, int x, int y)
{
    rndpag_rec &p = rndpag;
    uint32_t key = (uint32_t)(uint16_t)x << 16 | (uint16_t)y;
    uint32_t h = (key * 2654435761u) >> 18;      // the top 14 bits: TEXT_HASH slots
    static_assert(TEXT_HASH == 1 << 14);
    for (;; h = (h + 1) & (TEXT_HASH - 1)) {
        uint16_t k = rndbuf.slot[h];
        if (k == 0) {
            if (p.ntext == RND_TEXT_MAX) {
                p.text_cut = 1;
                return;
            }
            rndbuf.text[p.ntext] = {(int16_t)x, (int16_t)y, (uint8_t)c};
            rndbuf.slot[h] = (uint16_t)++p.ntext;
            return;
        }
        RndChr &t = rndbuf.text[k - 1];
        if (t.x == x && t.y == y) {
            t.c = (uint8_t)c;
            return;
        }
    }
}

void rndtext_drop()
{
    rndpag_rec &p = rndpag;
    if (p.ntext)
        std::memset(rndbuf.slot, 0, sizeof rndbuf.slot);
    p.ntext = 0;
}

void rndtext_draw()
{
    rndpag_rec &p = rndpag;
    for (int i = 0; i < p.ntext; ++i) {
        if (p.glyphs == RND_TEXT_MAX) {
            p.text_cut = 1;
            break;
        }
        rndglyph(rndbuf.text[i].c, rndbuf.text[i].x, rndbuf.text[i].y);
        ++p.glyphs;
    }
    rndtext_drop();
    if (p.text_cut && !p.cut_told)
        rndnote("page %d: alpha text at more than %d places: the rest is left out", p.counted, RND_TEXT_MAX);
    p.cut_told |= p.text_cut;
    p.limited |= p.text_cut;
    p.text_cut = 0;
}

//-----------------------------------------------------------------------------
// [SECTION] Pages
//-----------------------------------------------------------------------------
// - rndstart()  the piece counts as a page: number it, begin it in its writer
// - rndflush()  everything still held into the writer
// - rndend()    the piece ends: write it, or drop it when it does not count

void rndreset_piece()
{
    rndpag_rec &p = rndpag;
    p.state = PG_NONE;
    p.arrived = p.dot_wait = p.chain = 0;
    p.nrun = p.ndot = 0;
    p.pen_x = p.pen_y = -1;
    rndtext_drop();                              // a piece that is no page shows nothing
    p.glyphs = 0;
    p.text_cut = p.cut_told = 0;
}

// True when drawing goes to a writer. Pages past a limit are not drawn: the
// run stops there.
bool rndstart()
{
    rndpag_rec &p = rndpag;
    if (p.state != PG_NONE)
        return p.state == PG_OPEN;
    int n = ++p.counted;
    rndemit_pending(true);                       // a second page: the first is NAME-1.EXT
    if (p.stop || (rndset.page && n != rndset.page)) {
        p.state = PG_SKIP;
        return false;
    }
    if (p.drawn >= rndset.max_pages) {
        rndfail(RND_E_LIMIT, "more than %d pages: the rest is left out (--max-pages raises the limit)",
                rndset.max_pages);
        p.stop = 1;
    } else if (rndper_page() && p.drawn >= rndset.max_files) {
        rndfail(RND_E_LIMIT, "more than %d files: the rest is not written (--max-files raises the limit)",
                rndset.max_files);
        p.stop = 1;
    }
    if (p.stop) {
        p.state = PG_SKIP;
        return false;
    }
    ++p.drawn;
    double x0 = 0, y0 = 0, x1 = RND_SCREEN_W, y1 = RND_SCREEN_H;
    if (p.group && p.has_ext)
        x0 = p.ext_x0, y0 = p.ext_y0, x1 = p.ext_x1, y1 = p.ext_y1;
    else if (rndset.extent)
        rndset.extent(&x0, &y0, &x1, &y1);
    if (!rndbegin(n, x0, y0, x1 - x0, y1 - y0)) {
        p.state = PG_SKIP;
        return false;
    }
    p.state = PG_OPEN;
    return true;
}

// Everything held into the writer: the polyline, the dots, the characters
// of the page (or of the tile) over its lines.
void rndflush()
{
    rndpag_rec &p = rndpag;
    if (p.state != PG_OPEN)
        return;
    rndrun_out();
    if (p.dot_wait)
        rnddot(p.dot_x, p.dot_y);
    p.dot_wait = 0;
    rnddots();
    rndtext_draw();
}

// With rndset.every a piece after a clear, or a tile, is a page even when it
// draws nothing: it is opened at its first character, or at its end blank.
void rndstart_every()
{
    rndpag_rec &p = rndpag;
    if (p.state == PG_NONE && rndset.every && (p.clears > 0 || p.group))
        rndstart();
}

void rndend()
{
    rndpag_rec &p = rndpag;
    rndstart_every();                            // a page shown blank is a page
    if (p.state == PG_OPEN) {
        rndflush();
        rndwrite();
    }
    rndreset_piece();
}

void rndbreak()
{
    rndpag_rec &p = rndpag;
    if (p.dot_wait && p.state == PG_OPEN)
        rnddot(p.dot_x, p.dot_y);
    p.dot_wait = 0;
    p.chain = 0;
    p.arrived = 0;
}

} // namespace

//-----------------------------------------------------------------------------
// [SECTION] What the terminal model draws
//-----------------------------------------------------------------------------
// - rndseg()  a vector, or a dot when it has no length
// - rndmov()  a dark move
// - rndchr()  a character in its cell
// - rndclr()  the screen is cleared: the page ends (in a group: a tile begins)

void rndseg(double x0, double y0, double x1, double y1)
{
    rndpag_rec &p = rndpag;
    if (!rndstart())
        return;
    if (x0 == x1 && y0 == y1) {
        if ((p.arrived && p.pen_x == x1 && p.pen_y == y1) ||
            (p.dot_wait && p.dot_x == x1 && p.dot_y == y1))
            return;                              // under the line just drawn, or held already
        if (p.dot_wait)
            rnddot(p.dot_x, p.dot_y);
        p.dot_wait = 1;
        p.dot_x = x1;
        p.dot_y = y1;
        return;
    }
    if (p.dot_wait && !(p.dot_x == x0 && p.dot_y == y0))
        rnddot(p.dot_x, p.dot_y);                // a dot elsewhere; one here lies under the line
    p.dot_wait = 0;
    double dx = x1 - x0, dy = y1 - y0;
    bool joins = p.nrun > 0 && p.chain && x0 == p.pen_x && y0 == p.pen_y;
    if (joins && p.ldx * dy == dx * p.ldy && p.ldx * dx + p.ldy * dy > 0) {
        rndbuf.line[2 * p.nrun - 2] = x1;              // the same direction: the step grows
        rndbuf.line[2 * p.nrun - 1] = y1;
    } else {
        if (!joins || p.nrun == RUN_MAX) {       // a new polyline (when full: from where it stood)
            rndrun_out();
            rndbuf.line[0] = x0;
            rndbuf.line[1] = y0;
            p.nrun = 1;
        }
        rndbuf.line[2 * p.nrun] = x1;
        rndbuf.line[2 * p.nrun + 1] = y1;
        ++p.nrun;
        p.ldx = dx, p.ldy = dy;
    }
    p.chain = 1;
    p.pen_x = x1;
    p.pen_y = y1;
    p.arrived = 1;
}

void rndmov(int x, int y)
{
    if (x == rndtrm.bx && y == rndtrm.by)
        return;                                  // graph mode entered again at the beam
    rndbreak();
}

void rndbrk()
{
    rndbreak();
}

void rndchr(int c, int x, int y)
{
    rndpag_rec &p = rndpag;
    rndbreak();
    rndstart_every();
    if (p.state != PG_SKIP)
        rndtext_put(c, x, y);                    // held also before the piece counts as a page
}

void rndclr()
{
    rndpag_rec &p = rndpag;
    if (p.group) {
        if (p.state == PG_OPEN) {                // the tile before is complete
            rndflush();
            p.chain = p.arrived = 0;             // rndflush has handed the polyline over
        }
        if (rndset.on_clear)
            rndset.on_clear();
        return;
    }
    rndend();
    ++p.clears;
    if (rndset.on_clear)
        rndset.on_clear();
}

//-----------------------------------------------------------------------------
// [SECTION] The run
//-----------------------------------------------------------------------------
// - rndopn()   check the settings, start the terminal and the pages
// - rndstop()  1 once nothing more is drawn
// - rndabn()   the run given up
// - rndcls()   the last page, the files closed; a single page takes OUT's name
// - rndgrp()   begin or end a page drawn as tiles
// - rndoff()   the offset of the tile being drawn
// - rndext()   the extent of a group's page
// - rndcnt()   pages written

int rndopn()
{
    const char *dot = std::strrchr(rndset.out, '.');
    rndset.kind = 0;
    if (dot && strcasecmp(dot, ".svg") == 0)
        rndset.kind = RND_SVG;
    else if (dot && strcasecmp(dot, ".pdf") == 0)
        rndset.kind = RND_PDF;
    else if (dot && strcasecmp(dot, ".png") == 0)
        rndset.kind = RND_PNG;
    if (!rndset.kind)
        return RND_E_KIND;
    if (rndset.png_w < 0 || rndset.png_h < 0 || rndset.png_w > RND_SIDE_MAX || rndset.png_h > RND_SIDE_MAX ||
        (int64_t)rndset.png_w * rndset.png_h > RND_PIXELS_MAX)
        return RND_E_SIZE;
    if (!(rndset.width > 0))
        rndset.width = 1;
    if (rndset.max_pages <= 0)
        rndset.max_pages = RND_PAGES_MAX;
    if (rndset.max_files <= 0)
        rndset.max_files = RND_FILES_MAX;
    std::memset(&rndtrm, 0, sizeof rndtrm);
    rndtrm.by = RND_HOME_Y;
    rndtext_drop();                              // the index free (a run before may have used it)
    std::memset(&rndpag, 0, sizeof rndpag);
    std::memset(&rndres, 0, sizeof rndres);
    struct stat st;                              // a device or a pipe takes every page
    rndpag.direct = stat(rndset.out, &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode);
    rndreset_piece();
    return 0;
}

int rndstop()
{
    return rndpag.stop;
}

void rndabn()
{
    rndpag_rec &p = rndpag;
    if (p.svg_open)                              // the page being written, or the one held
        lg_out_abandon(&p.svg);
    p.svg_open = 0;
    p.pend = 0;                                  // (a PNG page held in the raster is dropped)
    if (p.run_open) {
        p.run_open = 0;
        lg_out_abandon(&p.run);
    }
    p.pdf_open = 0;
    p.stop = 1;
    rndreset_piece();
}

int rndcls()
{
    rndpag_rec &p = rndpag;
    if (p.group)
        rndgrp(0);
    rndend();
    rndemit_pending(false);                      // one page: OUT's own name
    if (p.pdf_open) {
        p.pdf_open = 0;
        errno = 0;
        if (rp_pdf_close() != 0)
            rndlost(rndset.out, errno);
    }
    if (p.run_open) {
        p.run_open = 0;
        int e = 0;
        if (p.fail == RND_E_WRITE)
            lg_out_abandon(&p.run);              // not half a document
        else
            e = lg_out_close(&p.run);
        if (e)
            rndlost(rndset.out, e);
        else if (p.fail != RND_E_WRITE && p.written)
            rndwrote(rndset.out);
    }
    rndres.pages = p.written;
    if (p.counted == 0 || (rndset.page && p.counted < rndset.page))
        rndfail(RND_E_NOPAGE);
    if (p.limited)
        rndfail(RND_E_LIMIT);                    // told with the page
    return p.fail;
}

void rndgrp(int on)
{
    rndpag_rec &p = rndpag;
    if (on) {
        rndend();                                // what came before is its own piece
        p.group = 1;
        p.has_ext = 0;
        p.off_x = p.off_y = 0;
        return;
    }
    if (!p.group)
        return;
    rndend();
    p.group = 0;
    p.off_x = p.off_y = 0;
}

void rndoff(double x, double y)
{
    rndpag_rec &p = rndpag;
    if (p.state == PG_OPEN) {                    // what is held belongs to the tile before
        rndrun_out();
        rnddots();
    }
    p.off_x = x;
    p.off_y = y;
}

void rndext(double x0, double y0, double x1, double y1)
{
    rndpag_rec &p = rndpag;
    constexpr double far = 1e9;                  // far beyond any page's tiles
    if (!(x1 - x0 >= 1 && y1 - y0 >= 1) || !(std::fabs(x0) < far && std::fabs(y0) < far &&
                                              std::fabs(x1) < far && std::fabs(y1) < far))
        return;                                  // NaN, nothing or endless: the screen stays
    p.ext_x0 = x0, p.ext_y0 = y0, p.ext_x1 = x1, p.ext_y1 = y1;
    p.has_ext = 1;
}

int rndcnt()
{
    return rndpag.written;
}
