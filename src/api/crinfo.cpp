// crinfo.cpp -- enquiries of the current point and the graphic cursor.
// grcoor and utcoor report the pen position in graphic or user coordinates
// with its position code, without changing the coordinate mode; grcur and
// utcur read the cross-hair through lgcur; grzoom and utzoom report the
// rectangle of lgzoom (the whole device) and talk to no terminal. A null
// pointer for a result: that result is not stored.
// Records: lgbc2d (mode, windows, current points, position codes).
#include "api/output.h"
#include "core/genrle.h"
#include "core/zolcmn.h"
#include "plot/genplt.h"
#include "tek/tek.h"
#include "zolfa.h"

namespace {

// A result where the caller wants it.
template <class T> inline void lg_put(T *p, T v)
{
    if (p)
        *p = v;
}

// cur[m] and pos_code[m], brought up to the pen position first when the last
// drawing call used another mode.
void lg_coor(int m, double *x, double *y, int *status)
{
    if (lgbc2d.mode != m)
        lgagrn(m);
    lg_put(x, lgbc2d.cur[m][0]);
    lg_put(y, lgbc2d.cur[m][1]);
    lg_put(status, (int)lgbc2d.pos_code[m]);
}

} // namespace

//-----------------------------------------------------------------------------
// [SECTION] Current point
//-----------------------------------------------------------------------------
// - grcoor()  pen position, graphic units, and its code against the page
// - utcoor()  pen position, user units, and its code against the user window

extern "C" void grcoor(double *x, double *y, int *status)
{
    lg_coor(MODE_GRAPHIC, x, y, status);
}

extern "C" void utcoor(double *x, double *y, int *status)
{
    lg_coor(MODE_USER, x, y, status);
}

//-----------------------------------------------------------------------------
// [SECTION] Cursor and zoom
//-----------------------------------------------------------------------------
// - grcur()   cross-hair position, graphic units, and the key
// - utcur()   the same in user units
// - grzoom()  rectangle corners, graphic units, and the key
// - utzoom()  the same in user units

extern "C" void grcur(double *x, double *y, char *key)
{
    double X = 0, Y = 0, gx, gy;
    if (!lgdev->terminal) {                      // a file: key 0 at once, as at the input's end
        lgerr(ERR_CURSOR, lg_out_shown());
        lg_put(key, (char)0);
    } else {
        lg_put(key, (char)lgcur(&X, &Y));
    }
    lgcvfg(X, Y, &gx, &gy);
    lg_put(x, gx);
    lg_put(y, gy);
}

extern "C" void utcur(double *x, double *y, char *key)
{
    double gx, gy, u, v;
    grcur(&gx, &gy, key);
    lgcvgu(gx, gy, &u, &v);
    lg_put(x, u);
    lg_put(y, v);
}

extern "C" void grzoom(double *x1, double *x2, double *y1, double *y2, char *key)
{
    double X0, X1, Y0, Y1, gx1, gx2, gy1, gy2;
    lg_put(key, (char)lgzoom(&X0, &X1, &Y0, &Y1));
    lgcvfg(X0, Y0, &gx1, &gy1);
    lgcvfg(X1, Y1, &gx2, &gy2);
    lg_put(x1, gx1);
    lg_put(x2, gx2);
    lg_put(y1, gy1);
    lg_put(y2, gy2);
}

extern "C" void utzoom(double *x1, double *x2, double *y1, double *y2, char *key)
{
    double gx1, gx2, gy1, gy2, u1, u2, v1, v2;
    grzoom(&gx1, &gx2, &gy1, &gy2, key);
    lgcvgu(gx1, gy1, &u1, &v1);
    lgcvgu(gx2, gy2, &u2, &v2);
    lg_put(x1, u1);
    lg_put(x2, u2);
    lg_put(y1, v1);
    lg_put(y2, v2);
}
