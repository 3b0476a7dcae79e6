// test_enquiry.cpp -- the current-point enquiries and their mode rules, the
// graphic cursor read through a pseudo-terminal in graphic and user units,
// and the zoom rectangle.
#include <gtest/gtest.h>

#include <string>

#include "pty.h"
#include "tekdec.h"
#include "zoltest.h"

namespace {

// A page of 100 x 100 mm at 4 device units per mm; user unit 10 mm.
void page()
{
    zol_start();
    defpag(100, 100);
    coord(1);
    utarea(0, 10, 0, 10);
    grmov(0, 0);
}

} // namespace

TEST(Enquiry, CurrentPointInEitherMode)
{
    page();
    double x, y;
    int st;
    utmov(2, 3);
    grcoor(&x, &y, &st);                             // the pen, in graphic units
    EXPECT_DOUBLE_EQ(x, 20);
    EXPECT_DOUBLE_EQ(y, 30);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(lgbc2d.mode, MODE_USER) << "the enquiry leaves the mode alone";

    grseg(120, 30);                                  // past the right edge of the page
    grcoor(&x, &y, &st);
    EXPECT_DOUBLE_EQ(x, 120);
    EXPECT_EQ(st, 2);
    utcoor(&x, &y, &st);                             // the pen converted: right of the window
    EXPECT_DOUBLE_EQ(x, 12);
    EXPECT_DOUBLE_EQ(y, 3);
    EXPECT_EQ(st, 2);
    EXPECT_EQ(lgbc2d.mode, MODE_GRAPHIC);

    grmov(50, 5);
    utmov(1, -1);                                    // below the user window
    grcoor(&x, &y, &st);
    EXPECT_DOUBLE_EQ(y, -10);
    EXPECT_EQ(st, 4) << "refreshed against the page";
    lgbc2d.cur[0][0] = 70;                           // text moved the pen meanwhile
    utcoor(&x, &y, &st);
    EXPECT_DOUBLE_EQ(x, 1) << "in user mode the last user point stands";
    EXPECT_EQ(st, 4);
}

TEST(Enquiry, CursorInGraphicAndUserUnits)
{
    for (bool user : {false, true}) {
        SCOPED_TRACE(user ? "utcur" : "grcur");
        Pty t;
        ASSERT_TRUE(t.start([user] {
            page();
            lgbcio.in = stdin;
            grseg(25, 25);                           // a picture to flush first
            double x = -1, y = -1;
            char key = 0;
            (user ? utcur : grcur)(&x, &y, &key);
            pty_report(std::to_string((int)key) + " " + std::to_string(x) + " " +
                       std::to_string(y));
            return 0;
        }));
        ASSERT_TRUE(t.expect("\x1b\x1a")) << t.output();
        t.send("\x41\x2f\x50\x23\x64\r");            // key A at device (496, 100)
        EXPECT_EQ(t.wait_exit(), 0);
        EXPECT_EQ(t.report(), user ? "65 12.400000 2.500000" : "65 124.000000 25.000000");
    }
}

TEST(Enquiry, ZoomRectangle)
{
    page();
    double x1, x2, y1, y2;
    char key = 0;
    grzoom(&x1, &x2, &y1, &y2, &key);
    EXPECT_EQ(key, 13);
    EXPECT_DOUBLE_EQ(x1, 0);
    EXPECT_DOUBLE_EQ(y1, 0);
    EXPECT_DOUBLE_EQ(x2, 256) << "the device corner 1024, 780";
    EXPECT_DOUBLE_EQ(y2, 195);
    key = 0;
    utzoom(&x1, &x2, &y1, &y2, &key);
    EXPECT_EQ(key, 13);
    EXPECT_DOUBLE_EQ(x2, 25.6);
    EXPECT_DOUBLE_EQ(y2, 19.5);
    EXPECT_EQ(zol_tek_flush().find('\x1a'), std::string::npos) << "no exchange with a terminal";
}
