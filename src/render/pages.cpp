// pages.cpp -- the pages of a rendered stream: cairo surfaces for SVG, PDF
// and PNG, the lines, dots and characters that the terminal model hands over.
//
// A page is what the stream draws between two clears. It is opened when it
// first draws (so that a piece that is only cleared or only holds dialogue
// text costs nothing), drawn straight onto its surface and written and freed
// when the next clear or the end comes: PNG and SVG one file a page, PDF one
// document. Only the page being drawn is held.
//
// Lines: vectors that continue one another in the same direction are drawn
// as one line element; a move to where the beam stands (the encoder's
// re-entry into graph mode after every chunk) does not break a line. Line
// elements are stroked in batches. Dots: a zero-length vector is a disc of
// RND_DOT stroke widths, unless it lies at the end of the vector just drawn
// or at the start of the one that follows (it is under that line). Text: a
// monospaced font fitted to the character cell, each character centred in
// its cell. The user space is the terminal's: addresses, y upwards.
// Records: rndset, rndtrm, rndpag.
#include "render/render.h"

#include <cairo-pdf.h>
#include <cairo-svg.h>
#include <cairo.h>

#include <strings.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <numbers>

rndset_rec rndset;
rndtrm_rec rndtrm;

namespace {

constexpr int    SEG_BATCH = 4096;  // line elements per stroke
constexpr int    DOT_MAX   = 1024;  // dots per fill
constexpr int    HELD_MAX  = 4096;  // characters held while a piece does not count yet
constexpr double FONT_FIT  = 0.96;  // share of the cell the glyph box may fill

enum PageState { PG_NONE, PG_OPEN, PG_SKIP };

struct RndPt  { int16_t x, y; };
struct RndChr { int16_t x, y; uint8_t c; };

struct rndpag_rec {               // the page being drawn and the output
    cairo_surface_t *doc;         // PDF: the document, across the pages
    cairo_surface_t *surf;        // the page's surface
    cairo_t         *cr;
    int32_t state;                // PageState of the current piece
    int32_t clears;               // clears seen
    int32_t counted;              // pages numbered so far
    int32_t written;              // pages written
    int32_t fail;                 // first failure, RND_E_*
    int32_t pen_x, pen_y;         // where the last vector ended
    uint8_t arrived;              // 1 the beam stands at pen, reached by a vector
    uint8_t dot_wait;             // 1 a dot at dot_x, dot_y waits for what follows
    uint8_t has_seg;              // 1 the line element s* is open (not yet in the path)
    uint8_t chain;                // 1 the next vector may continue s*
    uint8_t seg_joined;           // 1 s* begins where the element before it ended
    uint8_t path_pt;              // 1 the path's current point is that element's end
    int32_t dot_x, dot_y;
    int32_t sx0, sy0, sx1, sy1;
    int32_t nseg;                 // line elements in the path
    int32_t ndot, nheld;
    RndPt   dots[DOT_MAX];
    RndChr  held[HELD_MAX];
    uint8_t font_ok;              // the cell fit below is computed
    uint8_t cr_font;              // 1 the context has the font set
    double  font_size, font_dx, font_dy;   // size, offsets of the origin in a cell
    uint8_t group;                // 1 between rndgrp(1) and rndgrp(0)
    uint8_t has_ext;              // 1 ext_* holds the group's extent (rndext)
    double  off_x, off_y;         // offset of the tile being drawn
    double  ext_x0, ext_y0, ext_x1, ext_y1;   // the page's extent, addresses
    cairo_matrix_t base;          // addresses to the page, before the tile's offset
    char    name[1100];           // the file being written
};
rndpag_rec rndpag;

//-----------------------------------------------------------------------------
// [SECTION] Output files and surfaces
//-----------------------------------------------------------------------------
// - rndname()  the file of page n
// - rndsurf()  a page surface for the extent, its context in address space
// - rndwrite() write the page out and free it

void rndname(int n, char *dst, size_t size)
{
    const char *out = rndset.out;
    if (rndset.kind == RND_PDF || rndset.page || n == 0) {
        std::snprintf(dst, size, "%s", out);
        return;
    }
    const char *dot = std::strrchr(out, '.');
    const char *slash = std::strrchr(out, '/');
    int base = (dot && (!slash || dot > slash)) ? (int)(dot - out) : (int)std::strlen(out);
    std::snprintf(dst, size, "%.*s-%d%s", base, out, n, out + base);
}

void rndfail(int e)
{
    if (!rndpag.fail)
        rndpag.fail = e;
}

void rndstyle(cairo_t *cr)
{
    if (rndset.dark)
        cairo_set_source_rgb(cr, 0.75, 1.0, 0.75);
    else
        cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_set_line_width(cr, rndset.width);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
}

// Opens the output surface for the page numbered n that shows the addresses
// x0 .. x0 + w, y0 .. y0 + h; the context maps addresses to it.
bool rndsurf(int n, double x0, double y0, double w, double h)
{
    rndpag_rec &p = rndpag;
    double k = RND_PT, cx = 0, cy = 0;
    rndname(n, p.name, sizeof p.name);
    if (rndset.kind == RND_PNG) {
        int pw = (int)std::ceil(w), ph = (int)std::ceil(h);
        k = 1;
        if (rndset.png_w > 0 && rndset.png_h > 0) {
            k = std::fmin(rndset.png_w / w, rndset.png_h / h);
            pw = rndset.png_w;
            ph = rndset.png_h;
            cx = (pw - k * w) / 2;
            cy = (ph - k * h) / 2;
        }
        p.surf = cairo_image_surface_create(CAIRO_FORMAT_RGB24, pw, ph);
    } else if (rndset.kind == RND_SVG) {
        p.surf = cairo_svg_surface_create(p.name, w * k, h * k);
    } else {
        if (!p.doc)
            p.doc = cairo_pdf_surface_create(rndset.out, w * k, h * k);
        else
            cairo_pdf_surface_set_size(p.doc, w * k, h * k);
        p.surf = cairo_surface_reference(p.doc);
    }
    if (cairo_surface_status(p.surf) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(p.surf);
        p.surf = nullptr;
        rndfail(RND_E_WRITE);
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
    if (rndset.kind == RND_PNG) {
        cairo_surface_flush(p.surf);
        if (st == CAIRO_STATUS_SUCCESS)
            st = cairo_surface_write_to_png(p.surf, p.name);
    } else if (rndset.kind == RND_SVG) {
        cairo_surface_finish(p.surf);
        if (st == CAIRO_STATUS_SUCCESS)
            st = cairo_surface_status(p.surf);
    } else {
        cairo_show_page(p.cr);
        if (st == CAIRO_STATUS_SUCCESS)
            st = cairo_surface_status(p.surf);
    }
    if (st != CAIRO_STATUS_SUCCESS)
        rndfail(RND_E_WRITE);
    else
        ++p.written;
    cairo_destroy(p.cr);
    cairo_surface_destroy(p.surf);
    p.cr = nullptr;
    p.surf = nullptr;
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

void rndline(int x0, int y0, int x1, int y1, bool joined)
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
    double r = RND_DOT * rndset.width;
    for (int i = 0; i < p.ndot; ++i) {
        cairo_new_sub_path(p.cr);
        cairo_arc(p.cr, p.dots[i].x, p.dots[i].y, r, 0, 2 * std::numbers::pi);
    }
    cairo_fill(p.cr);
    p.ndot = 0;
}

void rnddot(int x, int y)
{
    rndpag_rec &p = rndpag;
    if (p.ndot == DOT_MAX)
        rnddots();
    p.dots[p.ndot++] = {(int16_t)x, (int16_t)y};
}

// The cell fit: the font's box (ascent and descent, widest advance) scaled
// into the cell, the origin so that the box stands in the cell's middle.
void rndfont(cairo_t *cr)
{
    rndpag_rec &p = rndpag;
    cairo_select_font_face(cr, "monospace", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    if (!p.font_ok) {
        cairo_set_font_size(cr, 100);
        cairo_font_extents_t fe;
        cairo_font_extents(cr, &fe);
        double adv = fe.max_x_advance > 0 ? fe.max_x_advance / 100 : 0.6;
        double asc = fe.ascent / 100, desc = fe.descent / 100;
        if (!(asc + desc > 0))
            asc = 0.8, desc = 0.2;
        double s = FONT_FIT * std::fmin(RND_CELL_W / adv, RND_CELL_H / (asc + desc));
        p.font_size = s;
        p.font_dx = (RND_CELL_W - adv * s) / 2;
        p.font_dy = (RND_CELL_H - (asc + desc) * s) / 2 + desc * s;
        p.font_ok = 1;
    }
    cairo_matrix_t m;
    cairo_matrix_init_scale(&m, p.font_size, -p.font_size);   // upright in y-up space
    cairo_set_font_matrix(cr, &m);
    p.cr_font = 1;
}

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
    cairo_move_to(p.cr, x + p.font_dx, y + p.font_dy);
    cairo_show_text(p.cr, utf8);
    cairo_new_path(p.cr);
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
    p.nseg = p.ndot = p.nheld = 0;
    p.pen_x = p.pen_y = -1;
}

// True when drawing goes to a surface.
bool rndstart()
{
    rndpag_rec &p = rndpag;
    if (p.state != PG_NONE)
        return p.state == PG_OPEN;
    int n = ++p.counted;
    if (rndset.page && n != rndset.page) {
        p.state = PG_SKIP;
        return false;
    }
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
    int held = p.nheld;
    p.nheld = 0;
    for (int i = 0; i < held; ++i)
        rndglyph(p.held[i].c, p.held[i].x, p.held[i].y);
    return true;
}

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

void rndseg(int x0, int y0, int x1, int y1)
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
        long dx1 = p.sx1 - p.sx0, dy1 = p.sy1 - p.sy0, dx2 = x1 - x0, dy2 = y1 - y0;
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

void rndchr(int c, int x, int y)
{
    rndpag_rec &p = rndpag;
    rndbreak();
    rndstart_every();
    if (p.state == PG_OPEN) {
        rndglyph(c, x, y);
    } else if (p.state == PG_NONE && p.nheld < HELD_MAX) {
        p.held[p.nheld++] = {(int16_t)x, (int16_t)y, (uint8_t)c};
    }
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
// - rndopn()  check the settings, start the terminal and the pages
// - rndcls()  the last page, the document closed; a single page takes OUT's name
// - rndgrp()  begin or end a page drawn as tiles
// - rndoff()  the offset of the tile being drawn
// - rndext()  the extent of a group's page
// - rndcnt()  pages written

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
    if (!(rndset.width > 0))
        rndset.width = 1;
    std::memset(&rndtrm, 0, sizeof rndtrm);
    rndtrm.by = RND_HOME_Y;
    std::memset(&rndpag, 0, sizeof rndpag);
    rndreset_piece();
    return 0;
}

int rndcls()
{
    rndpag_rec &p = rndpag;
    if (p.group)
        rndgrp(0);
    rndend();
    if (p.doc) {
        cairo_surface_finish(p.doc);
        if (cairo_surface_status(p.doc) != CAIRO_STATUS_SUCCESS)
            rndfail(RND_E_WRITE);
        cairo_surface_destroy(p.doc);
        p.doc = nullptr;
    }
    if (rndset.kind != RND_PDF && !rndset.page && p.written == 1 && p.counted == 1) {
        char first[sizeof p.name];
        rndname(1, first, sizeof first);
        if (std::rename(first, rndset.out) != 0)
            rndfail(RND_E_WRITE);
    }
    if (p.counted == 0 || (rndset.page && p.counted < rndset.page))
        rndfail(RND_E_NOPAGE);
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
    if (!(x1 - x0 >= 1 && y1 - y0 >= 1))         // NaN or nothing: the screen stays
        return;
    p.ext_x0 = x0, p.ext_y0 = y0, p.ext_x1 = x1, p.ext_y1 = y1;
    p.has_ext = 1;
}

int rndcnt()
{
    return rndpag.written;
}
