// grplot.cpp -- drawing primitives in graphic (page) coordinates and the
// graphic area. Each primitive is a thin layer over the plot driver lgplot
// (lg_primitive, api.h): the line forms first bring the graphic current point
// up to the pen position when the last call drew in another mode.
// Records: lgbc2d (mode, windows, current points), lgbcge.dash.
#include "api/api.h"
#include "api/kept.h"

#include "core/genrle.h"
#include "core/zolcmn.h"
#include "plot/genplt.h"
#include "zolfa.h"

//-----------------------------------------------------------------------------
// [SECTION] Primitives in either mode
//-----------------------------------------------------------------------------
// - lg_primitive_any()  mode, dash pattern and relative target, then lgplot

[[gnu::noinline]] int lg_primitive_any(int m, int action, double x, double y, bool relative,
                                      const int *pattern)
{
    if ((action == PL_LINE || action == PL_DASH) && lgbc2d.mode != m)
        lgagrn(m);
    lgbc2d.mode = (uint8_t)m;
    if (pattern && pattern[0] != 0)
        deftrt(pattern);
    if (relative) {
        x += lgbc2d.cur[m][0];
        y += lgbc2d.cur[m][1];
    }
    return lgplot(action, x, y);
}

//-----------------------------------------------------------------------------
// [SECTION] Primitives in graphic coordinates
//-----------------------------------------------------------------------------
// - grmov() grseg() grpun() grsim() grtrt() grtra()   absolute
// - grmovr() grsegr() grpunr() grsimr() grtrtr() grtrar()   relative
// - grarea()  the graphic area onto which the user window maps

namespace {

inline int lg_gr(int op, double x, double y, bool relative, const int *pattern)
{
    return lg_primitive(MODE_GRAPHIC, op, x, y, relative, pattern);
}

} // namespace

extern "C" int grmov(double x, double y) { return lg_gr(PL_MOVE, x, y, false, nullptr); }
extern "C" int grseg(double x, double y) { return lg_gr(PL_LINE, x, y, false, nullptr); }
extern "C" int grpun(double x, double y) { return lg_gr(PL_POINT, x, y, false, nullptr); }
extern "C" int grsim(double x, double y) { return lg_gr(PL_MARK, x, y, false, nullptr); }
extern "C" int grtrt(double x, double y) { return lg_gr(PL_DASH, x, y, false, nullptr); }
extern "C" int grtra(double x, double y, const int *pattern) { return lg_gr(PL_DASH, x, y, false, pattern); }
extern "C" int grmovr(double dx, double dy) { return lg_gr(PL_MOVE, dx, dy, true, nullptr); }
extern "C" int grsegr(double dx, double dy) { return lg_gr(PL_LINE, dx, dy, true, nullptr); }
extern "C" int grpunr(double dx, double dy) { return lg_gr(PL_POINT, dx, dy, true, nullptr); }
extern "C" int grsimr(double dx, double dy) { return lg_gr(PL_MARK, dx, dy, true, nullptr); }
extern "C" int grtrtr(double dx, double dy) { return lg_gr(PL_DASH, dx, dy, true, nullptr); }
extern "C" int grtrar(double dx, double dy, const int *pattern) { return lg_gr(PL_DASH, dx, dy, true, pattern); }

extern "C" int grarea(double xmin, double xmax, double ymin, double ymax)
{
    if (lg_keep_d(K_GRAREA, xmin, xmax, ymin, ymax))
        return 0;
    if (!(xmin < xmax && ymin < ymax)) {         // !(...) also refuses NaN
        lgerr(ERR_GRAPHIC_AREA);
        return ERR_GRAPHIC_AREA;
    }
    const double *P = lgbc2d.win[0];
    if (xmin < 0 || xmax > P[1] || ymin < 0 || ymax > P[3]) {
        lgerr(ERR_WINDOW);
        return ERR_WINDOW;
    }
    lgbc2d.win[1][0] = xmin;
    lgbc2d.win[1][1] = xmax;
    lgbc2d.win[1][2] = ymin;
    lgbc2d.win[1][3] = ymax;
    lgbc2d.xform_ok = 0;
    return 0;
}
