// picdev.cpp -- the picture device: the drawing as SVG, PDF or PNG pages
// through the renderer's pages (pages.cpp), without a Tek stream between.
//
// The pipeline's motions go to the page as lines and dots, at the device's
// own resolution: as reals (fine: circles and curves without steps) or as
// the whole addresses that the screen shows. A page begins at each new page
// and ends at the next one or at the end of the picture (lgpag), so one
// picture is one page of the drawing, blank ones included; the messages of
// kinds D and T stand on it as alpha text, where the beam stood, as on the
// terminal. The screen is 1024 x 780 addresses as for the Tek stream, so
// placement, fitting and tiling are those of the screen. Files are written
// whole or not at all (the renderer's rule); one that cannot be written ends
// the run with message 105 and status 2 (lg_out_lost), unless the caller
// keeps its faults for itself (PIC_CALLER: zolfa-render reads rndstop and
// rndcls). With PIC_WHOLE a page shown as tiles (PAG_TILE before each tile
// after the first) is one picture of all of them: each tile placed by how
// far its centre lies from the first one's, carried through the device
// transform, the picture's extent that of the corner tiles' screens cut to
// the page's picture.
// Records: rndset (the run's settings), rndpic (this file's own), lgbccf
// (the tiles' centres and steps, the transform).
#include "render/render.h"

#include <climits>
#include <cmath>
#include <cstring>

#include "core/genrle.h"

namespace {

struct rndpic_rec {               // the picture device's own state
    double  bx, by;               // where the beam stands, device units
    uint8_t moved;                // 1 the beam moved since the last alpha text
    uint8_t flags;                // PIC_ flags
    uint8_t tile;                 // 1 the next new page is a tile (PAG_TILE)
    uint8_t group;                // 1 a page of tiles is open (rndgrp)
    uint8_t first;                // 1 its first tile is still to begin
    double  ctr_x0, ctr_y0;       // the first tile's centre, graphic units
};
rndpic_rec rndpic;

//-----------------------------------------------------------------------------
// [SECTION] A page of tiles as one picture
//-----------------------------------------------------------------------------
// - pic_offset()  a graphic distance through the device transform
// - pic_extent()  the picture's extent at its first tile
// - pic_clear()   each tile's offset (rndset.on_clear in a group)

void pic_offset(double dx, double dy, double *x, double *y)
{
    const double *f = lgbccf.fwd;
    *x = f[0] * dx + f[1] * dy;
    *y = f[2] * dx + f[3] * dy;
}

void pic_extent()
{
    const lgbccf_rec &f = lgbccf;
    bool tiled = (f.tile_dx != 0 || f.tile_dy != 0) && f.tiles_x * f.tiles_y > 1;
    if (!tiled)
        return;                                    // one screen
    double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
    for (int c = 0; c < 4; ++c) {                  // the corner tiles' screens
        double ox, oy;
        pic_offset((c & 1) * (f.tiles_x - 1) * f.tile_dx, (c >> 1) * (f.tiles_y - 1) * f.tile_dy, &ox, &oy);
        x0 = std::fmin(x0, ox), x1 = std::fmax(x1, ox + RND_SCREEN_W);
        y0 = std::fmin(y0, oy), y1 = std::fmax(y1, oy + RND_SCREEN_H);
    }
    double px0 = 1e300, py0 = 1e300, px1 = -1e300, py1 = -1e300;
    for (int c = 0; c < 4; ++c) {                  // the graphic window's corners on the screen
        double ox, oy;
        pic_offset(f.grl_win[c & 1] - f.ctr_x, f.grl_win[2 + (c >> 1)] - f.ctr_y, &ox, &oy);
        px0 = std::fmin(px0, ox + f.dev_cx), px1 = std::fmax(px1, ox + f.dev_cx);
        py0 = std::fmin(py0, oy + f.dev_cy), py1 = std::fmax(py1, oy + f.dev_cy);
    }
    x0 = std::fmax(x0, std::floor(px0));           // whole addresses, the last one included
    y0 = std::fmax(y0, std::floor(py0));
    x1 = std::fmin(x1, std::floor(px1) + 1);
    y1 = std::fmin(y1, std::floor(py1) + 1);
    rndext(x0, y0, x1, y1);
}

void pic_clear()
{
    if (rndpic.first) {
        rndpic.ctr_x0 = lgbccf.ctr_x;
        rndpic.ctr_y0 = lgbccf.ctr_y;
        rndpic.first = 0;
        pic_extent();
        rndoff(0, 0);
        return;
    }
    double x, y;
    pic_offset(lgbccf.ctr_x - rndpic.ctr_x0, lgbccf.ctr_y - rndpic.ctr_y0, &x, &y);
    rndoff(x, y);
}

// What the renderer told of a failure, as message 105 says it: the name and
// the reason.
void pic_lost()
{
    const char *why = rndres.why[0] ? rndres.why : "the picture could not be made";
    const char *head = "cannot write ";
    if (std::strncmp(why, head, std::strlen(head)) == 0)
        why += std::strlen(head);
    lg_out_lost(why);
}

void pic_move(double x, double y)
{
    if (!(x == rndpic.bx && y == rndpic.by))
        rndbrk();
    rndpic.bx = x;
    rndpic.by = y;
    rndpic.moved = 1;
}

void pic_draw(double x, double y)
{
    rndseg(rndpic.bx, rndpic.by, x, y);
    rndpic.bx = x;
    rndpic.by = y;
    rndpic.moved = 1;
    if (rndstop() && !(rndpic.flags & PIC_CALLER))
        pic_lost();
}

// The screen's look: a point truncated to its address, as the Tek encoder
// sends it (a clipped end lies between the addresses).
void pic_move_addr(double x, double y) { pic_move((int)x, (int)y); }
void pic_draw_addr(double x, double y) { pic_draw((int)x, (int)y); }

void pic_pen(int) {}                             // one colour: the pen is the pipeline's

void pic_page(int code)
{
    rndpic_rec &p = rndpic;
    if (code == PAG_TILE) {
        p.tile = 1;
        return;
    }
    if (code < PAG_NEW && code != PAG_CLEAR)
        return;                                  // flush, binding: nothing held to send
    bool whole = (p.flags & PIC_WHOLE) != 0;
    if (whole && !(code >= PAG_NEW && p.tile)) {   // a page of its own, or the end
        if (p.group)
            rndgrp(0);                           // the page of tiles before is written
        p.group = 0;
        if (code >= PAG_NEW) {
            rndgrp(1);
            p.group = 1;
            p.first = 1;
        }
    }
    p.tile = 0;
    if (code >= PAG_NEW || !whole)
        rndclr();                                // the page (or tile) before is complete
    rndtrm.bx = 0;                               // the alpha cursor goes home
    rndtrm.by = RND_HOME_Y;
    p.moved = 0;
    if (rndstop() && !(p.flags & PIC_CALLER))
        pic_lost();
}

void pic_text(const char *s, size_t n)
{
    if (rndpic.moved) {                          // after US the alpha cursor is the beam
        rndtrm.bx = (int)std::lround(rndpic.bx);
        rndtrm.by = (int)std::lround(rndpic.by);
        rndpic.moved = 0;
    }
    rndalp((const uint8_t *)s, n);
}

int pic_end(int keep)
{
    if (!keep) {
        rndabn();
        return 0;
    }
    rndset.every = 0;                            // what follows the last page is no page
    int r = rndcls();
    if (r != 0 && r != RND_E_NOPAGE && !(rndpic.flags & PIC_CALLER))
        pic_lost();
    return 0;
}

const lg_device lg_pic_fine = {
    "picture", 0, 0, 1,
    pic_move, pic_draw, pic_draw, pic_pen, pic_page, pic_text, nullptr, pic_end,
};
const lg_device lg_pic_screen = {
    "picture", 0, 0, 0,
    pic_move_addr, pic_draw_addr, pic_draw_addr, pic_pen, pic_page, pic_text, nullptr, pic_end,
};

} // namespace

//-----------------------------------------------------------------------------
// [SECTION] The device
//-----------------------------------------------------------------------------
// - lg_pic_defaults()  the run's settings for a library's picture
// - lg_pic_open()      the renderer started, the device made

void lg_pic_defaults(const char *name)
{
    std::memset(&rndset, 0, sizeof rndset);
    std::snprintf(rndset.out, sizeof rndset.out, "%s", name);
    rndset.width = 1.25;
    rndset.every = 1;                            // every page of the drawing, blank or not
    rndset.max_pages = INT_MAX;                  // the renderer's bounds are for small inputs
    rndset.max_files = INT_MAX;
}

int lg_pic_open(int flags, const lg_device **dev)
{
    *dev = nullptr;
    if (flags & PIC_WHOLE)
        rndset.on_clear = pic_clear;
    int r = rndopn();
    if (r != 0)
        return r;
    std::memset(&rndpic, 0, sizeof rndpic);
    rndpic.flags = (uint8_t)flags;
    *dev = (flags & PIC_FINE) ? &lg_pic_fine : &lg_pic_screen;
    return 0;
}
