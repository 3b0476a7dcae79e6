// test_device.cpp -- the output device layer: the pipeline hands a device its
// pen motions, page actions and alpha text through the device's table, a
// device of reals gets its points unrounded and clipped in reals, one of
// whole addresses gets what the Tek stream shows.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tekdec.h"
#include "zoltest.h"

namespace {

// A device that writes down what it is asked.
struct Call {
    char what;                     // m move, d draw, . dot, p pen, g page, t text
    double x, y;                   // the point; p, g: the code in x
    std::string text;
};
std::vector<Call> g_calls;

void rec_move(double x, double y) { g_calls.push_back({'m', x, y, ""}); }
void rec_draw(double x, double y) { g_calls.push_back({'d', x, y, ""}); }
void rec_dot(double x, double y) { g_calls.push_back({'.', x, y, ""}); }
void rec_pen(int p) { g_calls.push_back({'p', (double)p, 0, ""}); }
void rec_page(int code) { g_calls.push_back({'g', (double)code, 0, ""}); }
void rec_text(const char *s, size_t n) { g_calls.push_back({'t', 0, 0, std::string(s, n)}); }

const lg_device kReals = {"reals", 0, 0, 1, rec_move, rec_draw, rec_dot, rec_pen, rec_page,
                          rec_text, nullptr, nullptr};
const lg_device kWhole = {"whole", 0, 0, 0, rec_move, rec_draw, rec_dot, rec_pen, rec_page,
                          rec_text, nullptr, nullptr};

// The run started on dev, the page the whole screen (256 x 195 mm).
void start_on(const lg_device *dev)
{
    zol_start();
    lg_use_device(dev);
    lgpag(PAG_BIND);
    defpag(256, 195);
    g_calls.clear();
}

// The motions only (moves, draws, dots), as one string with the points.
std::string motions()
{
    std::string s;
    char buf[64];
    for (const Call &c : g_calls)
        if (c.what == 'm' || c.what == 'd' || c.what == '.') {
            std::snprintf(buf, sizeof buf, "%c%g,%g ", c.what, c.x, c.y);
            s += buf;
        }
    return s;
}

} // namespace

// The same drawing on the Tek stream and on a device of whole addresses:
// the device gets the points the terminal is sent, the pen changes included.
TEST(Device, WholeAddressesAreWhatTheTekStreamShows)
{
    auto draw = [] {
        grmov(10.3, 20.7);
        grseg(100.1, 20.7);
        grseg(300, 100);                            // leaves the screen window
        grseg(100.1, 150.2);                        // and comes back
        grpun(50, 50);
    };
    zol_start();
    defpag(256, 195);
    lgpen(-1);
    draw();
    TekPic tek = tek_decode(zol_tek_flush());

    start_on(&kWhole);
    lgpen(-1);
    draw();
    std::string want;
    char buf[64];
    int bx = -1, by = -1;
    for (const TekEvent &e : tek.events) {
        if (e.kind != TekEvent::MOVE && e.kind != TekEvent::DRAW)
            continue;
        char k = e.kind == TekEvent::MOVE ? 'm' : (e.x == bx && e.y == by ? '.' : 'd');
        std::snprintf(buf, sizeof buf, "%c%d,%d ", k, e.x, e.y);
        want += buf;
        bx = e.x, by = e.y;
    }
    EXPECT_EQ(motions(), want);
    ASSERT_FALSE(g_calls.empty());
    EXPECT_EQ(g_calls[0].what, 'p');
    EXPECT_EQ(g_calls[0].x, -1) << "the first pen change is the lift";
}

// A device of reals gets the transform's points as they are, and a segment
// that leaves the screen window ends exactly on its edge.
TEST(Device, RealsAreUnroundedAndClippedInReals)
{
    start_on(&kReals);
    lgpen(-1);
    grmov(10.3, 20.7);
    grseg(100.1, 20.7);
    grseg(300, 100);
    double X0, Y0, X1, Y1, X2, Y2;
    lgcvgf(10.3, 20.7, &X0, &Y0);
    lgcvgf(100.1, 20.7, &X1, &Y1);
    lgcvgf(300, 100, &X2, &Y2);
    ASSERT_EQ(g_calls.size(), 4u) << motions();   // lift, move, draw, draw to the edge
    EXPECT_EQ(g_calls[1].x, X0);
    EXPECT_EQ(g_calls[1].y, Y0);
    EXPECT_NE(g_calls[1].x, std::floor(g_calls[1].x)) << "no rounding";
    EXPECT_EQ(g_calls[2].x, X1);
    const double *w = lgbccf.scr_win;
    EXPECT_EQ(g_calls[3].what, 'd');
    EXPECT_EQ(g_calls[3].x, w[1]) << "the draw ends on the right edge";
    EXPECT_NEAR(g_calls[3].y, Y1 + (Y2 - Y1) * (w[1] - X1) / (X2 - X1), 1e-9);
}

// A point is a dot where the pen has moved to; a message goes to the device
// as alpha text, nothing to the terminal's streams.
TEST(Device, DotsAndTextGoToTheDevice)
{
    start_on(&kReals);
    grpun(50, 60);
    double X, Y;
    lgcvgf(50, 60, &X, &Y);
    char buf[64];
    std::snprintf(buf, sizeof buf, "m%g,%g .%g,%g ", X, Y, X, Y);
    EXPECT_EQ(motions(), buf);

    g_calls.clear();
    lgwmsg(69, "a message");                        // kind T: "%s"
    ASSERT_EQ(g_calls.size(), 1u);
    EXPECT_EQ(g_calls[0].what, 't');
    EXPECT_EQ(g_calls[0].text, "a message\n");
    EXPECT_EQ(zol_out(), "");
    EXPECT_EQ(zol_tek(), "");
}

namespace {

std::vector<lg_gr_act> g_acts;
std::vector<std::string> g_texts;
void rec_gr(const lg_gr_act *a)
{
    g_acts.push_back(*a);
    g_texts.push_back(a->text ? std::string(a->text, a->len) : "");
    g_acts.back().dash = nullptr;                   // the pattern's copy, below, is what counts
    if (a->dash && a->dash[0] != 0)
        g_texts.back() = "dash " + std::to_string(a->dash[0]) + " " + std::to_string(a->dash[1]);
}
const lg_device kGraphic = {"graphic", 0, 0, 1, rec_move, rec_draw, rec_dot, rec_pen, rec_page,
                            rec_text, rec_gr, nullptr};

} // namespace

// A device with a gr entry gets every action at its graphic point with the
// settings it is drawn with: pens, the dash pattern, markers, point symbols,
// strings, the page size; user points come converted; a hidden pen sends
// nothing.
TEST(Device, GraphicLevelActionsCarryTheirPointsAndSettings)
{
    start_on(&kGraphic);
    g_acts.clear();
    g_texts.clear();
    const int dashes[] = {3, -2, 0};
    penna(2);
    grmov(10, 20);
    grseg(30.5, 40.25);
    grtra(50, 40.25, dashes);
    defsim(3, 2.5, 0);
    grsim(60, 70);
    grpun(61, 71);
    grmov(20, 100);
    stralf("A\x02" "2", 3, 1, 0);
    grarea(0, 100, 0, 100);
    utarea(0, 10, 0, 10);
    utmov(1, 1);
    utseg(2, 3);
    defpen(5, 0);
    penna(5);                                       // hidden: nothing is drawn
    grseg(0, 0);
    defpag(200, 150);

    struct Want { int action; double x, y; const char *text; };
    const Want kWant[] = {
        {PL_MOVE, 10, 20, ""},
        {PL_LINE, 30.5, 40.25, ""},
        {PL_DASH, 50, 40.25, "dash 3 -2"},
        {PL_MARK, 60, 70, ""},
        {PL_POINT, 61, 71, ""},
        {PL_MOVE, 20, 100, ""},
        {GR_TEXT, 20, 100, "A\x02" "2"},
        {PL_MOVE, 10, 10, ""},                      // user (1, 1) on the area 0..100
        {PL_LINE, 20, 30, ""},
        {GR_PAGE, 200, 150, ""},
    };
    ASSERT_EQ(g_acts.size(), std::size(kWant));
    for (size_t i = 0; i < g_acts.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(g_acts[i].action, kWant[i].action);
        EXPECT_DOUBLE_EQ(g_acts[i].x, kWant[i].x);
        EXPECT_DOUBLE_EQ(g_acts[i].y, kWant[i].y);
        EXPECT_EQ(g_texts[i], kWant[i].text);
        if (kWant[i].action != GR_PAGE) {
            EXPECT_EQ(g_acts[i].lpen, 2);
        }
    }
    EXPECT_EQ(g_acts[3].symbol, 3);
    EXPECT_DOUBLE_EQ(g_acts[3].size, 2.5);
    EXPECT_EQ(g_acts[4].symbol, 0) << "points are dots by default";
    EXPECT_GT(g_acts[6].size, 0) << "the text size in force";
}
