// stputl.cpp -- circles and ellipses, data graphs with automatic scaling,
// function plots, and the numeric utilities (array extremes, pairwise sum and
// mean, angle conversions, byte flags).
// Every figure is drawn through the primitives of grplot/utplot or the plot
// driver lgplot, so windows, clipping and the user coordinate system apply; a
// figure leaves the pen where it found it. Arguments that would make a loop
// endless or a count overflow (a radius or interval that is not finite, a
// function-plot step that is not positive) draw no more than the first move.
// A null pointer for a result: that result is not stored; a null array (or
// function) has no values: the routine acts as for a count of 0, and the
// flag routines answer -1.
// Records: lgbc2d (mode, windows, scales, coordinate type), lgbccs (pi, angle
// constants, function-plot steps), lgbcge.radians, sump.
#include <cassert>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "core/genrle.h"
#include "core/zolcmn.h"
#include "input/stpiot.h"
#include "plot/genplt.h"
#include "text/numeri.h"
#include "zolfa.h"

namespace {

// Vertices of a circle or ellipse at most: trunc(2 pi S + 2) reaches it only
// for a size S above 15,915 graphic units (16 m with the millimetre unit, more
// than the largest page); a larger figure keeps this many, so it cannot stall.
constexpr double LG_FIG_MAXVERT = 100000;
constexpr int    LG_FUN_NSTEP   = 21;      // function-plot densities 1..21
constexpr double LG_LOG_GUARD   = 1e-38;   // stands for a value <= 0 on a log axis

// A result where the caller wants it.
template <class T> inline void lg_put(T *p, T v)
{
    if (p)
        *p = v;
}

// Solid line, or dashed after loading the pattern (a null pattern keeps the
// current one).
int lg_line_op(int style, const int *pattern)
{
    if (style >= 0)
        return PL_LINE;
    if (pattern)
        deftrt(pattern);
    return PL_DASH;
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

// A circle (e = 0, phi = 0) or an ellipse in graphic (user = false) or user
// coordinates, around the current point: the polygon of trunc(2 pi S + 2)
// vertices (x0 + a cos t - e, y0 + b sin t), t = phi + k 2pi/(n-1), from k = 0
// to n - 1 (the last on the first), then the pen back at the centre. For a
// circle the first move, to (x0 + a, y0), is the relative move by (a, 0).
void lg_figure(bool user, bool ellipse, double a, double e, double phi, int style,
               const int *pattern)
{
    if (user && lgbc2d.coord_type != COORD_LIN) {
        lgerr(ERR_COORDINATES);
        return;
    }
    if (ellipse && !(e >= 0 && e < 1)) {         // !(...) also refuses NaN
        lgerr(ERR_ELLIPSE);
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
    if (ellipse)
        (user ? utmov : grmov)(cx + a * std::cos(t0) - e, cy + b * std::sin(t0));
    else
        (user ? utmovr : grmovr)(a, 0);
    double dt = 2 * lgbccs.pi / (n - 1);
    for (int k = 1; k < n; ++k) {
        double t = t0 + k * dt;
        lgplot(op, cx + a * std::cos(t) - e, cy + b * std::sin(t));
    }
    (user ? utmov : grmov)(cx, cy);
}

} // namespace

//-----------------------------------------------------------------------------
// [SECTION] Circles and ellipses
//-----------------------------------------------------------------------------
// - grcer(), utcer()          circle around the current point
// - grellisse(), utellisse()  axis-parallel ellipse, centre offset by -e in x

extern "C" void grcer(double r, int style, const int *pattern)
{
    lg_figure(false, false, r, 0, 0, style, pattern);
}

extern "C" void utcer(double r, int style, const int *pattern)
{
    lg_figure(true, false, r, 0, 0, style, pattern);
}

extern "C" void grellisse(double a, double e, double phi, int style, const int *pattern)
{
    lg_figure(false, true, a, e, phi, style, pattern);
}

extern "C" void utellisse(double a, double e, double phi, int style, const int *pattern)
{
    lg_figure(true, true, a, e, phi, style, pattern);
}

//-----------------------------------------------------------------------------
// [SECTION] Data ranges
//-----------------------------------------------------------------------------
// - lgfmm()          minimum and maximum
// - lgfmm_log()      the same over the positive values
// - lgarrestr()      linear range outwards to two significant digits of its width
// - lgarrestr_log()  logarithmic range outwards to one significant digit

extern "C" void lgfmm(const double *a, long n, double *min, double *max)
{
    if (n <= 0 || !a) {
        lg_put(min, 0.0);
        lg_put(max, 0.0);
        return;
    }
    double lo = a[0], hi = a[0];
    for (long i = 0; i < n; ++i) {
        if (a[i] < lo)
            lo = a[i];
        if (a[i] > hi)
            hi = a[i];
    }
    lg_put(min, lo);
    lg_put(max, hi);
}

extern "C" void lgfmm_log(const double *a, long n, double *min, double *max)
{
    double lo = 1, hi = 1;
    bool found = false;
    for (long i = 0; a && i < n; ++i) {
        if (!(a[i] > 0))
            continue;
        if (!found) {
            lo = hi = a[i];
            found = true;
        }
        if (a[i] < lo)
            lo = a[i];
        if (a[i] > hi)
            hi = a[i];
    }
    lg_put(min, lo);
    lg_put(max, hi);
}

namespace {

// The double nearest n * 10^k: the C library's reading of the decimal text,
// which rounds correctly for every k, where a product or a quotient by an
// inexact power of ten can fall just short of the grid. 0 or an infinity
// where the doubles end.
double lg_decimal(long long n, int k)
{
    char buf[48];                                // a long long (20 bytes), 'e', an int (11), NUL
    int a = lgcint(n, buf, 22);
    buf[a] = 'e';
    int b = lgcint(k, buf + a + 1, 12);
    assert(a > 0 && b > 0);                      // a long long and an int always fit
    buf[a + 1 + b] = 0;
    return std::strtod(buf, nullptr);
}

// The decade of a positive finite v: the k with 10^k <= v < 10^(k+1), the
// powers compared as the doubles that stand for them, so that a v just
// below a power of ten belongs to the decade under it and the power itself
// to its own.
int lg_decade(double v)
{
    int k = (int)std::floor(std::log10(v));      // right, or one off near a power
    while (k > -400 && lg_decimal(1, k) > v)
        --k;
    while (k < 400 && lg_decimal(1, k + 1) <= v)
        ++k;
    return k;
}

// The grid value next to v among the multiples n * 10^k (each the double
// nearest it): the largest not above v (up = false) or the smallest not
// below it, so that the rounded bound holds v. The quotient gives n to
// within a few units; the comparison with the grid value itself settles
// it. False where the grid or the value found is beyond the doubles (0 or
// infinite steps, a multiple that overflows): the bound then stays v.
bool lg_grid(double v, int k, bool up, double *r)
{
    double p = lg_decimal(1, k);
    if (!(p > 0 && std::isfinite(p)))
        return false;
    double q = up ? std::ceil(v / p) : std::floor(v / p);
    if (!(std::fabs(q) < 4e18))                  // n and its neighbours fit a long long
        return false;
    long long n = (long long)q;
    if (up) {
        while (lg_decimal(n - 1, k) >= v)
            --n;
        while (lg_decimal(n, k) < v)
            ++n;
    } else {
        while (lg_decimal(n + 1, k) <= v)
            ++n;
        while (lg_decimal(n, k) > v)
            --n;
    }
    double g = lg_decimal(n, k);
    if (!std::isfinite(g))
        return false;
    *r = g;
    return true;
}

} // namespace

extern "C" int lgarrestr(double lo, double hi, double *rlo, double *rhi)
{
    double d = hi - lo;
    if (!(d > 0 && std::isfinite(d)))            // also NaN, and a width beyond the doubles
        return -1;
    // Step 10^k with k one below the width's decade: lo rounded down to a
    // multiple of the step and hi up, outwards on both sides whatever the
    // signs (floor(lo / step) is -ceil(-lo / step)).
    int k = lg_decade(d) - 1;
    double l = lo, h = hi;
    lg_grid(lo, k, false, &l);
    lg_grid(hi, k, true, &h);
    lg_put(rlo, l);
    lg_put(rhi, h);
    return 0;
}

extern "C" int lgarrestr_log(double lo, double hi, double *rlo, double *rhi)
{
    // Each bound to one digit of its own decade: the digit 1..9 below lo,
    // 1..10 above hi.
    double r;
    if (lo > 0 && std::isfinite(lo) && lg_grid(lo, lg_decade(lo), false, &r) && r > 0)
        lg_put(rlo, r);
    if (hi > 0 && std::isfinite(hi) && lg_grid(hi, lg_decade(hi), true, &r))
        lg_put(rhi, r);
    return 0;
}

//-----------------------------------------------------------------------------
// [SECTION] Data graphs and function plots
//-----------------------------------------------------------------------------
// - ut_graf_scala()  graph of two arrays, the window optionally from the data
// - utlin()          two arrays as a line, points, markers or a dashed line
// - funrea()         a function over an interval, step from the density

extern "C" void ut_graf_scala(const double *x, const double *y, int n, int scale)
{
    if (n <= 1 || !x || !y)
        return;
    int t = lgbc2d.coord_type;
    bool logx = t == COORD_LOG_X || t == COORD_LOG_LOG;
    bool logy = t == COORD_LOG_Y || t == COORD_LOG_LOG;
    double xmin, xmax, ymin, ymax;
    if (scale > 0) {
        (logx ? lgfmm_log : lgfmm)(x, n, &xmin, &xmax);
        (logy ? lgfmm_log : lgfmm)(y, n, &ymin, &ymax);
        if (scale == 2) {
            (logx ? lgarrestr_log : lgarrestr)(xmin, xmax, &xmin, &xmax);
            (logy ? lgarrestr_log : lgarrestr)(ymin, ymax, &ymin, &ymax);
        }
        utarea(xmin, xmax, ymin, ymax);          // an empty range: ERR_USER_WINDOW, the window stays
    } else {
        xmin = lgbc2d.win[2][0];
        xmax = lgbc2d.win[2][1];
        ymin = lgbc2d.win[2][2];
        ymax = lgbc2d.win[2][3];
    }
    if (t < COORD_LIN || t > COORD_POLAR)
        return;

    // The guarded point i: values a log axis or a radius cannot take replaced.
    auto guard = [&](int i, double *gx, double *gy) {
        *gx = x[i];
        *gy = y[i];
        if (logx && !(*gx > 0))
            *gx = LG_LOG_GUARD;
        if (logy && !(*gy > 0))
            *gy = LG_LOG_GUARD;
        if (t == COORD_POLAR && !(*gx >= 0))
            *gx = 0;
    };
    double px, py;                               // the point drawn last
    if (t == COORD_LIN) {
        px = x[0];                               // the graph rises from the lower edge
        py = ymin;
    } else {
        guard(0, &px, &py);
    }
    utmov(px, py);
    for (int i = 0; i < n; ++i) {
        utseg(px, py);
        guard(i, &px, &py);
        utseg(px, py);
    }
    utseg(px, ymin);                             // and drops to it at the end
}

extern "C" void utlin(const double *x, const double *y, long n, int style)
{
    if ((unsigned)style > 4)
        lgerr(ERR_LINE_STYLE);
    if (n <= 1 || !x || !y)
        return;
    utmov(x[0], y[0]);
    int (*draw)(double, double) = nullptr;
    switch (style) {
    case 1: draw = utseg; break;
    case 2: draw = utpun; break;
    case 3: draw = utsim; break;
    case 4: draw = uttrt; break;
    default: return;                             // 0 and invalid styles: the move only
    }
    for (long i = 0; i < n; ++i)
        draw(x[i], y[i]);
}

extern "C" void funrea(double (*f)(double), double xa, double xb, int density, int style,
                       const int *pattern)
{
    if (!f)                                      // no function: nothing to plot
        return;
    if (lgbc2d.coord_type != COORD_LIN)
        lgerr(ERR_FUNCTION_PLOT);                // the plot is drawn all the same
    lgbc2d.mode = MODE_USER;
    int op = lg_line_op(style, pattern);
    double lo = xa < xb ? xa : xb, hi = xa < xb ? xb : xa;
    lgplot(PL_MOVE, lo, f(lo));               // also prepares the user scales
    int k = density < 1 ? 1 : density > LG_FUN_NSTEP ? LG_FUN_NSTEP : density;
    if (k != density)
        lgerr(ERR_DENSITY);
    double step = lgbccs.fstep[k - 1] * lgbc2d.inv_scale_x;
    // Twice the whole steps: the loop reaches hi with room to spare.
    double whole = std::trunc((hi - lo) / step);
    if (!(step > 0 && std::isfinite(step) && std::isfinite(lo) && std::isfinite(hi)) ||
        !(whole <= INT_MAX / 2))
        return;                                  // no usable step: the move only
    int count = 2 * (int)whole;
    if (count == 0 && hi > lo)
        count = 1;                               // shorter than a step: straight to hi
    for (int j = 1; j <= count; ++j) {
        double x = lo + j * step;
        if (x > hi || j == count)
            x = hi;
        lgplot(op, x, f(x));
        if (x >= hi)
            break;
    }
}

//-----------------------------------------------------------------------------
// [SECTION] Array statistics
//-----------------------------------------------------------------------------
// - lgfmin(), lgfmax()  smallest and largest element
// - lgfsum()            pairwise sum, one pass, 65-level accumulator sump
// - lgfmed()            mean

extern "C" void lgfmin(const double *a, long n, double *min)
{
    double m = 0;
    if (n > 0 && a) {
        m = a[0];
        for (long i = 0; i < n; ++i)
            if (a[i] < m)
                m = a[i];
    }
    lg_put(min, m);
}

extern "C" void lgfmax(const double *a, long n, double *max)
{
    double m = 0;
    if (n > 0 && a) {
        m = a[0];
        for (long i = 0; i < n; ++i)
            if (a[i] > m)
                m = a[i];
    }
    lg_put(max, m);
}

// sump[k] (k >= 1) holds the sum of a completed block of 2^(k-1) elements;
// the levels present after i elements are the 1 bits of i. A count that fits
// a long has at most 63 bits, so the 64 levels never run out (the error for
// that, ERR_SUM, cannot arise).
static_assert(sizeof(long) * 8 <= 64, "one accumulator level per bit of the count");

extern "C" void lgfsum(const double *a, long n, double *sum)
{
    if (n <= 0 || !a) {
        lg_put(sum, 0.0);
        return;
    }
    int top = 1;                                 // highest level written
    for (long i = 1; i <= n; ++i) {
        sump[0] = a[i - 1];
        if (i & 1) {
            sump[1] = sump[0];                   // a new block of one element
            continue;
        }
        sump[1] = a[i - 1] + sump[1];
        int k = 2;
        for (; ((i >> (k - 1)) & 1) == 0; ++k)
            sump[k] = sump[k] + sump[k - 1];     // two equal blocks merge, the carry moves up
        assert(k <= 64);                         // i has at most 63 bits
        sump[k] = sump[k - 1];                   // the merged block parks at its level
        if (k > top)
            top = k;
    }
    double s = 0;
    for (int k = 1; k <= top; ++k)
        if ((n >> (k - 1)) & 1)
            s = s + sump[k];
    lg_put(sum, s);
}

extern "C" void lgfmed(const double *a, long n, double *mean)
{
    if (!a)
        n = 0;
    double s;
    lgfsum(a, n, &s);
    lg_put(mean, s / (double)n);                 // n = 0 gives 0 / 0
}

//-----------------------------------------------------------------------------
// [SECTION] Angles
//-----------------------------------------------------------------------------
// - gmsgra(), gmsrad()  degrees, minutes, seconds, hundredths to degrees, radians
// - gragms(), radgms()  and back, each part truncated toward 0
// - gradi(), radian()   radians to degrees and back
// - angrid()            an angle reduced into one turn of the current unit

extern "C" double gmsgra(int deg, int min, int sec, int csec)
{
    return deg + (min + (sec + csec * 0.01) / 60) / 60;
}

extern "C" double gmsrad(int deg, int min, int sec, int csec)
{
    return gmsgra(deg, min, sec, csec) * lgbccs.deg_to_rad;
}

namespace {

// trunc(v) as an int; beyond the ints it saturates, NaN gives 0.
int lg_trunc_int(double v)
{
    if (!(v == v))
        return 0;
    if (v >= 2147483647.0)
        return INT_MAX;
    if (v <= -2147483648.0)
        return INT_MIN;
    return (int)v;
}

} // namespace

extern "C" void gragms(double degrees, int *deg, int *min, int *sec, int *csec)
{
    lg_put(deg, lg_trunc_int(degrees));
    double f = std::fmod(degrees, 1.0) * 60;
    lg_put(min, lg_trunc_int(f));
    double g = std::fmod(f, 1.0) * 60;
    lg_put(sec, lg_trunc_int(g));
    lg_put(csec, lg_trunc_int(std::fmod(g, 1.0) * 100));
}

extern "C" void radgms(double radians, int *deg, int *min, int *sec, int *csec)
{
    gragms(radians * lgbccs.rad_to_deg, deg, min, sec, csec);
}

extern "C" double gradi(double radians)
{
    return radians * lgbccs.rad_to_deg;
}

extern "C" double radian(double degrees)
{
    return degrees * lgbccs.deg_to_rad;
}

extern "C" double angrid(double angle)
{
    double t = lgbccs.full_turn;
    double r = std::fmod(angle, t);
    if (r < 0)
        r += t;
    if (r == t)                                  // -1e-20 + 360 rounds to a full turn
        r = 0;
    return r;
}

//-----------------------------------------------------------------------------
// [SECTION] Byte flags
//-----------------------------------------------------------------------------
// - lgsetb()  test and set flag k (bit 0 of byte k)
// - lgclrb()  test and clear it
// - lgstab()  test it

extern "C" int lgsetb(unsigned char *flags, long k)
{
    if (k < 0 || !flags)
        return -1;
    if (flags[k] & 1)
        return 1;
    flags[k] |= 1;
    return 0;
}

extern "C" int lgclrb(unsigned char *flags, long k)
{
    if (k < 0 || !flags)
        return -1;
    if (!(flags[k] & 1))
        return 0;
    flags[k] &= (unsigned char)~1u;
    return 1;
}

extern "C" int lgstab(const unsigned char *flags, long k)
{
    if (k < 0 || !flags)
        return -1;
    return flags[k] & 1;
}
