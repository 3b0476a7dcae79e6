// genplt.h -- plotting pipeline: device transform, clipping and pen motion,
// polylines, dashes and glyphs, user coordinates, plot driver.
#pragma once

#include <cstdint>

#include "core/zolcmn.h"

//-----------------------------------------------------------------------------
// [SECTION] Vocabularies of the pipeline
//-----------------------------------------------------------------------------
// Actions of lgploi (and of lgplot, lgplo1) at the current point.
constexpr int PL_MOVE  = 0;        // move there, pen lifted
constexpr int PL_LINE  = 1;        // a segment to it
constexpr int PL_POINT = 2;        // a point there: a dot, or the point symbol
constexpr int PL_MARK  = 3;        // the marker there
constexpr int PL_DASH  = 4;        // a dashed segment to it

// Coordinate modes (lgbc2d.mode), the index of win, cur, pos_code, out_err.
constexpr int MODE_GRAPHIC = 0;    // graphic units on the page
constexpr int MODE_AREA    = 1;    // graphic units in the graphic area
constexpr int MODE_USER    = 2;    // user units, through the coordinate type
constexpr int LG_NMODE     = 3;

// Coordinate types of user mode (lgbc2d.coord_type); any other is linear.
constexpr int COORD_LIN     = 1;   // linear
constexpr int COORD_LOG_X   = 2;   // logarithmic x
constexpr int COORD_LOG_Y   = 3;   // logarithmic y
constexpr int COORD_LOG_LOG = 4;   // both logarithmic
constexpr int COORD_POLAR   = 5;   // radius and angle

// Fitting modes (lgbccf.fit_mode, -5..5). The magnitude says how the picture
// meets the screen window:
//   |mode|  the picture                                  set by
//     0     natural size; the centres as they stand      defris(0)
//     1     natural size; too large: a grid of tiles     STR Y
//     2     shrunk when too large, aspect kept           defris(1), STR N, the start
//     3     shrunk when too large, each axis on its own  defris(-1)
//     4     scaled to fill the window, aspect kept       defris(2)
//     5     scaled to fill it, each axis on its own      defris(-2)
// The sign says where the window is: above 0 the screen window as defsch set
// it (defsch makes the mode positive), the picture centred in it; 0 and below
// the whole usable screen, and below 0 the window then shrinks to the
// picture's own device size at the lower left of the screen.
constexpr int FIT_NATURAL     = 0;
constexpr int FIT_TILE        = 1;
constexpr int FIT_SHRINK      = 2;
constexpr int FIT_SHRINK_AXES = 3;
constexpr int FIT_SCALE       = 4;
constexpr int FIT_SCALE_AXES  = 5;

// Kinds of lgsim (the low byte of its argument, signed).
constexpr int SIM_POINT  = -1;     // below 0: the point symbol (lgbccf.pt_*)
constexpr int SIM_MARKER = 0;      // the marker (lgbc2d.sym_*)
constexpr int SIM_CHAR   = 1;      // above 0: the character lgbcsa.cur_char of a string

//-----------------------------------------------------------------------------
// [SECTION] Routines
//-----------------------------------------------------------------------------
// Device transform (xform.cpp; lgcvgf in genplt.cpp).
// The pipeline's start values after lginit has loaded the records: the
// fitting mode -FIT_SHRINK, whatever the data file held (the start-up door).
void lg_plot_start();
void lgpfcv();                             // derive the mapping from the settings
void lgcvgf(double gx, double gy, double *X, double *Y);   // graphic point to device
void lgcvfg(double X, double Y, double *gx, double *gy);   // device point to graphic

// Clipping and pen motion (genplt.cpp).
int  lgpos(const double *point, int n, const double *box); // position code in n dimensions
void lgzac(double *p0, double *p1, const double *box, int *code0, int *code1,
           uint8_t *rejected, int n);      // clip a segment: only the outside ends move
void lgplof(double gx, double gy);         // move or draw to a graphic point, pen_state's way

// Polylines, markers and glyphs (genplt.cpp, dashes in dash.cpp).
void lgploi(int action);                   // act (PL_) at the graphic current point cur[0]
// lgploi(PL_DASH) with the pen of size t: the dashed segment from
// lgbccf.dash_from to the current point.
void lg_dashed(int t);
// lgploi(PL_LINE) at each of the n > 0 points in turn: a solid polyline from
// the current point, which it leaves at the last point.
void lg_polyline(const double *xs, const double *ys, int n);
void lgsim(int k);                         // one glyph at cur[0]: SIM_ kind in the low byte
// The graphic-level action (core/device.h) at (x, y) to the device's gr
// entry, with the pen, dash, marker or point-symbol settings in force; text
// and len for GR_TEXT. lgploi and the polyline run send their actions while
// the device has a gr entry (lg_gr_on), stralf its strings, defpag the page.
void lg_gr_send(int action, double x, double y, const char *text = nullptr, int len = 0);

// User coordinates (user.cpp).
int  lgprcv();                             // transformed user window and scales; 0, 5, 7 or 8
int  lgcvug(double u, double v, double *gx, double *gy);   // user to graphic; 0, 57 or 58
void lgcvgu(double gx, double gy, double *u, double *v);   // graphic to user
void lgcvcp(double *r, double *angle, double x, double y); // radius and angle of (x, y)
// lgcvug's last step: a user point after its logarithms or its polar
// conversion to graphic units, by the transformed window and the scales.
inline void lg_user_scale(double u, double v, double *gx, double *gy)
{
    const lgbc2d_rec &d = lgbc2d;
    *gx = (u - d.tw[0]) * d.scale_x + d.win[1][0];
    *gy = (v - d.tw[2]) * d.scale_y + d.win[1][2];
}

// Plot driver (genplt.cpp).
int  lgplot(int action, double x, double y);   // act at (x, y) in the current mode
// lgplot(PL_LINE, x, y) for a caller that knows lgbc2d.mode to be
// MODE_GRAPHIC, or MODE_USER: the segment primitives.
int  lg_plot_line_graphic(double x, double y);
int  lg_plot_line_user(double x, double y);
int  lgplo1(int action);                   // convert the mode's current point, lgploi there
void lgagrn(int mode);                     // cur[mode] brought up to the pen position
// The end of a picture: the pen lifted (the terminal told at once); with
// lg_lift_park also the beam parked at lggraf.end_x, end_y when end_park asks.
void lg_lift();
void lg_lift_park();
