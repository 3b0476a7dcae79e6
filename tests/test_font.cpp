// test_font.cpp -- the bundled stroke font: every glyph keeps the code, the
// origin and the columns that text layout counts on, and the strokes of every
// marker meet at its point however the marker is turned.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "tekdec.h"
#include "zoltest.h"

namespace {

// The lowest and highest x of each glyph's strokes, two digits per code, 32
// codes a row; ".." is a glyph without strokes. The character pitch is 8, so
// these leave 2 units or more before the next glyph ('_' and the square
// root's bar reach into it on purpose).
const char *const kColumns[8] = {
    "..3306060606060606060606060606..................................",  //   0: markers
    "..22130504050522131304041204220404130404040404040404221204040404",  //  32: signs, digits
    "0505050505050505051305050506050505050505040505060504051304130407",  //  64: capitals
    "13050505050505050512030413060505050504050405040605040513221304..",  //  96: lower case
    "05050505050506050513..0505060505050505050404..050506051304130407",  // 128: Greek capitals
    "13050404050404040523040404050405050405050405..0604040413221304..",  // 160: Greek lower case
    "0504..040304..04..04....04040406040407....0404..04....1304130407",  // 192: symbols
    "1305..2204..............06..06..231406....0404........13221304..",  // 224
};

} // namespace

TEST(Font, GlyphsKeepTheirOriginsAndColumns)
{
    zol_start();
    for (int c = 1; c < 256; ++c) {
        SCOPED_TRACE(c);
        int first = lgbccr.glyph_end[c - 1], end = lgbccr.glyph_end[c];
        std::string cols = "..";
        if (first < end) {
            int lo = 7, hi = 0;
            for (int i = first; i < end; ++i) {
                lo = std::min(lo, lgbccr.strokes[i] & 7);
                hi = std::max(hi, lgbccr.strokes[i] & 7);
            }
            cols = {(char)('0' + lo), (char)('0' + hi)};
            EXPECT_EQ(lgbccr.strokes[first] & LG_STROKE_DRAW, 0) << "a glyph starts with a move";
            // markers are drawn about (3, 7), text from (0, 4) on the baseline
            EXPECT_EQ(lgbccr.glyph_origin[c - 1], c < 32 ? (7 << 3 | 3) : (4 << 3 | 0));
        }
        EXPECT_EQ(cols, std::string(kColumns[c / 32] + 2 * (c % 32), 2));
    }
}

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
