// stputl.cpp -- circles and ellipses, data graphs with automatic scaling,
// function plots, and the numeric utilities (array extremes, pairwise sum and
// mean, angle conversions, byte flags).
// Every figure is drawn through the primitives of grplot/utplot or the plot
// driver lgplot, so windows, clipping and the user coordinate system apply; a
// figure leaves the pen where it found it. Arguments that would make a loop
// endless or a count overflow (a radius or interval that is not finite, a
// function-plot step that is not positive) draw no more than the first move.
// Records: lgbc2d (mode, windows, scales, coordinate type), lgbccs (pi, angle
// constants, function-plot steps), lgbcge.radians, sump.
#include <climits>
#include <cmath>

#include "core/genrle.h"
#include "core/zolcmn.h"
#include "input/stpiot.h"
#include "plot/genplt.h"
#include "zolfa.h"

namespace {

constexpr int LG_OP_MOVE = 0;         // lgploi actions
constexpr int LG_OP_LINE = 1;
constexpr int LG_OP_DASH = 4;
constexpr int LG_CT_LINEAR = 1;       // coordinate types
constexpr int LG_CT_LOGX   = 2;
constexpr int LG_CT_LOGY   = 3;
constexpr int LG_CT_LOGXY  = 4;
constexpr int LG_CT_POLAR  = 5;

// Vertices of a circle or ellipse at most: trunc(2 pi S + 2) reaches it only
// for a size S above 15,915 graphic units (16 m with the millimetre unit, more
// than the largest page); a larger figure keeps this many, so it cannot stall.
constexpr double LG_FIG_MAXVERT = 100000;
constexpr int    LG_FUN_NSTEP   = 21;      // function-plot densities 1..21
constexpr double LG_LOG_GUARD   = 1e-38;   // stands for a value <= 0 on a log axis

// Solid line, or dashed after loading the pattern (a null pattern keeps the
// current one).
int lg_line_op(int style, const int *pattern)
{
    if (style >= 0)
        return LG_OP_LINE;
    if (pattern)
        deftrt(pattern);
    return LG_OP_DASH;
}

// trunc(2 pi size + 2), bounded.
int lg_vertices(double size)
{
    double n = std::trunc(2 * lgbccs.pi * std::fabs(size) + 2);
    return (int)(n < LG_FIG_MAXVERT ? n : LG_FIG_MAXVERT);
}

// The vertex count of a user-unit figure reads the user scales: they must be
// those of the current window and area.
void lg_user_scales()
{
    if (!lgbc2d.xform_ok)
        lgprcv();
}

// Draws the closed polygon of n vertices of the ellipse (or circle)
// (cx + a cos t - e, cy + b sin t), t = t0 + k 2pi/(n-1), from the vertex
// k = 1 on, in the current mode: the move to the vertex k = 0 is the caller's.
void lg_polygon(int op, int n, double cx, double cy, double a, double b, double e, double t0)
{
    double dt = 2 * lgbccs.pi / (n - 1);
    for (int k = 1; k < n; ++k) {
        double t = t0 + k * dt;
        lgplot(op, cx + a * std::cos(t) - e, cy + b * std::sin(t));
    }
}

// An ellipse in graphic (user = false) or user coordinates.
void lg_ellipse(bool user, double a, double e, double phi, int style, const int *pattern)
{
    if (user && lgbc2d.coord_type != LG_CT_LINEAR) {
        lgerr(24);
        return;
    }
    if (!(e >= 0 && e < 1)) {                    // !(...) also refuses NaN
        lgerr(81);
        return;
    }
    if (!std::isfinite(a) || !std::isfinite(phi))
        return;
    int op = lg_line_op(style, pattern);
    double size = a;
    if (user) {
        lg_user_scales();
        size = std::fmax(lgbc2d.scale_x, lgbc2d.scale_y) * a;
    }
    int n = lg_vertices(size);
    double cx, cy;
    int st;
    (user ? utcoor : grcoor)(&cx, &cy, &st);
    double b = a * std::sqrt(1 - e * e);
    double t0 = lgbcge.radians ? phi : phi * lgbccs.deg_to_rad;
    (user ? utmov : grmov)(cx + a * std::cos(t0) - e, cy + b * std::sin(t0));
    lg_polygon(op, n, cx, cy, a, b, e, t0);
    (user ? utmov : grmov)(cx, cy);
}

// A circle in graphic or user coordinates.
void lg_circle(bool user, double r, int style, const int *pattern)
{
    if (user && lgbc2d.coord_type != LG_CT_LINEAR) {
        lgerr(24);
        return;
    }
    if (!std::isfinite(r))
        return;
    int op = lg_line_op(style, pattern);
    double size = r;
    if (user) {
        lg_user_scales();
        size = std::fmax(lgbc2d.scale_x, lgbc2d.scale_y) * r;
    }
    int n = lg_vertices(size);
    double cx, cy;
    int st;
    (user ? utcoor : grcoor)(&cx, &cy, &st);
    (user ? utmovr : grmovr)(r, 0);
    lg_polygon(op, n, cx, cy, r, r, 0, 0);
    (user ? utmov : grmov)(cx, cy);
}

}  // namespace

//-----------------------------------------------------------------------------
// [SECTION] Circles and ellipses
//-----------------------------------------------------------------------------
// - grcer(), utcer()          circle around the current point
// - grellisse(), utellisse()  axis-parallel ellipse, centre offset by -e in x

extern "C" void grcer(double r, int style, const int *pattern)
{
    lg_circle(false, r, style, pattern);
}

extern "C" void utcer(double r, int style, const int *pattern)
{
    lg_circle(true, r, style, pattern);
}

extern "C" void grellisse(double a, double e, double phi, int style, const int *pattern)
{
    lg_ellipse(false, a, e, phi, style, pattern);
}

extern "C" void utellisse(double a, double e, double phi, int style, const int *pattern)
{
    lg_ellipse(true, a, e, phi, style, pattern);
}
