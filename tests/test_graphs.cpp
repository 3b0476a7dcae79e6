// test_graphs.cpp -- data graphs with automatic scaling, the range routines,
// utlin's styles and function plots.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <iomanip>
#include <random>
#include <vector>

#include "tekdec.h"
#include "zoltest.h"

namespace {

using Vecs = std::vector<TekVec>;

// A page of 100 x 100 mm at 4 device units per mm, the graphic area the
// whole page, coordinate type t, user window w.
void page(int t = 1, double x0 = 0, double x1 = 10, double y0 = 0, double y1 = 10)
{
    zol_start();
    defpag(100, 100);
    grmov(0, 0);
    coord(t);
    utarea(x0, x1, y0, y1);
}

// Visible strokes only (zero-length vectors are the dots of points and of
// segments back to the pen's own position).
Vecs lines()
{
    Vecs out;
    for (const TekVec &v : tek_decode(zol_tek_flush()).vecs)
        if (v.x0 != v.x1 || v.y0 != v.y1)
            out.push_back(v);
    return out;
}

std::vector<double> g_calls;          // the x values the plotted function saw

double square(double x)
{
    g_calls.push_back(x);
    return x * x / 10;
}

} // namespace

void PrintTo(const TekVec &v, std::ostream *os) { *os << tek_show(v); }

TEST(Graphs, ScaledLinearGraph)
{
    const double x[] = {1, 2, 3}, y[] = {4, 9, 5};
    for (int scale : {1, 2}) {
        SCOPED_TRACE(scale);
        page();
        ut_graf_scala(x, y, 3, scale);
        const double want[4] = {1, 3, 4, 9};         // 2 rounds outwards: already round
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(lgbc2d.win[2][i], want[i]) << i;
        // x -> 200 (x - 1), y -> 80 (y - 4): up from the lower edge, through the
        // points, down to the edge again.
        EXPECT_EQ(lines(), (Vecs{{0, 0, 200, 400}, {200, 400, 400, 80}, {400, 80, 400, 0}}));
        EXPECT_EQ(numerr(5), 0);
    }
    // One point: nothing drawn, the window unchanged.
    page();
    ut_graf_scala(x, y, 1, 1);
    EXPECT_EQ(lgbc2d.win[2][1], 10);
    EXPECT_TRUE(lines().empty());
    // All y equal: error 5, the window stays, the graph is drawn in it.
    const double flat[] = {5, 5, 5};
    ut_graf_scala(x, flat, 3, 1);
    EXPECT_EQ(ulterr(), 5);
    EXPECT_EQ(lgbc2d.win[2][1], 10);
    // Scale 0: the current window; the graph starts from its lower edge.
    page(1, 0, 4, 0, 10);
    ut_graf_scala(x, y, 3, 0);
    EXPECT_EQ(lines().front(), (TekVec{100, 0, 100, 160}));
}

TEST(Graphs, ScaledLogAndPolarGraphs)
{
    // Log x with a 0 value: it stands as 1e-38 (below the window, clipped) and
    // stays out of the range.
    const double x[] = {0, 10, 100}, y[] = {1, 2, 3};
    page(2, 1, 10, 0, 10);
    ut_graf_scala(x, y, 3, 1);
    EXPECT_EQ(lgbc2d.win[2][0], 10);
    EXPECT_EQ(lgbc2d.win[2][1], 100);
    EXPECT_EQ(numerr(58), 0) << "no logarithm of 0 was asked for";
    EXPECT_EQ(numerr(20), 4) << "the start and the three segments to or at it";
    // Clipped in user values, the segment from 1e-38 enters at (10, 2) itself.
    EXPECT_EQ(lines(), (Vecs{{0, 200, 400, 400}, {400, 400, 400, 0}}));
    Vecs v;

    // Log-log, scale 2: rounded outwards to one digit.
    const double lx[] = {0.035, 2, 345}, ly[] = {7, 0.2, 13};
    page(4, 1, 10, 1, 10);
    ut_graf_scala(lx, ly, 3, 2);
    EXPECT_DOUBLE_EQ(lgbc2d.win[2][0], 0.03);
    EXPECT_DOUBLE_EQ(lgbc2d.win[2][1], 400);
    EXPECT_DOUBLE_EQ(lgbc2d.win[2][2], 0.2);
    EXPECT_DOUBLE_EQ(lgbc2d.win[2][3], 20);

    // Polar: radius 1..2, angles 0..180 from the data; a negative radius
    // stands as 0; the end drops to the smallest angle at the last radius.
    const double r[] = {-1, 2, 2}, a[] = {0, 90, 180};
    page(5);
    ut_graf_scala(r, a, 3, 1);
    EXPECT_EQ(lgbc2d.win[2][0], -1);
    EXPECT_EQ(lgbc2d.win[2][1], 2);
    EXPECT_EQ(ulterr(), 8) << "the data's smallest radius is negative: window refused";
    const double r2[] = {0.5, 2, 2};
    page(5);
    ut_graf_scala(r2, a, 3, 1);
    EXPECT_EQ(numerr(57), 0);
    v = lines();
    ASSERT_FALSE(v.empty());
    EXPECT_EQ(v.back(), (TekVec{0, 200, 400, 200})) << "from 180 degrees to 0 at radius 2";

    page(5, 0, 2, 0, 360);
    ut_graf_scala(r, a, 3, 0);
    EXPECT_EQ(numerr(57), 0) << "the negative radius was guarded";
    EXPECT_EQ(lines().front(), (TekVec{200, 200, 200, 400})) << "from the centre up to (2, 90)";

    // Coordinate type 6: the window is set, nothing is drawn.
    page(6);
    ut_graf_scala(x + 1, y + 1, 2, 1);
    EXPECT_EQ(lgbc2d.win[2][1], 100);
    EXPECT_TRUE(lines().empty());
}

TEST(Graphs, Ranges)
{
    struct Case { bool log; double lo, hi; int ret; double rlo, rhi; const char *why; };
    const double nan = std::nan("");
    const Case kCases[] = {
        {false, 0.123, 9.87, 0, 0.1, 9.9, "two digits of the width"},
        {false, -1.23, 4.56, 0, -1.3, 4.6, "outwards below 0"},
        {false, -9.87, -0.123, 0, -9.9, -0.1, "both negative"},
        {false, 1, 3, 0, 1, 3, "on the grid already"},
        {false, 4, 9, 0, 4, 9, "on the grid already"},
        {false, 120, 4567, 0, 100, 4600, "step 100"},
        {false, 5, 5, -1, 77, 88, "empty: outputs alone"},
        {false, 9, 5, -1, 77, 88, "reversed"},
        {false, nan, 5, -1, 77, 88, "not a number"},
        {false, -1e308, 1e308, -1, 77, 88, "a width beyond the doubles"},
        {true, 0.035, 345, 0, 0.03, 400, "log: one digit"},
        {true, 0, 345, 0, 77, 400, "log: lo not positive, left alone"},
        {true, -1, 0, 0, 77, 88, "log: neither"},
        {true, 1, 1000, 0, 1, 1000, "log: powers of ten stay"},
        {true, 1e-11, 1e-3, 0, 1e-11, 1e-3, "log: 1e-11 * 1e11 is just below 1"},
        {false, -1.05e-6, -7.7e-7, 0, -1.05e-6, -7.7e-7, "on the grid of 1e-8"},
    };
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.why);
        double lo = 77, hi = 88;
        EXPECT_EQ((c.log ? lgarrestr_log : lgarrestr)(c.lo, c.hi, &lo, &hi), c.ret);
        EXPECT_EQ(lo, c.rlo);
        EXPECT_EQ(hi, c.rhi);
    }
    double lo = 5, hi = 6;                           // the same variables in and out
    EXPECT_EQ(lgarrestr(lo, hi, &lo, &hi), 0);
    EXPECT_DOUBLE_EQ(lo, 5);
    EXPECT_DOUBLE_EQ(hi, 6);

    const double a[] = {3, -1, 2}, z[] = {0, -2, 0}, p[] = {0, 5, 0.5, -3};
    double mn = 9, mx = 9;
    lgfmm(a, 0, &mn, &mx);
    EXPECT_EQ(mn, 0);
    EXPECT_EQ(mx, 0);
    lgfmm(a, 3, &mn, &mx);
    EXPECT_EQ(mn, -1);
    EXPECT_EQ(mx, 3);
    lgfmm_log(z, 3, &mn, &mx);
    EXPECT_EQ(mn, 1);
    EXPECT_EQ(mx, 1);
    lgfmm_log(p, 4, &mn, &mx);
    EXPECT_EQ(mn, 0.5);
    EXPECT_EQ(mx, 5);
}

namespace {

// The double a decimal text stands for.
double dec(long long m, int k)
{
    return std::strtod((std::to_string(m) + "e" + std::to_string(k)).c_str(), nullptr);
}

} // namespace

// Every m * 10^k stays where it is, and the doubles next to it round to the
// grid values on either side: the decade and the digit are those of the
// decimal, also where lo / 10^k computes to just below m.
TEST(Graphs, LogRangeOnEveryDecimalOfOneDigit)
{
    for (int k = -300; k <= 300; ++k) {
        for (int m = 1; m <= 9; ++m) {
            double v = dec(m, k), lo = 0, hi = 0;
            lgarrestr_log(v, v, &lo, &hi);
            if (lo != v || hi != v) {
                ADD_FAILURE() << m << "e" << k << " gives " << lo << ", " << hi;
                return;
            }
            double below = std::nextafter(v, 0), above = std::nextafter(v, HUGE_VAL);
            lgarrestr_log(below, above, &lo, &hi);
            double want_lo = m > 1 ? dec(m - 1, k) : dec(9, k - 1);
            if (lo != want_lo || hi != dec(m + 1, k)) {
                ADD_FAILURE() << "next to " << m << "e" << k << ": " << lo << ", " << hi;
                return;
            }
        }
    }
}

// A rounded range holds the range it was made from, on many decimal-looking
// ranges given as texts and as the products and quotients a program computes
// them by; and it is no wider than the grid asks (one step on each side).
TEST(Graphs, RoundedRangesHoldTheirData)
{
    std::mt19937 rng(1017);
    std::uniform_int_distribution<int> digits(1, 9999), exp10(-14, 14), form(0, 2), sign(0, 3);
    auto value = [&](int e) {
        long long n = digits(rng);
        if (sign(rng) == 0)
            n = -n;
        switch (form(rng)) {
        case 0:  return dec(n, e);
        case 1:  return (double)n * dec(1, e);
        default: return (double)n / dec(1, -e);
        }
    };
    int worst = 0;
    for (int i = 0; i < 100000 && worst < 5; ++i) {
        int e = exp10(rng);
        double a = value(e), b = value(e + (sign(rng) == 0 ? 1 : 0));
        double lo = std::fmin(a, b), hi = std::fmax(a, b), rlo, rhi;
        if (lgarrestr(lo, hi, &rlo, &rhi) == 0) {
            double step = std::pow(10, std::floor(std::log10(hi - lo)) - 1);
            if (!(rlo <= lo && rhi >= hi && lo - rlo < 1.01 * step && rhi - hi < 1.01 * step)) {
                ADD_FAILURE() << std::setprecision(17) << "[" << lo << ", " << hi << "] -> ["
                              << rlo << ", " << rhi << "]";
                ++worst;
            }
        }
        lo = std::fabs(lo);
        hi = std::fabs(hi);
        if (lo > hi)
            std::swap(lo, hi);
        rlo = rhi = -1;
        lgarrestr_log(lo, hi, &rlo, &rhi);
        double plo = std::pow(10, std::floor(std::log10(lo)));
        double phi = std::pow(10, std::floor(std::log10(hi)));
        if (!(rlo > 0 && rlo <= lo && rhi >= hi && lo - rlo < 1.01 * plo && rhi - hi < 1.01 * phi)) {
            ADD_FAILURE() << std::setprecision(17) << "log [" << lo << ", " << hi << "] -> ["
                          << rlo << ", " << rhi << "]";
            ++worst;
        }
    }
}

TEST(Graphs, LineStyles)
{
    const double x[] = {1, 5, 9}, y[] = {1, 5, 1};
    struct Case { int style; size_t lines, dots; int last_move; const char *why; };
    const Case kCases[] = {
        {0, 0, 0, 40, "style 0: the move only"},
        {7, 0, 0, 40, "invalid: error 22, the move only"},
        {-1, 0, 0, 40, "negative is invalid too"},
        {1, 2, 1, 40, "a line (the first segment has no length)"},
        {2, 0, 3, 360, "points"},
        // 56.6 mm drawn, then 3.4 mm and the gap to the end
        {4, 2, 0, 360, "dashed with the current pattern"},
    };
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.why);
        page();
        const int pat[] = {60, -60, 0};
        deftrt(pat);
        utlin(x, y, 3, c.style);
        if (c.style < 0 || c.style > 4) {
            EXPECT_EQ(ulterr(), 22);
        }
        TekPic p = tek_decode(zol_tek_flush());
        size_t lines = 0, dots = 0;
        for (const TekVec &v : p.vecs)
            (v.x0 == v.x1 && v.y0 == v.y1 ? dots : lines)++;
        EXPECT_EQ(lines, c.lines);
        EXPECT_EQ(dots, c.dots);
        EXPECT_EQ(p.moves.back(), std::make_pair(c.last_move, 40));
    }
    page();
    defsim('X', 1, 0);
    utlin(x, y, 3, 3);                               // markers: strokes around each point
    EXPECT_GT(lines().size(), 3u);
}

TEST(Graphs, FunctionPlots)
{
    // User unit 10 mm: density 11 (1 mm) is a step of 0.1, density 1 (10 mm) of 1.
    struct Case { double xa, xb; int density; std::vector<double> calls; int err; const char *why; };
    const Case kCases[] = {
        {0, 0.5, 11, {0, 0.1, 0.2, 0.3, 0.4, 0.5}, 0, "whole steps"},
        {0.5, 0, 11, {0, 0.1, 0.2, 0.3, 0.4, 0.5}, 0, "reversed: from xb to xa"},
        {0, 0.25, 11, {0, 0.1, 0.2, 0.25}, 0, "the last step ends at hi"},
        {0, 0.05, 11, {0, 0.05}, 0, "shorter than a step: still to hi"},
        {2, 2, 11, {2}, 0, "an empty interval: the move only"},
        {0, 3, 0, {0, 1, 2, 3}, 25, "density 0 becomes 1"},
        {0, 0.02, 99, {0, 0.01, 0.02}, 25, "density 99 becomes 21 (0.1 mm)"},
        {0, HUGE_VAL, 11, {0}, 0, "an endless interval: the move only"},
        {std::nan(""), 1, 11, {1}, 0, "an undefined bound: the move only"},
        {0, 1e12, 11, {0}, 0, "more steps than a count holds: the move only"},
    };
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.why);
        page();
        g_calls.clear();
        funrea(square, c.xa, c.xb, c.density, 0, nullptr);
        ASSERT_EQ(g_calls.size(), c.calls.size());
        for (size_t i = 0; i < c.calls.size(); ++i)
            EXPECT_NEAR(g_calls[i], c.calls[i], 1e-12) << i;
        if (c.calls.size() > 1) {
            EXPECT_EQ(g_calls.back(), c.calls.back()) << "exactly hi";
        }
        EXPECT_EQ(ulterr(), c.err);
        EXPECT_EQ(lgbc2d.mode, MODE_USER);
    }
    // The picture: a polyline from (lo, f(lo)) to (hi, f(hi)).
    page();
    funrea(square, 0, 10, 1, 0, nullptr);
    Vecs v = lines();
    ASSERT_EQ(v.size(), 10u);
    EXPECT_EQ(v.front().x0, 0);
    EXPECT_EQ(v.back().x1, 400);
    EXPECT_EQ(v.back().y1, 400);

    // Steps the data file could hold that do not advance: the move only.
    for (double s : {0.0, -1.0, std::nan(""), HUGE_VAL}) {
        SCOPED_TRACE(s);
        page();
        lgbccs.fstep[10] = s;
        g_calls.clear();
        funrea(square, 0, 1, 11, 0, nullptr);
        EXPECT_EQ(g_calls, std::vector<double>{0});
    }

    // Not linear: error 21, drawn all the same; style < 0 loads the pattern.
    page(2, 1, 10, 0, 10);
    g_calls.clear();
    const int pat[] = {2, -1, 0};
    funrea(square, 1, 2, 1, -1, pat);
    EXPECT_EQ(numerr(21), 1);
    EXPECT_GT(g_calls.size(), 1u);
    EXPECT_EQ(lgbcge.dash[0], 2);
    EXPECT_EQ(lgbccf.prev_mode, 4) << "drawn dashed";
}
