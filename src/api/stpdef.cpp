// stpdef.cpp -- the library's setting routines: page, window and device
// settings; pen, line, marker and text settings.
// Each routine checks its arguments, raises its numbered error when they are
// out of range and otherwise stores them. Settings that a cached transform
// depends on clear its flag (lgbccf.xform_ok for the device transform,
// lgbc2d.xform_ok for user coordinates); the next conversion recomputes.
// Records: lgbc2d, lgbccf, lggraf, lgbcer, lgbcge, lgbccs, lgbcpn, lgbcsa, lgbcsg.
#include <cmath>
#include <cstdlib>

#include "api/kept.h"
#include "core/genrle.h"
#include "core/zolcmn.h"
#include "plot/genplt.h"
#include "tek/tek.h"
#include "zolfa.h"

//-----------------------------------------------------------------------------
// [SECTION] Page and graphic window
//-----------------------------------------------------------------------------
// - defpag()  page size; graphic area and graphic window become the page
// - defgrl()  graphic window shown on the screen
// - defcen()  picture centre

extern "C" int defpag(double width, double height)
{
    if (lg_keep_d(K_DEFPAG, width, height))
        return 0;
    if (!(width > 0 && width <= lgbcge.page_wmax && height > 0 && height <= lgbcge.page_hmax)) {
        lgerr(ERR_PAGE_SIZE);
        return ERR_PAGE_SIZE;
    }
    double page[4] = {0, width, 0, height};
    for (int i = 0; i < 4; ++i) {
        lgbc2d.win[0][i] = page[i];
        lgbc2d.win[1][i] = page[i];
    }
    lgbc2d.xform_ok = 0;
    defgrl(0, width, 0, height);
    if (lg_gr_on)
        lg_gr_send(GR_PAGE, width, height);
    return 0;
}

namespace {

inline bool lg_inside_page(double x0, double x1, double y0, double y1)
{
    const double *P = lgbc2d.win[0];
    return P[0] <= x0 && x0 < x1 && x1 <= P[1] && P[2] <= y0 && y0 < y1 && y1 <= P[3];
}

} // namespace

extern "C" void defgrl(double xmin, double xmax, double ymin, double ymax)
{
    if (lg_keep_d(K_DEFGRL, xmin, xmax, ymin, ymax))
        return;
    if (!lg_inside_page(xmin, xmax, ymin, ymax)) {
        lgerr(ERR_WINDOW);
        return;
    }
    lgbccf.grl_win[0] = xmin;
    lgbccf.grl_win[1] = xmax;
    lgbccf.grl_win[2] = ymin;
    lgbccf.grl_win[3] = ymax;
    lgbccf.ctr_x = (xmin + xmax) * 0.5;
    lgbccf.ctr_y = (ymin + ymax) * 0.5;
    lgbccf.xform_ok = 0;
}

extern "C" void defcen(double x, double y)
{
    if (lg_keep_d(K_DEFCEN, x, y))
        return;
    const double *P = lgbc2d.win[0];
    if (P[0] <= x && x <= P[1] && P[2] <= y && y <= P[3]) {
        lgbccf.ctr_x = x;
        lgbccf.ctr_y = y;
        return;
    }
    lgbccf.ctr_x = (P[0] + P[1]) * 0.5;
    lgbccf.ctr_y = (P[2] + P[3]) * 0.5;
    lgerr(ERR_CENTRE);
}

//-----------------------------------------------------------------------------
// [SECTION] Screen window, factors, rotation and fitting
//-----------------------------------------------------------------------------
// - defsch()                      screen window; the fitting mode becomes positive
// - deffat(), defftx(), deffty()  scale factors
// - defrot()                      picture rotation
// - defris()                      fitting mode
// - defdim()                      screen size from the table
// - defqlt(), defbat()            output quality, batch mode

extern "C" void defsch(double x0, double x1, double y0, double y1)
{
    if (lg_keep_d(K_DEFSCH, x0, x1, y0, y1))
        return;
    if (!(0 <= x0 && x0 < x1 && x1 <= lggraf.scr_w && 0 <= y0 && y0 < y1 && y1 <= lggraf.scr_h)) {
        lgerr(ERR_SCREEN_WINDOW);
        return;
    }
    lgbccf.scr_win[0] = x0;
    lgbccf.scr_win[1] = x1;
    lgbccf.scr_win[2] = y0;
    lgbccf.scr_win[3] = y1;
    lgbccf.fit_mode = std::abs(lgbccf.fit_mode);
    lgbccf.xform_ok = 0;
}

namespace {

bool lg_factor_ok(double f)
{
    if (f > 0)                                   // refuses NaN too
        return true;
    lgerr(ERR_FACTOR);
    return false;
}

} // namespace

extern "C" void deffat(double f)
{
    if (lg_keep_d(K_DEFFAT, f))
        return;
    if (!lg_factor_ok(f))
        return;
    lgbccf.fac_x = f;
    lgbccf.fac_y = f;
    lgbccf.xform_ok = 0;
}

extern "C" void defftx(double f)
{
    if (lg_keep_d(K_DEFFTX, f))
        return;
    if (!lg_factor_ok(f))
        return;
    lgbccf.fac_x = f;
    lgbccf.xform_ok = 0;
}

extern "C" void deffty(double f)
{
    if (lg_keep_d(K_DEFFTY, f))
        return;
    if (!lg_factor_ok(f))
        return;
    lgbccf.fac_y = f;
    lgbccf.xform_ok = 0;
}

namespace {

inline double lg_snap_zero(double v)
{
    return (v > -0.00001 && v < 0.00001) ? 0 : v;   // quarter turns give exact zeros
}

} // namespace

extern "C" void defrot(double angle)
{
    if (lg_keep_d(K_DEFROT, angle))
        return;
    double a = std::fmod(angle, lgbccs.full_turn);   // keeps the sign of angle
    if (!lgbcge.radians)
        a *= lgbccs.deg_to_rad;
    lgbccf.rot_angle = a;
    lgbccf.rot_cos = lg_snap_zero(std::cos(a));
    lgbccf.rot_sin = lg_snap_zero(std::sin(a));
    lgbccf.xform_ok = 0;
}

extern "C" void defris(int r)
{
    if (lg_keep(K_DEFRIS, r))
        return;
    if (r < -2 || r > 2) {
        lgerr(ERR_FITTING);
        return;
    }
    lgbccf.fit_mode = r >= 0 ? 2 * r : -2 * r + 1;   // FIT_NATURAL, FIT_SHRINK, FIT_SCALE,
                                                    // or the same for each axis
    lgbccf.xform_ok = 0;
}

extern "C" void defdim(int n)
{
    if (lg_keep(K_DEFDIM, n))
        return;
    if (n < 1 || n > 10) {
        lgerr(ERR_SCREEN_SIZE);
        return;
    }
    lggraf.dim_index = n - 1;
    lggraf.scr_w = lggraf.dim_table[n - 1].w;
    lggraf.scr_h = lggraf.dim_table[n - 1].h;
    lgbccf.xform_ok = 0;                         // a whole-screen window follows the new size
}

extern "C" void defqlt(int q)
{
    if (lg_keep(K_DEFQLT, q))
        return;
    if (q < lggraf.quality_min || q > lggraf.quality_max) {
        lgerr(ERR_QUALITY);
        return;
    }
    lggraf.quality = q;
}

extern "C" void defbat(int on)
{
    if (lg_keep(K_DEFBAT, on))
        return;
    lggraf.batch = on != 0;
}

//-----------------------------------------------------------------------------
// [SECTION] Error handling, angle unit, coordinate system
//-----------------------------------------------------------------------------
// - deferr()  control word of one error
// - angoli()  angle unit of every later angle argument
// - coord()   user coordinate system

extern "C" void deferr(int n, int action, int show, int count)
{
    if (lg_keep(K_DEFERR, n, action, show, count))
        return;
    if (n < 1 || n > LG_NERR) {
        lgerr(ERR_ERRORS_NUMBER);
        return;
    }
    lgbcer_ent &e = lgbcer.entries[n - 1];
    int32_t old = e.control;
    if (action != 'F' && (old & ~ERRW_SEV) == 0) {
        lgerr(ERR_ERRORS_NO_MSG);
        return;
    }
    int32_t w = old & ERRW_MSG;
    bool fatal_silent = false;
    switch (action) {
    case 'E':
        w |= ERRW_FATAL2;
        break;
    case 'F':
        w |= ERRW_FATAL3;
        if (show == 0) {
            lgerr(ERR_ERRORS_SILENT);
            fatal_silent = true;
        }
        break;
    case 'C':
        w |= ERRW_COUNTED | ERRW_COUNT;
        e.count = 0;
        break;
    default:
        break;
    }
    if (!fatal_silent) {
        if (show > 0)
            w |= ERRW_PRINT;
        else if (show < 0)
            w |= ERRW_ONCE;
    }
    if (count != 0)
        w |= ERRW_COUNT;
    e.control = w;
}

extern "C" void angoli(int unit)
{
    if (lg_keep(K_ANGOLI, unit))
        return;
    if (unit == 0) {
        lgbcge.radians = 1;
        lgbccs.full_turn = 2 * lgbccs.pi;
    } else {
        lgbcge.radians = 0;
        lgbccs.full_turn = 360;
    }
}

extern "C" void coord(int type)
{
    if (lg_keep(K_COORD, type))
        return;
    if (type < 1 || type > 255) {
        lgerr(ERR_COORDINATES);
        return;
    }
    lgbc2d.coord_type = (uint8_t)type;
    lgbc2d.xform_ok = 0;
}

//-----------------------------------------------------------------------------
// [SECTION] Pens
//-----------------------------------------------------------------------------
// - penna()   select a logical pen
// - defpen()  map a logical pen onto a device pen
// - defpns()  pen of the graphics file's text records

namespace {

inline int lg_pen_limit()
{
    return lggraf.pen_limit < 1 ? 1 : lggraf.pen_limit;   // the map needs a divisor
}

} // namespace

extern "C" void penna(int pen)
{
    if (lg_keep(K_PENNA, pen))
        return;
    if (pen < 1 || pen > 255) {
        lgerr(ERR_PEN);
        return;
    }
    lgbcge.cur_pen = (uint8_t)pen;
    int d = lgbcpn.pen_map[pen];
    if (d > lg_pen_limit() || d < 1) {           // no device pen: nothing is drawn
        lgbcpn.pen_hidden = 1;
        return;
    }
    lgbcpn.cur_lpen = pen;
    lgbcpn.pen_state = -d;
    lgpen(-d);
    lggraf.tek_pen = lgbcpn.pen_state < 0 ? -std::abs(lggraf.tek_pen) : std::abs(lggraf.tek_pen);
    if (lgbcpn.pen_hidden) {                     // moves made while hidden were not sent
        lgbcpn.pen_hidden = 0;
        lgploi(PL_MOVE);
    }
}

extern "C" void defpen(int pen, int device)
{
    if (lg_keep(K_DEFPEN, pen, device))
        return;
    if (pen < 1 || pen > 255) {
        lgerr(ERR_PEN);
        return;
    }
    int lim = lg_pen_limit();
    lgbcpn.pen_map[pen] = device <= 0 ? lim + 1 : (device - 1) % lim + 1;
}

extern "C" void defpns(int pen)
{
    if (lg_keep(K_DEFPNS, pen))
        return;
    if (pen < 1 || pen > 255) {
        lgerr(ERR_PEN);
        return;
    }
    lgbcsg.text_pen = pen;
}

//-----------------------------------------------------------------------------
// [SECTION] Dash pattern, marker and point symbol
//-----------------------------------------------------------------------------
// - deftrt()  dash pattern, entries modulo 128
// - defsim()  marker number, size and angle
// - defpun()  point symbol

extern "C" int deftrt(const int *pattern)
{
    if (lg_keep_pattern(pattern))
        return 0;
    if (!pattern)                                // no pattern: the current one stays
        return 0;
    int e = pattern[0] % 128;
    if (e == 0)
        return 0;
    lgbcge.dash[0] = e;
    for (int i = 1; i <= 10; ++i) {
        lgbcge.dash[i] = pattern[i] % 128;
        if (lgbcge.dash[i] == 0)
            return 0;
    }
    lgbcge.dash[10] = 0;                         // ten strokes at most
    lgerr(ERR_DASH_PATTERN);
    return ERR_DASH_PATTERN;
}

namespace {

// Angle argument in the current unit to radians in [0, full turn).
double lg_angle_rad(double angle)
{
    double a = std::fmod(angle, lgbccs.full_turn);
    if (a < 0)
        a += lgbccs.full_turn;
    if (!lgbcge.radians)
        a *= lgbccs.deg_to_rad;
    return a;
}

} // namespace

extern "C" void defsim(int symbol, double size, double angle)
{
    if (lg_keep_id(K_DEFSIM, symbol, 0, size, angle))
        return;
    if (symbol < 1 || symbol > 255) {
        lgerr(ERR_SYMBOL);
        return;
    }
    double s = std::fabs(size);
    if (!(s <= 255))
        s = 255;
    lgbc2d.sym_size = s;
    if (s != size)
        lgerr(ERR_SIZE);
    double a = lg_angle_rad(angle);
    lgbc2d.sym_angle = a;
    lgbc2d.sym_cos = std::cos(a);
    lgbc2d.sym_sin = std::sin(a);
    lgbc2d.sym_code = (uint8_t)symbol;
}

extern "C" void defpun(int n, double size, double angle)
{
    if (lg_keep_id(K_DEFPUN, n, 0, size, angle))
        return;
    if (n <= 0) {
        lggraf.pt_symbol = 0;
        return;
    }
    lggraf.pt_symbol = 1;
    if (n > 255) {
        lgerr(ERR_SYMBOL);
        return;
    }
    lgbccf.pt_code = n;
    if (size > 0) {
        if (size > 255) {
            lgbccf.pt_size = 255;
            lgerr(ERR_SIZE);
        } else {
            lgbccf.pt_size = size;
        }
    }
    if (angle >= 0) {                            // a negative angle keeps the stored one
        double a = lg_angle_rad(angle);
        lgbccf.pt_angle = a;
        lgbccf.pt_cos = std::cos(a);
        lgbccf.pt_sin = std::sin(a);
    }
}

//-----------------------------------------------------------------------------
// [SECTION] Character pitch and shape, margins, tab stops
//-----------------------------------------------------------------------------
// - defcar()            pitches, shape ratio and slant
// - defmar()            text margins
// - deftbo(), deftbv()  horizontal and vertical tab stops

namespace {

int lg_limit_int(int v, int lo, int hi)
{
    int w = v < lo ? lo : (v > hi ? hi : v);
    if (w != v)
        lgerr(ERR_CHARACTERS);
    return w;
}

} // namespace

extern "C" void defcar(int pitch, int line_pitch, double ratio, double slant)
{
    if (lg_keep_id(K_DEFCAR, pitch, line_pitch, ratio, slant))
        return;
    double L = lgbcsa.char_lim;
    lgbcsa.char_pitch = lg_limit_int(pitch, 7, 255);
    lgbcsa.line_pitch = lg_limit_int(line_pitch, 14, 255);
    double q = ratio;
    if (!(q >= 1 / L && q <= L)) {
        q = q > L ? L : (q < 1 / L ? 1 / L : 1); // the nearer bound; NaN the plain shape
        lgerr(ERR_CHARACTERS);
    }
    double f = std::sqrt(q);
    lgbcsg.char_f = f;
    lgbcsg.char_xf = 1 / f;
    double s = slant;
    if (!(std::fabs(s) <= L)) {
        s = s > 0 ? L : (s < 0 ? -L : 0);        // NaN: upright
        lgerr(ERR_CHARACTERS);
    }
    lgbcsg.char_slant = s;
}

extern "C" void defmar(double xmin, double xmax, double ymin, double ymax)
{
    if (lg_keep_d(K_DEFMAR, xmin, xmax, ymin, ymax))
        return;
    if (!lg_inside_page(xmin, xmax, ymin, ymax)) {
        lgerr(ERR_MARGINS);
        return;
    }
    lgbcsg.margin[0] = xmin;
    lgbcsg.margin[1] = xmax;
    lgbcsg.margin[2] = ymin;
    lgbcsg.margin[3] = ymax;
}

namespace {

// Shared by both tab setters: lo..hi the margins, start the first evenly
// spaced stop, dir +1 for stops that ascend, -1 for stops that descend.
void lg_tabs(double *tab, const double *stops, int n, double lo, double hi, double start,
                    int dir)
{
    if (n > 33 || n < -33) {
        lgerr(ERR_TAB_STOPS);
        return;
    }
    if (n == 0) {
        for (int i = 0; i < 33; ++i)
            tab[i] = 0;
        return;
    }
    int k;
    if (n < 0) {
        k = -n;
        double step = (hi - lo) / k;
        for (int i = 0; i < k; ++i)
            tab[i] = start + dir * i * step;
    } else {
        if (!stops) {                            // n stops asked for, none given
            lgerr(ERR_TAB_STOPS);
            return;
        }
        if (stops[0] == 0)
            return;
        k = 0;
        while (k < n && stops[k] != 0)
            ++k;
        for (int i = 0; i < k; ++i) {
            double v = stops[i];
            bool bad = !(v >= lo && v <= hi);
            if (i > 0)
                bad = bad || (dir > 0 ? !(v >= stops[i - 1]) : !(v <= stops[i - 1]));
            if (bad) {
                lgerr(ERR_TAB_STOPS);
                return;
            }
        }
        for (int i = 0; i < k; ++i)
            tab[i] = stops[i];
    }
    if (k <= 31)
        for (int i = k; i < 33; ++i)
            tab[i] = tab[k - 1];
}

} // namespace

extern "C" void deftbo(const double *stops, int n)
{
    if (lg_keep_tabs(K_DEFTBO, stops, n))
        return;
    const double *m = lgbcsg.margin;
    lg_tabs(lgbcsa.htab, stops, n, m[0], m[1], m[0], +1);
}

extern "C" void deftbv(const double *stops, int n)
{
    if (lg_keep_tabs(K_DEFTBV, stops, n))
        return;
    const double *m = lgbcsg.margin;
    lg_tabs(lgbcsa.vtab, stops, n, m[2], m[3], m[3], -1);
}
