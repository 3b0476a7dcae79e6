// pages.cpp -- the pages of a rendered stream: cairo surfaces for SVG, PDF
// and PNG, the lines, dots and characters that the terminal model hands over.
//
// A page is what the stream draws between two clears. It is opened when it
// first draws (so that a piece that is only cleared or only holds dialogue
// text costs nothing), drawn straight onto its surface and written and freed
// when the next clear or the end comes: PNG and SVG one file a page, PDF one
// document. Only the page being drawn is held.
//
// Files: each is written through lg_out_open, under a temporary name beside
// its own and renamed onto it when complete, so that a failure or a second
// run writing the same name never leaves half a file and no other name is
// touched. The first page's name is known only when a second page begins
// (NAME-1.EXT) or the stream ends (NAME.EXT): its surface is written then,
// before the next page's is made. A device or a pipe as the output takes
// every page in turn, as does rndset.stream.
//
// Lines: vectors that continue one another in the same direction are drawn
// as one line element; a move to where the beam stands (the encoder's
// re-entry into graph mode after every chunk) does not break a line. Line
// elements are stroked in batches. Dots: a zero-length vector is a disc of
// RND_DOT stroke widths, unless it lies at the end of the vector just drawn
// or at the start of the one that follows (it is under that line). Text: the
// characters of a piece are held in a table of their places (a place written
// again keeps the last character, as the terminal's cell does) and drawn
// when the page or tile is complete, in a monospaced font sized as xterm
// draws its own. The user space is the terminal's: addresses, y upwards.
// Records: rndset, rndres, rndtrm, rndpag.
#include "render/render.h"

#include <cairo-pdf.h>
#include <cairo-svg.h>
#include <cairo.h>

#include <strings.h>
#include <sys/stat.h>

#include <cerrno>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <numbers>

#include "core/genrle.h"
#include "core/outfil.h"

namespace zol {
rndset_rec rndset;
rndres_rec rndres;
rndtrm_rec rndtrm;
} // namespace zol

namespace {

constexpr int    SEG_BATCH = 4096;  // line elements per stroke
constexpr int    DOT_MAX   = 1024;  // dots per fill
constexpr int    TEXT_HASH = 16384; // slots of the index of character places
static_assert(TEXT_HASH > RND_TEXT_MAX && (TEXT_HASH & (TEXT_HASH - 1)) == 0 && RND_TEXT_MAX < 65536,
              "a free slot is always found; a slot holds a place's number");

// Alpha text as xterm draws it in its Tek window of the standard size (750
// pixels across inside its border: 0.73 pixels an address): the large font,
// 9 x 15 pixels, at the left of each 14 x 22 cell, standing on its lower
// edge. In addresses: the advance, the capitals' height and the baseline
// above the cell's lower edge.
constexpr double XT_PX     = 1024.0 / 750;
constexpr double FONT_ADV  = 9 * XT_PX;    // 12.3
constexpr double FONT_CAP  = 10 * XT_PX;   // 13.7
constexpr double FONT_BASE = 3 * XT_PX;    // 4.1

enum PageState { PG_NONE, PG_OPEN, PG_SKIP };

struct RndPt  { double x, y; };
struct RndChr { int16_t x, y; uint8_t c; };

struct rndpag_rec {               // the page being drawn and the output
    cairo_surface_t *doc;         // PDF: the document, across the pages
    cairo_surface_t *surf;        // the page's surface
    cairo_t         *cr;
    cairo_surface_t *pend;        // the first page, written when its name is known
    int32_t pend_n;               // its number
    int32_t state;                // PageState of the current piece
    int32_t clears;               // clears seen
    int32_t counted;              // pages numbered so far
    int32_t drawn;                // pages given a surface
    int32_t written;              // pages written
    int32_t fail;                 // first failure, RND_E_*
    uint32_t told;                // failures told, a bit for each RND_E_*
    uint8_t stop;                 // 1 nothing more is drawn: a limit, a write failure
    uint8_t direct;               // 1 the output is a device or a pipe: every page into it
    uint8_t limited;              // 1 text was cut: the run ends with RND_E_LIMIT
    uint8_t run_open;             // 1 run is open (PDF, a device, a pipe)
    uint8_t scale_told;           // 1 a page scaled down to the bounds is told
    lg_outfile run;               // the one output of the run
    FILE   *sink;                 // where cairo's bytes go now
    int32_t sink_err;             // errno of a write into it that failed
    double  pen_x, pen_y;         // where the last vector ended
    uint8_t arrived;              // 1 the beam stands at pen, reached by a vector
    uint8_t dot_wait;             // 1 a dot at dot_x, dot_y waits for what follows
    uint8_t has_seg;              // 1 the line element s* is open (not yet in the path)
    uint8_t chain;                // 1 the next vector may continue s*
    uint8_t seg_joined;           // 1 s* begins where the element before it ended
    uint8_t path_pt;              // 1 the path's current point is that element's end
    double  dot_x, dot_y;         // (addresses; reals from a device of reals)
    double  sx0, sy0, sx1, sy1;
    int32_t nseg;                 // line elements in the path
    int32_t ndot;
    RndPt   dots[DOT_MAX];
    RndChr  text[RND_TEXT_MAX];   // the piece's character places, in the order first written
    uint16_t slot[TEXT_HASH];     // their index by place: 0 free, else the place's number + 1
    int32_t ntext;                // places held
    int32_t glyphs;               // characters drawn on the page
    uint8_t text_cut;             // 1 a place was left out
    uint8_t cut_told;             // 1 the page's cut is told
    uint8_t font_ok;              // the font's scales below are computed
    uint8_t cr_font;              // 1 the context has the font set
    double  font_sx, font_sy;     // the font's horizontal and vertical size
    uint8_t group;                // 1 between rndgrp(1) and rndgrp(0)
    uint8_t has_ext;              // 1 ext_* holds the group's extent (rndext)
    double  off_x, off_y;         // offset of the tile being drawn
    double  stroke;               // the stroke width in addresses: rndset.width, wider on a
                                  //   page scaled down to the bounds (as many pixels as before)
    double  ext_x0, ext_y0, ext_x1, ext_y1;   // the page's extent, addresses
    cairo_matrix_t base;          // addresses to the page, before the tile's offset
};
rndpag_rec rndpag;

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

//-----------------------------------------------------------------------------
// [SECTION] Output files and surfaces
//-----------------------------------------------------------------------------
// - rndname()   the file of page n
// - rndrun()    the run's one output (PDF, a device, a pipe, rndset.stream)
// - rndemit()   a finished SVG or PNG page into its file
// - rndsurf()   a page surface for the extent, its context in address space
// - rndwrite()  the page complete: written, or held until its name is known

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

void rndwrote(const char *name)
{
    ++rndres.files;
    if (rndres.files == 1)
        std::snprintf(rndres.first, sizeof rndres.first, "%s", name);
    std::snprintf(rndres.last, sizeof rndres.last, "%s", name);
}

cairo_status_t rndput(void *, const unsigned char *data, unsigned int len)
{
    rndpag_rec &p = rndpag;
    if (!p.sink) {
        p.sink_err = EIO;                        // bytes before their file is known
        return CAIRO_STATUS_WRITE_ERROR;
    }
    if (std::fwrite(data, 1, len, p.sink) != len) {
        p.sink_err = errno ? errno : EIO;
        return CAIRO_STATUS_WRITE_ERROR;
    }
    return CAIRO_STATUS_SUCCESS;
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
            rndfail(RND_E_WRITE, "cannot write %s: %s", rndshow(rndset.out), std::strerror(e));
            p.stop = 1;
            return nullptr;
        }
        p.run_open = 1;
    }
    return p.run.f;
}

// Writes the finished surface s (SVG or PNG) as the file name, or into the
// run's output; frees it.
void rndemit(cairo_surface_t *s, const char *name)
{
    rndpag_rec &p = rndpag;
    bool per = rndper_page();
    lg_outfile own;
    if (per) {
        if (int e = lg_out_open(&own, name)) {
            rndfail(RND_E_WRITE, "cannot write %s: %s", rndshow(name), std::strerror(e));
            p.stop = 1;
            cairo_surface_destroy(s);
            return;
        }
        p.sink = own.f;
    } else {
        p.sink = rndrun();
        if (!p.sink) {                           // told
            cairo_surface_destroy(s);
            return;
        }
    }
    p.sink_err = 0;
    cairo_status_t st;
    if (rndset.kind == RND_PNG) {
        st = cairo_surface_write_to_png_stream(s, rndput, nullptr);
    } else {
        cairo_surface_finish(s);
        st = cairo_surface_status(s);
    }
    p.sink = nullptr;
    cairo_surface_destroy(s);
    int e = 0;
    if (per && st != CAIRO_STATUS_SUCCESS)
        lg_out_abandon(&own);
    else if (per)
        e = lg_out_close(&own);
    if (st != CAIRO_STATUS_SUCCESS || e) {
        const char *why = e ? std::strerror(e)
                        : p.sink_err ? std::strerror(p.sink_err) : cairo_status_to_string(st);
        rndfail(RND_E_WRITE, "cannot write %s: %s", rndshow(rndset.stream ? "the stream" : name), why);
        p.stop = 1;
        return;
    }
    ++p.written;
    if (per)
        rndwrote(name);
}

// The first page, held until a second page begins (several: its number in
// the name) or the stream ends (one: the output's own name).
void rndemit_pending(bool several)
{
    rndpag_rec &p = rndpag;
    if (!p.pend)
        return;
    char name[1100];
    rndname(several ? p.pend_n : 0, name, sizeof name);
    cairo_surface_t *s = p.pend;
    p.pend = nullptr;
    rndemit(s, name);
}

void rndstyle(cairo_t *cr)
{
    if (rndset.dark)
        cairo_set_source_rgb(cr, 0.75, 1.0, 0.75);
    else
        cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_set_line_width(cr, rndpag.stroke);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
}

// Opens the output surface for the page numbered n that shows the addresses
// x0 .. x0 + w, y0 .. y0 + h; the context maps addresses to it.
bool rndsurf(int n, double x0, double y0, double w, double h)
{
    rndpag_rec &p = rndpag;
    double k = RND_PT, cx = 0, cy = 0;
    p.stroke = rndset.width;
    if (rndset.kind == RND_PNG) {
        int pw = (int)std::ceil(w), ph = (int)std::ceil(h);
        k = 1;
        if (rndset.png_w > 0 && rndset.png_h > 0) {
            k = std::fmin(rndset.png_w / w, rndset.png_h / h);
            pw = rndset.png_w;
            ph = rndset.png_h;
            cx = (pw - k * w) / 2;
            cy = (ph - k * h) / 2;
        } else if (w > RND_SIDE_MAX || h > RND_SIDE_MAX || w * h > RND_PIXELS_MAX) {
            k = std::fmin(std::fmin(RND_SIDE_MAX / w, RND_SIDE_MAX / h), std::sqrt(RND_PIXELS_MAX / (w * h)));
            pw = std::max(1, (int)(w * k));
            ph = std::max(1, (int)(h * k));
            p.stroke = rndset.width / k;
            if (!p.scale_told)
                rndnote("page %d is %.0f x %.0f addresses: drawn scaled down to %d x %d pixels (a picture "
                        "has at most %d pixels, %d a side; later pages as large are scaled too)",
                        n, w, h, pw, ph, RND_PIXELS_MAX, RND_SIDE_MAX);
            p.scale_told = 1;
        }
        p.surf = cairo_image_surface_create(CAIRO_FORMAT_RGB24, pw, ph);
        if (cairo_surface_status(p.surf) != CAIRO_STATUS_SUCCESS)
            rndfail(RND_E_SURFACE, "cannot make a picture of %d x %d pixels for page %d: %s", pw, ph, n,
                    cairo_status_to_string(cairo_surface_status(p.surf)));
    } else if (rndset.kind == RND_SVG) {
        p.surf = cairo_svg_surface_create_for_stream(rndput, nullptr, w * k, h * k);
        if (cairo_surface_status(p.surf) != CAIRO_STATUS_SUCCESS)
            rndfail(RND_E_SURFACE, "cannot make an SVG page of %.0f x %.0f pt for page %d: %s", w * k, h * k, n,
                    cairo_status_to_string(cairo_surface_status(p.surf)));
    } else {
        if (!p.doc) {
            p.sink = rndrun();
            if (!p.sink)
                return false;                    // told
            p.doc = cairo_pdf_surface_create_for_stream(rndput, nullptr, w * k, h * k);
        } else {
            cairo_pdf_surface_set_size(p.doc, w * k, h * k);
        }
        p.surf = cairo_surface_reference(p.doc);
        if (cairo_surface_status(p.surf) != CAIRO_STATUS_SUCCESS)
            rndfail(RND_E_WRITE, "cannot write %s: %s", rndshow(rndset.out),
                    p.sink_err ? std::strerror(p.sink_err) : cairo_status_to_string(cairo_surface_status(p.surf)));
    }
    if (cairo_surface_status(p.surf) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(p.surf);
        p.surf = nullptr;
        return false;
    }
    p.cr = cairo_create(p.surf);
    p.cr_font = 0;
    if (rndset.dark)
        cairo_set_source_rgb(p.cr, 0, 0, 0);
    else
        cairo_set_source_rgb(p.cr, 1, 1, 1);
    cairo_paint(p.cr);
    cairo_translate(p.cr, cx, cy);
    cairo_scale(p.cr, k, -k);                   // y upwards, as the terminal counts
    cairo_translate(p.cr, 0.5 - x0, 0.5 - (y0 + h));   // an address is the middle of its cell
    cairo_get_matrix(p.cr, &p.base);
    rndstyle(p.cr);
    return true;
}

void rndwrite()
{
    rndpag_rec &p = rndpag;
    cairo_status_t st = cairo_status(p.cr);
    if (rndset.kind == RND_PDF) {
        cairo_show_page(p.cr);
        if (st == CAIRO_STATUS_SUCCESS)
            st = cairo_surface_status(p.surf);
        cairo_destroy(p.cr);
        cairo_surface_destroy(p.surf);
        p.cr = nullptr;
        p.surf = nullptr;
        if (st != CAIRO_STATUS_SUCCESS) {
            rndfail(RND_E_WRITE, "cannot write %s: %s", rndshow(rndset.out),
                    p.sink_err ? std::strerror(p.sink_err) : cairo_status_to_string(st));
            p.stop = 1;
        } else {
            ++p.written;
        }
        return;
    }
    cairo_destroy(p.cr);
    p.cr = nullptr;
    cairo_surface_t *s = p.surf;
    p.surf = nullptr;
    if (st != CAIRO_STATUS_SUCCESS) {
        rndfail(RND_E_SURFACE, "cannot draw page %d: %s", p.counted, cairo_status_to_string(st));
        cairo_surface_destroy(s);
        return;
    }
    cairo_surface_flush(s);
    if (rndper_page() && !rndset.page && p.counted == 1) {
        p.pend = s;                              // its name waits for the next page
        p.pend_n = p.counted;
        return;
    }
    char name[1100];
    rndname(rndset.page || !rndper_page() ? 0 : p.counted, name, sizeof name);
    rndemit(s, name);
}

//-----------------------------------------------------------------------------
// [SECTION] Lines, dots, characters
//-----------------------------------------------------------------------------
// - rndstroke()  stroke the line elements of the path
// - rndline()    one line element into the path
// - rnddots()    fill the dots held
// - rndglyph()   one character in its cell

void rndstroke()
{
    rndpag_rec &p = rndpag;
    if (p.nseg)
        cairo_stroke(p.cr);
    else
        cairo_new_path(p.cr);
    p.nseg = 0;
    p.path_pt = 0;
}

void rndline(double x0, double y0, double x1, double y1, bool joined)
{
    rndpag_rec &p = rndpag;
    if (!joined || !p.path_pt)
        cairo_move_to(p.cr, x0, y0);
    cairo_line_to(p.cr, x1, y1);
    p.path_pt = 1;
    if (++p.nseg >= SEG_BATCH)
        rndstroke();
}

void rnddots()
{
    rndpag_rec &p = rndpag;
    if (!p.ndot)
        return;
    rndstroke();
    double r = RND_DOT * p.stroke;
    for (int i = 0; i < p.ndot; ++i) {
        cairo_new_sub_path(p.cr);
        cairo_arc(p.cr, p.dots[i].x, p.dots[i].y, r, 0, 2 * std::numbers::pi);
    }
    cairo_fill(p.cr);
    p.ndot = 0;
}

void rnddot(double x, double y)
{
    rndpag_rec &p = rndpag;
    if (p.ndot == DOT_MAX)
        rnddots();
    p.dots[p.ndot++] = {x, y};
}

// The font's scales: the advance of "M" and the height of "H" made those of
// xterm's large font (FONT_ADV, FONT_CAP), whatever face "monospace" finds.
void rndfont(cairo_t *cr)
{
    rndpag_rec &p = rndpag;
    cairo_select_font_face(cr, "monospace", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    if (!p.font_ok) {
        cairo_set_font_size(cr, 100);
        cairo_text_extents_t m, h;
        cairo_text_extents(cr, "M", &m);
        cairo_text_extents(cr, "H", &h);
        double adv = m.x_advance > 0 ? m.x_advance / 100 : 0.6;
        double cap = -h.y_bearing > 0 ? -h.y_bearing / 100 : 0.73;
        p.font_sx = FONT_ADV / adv;
        p.font_sy = FONT_CAP / cap;
        p.font_ok = 1;
    }
    cairo_matrix_t m;
    cairo_matrix_init_scale(&m, p.font_sx, -p.font_sy);   // upright in y-up space
    cairo_set_font_matrix(cr, &m);
    p.cr_font = 1;
}

// Character c in the cell whose lower left is (x, y).
void rndglyph(int c, int x, int y)
{
    rndpag_rec &p = rndpag;
    char utf8[3];                                // Latin-1 as UTF-8
    if (c < 0x80) {
        utf8[0] = (char)c;
        utf8[1] = 0;
    } else {
        utf8[0] = (char)(0xC0 | (c >> 6));
        utf8[1] = (char)(0x80 | (c & 0x3F));
        utf8[2] = 0;
    }
    rndstroke();                                 // text would join the line path
    rnddots();
    if (!p.cr_font)
        rndfont(p.cr);
    cairo_move_to(p.cr, x, y + FONT_BASE);
    cairo_show_text(p.cr, utf8);
    cairo_new_path(p.cr);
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
        uint16_t k = p.slot[h];
        if (k == 0) {
            if (p.ntext == RND_TEXT_MAX) {
                p.text_cut = 1;
                return;
            }
            p.text[p.ntext] = {(int16_t)x, (int16_t)y, (uint8_t)c};
            p.slot[h] = (uint16_t)++p.ntext;
            return;
        }
        RndChr &t = p.text[k - 1];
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
        std::memset(p.slot, 0, sizeof p.slot);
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
        rndglyph(p.text[i].c, p.text[i].x, p.text[i].y);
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
// - rndstart()  the piece counts as a page: number it, open its surface
// - rndflush()  everything still held into the surface
// - rndend()    the piece ends: write it, or drop it when it does not count

void rndreset_piece()
{
    rndpag_rec &p = rndpag;
    p.state = PG_NONE;
    p.arrived = p.dot_wait = p.has_seg = p.chain = p.seg_joined = p.path_pt = 0;
    p.nseg = p.ndot = 0;
    p.pen_x = p.pen_y = -1;
    rndtext_drop();                              // a piece that is no page shows nothing
    p.glyphs = 0;
    p.text_cut = p.cut_told = 0;
}

// True when drawing goes to a surface. Pages past a limit are not drawn: the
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
    bool ok;
    if (p.group && p.has_ext)
        ok = rndsurf(n, p.ext_x0, p.ext_y0, p.ext_x1 - p.ext_x0, p.ext_y1 - p.ext_y0);
    else
        ok = rndsurf(n, 0, 0, RND_SCREEN_W, RND_SCREEN_H);
    if (!ok) {
        p.state = PG_SKIP;
        return false;
    }
    if (p.group)
        cairo_translate(p.cr, p.off_x, p.off_y);
    p.state = PG_OPEN;
    return true;
}

// Everything held into the surface: the open line element, the dots, the
// characters of the page (or of the tile) over its lines.
void rndflush()
{
    rndpag_rec &p = rndpag;
    if (p.state != PG_OPEN)
        return;
    if (p.has_seg)
        rndline(p.sx0, p.sy0, p.sx1, p.sy1, p.seg_joined);
    p.has_seg = 0;
    if (p.dot_wait)
        rnddot(p.dot_x, p.dot_y);
    p.dot_wait = 0;
    rndstroke();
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
    bool joins = p.has_seg && p.chain && x0 == p.sx1 && y0 == p.sy1;
    if (joins) {
        double dx1 = p.sx1 - p.sx0, dy1 = p.sy1 - p.sy0, dx2 = x1 - x0, dy2 = y1 - y0;
        if (dx1 * dy2 == dx2 * dy1 && dx1 * dx2 + dy1 * dy2 > 0) {
            p.sx1 = x1;                          // the same direction: one element
            p.sy1 = y1;
            p.pen_x = x1;
            p.pen_y = y1;
            p.arrived = 1;
            return;
        }
    }
    if (p.has_seg)
        rndline(p.sx0, p.sy0, p.sx1, p.sy1, p.seg_joined);
    p.seg_joined = joins;
    p.sx0 = x0;
    p.sy0 = y0;
    p.sx1 = x1;
    p.sy1 = y1;
    p.has_seg = 1;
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
            p.chain = p.arrived = 0;             // rndflush has closed the line element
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
    if (p.cr)
        cairo_destroy(p.cr);
    if (p.surf)
        cairo_surface_destroy(p.surf);
    if (p.pend)
        cairo_surface_destroy(p.pend);
    p.cr = nullptr;
    p.surf = p.pend = nullptr;
    if (p.doc) {
        p.sink = nullptr;                        // the document's last bytes go nowhere
        cairo_surface_finish(p.doc);
        cairo_surface_destroy(p.doc);
        p.doc = nullptr;
    }
    if (p.run_open) {
        p.run_open = 0;
        lg_out_abandon(&p.run);
    }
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
    if (p.doc) {
        cairo_surface_finish(p.doc);
        cairo_status_t st = cairo_surface_status(p.doc);
        if (st != CAIRO_STATUS_SUCCESS)
            rndfail(RND_E_WRITE, "cannot write %s: %s", rndshow(rndset.out),
                    p.sink_err ? std::strerror(p.sink_err) : cairo_status_to_string(st));
        cairo_surface_destroy(p.doc);
        p.doc = nullptr;
        p.sink = nullptr;
    }
    if (p.run_open) {
        p.run_open = 0;
        int e = 0;
        if (p.fail == RND_E_WRITE)
            lg_out_abandon(&p.run);              // not half a document
        else
            e = lg_out_close(&p.run);
        if (e)
            rndfail(RND_E_WRITE, "cannot write %s: %s", rndshow(rndset.out), std::strerror(e));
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
    p.off_x = x;
    p.off_y = y;
    if (p.state == PG_OPEN) {
        cairo_set_matrix(p.cr, &p.base);
        cairo_translate(p.cr, x, y);
    }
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
