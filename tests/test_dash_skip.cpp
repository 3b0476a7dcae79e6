// test_dash_skip.cpp -- dashed segments that leave the screen: the pattern is
// stepped over the invisible part by arithmetic and the visible dashes keep
// the phase they would have drawn piece by piece; and dashes finer than the
// screen: a segment along which one period covers less than one address is
// drawn solid, its phase stepped on.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "tekdec.h"
#include "zoltest.h"

namespace {
void dash_to(double x, double y)
{
    lgbc2d.cur[0][0] = x;
    lgbc2d.cur[0][1] = y;
    lgploi(PL_DASH);
}
} // namespace

TEST(DashSkip, PhaseCarriesOverAnInvisibleStretch)
{
    zol_start();
    int pattern[] = {3, -2, 0};
    deftrt(pattern);
    lgbc2d.cur[0][0] = -5000;
    lgbc2d.cur[0][1] = 50;
    lgploi(PL_MOVE);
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
    lgploi(PL_MOVE);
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

namespace {

// The styled segment drawn piece by piece, every entry boundary through lgplof:
// what the arithmetic skip must reproduce.
void piecewise_dash()
{
    double *cur = lgbc2d.cur[0];
    double px = cur[0], py = cur[1];
    int t = std::abs(lggraf.tek_pen);
    double dx = lgbccf.dash_from[0], dy = lgbccf.dash_from[1];
    double len = std::sqrt((px - dx) * (px - dx) + (py - dy) * (py - dy));
    if (len != 0) {
        double ux = (px - dx) / len, uy = (py - dy) / len;
        if (lgbccf.prev_mode != 4) {
            lgbccf.dash_left = 0;
            lgbccf.dash_idx = -1;
        }
        double rem = len;
        while (rem > 0) {
            if (lgbccf.dash_left <= 0) {
                if (++lgbccf.dash_idx > 10 || lgbcge.dash[lgbccf.dash_idx] == 0)
                    lgbccf.dash_idx = 0;
                int v = lgbcge.dash[lgbccf.dash_idx];
                lgbccf.dash_left = std::abs(v);
                lgbcpn.pen_state = v < 0 ? -t : t;
            }
            double r = rem - lgbccf.dash_left;
            lgbccf.dash_left = -r;
            if (r < 0) {
                lgplof(px, py);
                break;
            }
            lgplof(px - ux * r, py - uy * r);
            rem = r;
        }
    }
    cur[0] = px;
    cur[1] = py;
    lgbccf.dash_from[0] = px;
    lgbccf.dash_from[1] = py;
    lgbccf.prev_mode = PL_DASH;
}

struct Step { double x, y; int action; int pattern[11]; };

std::string draw(const std::vector<Step> &steps, bool piecewise)
{
    zol_start();
    zol_clear();
    for (const Step &s : steps) {
        if (s.pattern[0] != 0)
            deftrt(s.pattern);                     // a new pattern in the middle of a line
        lgbc2d.cur[0][0] = s.x;
        lgbc2d.cur[0][1] = s.y;
        if (s.action == 4 && piecewise)
            piecewise_dash();
        else
            lgploi(s.action);
    }
    return zol_tek_flush();
}

} // namespace

TEST(DashSkip, DrawsWhatPieceByPieceDrawingDraws)
{
    std::mt19937 rng(20261218);
    std::uniform_real_distribution<double> near(-60, 320), far(-3000, 3000);
    std::uniform_int_distribution<int> len(1, 40), coin(0, 9);
    for (int iter = 0; iter < 3000; ++iter) {
        std::vector<Step> steps;
        Step first{near(rng), near(rng), 0, {0}};
        for (int i = 0, n = 1 + coin(rng) % 4; i < n; ++i)
            first.pattern[i] = len(rng) * (i % 2 ? -1 : 1);
        steps.push_back(first);
        for (int i = 0, n = 1 + coin(rng); i < n; ++i) {
            bool out = coin(rng) < 3;
            Step s{out ? far(rng) : near(rng), out ? far(rng) : near(rng), 4, {0}};
            if (coin(rng) == 0)                    // a shorter pattern while the line goes on
                s.pattern[0] = len(rng), s.pattern[1] = -len(rng);
            steps.push_back(s);
        }
        std::string a = draw(steps, false), b = draw(steps, true);
        if (a != b) {
            ADD_FAILURE() << "case " << iter << ": the skip draws otherwise";
            break;
        }
    }
}

TEST(DashSkip, AnAbsurdlyLongSegmentEnds)
{
    zol_start();
    int pattern[] = {3, -2, 0};
    deftrt(pattern);
    lgbc2d.cur[0][0] = 10;
    lgbc2d.cur[0][1] = 50;
    lgploi(PL_MOVE);
    dash_to(1e17, 50);                             // entries below the length's resolution
    EXPECT_EQ(lgbc2d.cur[0][0], 1e17);
}

// Graphic units are k device units along x and ky along y; the pen at (0, 0).
void dash_scale(double k, double ky, const std::vector<int> &pattern)
{
    zol_start();
    zol_identity(1023, 779, k);
    lgbccf.fwd[3] = ky;
    std::vector<int> p = pattern;
    p.push_back(0);
    deftrt(p.data());
    lgbc2d.cur[0][0] = lgbc2d.cur[0][1] = 0;
    lgploi(PL_MOVE);
    zol_clear();
}

TEST(DashSolid, APeriodBelowOneAddressIsDrawnSolidAndKeepsItsPhase)
{
    // Pattern 3, -2: a period of 5 graphic units.
    struct Case { double k, ky, x, y; size_t vecs; const char *why; };
    const Case kCases[] = {
        {0.1, 0.1, 1001.5, 0, 1, "half an address a period: one vector"},
        {0.2, 0.2, 1001.5, 0, 201, "one address a period: dashed"},
        {0.1, 10, 1001.5, 0, 1, "along x the period is a tenth of an address"},
        {0.1, 10, 0, 1001.5, 201, "along y it is fifty addresses (clipped at the top)"},
    };
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.why);
        dash_scale(c.k, c.ky, {3, -2});
        dash_to(c.x, c.y);
        TekPic p = tek_decode(zol_tek_flush());
        if (c.vecs == 1) {
            ASSERT_EQ(p.vecs.size(), 1u);
            EXPECT_EQ(tek_show(p.vecs[0]), tek_show(TekVec{0, 0, 100, 0}));
        } else {
            EXPECT_GT(p.vecs.size(), 10u);
        }
        // 200 periods and 1.5 into the drawn entry, either way.
        EXPECT_EQ(lgbccf.dash_idx, 0);
        EXPECT_NEAR(lgbccf.dash_left, 1.5, 1e-9);
        EXPECT_GT(lgbcpn.pen_state, 0);
    }
    // The phase runs on into a segment that is dashed again.
    dash_scale(0.1, 10, {3, -2});
    dash_to(1001.5, 0);
    zol_tek_flush();
    zol_clear();
    dash_to(1001.5, 50);                           // 1.5 drawn, 2 gap, 3 drawn, ...
    TekPic p = tek_decode(zol_tek_flush());      // (a stream of its own: y is what counts)
    ASSERT_GE(p.vecs.size(), 2u);
    EXPECT_EQ(p.vecs[0].y0, 0);
    EXPECT_EQ(p.vecs[0].y1, 15);
    EXPECT_EQ(p.vecs[1].y0, 35);
    EXPECT_EQ(p.vecs[1].y1, 65);
}

// A 1 mm pattern zigzagging across a 3 m page shrunk onto the screen: 200
// segments of about 3 m, each drawn solid as one vector instead of 1500
// dashes.
TEST(DashSolid, AHostileDashedPageSendsOneVectorASegment)
{
    zol_start();
    zol_gf_open(zol_gf("dash_dense"));
    lg_page_header();
    EXPECT_EQ(lgcflg(), GF_CMD_LAST);
    TekPic p = tek_decode(zol_tek_flush());
    EXPECT_EQ(p.vecs.size(), 200u);
    EXPECT_EQ(p.bad, 0);
}

namespace {

// The moves and draws a polyline sends, from a move to its first point on:
// solid (PL_LINE) or dashed (PL_DASH) with a first dash longer than the
// whole line. Device units are 4 graphic units; the screen window 0..w x 0..h.
std::vector<std::string> pen_path(const std::vector<std::pair<double, double>> &pts, int action,
                                  double w, double h)
{
    zol_start();
    zol_identity(w, h, 4);
    int pattern[] = {127, -1, 0};
    deftrt(pattern);
    zol_clear();
    for (size_t i = 0; i < pts.size(); ++i) {
        lgbc2d.cur[0][0] = pts[i].first / 4;
        lgbc2d.cur[0][1] = pts[i].second / 4;
        lgploi(i == 0 ? PL_MOVE : action);
    }
    std::vector<std::string> out;
    for (const TekEvent &e : tek_decode(zol_tek_flush()).events)
        if (e.kind == TekEvent::MOVE || e.kind == TekEvent::DRAW)
            out.push_back((e.kind == TekEvent::MOVE ? "move " : "draw ") + std::to_string(e.x) +
                          "," + std::to_string(e.y));
    return out;
}

} // namespace

// A segment whose visible stretch (the screen window and the two addresses
// around it, where the dashes are walked piece by piece) is empty, one point
// or only one of its ends still ends where it ends: the next segment clips
// from there, and the dashed line draws what the solid line draws.
TEST(DashSkip, ASegmentSeenOnlyAtOneEndStillEndsThere)
{
    // A 800 x 400 window, the middle point 2 addresses right of its edge.
    std::vector<std::pair<double, double>> enter = {{840, 280}, {802, 120}, {780, 80}};
    EXPECT_EQ(pen_path(enter, PL_DASH, 800, 400),
              (std::vector<std::string>{"move 800,116", "draw 780,80"}));

    // Cases at the right edge of a square window 0..800, turned and mirrored
    // onto every edge, the middle point moved by one address either way too.
    using Pts = std::vector<std::pair<double, double>>;
    struct Case { Pts pts; const char *why; };
    const Case kCases[] = {
        {{{840, 280}, {802, 120}, {780, 80}}, "enters: only the end of the first segment near"},
        {{{780, 80}, {802, 120}, {840, 280}, {780, 200}}, "leaves: only the start of the second"},
        {{{812, 792}, {792, 812}, {780, 700}}, "only the corner (802, 802) of the first near"},
        {{{840, 280}, {830, 120}, {780, 80}}, "the first nowhere near"},
        {{{802, 120}, {802, 300}, {780, 300}}, "the first along the edge, 2 beyond it"},
    };
    auto turn = [](int s, std::pair<double, double> p) {
        double x = p.first, y = p.second;
        if (s & 1) x = 800 - x;
        if (s & 2) y = 800 - y;
        if (s & 4) std::swap(x, y);
        return std::make_pair(x, y);
    };
    for (const Case &c : kCases) {
        for (int s = 0; s < 8; ++s) {
            for (int shift = -1; shift <= 1; ++shift) {
                Pts pts = c.pts;
                pts[1].first += shift;
                for (auto &p : pts)
                    p = turn(s, p);
                SCOPED_TRACE(std::string(c.why) + ", symmetry " + std::to_string(s) +
                             ", shifted " + std::to_string(shift));
                std::vector<std::string> solid = pen_path(pts, PL_LINE, 800, 800);
                EXPECT_EQ(pen_path(pts, PL_DASH, 800, 800), solid);
            }
        }
    }
}
