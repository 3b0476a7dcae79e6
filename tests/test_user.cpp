// test_user.cpp -- user-coordinate systems, the plot driver and the drawing
// primitives built on it.
#include <gtest/gtest.h>

#include <cmath>

#include "tekdec.h"
#include "zoltest.h"

namespace {

void window(double x0, double x1, double y0, double y1, double a0, double a1, double b0, double b1,
            int type)
{
    double w[4] = {x0, x1, y0, y1}, a[4] = {a0, a1, b0, b1};
    for (int i = 0; i < 4; ++i) {
        lgbc2d.win[2][i] = w[i];
        lgbc2d.win[1][i] = a[i];
    }
    lgbc2d.coord_type = (uint8_t)type;
    lgbc2d.xform_ok = 0;
}

// A page of 100 x 100 mm shown at 4 device units per mm: graphic x -> 4x.
void page100()
{
    zol_start();
    ASSERT_EQ(defpag(100, 100), 0);
    grmov(0, 0);
}

TekPic picture() { return tek_decode(zol_tek_flush()); }

using Vecs = std::vector<TekVec>;

} // namespace

TEST(User, ForwardAndBackInEachSystem)
{
    struct Case {
        int type;
        double w[4], u, v, gx, gy;
        const char *why;
    };
    const Case cases[] = {
        {1, {0, 100, 0, 50}, 50, 25, 7, 3.5, "linear"},
        {2, {1, 1000, 0, 50}, 10, 25, 2 + 10.0 / 3, 3.5, "log x: a third of the way"},
        {3, {0, 100, 1, 100}, 50, 10, 7, 3.5, "log y: half way"},
        {4, {1, 100, 1, 10000}, 10, 100, 7, 3.5, "log-log"},
        {5, {0, 5, 0, 360}, 5, 90, 7, 6, "polar: the top centre"},
        {9, {0, 100, 0, 50}, 50, 25, 7, 3.5, "a type with no transform of its own is linear"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        zol_start();
        window(c.w[0], c.w[1], c.w[2], c.w[3], 2, 12, 1, 6, c.type);
        double gx = -1, gy = -1;
        ASSERT_EQ(lgcvug(c.u, c.v, &gx, &gy), 0);
        EXPECT_NEAR(gx, c.gx, 1e-9);
        EXPECT_NEAR(gy, c.gy, 1e-9);
        double u, v;
        lgcvgu(gx, gy, &u, &v);
        EXPECT_NEAR(u, c.u, 1e-9);
        EXPECT_NEAR(v, c.v, 1e-9);
    }
    zol_start();                                    // the polar centre maps back to 0, 0
    window(0, 5, 0, 360, 2, 12, 1, 6, 5);
    double r, a;
    lgcvgu(7, 3.5, &r, &a);
    EXPECT_DOUBLE_EQ(r, 0);
    EXPECT_DOUBLE_EQ(a, 0);
}

TEST(User, RefusedWindowsAndPoints)
{
    struct Case {
        int type;
        double w[4], u, v;
        int err;
        const char *why;
    };
    const Case cases[] = {
        {2, {0, 1000, 0, 1}, 10, 0.5, 7, "log x window from 0"},
        {3, {0, 1, -1, 10}, 0.5, 5, 7, "log y window below 0"},
        {4, {1, 10, 0, 10}, 5, 5, 7, "log-log with y from 0"},
        {5, {-1, 5, 0, 360}, 1, 0, 8, "polar with a negative smallest radius"},
        {3, {0, 1, 1, 10}, 0.5, 0, 58, "log y value 0"},
        {2, {1, 10, 0, 1}, -3, 0.5, 58, "log x value below 0"},
        {5, {0, 5, 0, 360}, -1, 0, 57, "polar negative radius"},
        {1, {-1e308, 1e308, 0, 1}, 0, 0.5, 5, "a width beyond the doubles"},
        {1, {0, 1, 0, 1e-308}, 0.5, 0, 5, "a height no scale reaches"},
        {5, {0, 1e308, 0, 360}, 1, 0, 5, "radii beyond half the doubles"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        zol_start();
        window(c.w[0], c.w[1], c.w[2], c.w[3], 0, 10, 0, 10, c.type);
        double gx = 123, gy = 456;
        EXPECT_EQ(lgcvug(c.u, c.v, &gx, &gy), c.err);
        EXPECT_EQ(ulterr(), c.err);
        EXPECT_EQ(gx, 123);                         // outputs not written
        EXPECT_EQ(gy, 456);
        if (c.err == 7 || c.err == 8 || c.err == 5) {   // and again, until the window changes
            EXPECT_EQ(lgbc2d.xform_ok, 0);
            EXPECT_EQ(lgcvug(c.u, c.v, &gx, &gy), c.err);
            EXPECT_EQ(numerr(c.err), 2);
        }
    }
}

TEST(User, RadiusAndAngle)
{
    struct Case { double x, y; int radians; double r, a; };
    const Case cases[] = {
        {-1, 0, 0, 1, 180}, {0, -1, 0, 1, 270}, {1, 1, 0, std::sqrt(2.0), 45},
        {-1, 0, 1, 1, M_PI}, {0, -1, 1, 1, 1.5 * M_PI}, {0, 0, 0, 0, 0},
    };
    for (const Case &c : cases) {
        zol_start();
        angoli(c.radians ? 0 : 1);
        double r = -1, a = -1;
        lgcvcp(&r, &a, c.x, c.y);
        EXPECT_NEAR(r, c.r, 1e-12) << c.x << "," << c.y;
        EXPECT_NEAR(a, c.a, 1e-12) << c.x << "," << c.y;
    }
}

TEST(Driver, LineLeavesAndReentersThePage)
{
    zol_start();
    ASSERT_EQ(defpag(20, 15), 0);                   // 80 x 60 device units
    grmov(10, 10);
    EXPECT_EQ(lgplot(PL_LINE, 30, 10), 18);
    EXPECT_DOUBLE_EQ(lgbc2d.cur[0][0], 30);
    EXPECT_EQ(lgbc2d.pos_code[0], 2);
    EXPECT_EQ(ulterr(), 18);
    lgbcer.last_error = 0;
    EXPECT_EQ(lgplot(PL_LINE, 10, 5), 0);
    EXPECT_EQ(ulterr(), 0);                         // coming back raises nothing
    TekPic p = picture();
    EXPECT_EQ(p.vecs, (Vecs{{40, 40, 80, 40}, {80, 30, 40, 20}}));
    EXPECT_EQ(p.moves.back(), std::make_pair(80, 30));
}

// A segment from inside the window to inside goes the driver's short way;
// in every coordinate system it must leave what lgplo1 leaves: the current
// points, the position code, the result and the bytes. The second run
// draws the same points as lgplot's steps 4 and 5 describe them.
TEST(Driver, SegmentsInsideTheWindowAsLgplo1DrawsThem)
{
    struct Sys { int type; double w[4]; };
    const Sys systems[] = {
        {1, {0, 50, 0, 20}}, {2, {1, 1e4, 0, 20}}, {3, {0, 50, 0.1, 100}},
        {4, {1, 1e4, 0.1, 100}}, {5, {0, 10, 0, 360}}, {0, {-5, 5, -5, 5}},
    };
    for (const Sys &y : systems) {
        SCOPED_TRACE(y.type);
        std::string bytes[2];
        for (int way = 0; way < 2; ++way) {
            page100();
            window(y.w[0], y.w[1], y.w[2], y.w[3], 10, 90, 10, 90, y.type);
            lgbc2d.mode = MODE_USER;
            lgplot(PL_MOVE, y.w[0], y.w[2]);
            uint64_t s = 4010;
            for (int i = 0; i < 200; ++i) {
                s = s * 6364136223846793005ull + 1442695040888963407ull;
                double u = y.w[0] + (y.w[1] - y.w[0]) * (double)(s >> 40) / 16777216.0;
                double v = y.w[2] + (y.w[3] - y.w[2]) * (double)((s >> 16) & 0xFFFFFF) / 16777216.0;
                if (i == 100)
                    lgbc2d.xform_ok = 0;            // a stale transform on the way
                if (i == 150)
                    lggraf.tek_pen = -lggraf.tek_pen;   // the pen lifted meanwhile
                if (way == 0) {
                    ASSERT_EQ(utseg(u, v), 0);
                } else {
                    lgbc2d.cur[2][0] = u;
                    lgbc2d.cur[2][1] = v;
                    ASSERT_EQ(lgcvug(u, v, &lgbc2d.cur[0][0], &lgbc2d.cur[0][1]), 0);
                    lgploi(PL_LINE);
                }
                ASSERT_EQ(lgbc2d.pos_code[2], 0);
                ASSERT_EQ(lgbc2d.cur[2][0], u);
            }
            bytes[way] = zol_tek_flush();
        }
        EXPECT_EQ(bytes[0], bytes[1]);
        EXPECT_GT(tek_decode(bytes[0]).vecs.size(), 150u);
    }
}

TEST(Driver, SinglePointsOutsideDrawNothing)
{
    zol_start();
    ASSERT_EQ(defpag(20, 15), 0);
    grmov(10, 10);
    std::string before = zol_tek_flush();
    EXPECT_EQ(grsim(25, 5), 18);
    EXPECT_EQ(grpun(25, 5), 18);
    EXPECT_DOUBLE_EQ(lgbc2d.cur[0][0], 25);
    EXPECT_TRUE(tek_decode(zol_tek_flush().substr(before.size())).vecs.empty());
}

TEST(Driver, UserLineClippedInUserValues)
{
    page100();
    window(1, 100, 0, 10, 0, 100, 0, 100, 2);       // log x over the whole page
    utmov(10, 5);
    EXPECT_EQ(utseg(1000, 5), 20);                  // leaves at x = 100: the right edge
    EXPECT_EQ(lgbc2d.pos_code[2], 2);
    TekPic p = picture();
    ASSERT_EQ(p.vecs.size(), 1u);
    EXPECT_EQ(p.vecs[0], (TekVec{200, 200, 400, 200}));
    // below the window on a log axis: the window error, then the conversion's
    EXPECT_EQ(utmov(-1, 5), 58);
    EXPECT_EQ(numerr(20), 2);
    // A window at half the doubles' range and ends beyond it, whose differences
    // overflow: the line y = x / 2 still cut at both edges.
    page100();
    const double h = 1.7976931348623157e308 / 2;
    window(-h, h, -h, h, 0, 100, 0, 100, 1);
    utmov(-1e308, -5e307);
    utseg(1e308, 5e307);
    p = picture();
    ASSERT_EQ(p.vecs.size(), 1u);
    EXPECT_EQ(p.vecs[0], (TekVec{0, 100, 400, 300}));
}

TEST(Driver, SynchronisingTheModes)
{
    page100();
    window(0, 10, 0, 10, 0, 100, 0, 100, 1);        // user unit = 10 mm
    lgagrn(3);
    EXPECT_EQ(ulterr(), 23);
    utmov(2, 2);                                    // pen at 20, 20 mm
    grmov(50, 50);
    EXPECT_EQ(utmovr(1, 0), 0);                     // from the last user point: 3, 2
    EXPECT_DOUBLE_EQ(lgbc2d.cur[0][0], 30);
    grmov(50, 50);
    EXPECT_EQ(utsegr(1, 0), 0);                     // from the pen: 5, 5 -> 6, 5
    EXPECT_DOUBLE_EQ(lgbc2d.cur[2][0], 6);
    EXPECT_DOUBLE_EQ(lgbc2d.cur[0][0], 60);
    grseg(60, 80);                                  // continues from the pen
    TekPic p = picture();
    EXPECT_EQ(p.vecs, (Vecs{{200, 200, 240, 200}, {240, 200, 240, 320}}));

    // text moved the pen: lgagrn(2) finds it in user values
    lgbc2d.cur[0][0] = 95;
    lgbc2d.cur[0][1] = 50;
    lgagrn(MODE_USER);
    EXPECT_DOUBLE_EQ(lgbc2d.cur[2][0], 9.5);
    EXPECT_EQ(lgbc2d.pos_code[2], 0);
    EXPECT_EQ(lgbc2d.mode, 0);                      // the mode stays that of the last call
}

TEST(Driver, DashedPrimitivesAndTheirPattern)
{
    page100();
    const int none[] = {0, 9};
    const int mine[] = {5, -5, 0};
    grmov(0, 0);
    grtra(20, 0, mine);                             // 5 drawn, 5 gap, twice
    EXPECT_EQ(lgbcge.dash[0], 5);
    grmov(0, 10);
    grtra(10, 10, none);                            // keeps 5, -5
    EXPECT_EQ(lgbcge.dash[0], 5);
    EXPECT_EQ(lgbcge.dash[1], -5);
    TekPic p = picture();
    EXPECT_EQ(p.vecs, (Vecs{{0, 0, 20, 0}, {40, 0, 60, 0}, {0, 40, 20, 40}}));
}

TEST(Driver, AreaAndWindowChecks)
{
    page100();
    EXPECT_EQ(grarea(1, 1, 0, 5), 4);
    EXPECT_EQ(grarea(-1, 5, 0, 5), 3);
    EXPECT_EQ(grarea(0, 101, 0, 5), 3);
    EXPECT_EQ(utarea(0, 10, 5, 5), 5);
    EXPECT_EQ(utarea(NAN, 10, 0, 5), 5);
    lgbc2d.xform_ok = 1;
    EXPECT_EQ(grarea(10, 20, 10, 20), 0);
    EXPECT_EQ(lgbc2d.xform_ok, 0);
    EXPECT_EQ(lgbc2d.win[1][1], 20);
    EXPECT_EQ(utarea(-5, 5, -1, 1), 0);
    EXPECT_EQ(lgbc2d.win[2][0], -5);
}

TEST(Driver, PolarCurveClippedToTheWindow)
{
    page100();
    // radius 0..10 by angle 0..90 degrees, on the whole page
    window(0, 10, 0, 90, 0, 100, 0, 100, 5);
    utmov(8, 0);
    int errs = 0;
    for (int a = 5; a <= 180; a += 5)               // leaves the angle window at 90
        errs += utseg(8, a) != 0;
    EXPECT_EQ(errs, 18);
    TekPic p = picture();
    ASSERT_FALSE(p.vecs.empty());
    for (const TekVec &v : p.vecs) {                // a quarter circle in the upper right half
        EXPECT_GE(v.x1, 200);
        EXPECT_GE(v.y1, 200);
    }
    EXPECT_EQ(p.vecs.back().x1, 200);               // the last piece ends at 90 degrees
    EXPECT_EQ(p.vecs.back().y1, 360);
}

TEST(Run, OpenPagesAndEnd)
{
    zol_reset();
    setenv("ZOLFA", zol_variant("batch").c_str(), 1);
    ASSERT_EQ(inizio(), 0);
    zol_clear();                                    // capture from here on
    EXPECT_EQ(lgbcge.page, 1);
    double w, h;
    paglim(&w, &h);
    EXPECT_DOUBLE_EQ(w, lggraf.dev_w / lggraf.dev_xres);
    EXPECT_DOUBLE_EQ(h, lggraf.dev_h / lggraf.dev_yres);
    EXPECT_EQ(inizio(), 9);                         // already open
    EXPECT_EQ(lgbcge.page, 1);

    retpag();
    EXPECT_DOUBLE_EQ(lgbc2d.cur[0][0], 0);
    EXPECT_DOUBLE_EQ(lgbc2d.cur[0][1], 0);
    grmov(10, 10);
    lggraf.end_park = 1;
    lggraf.end_x = 50;
    lggraf.end_y = 60;
    pagina();
    EXPECT_EQ(lgbcge.page, 2);
    EXPECT_DOUBLE_EQ(lgbc2d.cur[0][0], 50);         // parked
    EXPECT_DOUBLE_EQ(lgbc2d.cur[0][1], 60);
    lggraf.end_park = 0;
    canpag();
    EXPECT_EQ(lgbcge.page, 3);
    EXPECT_DOUBLE_EQ(lgbc2d.cur[0][0], 50);
    grseg(100, 60);
    fine();
    EXPECT_EQ(lggraf.last_page, 1);
    TekPic p = tek_decode(zol_tek());
    Vecs lines;                                     // without the pen-down dots
    for (const TekVec &v : p.vecs)
        if (v.x0 != v.x1 || v.y0 != v.y1)
            lines.push_back(v);
    ASSERT_EQ(lines.size(), 5u);                    // the frame and one line
    EXPECT_EQ(lines[1], (TekVec{1022, 0, 1022, 779}));   // the right side too
    EXPECT_EQ(p.clears, 3);                         // two page changes and the end
    EXPECT_EQ(p.bad, 0);
    EXPECT_EQ(tek_last_page(p).size(), 0u);         // the end clears the screen
}
