// test_font.cpp -- the bundled stroke font: the strokes of every marker meet
// at its point however the marker is turned.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "tekdec.h"
#include "zoltest.h"

// A stroke that crosses a marker's point without a vertex there misses it by
// up to half a unit once its ends are rounded, so three strokes through the
// point leave a small triangle. Every vector that comes near the point must
// end exactly on it.
TEST(Font, MarkerStrokesMeetAtTheirPoint)
{
    // vectors that end on the point: the dot, the plus, cross, asterisk,
    // hourglass, square with cross, circle with plus, star, circle with cross
    const int kSpokes[15] = {0, 1, 4, 4, 6, 0, 0, 0, 0, 0, 4, 4, 4, 8, 4};
    for (double turn : {0.0, 30.0, 100.0}) {
        for (int code = 1; code <= 14; ++code) {
            SCOPED_TRACE(testing::Message() << "marker " << code << " turned " << turn);
            zol_start();
            ASSERT_EQ(defpag(100, 100), 0);         // 4 device units per mm
            defsim(code, 1.3, turn);
            ASSERT_EQ(grsim(50.1, 49.9), 0);        // the point: device (200, 200)
            int spokes = 0;
            for (const TekVec &v : tek_decode(zol_tek_flush()).vecs) {
                double dx = v.x1 - v.x0, dy = v.y1 - v.y0, len2 = dx * dx + dy * dy;
                double t = len2 > 0 ? std::clamp(((200 - v.x0) * dx + (200 - v.y0) * dy) / len2, 0.0, 1.0) : 0;
                double miss = std::hypot(v.x0 + t * dx - 200, v.y0 + t * dy - 200);
                bool ends = (v.x0 == 200 && v.y0 == 200) || (v.x1 == 200 && v.y1 == 200);
                spokes += ends;
                if (miss < 2) {
                    EXPECT_TRUE(ends) << tek_show(v) << " passes the point";
                }
            }
            EXPECT_EQ(spokes, kSpokes[code]);
        }
    }
}
