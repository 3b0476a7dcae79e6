// test_axes.cpp -- tick steps, axes, frames, time axes and graphs of points:
// the tick values chosen for ranges, the label texts and where they stand,
// labels that never overlap, and the pictures decoded.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "api/axes.h"
#include "tekdec.h"
#include "zoltest.h"

namespace {

using Vecs = std::vector<TekVec>;

const std::string SUP(1, (char)TXT_SUP);

// The screen's page (256 x 195 mm) with the graphic area 40..240 by 35..170.
void page(int type = 1)
{
    zol_start();
    defpag(256, 195);
    grarea(40, 240, 35, 170);
    coord(type);
}

Vecs vectors() { return tek_decode(zol_tek_flush()).vecs; }

// What fn draws on the page from a fresh start (the window set by setup).
Vecs alone(const std::function<void()> &setup, const std::function<void()> &fn)
{
    page();
    setup();
    zol_clear();
    lggraf.tek_pen = TEK_PEN_UNKNOWN;
    fn();
    return vectors();
}

// Every vector of part is in the picture (drawn either way).
::testing::AssertionResult contains(const Vecs &picture, const Vecs &part, const std::string &what)
{
    if (part.empty())
        return ::testing::AssertionFailure() << what << " draws nothing";
    for (const TekVec &v : part)
        if (std::find(picture.begin(), picture.end(), v) == picture.end() &&
            std::find(picture.begin(), picture.end(), TekVec{v.x1, v.y1, v.x0, v.y0}) == picture.end())
            return ::testing::AssertionFailure() << what << ": " << tek_show(v) << " not drawn";
    return ::testing::AssertionSuccess();
}

std::string label(const lg_axis_plan &p, int i) { return std::string(p.text[i], (size_t)p.len[i]); }

std::vector<std::string> labels(const lg_axis_plan &p)
{
    std::vector<std::string> out;
    for (int i = 0; i < p.t.n; ++i)
        out.push_back(label(p, i));
    return out;
}

// 1, 2, 2.5 or 5 x 10^k.
bool nice(double step)
{
    double e = std::floor(std::log10(step));
    double m = step / std::pow(10, e);
    for (double q : {1.0, 2.0, 2.5, 5.0, 10.0})
        if (std::fabs(m - q) < 1e-9 * q)
            return true;
    return false;
}

bool overlap(const lg_box &a, const lg_box &b)
{
    return a.x0 < b.x1 - 1e-9 && b.x0 < a.x1 - 1e-9 && a.y0 < b.y1 - 1e-9 && b.y0 < a.y1 - 1e-9;
}

constexpr double JAN_2010 = 1262304000;   // 2010-01-01 00:00
constexpr double JAN_2000 = 946684800;    // 2000-01-01 00:00
constexpr double DEC_2011 = 1322697600;   // 2011-12-01 00:00

} // namespace

void PrintTo(const TekVec &v, std::ostream *os) { *os << tek_show(v); }

TEST(Ticks, StepsAreNiceAndTheRangeIsKept)
{
    // Ranges of every magnitude and offset: inside the range, or rounded out
    // and covering it, the steps are 1, 2, 2.5, 5 x 10^k and even.
    std::mt19937 rng(19);
    std::uniform_real_distribution<double> unit(0, 1);
    for (int i = 0; i < 3000; ++i) {
        double mag = std::pow(10, std::floor(unit(rng) * 40) - 20);
        double lo = (unit(rng) * 20 - 10) * mag, hi = lo + (unit(rng) * 9.9 + 0.1) * mag;
        int m = 2 + (int)(unit(rng) * 12);
        for (bool widen : {false, true}) {
            SCOPED_TRACE(testing::Message() << lo << " .. " << hi << " m " << m << (widen ? " widened" : ""));
            lg_tickset t;
            double rl, rh;
            ASSERT_EQ(lg_ticks(lo, hi, m, widen ? TK_WIDEN : 0, &t, &rl, &rh), 0);
            ASSERT_EQ(t.kind, TK_LINEAR);
            ASSERT_GE(t.n, 2);
            EXPECT_LE(t.n, 2 * m + 6) << "near the count asked for";
            double step = t.v[1] - t.v[0];
            EXPECT_TRUE(nice(step)) << step;
            for (int k = 1; k < t.n; ++k)
                EXPECT_NEAR(t.v[k] - t.v[k - 1], step, 1e-6 * step);
            double eps = 1e-9 * (hi - lo);
            if (widen) {
                EXPECT_LE(t.v[0], lo + eps);
                EXPECT_GE(t.v[t.n - 1], hi - eps);
                EXPECT_EQ(rl, std::min(lo, t.v[0]));
                EXPECT_EQ(rh, std::max(hi, t.v[t.n - 1]));
            } else {
                EXPECT_GE(t.v[0], lo - eps);
                EXPECT_LE(t.v[t.n - 1], hi + eps);
                EXPECT_EQ(rl, lo);
                EXPECT_EQ(rh, hi);
            }
            for (int k = 0; k < t.nmin; ++k)
                EXPECT_TRUE(t.vmin[k] >= rl - eps && t.vmin[k] <= rh + eps) << t.vmin[k];
        }
    }
}

// A range rounded out to its ticks is the range an axis then shows: the
// ticks over it, not rounded again, are the ones it was rounded to, ends
// included (so a frame ends at labelled ticks).
TEST(Ticks, TheRoundedRangeKeepsItsTicks)
{
    std::mt19937 rng(23);
    std::uniform_real_distribution<double> unit(0, 1);
    for (int kind : {0, TK_LOG, TK_CAL}) {
        for (int i = 0; i < 3000; ++i) {
            double lo, hi;
            if (kind == TK_LOG) {
                lo = std::pow(10, unit(rng) * 20 - 10);
                hi = lo * std::pow(10, unit(rng) * 10 + 0.01);
            } else if (kind == TK_CAL) {
                lo = JAN_2000 + unit(rng) * 5e8;
                hi = lo + std::pow(10, unit(rng) * 9 + 1);
            } else {
                double mag = std::pow(10, std::floor(unit(rng) * 20) - 10);
                lo = (unit(rng) * 2000 - 1000) * mag;
                hi = lo + (unit(rng) * 99 + 0.5) * mag;
            }
            int m = 2 + (int)(unit(rng) * 10);
            SCOPED_TRACE(testing::Message() << lo << " .. " << hi << " m " << m << " kind " << kind);
            lg_tickset a, b;
            double rl, rh, l2, h2;
            ASSERT_EQ(lg_ticks(lo, hi, m, kind | TK_WIDEN, &a, &rl, &rh), 0);
            ASSERT_EQ(lg_ticks(rl, rh, m, kind, &b, &l2, &h2), 0);
            ASSERT_EQ(b.n, a.n);
            for (int k = 0; k < a.n; ++k)
                EXPECT_EQ(b.v[k], a.v[k]) << k;
            if (a.n >= 2 && rl != lo && rh != hi) {  // rounded out at both ends: to ticks
                EXPECT_EQ(a.v[0], rl);
                EXPECT_EQ(a.v[a.n - 1], rh);
            }
        }
    }
}

TEST(Ticks, ChosenValues)
{
    struct Case { double lo, hi; int m, kind; std::vector<double> want; double rlo, rhi; const char *why; };
    const Case cases[] = {
        {0, 1, 6, 0, {0, 0.2, 0.4, 0.6, 0.8, 1}, 0, 1, "the unit range"},
        {0.123, 9.87, 6, TK_WIDEN, {0, 2, 4, 6, 8, 10}, 0, 10, "rounded out to the ticks"},
        {-1.23, 4.56, 8, TK_WIDEN, {-2, -1, 0, 1, 2, 3, 4, 5}, -2, 5, "across zero"},
        {5, 5, 5, TK_WIDEN, {4.5, 4.75, 5, 5.25, 5.5}, 4.5, 5.5, "one value: a range about it"},
        {0, 0, 5, TK_WIDEN, {-1, -0.5, 0, 0.5, 1}, -1, 1, "zero alone"},
        {1, 1e6, 9, TK_LOG, {1, 10, 100, 1e3, 1e4, 1e5, 1e6}, 1, 1e6, "decades"},
        {1e-30, 1e30, 9, TK_LOG, {1e-30, 1e-20, 1e-10, 1, 1e10, 1e20, 1e30}, 1e-30, 1e30, "every tenth decade"},
        {0.035, 345, 9, TK_LOG | TK_WIDEN, {0.01, 0.1, 1, 10, 100, 1000}, 0.01, 1000, "decades round the data"},
        {2, 80, 9, TK_LOG, {2, 5, 10, 20, 50}, 2, 80, "1, 2, 5 within two decades"},
        {2, 8, 9, TK_LOG, {2, 3, 4, 5, 6, 7, 8}, 2, 8, "less than a decade: linear steps"},
        {-1.7e308, 1.7e308, 7, 0, {-1.5e308, -1e308, -5e307, 0, 5e307, 1e308, 1.5e308}, -1.7e308, 1.7e308,
         "the doubles' limits"},
        {-1.7e308, 1.7e308, 7, TK_WIDEN, {-1.5e308, -1e308, -5e307, 0, 5e307, 1e308, 1.5e308}, -1.7e308,
         1.7e308, "no rounding out past the largest double"},
        {1e16, 1e16 + 4, 5, 0, {}, 1e16, 1e16 + 4, "labels would need 17 digits: none"},
        {4.9e-324, 4.9e-324, 5, TK_LOG | TK_WIDEN, {}, 4.9e-324, 9.8e-324, "the smallest double alone"},
        {JAN_2010, JAN_2010 + 86400, 9, TK_CAL,
         {JAN_2010, JAN_2010 + 3 * 3600, JAN_2010 + 6 * 3600, JAN_2010 + 9 * 3600, JAN_2010 + 12 * 3600,
          JAN_2010 + 15 * 3600, JAN_2010 + 18 * 3600, JAN_2010 + 21 * 3600, JAN_2010 + 86400},
         JAN_2010, JAN_2010 + 86400, "a day in steps of three hours"},
        {JAN_2000 + 1000, DEC_2011, 7, TK_CAL | TK_WIDEN,
         {JAN_2000, 1009843200, 1072915200, 1136073600, 1199145600, 1262304000, 1325376000}, JAN_2000,
         1325376000, "twelve years: every second New Year, rounded out"},
        {JAN_2010 + 20 * 86400, JAN_2010 + 150 * 86400, 6, TK_CAL,
         {1264982400, 1267401600, 1270080000, 1272672000}, JAN_2010 + 20 * 86400,
         JAN_2010 + 150 * 86400, "months begin where the calendar says"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        lg_tickset t;
        double rl, rh;
        ASSERT_EQ(lg_ticks(c.lo, c.hi, c.m, c.kind, &t, &rl, &rh), 0);
        ASSERT_EQ(t.n, (int)c.want.size());
        for (int i = 0; i < t.n; ++i)
            EXPECT_NEAR(t.v[i], c.want[i], 1e-12 * std::fabs(c.want[i])) << i;
        EXPECT_NEAR(rl, c.rlo, 1e-12 * std::fabs(c.rlo));
        EXPECT_NEAR(rh, c.rhi, 1e-12 * std::fabs(c.rhi));
    }
}

TEST(Ticks, MinorTicks)
{
    lg_tickset t;
    double rl, rh;
    ASSERT_EQ(lg_ticks(1, 100, 9, TK_LOG, &t, &rl, &rh), 0);
    std::vector<double> want;
    for (double d : {1.0, 10.0})
        for (int k = 2; k <= 9; ++k)
            want.push_back(k * d);
    ASSERT_EQ(t.nmin, (int)want.size()) << "2..9 in each decade";
    for (int i = 0; i < t.nmin; ++i)
        EXPECT_NEAR(t.vmin[i], want[i], 1e-12 * want[i]);
    ASSERT_EQ(lg_ticks(0, 1, 6, 0, &t, &rl, &rh), 0);
    EXPECT_EQ(t.nmin, 15) << "steps of 0.2 in four";
    EXPECT_NEAR(t.vmin[0], 0.05, 1e-15);
    ASSERT_EQ(lg_ticks(JAN_2010, JAN_2010 + 86400, 9, TK_CAL, &t, &rl, &rh), 0);
    EXPECT_EQ(t.nmin, 16) << "every hour between the three-hour ticks";
}

TEST(Ticks, TheLibraryRoutine)
{
    page();
    double lo = 0.123, hi = 9.87, major[16], minor[64];
    int nmaj = 16, nmin = 64;
    ASSERT_EQ(tacche(&lo, &hi, 6, 2, major, &nmaj, minor, &nmin), 0);
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 10);
    ASSERT_EQ(nmaj, 6);
    EXPECT_EQ(major[5], 10);
    EXPECT_EQ(nmin, 15);
    nmaj = 3;                                    // room for three: the first three
    ASSERT_EQ(tacche(&lo, &hi, 6, 0, major, &nmaj, nullptr, nullptr), 0);
    EXPECT_EQ(nmaj, 3);
    EXPECT_EQ(major[2], 4);
    struct Bad { double lo, hi; int kind, err; const char *why; };
    const Bad bad[] = {
        {2, 1, 0, 5, "reversed"},
        {1, 1, 0, 5, "empty without rounding out"},
        {0, NAN, 0, 5, "not a number"},
        {0, INFINITY, 2, 5, "infinite"},
        {0, 10, 1, 7, "a logarithmic range from 0"},
        {-1, 10, 3, 7, "a logarithmic range from below 0"},
    };
    for (const Bad &b : bad) {
        SCOPED_TRACE(b.why);
        double l = b.lo, h = b.hi;
        nmaj = 16;
        int before = numerr(b.err);
        EXPECT_EQ(tacche(&l, &h, 5, b.kind, major, &nmaj, minor, &nmin), b.err);
        EXPECT_EQ(numerr(b.err), before + 1) << "raised";
        EXPECT_EQ(nmaj, 0);
        EXPECT_TRUE(l == b.lo || std::isnan(b.lo)) << "the range stays";
    }
}

TEST(Axes, LabelsOfChosenRanges)
{
    // The x axis of the 200 mm area; y on the 135 mm one.
    struct Case {
        int type;
        double lo, hi;
        const char *layout;
        std::vector<std::string> want;
        std::string factor;
        const char *why;
    };
    const Case cases[] = {
        {1, 0, 1, nullptr, {"0.0", "0.2", "0.4", "0.6", "0.8", "1.0"}, "", "the unit range: one decimal"},
        {1, 0, 0.3, nullptr, {"0.00", "0.05", "0.10", "0.15", "0.20", "0.25", "0.30"}, "",
         "steps of 0.05: two decimals"},
        {1, -1e-9, 1e-9, nullptr,
         {"-1.0", "-0.5", "0.0", "0.5", "1.0"}, "x10" + SUP + "-9", "tiny values: a common factor at the axis end"},
        {2, 1, 1e6, nullptr,
         {"10" + SUP + "0", "10" + SUP + "1", "10" + SUP + "2", "10" + SUP + "3", "10" + SUP + "4",
          "10" + SUP + "5", "10" + SUP + "6"}, "", "decades as powers of ten"},
        {2, 0.01, 100, nullptr, {"0.01", "0.1", "1", "10", "100"}, "", "small decades as numbers"},
        {1, 997, 1003, nullptr, {"997", "998", "999", "1000", "1001", "1002", "1003"}, "",
         "a narrow range far from zero"},
        {1, 0, 2e6, nullptr, {"0.0", "0.5", "1.0", "1.5", "2.0"}, "x10" + SUP + "6", "millions: the factor"},
        {1, 0, 1e-40, nullptr, {"0.0", "0.2", "0.4", "0.6", "0.8", "1.0"}, "x10" + SUP + "-40",
         "decimals beyond a label's room: the factor"},
        {1, -1e300, 1e300, nullptr, {"-1.0", "-0.5", "0.0", "0.5", "1.0"}, "x10" + SUP + "300",
         "digits beyond a label's room: the factor"},
        {2, 1e-50, 5e-49, nullptr, {"1", "2", "5", "10", "20", "50"}, "x10" + SUP + "-50",
         "1, 2, 5 on a log axis beyond a label's room: the factor"},
        {1, JAN_2010, JAN_2010 + 86400, "%Y-%m-%d %H:%M",
         {"2010-01-01", "06:00", "12:00", "18:00", "2010-01-02"}, "", "one day of hours: the date at midnight"},
        {1, JAN_2010 + 6 * 3600, JAN_2010 + 18 * 3600, "%Y-%m-%dT%H:%M:%S",
         {"06:00", "08:00", "10:00", "12:00", "14:00", "16:00", "18:00"}, "2010-01-01",
         "hours without a midnight: the date at the end"},
        {1, 6.5 * 3600, 9 * 3600, "%H:%M", {"06:30", "07:00", "07:30", "08:00", "08:30", "09:00"}, "",
         "times of day alone: no date at the end"},
        {1, 20 * 3600, 28 * 3600, "%H:%M", {"20:00", "22:00", "00:00", "02:00", "04:00"}, "",
         "times of day past midnight: no date at midnight"},
        {1, JAN_2000, DEC_2011, "%Y-%m-%d", {"2000", "2002", "2004", "2006", "2008", "2010"}, "",
         "twelve years of months: years"},
        {1, JAN_2010, JAN_2010 + 120 * 86400, "%d.%m.%Y", {"01.2010", "02.2010", "03.2010", "04.2010", "05.2010"}, "",
         "months in the data's own layout"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        page(c.type);
        if (c.layout) {
            ASSERT_EQ(deftem('x', c.layout), 0);
        }
        ASSERT_EQ(utarea(c.lo, c.hi, 1, 2), 0);
        lg_axis_plan p;
        ASSERT_EQ(lg_axis_plan_make(0, 1, 0, &p), 0);
        EXPECT_EQ(labels(p), c.want);
        EXPECT_EQ(std::string(p.factor, (size_t)p.flen), c.factor);
        for (int i = 0; i < p.t.n; ++i) {
            double g = 40 + 200 * (c.type == 2 ? std::log10(p.t.v[i] / c.lo) / std::log10(c.hi / c.lo)
                                               : (p.t.v[i] - c.lo) / (c.hi - c.lo));
            EXPECT_NEAR(p.pos[i], g, 1e-9) << "tick " << i;
            EXPECT_NEAR(p.lx[i] + p.wid[i] / 2, g, 1e-9) << "label " << i << " centred on its tick";
        }
    }
    // A day and a half or so: steps of hours, the dates beside the times where
    // a time of day comes twice, not a lone tick.
    for (double hours : {26.5, 30.0, 36.25, 40.0, 47.5}) {
        SCOPED_TRACE(hours);
        page(1);
        ASSERT_EQ(deftem('x', "%Y-%m-%d %H:%M"), 0);
        ASSERT_EQ(utarea(JAN_2010 + 5 * 3600 + 1234, JAN_2010 + 5 * 3600 + 1234 + hours * 3600, 1, 2), 0);
        lg_axis_plan p;
        ASSERT_EQ(lg_axis_plan_make(0, 1, 0, &p), 0);
        std::vector<std::string> shown;
        for (int i = 0; i < p.t.n; ++i)
            if (p.len[i] > 0)
                shown.push_back(label(p, i));
        EXPECT_GE(shown.size(), 2u) << ::testing::PrintToString(shown);
        std::vector<std::string> sorted = shown;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end()) << "no label twice";
    }
    // Up a y axis of 135 mm: the labels right-aligned beside the ticks.
    page();
    utarea(0, 1, 0, 1);
    lg_axis_plan p;
    ASSERT_EQ(lg_axis_plan_make(1, 0, 0, &p), 0);
    EXPECT_EQ(labels(p), (std::vector<std::string>{"0.0", "0.2", "0.4", "0.6", "0.8", "1.0"}));
    for (int i = 0; i < p.t.n; ++i)
        EXPECT_NEAR(p.lx[i] + p.wid[i], 40 - p.major - 3 * p.size, 1e-9) << "right-aligned beside the ticks";
}

TEST(Axes, ThePictureHoldsTheTicksAndLabels)
{
    auto setup = [] {
        coord(1);
        utarea(-1e-9, 1e-9, 0, 1);
    };
    page();
    setup();
    lg_axis_plan p;
    ASSERT_EQ(lg_axis_plan_make(0, 0, 0, &p), 0);
    zol_clear();
    ASSERT_EQ(utasse('x', 0, 0, "charge / C"), 0);
    Vecs pic = vectors();
    EXPECT_TRUE(contains(pic, alone(setup, [&] { grmov(40, 35); grseg(240, 35); }), "the line"));
    for (int i = 0; i < p.t.n; ++i) {
        SCOPED_TRACE(label(p, i));
        EXPECT_TRUE(contains(pic, alone(setup, [&] { grmov(p.pos[i], 35); grseg(p.pos[i], 35 - p.major); }),
                             "the tick, outside"));
        EXPECT_TRUE(contains(pic, alone(setup, [&] {
            grmov(p.lx[i], p.ly[i]);
            stralf(p.text[i], p.len[i], p.size, 0);
        }), "the label"));
    }
    EXPECT_TRUE(contains(pic, alone(setup, [&] {
        grmov(p.fx, p.fy);
        stralf(p.factor, p.flen, p.size, 0);
    }), "the factor"));
    for (int i = 0; i < p.t.nmin; ++i)
        EXPECT_TRUE(contains(pic, alone(setup, [&] { grmov(p.mpos[i], 35); grseg(p.mpos[i], 35 - p.minor); }),
                             "a minor tick"));
    // Inside: the ticks point into the area; both: across the line. (A fresh
    // page each time: the decoder starts from the terminal's own start.)
    page();
    setup();
    utasse('x', 0, 1 + 8 + 16, nullptr);
    Vecs in = vectors();
    EXPECT_TRUE(contains(in, alone(setup, [&] { grmov(p.pos[2], 35); grseg(p.pos[2], 35 + p.major); }), "inside"));
    EXPECT_EQ(in.size(), (size_t)p.t.n + 1) << "style 8 and 16: the line and the major ticks only";
    page();
    setup();
    utasse('x', 0, 2, nullptr);
    EXPECT_TRUE(contains(vectors(), alone(setup, [&] {
        grmov(p.pos[2], 35 + p.major);
        grseg(p.pos[2], 35 - p.major);
    }), "both"));
}

TEST(Axes, LabelsNeverOverlapOneAnotherTheFactorOrTheTitle)
{
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> unit(0, 1);
    for (int i = 0; i < 400; ++i) {
        double w = 20 + unit(rng) * 300, h = 20 + unit(rng) * 250;   // areas small and large
        int type = unit(rng) < 0.3 ? 4 : 1;
        double lo, hi;
        bool time = type == 1 && unit(rng) < 0.3;
        if (type == 4) {
            lo = std::pow(10, unit(rng) * 20 - 10);
            hi = lo * std::pow(10, unit(rng) * 12 + 0.01);
        } else if (time) {
            lo = JAN_2000 + unit(rng) * 3e8;
            hi = lo + std::pow(10, unit(rng) * 9 + 1);
        } else {
            double mag = std::pow(10, std::floor(unit(rng) * 30) - 15);
            lo = (unit(rng) * 2000 - 1000) * mag;
            hi = lo + (unit(rng) * 99 + 0.5) * mag;
        }
        zol_start();
        defpag(w + 60, h + 60);
        grarea(40, 40 + w, 30, 30 + h);
        coord(type);
        if (time)
            deftem('x', unit(rng) < 0.5 ? "%Y-%m-%d %H:%M" : "%d/%m/%Y");
        ASSERT_EQ(utarea(lo, hi, lo, hi), 0);
        for (int axis = 0; axis < 2; ++axis) {
            for (int style : {0, 2, 4}) {
                SCOPED_TRACE(testing::Message() << lo << " .. " << hi << " type " << type << " axis " << axis
                                                << " area " << w << " x " << h << " style " << style);
                lg_axis_plan p;
                ASSERT_EQ(lg_axis_plan_make(axis, axis ? lo : lo, style, &p), 0);
                lg_box b[LG_TICK_MAX + 2];
                int n;
                lg_axis_boxes(p, "a title of some length", b, &n);
                for (int j = 0; j < n; ++j)
                    for (int k = j + 1; k < n; ++k)
                        ASSERT_FALSE(overlap(b[j], b[k])) << j << " and " << k << " of " << n;
                std::vector<std::string> l = labels(p), shown;
                for (const std::string &s : l)
                    if (!s.empty())
                        shown.push_back(s);
                std::sort(shown.begin(), shown.end());
                EXPECT_TRUE(std::adjacent_find(shown.begin(), shown.end()) == shown.end()) << "a label repeated";
                if (p.t.n >= 2) {
                    EXPECT_GE(shown.size(), 1u);
                }
            }
        }
    }
}

TEST(Axes, TextSizeFollowsThePage)
{
    for (double k : {0.5, 1.0, 2.0}) {
        SCOPED_TRACE(k);
        zol_start();
        defpag(256 * k, 195 * k);
        grarea(40 * k, 240 * k, 35 * k, 170 * k);
        utarea(0, 1, 0, 1);
        lg_axis_plan p;
        ASSERT_EQ(lg_axis_plan_make(0, 0, 0, &p), 0);
        EXPECT_NEAR(p.size, 0.35 * k, 1e-9);
        EXPECT_NEAR(p.major, 5 * 0.35 * k, 1e-9);
        EXPECT_EQ(p.t.n, 6) << "the same ticks at every scale";
        EXPECT_NEAR(p.wid[0], lg_text_width("0.0", 3, 0.35) * k, 1e-9);
    }
}

TEST(Axes, Errors)
{
    page(5);
    utarea(0, 1, 0, 360);
    EXPECT_EQ(utasse('x', 0, 0, nullptr), 24) << "no axis in polar coordinates";
    EXPECT_EQ(numerr(24), 1);
    page(3);                                     // log y: the x axis at y = 0 cannot be placed
    utarea(0, 1, 1, 10);
    EXPECT_EQ(utasse('x', 0, 0, nullptr), 58);
    EXPECT_EQ(numerr(58), 1);
    EXPECT_TRUE(zol_tek_flush().size() < 4) << "nothing drawn";
    page(2);                                     // log x from 0: lgprcv's error
    lgbc2d.win[2][0] = 0;
    lgbc2d.win[2][1] = 10;
    lgbc2d.xform_ok = 0;
    EXPECT_EQ(utcorn(0, 0, nullptr, nullptr), 7);
    EXPECT_EQ(numerr(7), 1) << "raised once";
    EXPECT_EQ(deftem('x', "%Y-%q"), -1) << "an unknown conversion";
    EXPECT_EQ(deftem('x', "%Y-%m-%d %H:%M:%S and too much more"), -1) << "too long";
    EXPECT_EQ(deftem('x', "%Y%"), -1) << "a % at the end";
    EXPECT_EQ(lgbcax.time[0], 0) << "nothing changed";
    EXPECT_EQ(deftem('y', ""), 0);
    EXPECT_STREQ(lgbcax.layout[1], "%Y-%m-%d %H:%M:%S") << "empty: the full layout";
    EXPECT_EQ(deftem('y', nullptr), 0);
    EXPECT_EQ(lgbcax.time[1], 0);
}

TEST(Frame, BoxGridAndFourSides)
{
    auto setup = [] { utarea(0, 10, 0, 5); };
    page();
    setup();
    lg_axis_plan px, py;
    ASSERT_EQ(lg_axis_plan_make(0, 0, 0, &px), 0);
    ASSERT_EQ(lg_axis_plan_make(1, 0, 0, &py), 0);
    int pattern[] = {4, -1, 0};
    deftrt(pattern);
    penna(2);
    lggraf.pt_symbol = 1;
    zol_clear();
    ASSERT_EQ(utcorn(32, -1, "x", "y"), 0);
    Vecs pic = vectors();
    EXPECT_EQ(lgbcge.dash[0], 4) << "the dash pattern put back";
    EXPECT_EQ(lgbcge.cur_pen, 2) << "the pen put back";
    EXPECT_EQ(lggraf.pt_symbol, 1) << "the point symbol put back";
    EXPECT_TRUE(contains(pic, alone(setup, [] {
        grmov(40, 35); grseg(240, 35); grseg(240, 170); grseg(40, 170); grseg(40, 35);
    }), "the box"));
    // A dotted grid line at each major tick inside the area: dots only.
    for (int i = 1; i + 1 < px.t.n; ++i) {
        Vecs dots = alone(setup, [&] { lggraf.pt_symbol = 0; grpun(px.pos[i], 35); grpun(px.pos[i], 170); });
        EXPECT_TRUE(contains(pic, dots, "grid dots at both ends"));
        for (const TekVec &v : dots)
            EXPECT_TRUE(v.x0 == v.x1 && v.y0 == v.y1);
    }
    // Four sides: the ticks of the top and the right point outwards there.
    EXPECT_TRUE(contains(pic, alone(setup, [&] { grmov(px.pos[3], 170); grseg(px.pos[3], 170 + px.major); }),
                         "a tick on the top"));
    EXPECT_TRUE(contains(pic, alone(setup, [&] { grmov(240, py.pos[2]); grseg(240 + py.major, py.pos[2]); }),
                         "a tick on the right"));

    // A grid in a pen of its own: with that pen hidden, the picture is the
    // one without a grid.
    page();
    setup();
    utcorn(0, 0, "x", "y");
    Vecs plain = vectors();
    page();
    setup();
    defpen(3, 0);
    zol_clear();
    utcorn(0, 3, "x", "y");
    EXPECT_EQ(vectors(), plain);
    page();
    setup();
    zol_clear();
    utcorn(0, 3, "x", "y");
    EXPECT_GT(vectors().size(), plain.size() + px.t.n + py.t.n - 5) << "the grid lines";
}

TEST(Frame, RoomForLabelsAndTitles)
{
    page();
    utarea(0, 1, -1e-9, 1e-9);
    double room[4];
    lg_frame_room(0, "x", "y", room);
    lg_axis_plan p;
    ASSERT_EQ(lg_axis_plan_make(1, 0, 0, &p), 0);
    lg_box b[LG_TICK_MAX + 2];
    int n;
    lg_axis_boxes(p, "y", b, &n);
    double left = 40;
    for (int i = 0; i < n; ++i)
        left = std::min(left, b[i].x0);
    EXPECT_NEAR(room[0], 40 - left, 1e-9) << "as far left as the y title";
    EXPECT_GT(room[3], 0) << "the y factor stands above the area";
    EXPECT_GT(room[2], p.size * 8 * 2) << "labels and the x title below";
}

TEST(Frame, Polar)
{
    page(5);
    grarea(60, 200, 30, 170);
    utarea(0, 5, 0, 360);
    zol_clear();
    ASSERT_EQ(utcorn(0, -1, "radius", nullptr), 0);
    TekPic pic = tek_decode(zol_tek_flush());
    int dots = 0, lines = 0, far = 0;
    for (const TekVec &v : pic.vecs) {
        (v.x0 == v.x1 && v.y0 == v.y1 ? dots : lines)++;
        double r = std::hypot(v.x1 / 4.0 - 130, v.y1 / 4.0 - 100);
        if (r > 72)
            ++far;                               // angle labels outside the circle
    }
    EXPECT_GT(dots, 200) << "dotted rays and circles";
    EXPECT_GT(lines, 150) << "the outer circle, ticks and labels";
    EXPECT_GT(far, 30);
}

TEST(Graph, OnlyThePointsLine)
{
    const double x[] = {1, 2, 3}, y[] = {4, 9, 5};
    zol_start();
    defpag(100, 100);
    grmov(0, 0);
    coord(1);
    ASSERT_EQ(utgraf(x, y, 3, 1), 0);
    const double want[4] = {1, 3, 4, 9};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(lgbc2d.win[2][i], want[i]);
    Vecs v = vectors(), lines;
    for (const TekVec &t : v)
        if (t.x0 != t.x1 || t.y0 != t.y1)
            lines.push_back(t);
    EXPECT_EQ(lines, (Vecs{{0, 0, 200, 400}, {200, 400, 400, 80}})) << "no rise from the lower edge, no drop";

    // Gaps: a value that is not a number, or 0 on a log axis; a point alone
    // is a dot.
    const double gx[] = {1, 2, NAN, 4, 5, 6, 7}, gy[] = {1, 2, 3, 4, 0, 6, 7};
    zol_start();
    defpag(100, 100);
    coord(3);
    utarea(1, 7, 1, 10);
    zol_clear();
    ASSERT_EQ(utgraf(gx, gy, 7, 0), 0);
    TekPic p = tek_decode(zol_tek_flush());
    int dots = 0, segs = 0;
    for (const TekVec &t : p.vecs)
        (t.x0 == t.x1 && t.y0 == t.y1 ? dots : segs)++;
    EXPECT_EQ(segs, 2) << "1-2 and 6-7";
    EXPECT_EQ(dots, 1) << "4 alone";
    EXPECT_EQ(numerr(58), 0) << "no logarithm of 0 asked for";

    // Scale 3: the window rounded out to the ticks.
    const double sx[] = {0.123, 9.87}, sy[] = {-1.23, 4.56};
    zol_start();
    defpag(256, 195);
    grarea(40, 240, 35, 170);
    coord(1);
    ASSERT_EQ(utgraf(sx, sy, 2, 3), 0);
    EXPECT_EQ(lgbc2d.win[2][0], 0);
    EXPECT_EQ(lgbc2d.win[2][1], 10);
    EXPECT_EQ(lgbc2d.win[2][2], -2);
    EXPECT_EQ(lgbc2d.win[2][3], 5);
    // All values equal: scale 1 keeps the window (error 5), 3 widens it.
    const double fx[] = {1, 2}, fy[] = {5, 5};
    EXPECT_EQ(utgraf(fx, fy, 2, 1), 5);
    EXPECT_EQ(utgraf(fx, fy, 2, 3), 0);
    EXPECT_LT(lgbc2d.win[2][2], 5);
    EXPECT_GT(lgbc2d.win[2][3], 5);
}

TEST(Calendar, DatesAndLayouts)
{
    struct Case { const char *layout; double t; const char *want; };
    const Case cases[] = {
        {"%Y-%m-%dT%H:%M:%S", 0, "1970-01-01T00:00:00"},
        {"%Y-%m-%d", 951782400, "2000-02-29"},
        {"%Y-%m-%d %H:%M:%S", -1, "1969-12-31 23:59:59"},
        {"%d %b %y, day %j", 1293753600, "31 Dec 10, day 365"},
        {"%Y/%m/%d %H:%M", 253402300740.0, "9999/12/31 23:59"},
        {"100%% %Y", -62167219200.0, "100% 0000"},
    };
    char buf[64];
    for (const Case &c : cases) {
        int n = lg_time_text(c.layout, c.t, buf, (int)sizeof buf);
        EXPECT_EQ(std::string(buf, (size_t)std::max(n, 0)), c.want) << c.layout;
    }
    EXPECT_EQ(lg_time_text("%Y-%m-%d", 0, buf, 9), -1) << "does not fit";
    EXPECT_EQ(lg_time_text("%Y", NAN, buf, 9), -1);
    for (long long d = -800000; d <= 3000000; d += 997) {
        long long y;
        int m, dd;
        lg_civil_from_days(d, &y, &m, &dd);
        ASSERT_EQ(lg_days_from_civil(y, m, dd), d);
        ASSERT_TRUE(m >= 1 && m <= 12 && dd >= 1 && dd <= 31);
    }
}
