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
// the run with message 105 and status 2 (lg_out_lost).
// Records: rndset (the run's settings), rndpic (this file's own).
#include "render/render.h"

#include <climits>
#include <cmath>
#include <cstring>

#include "core/genrle.h"

namespace {

struct rndpic_rec {               // the picture device's own state
    double  bx, by;               // where the beam stands, device units
    uint8_t moved;                // 1 the beam moved since the last alpha text
};
rndpic_rec rndpic;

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
    if (rndstop())
        pic_lost();
}

void pic_pen(int) {}                             // one colour: the pen is the pipeline's

void pic_page(int code)
{
    if (code < PAG_NEW && code != PAG_CLEAR)
        return;                                  // flush, binding: nothing held to send
    rndclr();                                    // the page before is written
    rndtrm.bx = 0;                               // the alpha cursor goes home
    rndtrm.by = RND_HOME_Y;
    rndpic.moved = 0;
    if (rndstop())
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
    if (r != 0 && r != RND_E_NOPAGE)
        pic_lost();
    return 0;
}

const lg_device lg_pic_fine = {
    "picture", 0, 0, 1,
    pic_move, pic_draw, pic_draw, pic_pen, pic_page, pic_text, nullptr, pic_end,
};
const lg_device lg_pic_screen = {
    "picture", 0, 0, 0,
    pic_move, pic_draw, pic_draw, pic_pen, pic_page, pic_text, nullptr, pic_end,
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

int lg_pic_open(int fine, const lg_device **dev)
{
    *dev = nullptr;
    int r = rndopn();
    if (r != 0)
        return r;
    std::memset(&rndpic, 0, sizeof rndpic);
    *dev = fine ? &lg_pic_fine : &lg_pic_screen;
    return 0;
}
