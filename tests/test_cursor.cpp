// test_cursor.cpp -- the graphic cursor: the report's decoding, its exchange
// with a terminal (picture flushed first, typed-ahead input and trailing
// bytes dropped, attributes kept), and the zoom rectangle.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include <poll.h>
#include <termios.h>

#include "pty.h"
#include "tekdec.h"
#include "zoltest.h"

namespace {

class CursorTest : public ::testing::Test {
protected:
    void SetUp() override { zol_start(); }
};

bool same_attrs(const termios& a, const termios& b)
{
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
           a.c_lflag == b.c_lflag && memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

} // namespace

TEST_F(CursorTest, ReportIsDecoded)
{
    struct Case { std::string report; int key, x, y; const char *why; };
    const Case kCases[] = {
        {"\x41\x2f\x50\x23\x64", 'A', 496, 100, "key A at (496, 100)"},
        {"\x41\x2f\x4f\x23\x64", 'A', 495, 100, "Lo-X 0x4F gives 15"},
        {"\x41\x2f\x2f\x23\x64", 'A', 495, 100, "Lo-X 0x2F gives 15 too: bits 5 and 6 ignored"},
        {"\x20\x3f\x5f\x3f\x7f", ' ', 1023, 1023, "the far corner"},
        {"\x0d\x20\x40\x20\x60", 13, 0, 0, "the origin"},
        {"\xe1\x21\x40\x20\x60", 0xe1, 32, 0, "a key byte above 127"},
        {"A\x2f", 0, 0, 0, "end of input inside the report"},
        {"", 0, 0, 0, "no input at all"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        zol_input(c.report);
        zol_clear();
        double x = -1, y = -1;
        StdoutCapture cap;
        EXPECT_EQ(lgcur(&x, &y), c.key);
        EXPECT_EQ(x, c.x);
        EXPECT_EQ(y, c.y);
        EXPECT_EQ(cap.text(), "\x1b\x1a") << "GIN mode is asked for on stdout";
        EXPECT_EQ(zol_tek().back(), (char)TEK_US) << "the picture is flushed first";
    }
}

TEST_F(CursorTest, ExchangeWithTheTerminal)
{
    Pty t;
    ASSERT_TRUE(t.start([] {
        lgbcio.in = stdin;
        lg_use_device(lg_tek_device(stdout));        // the picture goes to the terminal
        lgpag(PAG_BIND);
        lgpen(-1);
        lgmov(100, 100);
        lgpen(1);
        lgmov(200, 100);
        // Wait until the test's early keys are pending: they must not be the report.
        pollfd pf{0, POLLIN, 0};
        if (poll(&pf, 1, 5000) != 1)
            return 3;
        termios before{}, after{};
        tcgetattr(0, &before);
        double x = -1, y = -1;
        int key = lgcur(&x, &y);
        tcgetattr(0, &after);
        printf("DONE\n");
        fflush(stdout);
        int next = fgetc(stdin);                     // the first byte after the call
        pty_report(std::to_string(key) + " " + std::to_string((int)x) + " " +
                   std::to_string((int)y) + " " + (same_attrs(before, after) ? "kept" : "changed") +
                   " " + std::to_string(next));
        return 0;
    }));
    t.send("zz\n");                                  // typed before the call
    ASSERT_TRUE(t.expect("\x1b\x1a")) << t.output();
    t.send(std::string("\x41\x2f\x50\x23\x64") + "\r"); // report and a trailing CR
    ASSERT_TRUE(t.expect("DONE"));
    t.send("q\n");
    EXPECT_EQ(t.wait_exit(), 0);
    EXPECT_EQ(t.report(), "65 496 100 kept 113") << "key A at (496, 100), then q";

    TekPic pic = tek_decode(t.output());
    EXPECT_EQ(pic.vecs, (std::vector<TekVec>{{100, 100, 200, 100}}));
    ASSERT_FALSE(pic.events.empty());
    bool drawn = false;
    for (const TekEvent& e : pic.events) {
        if (e.kind == TekEvent::DRAW)
            drawn = true;
        if (e.kind == TekEvent::GIN) {
            EXPECT_TRUE(drawn) << "the cross-hair came before the picture";
            break;
        }
    }
    EXPECT_EQ(pic.gins, 1);
}

TEST_F(CursorTest, ZoomIsTheWholeDevice)
{
    StdoutCapture cap;
    double x0 = -1, x1 = -1, y0 = -1, y1 = -1;
    EXPECT_EQ(lgzoom(&x0, &x1, &y0, &y1), 13);
    EXPECT_EQ(x0, 0.0);
    EXPECT_EQ(x1, lggraf.dev_w);
    EXPECT_EQ(y0, 0.0);
    EXPECT_EQ(y1, lggraf.dev_h);
    EXPECT_EQ(x1, 1024.0);
    EXPECT_EQ(cap.text(), "");
    EXPECT_EQ(zol_tek(), "") << "nothing goes to the terminal";
}
