// genplt.cpp -- the plotting pipeline: from a point in graphic or user
// coordinates to pen motions on the device.
// Settings routines only store values and clear lgbccf.xform_ok or
// lgbc2d.xform_ok; the conversions here recompute lazily, never per point.
// Every vector ends in lgplof, which converts, rounds, clips to the screen
// window and hands moves and draws to lgpen/lgmov.
// Records: lgbccf (transform, clip and dash state), lgbc2d (modes, windows,
// current points), lgbcpn (pen state), lgbccr (glyphs), lgbcsa/lgbcsg (text).
#include "plot/genplt.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdlib>

#include "core/genrle.h"
#include "core/zolcmn.h"
#include "tek/tek.h"
#include "zolfa.h"

//-----------------------------------------------------------------------------
// [SECTION] Device transform
//-----------------------------------------------------------------------------
// - lgpfcv()  derive the graphic-to-device mapping from the settings
// - lgcvgf()  graphic point to device point, with the edge snap
// - lgcvfg()  device point to graphic point
// - schlim()  report the screen window

// Tile fractions of the first tile for a rotated picture: the largest
// axis-parallel piece of the graphic window whose rotated image fits the
// screen fractions (px, py).
static void lg_tile_fractions(double c, double s, double px, double py, double *tx, double *ty)
{
    if (s == 0) {
        *tx = px;
        *ty = py;
        return;
    }
    if (c == 0) {
        *tx = py;
        *ty = px;
        return;
    }
    double A = std::fabs(s / c);
    double A2 = std::fabs(c / s);
    if (A2 > A)
        A = A2;
    double K = A * A;
    double L = std::sqrt(K + 1);
    double M = px / (A * L);
    double N = K * py / L;
    if (M >= N) {
        *tx = N / 2;
        *ty = N / (2 * A);
    } else if (N / A >= A * M) {
        *tx = M / 2;
        *ty = A * M / 2;
    } else {
        double G = (A * N - M) * K / (K - 1);
        double O = std::fmin(M / 2, G);
        double P = std::fmin(N / 2, G);
        double R = std::fmin((M - O) * A, (N - O) / A);
        double S = std::fmin((M - P) * A, (N - P) / A);
        if (O * R < P * S) {
            *tx = P;
            *ty = S;
        } else {
            *tx = O;
            *ty = R;
        }
    }
}

void lgpfcv()
{
    lgbccf_rec &f = lgbccf;
    f.xform_ok = 1;
    int r = f.fit_mode;
    int m = r < 0 ? -r : r;
    assert(m <= FIT_SCALE_AXES);                // the setters store no other mode

    if (r <= 0) {
        f.scr_win[0] = 0;
        f.scr_win[1] = lggraf.scr_w;
        f.scr_win[2] = 0;
        f.scr_win[3] = lggraf.scr_h;
    }

    double fx = f.fac_x, fy = f.fac_y;
    double dx = (f.grl_win[1] - f.grl_win[0]) * fx;
    double dy = (f.grl_win[3] - f.grl_win[2]) * fy;
    double c = f.rot_cos, s = f.rot_sin;
    f.ext_w = std::fmax(std::fabs(c * dx - s * dy), std::fabs(c * dx + s * dy));
    f.ext_h = std::fmax(std::fabs(s * dx + c * dy), std::fabs(s * dx - c * dy));

    f.kx = f.base_x * lggraf.dev_xres;
    f.ky = f.base_y * lggraf.dev_yres;
    f.dev_w_pic = f.ext_w * f.kx;
    f.dev_h_pic = f.ext_h * f.ky;

    double qx = 1, qy = 1, q = 1;
    if (r != 0) {
        qx = (f.scr_win[1] - f.scr_win[0]) / f.dev_w_pic;
        qy = (f.scr_win[3] - f.scr_win[2]) / f.dev_h_pic;
        q = qx < qy ? qx : qy;
        if (m >= FIT_SCALE || (q < 1 && m >= FIT_SHRINK)) {
            double sx = qx, sy = qy;
            if (m == FIT_SHRINK || m == FIT_SCALE)
                sx = sy = q;                    // the aspect kept
            f.kx *= sx;
            f.ky *= sy;
            f.dev_w_pic = f.ext_w * f.kx;
            f.dev_h_pic = f.ext_h * f.ky;
        }
    }

    double mx = f.mirror_x, my = f.mirror_y;
    double a = fx * f.kx * c * mx;
    double b = -fy * f.kx * s * my;
    double d = fx * f.ky * s * mx;
    double e = fy * f.ky * c * my;
    f.fwd[0] = a;
    f.fwd[1] = b;
    f.fwd[2] = d;
    f.fwd[3] = e;
    double det = a * e - b * d;
    f.inv[0] = e / det;
    f.inv[1] = -b / det;
    f.inv[2] = -d / det;
    f.inv[3] = a / det;

    if (r != 0 && m == FIT_TILE && q < 1) {     // tiling: natural size, one tile per screen
        double px = (qx <= 1 && f.ext_w != 0) ? qx : 1;
        double py = (qy <= 1 && f.ext_h != 0) ? qy : 1;
        f.ext_w = px;
        f.ext_h = py;
        double tx, ty;
        lg_tile_fractions(c, s, px, py, &tx, &ty);
        f.ctr_x = f.grl_win[0] + (f.grl_win[1] - f.grl_win[0]) * tx / 2;
        f.ctr_y = f.grl_win[2] + (f.grl_win[3] - f.grl_win[2]) * ty / 2;
        f.dev_cx = (f.scr_win[0] + f.scr_win[1]) / 2;
        f.dev_cy = (f.scr_win[2] + f.scr_win[3]) / 2;
        f.tile_dx = (f.ctr_x - f.grl_win[0]) * f.tile_step;
        f.tile_dy = (f.ctr_y - f.grl_win[2]) * f.tile_step;
        return;
    }

    if (r < 0) {                                // the picture's own size, at the lower left
        f.scr_win[1] = f.dev_w_pic;
        f.scr_win[3] = f.dev_h_pic;
    }
    if (r == FIT_NATURAL)
        return;                                 // the centres as they stand
    f.dev_cx = (f.scr_win[0] + f.scr_win[1]) / 2;
    f.dev_cy = (f.scr_win[2] + f.scr_win[3]) / 2;
    f.ctr_x = (f.grl_win[0] + f.grl_win[1]) / 2;
    f.ctr_y = (f.grl_win[2] + f.grl_win[3]) / 2;
    f.tile_dx = 0;
    f.tile_dy = 0;
}

// The conversion of lgcvgf, inline for lgplof: two products and two sums per
// coordinate, then the edge snap: a point computed a hair (under 1e-4 of
// the bound) past the right or top edge lands on it. The snap's quotient
// (X - x1) / x1 is compared without dividing.
static inline void lg_to_dev(double gx, double gy, double *X, double *Y)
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

void lgcvgf(double gx, double gy, double *X, double *Y)
{
    lg_to_dev(gx, gy, X, Y);
}

void lgcvfg(double X, double Y, double *gx, double *gy)
{
    if (!lgbccf.xform_ok)
        lgpfcv();
    const lgbccf_rec &f = lgbccf;
    double dX = X - f.dev_cx, dY = Y - f.dev_cy;
    *gx = f.inv[0] * dX + f.inv[1] * dY + f.ctr_x;
    *gy = f.inv[2] * dX + f.inv[3] * dY + f.ctr_y;
}

extern "C" void schlim(double *x0, double *x1, double *y0, double *y1)
{
    *x0 = lgbccf.scr_win[0];
    *x1 = lgbccf.scr_win[1];
    *y0 = lgbccf.scr_win[2];
    *y1 = lgbccf.scr_win[3];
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

// floor(v + 0.5), halves upward, without a library call, for |v| < 2^52.
static inline double lg_round(double v)
{
    double w = v + 0.5;
    double t = (double)(int64_t)w;              // truncates toward zero
    return t > w ? t - 1 : t;
}

// lgpos for one 2-D point.
static inline int lg_code2(double x, double y, const double *box)
{
    return (box[0] > x) | ((x > box[1]) << 1) | ((box[2] > y) << 2) | ((y > box[3]) << 3);
}

// The part of lgplof after rounding: the inward snap at a fractional window
// edge, clipping, and the pen motion, for every case but a segment whose
// both ends lie inside the window. X, Y rounded; ux, uy before rounding; c the
// position code of (X, Y).
[[gnu::noinline]] static void lg_plof_edge(double X, double Y, double ux, double uy, int c)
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
                } else if (f.prev_code != 0) {      // the segment enters the window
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
[[gnu::noinline]] static void lg_plof_far(double X, double Y)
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
[[gnu::always_inline]] static inline void lg_plof(double gx, double gy)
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

void lgplof(double gx, double gy)
{
    if (lgbcpn.pen_hidden)
        return;
    lg_plof(gx, gy);
}

//-----------------------------------------------------------------------------
// [SECTION] Polylines, dashes, markers and glyphs
//-----------------------------------------------------------------------------
// - lgploi()       move, segment, point, symbol or dashed segment at the current point
// - lg_polyline()  a solid polyline through a run of points
// - lgsim()        one glyph of the stroke table: point symbol, marker or character

// The next entry of the dash pattern starts: its length and its pen.
static inline void lg_dash_next(int t)
{
    lgbccf_rec &f = lgbccf;
    int i = f.dash_idx + 1;
    if (i < 0 || i > 10 || lgbcge.dash[i] == 0)
        i = 0;
    f.dash_idx = i;
    int v = lgbcge.dash[i];
    f.dash_left = v < 0 ? -(double)v : (double)v;
    lgbcpn.pen_state = v < 0 ? -t : t;
}

// Part [t0, t1] of the graphic segment a-b whose device image comes within
// two units of the screen window; false when none does (or the image is not
// finite). Dash pieces outside it draw nothing, so the pattern can be stepped
// over them by arithmetic instead of piece by piece.
static bool lg_dash_span(double ax, double ay, double bx, double by, double *t0, double *t1)
{
    double X0, Y0, X1, Y1;
    lgcvgf(ax, ay, &X0, &Y0);
    lgcvgf(bx, by, &X1, &Y1);
    if (!std::isfinite(X0) || !std::isfinite(Y0) || !std::isfinite(X1) || !std::isfinite(Y1))
        return false;
    const double *w = lgbccf.scr_win;
    double lo = 0, hi = 1;
    double d[2] = {X1 - X0, Y1 - Y0}, p0[2] = {X0, Y0};
    for (int k = 0; k < 2; ++k) {
        double wmin = w[2 * k] - 2, wmax = w[2 * k + 1] + 2;
        if (d[k] == 0) {
            if (p0[k] < wmin || p0[k] > wmax)
                return false;
            continue;
        }
        double ta = (wmin - p0[k]) / d[k], tb = (wmax - p0[k]) / d[k];
        if (ta > tb)
            std::swap(ta, tb);
        lo = std::max(lo, ta);
        hi = std::min(hi, tb);
    }
    if (lo > hi)
        return false;
    *t0 = lo;
    *t1 = hi;
    return true;
}

// Steps the dash pattern on by the length d without drawing; the pen state
// becomes that of the entry reached. Returns where that entry began, counted
// from the start of the step, or -1 when it began before. One period of the pattern is skipped
// whole, so the work does not grow with d.
static double lg_dash_skip(double d, int t)
{
    lgbccf_rec &f = lgbccf;
    double period = 0;
    for (int i = 0; i <= 10 && lgbcge.dash[i] != 0; ++i)
        period += std::abs((double)lgbcge.dash[i]);
    double total = d, began = -1;               // where the entry reached began, from the start
    while (d > 0) {
        if (f.dash_left <= 0) {
            lg_dash_next(t);
            began = total - d;
        }
        if (f.dash_left > d) {
            f.dash_left -= d;
            return began;
        }
        d -= f.dash_left;
        f.dash_left = 0;                        // at an entry boundary: whole periods return here
        int nx = f.dash_idx + 1;                // whole periods only from the pattern's start:
        if (d > period && (nx > 10 || lgbcge.dash[nx] == 0))   // a shortened pattern
            d = std::fmod(d, period);           // may leave the index past its end
    }
    return began;
}

static void lg_dashed(int t)
{
    lgbccf_rec &f = lgbccf;
    double *cur = lgbc2d.cur[0];
    double px = cur[0], py = cur[1];
    double dx = f.dash_from[0], dy = f.dash_from[1];
    double ux = px - dx, uy = py - dy;
    double len = std::sqrt(ux * ux + uy * uy);
    if (len == 0 || !std::isfinite(len))
        return;
    ux /= len;
    uy /= len;
    f.dash_from[0] = px;
    f.dash_from[1] = py;
    if (lgbcge.dash[0] == 0) {                  // a pattern with no length draws solid
        lgbcpn.pen_state = t;
        lgplof(px, py);
        return;
    }
    if (f.prev_mode != PL_DASH) {               // a new line restarts the pattern
        f.dash_left = 0;
        f.dash_idx = -1;
    }
    // A segment that leaves the screen is drawn piece by piece only where it
    // can be seen; elsewhere the pattern is stepped on by arithmetic.
    double t0 = 0, t1 = 1;
    if (!lg_dash_span(dx, dy, px, py, &t0, &t1)) {
        lg_dash_skip(len, t);
        lgplof(px, py);                         // off the screen: only remembered
        return;
    }
    double rem = len;
    if (t0 > 0) {
        double a = len * t0;
        double began = lg_dash_skip(a, t);
        rem = len - a;
        int pen = lgbcpn.pen_state;
        // The current entry is clipped from where it began, as if it had been
        // reached piece by piece (when it began before this segment, the
        // remembered point is already the right one).
        if (began > 0) {
            double rr = len - began;
            cur[0] = px - ux * rr;
            cur[1] = py - uy * rr;
            lgbcpn.pen_state = 0;
            lgplof(cur[0], cur[1]);
            lgbcpn.pen_state = pen;
        }
    }
    double beyond = len * (1 - t1);             // the invisible length after the span
    while (rem > 0) {
        if (f.dash_left <= 0)
            lg_dash_next(t);
        double r = rem - f.dash_left;
        if (r == rem) {                         // entries below the resolution of the length:
            lg_dash_skip(rem, t);               // nothing to draw piece by piece
            cur[0] = px;
            cur[1] = py;
            lgplof(px, py);
            break;
        }
        f.dash_left = -r;
        if (r >= 0) {                           // the entry ends r before the segment's end
            cur[0] = px - ux * r;
            cur[1] = py - uy * r;
            lgplof(cur[0], cur[1]);
            rem = r;
            if (r > 0 && r < beyond) {          // past the span: nothing more to see
                lg_dash_skip(r, t);
                cur[0] = px;
                cur[1] = py;
                lgplof(px, py);
                break;
            }
        } else {                                // it runs on into the next dashed segment
            cur[0] = px;
            cur[1] = py;
            lgplof(px, py);
            break;
        }
    }
    cur[0] = px;
    cur[1] = py;
}

// lgploi for a point, a symbol, a dashed segment or no known action.
[[gnu::noinline]] static void lg_ploi_other(int action, int t)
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

// Text scale of the current size step; an index outside the table (a damaged
// data file) reads the normal size.
static inline double lg_text_scale()
{
    int i = lgbcsg.size_index;
    return lgbcsg.size_steps[(i >= 0 && i <= 20) ? i : 10];
}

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
// [SECTION] User coordinates
//-----------------------------------------------------------------------------
// - lgprcv()  transformed user window and scales (errors 7, 8)
// - lgcvug()  user point to graphic point (errors 57, 58)
// - lgcvgu()  graphic point to user point
// - lgcvcp()  radius and angle of a Cartesian pair
//
// Coordinate types other than the logarithmic ones and polar are linear.

int lgprcv()
{
    lgbc2d_rec &u = lgbc2d;
    const double *w = u.win[2];
    double tw[4] = {w[0], w[1], w[2], w[3]};
    switch (u.coord_type) {
    case COORD_LOG_X:
        if (w[0] <= 0) {
            lgerr(ERR_LOG_SCALE);
            return ERR_LOG_SCALE;
        }
        tw[0] = std::log10(w[0]);
        tw[1] = std::log10(w[1]);
        break;
    case COORD_LOG_Y:
        if (w[2] <= 0) {
            lgerr(ERR_LOG_SCALE);
            return ERR_LOG_SCALE;
        }
        tw[2] = std::log10(w[2]);
        tw[3] = std::log10(w[3]);
        break;
    case COORD_LOG_LOG:
        if (w[0] <= 0 || w[2] <= 0) {
            lgerr(ERR_LOG_SCALE);
            return ERR_LOG_SCALE;
        }
        for (double &v : tw)
            v = std::log10(v);
        break;
    case COORD_POLAR:
        if (w[0] < 0) {
            lgerr(ERR_POLAR);
            return ERR_POLAR;
        }
        tw[0] = -w[1];
        tw[1] = w[1];
        tw[2] = -w[1];
        tw[3] = w[1];
        break;
    default:
        break;
    }
    for (int i = 0; i < 4; ++i)
        u.tw[i] = tw[i];
    u.xform_ok = 1;
    const double *a = u.win[1];
    u.scale_x = (a[1] - a[0]) / (tw[1] - tw[0]);
    u.scale_y = (a[3] - a[2]) / (tw[3] - tw[2]);
    u.inv_scale_x = 1 / u.scale_x;
    u.inv_scale_y = 1 / u.scale_y;
    return 0;
}

int lgcvug(double u, double v, double *gx, double *gy)
{
    lgbc2d_rec &d = lgbc2d;
    if (!d.xform_ok) {
        int e = lgprcv();
        if (e)
            return e;
    }
    switch (d.coord_type) {
    case COORD_LOG_X:
        if (u <= 0) {
            lgerr(ERR_LOG_VALUE);
            return ERR_LOG_VALUE;
        }
        u = std::log10(u);
        break;
    case COORD_LOG_Y:
        if (v <= 0) {
            lgerr(ERR_LOG_VALUE);
            return ERR_LOG_VALUE;
        }
        v = std::log10(v);
        break;
    case COORD_LOG_LOG:
        if (u <= 0 || v <= 0) {
            lgerr(ERR_LOG_VALUE);
            return ERR_LOG_VALUE;
        }
        u = std::log10(u);
        v = std::log10(v);
        break;
    case COORD_POLAR: {
        if (u < 0) {
            lgerr(ERR_POLAR_RADIUS);
            return ERR_POLAR_RADIUS;
        }
        double a = lgbcge.radians ? v : v * lgbccs.deg_to_rad;
        double r = u;
        u = r * std::cos(a);
        v = r * std::sin(a);
        break;
    }
    default:
        break;
    }
    *gx = (u - d.tw[0]) * d.scale_x + d.win[1][0];
    *gy = (v - d.tw[2]) * d.scale_y + d.win[1][2];
    return 0;
}

void lgcvgu(double gx, double gy, double *u, double *v)
{
    lgbc2d_rec &d = lgbc2d;
    if (!d.xform_ok)
        lgprcv();
    double tu = (gx - d.win[1][0]) * d.inv_scale_x + d.tw[0];
    double tv = (gy - d.win[1][2]) * d.inv_scale_y + d.tw[2];
    switch (d.coord_type) {
    case COORD_LOG_X:
        *u = std::pow(10.0, tu);
        *v = tv;
        break;
    case COORD_LOG_Y:
        *u = tu;
        *v = std::pow(10.0, tv);
        break;
    case COORD_LOG_LOG:
        *u = std::pow(10.0, tu);
        *v = std::pow(10.0, tv);
        break;
    case COORD_POLAR:
        lgcvcp(u, v, tu, tv);
        break;
    default:
        *u = tu;
        *v = tv;
        break;
    }
}

void lgcvcp(double *r, double *angle, double x, double y)
{
    *angle = 0;
    double r2 = x * x + y * y;
    if (r2 == 0) {
        *r = 0;
        return;
    }
    double rr = std::sqrt(r2);
    *r = rr;
    double a = std::asin(y / rr);
    if (x < 0)
        a = lgbccs.pi - a;
    if (!lgbcge.radians)
        a *= lgbccs.rad_to_deg;
    if (a < 0)
        a += lgbccs.full_turn;
    *angle = a;
}

//-----------------------------------------------------------------------------
// [SECTION] Plot driver
//-----------------------------------------------------------------------------
// - lgplot()  window test, clipping in the mode's own values, hand-over
// - lgplo1()  convert the mode's current point and act at it
// - lgagrn()  bring a mode's current point up to the pen position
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
