// picpages.cpp -- the pages of a rendered stream drawn by the picture writers
// (render/pngout.h, svgout.h, pdfout.h) instead of cairo's surfaces: the page
// side of render.h, for the benchmarks' build of zolfa-render
// (bench/zolfa-render-pic), so that the writers are measured on the whole
// command with the same terminal model, the same pages and the same look.
//
// The pieces and pages, the tiles of a group, the file names, the held
// characters and the dots under lines follow pages.cpp; lines are handed to
// the writers as polylines (vectors that continue one another), a vector in
// the same direction as the one before extending it. Not here (the
// measurements need none of them): the run's bounds, its notes, a stream or
// a device as output, the temporary names.
// Records: rndset, rndres, rndtrm, pic (the page being drawn).
#include "render/pdfout.h"
#include "render/pngout.h"
#include "render/render.h"
#include "render/svgout.h"

#include <strings.h>

#include <cmath>
#include <cstdio>
#include <cstring>

rndset_rec zol::rndset;
rndres_rec zol::rndres;
rndtrm_rec zol::rndtrm;

namespace {

constexpr int HELD_MAX = 4096;    // characters held while a piece does not count yet
constexpr int RUN_MAX  = 4096;    // points of a polyline handed over at once

enum PageState { PG_NONE, PG_OPEN, PG_SKIP };

struct PicChr { int16_t x, y; uint8_t c; };

struct pic_rec {
    FILE   *file;                 // the page's file (PDF: the document)
    int32_t state, clears, counted, written, fail;
    int32_t pen_x, pen_y;         // where the last vector ended
    uint8_t arrived, dot_wait, chain;
    int32_t dot_x, dot_y;
    int32_t nrun;                 // points in run
    double  run[2 * RUN_MAX];     // the polyline being gathered, addresses
    int32_t ldx, ldy;             // direction of its last step
    int32_t nheld;
    PicChr  held[HELD_MAX];
    uint8_t group, has_ext;
    double  off_x, off_y;
    double  ext_x0, ext_y0, ext_x1, ext_y1;
    double  x0, y0, w, h;         // the page's extent, addresses
    double  k, cx, cy, ph;        // PNG: pixels per address, margins, height
    char    name[1100];
};
pic_rec pic;

void pic_name(int n, char *dst, size_t size)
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

void pic_failed(int e)
{
    if (!pic.fail)
        pic.fail = e;
}

uint32_t pic_paper() { return rndset.dark ? 0x000000 : 0xFFFFFF; }
uint32_t pic_ink() { return rndset.dark ? 0xBFFFBF : 0x000000; }

// Addresses to the page's units: y upwards from its foot (SVG, PDF) or
// pixels downwards (PNG).
inline double ux(double x) { return x + pic.off_x + 0.5 - pic.x0; }
inline double uy(double y) { return y + pic.off_y + 0.5 - pic.y0; }

bool pic_surface(int n, double x0, double y0, double w, double h)
{
    pic_rec &p = pic;
    pic_name(n, p.name, sizeof p.name);
    p.x0 = x0, p.y0 = y0, p.w = w, p.h = h;
    int r = 0;
    if (rndset.kind == RND_PNG) {
        int pw = (int)std::ceil(w), ph = (int)std::ceil(h);
        p.k = 1, p.cx = p.cy = 0;
        if (rndset.png_w > 0 && rndset.png_h > 0) {
            p.k = std::fmin(rndset.png_w / w, rndset.png_h / h);
            pw = rndset.png_w;
            ph = rndset.png_h;
            p.cx = (pw - p.k * w) / 2;
            p.cy = (ph - p.k * h) / 2;
        }
        p.ph = p.k * h;
        r = rp_png_begin(pw, ph, pic_paper(), pic_ink(), p.k * rndset.width);
    } else if (rndset.kind == RND_SVG) {
        p.file = std::fopen(p.name, "wb");
        r = p.file ? rp_svg_begin(p.file, w, h, RND_PT, pic_paper(), pic_ink(), rndset.width) : 1;
    } else {
        if (!p.file) {
            p.file = std::fopen(rndset.out, "wb");
            r = p.file ? rp_pdf_open(p.file) : 1;
        }
        if (r == 0)
            r = rp_pdf_begin(w, h, RND_PT, pic_paper(), pic_ink(), rndset.width);
    }
    if (r != 0) {
        pic_failed(RND_E_WRITE);
        return false;
    }
    return true;
}

void pic_write()
{
    pic_rec &p = pic;
    int r = 0;
    if (rndset.kind == RND_PNG) {
        FILE *f = std::fopen(p.name, "wb");
        r = f ? rp_png_end(f) : 1;
        if (f && std::fclose(f) != 0)
            r = 1;
    } else if (rndset.kind == RND_SVG) {
        r = rp_svg_end();
        if (std::fclose(p.file) != 0)
            r = 1;
        p.file = nullptr;
    } else {
        r = rp_pdf_end();
    }
    if (r != 0) {
        pic_failed(RND_E_WRITE);
        return;
    }
    ++p.written;
    if (rndset.kind != RND_PDF || p.written == 1) {
        ++rndres.files;
        if (rndres.files == 1)
            std::snprintf(rndres.first, sizeof rndres.first, "%.1090s", rndset.kind == RND_PDF ? rndset.out : p.name);
        std::snprintf(rndres.last, sizeof rndres.last, "%.1090s", p.name);
    }
}

//-----------------------------------------------------------------------------
// [SECTION] Lines, dots, characters to the writers
//-----------------------------------------------------------------------------

void pic_run_out()
{
    pic_rec &p = pic;
    if (p.nrun >= 2) {
        if (rndset.kind == RND_PNG) {
            static double px[2 * RUN_MAX];
            for (int i = 0; i < p.nrun; ++i) {
                px[2 * i] = p.cx + p.k * ux(p.run[2 * i]);
                px[2 * i + 1] = p.cy + p.ph - p.k * uy(p.run[2 * i + 1]);
            }
            rp_png_line(px, p.nrun);
        } else {
            for (int i = 0; i < p.nrun; ++i) {
                p.run[2 * i] = ux(p.run[2 * i]);
                p.run[2 * i + 1] = uy(p.run[2 * i + 1]);
            }
            if (rndset.kind == RND_SVG)
                rp_svg_line(p.run, p.nrun);
            else
                rp_pdf_line(p.run, p.nrun);
        }
    }
    p.nrun = 0;
}

void pic_dot(int x, int y)
{
    if (rndset.kind == RND_PNG)
        rp_png_dot(pic.cx + pic.k * ux(x), pic.cy + pic.ph - pic.k * uy(y));
    else if (rndset.kind == RND_SVG)
        rp_svg_dot(ux(x), uy(y));
    else
        rp_pdf_dot(ux(x), uy(y));
}

void pic_glyph(int c, int x, int y)
{
    pic_rec &p = pic;
    if (rndset.kind == RND_PNG)
        rp_png_text(c, p.cx + p.k * ux(x), p.cy + p.ph - p.k * uy(y + RND_CELL_H), p.k * RND_CELL_W,
                    p.k * RND_CELL_H);
    else if (rndset.kind == RND_SVG)
        rp_svg_text(c, ux(x), uy(y), RND_CELL_W, RND_CELL_H);
    else
        rp_pdf_text(c, ux(x), uy(y), RND_CELL_W, RND_CELL_H);
}

//-----------------------------------------------------------------------------
// [SECTION] Pages
//-----------------------------------------------------------------------------

void pic_reset_piece()
{
    pic_rec &p = pic;
    p.state = PG_NONE;
    p.arrived = p.dot_wait = p.chain = 0;
    p.nrun = p.nheld = 0;
    p.pen_x = p.pen_y = -1;
}

bool pic_start()
{
    pic_rec &p = pic;
    if (p.state != PG_NONE)
        return p.state == PG_OPEN;
    int n = ++p.counted;
    if (rndset.page && n != rndset.page) {
        p.state = PG_SKIP;
        return false;
    }
    bool ok;
    if (p.group && p.has_ext)
        ok = pic_surface(n, p.ext_x0, p.ext_y0, p.ext_x1 - p.ext_x0, p.ext_y1 - p.ext_y0);
    else
        ok = pic_surface(n, 0, 0, RND_SCREEN_W, RND_SCREEN_H);
    if (!ok) {
        p.state = PG_SKIP;
        return false;
    }
    p.state = PG_OPEN;
    for (int i = 0; i < p.nheld; ++i)
        pic_glyph(p.held[i].c, p.held[i].x, p.held[i].y);
    p.nheld = 0;
    return true;
}

void pic_flush()
{
    pic_rec &p = pic;
    if (p.state != PG_OPEN)
        return;
    pic_run_out();
    if (p.dot_wait)
        pic_dot(p.dot_x, p.dot_y);
    p.dot_wait = 0;
}

void pic_start_every()
{
    pic_rec &p = pic;
    if (p.state == PG_NONE && rndset.every && (p.clears > 0 || p.group))
        pic_start();
}

void pic_end()
{
    pic_rec &p = pic;
    pic_start_every();
    if (p.state == PG_OPEN) {
        pic_flush();
        pic_write();
    }
    pic_reset_piece();
}

void pic_break()
{
    pic_rec &p = pic;
    if (p.dot_wait && p.state == PG_OPEN)
        pic_dot(p.dot_x, p.dot_y);
    p.dot_wait = 0;
    p.chain = 0;
    p.arrived = 0;
    if (p.state == PG_OPEN)
        pic_run_out();
}

} // namespace

//-----------------------------------------------------------------------------
// [SECTION] What the terminal model draws
//-----------------------------------------------------------------------------

void rndseg(int x0, int y0, int x1, int y1)
{
    pic_rec &p = pic;
    if (!pic_start())
        return;
    if (x0 == x1 && y0 == y1) {
        if ((p.arrived && p.pen_x == x1 && p.pen_y == y1) || (p.dot_wait && p.dot_x == x1 && p.dot_y == y1))
            return;
        if (p.dot_wait)
            pic_dot(p.dot_x, p.dot_y);
        p.dot_wait = 1;
        p.dot_x = x1;
        p.dot_y = y1;
        return;
    }
    if (p.dot_wait && !(p.dot_x == x0 && p.dot_y == y0))
        pic_dot(p.dot_x, p.dot_y);
    p.dot_wait = 0;
    int dx = x1 - x0, dy = y1 - y0;
    bool joins = p.nrun > 0 && p.chain && x0 == p.pen_x && y0 == p.pen_y;
    if (joins && (long)p.ldx * dy == (long)dx * p.ldy && (long)p.ldx * dx + (long)p.ldy * dy > 0) {
        p.run[2 * p.nrun - 2] = x1;              // the same direction: the step grows
        p.run[2 * p.nrun - 1] = y1;
    } else {
        if (!joins || p.nrun == RUN_MAX) {       // a new polyline (when full: from where it stood)
            pic_run_out();
            p.run[0] = x0;
            p.run[1] = y0;
            p.nrun = 1;
        }
        p.run[2 * p.nrun] = x1;
        p.run[2 * p.nrun + 1] = y1;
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
        return;
    pic_break();
}

void rndchr(int c, int x, int y)
{
    pic_rec &p = pic;
    pic_break();
    pic_start_every();
    if (p.state == PG_OPEN)
        pic_glyph(c, x, y);
    else if (p.state == PG_NONE && p.nheld < HELD_MAX)
        p.held[p.nheld++] = {(int16_t)x, (int16_t)y, (uint8_t)c};
}

void rndclr()
{
    pic_rec &p = pic;
    if (p.group) {
        if (p.state == PG_OPEN) {
            pic_flush();
            p.chain = p.arrived = 0;
        }
        if (rndset.on_clear)
            rndset.on_clear();
        return;
    }
    pic_end();
    ++p.clears;
    if (rndset.on_clear)
        rndset.on_clear();
}

//-----------------------------------------------------------------------------
// [SECTION] The run
//-----------------------------------------------------------------------------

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
    std::memset(&pic, 0, sizeof pic);
    std::memset(&rndres, 0, sizeof rndres);
    pic_reset_piece();
    return 0;
}

int rndstop()
{
    return pic.fail != 0;
}

int rndcls()
{
    pic_rec &p = pic;
    if (p.group)
        rndgrp(0);
    pic_end();
    if (rndset.kind == RND_PDF && p.file) {
        if (rp_pdf_close() != 0)
            pic_failed(RND_E_WRITE);
        if (std::fclose(p.file) != 0)
            pic_failed(RND_E_WRITE);
        p.file = nullptr;
    }
    if (rndset.kind != RND_PDF && !rndset.page && p.written == 1 && p.counted == 1) {
        char first[sizeof p.name];
        pic_name(1, first, sizeof first);
        if (std::rename(first, rndset.out) != 0)
            pic_failed(RND_E_WRITE);
        std::snprintf(rndres.first, sizeof rndres.first, "%s", rndset.out);
        std::snprintf(rndres.last, sizeof rndres.last, "%s", rndset.out);
    }
    rndres.pages = p.written;
    if (p.counted == 0 || (rndset.page && p.counted < rndset.page))
        pic_failed(RND_E_NOPAGE);
    return p.fail;
}

void rndgrp(int on)
{
    pic_rec &p = pic;
    if (on) {
        pic_end();
        p.group = 1;
        p.has_ext = 0;
        p.off_x = p.off_y = 0;
        return;
    }
    if (!p.group)
        return;
    pic_end();
    p.group = 0;
    p.off_x = p.off_y = 0;
}

void rndoff(double x, double y)
{
    pic_rec &p = pic;
    if (p.state == PG_OPEN)
        pic_run_out();                           // what is gathered belongs to the tile before
    p.off_x = x;
    p.off_y = y;
}

void rndext(double x0, double y0, double x1, double y1)
{
    pic_rec &p = pic;
    if (!(x1 - x0 >= 1 && y1 - y0 >= 1))
        return;
    p.ext_x0 = x0, p.ext_y0 = y0, p.ext_x1 = x1, p.ext_y1 = y1;
    p.has_ext = 1;
}

int rndcnt()
{
    return pic.written;
}
