// test_examples.cpp -- every example program runs in batch mode (-b) to its
// end, and its picture holds what the example is about.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "tekdec.h"
#include "zoltest.h"

namespace {

// Runs examples/NAME -b with input on standard input; the Tek stream and the
// messages come back.
ZolRun run_example(const std::string &name, const std::string &input = "")
{
    return zol_run(std::string(ZOL_BINARY_DIR) + "/examples/" + name + " -b", input);
}

// The vectors drawn between clear number k and the next (k = 1: the first page).
std::vector<TekVec> page(const TekPic &p, int k)
{
    std::vector<TekVec> v;
    int clears = 0;
    int at = 0;                                      // index into p.vecs, in event order
    for (const TekEvent &e : p.events) {
        if (e.kind == TekEvent::CLEAR)
            ++clears;
        if (e.kind == TekEvent::DRAW) {
            if (clears == k)
                v.push_back(p.vecs[at]);
            ++at;
        }
    }
    return v;
}

// The device point of a graphic point on the examples' page (the whole
// screen, 256 x 195 mm), rounded as the pipeline rounds it.
std::pair<int, int> dev(double x, double y)
{
    static bool ready = false;
    if (!ready) {
        zol_start();
        defpag(256, 195);
        ready = true;
    }
    double X, Y;
    lgcvgf(x, y, &X, &Y);
    return {(int)std::floor(X + 0.5), (int)std::floor(Y + 0.5)};
}

TekVec seg(double x0, double y0, double x1, double y1)
{
    auto [a, b] = dev(x0, y0);
    auto [c, d] = dev(x1, y1);
    return {a, b, c, d};
}

bool has(const std::vector<TekVec> &v, const TekVec &want)
{
    for (const TekVec &e : v)
        if (e == want || (e.x0 == want.x1 && e.y0 == want.y1 && e.x1 == want.x0 && e.y1 == want.y0))
            return true;
    return false;
}

// The terminal's cross-hair report: the key, then Hi-X, Lo-X, Hi-Y, Lo-Y.
std::string gin_report(char key, int x, int y)
{
    return {key, (char)(TEK_HI | (x >> 5)), (char)(TEK_LOX | (x & 31)), (char)(TEK_HI | (y >> 5)),
            (char)(TEK_LOY | (y & 31))};
}

// One page drawn, then the end's clear: status 0, no stray bytes, no message.
TekPic one_page(const std::string &name, const std::string &input = "")
{
    ZolRun r = run_example(name, input);
    EXPECT_EQ(r.status, 0) << name;
    EXPECT_EQ(r.err, "") << name;
    TekPic p = tek_decode(r.out);
    EXPECT_EQ(p.bad, 0) << name;
    EXPECT_EQ(p.clears, 2) << name << ": the page and the end";
    EXPECT_TRUE(tek_last_page(p).empty()) << name << ": the end clears the screen";
    return p;
}

} // namespace

void PrintTo(const TekVec &v, std::ostream *os) { *os << tek_show(v); }

TEST(Examples, FunctionPlot)
{
    std::vector<TekVec> v = page(one_page("funplot"), 1);
    EXPECT_TRUE(has(v, seg(40, 40, 240, 40))) << "the area's lower edge";
    EXPECT_TRUE(has(v, seg(40, 105, 240, 105))) << "the t axis at y = 0";
    const double major = 5 * 0.35;                   // the axes' major tick on this page
    for (int t = 0; t <= 10; t += 2) {
        SCOPED_TRACE(t);
        EXPECT_TRUE(has(v, seg(40 + 20 * t, 40, 40 + 20 * t, 40 - major))) << "below the lower edge";
    }
    EXPECT_GT(v.size(), 600u) << "curve, dashed envelope, labels";
}

TEST(Examples, LogLogGraph)
{
    std::vector<TekVec> v = page(one_page("loglog"), 1);
    EXPECT_TRUE(has(v, seg(40, 30, 240, 30))) << "the frame";
    // The window is the data's range rounded outwards to one digit (x 0.2 ..
    // 500, y 0.2 .. 40000): the first measurement, (0.2, 0.268), stands on
    // the left edge, above the lower one.
    double x[40], y[40], w[4];
    for (int i = 0; i < 40; ++i) {                   // the example's data
        x[i] = 0.2 * std::pow(2500.0, i / 39.0);
        y[i] = 3 * std::pow(x[i], 1.5) * (1 + 0.08 * std::sin(i * 2.7));
    }
    lgfmm_log(y, 40, &w[2], &w[3]);
    lgarrestr_log(w[2], w[3], &w[2], &w[3]);
    EXPECT_DOUBLE_EQ(w[2], 0.2);
    EXPECT_DOUBLE_EQ(w[3], 40000);
    double gy = 30 + (std::log10(y[0]) - std::log10(0.2)) / (std::log10(40000) - std::log10(0.2)) * 140;
    auto [px, py] = dev(40, gy);
    bool found = false;
    for (const TekVec &e : v)
        found |= e.x0 == px && e.y0 == py && e.x1 > px;
    EXPECT_TRUE(found) << "the graph starts at " << px << "," << py;
}

TEST(Examples, PolarRose)
{
    std::vector<TekVec> v = page(one_page("rose"), 1);
    // Every petal point lies within radius 1 (300 units about the centre
    // 512, 380); the tips reach it at the six petal angles.
    int tips = 0;
    for (const TekVec &e : v) {
        double d = std::hypot(e.x1 - 512, e.y1 - 380);
        if (std::fabs(d - 300) < 2)
            ++tips;
    }
    EXPECT_GT(tips, 6);
    EXPECT_GT(v.size(), 1000u);
}

TEST(Examples, Figures)
{
    std::vector<TekVec> v = page(one_page("figures"), 1);
    // The largest circle: radius 18 mm about (220, 150) mm, starting on its right.
    std::pair<int, int> start = dev(238, 150);
    EXPECT_TRUE([&] {
        for (const TekVec &e : v)
            if (e.x0 == start.first && e.y0 == start.second)
                return true;
        return false;
    }());
    EXPECT_GT(v.size(), 800u);
}

TEST(Examples, SeveralPages)
{
    ZolRun r = run_example("pages");
    EXPECT_EQ(r.status, 0);
    TekPic p = tek_decode(r.out);
    EXPECT_EQ(p.bad, 0);
    ASSERT_EQ(p.clears, 5) << "four pages and the end";
    for (int k = 1; k <= 4; ++k) {
        SCOPED_TRACE(k);
        std::vector<TekVec> v = page(p, k);
        EXPECT_TRUE(has(v, {1022, 0, 1022, 779})) << "the frame (the right edge rounds inwards)";
        int star = 0;                                // long strokes: the star's
        for (const TekVec &e : v)
            star += std::hypot(e.x1 - e.x0, e.y1 - e.y0) > 200;
        EXPECT_EQ(star, 4 + (3 + 2 * k)) << "the frame's four sides and 3 + 2k points";
    }
}

TEST(Examples, GraphicCursor)
{
    // One key for the pause of the start, then the terminal's reports.
    std::string in = " " + gin_report('A', 512, 400) + gin_report('B', 200, 600) +
                     gin_report('q', 0, 0);
    TekPic p = one_page("cursor", in);
    EXPECT_EQ(p.gins, 3);
    std::vector<TekVec> v = page(p, 1);
    // A plus marker on each point: its vertical stroke through the point (in
    // one piece or two that meet there).
    for (auto [x, y] : {std::pair{512, 400}, std::pair{200, 600}}) {
        SCOPED_TRACE(x);
        int lo = y, hi = y;
        for (const TekVec &e : v)
            if (e.x0 == x && e.x1 == x && std::min(e.y0, e.y1) <= y && std::max(e.y0, e.y1) >= y) {
                lo = std::min({lo, e.y0, e.y1});
                hi = std::max({hi, e.y0, e.y1});
            }
        EXPECT_LT(lo, y);
        EXPECT_GT(hi, y);
    }
}

#ifdef ZOL_FORTRAN_EXAMPLE
TEST(Examples, TheFortranFunctionPlotDrawsTheCPicture)
{
    ZolRun c = run_example("funplot");
    ZolRun f = zol_run(std::string(ZOL_FORTRAN_EXAMPLE) + " -b");
    EXPECT_EQ(f.status, 0);
    EXPECT_EQ(f.err, "");
    TekPic p = tek_decode(f.out), r = tek_decode(c.out);
    EXPECT_EQ(p.bad, 0);
    EXPECT_EQ(p.clears, 2);
    EXPECT_GT(p.vecs.size(), 600u);
    EXPECT_TRUE(p.vecs == r.vecs) << p.vecs.size() << " vectors, C's " << r.vecs.size();
    EXPECT_TRUE(f.out == c.out) << "the same bytes, prompts included";
}
#endif
