// dash.cpp -- dashed segments: the dash pattern lgbcge.dash walked along a
// segment, piece by piece where the segment can be seen and by arithmetic
// where it cannot, so that a long dashed stretch off the screen costs no more
// than a short one and the visible dashes keep their phase. Where one whole
// period of the pattern covers less than one screen address along the
// segment, the dashes cannot be told from a line: the segment is drawn solid
// and the pattern stepped on by arithmetic. So the pieces drawn are bounded
// by the segment's visible length in screen addresses (at most ten entries a
// period, a period at least one address), whatever the page and the scale.
// The pattern starts afresh with every line (an action before that is not a
// dashed segment) and runs on across the segments of one.
// Records: lgbcge.dash, lgbccf (dash_idx, dash_left, dash_from, prev_mode),
// lgbc2d.cur[0], lgbcpn.pen_state.
#include "plot/genplt.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdlib>

#include "core/zolcmn.h"

//-----------------------------------------------------------------------------
// [SECTION] Dashes
//-----------------------------------------------------------------------------
// - lg_dashed()  a dashed segment from lgbccf.dash_from to the current point

// - lg_polyline()  a solid polyline through a run of points
// - lgsim()        one glyph of the stroke table: point symbol, marker or character

namespace {

// The next entry of the dash pattern starts: its length and its pen.
inline void lg_dash_next(int t)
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

// Length of one period of the pattern: its entries up to the first 0.
double lg_dash_period()
{
    double period = 0;
    for (int i = 0; i <= 10 && lgbcge.dash[i] != 0; ++i)
        period += std::abs((double)lgbcge.dash[i]);
    return period;
}

// Device units per graphic unit along the direction (ux, uy), a unit vector.
double lg_dev_scale(double ux, double uy)
{
    if (!lgbccf.xform_ok)
        lgpfcv();
    const double *m = lgbccf.fwd;
    double ex = m[0] * ux + m[1] * uy, ey = m[2] * ux + m[3] * uy;
    return std::sqrt(ex * ex + ey * ey);
}

// Part [t0, t1] of the graphic segment a-b whose device image comes within
// two units of the screen window; false when none does (or the image is not
// finite). Dash pieces outside it draw nothing, so the pattern can be stepped
// over them by arithmetic instead of piece by piece.
bool lg_dash_span(double ax, double ay, double bx, double by, double *t0, double *t1)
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
double lg_dash_skip(double d, int t)
{
    lgbccf_rec &f = lgbccf;
    double period = lg_dash_period();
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

} // namespace

void lg_dashed(int t)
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
    double scale = lg_dev_scale(ux, uy);
    if (!(lg_dash_period() * scale >= 1)) {
        // A period within one screen address: solid, the phase kept; the
        // pen state is left as the pattern has it (that of the entry reached).
        lg_dash_skip(len, t);
        int pen = lgbcpn.pen_state;
        lgbcpn.pen_state = t;
        lgplof(px, py);
        lgbcpn.pen_state = pen;
        return;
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
        if (!(rem > 0)) {                       // only the end point is in sight: the skip
            cur[0] = px;                        // took the whole length, and the next
            cur[1] = py;                        // segment clips from here
            lgplof(px, py);
            return;
        }
    }
    double beyond = len * (1 - t1);             // the invisible length after the span
    // At most ten entries a period and a period of one address or more: the
    // pieces are bounded by the span's length in addresses.
    [[maybe_unused]] double pieces = 0, most = 10 * ((t1 - t0) * len * scale + 3);
    while (rem > 0) {
        assert(++pieces <= most);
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
