// axes.h -- tick choice, axes and frames in user coordinates: what the
// library's axis routines (tacche, utasse, utcorn, deftem in zolfa.h) work
// with, open to the tools and the tests.
//
// A tick set is chosen for a range and a wanted number of major ticks:
// linear steps of 1, 2, 2.5 or 5 x 10^k scored for simplicity, coverage and
// density (the extended Wilkinson search over these four mantissas), decades
// (every n-th for wide ranges) or 1-2-5 values on a logarithmic axis, and
// calendar steps (seconds to centuries) on a time axis. An axis plan holds a
// tick set with its labels as stroke text, placed so that no two labels
// overlap; lg_axis_draw draws it. Times are seconds since 1970-01-01 00:00
// (no time zone, no leap seconds).
// Records: lgbcax (the time axes, this module's own).
#pragma once

#include <cstdint>

#include "core/zolcmn.h"

constexpr int LG_TICK_MAX   = 64;      // major ticks of a set at most
constexpr int LG_MINOR_MAX  = 512;     // minor ticks at most
constexpr int LG_LABEL_LEN  = 40;      // bytes of one label
constexpr int LG_LAYOUT_LEN = 32;      // bytes of a time layout, NUL included

// Kinds of tick sets.
constexpr int TK_NONE    = 0;          // no ticks (a range that no labelling fits)
constexpr int TK_LINEAR  = 1;          // (start + i) q 10^z
constexpr int TK_DECADES = 2;          // 10^(e0 + i s)
constexpr int TK_125     = 3;          // 1, 2, 5 x 10^k on a logarithmic axis
constexpr int TK_TIME    = 4;          // calendar steps

// Calendar units of a time tick set, finest first.
enum LgTimeUnit { TU_SEC, TU_MIN, TU_HOUR, TU_DAY, TU_WEEK, TU_MONTH, TU_YEAR };

// Ways of lg_ticks (its kind argument): the axis, and whether the range may
// grow to the outer ticks.
constexpr int TK_LOG   = 1;            // a logarithmic axis
constexpr int TK_WIDEN = 2;            // the range is rounded outwards to ticks
constexpr int TK_CAL   = 4;            // a time axis: calendar steps
constexpr int TK_DATED = 8;            // its labels may carry the date: a time of day may come twice

struct lg_tickset {
    int32_t kind;                      // TK_ kind
    int32_t n;                         // major ticks, ascending in v
    int32_t nmin;                      // minor ticks, ascending in vmin
    double  v[LG_TICK_MAX];
    double  vmin[LG_MINOR_MAX];
    double  start;                     // TK_LINEAR: v[i] = (start + i) q 10^z
    int32_t qi;                        //   the mantissa's index in 1, 5, 2, 2.5
    int32_t z;
    int32_t e0, es;                    // TK_DECADES: v[i] = 10^(e0 + i es)
    int32_t unit, count;               // TK_TIME: count units a step
};

// Ticks for lo..hi with about m majors (2 or more); kind is TK_LOG, TK_WIDEN,
// TK_CAL summed. With TK_WIDEN the range [rlo, rhi] returned is lo..hi rounded
// outwards to the outer ticks (lo = hi is widened first); without it the
// ticks lie inside lo..hi and the range is lo..hi. 0, or ERR_USER_WINDOW (an
// empty or not finite range), ERR_LOG_SCALE (a bound of 0 or less on a
// logarithmic axis); nothing is raised.
int lg_ticks(double lo, double hi, int m, int kind, lg_tickset *t, double *rlo, double *rhi);

// Axis plans. Labels stand below an x axis and left of a y axis, or on the
// far side; the factor is "x10^k" of a linear axis whose labels are scaled,
// or the date of a time axis whose ticks show only times of day.
struct lg_axis_plan {
    int32_t yaxis;                     // 0 x axis, 1 y axis
    int32_t log, time;                 // logarithmic; time axis
    int32_t far;                       // labels on the far side
    int32_t style;                     // utasse's style bits
    double  u0, u1;                    // the user range along the axis
    double  g0, g1;                    // graphic positions of its ends
    double  across;                    // graphic position of the axis line across it
    double  size;                      // label size, graphic units per font unit
    double  major, minor;              // tick lengths, graphic units
    lg_tickset t;
    double  pos[LG_TICK_MAX];          // graphic position of each major tick along the axis
    double  mpos[LG_MINOR_MAX];        // and of each minor tick
    char    text[LG_TICK_MAX][LG_LABEL_LEN];   // label texts (control codes inside)
    int32_t len[LG_TICK_MAX];          // their lengths; 0 no label
    double  lx[LG_TICK_MAX], ly[LG_TICK_MAX];  // start point of each label (its baseline)
    double  wid[LG_TICK_MAX];          // width of each label
    double  asc, desc;                 // the labels' height above and below their baseline
    char    factor[LG_LABEL_LEN];      // the axis-end text, or none
    int32_t flen;
    double  fx, fy, fwid;              // its start point and width
};

// A box of graphic units: x0, x1, y0, y1.
struct lg_box { double x0, x1, y0, y1; };

// The label size of the current page: graphic units per font unit.
double lg_axis_size();
// The major ticks an axis of this length (graphic units) wants.
int lg_axis_wanted(double length, int yaxis);

// The kind bits of a time axis (x: 0, y: 1) after deftem: TK_CAL, with
// TK_DATED when its layout writes the day.
int lg_time_kind(int yaxis);
// Width of a text at a size, by the advances of its characters and the size
// steps of its control codes; the free space after the last character left
// out.
double lg_text_width(const char *text, int len, double size);
// The plan of the x (yaxis 0) or y axis of the user window whose line lies at
// user value at of the other axis; style as utasse's. 0, or the error number
// (nothing raised).
int lg_axis_plan_make(int yaxis, double at, int style, lg_axis_plan *p);
// The boxes of a plan's labels, its factor and a title placed as utasse
// places it (title NULL: none); n receives the count. At most LG_TICK_MAX + 2.
void lg_axis_boxes(const lg_axis_plan &p, const char *title, lg_box *boxes, int *n);
// Draws a plan: line, ticks, labels, factor and title.
void lg_axis_draw(const lg_axis_plan &p, int style, const char *title);
// The room the frame's labels and titles take outside the graphic area, in
// graphic units: left, right, below, above (utcorn's style and titles).
void lg_frame_room(int style, const char *xtitle, const char *ytitle, double room[4]);
// lgbcax back to no time axes (each start at the door; the test support).
void lg_axes_reset();

//-----------------------------------------------------------------------------
// [SECTION] Calendar
//-----------------------------------------------------------------------------
// Days since 1970-01-01 of a date of the proleptic Gregorian calendar, and back.
long long lg_days_from_civil(long long y, int m, int d);
void      lg_civil_from_days(long long days, long long *y, int *m, int *d);
// A time written by a layout: %Y %y %m %b %d %j %H %M %S %% and literal
// characters; the length (no NUL), or -1 when it does not fit.
int lg_time_text(const char *layout, double t, char *buf, int size);

struct lgbcax_rec {               // time axes (deftem); this module's own record
    uint8_t time[2];              //  0 1: the x (0) or y (1) axis holds times
    uint8_t res_2[6];             //  2 reserved
    char    layout[2][LG_LAYOUT_LEN];  // 8 label layout of each time axis, NUL-ended
};
static_assert(sizeof(lgbcax_rec) == 72 && offsetof(lgbcax_rec, layout) == 8);
namespace zol {
extern lgbcax_rec lgbcax;        // in namespace zol, as the other records
}
using zol::lgbcax;
