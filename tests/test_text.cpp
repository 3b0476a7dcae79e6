// test_text.cpp -- stroke text: size and direction, glyph mapping, control
// codes, and strings on the decoded picture.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "tekdec.h"
#include "zoltest.h"

namespace {

constexpr uint8_t DRAW = 0x80;
constexpr uint8_t pt(int x, int y) { return (uint8_t)((y << 3) | x); }

// Each glyph g is one bar that tells its code: from (g & 7, 0) up to
// (g & 7, (g >> 3) & 15), origin (0, 0). Graphic units are device units.
void start()
{
    zol_start();
    std::memset(&lgbccr, 0, sizeof lgbccr);
    for (int g = 1; g < 256; ++g) {
        lgbccr.strokes[2 * g - 2] = pt(g & 7, 0);
        lgbccr.strokes[2 * g - 1] = (uint8_t)(DRAW | pt(g & 7, (g >> 3) & 15));
        lgbccr.glyph_end[g] = 2 * g;
    }
    zol_identity(1023, 779);
    double s[4] = {0, 1023, 0, 779};
    for (int i = 0; i < 4; ++i)
        lgbc2d.win[0][i] = s[i];                    // a page as large as the screen
    lgbc2d.mode = MODE_GRAPHIC;
    lgbc2d.pos_code[0] = 0;
    lgbcsa.char_pitch = 8;
    lgbcsa.line_pitch = 16;
    lgbcsg.char_f = lgbcsg.char_xf = 1;
    lgbcsg.char_slant = 0;
    lgbcsg.case_shift = 0;
    lgbcsa.alphabet_base = 0;
    lgbcsg.size_index = 10;
    grmov(100, 300);
}

// The glyph codes (modulo 128) a picture shows, for size-10 text on the
// baseline y from x0: each bar's height and place in its cell give its code.
std::vector<int> glyphs(const TekPic &p, int x0, int y)
{
    std::vector<int> out;
    for (const TekVec &v : p.vecs) {
        int rel = v.x0 - x0;
        int cell = ((rel % 80) + 80) % 80;
        out.push_back(((v.y1 - y) / 10) * 8 + cell / 10);
    }
    return out;
}

TekPic picture() { return tek_decode(zol_tek_flush()); }

int draw(const char *s, double size = 10, double angle = 0)
{
    return stralf(s, (int)std::strlen(s), size, angle);
}

} // namespace

TEST(Text, SizeSteps)
{
    zol_start();
    EXPECT_EQ(defdrs(0.05, 0), 0);
    EXPECT_DOUBLE_EQ(lgbcsg.size_steps[10], 0.05);
    EXPECT_DOUBLE_EQ(lgbcsg.size_steps[11], 0.75 * 0.05);
    EXPECT_DOUBLE_EQ(lgbcsg.size_steps[9], 0.05 / 0.75);
    EXPECT_NEAR(lgbcsg.size_steps[20], 0.05 * std::pow(0.75, 10), 1e-15);
    EXPECT_EQ(lgbcsg.text_cos, 1);
    EXPECT_EQ(lgbcsg.text_sin, 0);
    EXPECT_EQ(lgbcsg.horizontal, 1);

    struct Case { double size, angle, stored, rad; int err; };
    const Case cases[] = {
        {300, 0, 255, 0, 16}, {-2, 0, 2, 0, 16}, {0, 0, 1, 0, 16}, {NAN, 0, 255, 0, 16},
        {1, 450, 1, M_PI / 2, 0}, {1, -90, 1, 1.5 * M_PI, 0}, {2, 360, 2, 0, 0},
    };
    for (const Case &c : cases) {
        zol_start();
        EXPECT_EQ(defdrs(c.size, c.angle), c.err) << c.size << " " << c.angle;
        EXPECT_EQ(lgbcsa.text_size, c.stored);
        EXPECT_NEAR(lgbcsa.text_angle, c.rad, 1e-12);
        EXPECT_EQ(lgbcsg.horizontal, c.rad == 0);
    }
    zol_start();
    defdrs(3, 0);
    lgbcsg.size_steps[10] = 99;                     // the same settings again change nothing
    EXPECT_EQ(defdrs(3, 0), 0);
    EXPECT_EQ(lgbcsg.size_steps[10], 99);
}

TEST(Text, GlyphMapping)
{
    struct Case { int c, alphabet, shift, g; };
    const Case cases[] = {
        {'A', 0, 0, 65},   {'A', 0, 32, 97},   {'a', 0, 32, 97},   {'A', 64, 0, 129},
        {'A', 64, 32, 161}, {'1', 64, 32, 49}, {'{', 128, 0, 251}, {200, 64, 32, 232},
        {'A', 256 + 64, 0, 129}, {192, 0, 0, 192},
    };
    for (const Case &c : cases) {
        zol_start();
        lgbcsg.alphabet = c.alphabet;
        lgbcsg.case_shift = (uint8_t)c.shift;
        EXPECT_EQ(lg_glyph_code(c.c), c.g) << c.c << " " << c.alphabet << " " << c.shift;
    }
}

TEST(Text, StringAdvancesAndShowsItsGlyphs)
{
    start();
    EXPECT_EQ(draw("AB"), 0);
    TekPic p = picture();
    EXPECT_EQ(glyphs(p, 100, 300), (std::vector<int>{65, 66}));
    EXPECT_DOUBLE_EQ(lgbc2d.cur[0][0], 100 + 2 * 80);
    EXPECT_DOUBLE_EQ(lgbc2d.cur[0][1], 300);
    EXPECT_EQ(lgbcsa.cur_char, 0);

    start();                                        // case shift, alphabets, back at the end
    EXPECT_EQ(draw("\x19" "Aa1\x11" "A\x18" "A"), 0);
    EXPECT_EQ(glyphs(picture(), 100, 300), (std::vector<int>{97 % 128, 97, 49, 161 % 128, 129 % 128}));
    EXPECT_EQ(lgbcsg.case_shift, 0);
    EXPECT_EQ(lgbcsg.alphabet, 0);

    start();
    alfbet(2);
    draw("A\x10" "A");
    EXPECT_EQ(glyphs(picture(), 100, 300), (std::vector<int>{129 % 128, 65}));
    EXPECT_EQ(lgbcsg.alphabet, 64);                 // restored from the base
}

TEST(Text, ExponentAndIndexReturnToTheBaseline)
{
    start();
    draw("x\x02" "3\x07" "y\x03" "i\x06" "z");
    TekPic p = picture();
    ASSERT_EQ(p.vecs.size(), 5u);
    double k = 10 * 0.75;                           // one step smaller
    EXPECT_EQ(p.vecs[0].y0, 300);
    EXPECT_EQ(p.vecs[1].y0, (int)std::floor(300 + 10 * k + 0.5));     // raised
    EXPECT_EQ(p.vecs[2].y0, 300);                   // back on the baseline
    EXPECT_EQ(p.vecs[3].y0, (int)std::floor(300 - 10 * k + 0.5));     // lowered
    EXPECT_EQ(p.vecs[4].y0, 300);
    EXPECT_DOUBLE_EQ(lgbc2d.cur[0][1], 300);
    EXPECT_EQ(lgbcsg.size_index, 10);

    start();                                        // ends while raised: code 1 brings it down
    draw("x\x02" "3");
    EXPECT_DOUBLE_EQ(lgbc2d.cur[0][1], 300);
    EXPECT_DOUBLE_EQ(lgbc2d.cur[0][0], 100 + 80 + 60);
    EXPECT_EQ(lgbcsg.shift_x, 0);
    EXPECT_EQ(lgbcsg.shift_y, 0);

    start();                                        // rotated a quarter: raised means to the left
    lgbcsg.char_slant = 0;
    draw("\x04", 10, 90);
    EXPECT_NEAR(lgbc2d.cur[0][0], 100, 1e-9);
    lgbcsa.cur_char = 4;
    lgcntr();
    EXPECT_NEAR(lgbc2d.cur[0][0], 100 - 100, 1e-9);
    EXPECT_NEAR(lgbcsg.shift_x, -100, 1e-9);
}

TEST(Text, SizeStepsStopAtTheEnds)
{
    start();
    std::string s(12, '\x02');
    draw(s.c_str());
    EXPECT_EQ(lgbcsg.size_index, 10);               // reset by the string's end
    lgbcsa.cur_char = 2;
    for (int i = 0; i < 12; ++i)
        lgcntr();
    EXPECT_EQ(lgbcsg.size_index, 20);
    lgbcsa.cur_char = 31;
    for (int i = 0; i < 25; ++i)
        lgcntr();
    EXPECT_EQ(lgbcsg.size_index, 0);
    lgbcsa.cur_char = 30;
    lgcntr();
    EXPECT_EQ(lgbcsg.size_index, 1);
}

TEST(Text, TabsMarginsAndLines)
{
    start();
    for (int i = 0; i < 33; ++i)
        lgbcsa.htab[i] = 10 * i;
    for (int i = 0; i < 33; ++i)
        lgbcsa.vtab[i] = 700 - 10 * i;
    lgbcsg.margin[0] = 50;
    lgbcsg.margin[1] = 900;
    lgbcsg.margin[2] = 20;
    lgbcsg.margin[3] = 600;
    lgbcsg.htab_index = 0;
    lgbcsg.vtab_index = 0;
    draw(std::string(34, '\t').c_str());
    EXPECT_EQ(lgbcsg.htab_index, 32);
    EXPECT_DOUBLE_EQ(lgbc2d.cur[0][0], 320);

    struct Case { const char *s; double x, y; const char *why; };
    const Case cases[] = {
        {"\n", 100, 300 - 160, "line feed"},
        {"\x0e", 100, 300 + 160, "reverse line feed"},
        {"\r", 50, 300, "carriage return"},
        {"\x0f", 50, 140, "new line"},
        {"\x0c", 50, 600, "home"},
        {"\x0b\x0b", 100, 690, "two vertical tabs"},
        {"A\b", 100, 300, "backspace over a character"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        lgbc2d.cur[0][0] = 100;
        lgbc2d.cur[0][1] = 300;
        lgbcsg.vtab_index = 0;
        draw(c.s);
        EXPECT_DOUBLE_EQ(lgbc2d.cur[0][0], c.x);
        EXPECT_DOUBLE_EQ(lgbc2d.cur[0][1], c.y);
    }
}

TEST(Text, HorizontalOnlyCodesAndUndefinedCodes)
{
    start();
    lgbcer.last_error = 0;
    draw("\t\n", 10, 30);                           // at 30 degrees: 43, nothing moves
    EXPECT_EQ(ulterr(), 43);
    EXPECT_EQ(numerr(43), 2);
    EXPECT_DOUBLE_EQ(lgbc2d.cur[0][0], 100);
    EXPECT_DOUBLE_EQ(lgbc2d.cur[0][1], 300);

    start();
    draw("A\x13" "B");                              // 19 is not a code; the string goes on
    EXPECT_EQ(ulterr(), 43);
    EXPECT_EQ(glyphs(picture(), 100, 300), (std::vector<int>{65, 66}));
}

TEST(Text, EmptyStringAndStartOutsideThePage)
{
    start();
    lgbcsg.size_index = 14;
    EXPECT_EQ(stralf("A", 0, 10, 0), 0);            // nothing drawn, the end code still runs
    EXPECT_EQ(lgbcsg.size_index, 10);
    EXPECT_TRUE(picture().vecs.empty());

    start();
    EXPECT_EQ(grmov(-5, 300), 18);                  // off the page
    std::string before = zol_tek_flush();
    EXPECT_EQ(draw("AB"), 14);
    EXPECT_TRUE(tek_decode(zol_tek_flush().substr(before.size())).vecs.empty());
    EXPECT_DOUBLE_EQ(lgbc2d.cur[0][0], -5);

    start();                                        // a size refused: drawn all the same
    EXPECT_EQ(draw("A", -10), 16);
    EXPECT_EQ(glyphs(picture(), 100, 300), (std::vector<int>{65}));
}

TEST(Text, VerticalText)
{
    start();
    draw("AB", 10, 90);
    EXPECT_NEAR(lgbc2d.cur[0][0], 100, 1e-9);
    EXPECT_NEAR(lgbc2d.cur[0][1], 300 + 160, 1e-9);
    TekPic p = picture();
    ASSERT_EQ(p.vecs.size(), 2u);
    EXPECT_EQ(p.vecs[0].y0, 300 + 10);              // glyph 65: x 1 along the text
    EXPECT_EQ(p.vecs[0].x1, 100 - 80);              // height 8 to the left
}

TEST(Text, IndexesOutOfRangeStayInTheirTables)
{
    zol_start();
    lgbc2d.mode = 9;
    lgbc2d.pos_code[0] = 0;
    EXPECT_EQ(lgplot(PL_MOVE, 10, 10), 23);         // no coordinate mode 9
    zol_start(zol_variant("damaged"));              // its mode, size, tab and dash indexes
    grmov(20, 20);                                  // are out of range: lginit puts them back
    draw("A\tB\x02" "C");
    EXPECT_EQ(lgbcsg.size_index, 10);
    EXPECT_EQ(lgbcsg.htab_index, 1);
    const int dashes[] = {3, -2, 0};
    lgbccf.prev_mode = PL_DASH;
    grtra(100, 20, dashes);                         // dash index out of range
    EXPECT_GE(lgbccf.dash_idx, 0);
    EXPECT_LE(lgbccf.dash_idx, 1);
}
