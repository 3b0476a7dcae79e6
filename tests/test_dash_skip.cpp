// test_dash_skip.cpp -- dashed segments that leave the screen: the pattern is
// stepped over the invisible part by arithmetic and the visible dashes keep
// the phase they would have drawn piece by piece.
#include <gtest/gtest.h>

#include "tekdec.h"
#include "zoltest.h"

namespace {
void dash_to(double x, double y)
{
    lgbc2d.cur[0][0] = x;
    lgbc2d.cur[0][1] = y;
    lgploi(4);
}
}  // namespace

TEST(DashSkip, PhaseCarriesOverAnInvisibleStretch)
{
    zol_start();
    int pattern[] = {3, -2, 0};
    deftrt(pattern);
    lgbc2d.cur[0][0] = -5000;
    lgbc2d.cur[0][1] = 50;
    lgploi(0);
    zol_clear();
    dash_to(-998.5, 50);                           // 4001.5 mm off the screen: 800 periods and 1.5
    EXPECT_EQ(lgbccf.dash_idx, 0);
    EXPECT_NEAR(lgbccf.dash_left, 1.5, 1e-9);
    EXPECT_GT(lgbcpn.pen_state, 0);
    dash_to(10, 50);                               // enters the screen at x = 0
    TekPic p = tek_decode(zol_tek_flush());
    // From -998.5: 1.5 drawn to -997, then gap 2 and drawn 3 in periods of 5:
    // drawn [-995 + 5k, -992 + 5k], so [0, 3] and [5, 8] on the screen.
    double k = lgbccf.fwd[0];                      // device units per mm along x
    const double want[][2] = {{0, 3}, {5, 8}};
    ASSERT_EQ(p.vecs.size(), 2u);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(p.vecs[i].x0, want[i][0] * k, 1.0);
        EXPECT_NEAR(p.vecs[i].x1, want[i][1] * k, 1.0);
        EXPECT_EQ(p.vecs[i].y0, p.vecs[i].y1);
    }
}

TEST(DashSkip, LeavingTheScreenEndsWithThePhaseOfTheWholeLength)
{
    zol_start();
    int pattern[] = {1, -1, 0};
    deftrt(pattern);
    lgbc2d.cur[0][0] = 10;
    lgbc2d.cur[0][1] = 20;
    lgploi(0);
    zol_clear();
    dash_to(10 + 1000000.25, 20);                  // a kilometre to the right
    EXPECT_EQ(lgbccf.dash_idx, 0) << "1000000 mm is 500000 periods; 0.25 into a drawn entry";
    EXPECT_NEAR(lgbccf.dash_left, 0.75, 1e-6);
    TekPic p = tek_decode(zol_tek_flush());
    double k = lgbccf.fwd[0];
    double right = lgbccf.scr_win[1];
    ASSERT_FALSE(p.vecs.empty());
    // The dashes up to the window edge, one mm drawn in every two.
    int expected = (int)((right / k - 10) / 2.0);
    EXPECT_NEAR((double)p.vecs.size(), expected, 1.0);
    for (const TekVec &v : p.vecs)
        EXPECT_LE(v.x1, right + 0.5);
    EXPECT_EQ(lgbc2d.cur[0][0], 10 + 1000000.25);
}
