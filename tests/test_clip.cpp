// test_clip.cpp -- position codes, segment clipping and the pen motion of
// lgplof, asserted on the decoded picture.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "tekdec.h"
#include "zoltest.h"

namespace {

// Graphic units are device units (times k); screen window 0..w by 0..h.
void identity(double w, double h, double k = 1)
{
    zol_start();
    zol_identity(w, h, k);
}

void move_to(double x, double y)
{
    lgbcpn.pen_state = -1;
    lgplof(x, y);
}

void draw_to(double x, double y)
{
    lgbcpn.pen_state = 1;
    lgplof(x, y);
}

TekPic picture() { return tek_decode(zol_tek_flush()); }

} // namespace

TEST(Clip, PositionCodes)
{
    const double box[4] = {0, 400, 0, 200};
    struct Case { double x, y; int code; };
    const Case cases[] = {
        {100, 100, 0}, {400, 200, 0}, {0, 0, 0}, {-1, 100, 1}, {401, 100, 2},
        {100, -1, 4}, {100, 201, 8}, {-1, 201, 9}, {401, -1, 6},
    };
    for (const Case &c : cases) {
        double p[2] = {c.x, c.y};
        EXPECT_EQ(lgpos(p, 2, box), c.code) << c.x << "," << c.y;
    }
    double p1[1] = {5};
    EXPECT_EQ(lgpos(p1, 0, box), 0);
    const double box3[6] = {0, 1, 0, 1, 0, 1};
    double p3[3] = {0.5, 0.5, 2};
    EXPECT_EQ(lgpos(p3, 3, box3), 32);
}

TEST(Clip, OnlyTheOutsideEndMoves)
{
    const double box[4] = {0, 400, 0, 200};
    struct Case {
        double x0, y0, x1, y1;
        bool rejected;
        double cx0, cy0, cx1, cy1;
        const char *why;
    };
    const Case cases[] = {
        {100, 100, 500, 100, false, 100, 100, 400, 100, "leaves at the right"},
        {500, 100, 300, 150, false, 400, 125, 300, 150, "enters from the right"},
        {-100, -100, 500, 500, false, 0, 0, 200, 200, "crosses two corners"},
        {-50, 300, -10, 500, true, 0, 0, 0, 0, "both left and above"},
        {-100, 250, 100, 350, true, 0, 0, 0, 0, "passes above the corner"},
        {100, 100, 200, 150, false, 100, 100, 200, 150, "inside: untouched"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        double p0[2] = {c.x0, c.y0}, p1[2] = {c.x1, c.y1};
        int c0 = lgpos(p0, 2, box), c1 = lgpos(p1, 2, box);
        uint8_t rej = 7;
        lgzac(p0, p1, box, &c0, &c1, &rej, 2);
        EXPECT_EQ(rej != 0, c.rejected);
        if (!c.rejected) {
            EXPECT_NEAR(p0[0], c.cx0, 1e-9);
            EXPECT_NEAR(p0[1], c.cy0, 1e-9);
            EXPECT_NEAR(p1[0], c.cx1, 1e-9);
            EXPECT_NEAR(p1[1], c.cy1, 1e-9);
            EXPECT_EQ(c0, 0);
            EXPECT_EQ(c1, 0);
        }
    }
}

TEST(Clip, SegmentLeavingAndReenteringTheWindow)
{
    identity(400, 200);
    move_to(100, 100);
    draw_to(500, 100);
    EXPECT_DOUBLE_EQ(lgbccf.prev_dev[0], 500);    // remembered unclipped
    EXPECT_EQ(lgbccf.prev_code, 2);
    draw_to(300, 150);
    TekPic p = picture();
    ASSERT_EQ(p.vecs.size(), 2u);
    EXPECT_EQ(p.vecs[0], (TekVec{100, 100, 400, 100}));
    EXPECT_EQ(p.vecs[1], (TekVec{400, 125, 300, 150}));
    ASSERT_EQ(p.moves.size(), 2u);
    EXPECT_EQ(p.moves[1], std::make_pair(400, 125));
    EXPECT_EQ(p.bad, 0);
}

TEST(Clip, SegmentsOutsideDrawNothing)
{
    identity(400, 200);
    move_to(100, 100);
    lgbcpn.pen_state = 1;
    lgbccf.prev_dev[0] = -50;
    lgbccf.prev_dev[1] = 300;
    lgbccf.prev_code = 9;
    draw_to(-10, 500);
    draw_to(-10, 600);
    // a run outside, then back in: exactly the visible part of the last piece
    draw_to(200, 100);
    TekPic p = picture();
    ASSERT_EQ(p.vecs.size(), 1u);
    // the segment from (-10, 600) to (200, 100) enters at the top edge
    double x = -10 + 210 * (400.0 / 500);
    EXPECT_NEAR(p.vecs[0].x0, x, 1);
    EXPECT_EQ(p.vecs[0].y0, 200);
    EXPECT_EQ(p.vecs[0].x1, 200);
    EXPECT_EQ(p.vecs[0].y1, 100);
    EXPECT_NEAR(p.moves.back().first, x, 1);
}

TEST(Clip, LiftedPenOutsideSendsNothing)
{
    identity(400, 200);
    move_to(100, 100);
    move_to(500, 100);
    EXPECT_EQ(picture().moves, (std::vector<std::pair<int, int>>{{100, 100}}));
    EXPECT_EQ(lgbccf.prev_code, 2);
}

TEST(Clip, RoundingHalvesUpward)
{
    struct Case { double g; int dev; };
    const Case cases[] = {{99.5, 100}, {99.49, 99}, {0.5, 1}, {0.49, 0}};
    for (const Case &c : cases) {
        identity(400, 200);
        move_to(c.g, 10);
        EXPECT_DOUBLE_EQ(lgbccf.prev_dev[0], c.dev) << c.g;
    }
    identity(400, 200);
    move_to(400, 10);                               // on the edge is inside
    EXPECT_EQ(lgbccf.prev_code, 0);
}

TEST(Clip, TrackOnlyAndHiddenPen)
{
    identity(400, 200);
    move_to(10, 10);
    lgbcpn.pen_state = 0;
    lgplof(50, 50);                                 // remembered, not sent
    draw_to(60, 50);
    TekPic p = picture();
    ASSERT_EQ(p.vecs.size(), 1u);
    EXPECT_EQ(p.vecs[0].x1, 60);

    identity(400, 200);
    move_to(10, 10);
    std::string before = zol_tek_flush();
    lgbcpn.pen_hidden = 1;
    draw_to(300, 100);
    EXPECT_DOUBLE_EQ(lgbccf.prev_dev[0], 10);       // not even remembered
    lgbcpn.pen_hidden = 0;
    EXPECT_TRUE(tek_decode(zol_tek_flush().substr(before.size())).vecs.empty());
}

TEST(Clip, NonFinitePointIsNeverDrawn)
{
    identity(400, 200);
    move_to(10, 10);
    draw_to(NAN, 50);                               // nothing to draw to
    draw_to(100, 100);                              // nor from it
    draw_to(200, 100);
    TekPic p = picture();
    ASSERT_EQ(p.vecs.size(), 1u);
    EXPECT_EQ(p.vecs[0], (TekVec{100, 100, 200, 100}));
    EXPECT_EQ(p.bad, 0);
}

TEST(Clip, PointOnAFractionalEdgeStaysInside)
{
    identity(1022.7, 779);                          // a window shrunk to the picture
    move_to(0, 0);
    draw_to(1022.7, 0);                             // rounds to 1023: outside by rounding only
    draw_to(1022.7, 779);
    draw_to(1023.4, 779);                           // really outside: clipped at 1022.7
    TekPic p = picture();
    EXPECT_EQ(p.vecs, (std::vector<TekVec>{{0, 0, 1022, 0}, {1022, 0, 1022, 779},
                                           {1022, 779, 1022, 779}}));
}

TEST(Clip, OverflowingClipDrawsNothingWrong)
{
    zol_start();
    defpag(256, 195);
    defris(0);
    deffat(2.5e305);                               // device differences overflow to infinity
    grmov(0, 0);
    grseg(256, 195);                               // a diagonal through the centre
    TekPic p = tek_decode(zol_tek_flush());
    for (const TekVec &v : p.vecs)
        EXPECT_NE(v.y0 == v.y1 && v.x0 != v.x1, true) << "no horizontal stroke: " << tek_show(v);
    EXPECT_TRUE(std::isfinite(lgbccf.last_sent[0]) && std::isfinite(lgbccf.last_sent[1]));
}

// The point path takes a short way for a segment from inside the screen
// window to inside (one for lgploi and the plot driver, one for a polyline
// run) and the general way for everything else; at the edges both must
// round, snap and clip alike. Each case draws S, P, Q with the pen down
// through lgploi, through lg_polyline, through grseg and through lgplot in
// the graphic-area mode (page and area wide enough for every point) and
// expects the same bytes from all four, the state after P, and the picture.
TEST(Clip, EveryPathRoundsAndClipsAlike)
{
    struct Case {
        double x0, x1;                              // screen window x (y: 0..700)
        double px;                                  // P = (px, 100); S = (500, 100), Q = (500, 200)
        double dev;                                 // device x of P after rounding
        int code;                                   // its position code
        std::vector<TekVec> vecs;
        const char *why;
    };
    const double big = 1e19;
    const Case cases[] = {
        {0, 1000, 1000.05, 1000, 0, {{500, 100, 1000, 100}, {1000, 100, 500, 200}},
         "a hair past a whole edge: on it"},
        {0, 1022.7, 1022.6, 1022, 0, {{500, 100, 1022, 100}, {1022, 100, 500, 200}},
         "rounds past a fractional edge: rounded inward"},
        {0, 1022.3, 1022.35, 1022, 0, {{500, 100, 1022, 100}, {1022, 100, 500, 200}},
         "snapped onto a fractional edge below a half"},
        {0, 1000, -0.7, -1, 1, {{500, 100, 0, 100}, {0, 100, 500, 200}},
         "rounds to -1: outside, clipped at 0"},
        {0, 1000, big, big, 2, {{500, 100, 1000, 100}, {1000, 200, 500, 200}},
         "beyond every integer: outside (the way back enters at y = 200)"},
    };
    const double xs[2] = {0, 500}, ys[2] = {100, 200};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        std::string bytes[4];
        for (int way = 0; way < 4; ++way) {
            identity(1000, 700);
            lgbccf.scr_win[0] = c.x0;
            lgbccf.scr_win[1] = c.x1;
            const double wide[4] = {-1e300, 1e300, -1e300, 1e300};
            std::copy(wide, wide + 4, lgbc2d.win[0]);
            std::copy(wide, wide + 4, lgbc2d.win[1]);
            lgbc2d.mode = way == 3 ? MODE_AREA : MODE_GRAPHIC;
            lgbc2d.pos_code[0] = lgbc2d.pos_code[1] = 0;
            lgbc2d.cur[0][0] = 500;
            lgbc2d.cur[0][1] = 100;
            lgploi(PL_MOVE);
            double px[2] = {c.px, xs[1]}, py[2] = {ys[0], ys[1]};
            if (way == 0) {
                lgbc2d.cur[0][0] = px[0];
                lgbc2d.cur[0][1] = py[0];
                lgploi(PL_LINE);
                EXPECT_EQ(lgbccf.prev_dev[0], c.dev);
                EXPECT_EQ(lgbccf.prev_code, c.code);
                lgbc2d.cur[0][0] = px[1];
                lgbc2d.cur[0][1] = py[1];
                lgploi(PL_LINE);
            } else if (way == 1) {
                lg_polyline(px, py, 2);
            } else if (way == 2) {
                grseg(px[0], py[0]);
                grseg(px[1], py[1]);
            } else {
                lgplot(PL_LINE, px[0], py[0]);
                lgplot(PL_LINE, px[1], py[1]);
                EXPECT_EQ(lgbc2d.cur[1][0], px[1]);
            }
            bytes[way] = zol_tek_flush();
        }
        EXPECT_EQ(bytes[1], bytes[0]) << "polyline run";
        EXPECT_EQ(bytes[2], bytes[0]) << "grseg";
        EXPECT_EQ(bytes[3], bytes[0]) << "lgplot, graphic area";
        EXPECT_EQ(tek_decode(bytes[0]).vecs, c.vecs);
    }
}

// Segments of every magnitude through and around a window that is not whole
// units, rotated and mirrored: every vector the terminal receives lies inside
// the window. (The device addresses that reach lgmov are asserted inside the
// device, which a Debug build checks here on every vector.)
TEST(Clip, FarPointsReachTheTerminalInsideTheWindow)
{
    std::mt19937_64 rng(7);
    std::uniform_real_distribution<double> u(-1, 1), w(0, 1);
    for (int setup = 0; setup < 3; ++setup) {
        SCOPED_TRACE(setup);
        zol_start();
        zol_identity(1023, 779);
        const double win[3][4] = {{0, 1023, 0, 779}, {100.3, 900.7, 50.5, 700.2}, {0, 1, 0, 1}};
        for (int i = 0; i < 4; ++i)
            lgbccf.scr_win[i] = win[setup][i];
        const double c = std::cos(0.5), s = std::sin(0.5);   // rotated, x mirrored
        const double m[4] = {-c, -s, -s, c};
        for (int i = 0; i < 4; ++i)
            lgbccf.fwd[i] = m[i];
        for (int i = 0; i < 20000; ++i) {
            double size = std::pow(10.0, i % 32);
            double qx = w(rng) * 1023, qy = w(rng) * 779, dx = u(rng), dy = u(rng);
            double a = w(rng) * size, b = w(rng) * size;
            move_to(qx - dx * a, qy - dy * a);
            draw_to(qx + dx * b, qy + dy * b);
            if (i % 3 == 0)
                draw_to(qx, qy);
        }
        const double *sw = lgbccf.scr_win;
        TekPic p = picture();
        EXPECT_GT(p.vecs.size(), 100u);
        for (const TekVec &v : p.vecs) {
            bool inside = v.x0 >= std::floor(sw[0]) && v.x1 >= std::floor(sw[0]) &&
                          v.x0 <= sw[1] && v.x1 <= sw[1] && v.y0 >= std::floor(sw[2]) &&
                          v.y1 >= std::floor(sw[2]) && v.y0 <= sw[3] && v.y1 <= sw[3];
            ASSERT_TRUE(inside) << tek_show(v);
        }
    }
}
