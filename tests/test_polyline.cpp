// test_polyline.cpp -- the actions of lgploi, the dash phase across
// segments, markers and the glyph walk of lgsim, on the decoded picture.
#include <gtest/gtest.h>

#include <cstring>

#include "tekdec.h"
#include "zoltest.h"

namespace {

// Graphic units are k device units; screen window 0..1000 by 0..700.
void identity(double k)
{
    zol_start();
    zol_identity(1000, 700, k);
}

// Places the current point before running the action, so calls chain: each segment runs from the
// point of the call before to (x, y), in graphic units. Start a path with PL_MOVE.
void at(double x, double y, int action)
{
    lgbc2d.cur[0][0] = x;
    lgbc2d.cur[0][1] = y;
    lgploi(action);
}

void pattern(std::initializer_list<int> v)
{
    // Unused slots must be zero, since the pattern repeats after its last nonzero entry. Positive
    // entries are dashes and negative ones gaps, in graphic units. The list may hold at most as
    // many entries as the table has slots; nothing here checks it.
    std::memset(lgbcge.dash, 0, sizeof lgbcge.dash);
    int i = 0;
    for (int e : v)
        lgbcge.dash[i++] = e;
}

constexpr uint8_t DRAW = LG_STROKE_DRAW;
// Packs x into the low three bits and y above them: pt(4, 8) is 8 * 8 + 4 = 68. An x above 7 would
// spill into y.
constexpr uint8_t pt(int x, int y) { return (uint8_t)((y << 3) | x); }

// A glyph table holding one glyph g; every other glyph is empty.
void one_glyph(int g, int ox, int oy, std::initializer_list<uint8_t> strokes)
{
    std::memset(&lgbccr, 0, sizeof lgbccr);
    int n = 0;
    for (uint8_t b : strokes)
        lgbccr.strokes[n++] = b;
    // Glyph c owns the strokes from glyph_end[c - 1] up to glyph_end[c]. With zeros below g and n
    // from g on, g gets 0..n and every later glyph starts and ends at n, so it is empty.
    for (int c = g; c < 256; ++c)
        lgbccr.glyph_end[c] = n;
    // Origins are indexed from glyph 1, one lower than glyph_end, so g must be at least 1.
    lgbccr.glyph_origin[g - 1] = (uint8_t)((oy << 3) | ox);
}

TekPic picture() { return tek_decode(zol_tek_flush()); }

using Vecs = std::vector<TekVec>;

} // namespace

TEST(Polyline, MoveSegmentAndDot)
{
    identity(1);
    at(100, 100, PL_MOVE);
    at(200, 100, PL_LINE);
    lggraf.pt_symbol = 0;
    at(300, 300, PL_POINT);
    EXPECT_LT(lgbcpn.pen_state, 0);                 // lifted again after the dot
    TekPic p = picture();
    EXPECT_EQ(p.vecs, (Vecs{{100, 100, 200, 100}, {300, 300, 300, 300}}));
    EXPECT_EQ(p.moves.back(), std::make_pair(300, 300));
    EXPECT_EQ(lgbccf.prev_mode, 2);
    // dash_from has moved to the dot, although no dash was drawn.
    EXPECT_DOUBLE_EQ(lgbccf.dash_from[0], 300);
}

TEST(Polyline, DashPhaseCarriesAcrossSegments)
{
    struct Case {
        std::vector<std::vector<double>> path;  // (x, action) along y = 0, from (0, 0)
        Vecs vecs;
        const char *why;
    };
    // One graphic unit is 10 device units, so {3, -2} draws 30 and skips 20. In the second case
    // the first segment stops at 40, halfway through the gap 30..50; the other half is skipped
    // next and the dash starts at 50. In the last case a carried phase would start the dash at 70
    // instead of 60.
    const Case cases[] = {
        {{{10, 4}, {20, 4}},
         {{0, 0, 30, 0}, {50, 0, 80, 0}, {100, 0, 130, 0}, {150, 0, 180, 0}},
         "a gap ending on the segment's end: the next starts a new entry"},
        {{{4, 4}, {10, 4}}, {{0, 0, 30, 0}, {50, 0, 80, 0}},
         "the gap begun in the first segment runs on in the second"},
        {{{4, 4}, {4, 4}, {10, 4}}, {{0, 0, 30, 0}, {50, 0, 80, 0}},
         "a zero-length segment leaves the phase alone"},
        {{{4, 4}, {6, 1}, {10, 4}}, {{0, 0, 30, 0}, {40, 0, 60, 0}, {60, 0, 90, 0}},
         "a solid segment restarts the pattern"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        identity(10);
        pattern({3, -2});
        at(0, 0, PL_MOVE);
        for (const auto &s : c.path)
            at(s[0], 0, (int)s[1]);
        EXPECT_EQ(picture().vecs, c.vecs);
        EXPECT_DOUBLE_EQ(lgbc2d.cur[0][0], c.path.back()[0]);   // back at the end point
    }
}

TEST(Polyline, DashAlongADiagonal)
{
    // The dash covers 5 of the 10 units, so it stops halfway, at (3, 4), which is (30, 40) on the
    // device.
    identity(10);
    pattern({5, -5});
    at(0, 0, PL_MOVE);
    at(6, 8, PL_DASH);                              // length 10: one dash, one gap
    EXPECT_EQ(picture().vecs, (Vecs{{0, 0, 30, 40}}));
}

TEST(Polyline, PatternWithoutLengthDrawsSolid)
{
    identity(10);
    // A zero in the first slot leaves a pattern of no length, even with entries behind it.
    pattern({0, 3, -2});
    at(0, 0, PL_MOVE);
    at(10, 0, PL_DASH);                             // must not loop for ever
    EXPECT_EQ(picture().vecs, (Vecs{{0, 0, 100, 0}}));

    // a damaged dash index or a pattern filling all eleven slots stays in the table
    identity(10);
    pattern({3, -2, 3, -2, 3, -2, 3, -2, 3, -2, 3});
    at(0, 0, PL_MOVE);
    // Makes the next segment look like the continuation of a dashed one, so that the bad index is
    // really used and not reset by a fresh start.
    lgbccf.prev_mode = PL_DASH;
    lgbccf.dash_idx = 50;
    lgbccf.dash_left = 0;
    at(33, 0, PL_DASH);
    TekPic p = picture();
    EXPECT_EQ(p.vecs.front(), (TekVec{0, 0, 30, 0}));
    EXPECT_EQ(p.vecs.back(), (TekVec{280, 0, 310, 0}));   // the eleventh slot wraps to the first
    // The eleven entries span 28 units, so the first dash comes again at 28..31 and its gap at
    // 31..33. That gap ends with the segment, and the index stays on it until the next one.
    EXPECT_EQ(lgbccf.dash_idx, 1);
}

TEST(Polyline, HiddenPenChangesNothing)
{
    identity(10);
    pattern({3, -2});
    at(0, 0, PL_MOVE);
    lgbcpn.pen_hidden = 1;
    at(10, 0, PL_DASH);
    EXPECT_DOUBLE_EQ(lgbccf.dash_from[0], 0);
    EXPECT_EQ(lgbccf.prev_mode, 0);
    EXPECT_TRUE(picture().vecs.empty());
}

TEST(Polyline, CharacterAdvancesAndMarkerIsCentred)
{
    // glyph 42: a bar from (1, 4) to (5, 4), origin (0, 4)
    identity(1);
    // At 10 device units per font unit the bar runs from 100 + 10 to 100 + 50, level with the
    // origin. As a marker, font point (3, 7) falls on the marked point: x 1 gives 300 - 20 = 280
    // and y 4 gives 300 - 30 = 270.
    one_glyph(42, 0, 4, {pt(1, 4), (uint8_t)(DRAW | pt(5, 4))});
    lgbcsg.size_index = 10;
    lgbcsg.size_steps[10] = 10;
    lgbcsg.text_cos = 1;
    lgbcsg.text_sin = 0;
    lgbcsg.char_f = lgbcsg.char_xf = 1;
    lgbcsg.char_slant = 0;
    lgbcsa.char_pitch = 8;
    lgbc2d.sym_size = 10;
    lgbc2d.sym_cos = 1;
    lgbc2d.sym_sin = 0;
    lgbc2d.sym_code = 42;

    lgbc2d.cur[0][0] = 100;
    lgbc2d.cur[0][1] = 100;
    lgbcsa.cur_char = 42;
    lgsim(SIM_CHAR);
    EXPECT_DOUBLE_EQ(lgbc2d.cur[0][0], 180);        // one pitch along the baseline
    EXPECT_EQ(lgbcsa.cur_char, 42);
    at(300, 300, PL_MARK);                          // the same glyph as a marker
    EXPECT_DOUBLE_EQ(lgbc2d.cur[0][0], 300);
    EXPECT_EQ(lgbcsa.cur_char, 0);
    TekPic p = picture();
    EXPECT_EQ(p.vecs, (Vecs{{110, 100, 150, 100}, {280, 270, 320, 270}}));
    EXPECT_EQ(p.moves.back(), std::make_pair(300, 300));   // the beam returns
}

TEST(Polyline, SlantedNarrowCharacter)
{
    identity(1);
    one_glyph(65, 0, 0, {pt(0, 0), (uint8_t)(DRAW | pt(0, 8)), (uint8_t)(DRAW | pt(4, 8))});
    lgbcsg.size_index = 10;
    lgbcsg.size_steps[10] = 10;
    lgbcsg.text_cos = 1;
    lgbcsg.text_sin = 0;
    lgbcsg.char_f = 2;                              // twice as high, half as wide
    lgbcsg.char_xf = 0.5;
    lgbcsg.char_slant = 0.25;
    lgbcsa.char_pitch = 8;
    lgbc2d.cur[0][0] = 100;
    lgbc2d.cur[0][1] = 100;
    lgbcsa.cur_char = 65;
    lgsim(SIM_CHAR);
    // y 8 -> 16 font units high, x shifted by 16 * 0.25 = 4
    EXPECT_EQ(picture().vecs, (Vecs{{100, 100, 140, 260}, {140, 260, 160, 260}}));
    // The advance is pitch 8 * 0.5 * 10 = 40: the narrowing counts, the slant does not.
    EXPECT_DOUBLE_EQ(lgbc2d.cur[0][0], 140);
}

TEST(Polyline, PointSymbolUsesItsOwnGlyph)
{
    identity(1);
    one_glyph(7, 3, 3, {pt(3, 0), (uint8_t)(DRAW | pt(3, 6))});
    lggraf.pt_symbol = 1;
    lgbccf.pt_code = 0x107;                         // only the low byte counts
    lgbccf.pt_size = 10;
    // The stroke's lower end, 3 units below the origin, turns to the right of the point, at 530;
    // the upper end lands at 470.
    lgbccf.pt_cos = 0;                              // turned a quarter
    lgbccf.pt_sin = 1;
    at(500, 500, PL_POINT);
    EXPECT_EQ(picture().vecs, (Vecs{{530, 500, 470, 500}}));
}

TEST(Polyline, DamagedGlyphTableDrawsNothing)
{
    struct Case { int first, end; const char *why; };
    const Case cases[] = {
        {-5, 2, "start before the table"},
        {2100, 3000, "end past the table"},
        {9, 4, "ends decreasing"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        identity(1);
        // Sets every bit, the draw bit included, so that strokes wrongly taken from the table
        // would show in the picture.
        std::memset(lgbccr.strokes, 0xFF, sizeof lgbccr.strokes);
        lgbccr.glyph_end[64] = c.first;
        lgbccr.glyph_end[65] = c.end;
        lgbcsg.size_steps[10] = 10;
        lgbcsg.size_index = 10;
        lgbcsg.text_cos = 1;
        lgbcsg.char_xf = 1;
        lgbcsa.char_pitch = 8;
        lgbc2d.cur[0][0] = 100;
        lgbcsa.cur_char = 65;
        lgsim(SIM_CHAR);
        EXPECT_TRUE(picture().vecs.empty());
        EXPECT_DOUBLE_EQ(lgbc2d.cur[0][0], 180);    // a printable code still advances
    }
    identity(1);                                    // glyph 0: nothing, no advance
    lgbc2d.cur[0][0] = 100;
    lgbcsa.cur_char = 0;
    lgsim(SIM_CHAR);
    EXPECT_TRUE(picture().vecs.empty());
    EXPECT_DOUBLE_EQ(lgbc2d.cur[0][0], 100);
}

// Unlike a hidden dashed segment, which leaves the dash state alone, a hidden character still
// moves the current point, here by 8 * 1, so later text keeps its place.
TEST(Polyline, HiddenPenStillAdvancesText)
{
    identity(1);
    one_glyph(65, 0, 0, {pt(0, 0), (uint8_t)(DRAW | pt(0, 8))});
    lgbcsg.size_steps[10] = 1;
    lgbcsg.size_index = 10;
    lgbcsg.text_cos = 1;
    lgbcsg.text_sin = 0;
    lgbcsg.char_xf = lgbcsg.char_f = 1;
    lgbcsa.char_pitch = 8;
    lgbc2d.cur[0][0] = 10;
    lgbcpn.pen_hidden = 1;
    lgbcsa.cur_char = 65;
    lgsim(SIM_CHAR);
    EXPECT_DOUBLE_EQ(lgbc2d.cur[0][0], 18);
    EXPECT_TRUE(picture().vecs.empty());
}
