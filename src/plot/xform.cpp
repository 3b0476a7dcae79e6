// xform.cpp -- the device transform: graphic units to device units through
// the scale factors, the rotation, the mirrors and the fitting mode, and the
// tile fractions of a picture too large for the screen.
// lgpfcv derives the mapping whenever a setting has cleared lgbccf.xform_ok;
// the forward conversion that every point takes (lgcvgf) lives with the point
// path in genplt.cpp. Records: lgbccf (settings and the derived mapping),
// lggraf (screen size, device resolution).
#include "plot/genplt.h"

#include <cassert>
#include <cmath>

#include "core/device.h"
#include "core/zolcmn.h"
#include "zolfa.h"

//-----------------------------------------------------------------------------
// [SECTION] Device transform
//-----------------------------------------------------------------------------
// - lg_plot_start()  the fitting mode at start
// - lgpfcv()  derive the graphic-to-device mapping from the settings
// - lgcvfg()  device point to graphic point
// - schlim()  report the screen window

namespace {

// Tile fractions (tx, ty) of the first tile of a rotated picture: the part of
// the graphic window, as fractions of its width and height, that one screen
// shows when the screen window is px and py (both at most 1) of the rotated,
// scaled window's width and height. How the rule comes about:
//   - No rotation (s = 0): the fractions are the screen's own, (px, py); a
//     quarter turn (c = 0) swaps them.
//   - Otherwise let A = max(|s/c|, |c/s|) >= 1, the steeper of the two
//     slopes, K = A^2 and L = sqrt(K + 1). The screen fractions become two
//     bounds, M = px / (A L) and N = K py / L, and the rule looks for the
//     tile (x, y) of the largest area x y under
//         x + A y <= N     and     x + y / A <= M.
//   - Along the first bound the area is largest at (N/2, N/(2A)); when
//     M >= N that point keeps the second bound too, and it is the tile.
//     Along the second the area is largest at (M/2, A M/2), which keeps the
//     first when N / A >= A M.
//   - Else both bounds cut the tile: with G = (A N - M) K / (K - 1), two
//     candidates x = O = min(M/2, G) and x = P = min(N/2, G) are each given
//     the highest y that both bounds allow (R, S), and the larger area wins.
// The bounds are those of the rule, not of the tile's own rotated outline:
// at small angles they give tiles of a few hundredths of the window (at 10
// degrees and fractions of 0.5, 0.8 by 4.3 per cent), which the interpreter
// then shows on many screens (at most 1000 per axis).
void lg_tile_fractions(double c, double s, double px, double py, double *tx, double *ty)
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

} // namespace

// lgpfcv, fitting mode r = lgbccf.fit_mode, m = |r| (the FIT_ modes of
// genplt.h):
//   m   scale kx, ky (device units per graphic unit)           centres
//   0   natural (base factors x device resolution)             as they stand
//   1   natural; when the picture does not fit, tiles: ext_w,  first tile's,
//       ext_h become the covered fractions, tile_dx, tile_dy   screen window's
//       the step between tile centres
//   2   shrunk by min(qx, qy) when it does not fit             window's
//   3   shrunk by qx and qy each when it does not fit          window's
//   4   scaled by min(qx, qy) always                           window's
//   5   scaled by qx and qy each always                        window's
// where qx, qy are the screen window over the picture's device size. For
// r <= 0 the screen window is first the whole usable screen; for r < 0 (but
// tiles) it then becomes the picture's size at the lower left.
void lg_plot_start()
{
    lgbccf.fit_mode = -FIT_SHRINK;
}

void lgpfcv()
{
    lgbccf_rec &f = lgbccf;
    f.xform_ok = lgdev->tek ? 1 : 2;            // where the point path takes its points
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
    double *out[4] = {x0, x1, y0, y1};
    for (int i = 0; i < 4; ++i)
        if (out[i])                              // a null result is not stored
            *out[i] = lgbccf.scr_win[i];
}
