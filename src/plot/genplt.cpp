// genplt.cpp -- the point path of the plotting pipeline and the plot driver:
// from a point in graphic or user coordinates to pen motions on the device.
// Every vector ends in lgplof, which converts, rounds, clips to the screen
// window and hands moves and draws to lgpen/lgmov; lgploi, the polyline run
// and the glyphs feed it, and the plot driver lgplot brings the points of the
// library's modes to lgploi. The hot path (lgploi, lgplof, the conversion)
// stays in this file so that it inlines. The cold parts are elsewhere in the
// module: the device transform (xform.cpp), dashes (dash.cpp) and user
// coordinates (user.cpp).
// Records: lgbccf (transform, clip state), lgbc2d (modes, windows, current
// points), lgbcpn (pen state), lgbccr (glyphs), lgbcsa/lgbcsg (text).
#include "plot/genplt.h"

#include <cassert>
#include <cmath>
#include <cstdlib>

#include "core/genrle.h"
#include "core/zolcmn.h"
#include "tek/tek.h"

//-----------------------------------------------------------------------------
// [SECTION] Conversion to device units
//-----------------------------------------------------------------------------
// - lgcvgf()  graphic point to device point, with the edge snap

namespace {

// The conversion of lgcvgf, inline for lgplof: two products and two sums per
// coordinate, then the edge snap: a point computed a hair (under 1e-4 of
// the bound) past the right or top edge lands on it. The snap's quotient
// (X - x1) / x1 is compared without dividing.
inline void lg_to_dev(double gx, double gy, double *X, double *Y)
{
    if (!lgbccf.xform_ok)
        lgpfcv();
    const lgbccf_rec &f = lgbccf;
    double dx = gx - f.ctr_x, dy = gy - f.ctr_y;
    double x = f.fwd[0] * dx + f.fwd[1] * dy + f.dev_cx;
    double y = f.fwd[2] * dx + f.fwd[3] * dy + f.dev_cy;
    double x1 = f.scr_win[1], y1 = f.scr_win[3];
    double ex = x - x1, ey = y - y1;
    if (x1 > 0 ? (ex > 0 && ex < 1e-4 * x1) : (x1 < 0 && ex < 0 && ex > 1e-4 * x1))
        x = x1;
    if (y1 > 0 ? (ey > 0 && ey < 1e-4 * y1) : (y1 < 0 && ey < 0 && ey > 1e-4 * y1))
        y = y1;
    *X = x;
    *Y = y;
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

// A device point of 2^52 units or more, or none at all: rounded with the
// library, or remembered as nowhere.
[[gnu::noinline]] void lg_plof_far(double X, double Y)
{
    lgbccf_rec &f = lgbccf;
    double ux = X, uy = Y;                      // before rounding
    X = std::floor(X + 0.5);
    Y = std::floor(Y + 0.5);
    if (!std::isfinite(X) || !std::isfinite(Y)) {
        f.prev_dev[0] = X;
        f.prev_dev[1] = Y;
        f.prev_code = LG_NOWHERE;
        return;
    }
    lg_plof_edge(X, Y, ux, uy, lg_code2(X, Y, f.scr_win));
}

// lgplof without the hidden-pen test (lgploi has made it): converts, rounds,
// and draws a segment that stays inside the window at once; every other case
// goes to lg_plof_edge.
[[gnu::always_inline]] inline void lg_plof(double gx, double gy)
{
    lgbccf_rec &f = lgbccf;
    double X, Y;
    lg_to_dev(gx, gy, &X, &Y);
    if (!(std::fabs(X) < LG_TWO52 && std::fabs(Y) < LG_TWO52)) {
        lg_plof_far(X, Y);                      // far away, or no finite value at all
        return;
    }
    double ux = X, uy = Y;                      // before rounding
    X = lg_round(X);
    Y = lg_round(Y);
    int c = lg_code2(X, Y, f.scr_win);
    int p = lgbcpn.pen_state;
    if ((c | f.prev_code) != 0 || p <= 0) {
        if (c == 0 && p == 0) {                 // tracked only
            f.prev_dev[0] = X;
            f.prev_dev[1] = Y;
            f.prev_code = 0;
            return;
        }
        lg_plof_edge(X, Y, ux, uy, c);
        return;
    }
    // From inside to inside: drawn as it stands (the position code stays 0).
    f.last_sent[0] = X;
    f.last_sent[1] = Y;
    f.prev_dev[0] = X;
    f.prev_dev[1] = Y;
    if (p != lggraf.tek_pen)
        lgpen(p);
    lgmov(X, Y);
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
// - lgploi()       move, segment, point, symbol or dashed segment at the current point
// - lg_polyline()  a solid polyline through a run of points
// - lgsim()        one glyph of the stroke table: point symbol, marker or character

namespace {

// lgploi for a point, a symbol, a dashed segment or no known action.
[[gnu::noinline]] void lg_ploi_other(int action, int t)
{
    double *P = lgbc2d.cur[0];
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

} // namespace

void lgploi(int action)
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
        lg_plof(x, y);
        return;
    }
    lg_ploi_other(action, t);
}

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
    lgbcpn.pen_state = std::abs(lggraf.tek_pen);
    for (int i = 0; i < n; ++i)
        lg_plof(xs[i], ys[i]);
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
    if (first < end) {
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
            lgplof(ox0 + b * x - c * y, oy0 + c * x + b * y);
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
    lgplof(lgbc2d.cur[0][0], lgbc2d.cur[0][1]);
}

//-----------------------------------------------------------------------------
// [SECTION] Plot driver
//-----------------------------------------------------------------------------
// - lgplot()                   window test, clipping in the mode's own values, hand-over
// - lgplo1()                   convert the mode's current point and act at it
// - lgagrn()                   bring a mode's current point up to the pen position
// - lg_lift(), lg_lift_park()  the pen lifted at the end of a picture, the beam parked

int lgplo1(int action)
{
    lgbc2d_rec &d = lgbc2d;
    int s = 0;
    if (d.mode == MODE_AREA) {
        d.cur[0][0] = d.cur[1][0];
        d.cur[0][1] = d.cur[1][1];
    } else if (d.mode == MODE_USER) {
        s = lgcvug(d.cur[2][0], d.cur[2][1], &d.cur[0][0], &d.cur[0][1]);
    }
    lgploi(action);
    return s;
}

int lgplot(int action, double x, double y)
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
        lgzac(d.cur[m], q, W, &c0, &c1, &rejected, 2);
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
