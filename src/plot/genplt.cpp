// genplt.cpp -- the point path of the plotting pipeline and the plot driver:
// from a point in graphic or user coordinates to pen motions on the device.
// Every vector ends in lgplof, which converts, rounds, clips to the screen
// window and hands moves and draws to lgpen/lgmov; lgploi, the polyline run
// and the glyphs feed it, and the plot driver lgplot brings the points of the
// library's modes to lgploi. The hot path (lgploi, lgplof, the conversion)
// stays in this file so that it inlines. A segment from inside the windows
// to inside, the pen down, takes a short way through it that calls nothing
// and repeats no test: lgplot's window test once, the conversion, the
// rounding with the screen window's test, and the address encoder of tek.h
// (lgplot's first lines, lg_plof_pen, the polyline run's own loop); a move
// to a point inside nearly as short a one; every other case the general
// way, which it meets wherever the short way is left. The cold parts are
// elsewhere in the module: the device transform (xform.cpp), dashes
// (dash.cpp) and user coordinates (user.cpp).
// Records: lgbccf (transform, clip state), lgbc2d (modes, windows, current
// points), lgbcpn (pen state), lgbccr (glyphs), lgbcsa/lgbcsg (text).
#include "plot/genplt.h"

#include <cassert>
#include <cmath>
#include <cstdlib>

#if defined(__x86_64__)
#include <emmintrin.h>
#endif

#include "core/genrle.h"
#include "core/zolcmn.h"
#include "tek/tek.h"

//-----------------------------------------------------------------------------
// [SECTION] Conversion to device units
//-----------------------------------------------------------------------------
// - lgcvgf()  graphic point to device point, with the edge snap

namespace {

// The device point of a graphic point by the mapping as it stands: two
// products and two sums per coordinate.
inline void lg_dev_raw(const lgbccf_rec &f, double gx, double gy, double *X, double *Y)
{
    double dx = gx - f.ctr_x, dy = gy - f.ctr_y;
    *X = f.fwd[0] * dx + f.fwd[1] * dy + f.dev_cx;
    *Y = f.fwd[2] * dx + f.fwd[3] * dy + f.dev_cy;
}

// The edge snap of lgcvgf: a coordinate computed a hair (under 1e-4 of the
// bound) past the right or top edge x1 lands on it. The quotient
// (x - x1) / x1 is compared without dividing.
inline double lg_snap(double x, double x1)
{
    double e = x - x1;
    if (x1 > 0 ? (e > 0 && e < 1e-4 * x1) : (x1 < 0 && e < 0 && e > 1e-4 * x1))
        return x1;
    return x;
}

// lgcvgf's conversion, inline for the point path.
inline void lg_to_dev(double gx, double gy, double *X, double *Y)
{
    if (!lgbccf.xform_ok)
        lgpfcv();
    const lgbccf_rec &f = lgbccf;
    double x, y;
    lg_dev_raw(f, gx, gy, &x, &y);
    *X = lg_snap(x, f.scr_win[1]);
    *Y = lg_snap(y, f.scr_win[3]);
}

} // namespace

void lgcvgf(double gx, double gy, double *X, double *Y)
{
    lg_to_dev(gx, gy, X, Y);
}

//-----------------------------------------------------------------------------
// [SECTION] Clipping and pen motion
//-----------------------------------------------------------------------------
// - lgpos()   position code of a point against a box (bounds are inside)
// - lgzac()   clip a segment to a box, moving only the outside end points
// - lgplof()  convert, round, clip to the screen window, move or draw

int lgpos(const double *point, int n, const double *box)
{
    int code = 0;
    for (int k = 0; k < n; ++k) {
        double v = point[k];
        if (box[2 * k] > v)
            code |= 1 << (2 * k);
        if (v > box[2 * k + 1])
            code |= 1 << (2 * k + 1);
    }
    return code;
}

void lgzac(double *p0, double *p1, const double *box, int *code0, int *code1,
           uint8_t *rejected, int n)
{
    *rejected = (*code0 & *code1) != 0;
    if ((*code0 == 0 && *code1 == 0) || *rejected || n <= 0)
        return;
    for (int i = 0; i < 2 * n; ++i) {
        int k = i / 2;
        double b = box[i];
        int bit = 1 << i;
        if (*code0 & bit) {
            double t = (b - p0[k]) / (p1[k] - p0[k]);
            for (int j = 0; j < n; ++j)
                if (j != k)
                    p0[j] = p0[j] + (p1[j] - p0[j]) * t;
            p0[k] = b;
            *code0 = lgpos(p0, n, box);
        } else if (*code1 & bit) {
            double t = (b - p1[k]) / (p0[k] - p1[k]);
            for (int j = 0; j < n; ++j)
                if (j != k)
                    p1[j] = p1[j] + (p0[j] - p1[j]) * t;
            p1[k] = b;
            *code1 = lgpos(p1, n, box);
        }
        *rejected = (*code0 & *code1) != 0;
        if (*rejected)
            return;
    }
}

// A point that converts to no finite device value (a degenerate transform)
// is remembered with every outside bit set; no segment from or to it is drawn.
constexpr int LG_NOWHERE = 15;

constexpr double LG_TWO52 = 4503599627370496.0;   // doubles this large are integral

namespace {

// floor(v + 0.5), halves upward, without a library call, for |v| < 2^52.
inline double lg_round(double v)
{
    double w = v + 0.5;
    double t = (double)(int64_t)w;              // truncates toward zero
    return t > w ? t - 1 : t;
}

// lgpos for one 2-D point.
inline int lg_code2(double x, double y, const double *box)
{
    return (box[0] > x) | ((x > box[1]) << 1) | ((box[2] > y) << 2) | ((y > box[3]) << 3);
}

// w truncated toward zero, or below 0 when w is NaN or beyond int64_t (the
// x86-64 conversion gives INT64_MIN there; elsewhere the range is tested).
inline int64_t lg_trunc64(double w)
{
#if defined(__x86_64__)
    return _mm_cvttsd_si64(_mm_set_sd(w));
#else
    return (w > -9.2e18 && w < 9.2e18) ? (int64_t)w : INT64_MIN;
#endif
}

// Whether the device point (X, Y), before the edge snap, rounds (halves
// upward) to a point of the screen window with both coordinates 0 or more;
// then the rounded point, as integers and as reals. For w = X + 0.5 of 0 or
// more the floor is the truncation. The snap need not come first: it moves
// a coordinate X a hair past the right (top) edge x1 onto the edge, and when
// X rounds to floor(x1) or below, so does x1 (x1 < X, and x1 + 0.5 is at
// least floor(x1) + 0.5): the snapped and the unsnapped point round alike.
inline bool lg_dev_inside(const lgbccf_rec &f, double X, double Y, int *xi, int *yi,
                          double *rx, double *ry)
{
    double wx = X + 0.5, wy = Y + 0.5;
    if (!(wx >= 0 && wy >= 0))                  // also NaN
        return false;
    int64_t ix = lg_trunc64(wx), iy = lg_trunc64(wy);
    if ((ix | iy) < 0)
        return false;
    double x = (double)ix, y = (double)iy;
    const double *w = f.scr_win;
    if (!(x >= w[0] && !(x > w[1]) && y >= w[2] && !(y > w[3])))
        return false;                           // (x, y) are no NaN: as lg_code2 tests
    *xi = (int)ix;
    *yi = (int)iy;
    *rx = x;
    *ry = y;
    return true;
}

// A clipped point lies on or inside the window but for rounding in the
// interpolation; it is put exactly there, so that lgmov gets device points.
inline void lg_onto_window(double *p)
{
    const double *w = lgbccf.scr_win;
    p[0] = p[0] < w[0] ? w[0] : p[0] > w[1] ? w[1] : p[0];
    p[1] = p[1] < w[2] ? w[2] : p[1] > w[3] ? w[3] : p[1];
}

// The part of lgplof after rounding: the inward snap at a fractional window
// edge, clipping, and the pen motion, for every case but a segment whose
// both ends lie inside the window. X, Y rounded; ux, uy before rounding; c the
// position code of (X, Y).
[[gnu::noinline]] void lg_plof_edge(double X, double Y, double ux, double uy, int c)
{
    lgbccf_rec &f = lgbccf;
    double pt[2] = {X, Y};
    if (c != 0 && lg_code2(ux, uy, f.scr_win) == 0) {
        // Inside, but rounded across an edge that is not a whole unit (a
        // shrunken window ends at 1022.7): round toward the inside instead.
        const double *w = f.scr_win;
        if (c & 1) X = std::ceil(w[0]);
        if (c & 2) X = std::floor(w[1]);
        if (c & 4) Y = std::ceil(w[2]);
        if (c & 8) Y = std::floor(w[3]);
        pt[0] = X;
        pt[1] = Y;
        c = lg_code2(X, Y, f.scr_win);
    }
    int p = lgbcpn.pen_state;

    if (p < 0) {
        if (c == 0) {
            if (p != lggraf.tek_pen)
                lgpen(p);
            lgmov(X, Y);
            f.last_sent[0] = X;
            f.last_sent[1] = Y;
        }
    } else if (p > 0) {
        int c0 = f.prev_code, c1 = c;
        bool draw = true;
        if (c0 != 0 || c1 != 0) {
            if (!std::isfinite(f.prev_dev[0]) || !std::isfinite(f.prev_dev[1])) {
                draw = false;                       // no segment from nowhere: move instead
                if (c == 0) {
                    if (-p != lggraf.tek_pen)
                        lgpen(-p);
                    lgmov(X, Y);
                }
            } else {
                uint8_t rejected = 0;
                lgzac(f.prev_dev, pt, f.scr_win, &c0, &c1, &rejected, 2);
                if (rejected || !std::isfinite(f.prev_dev[0]) || !std::isfinite(f.prev_dev[1]) ||
                    !std::isfinite(pt[0]) || !std::isfinite(pt[1])) {
                    draw = false;                   // also a clip that overflowed
                } else {
                    lg_onto_window(f.prev_dev);     // a rounding hair outside: on the edge
                    lg_onto_window(pt);
                }
                if (draw && f.prev_code != 0) {     // the segment enters the window
                    if (-p != lggraf.tek_pen)
                        lgpen(-p);
                    lgmov(f.prev_dev[0], f.prev_dev[1]);
                }
            }
        }
        if (draw) {
            if (p != lggraf.tek_pen)
                lgpen(p);
            lgmov(pt[0], pt[1]);
            f.last_sent[0] = pt[0];
            f.last_sent[1] = pt[1];
        }
    }
    f.prev_dev[0] = X;                          // unclipped: the next segment clips afresh
    f.prev_dev[1] = Y;
    f.prev_code = c;
}

// lgplof from the device point (X, Y) before the edge snap on, for every
// case but a segment from inside the window to inside: the snap, the
// rounding (a point of 2^52 units or more with the library, one with no
// finite value remembered as nowhere), the position code, and the pen
// motion of lg_plof_edge, or only the remembering for a pen state of 0.
[[gnu::noinline]] void lg_plof_dev(double X, double Y)
{
    lgbccf_rec &f = lgbccf;
    X = lg_snap(X, f.scr_win[1]);
    Y = lg_snap(Y, f.scr_win[3]);
    double ux = X, uy = Y;                      // before rounding
    if (std::fabs(X) < LG_TWO52 && std::fabs(Y) < LG_TWO52) {
        X = lg_round(X);
        Y = lg_round(Y);
    } else {
        X = std::floor(X + 0.5);
        Y = std::floor(Y + 0.5);
        if (!std::isfinite(X) || !std::isfinite(Y)) {
            f.prev_dev[0] = X;
            f.prev_dev[1] = Y;
            f.prev_code = LG_NOWHERE;
            return;
        }
    }
    int c = lg_code2(X, Y, f.scr_win);
    if (c == 0 && lgbcpn.pen_state == 0) {      // tracked only
        f.prev_dev[0] = X;
        f.prev_dev[1] = Y;
        f.prev_code = 0;
        return;
    }
    lg_plof_edge(X, Y, ux, uy, c);
}

// lgplof while the device is not the Tek encoder (lgbccf.xform_ok 2): the
// conversion, then for a device of whole addresses the general way with its
// rounding, for one of reals (fine) the same without rounding: the snap, a
// point with no finite value remembered as nowhere, clipping in reals. The
// pen motions go through lgpen and lgmov to the device.
[[gnu::noinline]] void lg_plof_out(double gx, double gy)
{
    lgbccf_rec &f = lgbccf;
    double X, Y;
    lg_dev_raw(f, gx, gy, &X, &Y);
    if (!lgdev->fine) {
        lg_plof_dev(X, Y);
        return;
    }
    X = lg_snap(X, f.scr_win[1]);
    Y = lg_snap(Y, f.scr_win[3]);
    if (!std::isfinite(X) || !std::isfinite(Y)) {
        f.prev_dev[0] = X;
        f.prev_dev[1] = Y;
        f.prev_code = LG_NOWHERE;
        return;
    }
    lg_plof_edge(X, Y, X, Y, lg_code2(X, Y, f.scr_win));   // a pen state of 0 only remembers
}

// lgplof without the hidden-pen test (the callers have made it), for a
// caller that knows whether the pen is down already (the pen state above 0
// and equal to lggraf.tek_pen): converts, and then draws a segment from
// inside the window to inside at once; every other case goes to
// lg_plof_dev, and a point that finds the mapping stale, or the device other
// than the Tek encoder (lgbccf.xform_ok not 1), to lg_plof_new. The common
// case calls nothing.
void lg_plof_new(double gx, double gy, int action);

[[gnu::always_inline]] inline void lg_plof_pen(double gx, double gy, bool down, int action)
{
    lgbccf_rec &f = lgbccf;
    if (f.xform_ok != 1) {
        lg_plof_new(gx, gy, action);
        return;
    }
    double X, Y;
    lg_dev_raw(f, gx, gy, &X, &Y);
    int xi, yi;
    double rx, ry;
    if (down && f.prev_code == 0 && lg_dev_inside(f, X, Y, &xi, &yi, &rx, &ry)) {
        f.last_sent[0] = rx;                    // the position code stays 0
        f.last_sent[1] = ry;
        f.prev_dev[0] = rx;
        f.prev_dev[1] = ry;
        lg_mov_down(xi, yi);
        return;
    }
    int p = lgbcpn.pen_state;
    if (p < 0 && lg_dev_inside(f, X, Y, &xi, &yi, &rx, &ry)) {
        // A move to a point inside: the pen lifted, the address queued.
        if (p != lggraf.tek_pen)
            lgpen(p);
        lgmov(rx, ry);
        f.last_sent[0] = rx;
        f.last_sent[1] = ry;
        f.prev_dev[0] = rx;
        f.prev_dev[1] = ry;
        f.prev_code = 0;
        return;
    }
    lg_plof_dev(X, Y);
}

// lgplof without the hidden-pen test; action the lgploi action that the
// point ends (move or segment), -1 for a stroke of a glyph or a dash.
[[gnu::always_inline]] inline void lg_plof(double gx, double gy, int action = -1)
{
    int p = lgbcpn.pen_state;
    lg_plof_pen(gx, gy, p > 0 && p == lggraf.tek_pen, action);
}

// The mapping stale, or a device other than the Tek encoder. The action of
// lgploi that brought the point is the graphic-level action of a device
// that wants them (only here: the Tek encoder's way knows no such device).
[[gnu::noinline]] void lg_plof_new(double gx, double gy, int action)
{
    if (!lgbccf.xform_ok)
        lgpfcv();
    if (lgbccf.xform_ok == 1) {
        lg_plof(gx, gy);
        return;
    }
    if (action >= 0 && lg_gr_on)
        lg_gr_send(action, gx, gy);
    lg_plof_out(gx, gy);
}

} // namespace

void lgplof(double gx, double gy)
{
    if (lgbcpn.pen_hidden)
        return;
    lg_plof(gx, gy);
}

//-----------------------------------------------------------------------------
// [SECTION] Polylines, markers and glyphs
//-----------------------------------------------------------------------------
// - lg_gr_send()   a graphic-level action to the device's gr entry
// - lgploi()       move, segment, point, symbol or dashed segment at the current point
// - lg_polyline()  a solid polyline through a run of points
// - lgsim()        one glyph of the stroke table: point symbol, marker or character

[[gnu::noinline]] void lg_gr_send(int action, double x, double y, const char *text, int len)
{
    lg_gr_act a = {};
    a.action = action;
    a.x = x;
    a.y = y;
    a.lpen = lgbcge.cur_pen;
    a.dpen = std::abs(lggraf.tek_pen);
    if (action == PL_DASH) {
        a.dash = lgbcge.dash;
    } else if (action == PL_MARK) {
        a.symbol = lgbc2d.sym_code;
        a.size = lgbc2d.sym_size;
        a.angle = lgbc2d.sym_angle;
    } else if (action == PL_POINT && lggraf.pt_symbol) {
        a.symbol = lgbccf.pt_code & 0xFF;
        a.size = lgbccf.pt_size;
        a.angle = lgbccf.pt_angle;
    } else if (action == GR_TEXT) {
        a.size = lgbcsa.text_size;
        a.angle = lgbcsa.text_angle;
        a.text = text;
        a.len = len;
    }
    lg_gr_pass(&a);
}

namespace {

// lgploi for a point, a symbol, a dashed segment or no known action.
[[gnu::noinline]] void lg_ploi_other(int action, int t)
{
    double *P = lgbc2d.cur[0];
    if (lg_gr_on)
        lg_gr_send(action, P[0], P[1]);
    switch (action) {
    case PL_POINT:
        lgbcpn.pen_state = -t;
        lgplof(P[0], P[1]);
        if (lggraf.pt_symbol) {
            lgsim(SIM_POINT);
        } else {
            lgbcpn.pen_state = t;               // a vector of zero length: a dot
            lgplof(P[0], P[1]);
            lgbcpn.pen_state = -t;
        }
        break;
    case PL_MARK:
        lgsim(SIM_MARKER);
        break;
    case PL_DASH:
        lg_dashed(t);
        break;
    default:
        break;
    }
    lgbccf.dash_from[0] = P[0];
    lgbccf.dash_from[1] = P[1];
    lgbccf.prev_mode = action;
}

// lgploi, inline for the plot driver.
[[gnu::always_inline]] inline void lg_ploi(int action)
{
    if (lgbcpn.pen_hidden)
        return;
    int t = std::abs(lggraf.tek_pen);
    if (action == PL_MOVE || action == PL_LINE) { // the plain vector
        double x = lgbc2d.cur[0][0], y = lgbc2d.cur[0][1];
        lgbcpn.pen_state = action == PL_LINE ? t : -t;
        lgbccf.dash_from[0] = x;                // lgplof reads neither
        lgbccf.dash_from[1] = y;
        lgbccf.prev_mode = action;
        lg_plof(x, y, action);
        return;
    }
    lg_ploi_other(action, t);
}

// lgploi(PL_LINE) with cur[0] at (x, y), inline for the plot driver: the
// pen state |lggraf.tek_pen| is down already when lggraf.tek_pen is above 0.
[[gnu::always_inline]] inline void lg_ploi_line(double x, double y)
{
    if (lgbcpn.pen_hidden)
        return;
    int tp = lggraf.tek_pen;
    lgbcpn.pen_state = std::abs(tp);
    lgbccf.dash_from[0] = x;
    lgbccf.dash_from[1] = y;
    lgbccf.prev_mode = PL_LINE;
    lg_plof_pen(x, y, tp > 0, PL_LINE);
}

} // namespace

void lgploi(int action)
{
    lg_ploi(action);
}

namespace {

// What the points of a polyline run share while it is drawn: the mapping
// (nothing in the run changes a setting) and the window as bounds on
// w = X + 0.5: floor(w) lies in the window, and is 0 or more, exactly when
// lo <= w < hi with lo = max(ceil(x0), 0) and hi = floor(x1) + 1. Bounds
// that are not finite or not below 2^30 take no point (lo above hi).
struct lg_run {
    double a, b, d, e, cx, cy, dcx, dcy;
    double lox, hix, loy, hiy;
};

void lg_run_bounds(double x0, double x1, double *lo, double *hi)
{
    constexpr double LIM = 1073741824.0;        // 2^30
    if (!(x0 > -LIM && x1 < LIM)) {             // also NaN, and no room for the +1
        *lo = 1;
        *hi = 0;
        return;
    }
    *lo = std::fmax(std::ceil(x0), 0);
    *hi = std::floor(x1) + 1;
}

lg_run lg_run_start()
{
    const lgbccf_rec &f = lgbccf;
    lg_run r;
    r.a = f.fwd[0];
    r.b = f.fwd[1];
    r.d = f.fwd[2];
    r.e = f.fwd[3];
    r.cx = f.ctr_x;
    r.cy = f.ctr_y;
    r.dcx = f.dev_cx;
    r.dcy = f.dev_cy;
    lg_run_bounds(f.scr_win[0], f.scr_win[1], &r.lox, &r.hix);
    lg_run_bounds(f.scr_win[2], f.scr_win[3], &r.loy, &r.hiy);
    return r;
}

} // namespace

void lg_polyline(const double *xs, const double *ys, int n)
{
    assert(n > 0);
    double x = xs[n - 1], y = ys[n - 1];
    lgbc2d.cur[0][0] = x;
    lgbc2d.cur[0][1] = y;
    if (lgbcpn.pen_hidden)
        return;
    // What lgploi sets at every point and stays the same along the run is set
    // once: the pen (its size does not change while drawing), the dash start
    // and the action.
    int p = std::abs(lggraf.tek_pen);
    lgbcpn.pen_state = p;
    if (!lgbccf.xform_ok)
        lgpfcv();
    if (lgbccf.xform_ok != 1) {                 // another device: point by point
        for (int i = 0; i < n; ++i) {
            if (lg_gr_on)
                lg_gr_send(PL_LINE, xs[i], ys[i]);
            lg_plof_out(xs[i], ys[i]);
        }
        lgbccf.dash_from[0] = x;
        lgbccf.dash_from[1] = y;
        lgbccf.prev_mode = PL_LINE;
        return;
    }
    const lg_run r = lg_run_start();
    lgbccf_rec &f = lgbccf;
    int i = 0;
    while (i < n) {
        if (p > 0 && f.prev_code == 0) {
            // From inside to inside with the pen down, point after point,
            // as lg_plof draws them; the previous point is written back
            // once, at the end of the stretch.
            int xi = -1, yi = 0;                // -1: no point drawn yet
            for (; i < n; ++i) {
                double dx = xs[i] - r.cx, dy = ys[i] - r.cy;
                double wx = r.a * dx + r.b * dy + r.dcx + 0.5;
                double wy = r.d * dx + r.e * dy + r.dcy + 0.5;
                if (!(wx >= r.lox && wx < r.hix && wy >= r.loy && wy < r.hiy) ||
                    p != lggraf.tek_pen)
                    break;                      // out of the window, or the pen still up
                xi = (int)wx;
                yi = (int)wy;
                lg_mov_down(xi, yi);
            }
            if (xi >= 0) {
                f.last_sent[0] = f.prev_dev[0] = xi;
                f.last_sent[1] = f.prev_dev[1] = yi;
            }
            if (i == n)
                break;
        }
        lg_plof(xs[i], ys[i]);                  // leaves the window, or comes back
        ++i;
    }
    lgbccf.dash_from[0] = x;
    lgbccf.dash_from[1] = y;
    lgbccf.prev_mode = PL_LINE;
}

namespace {

// Text scale of the current size step.
inline double lg_text_scale()
{
    int i = lgbcsg.size_index;
    assert(i >= 0 && i <= 20);                  // lginit and lgcntr keep it in the table
    return lgbcsg.size_steps[i];
}

} // namespace

void lgsim(int k)
{
    int kind = (int8_t)(uint8_t)(k & 0xFF);
    int g;
    double size, cs, sn;
    if (kind <= SIM_POINT) {
        g = lgbccf.pt_code & 0xFF;
        size = lgbccf.pt_size;
        cs = lgbccf.pt_cos;
        sn = lgbccf.pt_sin;
    } else if (kind == SIM_MARKER) {
        g = lgbc2d.sym_code;
        size = lgbc2d.sym_size;
        cs = lgbc2d.sym_cos;
        sn = lgbc2d.sym_sin;
    } else {
        g = lgbcsa.cur_char;
        size = lg_text_scale();
        cs = lgbcsg.text_cos;
        sn = lgbcsg.text_sin;
    }
    lgbcsa.cur_char = (uint8_t)g;
    double b = size * cs, c = size * sn;
    double ox0 = lgbc2d.cur[0][0], oy0 = lgbc2d.cur[0][1];
    int t = std::abs(lggraf.tek_pen);

    int first = 0, end = 0;                     // glyph 0 and damaged ranges draw nothing
    if (g >= 1) {
        first = lgbccr.glyph_end[g - 1];
        end = lgbccr.glyph_end[g];
        if (first < 0 || end > LG_NSTROKE || first > end)
            first = end = 0;
    }
    bool hidden = lgbcpn.pen_hidden;            // then every lgplof returns at once
    if (first < end && !hidden) {
        int o = g >= 1 ? lgbccr.glyph_origin[g - 1] : 0;
        int ox = o & 7, oy = o >> 3;
        if (kind <= SIM_MARKER && g >= LG_GLYPH_CHAR) {   // a character as a marker: centre it
            ox += 3;
            oy += 3;
        }
        double xf = lgbcsg.char_xf, yf = lgbcsg.char_f, sl = lgbcsg.char_slant;
        for (int i = first; i < end; ++i) {
            int s = lgbccr.strokes[i];
            lgbcpn.pen_state = (s & LG_STROKE_DRAW) ? t : -t;
            double x = (s & 7) - ox;
            double y = ((s >> 3) & 15) - oy;
            if (kind >= SIM_CHAR) {
                y = y * yf;
                x = x * xf + y * sl;
            }
            lg_plof(ox0 + b * x - c * y, oy0 + c * x + b * y);
        }
    }
    lgbcpn.pen_state = -t;
    if (kind >= SIM_CHAR && g >= LG_GLYPH_CHAR) {
        double p = lgbcsa.char_pitch * lgbcsg.char_xf;
        lgbc2d.cur[0][0] = ox0 + p * b;
        lgbc2d.cur[0][1] = oy0 + p * c;
    } else {
        lgbc2d.cur[0][0] = ox0;
        lgbc2d.cur[0][1] = oy0;
        lgbcsa.cur_char = 0;
    }
    if (!hidden)
        lg_plof(lgbc2d.cur[0][0], lgbc2d.cur[0][1]);
}

//-----------------------------------------------------------------------------
// [SECTION] Plot driver
//-----------------------------------------------------------------------------
// - lgplot()                   window test, clipping in the mode's own values, hand-over
// - lg_plot_line_graphic(), lg_plot_line_user()   lgplot's segment in mode 0 or 2
// - lgplo1()                   convert the mode's current point and act at it
// - lgagrn()                   bring a mode's current point up to the pen position
// - lg_lift(), lg_lift_park()  the pen lifted at the end of a picture, the beam parked

namespace {

// Whether lgcvug only scales: the user transform valid, and a coordinate
// type without logarithms or angles.
inline bool lg_user_plain()
{
    const lgbc2d_rec &d = lgbc2d;
    return d.xform_ok && (d.coord_type < COORD_LOG_X || d.coord_type > COORD_POLAR);
}

// lgcvug, with the plain case inline.
inline int lg_cvug(double u, double v, double *gx, double *gy)
{
    if (lg_user_plain()) {
        lg_user_scale(u, v, gx, gy);
        return 0;
    }
    return lgcvug(u, v, gx, gy);
}

// lgplo1, inline for the driver.
[[gnu::always_inline]] inline int lg_plo1(int action)
{
    lgbc2d_rec &d = lgbc2d;
    int s = 0;
    if (d.mode == MODE_AREA) {
        d.cur[0][0] = d.cur[1][0];
        d.cur[0][1] = d.cur[1][1];
    } else if (d.mode == MODE_USER) {
        s = lg_cvug(d.cur[2][0], d.cur[2][1], &d.cur[0][0], &d.cur[0][1]);
    }
    lg_ploi(action);
    return s;
}

// lgplot for every case but a segment from inside the mode's window to inside.
[[gnu::noinline]] int lg_plot_any(int action, double x, double y)
{
    lgbc2d_rec &d = lgbc2d;
    int m = d.mode;
    if (m >= LG_NMODE) {                        // no such mode (a damaged data file)
        lgerr(ERR_MODE);
        return ERR_MODE;
    }
    const double *W = d.win[m];
    int c = lg_code2(x, y, W);
    int err = 0;
    if (c != 0) {
        err = d.out_err[m];
        lgerr(err);
    }
    if ((action == PL_LINE || action == PL_DASH) && (d.pos_code[m] != 0 || c != 0)) {
        int c0 = d.pos_code[m], c1 = c;
        double q[2] = {x, y};
        uint8_t rejected = 0;
        double *p = d.cur[m];
        if (std::isfinite(q[0] - p[0]) && std::isfinite(q[1] - p[1])) {
            lgzac(p, q, W, &c0, &c1, &rejected, 2);
        } else {                                // ends near the doubles' limits: cut at half scale
            double h0[2] = {p[0] * 0.5, p[1] * 0.5}, h1[2] = {x * 0.5, y * 0.5};
            double hw[4] = {W[0] * 0.5, W[1] * 0.5, W[2] * 0.5, W[3] * 0.5};
            lgzac(h0, h1, hw, &c0, &c1, &rejected, 2);
            if (d.pos_code[m] != 0) {
                p[0] = h0[0] * 2;
                p[1] = h0[1] * 2;
            }
            q[0] = h1[0] * 2;
            q[1] = h1[1] * 2;
        }
        if (!rejected) {
            if (d.pos_code[m] != 0) {           // the segment enters: move to the edge
                int s = lgplo1(PL_MOVE);
                if (s)
                    return s;
            }
            if (c != 0) {                       // it leaves: draw up to the edge
                d.cur[m][0] = q[0];
                d.cur[m][1] = q[1];
                int s = lgplo1(action);
                if (s)
                    return s;
            }
        }
    }
    d.cur[m][0] = x;
    d.cur[m][1] = y;
    d.pos_code[m] = c;
    if (c == 0)
        return lgplo1(action);
    if (m == MODE_AREA) {                       // outside: the pen position follows
        d.cur[0][0] = x;
        d.cur[0][1] = y;
    } else if (m == MODE_USER) {
        int s = lgcvug(x, y, &d.cur[0][0], &d.cur[0][1]);
        if (s)
            return s;
    }
    return err;
}

// The rest of lgplot's segment from inside the user window to inside when
// lgcvug does more than scale: lgplo1 as it acts on a segment.
[[gnu::noinline]] int lg_plot_user_line(double u, double v)
{
    lgbc2d_rec &d = lgbc2d;
    int s = lgcvug(u, v, &d.cur[0][0], &d.cur[0][1]);   // on failure cur[0] stays
    lg_ploi_line(d.cur[0][0], d.cur[0][1]);
    return s;
}

} // namespace

int lgplo1(int action)
{
    return lg_plo1(action);
}

namespace {

// lgplot(PL_LINE, x, y) in mode M: a segment from inside the mode's window to
// inside goes straight on (nothing to clip, no error, the position code
// stays 0; lgplo1 and lgploi as they act on a segment), every other to
// lg_plot_any.
template <int M>
[[gnu::always_inline]] inline int lg_plot_line(double x, double y)
{
    lgbc2d_rec &d = lgbc2d;
    const double *W = d.win[M];
    if (!(d.pos_code[M] == 0 && x >= W[0] && x <= W[1] && y >= W[2] && y <= W[3]))
        return lg_plot_any(PL_LINE, x, y);
    double gx = x, gy = y;                      // cur[0]
    if (M != MODE_GRAPHIC) {
        d.cur[M][0] = x;
        d.cur[M][1] = y;
    }
    if (M == MODE_USER) {
        if (!lg_user_plain())
            return lg_plot_user_line(x, y);     // logarithms, angles, or a stale transform
        lg_user_scale(x, y, &gx, &gy);
    }
    d.cur[0][0] = gx;
    d.cur[0][1] = gy;
    lg_ploi_line(gx, gy);
    return 0;
}

} // namespace

int lg_plot_line_graphic(double x, double y)
{
    return lg_plot_line<MODE_GRAPHIC>(x, y);
}

int lg_plot_line_user(double x, double y)
{
    return lg_plot_line<MODE_USER>(x, y);
}

int lgplot(int action, double x, double y)
{
    if (action == PL_LINE) {
        switch (lgbc2d.mode) {
        case MODE_GRAPHIC:
            return lg_plot_line_graphic(x, y);
        case MODE_AREA:
            return lg_plot_line<MODE_AREA>(x, y);
        case MODE_USER:
            return lg_plot_line_user(x, y);
        default:
            break;
        }
    }
    return lg_plot_any(action, x, y);
}

void lgagrn(int mode)
{
    lgbc2d_rec &d = lgbc2d;
    if (mode < 0 || mode >= LG_NMODE) {
        lgerr(ERR_MODE);
        return;
    }
    if (mode == MODE_AREA) {
        d.cur[1][0] = d.cur[0][0];
        d.cur[1][1] = d.cur[0][1];
    } else if (mode == MODE_USER) {
        lgcvgu(d.cur[0][0], d.cur[0][1], &d.cur[2][0], &d.cur[2][1]);
    }
    d.pos_code[mode] = lgpos(d.cur[mode], 2, d.win[mode]);
}

void lg_lift()
{
    int m = -std::abs(lggraf.tek_pen);
    lgbcpn.pen_state = m;
    if (lggraf.tek_pen != m)
        lgpen(m);
}

void lg_lift_park()
{
    lg_lift();
    if (lggraf.end_park) {
        lgbc2d.cur[0][0] = lggraf.end_x;
        lgbc2d.cur[0][1] = lggraf.end_y;
        lgploi(PL_MOVE);
    }
}
