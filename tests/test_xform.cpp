// test_xform.cpp -- the device transform: fitting modes, rotation, mirrors,
// tiles, edge snap and the lazy recomputation.
#include <gtest/gtest.h>

#include <cmath>

#include "zoltest.h"

namespace {

// A plain setup: no rotation or mirror, factors and base factors 1,
// res device units per graphic unit, the given window and mode.
void setup(double res, double gx1, double gy1, int mode)
{
    zol_start();
    lggraf.dev_xres = lggraf.dev_yres = res;
    lggraf.scr_w = 1023;
    lggraf.scr_h = 780;
    lgbccf.base_x = lgbccf.base_y = 1;
    lgbccf.fac_x = lgbccf.fac_y = 1;
    lgbccf.rot_cos = 1;
    lgbccf.rot_sin = 0;
    lgbccf.mirror_x = lgbccf.mirror_y = 1;
    double w[4] = {0, gx1, 0, gy1};
    for (int i = 0; i < 4; ++i)
        lgbccf.grl_win[i] = w[i];
    lgbccf.fit_mode = mode;
    lgbccf.xform_ok = 0;
}

void to_dev(double gx, double gy, double *X, double *Y) { lgcvgf(gx, gy, X, Y); }

} // namespace

TEST(Xform, SmallPictureShrinksTheScreenWindowToItsSize)
{
    setup(40, 10, 5, -2);
    double X, Y;
    to_dev(0, 0, &X, &Y);
    EXPECT_DOUBLE_EQ(X, 0);
    EXPECT_DOUBLE_EQ(Y, 0);
    to_dev(10, 5, &X, &Y);
    EXPECT_DOUBLE_EQ(X, 400);
    EXPECT_DOUBLE_EQ(Y, 200);
    EXPECT_EQ(lgbccf.xform_ok, 1);
    double x0, x1, y0, y1;
    schlim(&x0, &x1, &y0, &y1);
    EXPECT_DOUBLE_EQ(x0, 0);
    EXPECT_DOUBLE_EQ(x1, 400);
    EXPECT_DOUBLE_EQ(y0, 0);
    EXPECT_DOUBLE_EQ(y1, 200);
    EXPECT_DOUBLE_EQ(lgbccf.dev_cx, 200);
    EXPECT_DOUBLE_EQ(lgbccf.dev_cy, 100);
    EXPECT_DOUBLE_EQ(lgbccf.ctr_x, 5);
    EXPECT_DOUBLE_EQ(lgbccf.ctr_y, 2.5);
}

TEST(Xform, FittingModesScaleTheAxes)
{
    struct Case { int mode; double gx1, kx, ky; const char *why; };
    const Case cases[] = {
        {-2, 40, 40 * 1023.0 / 1600, 40 * 1023.0 / 1600, "too wide, uniform shrink"},
        {-3, 40, 40 * 1023.0 / 1600, 40 * 780.0 / 200, "too wide, each axis fills"},
        {-2, 10, 40, 40, "fits: natural size"},
        {4, 10, 40 * 1023.0 / 400, 40 * 1023.0 / 400, "mode 4 always rescales"},
        {5, 10, 40 * 1023.0 / 400, 40 * 780.0 / 200, "mode 5 always fills"},
        {0, 40, 40, 40, "mode 0 never rescales"},
        {1, 40, 40, 40, "tiling keeps the natural size"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        setup(40, c.gx1, 5, c.mode);
        lgbccf.scr_win[0] = 0;
        lgbccf.scr_win[1] = 1023;
        lgbccf.scr_win[2] = 0;
        lgbccf.scr_win[3] = 780;
        lgpfcv();
        EXPECT_NEAR(lgbccf.kx, c.kx, 1e-9);
        EXPECT_NEAR(lgbccf.ky, c.ky, 1e-9);
    }
}

TEST(Xform, ModeZeroKeepsTheCentres)
{
    setup(4, 100, 100, 0);
    lgbccf.ctr_x = 7;
    lgbccf.ctr_y = 9;
    lgbccf.dev_cx = 11;
    lgbccf.dev_cy = 13;
    double X, Y;
    to_dev(7, 9, &X, &Y);
    EXPECT_DOUBLE_EQ(X, 11);
    EXPECT_DOUBLE_EQ(Y, 13);
    EXPECT_DOUBLE_EQ(lgbccf.scr_win[1], 1023);   // the whole screen
    EXPECT_DOUBLE_EQ(lgbccf.scr_win[3], 780);
}

TEST(Xform, NegativeModeStartsAgainFromTheWholeScreen)
{
    setup(40, 10, 5, -2);
    lgpfcv();
    EXPECT_DOUBLE_EQ(lgbccf.scr_win[1], 400);
    lgbccf.grl_win[1] = 20;                        // a wider picture next time
    lgpfcv();
    EXPECT_DOUBLE_EQ(lgbccf.scr_win[1], 800);
}

TEST(Xform, QuarterTurnSwapsTheBoundingBox)
{
    setup(4, 100, 50, -2);
    lgbccf.rot_cos = 0;
    lgbccf.rot_sin = 1;
    lgpfcv();
    EXPECT_DOUBLE_EQ(lgbccf.ext_w, 50);
    EXPECT_DOUBLE_EQ(lgbccf.ext_h, 100);
    EXPECT_DOUBLE_EQ(lgbccf.scr_win[1], 200);
    EXPECT_DOUBLE_EQ(lgbccf.scr_win[3], 400);
    double X, Y;                                   // the lower right corner comes to the lower left
    to_dev(100, 0, &X, &Y);
    EXPECT_NEAR(X, 200, 1e-9);
    EXPECT_NEAR(Y, 400, 1e-9);
    to_dev(0, 50, &X, &Y);
    EXPECT_NEAR(X, 0, 1e-9);
    EXPECT_NEAR(Y, 0, 1e-9);
}

TEST(Xform, RotatedAndMirroredRoundTrip)
{
    struct Case { double deg, mx, my; };
    const Case cases[] = {{30, -1, 1}, {30, 1, -1}, {200, -1, -1}, {0, -1, 1}, {90, 1, -1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.deg);
        setup(4, 100, 60, 2);
        lgbccf.scr_win[1] = 1023;
        lgbccf.scr_win[3] = 780;
        lgbccf.rot_cos = std::cos(c.deg * M_PI / 180);
        lgbccf.rot_sin = std::sin(c.deg * M_PI / 180);
        lgbccf.mirror_x = c.mx;
        lgbccf.mirror_y = c.my;
        lgbccf.fac_x = 1.5;
        for (double gx : {0.0, 13.0, 100.0})
            for (double gy : {0.0, 41.0, 60.0}) {
                double X, Y, bx, by;
                lgcvgf(gx, gy, &X, &Y);
                lgcvfg(X, Y, &bx, &by);
                EXPECT_NEAR(bx, gx, 1e-9);
                EXPECT_NEAR(by, gy, 1e-9);
            }
    }
    // one mirror turns the picture over: x grows to the left
    setup(4, 100, 60, 2);
    lgbccf.scr_win[1] = 1023;
    lgbccf.scr_win[3] = 780;
    lgbccf.mirror_x = -1;
    double Xa, Ya, Xb, Yb;
    lgcvgf(0, 0, &Xa, &Ya);
    lgcvgf(10, 0, &Xb, &Yb);
    EXPECT_GT(Xa, Xb);
}

TEST(Xform, EdgeSnapOnlyWithinATenThousandth)
{
    setup(1, 1000, 500, 2);
    lgbccf.scr_win[1] = 1000;
    lgbccf.scr_win[3] = 500;
    lgpfcv();                                       // identity: graphic = device
    double X, Y;
    lgcvgf(1000 * (1 + 5e-5), 500 * (1 + 5e-5), &X, &Y);
    EXPECT_DOUBLE_EQ(X, 1000);
    EXPECT_DOUBLE_EQ(Y, 500);
    lgcvgf(1000 * (1 + 2e-4), 500 * (1 + 2e-4), &X, &Y);
    EXPECT_DOUBLE_EQ(X, 1000 * (1 + 2e-4));
    EXPECT_DOUBLE_EQ(Y, 500 * (1 + 2e-4));
    lgcvgf(999.99, 0, &X, &Y);                      // inside: untouched
    EXPECT_DOUBLE_EQ(X, 999.99);
}

TEST(Xform, TiledPictureStartsAtTheLowerLeftTile)
{
    // 512 x 390 mm at 4 units per mm is about twice the screen each way
    setup(4, 512, 390, 1);
    lgbccf.scr_win[0] = 0;
    lgbccf.scr_win[1] = 1023;
    lgbccf.scr_win[2] = 0;
    lgbccf.scr_win[3] = 779;
    lgbccf.tile_step = 2.0;
    lgpfcv();
    double qx = 1023.0 / 2048, qy = 779.0 / 1560;
    EXPECT_DOUBLE_EQ(lgbccf.ext_w, qx);
    EXPECT_DOUBLE_EQ(lgbccf.ext_h, qy);
    EXPECT_DOUBLE_EQ(lgbccf.ctr_x, 512 * qx / 2);
    EXPECT_DOUBLE_EQ(lgbccf.ctr_y, 390 * qy / 2);
    EXPECT_DOUBLE_EQ(lgbccf.tile_dx, 1023.0 / 4);   // one tile: a screen width in mm
    EXPECT_DOUBLE_EQ(lgbccf.tile_dy, 779.0 / 4);
    double X, Y;
    lgcvgf(0, 0, &X, &Y);                           // the window's corner at the screen's
    EXPECT_NEAR(X, 0, 1e-9);
    EXPECT_NEAR(Y, 0, 1e-9);
    // the next tile along x shows the piece that begins where the first ended
    lgbccf.ctr_x += lgbccf.tile_dx;
    lgcvgf(1023.0 / 4, 0, &X, &Y);
    EXPECT_NEAR(X, 0, 1e-9);

    // with 20 per cent overlap the step is 80 per cent of a tile
    setup(4, 512, 390, 1);
    lgbccf.scr_win[1] = 1023;
    lgbccf.scr_win[3] = 779;
    lgbccf.tile_step = 2 - 0.02 * 20;
    lgpfcv();
    EXPECT_NEAR(lgbccf.tile_dx, 0.8 * 1023.0 / 4, 1e-9);
}

TEST(Xform, RotatedTileFitsTheScreen)
{
    for (double deg : {20.0, 45.0, 60.0, 90.0, 135.0}) {
        SCOPED_TRACE(deg);
        setup(4, 600, 500, 1);
        lgbccf.scr_win[1] = 1023;
        lgbccf.scr_win[3] = 779;
        lgbccf.tile_step = 2;
        double c = std::cos(deg * M_PI / 180), s = std::sin(deg * M_PI / 180);
        lgbccf.rot_cos = std::fabs(c) < 1e-5 ? 0 : c;
        lgbccf.rot_sin = std::fabs(s) < 1e-5 ? 0 : s;
        lgpfcv();
        ASSERT_GT(lgbccf.tile_dx, 0);
        // the first tile: from the window corner to twice its centre
        double tx1 = 2 * lgbccf.ctr_x, ty1 = 2 * lgbccf.ctr_y;
        for (double gx : {0.0, tx1})
            for (double gy : {0.0, ty1}) {
                double X, Y;
                lgcvgf(gx, gy, &X, &Y);
                EXPECT_GE(X, -1e-6);
                EXPECT_LE(X, 1023 + 1e-6);
                EXPECT_GE(Y, -1e-6);
                EXPECT_LE(Y, 779 + 1e-6);
            }
    }
}

TEST(Xform, SettersRecomputeLazily)
{
    zol_start();
    lgpfcv();
    double X0, Y0, X1, Y1;
    lgcvgf(10, 10, &X0, &Y0);
    defrot(90);                                     // clears the flag
    EXPECT_EQ(lgbccf.xform_ok, 0);
    lgcvgf(10, 10, &X1, &Y1);
    EXPECT_EQ(lgbccf.xform_ok, 1);
    EXPECT_NE(X0, X1);
    // a field changed behind the setters' back is not seen while the flag holds
    lgbccf.fac_x = 4;
    double X2, Y2;
    lgcvgf(10, 10, &X2, &Y2);
    EXPECT_DOUBLE_EQ(X2, X1);
}
