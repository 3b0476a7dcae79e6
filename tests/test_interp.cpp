// test_interp.cpp -- the page interpreter: the dispatcher's rules for page
// sizes and invalid codes, page 0, parking, and tiled pages with page
// commands between the tiles.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "tekdec.h"
#include "zoltest.h"

namespace {

// Starts with a page source and the reader behind its first page header.
void start_page(const std::string &src)
{
    zol_start();
    zol_gf_open(zol_gf_asm(src));
    lg_page_header();
}

// The tiles fixture in tiling mode, no prompts; the reader at block 2.
void start_tiles()
{
    zol_start();
    zol_gf_open(zol_gf("tiles"));
    lgbccf.fit_mode = -FIT_TILE;
    lgbccf.xform_ok = 0;
    lggraf.prompt_mode = 0;
}

int raised(int n) { return lgbcer.entries[n - 1].count; }

// The pictures of the screens shown, split at every screen clear.
std::vector<TekPic> screens(const std::string &tek)
{
    std::vector<TekPic> out;
    TekPic all = tek_decode(tek);
    for (const TekEvent &e : all.events) {
        if (e.kind == TekEvent::CLEAR) {
            out.emplace_back();
            continue;
        }
        if (out.empty())
            out.emplace_back();
        out.back().events.push_back(e);
    }
    return out;
}

// Whether a screen draws a line along x = v (vertical) or y = v, within a unit.
bool has_line(const TekPic &p, bool vertical, int v)
{
    int bx = -1, by = -1;
    for (const TekEvent &e : p.events) {
        int at = vertical ? e.x : e.y, from = vertical ? bx : by;
        bool moves = vertical ? e.y != by : e.x != bx;
        if (e.kind == TekEvent::DRAW && std::abs(at - v) <= 1 && std::abs(from - v) <= 1 && moves)
            return true;
        if (e.kind == TekEvent::MOVE || e.kind == TekEvent::DRAW)
            bx = e.x, by = e.y;
    }
    return false;
}

bool has_vertical(const TekPic &p, int x) { return has_line(p, true, x); }
bool has_horizontal(const TekPic &p, int y) { return has_line(p, false, y); }

} // namespace

TEST(Interp, EmptyPageClearsAndReturnsItsEndCode)
{
    start_page("page 1\nend\n");
    EXPECT_EQ(lgcflg(), 3);
    TekPic p = tek_decode(zol_tek());
    EXPECT_EQ(p.clears, 1);
    EXPECT_TRUE(p.vecs.empty());
}

TEST(Interp, PageSizeRules)
{
    struct Case { const char *body; int err54; double width; const char *why; };
    const Case kCases[] = {
        {"keep\nkeep\nsize 100 50", 0, 100, "after code 26 twice"},
        {"size 90 50\nsize 100 50", 0, 100, "after another page size"},
        {"nop\nraw 1", 1, 256, "after a no-op: refused"},
        {"line 10 10\nraw 1\nsize 100 50", 1, 100, "refused after a polyline; the next one is accepted"},
        {"raw 2\nsize 100 50", 0, 100, "after a stray page start (error 28)"},
    };
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.why);
        start_page(std::string("page 1\n") + c.body + "\nend\n");
        EXPECT_EQ(lgdcom(), 3);
        EXPECT_EQ(raised(54), c.err54);
        EXPECT_EQ(lgbc2d.win[0][1], c.width);
    }
}

TEST(Interp, InvalidCodesEndThePage)
{
    for (int code : {0, 4, 27, 62, 64, 200, 255}) {
        SCOPED_TRACE(code);
        start_page("page 1\nline 10 10\nraw " + std::to_string(code) + "\nline 20 20\nend\n");
        EXPECT_EQ(lgdcom(), code);
        EXPECT_EQ(raised(27), 1);
    }
    start_page("page 1\nraw 2\nend 63\n");
    EXPECT_EQ(lgdcom(), 63);            // a stray page start only raises 28
    EXPECT_EQ(raised(28), 1);
}

TEST(Interp, PageZeroResetsInsteadOfClearing)
{
    start_page("page 0\nline 100 100\nend\n");
    EXPECT_EQ(lgbcge.page, 0);
    EXPECT_EQ(lgcflg(), 3);
    EXPECT_EQ(tek_decode(zol_tek_flush()).clears, 0);
}

TEST(Interp, ParkingAfterThePage)
{
    start_page("page 1\nmove 0 0\nline 500 500\nend\n");
    lggraf.end_park = 1;
    lggraf.end_x = 10;
    lggraf.end_y = 20;
    EXPECT_EQ(lgcflg(), 3);
    TekPic p = tek_decode(zol_tek());
    ASSERT_FALSE(p.vecs.empty());
    double X, Y;
    lgcvgf(10, 20, &X, &Y);
    EXPECT_EQ(p.events.back().kind, TekEvent::MOVE);
    EXPECT_NEAR(p.moves.back().first, X, 1);
    EXPECT_NEAR(p.moves.back().second, Y, 1);
}

TEST(Interp, PictureThatFitsIsShownOnceInTilingMode)
{
    start_page("page 1\nsize 200 150\nmove 0 0\nline 2000 1500\nend\n");
    lgbccf.fit_mode = -FIT_TILE;
    lgbccf.xform_ok = 0;
    zol_input("q");                     // no page prompt may read it
    EXPECT_EQ(lgcflg(), 3);
    EXPECT_EQ(tek_decode(zol_tek()).clears, 1);
}

TEST(Interp, TilesRowByRowWithPromptsBetween)
{
    start_tiles();
    ASSERT_EQ(lg_page_header(), 1);
    zol_input("   ");                   // three page commands: next tile
    EXPECT_EQ(lgcflg(), 3);
    EXPECT_EQ(lgbccf.tiles_x, 2);
    EXPECT_EQ(lgbccf.tiles_y, 2);
    std::vector<TekPic> s = screens(zol_tek());
    ASSERT_EQ(s.size(), 4u);
    // The frame's left edge is at device x 0 in column 0, its right edge
    // at 577 in column 1; its top at 421 in row 1, its bottom at 0 in row 0.
    EXPECT_TRUE(has_vertical(s[0], 0) && has_horizontal(s[0], 0));
    EXPECT_TRUE(has_vertical(s[1], 577) && has_horizontal(s[1], 0));
    EXPECT_TRUE(has_vertical(s[2], 0) && has_horizontal(s[2], 421));
    EXPECT_TRUE(has_vertical(s[3], 577) && has_horizontal(s[3], 421));
    EXPECT_FALSE(has_vertical(s[0], 577));
    EXPECT_FALSE(has_horizontal(s[0], 421));

    EXPECT_EQ(lg_page_header(), 2);     // the next page follows the tiled one
    EXPECT_EQ(lgcflg(), 7);
}

TEST(Interp, TiledPageAgainStartsAtTheFirstTile)
{
    start_tiles();
    std::string shown[2];
    for (std::string &tek : shown) {
        lgfile.next_block = GF_FIRST_PAGE;
        std::fseek(lgbcio.gfile, GF_BLOCK, SEEK_SET);
        ASSERT_EQ(lg_page_header(), 1);
        zol_clear();
        zol_input("   ");
        EXPECT_EQ(lgcflg(), 3);
        tek = zol_tek_flush();
        tek = tek.substr(tek.find("\x1b\x0c"));   // from the first screen on
    }
    EXPECT_EQ(shown[0], shown[1]);
}

TEST(Interp, PageCommandBetweenTilesEndsTheTiling)
{
    start_tiles();
    ASSERT_EQ(lg_page_header(), 1);
    zol_input(" q");
    EXPECT_EQ(lgcflg(), -1);            // quit at the second prompt
    EXPECT_EQ(screens(zol_tek()).size(), 2u);
    double x0 = lgbccf.ctr_x;
    lgpfcv();
    EXPECT_DOUBLE_EQ(lgbccf.ctr_x, x0); // the first tile's centre again
}
