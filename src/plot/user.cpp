// user.cpp -- user coordinates: the user window transformed by the
// coordinate type (linear, logarithmic on either axis or both, polar) and
// mapped onto the graphic area, and back.
// Settings (coord, utarea, grarea, defpag) clear lgbc2d.xform_ok; lgprcv
// recomputes the transformed window and the scales before the next point.
// Records: lgbc2d (windows, tw, scales, coord_type), lgbcge.radians, lgbccs.
#include "plot/genplt.h"

#include <cmath>

#include "core/genrle.h"
#include "core/zolcmn.h"

//-----------------------------------------------------------------------------
// [SECTION] User coordinates
//-----------------------------------------------------------------------------
// - lgprcv()  transformed user window and scales (errors 5, 7, 8)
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
    if (!(std::isfinite(u.scale_x) && std::isfinite(u.inv_scale_x) && std::isfinite(u.scale_y) &&
          std::isfinite(u.inv_scale_y))) {       // too wide or too narrow for a scale of doubles
        u.xform_ok = 0;
        lgerr(ERR_USER_WINDOW);
        return ERR_USER_WINDOW;
    }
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
    lg_user_scale(u, v, gx, gy);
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
