// axes.cpp -- tick steps, axes and frames in user coordinates, time axes.
//
// tacche chooses tick values for a range; utasse draws one axis of the user
// window (line, major and minor ticks, numbered labels, the common factor or
// date at its end, a title); utcorn draws a frame round the graphic area with
// two or four such axes and an optional grid, or the polar frame; deftem makes
// an axis a time axis with calendar ticks. Everything is laid out in graphic
// units from the label size, which follows the page size; labels never
// overlap one another, the factor or the title: where they would, fewer ticks
// are chosen, and at two ticks labels are left out. Drawing goes through the
// graphic primitives (grmov, grseg, grpun, stralf), so it shows on any
// device; nothing is drawn outside the page and no window error is raised for
// it. The pen, the dash pattern and the point symbol are restored.
// Records: lgbcax (this module's own); reads lgbc2d (windows, scales,
// coordinate type), lgbcsa and lgbcsg (character pitch and shape), lgbccs
// (angle constants), lgbcge.radians; lgbcge.dash, lgbcge.cur_pen and
// lggraf.pt_symbol are set and put back.
#include "api/axes.h"

#include <cassert>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <numbers>

#include "core/genrle.h"
#include "core/zolcmn.h"
#include "plot/genplt.h"
#include "text/numeri.h"
#include "text/string.h"
#include "zolfa.h"

lgbcax_rec zol::lgbcax;

namespace {

// The library's own min, max and clamp: the standard ones, left out of line
// by an unoptimised build, would be exported (the std namespace keeps the
// default visibility); these have internal linkage.
template <class T> inline T lg_max(T a, T b) { return a < b ? b : a; }
template <class T> inline T lg_min(T a, T b) { return b < a ? b : a; }
template <class T> inline T lg_clamp(T v, T lo, T hi) { return v < lo ? lo : hi < v ? hi : v; }

//-----------------------------------------------------------------------------
// [SECTION] Constants
//-----------------------------------------------------------------------------
constexpr double LG_Q[]       = {1, 5, 2, 2.5};   // nice mantissas, most preferred first
constexpr int    LG_NQ        = 4;
constexpr int    LG_Q_SUB[]   = {5, 5, 4, 5};     // minor subdivisions of each
constexpr double LG_W_SIMPLE  = 0.25;             // weights of simplicity, coverage,
constexpr double LG_W_COVER   = 0.2;              // density and legibility
constexpr double LG_W_DENSE   = 0.5;
constexpr double LG_W_LEGIBLE = 0.05;
constexpr int    LG_MAX_DIGITS = 15;              // significant digits a label may need
constexpr int    LG_PLAIN_LEN = 7;                // labels this long are scaled by a factor

constexpr double LG_SIZE_REF  = 0.35;             // label size on the reference page,
constexpr double LG_PAGE_REF  = 256.0 * 195;      // the screen's, whose area this is
constexpr double LG_TITLE_K   = 1.15;             // title size / label size
constexpr double LG_GAP       = 3;                // gaps, font units of the label size
constexpr double LG_MAJOR     = 5;                // major tick length, font units
constexpr double LG_MINOR_K   = 0.55;             // minor / major tick length
constexpr double LG_CAP       = 8;                // height of capitals and digits, font units
constexpr double LG_DESC      = 3;                // depth of descenders
constexpr double LG_SUP_TOP   = 13.5;             // top of a raised exponent (10 x 0.75 + 8 x 0.75)
constexpr double LG_SPACE_X   = 85;               // font units a major tick of an x axis wants
constexpr double LG_SPACE_Y   = 65;               // and of a y axis
constexpr double LG_DOT_STEP  = 4;                // dotted grid: font units between dots
constexpr double LG_MINOR_MIN = 2;                // minor ticks closer than this are left out

constexpr double LG_DAY       = 86400;
constexpr double LG_T_MIN     = -62167219200.0;   // 0000-01-01 00:00
constexpr double LG_T_MAX     = 253402300799.0;   // 9999-12-31 23:59:59

// Exact powers of ten up to 10^22.
constexpr double LG_P10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                             1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// v x 10^e, one rounding while |e| <= 22 (a decimal value comes out as the
// nearest double), in steps beyond.
double lg_scale10(double v, int e)
{
    for (; e > 22 && std::isfinite(v) && v != 0; e -= 22)
        v *= 1e22;
    for (; e < -22 && v != 0; e += 22)
        v /= 1e22;
    if (e > 22 || e < -22)
        return v;                                // 0 or infinite already
    return e >= 0 ? v * LG_P10[e] : v / LG_P10[-e];
}

//-----------------------------------------------------------------------------
// [SECTION] Linear ticks: the extended Wilkinson search
//-----------------------------------------------------------------------------
// - lg_cover(), lg_cover_max()  how well the labels span the data
// - lg_dense(), lg_dense_max()  how near their count is to the wanted one
// - lg_ticks_lin()              the best labelling of a linear range

double lg_cover(double a, double b, double l0, double l1)
{
    double r = 0.1 * (b - a);
    return 1 - 0.5 * ((b - l1) * (b - l1) + (a - l0) * (a - l0)) / (r * r);
}

double lg_cover_max(double a, double b, double span)
{
    double r = b - a;
    if (span <= r)
        return 1;
    double half = (span - r) / 2;
    return 1 - half * half / (0.01 * r * r);
}

double lg_dense(int k, int m, double a, double b, double l0, double l1)
{
    double r = (k - 1) / (l1 - l0);
    double rt = (m - 1) / (lg_max(l1, b) - lg_min(a, l0));
    return 2 - lg_max(r / rt, rt / r);
}

double lg_dense_max(int k, int m)
{
    return k >= m ? 2 - (k - 1.0) / (m - 1.0) : 1;
}

// The labelling chosen: start, mantissa index, exponent, count.
struct lg_lin_pick { double start; int qi, z, k; };

// The best labelling of a..b (b > a, b - a between 1 and 20 after the caller's
// scaling); inside: the labels lie within a..b, else they cover it.
bool lg_lin_search(double a, double b, int m, bool inside, lg_lin_pick *pick)
{
    double best = -HUGE_VAL;
    bool found = false;
    double eps = 1e-9 * (b - a);
    for (int qi = 0; qi < LG_NQ; ++qi) {
        double q = LG_Q[qi];
        double sm = 1 - qi / (LG_NQ - 1.0);                   // simplicity with zero included
        if (found && LG_W_SIMPLE * sm + LG_W_COVER + LG_W_DENSE + LG_W_LEGIBLE < best)
            break;
        for (int k = 2; k < LG_TICK_MAX; ++k) {
            double dm = lg_dense_max(k, m);
            if (found && LG_W_SIMPLE * sm + LG_W_COVER + LG_W_DENSE * dm + LG_W_LEGIBLE < best)
                break;
            double delta = (b - a) / (k + 1) / q;
            int z = (int)std::ceil(std::log10(delta));
            for (int zi = 0; zi < 8; ++zi, ++z) {
                double step = lg_scale10(q, z);
                double cm = lg_cover_max(a, b, step * (k - 1));
                if (found && LG_W_SIMPLE * sm + LG_W_COVER * cm + LG_W_DENSE * dm + LG_W_LEGIBLE < best)
                    break;
                double s0 = std::floor(b / step + 1e-9) - (k - 1);
                double s1 = std::ceil(a / step - 1e-9);
                for (int j = 0; j < 64 && s0 + j <= s1; ++j) {
                    double s = s0 + j;
                    double l0 = s * step, l1 = (s + k - 1) * step;
                    if (inside ? (l0 < a - eps || l1 > b + eps) : (l0 > a + eps || l1 < b - eps))
                        continue;
                    double simple = sm - 1 + (l0 <= 0 && l1 >= 0 ? 1 : 0);
                    double score = LG_W_SIMPLE * simple + LG_W_COVER * lg_cover(a, b, l0, l1) +
                                   LG_W_DENSE * lg_dense(k, m, a, b, l0, l1) + LG_W_LEGIBLE;
                    if (score > best) {
                        best = score;
                        *pick = {s, qi, z, k};
                        found = true;
                    }
                }
            }
        }
    }
    return found;
}

// The exponent of the last decimal that a step q x 10^z writes.
inline int lg_last_digit(int qi, int z) { return LG_Q[qi] == 2.5 ? z - 1 : z; }

// Linear ticks of lo..hi (lo < hi, both finite).
bool lg_ticks_lin(double lo, double hi, int m, bool widen, lg_tickset *t, double *rlo, double *rhi)
{
    // Scaled so that the width lies in 1..20: the search's exponents stay small
    // and the scores are the same.
    double half = hi / 2 - lo / 2;                // no overflow
    if (!(half > 0))
        return false;                            // two neighbouring doubles
    int e = (int)std::floor(std::log10(half) + std::log10(2.0));
    double a = lg_scale10(lo, -e), b = lg_scale10(hi, -e);
    if (!(b > a) || !std::isfinite(a) || !std::isfinite(b))
        return false;
    if (lg_max(std::fabs(a), std::fabs(b)) > 1e14)
        return false;                            // labels of more than 15 digits
    lg_lin_pick p;
    // A labelling must be legible: at most 15 significant digits, distinct
    // values, representable bounds. The search is repeated without the one
    // that fails (rarely more than once: only ranges at the limits of the
    // doubles fail).
    if (!lg_lin_search(a, b, m, !widen, &p))
        return false;
    double mag = lg_max(std::fabs(p.start), std::fabs(p.start + p.k - 1)) * LG_Q[p.qi];
    int digits = (mag > 0 ? (int)std::floor(std::log10(mag)) + p.z : p.z) - lg_last_digit(p.qi, p.z) + 1;
    if (digits > LG_MAX_DIGITS)
        return false;
    t->kind = TK_LINEAR;
    t->start = p.start;
    t->qi = p.qi;
    t->z = p.z + e;
    t->n = p.k;
    for (int i = 0; i < p.k; ++i) {
        t->v[i] = lg_scale10((p.start + i) * LG_Q[p.qi], t->z);
        if (!std::isfinite(t->v[i]) || (i > 0 && !(t->v[i] > t->v[i - 1])))
            return false;
    }
    *rlo = widen ? lg_min(lo, t->v[0]) : lo;
    *rhi = widen ? lg_max(hi, t->v[p.k - 1]) : hi;
    // Minor ticks: the step's subdivisions over the whole range.
    int sub = LG_Q_SUB[p.qi];
    double first = std::ceil(lg_scale10(*rlo, -t->z) / LG_Q[p.qi] * sub - 1e-9);
    double last = std::floor(lg_scale10(*rhi, -t->z) / LG_Q[p.qi] * sub + 1e-9);
    t->nmin = 0;
    for (double j = first; j <= last && t->nmin < LG_MINOR_MAX; ++j) {
        if (std::fmod(j, sub) == 0)
            continue;                            // a major tick
        t->vmin[t->nmin++] = lg_scale10(j * LG_Q[p.qi] / sub, t->z);
    }
    return true;
}

//-----------------------------------------------------------------------------
// [SECTION] Logarithmic ticks
//-----------------------------------------------------------------------------
// Decade steps in turn: 1, 2, 5, 10, 20, 25, 50, 100, ...
int lg_decade_step(int i)
{
    static const int base[] = {1, 2, 5};
    if (i < 3)
        return base[i];
    static const int nice[] = {10, 20, 25, 50};
    int k = (i - 3) / 4, r = (i - 3) % 4;
    int v = nice[r];
    for (int j = 0; j < k; ++j)
        v *= 10;
    return v;
}

inline double lg_floor_div(double a, double b) { return std::floor(a / b); }

// Decades every es within e0..e1 (inside) or round them (widen): first and
// last exponent.
void lg_decade_span(int e0, int e1, int es, bool widen, int *f, int *l)
{
    if (widen) {
        *f = (int)lg_floor_div(e0, es) * es;
        *l = (int)std::ceil((double)e1 / es) * es;
    } else {
        *f = (int)std::ceil((double)e0 / es) * es;
        *l = (int)lg_floor_div(e1, es) * es;
    }
}

bool lg_ticks_log(double lo, double hi, int m, bool widen, lg_tickset *t, double *rlo, double *rhi)
{
    double la = std::log10(lo), lb = std::log10(hi);
    if (!std::isfinite(la) || !std::isfinite(lb))
        return false;
    int e0 = (int)std::ceil(la - 1e-9), e1 = (int)std::floor(lb + 1e-9);      // decades inside
    int w0 = (int)std::floor(la + 1e-9), w1 = (int)std::ceil(lb - 1e-9);      // decades round
    int nd = widen ? w1 - w0 + 1 : e1 - e0 + 1;

    // 1, 2, 5 x 10^k: the values inside, or from the last at or below lo to
    // the first at or above hi.
    double v125[LG_TICK_MAX];
    int n125 = 0;
    if (nd < 4 && la > -300 && lb < 300) {
        static const double mant[] = {1, 2, 5};
        double all[32];
        int na = 0;
        for (int e = w0 - 1; e <= w1 + 1 && na < 30; ++e)
            for (double mt : mant)
                all[na++] = lg_scale10(mt, e);
        double lo_e = lo * (1 - 1e-12), hi_e = hi * (1 + 1e-12);
        int first = 0, last = na - 1;
        if (widen) {
            while (first + 1 < na && all[first + 1] <= lo * (1 + 1e-12))
                ++first;
            last = first;
            while (last + 1 < na && all[last] < hi * (1 - 1e-12))
                ++last;
        } else {
            while (first < na && all[first] < lo_e)
                ++first;
            while (last >= 0 && all[last] > hi_e)
                --last;
        }
        for (int i = first; i <= last && n125 < LG_TICK_MAX; ++i)
            v125[n125++] = all[i];
    }

    if (nd >= 3 || (nd >= 2 && !(n125 >= 3 && n125 <= m))) {
        int es = 1, f = 0, l = 0;
        for (int i = 0;; ++i) {
            es = lg_decade_step(i);
            lg_decade_span(widen ? w0 : e0, widen ? w1 : e1, es, widen, &f, &l);
            if ((l - f) / es + 1 <= m || es >= 1000)
                break;
        }
        t->kind = TK_DECADES;
        t->e0 = f;
        t->es = es;
        t->n = 0;
        for (int e = f; e <= l && t->n < LG_TICK_MAX; e += es)
            t->v[t->n++] = lg_scale10(1, e);
        *rlo = lg_min(lo, t->v[0]);
        *rhi = lg_max(hi, t->v[t->n - 1]);
        if (!(*rlo > 0) || !std::isfinite(*rhi))
            return false;
        // Minor ticks: 2..9 in every decade at a step of 1, else the decades
        // between (at most five to a step).
        t->nmin = 0;
        double ra = std::log10(*rlo), rb = std::log10(*rhi);
        if (es == 1) {
            for (int e = (int)std::floor(ra); e <= (int)std::ceil(rb) && t->nmin < LG_MINOR_MAX; ++e)
                for (int d = 2; d <= 9 && t->nmin < LG_MINOR_MAX; ++d) {
                    double v = lg_scale10(d, e);
                    if (v >= *rlo * (1 - 1e-12) && v <= *rhi * (1 + 1e-12))
                        t->vmin[t->nmin++] = v;
                }
        } else {
            int ms = es <= 10 ? 1 : es % 5 == 0 ? es / 5 : es / 2;
            for (int e = (int)std::ceil(ra - 1e-9); e <= (int)std::floor(rb + 1e-9) &&
                                                     t->nmin < LG_MINOR_MAX; ++e)
                if (e % ms == 0 && (e - f) % es != 0)
                    t->vmin[t->nmin++] = lg_scale10(1, e);
        }
        return true;
    }
    if (n125 >= 3) {
        t->kind = TK_125;
        t->n = lg_min(n125, LG_TICK_MAX);
        std::memcpy(t->v, v125, sizeof(double) * (size_t)t->n);
        *rlo = widen ? lg_min(lo, t->v[0]) : lo;
        *rhi = widen ? lg_max(hi, t->v[t->n - 1]) : hi;
        t->nmin = 0;
        for (int e = (int)std::floor(std::log10(*rlo)); e <= (int)std::ceil(std::log10(*rhi)); ++e)
            for (int d = 3; d <= 9 && t->nmin < LG_MINOR_MAX; ++d) {
                double v = lg_scale10(d, e);
                if (d != 5 && v >= *rlo * (1 - 1e-12) && v <= *rhi * (1 + 1e-12))
                    t->vmin[t->nmin++] = v;
            }
        return true;
    }
    // Less than a decade: linear steps, placed on the logarithmic axis; the
    // range rounded out only where it stays positive.
    if (!lg_ticks_lin(lo, hi, m, widen, t, rlo, rhi))
        return false;
    if (!(*rlo > 0) || !(t->v[0] > 0)) {
        if (!lg_ticks_lin(lo, hi, m, false, t, rlo, rhi))
            return false;
    }
    int keep = 0;                                // minor ticks at 0 or below would not show
    for (int i = 0; i < t->nmin; ++i)
        if (t->vmin[i] > 0)
            t->vmin[keep++] = t->vmin[i];
    t->nmin = keep;
    return true;
}

//-----------------------------------------------------------------------------
// [SECTION] Calendar ticks
//-----------------------------------------------------------------------------
struct lg_time_step { int unit, count; double secs; };
constexpr lg_time_step LG_TSTEP[] = {
    {TU_SEC, 1, 1},        {TU_SEC, 2, 2},          {TU_SEC, 5, 5},          {TU_SEC, 10, 10},
    {TU_SEC, 15, 15},      {TU_SEC, 30, 30},        {TU_MIN, 1, 60},         {TU_MIN, 2, 120},
    {TU_MIN, 5, 300},      {TU_MIN, 10, 600},       {TU_MIN, 15, 900},       {TU_MIN, 30, 1800},
    {TU_HOUR, 1, 3600},    {TU_HOUR, 2, 7200},      {TU_HOUR, 3, 10800},     {TU_HOUR, 6, 21600},
    {TU_HOUR, 12, 43200},  {TU_DAY, 1, 86400},      {TU_DAY, 2, 172800},     {TU_WEEK, 1, 604800},
    {TU_WEEK, 2, 1209600}, {TU_MONTH, 1, 2629746},  {TU_MONTH, 2, 5259492},  {TU_MONTH, 3, 7889238},
    {TU_MONTH, 6, 15778476}, {TU_YEAR, 1, 31556952}, {TU_YEAR, 2, 63113904}, {TU_YEAR, 5, 157784760},
    {TU_YEAR, 10, 315569520}, {TU_YEAR, 20, 631139040}, {TU_YEAR, 25, 788923800},
    {TU_YEAR, 50, 1577847600}, {TU_YEAR, 100, 3155695200}, {TU_YEAR, 200, 6311390400},
    {TU_YEAR, 250, 7889238000}, {TU_YEAR, 500, 15778476000}, {TU_YEAR, 1000, 31556952000},
};
constexpr int LG_NTSTEP = (int)(sizeof LG_TSTEP / sizeof LG_TSTEP[0]);

// Calendar months since year 0 of a time, and the time a month begins.
long long lg_month_of(double t)
{
    long long y;
    int m, d;
    lg_civil_from_days((long long)std::floor(t / LG_DAY), &y, &m, &d);
    return y * 12 + (m - 1);
}
double lg_month_start(long long mi)
{
    long long y = mi >= 0 ? mi / 12 : -((-mi + 11) / 12);
    int m = (int)(mi - y * 12) + 1;
    return (double)lg_days_from_civil(y, m, 1) * LG_DAY;
}

// Tick k of a step: the time of multiple k of it.
double lg_step_time(const lg_time_step &s, long long k)
{
    switch (s.unit) {
    case TU_MONTH: return lg_month_start(k * s.count);
    case TU_YEAR:  return lg_month_start(k * s.count * 12);
    case TU_WEEK:  return (double)k * s.secs + 4 * LG_DAY;   // weeks begin on Mondays (1970-01-05)
    default:       return (double)k * s.secs;
    }
}

// The multiple at or below a time.
long long lg_step_floor(const lg_time_step &s, double t)
{
    switch (s.unit) {
    case TU_MONTH: return (long long)lg_floor_div((double)lg_month_of(t), s.count);
    case TU_YEAR:  return (long long)lg_floor_div(lg_floor_div((double)lg_month_of(t), 12), s.count);
    case TU_WEEK:  return (long long)std::floor((t - 4 * LG_DAY) / s.secs);
    default:       return (long long)std::floor(t / s.secs);
    }
}

// The ticks of step s over lo..hi into v (at most max); their count, or
// max + 1 when there are more.
int lg_step_ticks(const lg_time_step &s, double lo, double hi, bool widen, double *v, int max)
{
    long long k = lg_step_floor(s, lo);
    if (!widen && lg_step_time(s, k) < lo)
        ++k;
    int n = 0;
    for (;; ++k) {
        double x = lg_step_time(s, k);
        if (!widen && x > hi)
            break;
        if (n == max)
            return max + 1;
        v[n++] = x;
        if (widen && x >= hi)
            break;
    }
    return n;
}

// Ticks shorter than a day label the time of day (and the date at
// midnight): two of them more than a day apart would read the same.
bool lg_times_repeat(const double *v, int n)
{
    double first = HUGE_VAL, last = -HUGE_VAL;
    for (int i = 0; i < n; ++i)
        if (std::fmod(v[i], LG_DAY) != 0) {
            first = lg_min(first, v[i]);
            last = lg_max(last, v[i]);
        }
    return last - first >= LG_DAY;
}

bool lg_ticks_time(double lo, double hi, int m, bool widen, bool dated, lg_tickset *t, double *rlo,
                   double *rhi)
{
    int pick = -1;
    for (int i = 0; i < LG_NTSTEP; ++i) {
        if ((hi - lo) / LG_TSTEP[i].secs > m + 2)
            continue;                            // certainly too many
        int n = lg_step_ticks(LG_TSTEP[i], lo, hi, widen, t->v, LG_TICK_MAX - 1);
        if (!dated && LG_TSTEP[i].unit < TU_DAY && lg_times_repeat(t->v, n))
            continue;                            // the same time of day twice: days and longer
        if (n < 2 && pick >= 0)
            break;                               // the one before is the last with two
        pick = i;
        if (n <= m)
            break;
    }
    if (pick < 0)
        return false;
    const lg_time_step &s = LG_TSTEP[pick];
    t->kind = TK_TIME;
    t->unit = s.unit;
    t->count = s.count;
    t->n = lg_step_ticks(s, lo, hi, widen, t->v, LG_TICK_MAX - 1);
    if (t->n < 1 || t->n > LG_TICK_MAX - 1)
        return false;
    *rlo = widen ? lg_min(lo, t->v[0]) : lo;
    *rhi = widen ? lg_max(hi, t->v[t->n - 1]) : hi;
    // Minor ticks: the coarsest finer step that divides this one into 2 to 6.
    t->nmin = 0;
    for (int j = pick - 1; j >= 0; --j) {
        const lg_time_step &ms = LG_TSTEP[j];
        bool months = s.unit >= TU_MONTH, mmonths = ms.unit >= TU_MONTH;
        if (months != mmonths)
            continue;                            // months do not divide into seconds
        double big = months ? s.count * (s.unit == TU_YEAR ? 12 : 1) : s.secs;
        double small = mmonths ? ms.count * (ms.unit == TU_YEAR ? 12 : 1) : ms.secs;
        double ratio = big / small;
        if (ratio != std::floor(ratio) || ratio < 2 || ratio > 6)
            continue;
        static double mv[LG_MINOR_MAX];
        int n = lg_step_ticks(ms, *rlo, *rhi, false, mv, LG_MINOR_MAX);
        if (n > LG_MINOR_MAX)
            break;
        for (int i = 0; i < n; ++i) {
            bool major = false;
            for (int k = 0; k < t->n && !major; ++k)
                major = t->v[k] == mv[i];
            if (!major)
                t->vmin[t->nmin++] = mv[i];
        }
        break;
    }
    return true;
}

} // namespace

namespace {

// One search of lg_ticks: the ticks of lo..hi, rounded out with TK_WIDEN.
int lg_ticks_once(double lo, double hi, int m, int kind, lg_tickset *t, double *rlo, double *rhi)
{
    std::memset(t, 0, sizeof *t);
    bool widen = (kind & TK_WIDEN) != 0, log = (kind & TK_LOG) != 0, cal = (kind & TK_CAL) != 0;
    if (!(std::isfinite(lo) && std::isfinite(hi)) || !(lo <= hi) || (lo == hi && !widen))
        return ERR_USER_WINDOW;
    if (log && !(lo > 0))
        return ERR_LOG_SCALE;
    m = lg_clamp(m, 2, LG_TICK_MAX - 2);
    if (lo == hi) {                              // a single value: a range about it
        if (log) {
            lo = lo / 2 > 0 ? lo / 2 : lo;       // not below the smallest double
            hi = hi <= DBL_MAX / 2 ? hi * 2 : DBL_MAX;
        } else if (cal) {
            lo -= LG_DAY / 2;
            hi += LG_DAY / 2;
        } else {
            double d = lo == 0 ? 1 : std::fabs(lo) * 0.1;
            lo = lo >= -DBL_MAX + d ? lo - d : -DBL_MAX;
            hi = hi <= DBL_MAX - d ? hi + d : DBL_MAX;
        }
        if (!(lo < hi))
            return ERR_USER_WINDOW;              // below the smallest doubles
    }
    *rlo = lo;
    *rhi = hi;
    bool ok;
    if (cal && !log && hi - lo >= 2 && lo >= LG_T_MIN && hi <= LG_T_MAX)
        ok = lg_ticks_time(lo, hi, m, widen, (kind & TK_DATED) != 0, t, rlo, rhi);
    else if (log)
        ok = lg_ticks_log(lo, hi, m, widen, t, rlo, rhi);
    else
        ok = lg_ticks_lin(lo, hi, m, widen, t, rlo, rhi);
    if (!ok && widen && !cal)                    // rounding out would leave the doubles
        ok = log ? lg_ticks_log(lo, hi, m, false, t, rlo, rhi) : lg_ticks_lin(lo, hi, m, false, t, rlo, rhi);
    if (!ok) {                                   // no legible labelling: the range as it is
        std::memset(t, 0, sizeof *t);
        *rlo = lo;
        *rhi = hi;
    }
    return 0;
}

} // namespace

// A range rounded out is rounded again from where it came until it stays
// (the search is not the same from a wider range), so that an axis over it
// finds the ticks it was rounded to: a range that its own rounding leaves as
// it is takes the ticks of that rounding.
int lg_ticks(double lo, double hi, int m, int kind, lg_tickset *t, double *rlo, double *rhi)
{
    if (!(kind & TK_WIDEN)) {
        if (lo < hi && lg_ticks_once(lo, hi, m, kind | TK_WIDEN, t, rlo, rhi) == 0 && t->n >= 2 &&
            *rlo == lo && *rhi == hi)
            return 0;
        return lg_ticks_once(lo, hi, m, kind, t, rlo, rhi);
    }
    int e = lg_ticks_once(lo, hi, m, kind, t, rlo, rhi);
    for (int k = 0; e == 0 && t->n >= 2 && k < 4; ++k) {
        lg_tickset w;
        double wl, wh;
        if (lg_ticks_once(*rlo, *rhi, m, kind, &w, &wl, &wh) != 0 || w.n < 2)
            break;
        bool same = wl == *rlo && wh == *rhi;
        *t = w;
        *rlo = wl;
        *rhi = wh;
        if (same)
            break;
    }
    return e;
}

//-----------------------------------------------------------------------------
// [SECTION] Calendar
//-----------------------------------------------------------------------------
// - lg_days_from_civil(), lg_civil_from_days()  dates and day numbers
// - lg_time_text()                              a time by a layout

long long lg_days_from_civil(long long y, int m, int d)
{
    y -= m <= 2;
    long long era = (y >= 0 ? y : y - 399) / 400;
    long long yoe = y - era * 400;                                   // 0..399
    long long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;  // 0..365
    long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;           // 0..146096
    return era * 146097 + doe - 719468;
}

void lg_civil_from_days(long long days, long long *y, int *m, int *d)
{
    long long z = days + 719468;
    long long era = (z >= 0 ? z : z - 146096) / 146097;
    long long doe = z - era * 146097;
    long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    long long mp = (5 * doy + 2) / 153;
    *d = (int)(doy - (153 * mp + 2) / 5 + 1);
    *m = (int)(mp < 10 ? mp + 3 : mp - 9);
    *y = yoe + era * 400 + (*m <= 2);
}

namespace {

const char LG_MONTHS[] = "JanFebMarAprMayJunJulAugSepOctNovDec";

// Digits of v (>= 0) with at least w of them, at buf[n]; the new length, or
// -1 when they do not fit.
int lg_put_num(long long v, int w, char *buf, int n, int size)
{
    char tmp[24];
    int k = lgcreb(tmp, (int)sizeof tmp, w, (double)v);
    if (k < 0 || n + k > size)
        return -1;
    std::memcpy(buf + n, tmp, (size_t)k);
    return n + k;
}

} // namespace

int lg_time_text(const char *layout, double t, char *buf, int size)
{
    if (!std::isfinite(t) || t < LG_T_MIN || t > LG_T_MAX + 1)
        return -1;
    double days = std::floor(t / LG_DAY);
    long long sec = (long long)std::floor(t - days * LG_DAY + 1e-6);
    if (sec >= 86400) {                          // rounding at the end of a day
        sec -= 86400;
        days += 1;
    }
    long long y;
    int mo, d;
    lg_civil_from_days((long long)days, &y, &mo, &d);
    int n = 0;
    for (const char *p = layout; *p && n >= 0; ++p) {
        if (*p != '%' || !p[1]) {
            if (n >= size)
                return -1;
            buf[n++] = *p;
            continue;
        }
        switch (*++p) {
        case 'Y': n = lg_put_num(y, 4, buf, n, size); break;
        case 'y': n = lg_put_num(((y % 100) + 100) % 100, 2, buf, n, size); break;
        case 'm': n = lg_put_num(mo, 2, buf, n, size); break;
        case 'd': n = lg_put_num(d, 2, buf, n, size); break;
        case 'j': n = lg_put_num(days - (double)lg_days_from_civil(y, 1, 1) + 1, 3, buf, n, size); break;
        case 'H': n = lg_put_num(sec / 3600, 2, buf, n, size); break;
        case 'M': n = lg_put_num(sec / 60 % 60, 2, buf, n, size); break;
        case 'S': n = lg_put_num(sec % 60, 2, buf, n, size); break;
        case 'b':
            if (n + 3 > size)
                return -1;
            std::memcpy(buf + n, LG_MONTHS + 3 * (mo - 1), 3);
            n += 3;
            break;
        default:                                 // %% and anything else: the character
            if (n >= size)
                return -1;
            buf[n++] = *p;
            break;
        }
    }
    return n;
}

namespace {

// The rank of a layout's conversion: 5 year, 4 month, 3 day, 2 hour, 1
// minute, 0 second; -1 other.
int lg_conv_rank(char c)
{
    switch (c) {
    case 'Y': case 'y': return 5;
    case 'm': case 'b': return 4;
    case 'd': case 'j': return 3;
    case 'H': return 2;
    case 'M': return 1;
    case 'S': return 0;
    default:  return -1;
    }
}

// The part of a layout that writes the conversions of rank lo..hi, with the
// literal text before each kept conversion but the first; empty when it has
// none of them.
void lg_layout_part(const char *layout, int lo, int hi, char *out, int size)
{
    int n = 0;
    const char *lit = nullptr;                   // literal text since the last conversion
    int litn = 0;
    bool any = false;
    out[0] = 0;
    for (const char *p = layout; *p; ++p) {
        if (*p == '%' && p[1]) {
            int r = lg_conv_rank(p[1]);
            if (r >= lo && r <= hi) {
                if (any && lit && n + litn < size - 3) {
                    std::memcpy(out + n, lit, (size_t)litn);
                    n += litn;
                }
                if (n + 2 < size) {
                    out[n++] = '%';
                    out[n++] = p[1];
                }
                any = true;
            }
            lit = nullptr;
            litn = 0;
            ++p;
            continue;
        }
        if (!lit)
            lit = p;
        ++litn;
    }
    out[n] = 0;
}

// The layout of the labels of a time step: the date of days and longer
// units, the time of day for shorter ones (the data's own parts where it has
// them); date = true asks for the date part of a finer step.
void lg_time_layout(const char *layout, int unit, bool date, char *out, int size)
{
    int lo = 0;
    if (date || unit >= TU_DAY) {
        lo = unit >= TU_YEAR ? 5 : unit == TU_MONTH ? 4 : 3;
        lg_layout_part(layout, lo, 5, out, size);
        if (!out[0])
            lg_layout_part("%Y-%m-%d", lo, 5, out, size);
        return;
    }
    lo = unit == TU_SEC ? 0 : 1;
    lg_layout_part(layout, lo, 2, out, size);
    if (!std::strchr(out, 'H') || (lo == 0 && !std::strchr(out, 'S')))
        std::snprintf(out, (size_t)size, "%s", lo == 0 ? "%H:%M:%S" : "%H:%M");
}

} // namespace

//-----------------------------------------------------------------------------
// [SECTION] Text sizes and places
//-----------------------------------------------------------------------------
// - lg_axis_size()   label size of the page
// - lg_axis_wanted() major ticks an axis of a length wants
// - lg_text_width()  width of a text

double lg_axis_size()
{
    double w = lgbc2d.win[0][1] - lgbc2d.win[0][0], h = lgbc2d.win[0][3] - lgbc2d.win[0][2];
    double s = LG_SIZE_REF * std::sqrt(std::fabs(w * h) / LG_PAGE_REF);
    if (!(s > 0))
        s = LG_SIZE_REF;
    return lg_min(s, 200.0);                   // stralf takes sizes up to 255
}

int lg_axis_wanted(double length, int yaxis)
{
    double m = length / ((yaxis ? LG_SPACE_Y : LG_SPACE_X) * lg_axis_size()) + 1;
    return (int)lg_clamp(m, 2.0, (double)LG_TICK_MAX - 2);
}

double lg_text_width(const char *text, int len, double size)
{
    double xf = lgbcsg.char_xf > 0 ? lgbcsg.char_xf : 1;
    double pitch = lgbcsa.char_pitch * xf;
    double free_units = lg_max(0.0, lgbcsa.char_pitch - 5.0) * xf;
    int idx = 0;                                 // size steps below the normal size
    double w = 0, last = 0;
    for (int i = 0; i < len && text[i]; ++i) {
        int c = (unsigned char)text[i];
        double k = size * std::pow(0.75, (double)idx);
        switch (c) {
        case TXT_SUP: case TXT_SUB: case TXT_SMALL: idx = lg_min(idx + 1, 10); break;
        case TXT_ESUB: case TXT_ESUP: case TXT_BIG: idx = lg_max(idx - 1, -10); break;
        case TXT_BS: w -= pitch * k; break;
        default:
            if (c >= TXT_CHAR) {
                w += pitch * k;
                last = free_units * k;
            }
            break;
        }
    }
    return lg_max(0.0, w - last);
}

namespace {

// Height of a text above its baseline: a raised exponent reaches higher.
double lg_text_ascent(const char *text, int len, double size)
{
    double cf = lgbcsg.char_f > 0 ? lgbcsg.char_f : 1;
    bool sup = std::memchr(text, TXT_SUP, (size_t)len) != nullptr;
    return (sup ? LG_SUP_TOP : LG_CAP) * size * cf;
}

// True for a graphic point on the page.
bool lg_on_page(double x, double y)
{
    const double *p = lgbc2d.win[0];
    return x >= p[0] && x <= p[1] && y >= p[2] && y <= p[3];
}

// A text from (x, y) at an angle (radians), when it starts on the page.
void lg_text_at(double x, double y, const char *text, int len, double size, double angle)
{
    if (len <= 0 || !lg_on_page(x, y))
        return;
    grmov(x, y);
    double a = lgbcge.radians ? angle : angle * lgbccs.rad_to_deg;
    stralf(text, len, size, a);
}

// A segment in graphic units, when both ends lie on the page.
void lg_line(double x0, double y0, double x1, double y1)
{
    if (!lg_on_page(x0, y0) || !lg_on_page(x1, y1))
        return;
    grmov(x0, y0);
    grseg(x1, y1);
}

// The graphic position along one axis of a user value (after lgprcv).
double lg_user_pos(int yaxis, bool log, double v)
{
    const lgbc2d_rec &d = lgbc2d;
    double u = log ? std::log10(v) : v;
    return yaxis ? (u - d.tw[2]) * d.scale_y + d.win[1][2] : (u - d.tw[0]) * d.scale_x + d.win[1][0];
}

//-----------------------------------------------------------------------------
// [SECTION] Labels
//-----------------------------------------------------------------------------
// - lg_label_lin()   a linear tick's label, scaled by 10^f
// - lg_labels()      every label of a plan, and its factor

int lg_label_lin(const lg_tickset &t, int i, int f, char *buf)
{
    double a = (t.start + i) * LG_Q[t.qi];
    double v = lg_scale10(a, t.z - f);
    if (v == 0)
        v = 0;                                   // no "-0"
    int dec = lg_max(0, -lg_last_digit(t.qi, t.z - f));
    int n = lgcrea(dec, buf, LG_LABEL_LEN, v);
    return n > 0 ? n : 0;
}

// "x10", the raise code, k.
int lg_factor_text(int k, char *buf)
{
    const char head[] = {'x', '1', '0', (char)TXT_SUP};
    std::memcpy(buf, head, sizeof head);
    int n = lgcint(k, buf + sizeof head, LG_LABEL_LEN - (int)sizeof head);
    return (int)sizeof head + n;
}

// The labels of a time axis by a layout.
void lg_time_labels(lg_axis_plan &p, const char *layout)
{
    const lg_tickset &t = p.t;
    char tl[LG_LAYOUT_LEN * 2], dl[LG_LAYOUT_LEN * 2], part[LG_LAYOUT_LEN * 2];
    lg_time_layout(layout, t.unit, false, tl, (int)sizeof tl);
    lg_time_layout(layout, t.unit, true, dl, (int)sizeof dl);
    lg_layout_part(layout, 3, 5, part, (int)sizeof part);
    bool dated = part[0] != 0;                   // times of day alone: no date at all
    bool midnight = false;
    for (int i = 0; i < t.n; ++i) {
        bool day = dated && t.unit < TU_DAY && std::fmod(t.v[i], LG_DAY) == 0;
        midnight = midnight || day;
        p.len[i] = lg_max(0, lg_time_text(day ? dl : tl, t.v[i], p.text[i], LG_LABEL_LEN));
    }
    p.flen = 0;
    if (dated && t.unit < TU_DAY && !midnight && t.n > 0) // the date once, at the axis end
        p.flen = lg_max(0, lg_time_text(dl, t.v[0], p.factor, LG_LABEL_LEN));
}

// Two labels read the same.
bool lg_repeated(const lg_axis_plan &p)
{
    for (int i = 0; i < p.t.n; ++i)
        for (int j = i + 1; j < p.t.n; ++j)
            if (p.len[i] == p.len[j] && std::memcmp(p.text[i], p.text[j], (size_t)p.len[i]) == 0)
                return true;
    return false;
}

void lg_labels(lg_axis_plan &p)
{
    const lg_tickset &t = p.t;
    p.flen = 0;
    if (t.kind == TK_LINEAR) {
        double mag = 0;
        for (int i = 0; i < t.n; ++i)
            mag = lg_max(mag, std::fabs(t.v[i]));
        int plain = 0;
        for (int i = 0; i < t.n; ++i) {
            p.len[i] = lg_label_lin(t, i, 0, p.text[i]);
            plain = lg_max(plain, p.len[i] > 0 ? p.len[i] : LG_LABEL_LEN);   // no room: the longest
        }
        int f = mag > 0 ? (int)std::floor(std::log10(mag)) : 0;
        if (plain >= LG_PLAIN_LEN && f != 0) {
            char scaled[LG_TICK_MAX][LG_LABEL_LEN];
            int slen[LG_TICK_MAX], longest = 0;
            for (int i = 0; i < t.n; ++i)
                longest = lg_max(longest, slen[i] = lg_label_lin(t, i, f, scaled[i]));
            if (longest < plain) {
                std::memcpy(p.text, scaled, sizeof scaled);
                std::memcpy(p.len, slen, sizeof slen);
                p.flen = lg_factor_text(f, p.factor);
            }
        }
    } else if (t.kind == TK_DECADES) {
        bool plain = t.e0 >= -3 && t.e0 + (t.n - 1) * t.es <= 4;
        for (int i = 0; i < t.n; ++i) {
            int e = t.e0 + i * t.es;
            if (plain) {
                p.len[i] = lg_max(0, lgcrea(lg_max(0, -e), p.text[i], LG_LABEL_LEN, t.v[i]));
            } else {
                const char head[] = {'1', '0', (char)TXT_SUP};
                std::memcpy(p.text[i], head, sizeof head);
                p.len[i] = (int)sizeof head + lgcint(e, p.text[i] + 3, LG_LABEL_LEN - 3);
            }
        }
    } else if (t.kind == TK_125) {
        bool fits = true;
        for (int i = 0; i < t.n; ++i) {
            int e = (int)std::floor(std::log10(t.v[i]) + 1e-9);
            p.len[i] = lg_max(0, lgcrea(lg_max(0, -e), p.text[i], LG_LABEL_LEN, t.v[i]));
            fits = fits && p.len[i] > 0;
        }
        if (!fits && t.n > 0) {                  // too large or small to write: 1, 2, 5 ... x 10^f
            int f = (int)std::floor(std::log10(t.v[0]) + 1e-9);
            for (int i = 0; i < t.n; ++i)
                p.len[i] = lg_max(0, lgcrea(0, p.text[i], LG_LABEL_LEN, lg_scale10(t.v[i], -f)));
            p.flen = lg_factor_text(f, p.factor);
        }
    } else if (t.kind == TK_TIME) {
        const char *layout = lgbcax.layout[p.yaxis];
        lg_time_labels(p, layout);
        if (lg_repeated(p) && t.unit < TU_DAY) { // a time of day twice: each with its date
            char both[LG_LAYOUT_LEN * 4];
            lg_layout_part(layout, t.unit == TU_SEC ? 0 : 1, 5, both, (int)sizeof both);
            if (!std::strstr(both, "%H")) {      // a layout of dates alone: its date, then the time
                char d[LG_LAYOUT_LEN * 2], h[LG_LAYOUT_LEN * 2];
                lg_time_layout(layout, t.unit, true, d, (int)sizeof d);
                lg_time_layout(layout, t.unit, false, h, (int)sizeof h);
                std::snprintf(both, sizeof both, "%s %s", d, h);
            }
            for (int i = 0; i < t.n; ++i)
                p.len[i] = lg_max(0, lg_time_text(both, t.v[i], p.text[i], LG_LABEL_LEN));
            p.flen = 0;
        }
        if (lg_repeated(p))                      // a layout without the year, say
            lg_time_labels(p, "%Y-%m-%d %H:%M:%S");
    }
}

// Two labels' extents along the axis overlap (gap included).
bool lg_labels_clash(const lg_axis_plan &p, int i, int j, double gap)
{
    if (p.yaxis)
        return std::fabs(p.pos[j] - p.pos[i]) < p.asc + p.desc + gap;
    double a1 = p.pos[i] + p.wid[i] / 2, b0 = p.pos[j] - p.wid[j] / 2;
    return b0 - a1 < gap;
}

// The labels' positions, widths and heights; false when two overlap.
bool lg_measure(lg_axis_plan &p)
{
    double gap = LG_GAP * p.size;
    p.asc = 0;
    p.desc = 0;
    for (int i = 0; i < p.t.n; ++i) {
        p.pos[i] = lg_user_pos(p.yaxis, p.log, p.t.v[i]);
        p.wid[i] = lg_text_width(p.text[i], p.len[i], p.size);
        if (p.len[i] > 0)
            p.asc = lg_max(p.asc, lg_text_ascent(p.text[i], p.len[i], p.size));
    }
    int prev = -1;
    for (int i = 0; i < p.t.n; ++i) {
        if (p.len[i] <= 0)
            continue;
        if (prev >= 0 && lg_labels_clash(p, prev, i, gap))
            return false;
        prev = i;
    }
    return true;
}

// At the fewest ticks: labels left out from the second on until none clash.
void lg_thin(lg_axis_plan &p)
{
    double gap = LG_GAP * p.size;
    int prev = -1;
    for (int i = 0; i < p.t.n; ++i) {
        if (p.len[i] <= 0)
            continue;
        if (prev >= 0 && lg_labels_clash(p, prev, i, gap))
            p.len[i] = 0;
        else
            prev = i;
    }
}

// Places the labels and the factor beside the axis line.
void lg_place(lg_axis_plan &p, int style)
{
    double gap = LG_GAP * p.size;
    int ticks = style & 3;
    double out = (ticks == 1 ? 0 : p.major);
    double sgn = p.far ? 1 : -1;                 // from the line towards the labels
    double cf = lgbcsg.char_f > 0 ? lgbcsg.char_f : 1;
    double mid = LG_CAP * p.size * cf / 2;       // half the height of the digits
    double edge = p.across + sgn * (out + gap);  // the labels' near edge
    for (int i = 0; i < p.t.n; ++i) {
        if (!p.yaxis) {
            p.lx[i] = p.pos[i] - p.wid[i] / 2;
            p.ly[i] = p.far ? edge + p.desc : edge - p.asc;
        } else {
            p.lx[i] = p.far ? edge : edge - p.wid[i];
            p.ly[i] = p.pos[i] - mid;
        }
    }
    if (p.flen > 0) {
        p.fwid = lg_text_width(p.factor, p.flen, p.size);
        double fasc = lg_text_ascent(p.factor, p.flen, p.size);
        if (!p.yaxis) {                          // under (over) the labels, at the right end
            p.fx = p.g1 - p.fwid;
            p.fy = p.far ? edge + p.asc + gap : edge - p.asc - gap - fasc;
        } else {                                 // over the top end, in the labels' column
            p.fx = p.far ? edge : edge - p.fwid;
            p.fy = p.g1 + mid + gap;
        }
    }
}

// The title's size, start point, width and height above and below its
// baseline; its box follows from these.
struct lg_title_place { double size, x, y, w, asc, desc; };

lg_title_place lg_title(const lg_axis_plan &p, const char *title)
{
    lg_title_place tp{};
    int len = title ? (int)std::strlen(title) : 0;
    if (len == 0)
        return tp;
    tp.size = p.size * LG_TITLE_K;
    double cf = lgbcsg.char_f > 0 ? lgbcsg.char_f : 1;
    tp.w = lg_text_width(title, len, tp.size);
    tp.asc = lg_text_ascent(title, len, tp.size);
    tp.desc = LG_DESC * tp.size * cf;
    double gap = LG_GAP * p.size;
    double sgn = p.far ? 1 : -1;
    // The outer edge of what stands beside the line: ticks, labels.
    double out = (p.style & 3) == 1 ? 0 : p.major;
    double edge = p.across + sgn * out;
    bool labels = false;
    for (int i = 0; i < p.t.n; ++i)
        if (p.len[i] > 0) {
            labels = true;
            if (!p.yaxis)
                edge = p.far ? lg_max(edge, p.ly[i] + p.asc) : lg_min(edge, p.ly[i] - p.desc);
            else
                edge = p.far ? lg_max(edge, p.lx[i] + p.wid[i]) : lg_min(edge, p.lx[i]);
        }
    (void)labels;
    double centre = (p.g0 + p.g1) / 2;
    if (!p.yaxis) {
        tp.y = p.far ? edge + gap + tp.desc : edge - gap - tp.asc;
        tp.x = centre - tp.w / 2;
        if (p.flen > 0) {                        // on the factor's row: keep left of it
            double fbot = p.fy - p.desc, ftop = p.fy + lg_text_ascent(p.factor, p.flen, p.size);
            if (tp.y - tp.desc < ftop && tp.y + tp.asc > fbot && tp.x + tp.w > p.fx - gap)
                tp.x = p.fx - gap - tp.w;
        }
    } else {
        // Upwards at a quarter turn: ascenders point away from the axis on
        // the left, towards it on the right.
        tp.x = p.far ? edge + gap + tp.asc : edge - gap - tp.desc;
        tp.y = centre - tp.w / 2;
        if (p.flen > 0) {
            double x0 = p.far ? tp.x - tp.asc : tp.x - tp.asc, x1 = tp.x + tp.desc;
            if (x0 < p.fx + p.fwid && x1 > p.fx && tp.y + tp.w > p.fy - gap)
                tp.y = p.fy - gap - tp.w;
        }
    }
    return tp;
}

} // namespace

//-----------------------------------------------------------------------------
// [SECTION] Axis plans
//-----------------------------------------------------------------------------
// - lg_axis_plan_make()  ticks and labels of an axis that fit its length
// - lg_axis_boxes()      the boxes of its labels, factor and title
// - lg_axis_draw()       the axis drawn

int lg_time_kind(int yaxis)
{
    char day[LG_LAYOUT_LEN * 2];
    lg_layout_part(lgbcax.layout[yaxis ? 1 : 0], 3, 3, day, (int)sizeof day);
    return TK_CAL | (day[0] ? TK_DATED : 0);     // labels of hours over days carry their dates
}

int lg_axis_plan_make(int yaxis, double at, int style, lg_axis_plan *pp)
{
    lg_axis_plan &p = *pp;
    std::memset(&p, 0, sizeof p);
    int type = lgbc2d.coord_type;
    if (type == COORD_POLAR)
        return ERR_COORDINATES;
    if (!lgbc2d.xform_ok) {
        int e = lgprcv();
        if (e)
            return e;
    }
    p.yaxis = yaxis ? 1 : 0;
    p.log = p.yaxis ? (type == COORD_LOG_Y || type == COORD_LOG_LOG)
                    : (type == COORD_LOG_X || type == COORD_LOG_LOG);
    bool other_log = !p.yaxis ? (type == COORD_LOG_Y || type == COORD_LOG_LOG)
                              : (type == COORD_LOG_X || type == COORD_LOG_LOG);
    p.time = lgbcax.time[p.yaxis] && !p.log;
    p.far = (style & 4) != 0;
    p.style = style;
    if (other_log && !(at > 0))
        return ERR_LOG_VALUE;
    if (!std::isfinite(at))
        return ERR_USER_WINDOW;
    p.u0 = lgbc2d.win[2][2 * p.yaxis];
    p.u1 = lgbc2d.win[2][2 * p.yaxis + 1];
    p.g0 = lgbc2d.win[1][2 * p.yaxis];
    p.g1 = lgbc2d.win[1][2 * p.yaxis + 1];
    p.across = lg_user_pos(!p.yaxis, other_log, at);
    p.size = lg_axis_size();
    p.major = LG_MAJOR * p.size;
    p.minor = LG_MINOR_K * p.major;
    int m = lg_axis_wanted(std::fabs(p.g1 - p.g0), p.yaxis);
    int kind = (p.log ? TK_LOG : 0) | (p.time ? lg_time_kind(p.yaxis) : 0);
    bool labels = (style & 8) == 0;
    for (;;) {
        double rl, rh;
        int e = lg_ticks(lg_min(p.u0, p.u1), lg_max(p.u0, p.u1), m, kind, &p.t, &rl, &rh);
        if (e)
            return e;
        if (labels)
            lg_labels(p);
        if (lg_measure(p))
            break;
        if (m <= 2 || p.t.n <= 2) {
            lg_thin(p);
            break;
        }
        m = lg_min(m - 1, p.t.n - 1);
    }
    // Minor ticks where they stand apart.
    double mingap = HUGE_VAL;
    for (int i = 0; i < p.t.nmin; ++i) {
        p.mpos[i] = lg_user_pos(p.yaxis, p.log, p.t.vmin[i]);
        if (i > 0)
            mingap = lg_min(mingap, std::fabs(p.mpos[i] - p.mpos[i - 1]));
    }
    if ((style & 16) || mingap < LG_MINOR_MIN * p.size)
        p.t.nmin = 0;
    lg_place(p, style);
    return 0;
}

void lg_axis_boxes(const lg_axis_plan &p, const char *title, lg_box *boxes, int *n)
{
    int k = 0;
    for (int i = 0; i < p.t.n; ++i)
        if (p.len[i] > 0)
            boxes[k++] = {p.lx[i], p.lx[i] + p.wid[i], p.ly[i] - p.desc, p.ly[i] + p.asc};
    if (p.flen > 0)
        boxes[k++] = {p.fx, p.fx + p.fwid, p.fy - p.desc,
                      p.fy + lg_text_ascent(p.factor, p.flen, p.size)};
    lg_title_place tp = lg_title(p, title);
    if (tp.size > 0) {
        if (!p.yaxis)
            boxes[k++] = {tp.x, tp.x + tp.w, tp.y - tp.desc, tp.y + tp.asc};
        else
            boxes[k++] = {tp.x - tp.asc, tp.x + tp.desc, tp.y, tp.y + tp.w};
    }
    *n = k;
}

namespace {

// The axis drawn; line = false leaves out its line (a frame has drawn it).
void lg_axis_draw_ex(const lg_axis_plan &p, int style, const char *title, bool line)
{
    int ticks = style & 3;
    double sgn = p.far ? 1 : -1;
    double out = ticks == 1 ? 0 : 1, in = ticks == 0 ? 0 : 1;
    auto tick = [&](double g, double len) {
        double a = p.across - sgn * in * len, b = p.across + sgn * out * len;
        if (p.yaxis)
            lg_line(a, g, b, g);
        else
            lg_line(g, a, g, b);
    };
    if (line) {
        if (p.yaxis)
            lg_line(p.across, p.g0, p.across, p.g1);
        else
            lg_line(p.g0, p.across, p.g1, p.across);
    }
    for (int i = 0; i < p.t.n; ++i)
        tick(p.pos[i], p.major);
    for (int i = 0; i < p.t.nmin; ++i)
        tick(p.mpos[i], p.minor);
    for (int i = 0; i < p.t.n; ++i)
        lg_text_at(p.lx[i], p.ly[i], p.text[i], p.len[i], p.size, 0);
    if (p.flen > 0)
        lg_text_at(p.fx, p.fy, p.factor, p.flen, p.size, 0);
    lg_title_place tp = lg_title(p, title);
    if (tp.size > 0)
        lg_text_at(tp.x, tp.y, title, (int)std::strlen(title), tp.size, p.yaxis ? std::numbers::pi / 2 : 0);
}

} // namespace

void lg_axis_draw(const lg_axis_plan &p, int style, const char *title)
{
    lg_axis_draw_ex(p, style, title, true);
}

//-----------------------------------------------------------------------------
// [SECTION] Frames and grids
//-----------------------------------------------------------------------------
namespace {

// What a frame or grid changes, kept to be put back.
struct lg_saved {
    int32_t dash[11];
    int     pen;
    uint8_t pt_symbol;
};

lg_saved lg_save()
{
    lg_saved s;
    std::memcpy(s.dash, lgbcge.dash, sizeof s.dash);
    s.pen = lgbcge.cur_pen;
    s.pt_symbol = lggraf.pt_symbol;
    return s;
}

void lg_restore(const lg_saved &s, bool pen)
{
    std::memcpy(lgbcge.dash, s.dash, sizeof s.dash);
    lggraf.pt_symbol = s.pt_symbol;
    if (pen && s.pen >= 1)
        penna(s.pen);
}

// A grid line in graphic units: dotted (pen < 0) or solid.
void lg_grid_line(double x0, double y0, double x1, double y1, int grid, double size)
{
    if (grid > 0) {
        lg_line(x0, y0, x1, y1);
        return;
    }
    double len = std::hypot(x1 - x0, y1 - y0), step = LG_DOT_STEP * size;
    if (!(len > 0) || !(step > 0) || !lg_on_page(x0, y0) || !lg_on_page(x1, y1))
        return;
    int n = (int)lg_min(len / step, 100000.0);
    for (int i = 0; i <= n; ++i) {
        double f = n > 0 ? (double)i / n : 0;
        grpun(x0 + f * (x1 - x0), y0 + f * (y1 - y0));
    }
}

// Sets the grid's pen (a pen of its own) or dots; the previous state in s.
void lg_grid_begin(int grid)
{
    if (grid > 0 && grid <= 255)
        penna(grid);
    lggraf.pt_symbol = 0;                         // points are dots
}

int lg_polar_frame(int style, int grid, const char *title);

} // namespace

void lg_frame_room(int style, const char *xtitle, const char *ytitle, double room[4])
{
    room[0] = room[1] = room[2] = room[3] = 0;
    const double *a = lgbc2d.win[1];
    if (lgbc2d.coord_type == COORD_POLAR) {
        double s = lg_axis_size();
        double r = (LG_GAP * 2 + LG_CAP) * s + lg_text_width("330", 3, s);
        room[0] = room[1] = room[3] = r;
        room[2] = r + (xtitle && *xtitle ? (LG_GAP + LG_CAP + LG_DESC) * s * LG_TITLE_K : 0);
        return;
    }
    lg_axis_plan p;
    lg_box b[LG_TICK_MAX + 2];
    int n;
    for (int axis = 0; axis < 2; ++axis) {
        if (lg_axis_plan_make(axis, lgbc2d.win[2][axis ? 0 : 2], style & ~4, &p) != 0)
            continue;
        lg_axis_boxes(p, axis ? ytitle : xtitle, b, &n);
        for (int i = 0; i < n; ++i) {
            room[0] = lg_max(room[0], a[0] - b[i].x0);
            room[1] = lg_max(room[1], b[i].x1 - a[1]);
            room[2] = lg_max(room[2], a[2] - b[i].y0);
            room[3] = lg_max(room[3], b[i].y1 - a[3]);
        }
        double out = (style & 3) == 1 ? 0 : p.major;
        room[axis ? 0 : 2] = lg_max(room[axis ? 0 : 2], out);
        if (style & 32)
            room[axis ? 1 : 3] = lg_max(room[axis ? 1 : 3], out);
    }
}

//-----------------------------------------------------------------------------
// [SECTION] Library entry points
//-----------------------------------------------------------------------------
// - tacche()  tick values of a range
// - utasse()  one axis of the user window
// - utcorn()  a frame with axes and grid
// - deftem()  an axis of times

extern "C" int tacche(double *lo, double *hi, int n, int kind, double *major, int *nmaj,
                      double *minor, int *nmin)
{
    lg_tickset t;
    double rl, rh;
    int e = lg_ticks(*lo, *hi, n, kind & (TK_LOG | TK_WIDEN | TK_CAL), &t, &rl, &rh);
    if (e) {
        lgerr(e);
        *nmaj = 0;
        if (nmin)
            *nmin = 0;
        return e;
    }
    if (kind & TK_WIDEN) {
        *lo = rl;
        *hi = rh;
    }
    int room = lg_max(0, *nmaj);
    *nmaj = lg_min(room, (int)t.n);
    for (int i = 0; i < *nmaj; ++i)
        major[i] = t.v[i];
    if (nmin) {
        int mroom = lg_max(0, *nmin);
        *nmin = lg_min(mroom, (int)t.nmin);
        for (int i = 0; i < *nmin; ++i)
            minor[i] = t.vmin[i];
    }
    return 0;
}

extern "C" int utasse(int axis, double at, int style, const char *title)
{
    static lg_axis_plan p;                       // 15 KB: not on the caller's stack
    int y = axis == 'x' || axis == 'X' ? 0 : 1;
    int e = lg_axis_plan_make(y, at, style, &p);
    if (e) {
        if (e != ERR_LOG_SCALE && e != ERR_POLAR)   // lgprcv has raised those
            lgerr(e);
        return e;
    }
    lg_saved s = lg_save();
    lg_axis_draw(p, style, title);
    lg_restore(s, false);
    return 0;
}

extern "C" int utcorn(int style, int grid, const char *xtitle, const char *ytitle)
{
    if (lgbc2d.coord_type == COORD_POLAR)
        return lg_polar_frame(style, grid, xtitle);
    static lg_axis_plan px, py;
    const double *w = lgbc2d.win[2];
    int e = lg_axis_plan_make(0, w[2], style & ~4, &px);
    if (!e)
        e = lg_axis_plan_make(1, w[0], style & ~4, &py);
    if (e) {
        if (e != ERR_LOG_SCALE && e != ERR_POLAR)
            lgerr(e);
        return e;
    }
    // Where the two axes meet, a y label that would touch an x label is left out.
    for (int j = 0; j < py.t.n; ++j)
        for (int i = 0; i < px.t.n && py.len[j] > 0; ++i) {
            if (px.len[i] <= 0)
                continue;
            double gap = LG_GAP * px.size;
            bool apart = py.lx[j] + py.wid[j] + gap <= px.lx[i] || px.lx[i] + px.wid[i] + gap <= py.lx[j] ||
                         py.ly[j] + py.asc + gap <= px.ly[i] - px.desc ||
                         px.ly[i] + px.asc + gap <= py.ly[j] - py.desc;
            if (!apart)
                py.len[j] = 0;
        }
    lg_saved s = lg_save();
    const double *a = lgbc2d.win[1];
    if (grid != 0) {
        lg_grid_begin(grid);
        double size = px.size;
        for (int i = 0; i < px.t.n; ++i)
            if (px.pos[i] > a[0] + 1e-9 && px.pos[i] < a[1] - 1e-9)
                lg_grid_line(px.pos[i], a[2], px.pos[i], a[3], grid, size);
        for (int i = 0; i < py.t.n; ++i)
            if (py.pos[i] > a[2] + 1e-9 && py.pos[i] < a[3] - 1e-9)
                lg_grid_line(a[0], py.pos[i], a[1], py.pos[i], grid, size);
        lg_restore(s, grid > 0);
    }
    lg_line(a[0], a[2], a[1], a[2]);             // the box
    lg_line(a[1], a[2], a[1], a[3]);
    lg_line(a[1], a[3], a[0], a[3]);
    lg_line(a[0], a[3], a[0], a[2]);
    lg_axis_draw_ex(px, style & ~4, xtitle, false);
    lg_axis_draw_ex(py, style & ~4, ytitle, false);
    if (style & 32) {                            // ticks on the top and right sides too
        lg_axis_plan q = px;
        q.far = 1;
        q.across = a[3];
        std::memset(q.len, 0, sizeof q.len);
        q.flen = 0;
        lg_axis_draw_ex(q, style, nullptr, false);
        q = py;
        q.far = 1;
        q.across = a[1];
        std::memset(q.len, 0, sizeof q.len);
        q.flen = 0;
        lg_axis_draw_ex(q, style, nullptr, false);
    }
    lg_restore(s, false);
    return 0;
}

extern "C" int deftem(int axis, const char *layout)
{
    int y = axis == 'x' || axis == 'X' ? 0 : 1;
    if (!layout) {
        lgbcax.time[y] = 0;
        return 0;
    }
    if (!*layout)
        layout = "%Y-%m-%d %H:%M:%S";
    size_t n = std::strlen(layout);
    if (n >= LG_LAYOUT_LEN)
        return -1;
    for (size_t i = 0; i < n; ++i)
        if (layout[i] == '%' && (i + 1 == n || !std::strchr("YymbdjHMS%", layout[++i])))
            return -1;
    std::memcpy(lgbcax.layout[y], layout, n + 1);
    lgbcax.time[y] = 1;
    return 0;
}

//-----------------------------------------------------------------------------
// [SECTION] The polar frame
//-----------------------------------------------------------------------------
namespace {

// A circle (or its arc over the window's angles) of radius r, dotted or solid.
void lg_polar_circle(double r, double a0, double a1, bool dotted, double size)
{
    double turn = lgbccs.full_turn;
    double span = a1 - a0;
    if (span > turn)
        span = turn;
    double gr = r * lg_max(lgbc2d.scale_x, lgbc2d.scale_y);   // radius in graphic units
    int n = (int)lg_clamp(std::fabs(gr) * std::fabs(span) / turn * 2 * std::numbers::pi /
                                (dotted ? LG_DOT_STEP * size : size), 8.0, 20000.0);
    for (int i = 0; i <= n; ++i) {
        double a = a0 + span * i / n;
        double gx, gy;
        if (lgcvug(r, a, &gx, &gy) != 0 || !lg_on_page(gx, gy))
            continue;
        if (dotted)
            grpun(gx, gy);
        else if (i == 0)
            grmov(gx, gy);
        else
            grseg(gx, gy);
    }
}

int lg_polar_frame(int style, int grid, const char *title)
{
    if (!lgbc2d.xform_ok) {
        int e = lgprcv();
        if (e)
            return e;
    }
    const double *w = lgbc2d.win[2];
    double r0 = w[0], r1 = w[1], a0 = w[2], a1 = w[3];
    double size = lg_axis_size();
    double gap = LG_GAP * size;
    lg_tickset t;
    double rl, rh;
    double length = r1 * lgbc2d.scale_x;
    int m = (int)lg_clamp(length / (LG_SPACE_X * size) + 1, 2.0, 20.0);
    if (lg_ticks(r0, r1, m, 0, &t, &rl, &rh) != 0)
        t.n = 0;
    lg_saved s = lg_save();
    double turn = lgbccs.full_turn;
    double astep = turn / 12;                    // rays every 30 degrees
    bool whole = a1 - a0 >= turn * (1 - 1e-9);
    if (grid != 0) {
        lg_grid_begin(grid);
        for (int i = 0; i < t.n; ++i)
            if (t.v[i] > r0 && t.v[i] < r1)
                lg_polar_circle(t.v[i], a0, a1, grid < 0, size);
        for (double a = std::ceil(a0 / astep - 1e-9) * astep; a <= a1 + 1e-9; a += astep) {
            double x0, y0, x1, y1;
            if (lgcvug(r0, a, &x0, &y0) || lgcvug(r1, a, &x1, &y1))
                break;
            lg_grid_line(x0, y0, x1, y1, grid, size);
        }
        lg_restore(s, grid > 0);
    }
    lggraf.pt_symbol = 0;
    lg_polar_circle(r1, a0, a1, false, size);    // the frame: the outer circle (arc),
    if (r0 > 0)
        lg_polar_circle(r0, a0, a1, false, size);
    if (!whole) {                                // and the rays that bound an arc
        const double bounds[] = {a0, a1};
        for (double a : bounds) {
            double x0, y0, x1, y1;
            if (!lgcvug(r0, a, &x0, &y0) && !lgcvug(r1, a, &x1, &y1))
                lg_line(x0, y0, x1, y1);
        }
    }
    // The radius axis along the first angle: ticks and labels beneath it.
    double ca = std::cos(lgbcge.radians ? a0 : a0 * lgbccs.deg_to_rad);
    double sa = std::sin(lgbcge.radians ? a0 : a0 * lgbccs.deg_to_rad);
    double major = LG_MAJOR * size;
    for (int i = 0; i < t.n; ++i) {
        double gx, gy;
        if (lgcvug(t.v[i], a0, &gx, &gy))
            continue;
        double nx = sa, ny = -ca;                // the side below a ray at angle 0
        lg_line(gx, gy, gx + nx * major, gy + ny * major);
        if ((style & 8) || t.v[i] == 0)
            continue;                            // no label at the centre
        char text[LG_LABEL_LEN];
        int len = lg_label_lin(t, i, 0, text);
        double wid = lg_text_width(text, len, size);
        double lx = gx + nx * (major + gap) - wid / 2, ly = gy + ny * (major + gap) - LG_CAP * size;
        lg_text_at(lx, ly, text, len, size, 0);
    }
    // Angles round the outside, every 30 degrees.
    if (!(style & 8)) {
        for (double a = std::ceil(a0 / astep - 1e-9) * astep; a <= a1 + 1e-9; a += astep) {
            if (whole && a >= a0 + turn - 1e-9)
                break;                           // a full turn: the first again
            double gx, gy, cx, cy;
            if (lgcvug(r1, a, &gx, &gy) || lgcvug(0, 0, &cx, &cy))
                continue;
            double dx = gx - cx, dy = gy - cy, d = std::hypot(dx, dy);
            if (!(d > 0))
                continue;
            dx /= d;
            dy /= d;
            lg_line(gx, gy, gx + dx * major, gy + dy * major);
            char text[LG_LABEL_LEN];
            double shown = std::fabs(a) < 1e-9 * turn ? 0 : a;
            int len = lg_max(0, lgcrea(lgbcge.radians ? 2 : 0, text, LG_LABEL_LEN, shown));
            double wid = lg_text_width(text, len, size), asc = LG_CAP * size;
            double px = gx + dx * (major + gap), py = gy + dy * (major + gap);
            // The label's box beside the tick, on the tick's side of the circle.
            double lx = px - wid / 2 + dx * wid / 2, ly = py - asc / 2 + dy * asc / 2;
            lg_text_at(lx, ly, text, len, size, 0);
        }
    }
    if (title && *title) {
        double cx, cy;
        if (!lgcvug(0, 0, &cx, &cy)) {
            double ts = size * LG_TITLE_K;
            int len = (int)std::strlen(title);
            double wid = lg_text_width(title, len, ts);
            double bottom = cy - r1 * lgbc2d.scale_y;
            lg_text_at(cx - wid / 2, bottom - 2 * gap - LG_CAP * size - major - LG_CAP * ts, title, len, ts, 0);
        }
    }
    lg_restore(s, false);
    return 0;
}

} // namespace

void lg_axes_reset()
{
    std::memset(&lgbcax, 0, sizeof lgbcax);
}

//-----------------------------------------------------------------------------
// [SECTION] Graph of points
//-----------------------------------------------------------------------------
// - utgraf()  the line through the points, the window optionally from them

namespace {

// A point the coordinate system can take: finite, positive on a log axis, a
// radius of 0 or more.
inline bool lg_usable(double x, double y, bool logx, bool logy, bool polar)
{
    return std::isfinite(x) && std::isfinite(y) && (!logx || x > 0) && (!logy || y > 0) &&
           (!polar || x >= 0);
}

} // namespace

extern "C" int utgraf(const double *x, const double *y, long n, int scale)
{
    if (n <= 0)
        return 0;
    int t = lgbc2d.coord_type;
    bool logx = t == COORD_LOG_X || t == COORD_LOG_LOG, logy = t == COORD_LOG_Y || t == COORD_LOG_LOG;
    bool polar = t == COORD_POLAR;
    int r = 0;
    if (scale > 0) {
        double w[4] = {HUGE_VAL, -HUGE_VAL, HUGE_VAL, -HUGE_VAL};
        for (long i = 0; i < n; ++i)
            if (lg_usable(x[i], y[i], logx, logy, polar)) {
                w[0] = lg_min(w[0], x[i]);
                w[1] = lg_max(w[1], x[i]);
                w[2] = lg_min(w[2], y[i]);
                w[3] = lg_max(w[3], y[i]);
            }
        if (!(w[0] <= w[1]))
            return 0;                            // no point to draw
        if (scale == 2) {
            (logx ? lgarrestr_log : lgarrestr)(w[0], w[1], &w[0], &w[1]);
            (logy ? lgarrestr_log : lgarrestr)(w[2], w[3], &w[2], &w[3]);
        } else if (scale >= 3) {
            const double *a = lgbc2d.win[1];
            for (int k = 0; k < 2; ++k) {
                bool lg = k ? logy : logx;
                int kind = TK_WIDEN | (lg ? TK_LOG : 0) | (lgbcax.time[k] && !lg ? lg_time_kind(k) : 0);
                int m = lg_axis_wanted(std::fabs(a[2 * k + 1] - a[2 * k]), k);
                lg_tickset ts;
                double lo = w[2 * k], hi = w[2 * k + 1];
                if (polar && k == 0)
                    lo = 0;                      // radii from the centre
                if (polar && k == 1)
                    continue;                    // the angles as they are
                if (lg_ticks(lo, hi, m, kind, &ts, &w[2 * k], &w[2 * k + 1]) != 0)
                    continue;
            }
        }
        r = utarea(w[0], w[1], w[2], w[3]);      // an empty range: ERR_USER_WINDOW, the window stays
        if (r)
            return r;
    }
    bool up = true;                              // the next point begins a run
    for (long i = 0; i < n; ++i) {
        if (!lg_usable(x[i], y[i], logx, logy, polar)) {
            up = true;
            continue;
        }
        int e;
        if (up) {
            e = utmov(x[i], y[i]);
            bool alone = i + 1 == n || !lg_usable(x[i + 1], y[i + 1], logx, logy, polar);
            if (alone)
                e = utseg(x[i], y[i]);           // a point on its own: a dot
        } else {
            e = utseg(x[i], y[i]);
        }
        if (e && !r)
            r = e;
        up = false;
    }
    return r;
}
