// utplot.cpp -- drawing primitives in user coordinates and the user window.
// Each primitive is a thin layer over the plot driver lgplot, which tests
// the point against the user window, clips in user values and converts
// through the user-coordinate system. The line forms first convert the pen
// position into user coordinates when the last call drew in another mode;
// the relative move, point and marker add to the last user point unchanged.
// Records: lgbc2d (mode, windows, current points).
#include "api/api.h"
#include "api/kept.h"

#include "core/genrle.h"
#include "core/zolcmn.h"
#include "plot/genplt.h"
#include "zolfa.h"

//-----------------------------------------------------------------------------
// [SECTION] Primitives in user coordinates
//-----------------------------------------------------------------------------
// - utmov() utseg() utpun() utsim() uttrt() uttra()   absolute
// - utmovr() utsegr() utpunr() utsimr() uttrtr() uttrar()   relative
// - utarea()  the user window

namespace {

inline int lg_ut(int op, double x, double y, bool relative, const int *pattern)
{
    return lg_primitive(MODE_USER, op, x, y, relative, pattern);
}

} // namespace

extern "C" int utmov(double x, double y) { return lg_ut(PL_MOVE, x, y, false, nullptr); }
extern "C" int utseg(double x, double y) { return lg_ut(PL_LINE, x, y, false, nullptr); }
extern "C" int utpun(double x, double y) { return lg_ut(PL_POINT, x, y, false, nullptr); }
extern "C" int utsim(double x, double y) { return lg_ut(PL_MARK, x, y, false, nullptr); }
extern "C" int uttrt(double x, double y) { return lg_ut(PL_DASH, x, y, false, nullptr); }
extern "C" int uttra(double x, double y, const int *pattern) { return lg_ut(PL_DASH, x, y, false, pattern); }
extern "C" int utmovr(double dx, double dy) { return lg_ut(PL_MOVE, dx, dy, true, nullptr); }
extern "C" int utsegr(double dx, double dy) { return lg_ut(PL_LINE, dx, dy, true, nullptr); }
extern "C" int utpunr(double dx, double dy) { return lg_ut(PL_POINT, dx, dy, true, nullptr); }
extern "C" int utsimr(double dx, double dy) { return lg_ut(PL_MARK, dx, dy, true, nullptr); }
extern "C" int uttrtr(double dx, double dy) { return lg_ut(PL_DASH, dx, dy, true, nullptr); }
extern "C" int uttrar(double dx, double dy, const int *pattern) { return lg_ut(PL_DASH, dx, dy, true, pattern); }

extern "C" int utarea(double xmin, double xmax, double ymin, double ymax)
{
    if (lg_keep_d(K_UTAREA, xmin, xmax, ymin, ymax))
        return 0;
    if (!(xmin < xmax && ymin < ymax)) {         // !(...) also refuses NaN
        lgerr(ERR_USER_WINDOW);
        return ERR_USER_WINDOW;
    }
    lgbc2d.win[2][0] = xmin;
    lgbc2d.win[2][1] = xmax;
    lgbc2d.win[2][2] = ymin;
    lgbc2d.win[2][3] = ymax;
    lgbc2d.xform_ok = 0;
    return 0;
}
