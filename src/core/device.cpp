// device.cpp -- the current output device and the generic routines that hand
// the pipeline's pen motions, page actions and alpha text to it.
// Records: lggraf.tek_pen (the output's pen state), lgbccf.xform_ok.
#include "core/device.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/genrle.h"
#include "core/zolcmn.h"

//-----------------------------------------------------------------------------
// [SECTION] The no device
//-----------------------------------------------------------------------------
namespace {

void lg_none_point(double, double) {}
void lg_none_int(int) {}
void lg_none_text(const char *, size_t) {}

// The point the output reached last, for a draw that stays there: a dot.
// (The Tek encoder's inline way does not pass here; its dot is its draw.)
double lg_at_x = -1, lg_at_y = -1;

} // namespace

namespace zol {

const lg_device lg_no_device = {
    "no device", 0, 0, 1,
    lg_none_point, lg_none_point, lg_none_point, lg_none_int, lg_none_int, lg_none_text,
    nullptr, nullptr,
};

const lg_device *lgdev = &lg_no_device;
uint8_t lg_gr_on = 0;
void (*lg_out_held)() = nullptr;

} // namespace zol

//-----------------------------------------------------------------------------
// [SECTION] Generic routines
//-----------------------------------------------------------------------------
// - lg_use_device()  the current device (what the one before holds written)
// - lgpen()          the pen state, told to the device when it changes
// - lgmov()          a move, a draw or a dot by the pen state
// - lgpag()          a page action; binding makes the pen state unknown
// - lg_alpha()       alpha text
// - lg_gr_pass()     a graphic-level action
// - lg_end_device()  the output finished or abandoned
// - lg_out_lost()    an output that cannot be written ends the run

void lg_use_device(const lg_device *d)
{
    lg_out_sync();                              // what the device before holds
    lgdev = d != nullptr ? d : &lg_no_device;
    lg_gr_on = lgdev->gr != nullptr;
    if (lgbccf.xform_ok)
        lgbccf.xform_ok = lgdev->tek ? 1 : 2;
    lg_at_x = lg_at_y = -1;
}

void lgpen(int p)
{
    if (p == lggraf.tek_pen)
        return;
    lggraf.tek_pen = p;
    lgdev->pen(p);
}

void lgmov(double x, double y)
{
    if (lggraf.tek_pen < 0) {
        lgdev->move(x, y);
        lggraf.tek_pen = -lggraf.tek_pen;       // once a point is reached the pen is down
    } else if (x == lg_at_x && y == lg_at_y) {
        lgdev->dot(x, y);
    } else {
        lgdev->draw(x, y);
    }
    lg_at_x = x;
    lg_at_y = y;
}

void lgpag(int code)
{
    if (code == PAG_BIND)
        lggraf.tek_pen = TEK_PEN_UNKNOWN;       // no pen state sent to this output yet
    lgdev->page(code);
}

void lg_dev_at(double *x, double *y)
{
    *x = lg_at_x;
    *y = lg_at_y;
}

void lg_alpha(const char *s, size_t n)
{
    lgdev->text(s, n);
}

void lg_gr_pass(const lg_gr_act *a)
{
    if (lgdev->gr != nullptr)
        lgdev->gr(a);
}

int lg_end_device(int keep)
{
    lg_out_sync();                              // before its file is finished
    const lg_device *d = lgdev;
    lg_use_device(nullptr);                     // an end that fails does not end again
    return d->end != nullptr ? d->end(keep) : 0;
}

namespace {

constexpr int MSG_WRITE_FAILED = 105;   // "The picture cannot be written: %s."

bool lg_out_ending = false;       // exit handlers run: exit may not be called again
char lg_out_file[1024];           // the output's file, when it is one (lg_out_named)

} // namespace

void lg_out_exiting()
{
    lg_out_ending = true;
}

void lg_out_named(const char *name)
{
    std::snprintf(lg_out_file, sizeof lg_out_file, "%s", name ? name : "");
}

void lg_out_lost(const char *why)
{
    static bool lost = false;
    if (lost)
        std::_Exit(2);
    lost = true;
    lg_end_device(0);
    char named[sizeof lg_out_file + 256];
    if (lg_out_file[0] && std::strstr(why, lg_out_file) == nullptr) {
        std::snprintf(named, sizeof named, "%s: %s", lg_out_file, why);
        why = named;
    }
    lgwmsg(MSG_WRITE_FAILED, why);
    if (lg_out_ending)
        std::_Exit(2);
    std::exit(2);
}
