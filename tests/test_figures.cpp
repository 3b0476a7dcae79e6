// test_figures.cpp -- circles and ellipses: vertex counts, start and end
// points, the pen left at the centre, the checks, and the bounds that keep
// huge or undefined figures from stalling the program.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "tekdec.h"
#include "zoltest.h"

namespace {

using Vecs = std::vector<TekVec>;

// A page of 100 x 100 mm at 4 device units per mm, pen at (50, 50), and
// what fn then draws.
Vecs figure(const std::function<void()> &fn)
{
    zol_start();
    defpag(100, 100);
    grmov(50, 50);
    fn();
    return tek_decode(zol_tek_flush()).vecs;
}

void expect_pen_at(double x, double y)
{
    double cx, cy;
    int st;
    grcoor(&cx, &cy, &st);
    EXPECT_DOUBLE_EQ(cx, x);
    EXPECT_DOUBLE_EQ(cy, y);
}

} // namespace

void PrintTo(const TekVec &v, std::ostream *os) { *os << tek_show(v); }

TEST(Figures, CirclesInGraphicUnits)
{
    struct Case { double r; size_t chords; int x0, y0; const char *why; };
    const Case kCases[] = {
        {1, 7, 204, 200, "trunc(2 pi + 2) = 8 vertices"},
        {10, 63, 240, 200, "64 vertices"},
        {-10, 63, 160, 200, "a negative radius starts on the left"},
        {0, 1, 200, 200, "radius 0: one chord of no length"},
    };
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.why);
        Vecs v = figure([&] { grcer(c.r, 0, nullptr); });
        ASSERT_EQ(v.size(), c.chords);
        EXPECT_EQ(v.front().x0, c.x0);
        EXPECT_EQ(v.front().y0, c.y0);
        EXPECT_EQ(v.back().x1, c.x0) << "closed";
        EXPECT_EQ(v.back().y1, c.y0);
        expect_pen_at(50, 50);
        EXPECT_EQ(lgbc2d.mode, MODE_GRAPHIC);
    }
    // The mirror image through the centre: the vertex of -r is that of r turned
    // half round.
    Vecs pos = figure([] { grcer(10, 0, nullptr); });
    Vecs neg = figure([] { grcer(-10, 0, nullptr); });
    for (size_t i = 0; i < pos.size(); ++i)
        EXPECT_NEAR(neg[i].x1, 400 - pos[i].x1, 1) << i;
}

TEST(Figures, CirclesInUserUnits)
{
    Vecs want = figure([] { grcer(10, 0, nullptr); });
    // User unit 10 mm: a user radius of 1 is the same circle. The window is
    // changed just before: the count reads the new scales, not the old (1 mm).
    Vecs got = figure([] {
        grarea(0, 100, 0, 100);
        coord(1);
        utarea(0, 100, 0, 100);
        utmov(5, 5);
        utarea(0, 10, 0, 10);
        utcer(1, 0, nullptr);
    });
    EXPECT_EQ(got, want);
    EXPECT_EQ(lgbc2d.mode, MODE_USER);
    double u, v;
    int st;
    utcoor(&u, &v, &st);
    EXPECT_DOUBLE_EQ(u, 5);
    EXPECT_DOUBLE_EQ(v, 5);

    // Not linear: error 24 and nothing drawn, also for the ellipse.
    Vecs none = figure([] {
        coord(2);
        utarea(1, 10, 1, 10);
        utcer(1, 0, nullptr);
        EXPECT_EQ(ulterr(), 24);
        lgbcer.last_error = 0;
        utellisse(1, 0.5, 0, 0, nullptr);
        EXPECT_EQ(ulterr(), 24);
    });
    EXPECT_TRUE(none.empty());
}

TEST(Figures, Ellipses)
{
    EXPECT_EQ(figure([] { grellisse(2, 0, 0, 0, nullptr); }),
              figure([] { grcer(2, 0, nullptr); })) << "eccentricity 0: the circle";

    Vecs v = figure([] { grellisse(20, 0.6, 0, 0, nullptr); });
    ASSERT_EQ(v.size(), 126u) << "trunc(2 pi 20 + 2) = 127 vertices";
    int xmin = 9999, xmax = -1, ymin = 9999, ymax = -1;
    for (const TekVec &e : v) {
        xmin = std::min(xmin, e.x1);
        xmax = std::max(xmax, e.x1);
        ymin = std::min(ymin, e.y1);
        ymax = std::max(ymax, e.y1);
    }
    EXPECT_EQ(xmin, 118) << "centre x 50 - 0.6, semi-axis 20: (29.4 .. 69.4) mm";
    EXPECT_EQ(xmax, 278);
    EXPECT_EQ(ymin, 136) << "semi-axis 20 sqrt(1 - 0.36) = 16";
    EXPECT_EQ(ymax, 264);
    EXPECT_EQ(v.front().x0, 278) << "phi 0: tracing starts at the right";
    expect_pen_at(50, 50);

    // The start angle in the current unit.
    Vecs deg = figure([] { grellisse(20, 0.6, 90, 0, nullptr); });
    Vecs rad = figure([] {
        angoli(0);
        grellisse(20, 0.6, lgbccs.pi / 2, 0, nullptr);
    });
    EXPECT_EQ(deg, rad);
    EXPECT_EQ(deg.front().x0, 198) << "phi 90: starts at the top, x = 49.4 mm";
    EXPECT_EQ(deg.front().y0, 264);

    for (double e : {1.0, -0.1, std::nan("")}) {
        SCOPED_TRACE(e);
        Vecs bad = figure([e] { grellisse(2, e, 0, 0, nullptr); });
        EXPECT_TRUE(bad.empty());
        EXPECT_EQ(ulterr(), 81);
    }
}

TEST(Figures, DashedFigures)
{
    const int mine[] = {3, -2, 0};
    const int keep[] = {0, 5};
    Vecs solid = figure([] { grcer(10, 0, nullptr); });
    Vecs dashed = figure([&] { grcer(10, -1, mine); });
    EXPECT_EQ(lgbcge.dash[0], 3);
    EXPECT_EQ(lgbcge.dash[1], -2);
    EXPECT_NE(dashed, solid);
    EXPECT_EQ(dashed.front().x0, 240);
    EXPECT_EQ(dashed.front().y0, 200);
    Vecs kept = figure([&] {
        deftrt(mine);
        grcer(10, -1, keep);                        // first entry 0: the current pattern
    });
    EXPECT_EQ(kept, dashed);
    EXPECT_EQ(figure([&] {
        deftrt(mine);
        grcer(10, -1, nullptr);                     // no pattern: the current one
    }), dashed);
}

TEST(Figures, UndefinedAndHugeFigures)
{
    for (double r : {std::nan(""), HUGE_VAL, -HUGE_VAL}) {
        SCOPED_TRACE(r);
        EXPECT_TRUE(figure([r] { grcer(r, 0, nullptr); }).empty());
        expect_pen_at(50, 50);
        EXPECT_TRUE(figure([r] { grellisse(r, 0.5, 0, 0, nullptr); }).empty());
        EXPECT_TRUE(figure([r] { grellisse(2, 0.5, r, 0, nullptr); }).empty()) << "start angle";
    }
    // A radius of 10^9 mm keeps 100,000 vertices: every chord and the first
    // move lie outside the page and raise the window error once each.
    Vecs v = figure([] { grcer(1e9, 0, nullptr); });
    EXPECT_TRUE(v.empty());
    EXPECT_EQ(numerr(18), 100000);
    expect_pen_at(50, 50);
}
