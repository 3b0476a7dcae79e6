// test_decode.cpp -- the record decoders, each on a small page assembled from
// source, asserting on the decoded picture and on the settings stored.
#include <gtest/gtest.h>

#include <cstdlib>

#include "tekdec.h"
#include "zoltest.h"

namespace {

using Vecs = std::vector<TekVec>;

// Device units = file units: resolution 1, identity transform on the screen.
void identity()
{
    lgbcge.gfile_res_x = lgbcge.gfile_res_y = 1;
    zol_identity(1023, 779);
    lgbc2d.cur[0][0] = lgbc2d.cur[0][1] = 0;
}

// Opens an assembled source and runs lgdcom from behind its first page header.
int run(const std::string &src)
{
    zol_gf_open(zol_gf_asm(src));
    lg_page_header();
    return lgdcom();
}

// Runs the commands of one page (the end code is added) on the identity
// transform; lgdcom's result.
int page(const std::string &body)
{
    zol_start();
    identity();
    lgpen(-1);
    return run("page 1\n" + body + "\nend\n");
}

TekPic picture() { return tek_decode(zol_tek_flush()); }

int raised(int n) { return lgbcer.entries[n - 1].count; }

} // namespace

TEST(Decode, MoveThenPolyline)
{
    EXPECT_EQ(page("move 100 100 200 200\nline 300 300"), 3);
    TekPic p = picture();
    EXPECT_EQ(p.vecs, (Vecs{{200, 200, 300, 300}}));
    EXPECT_EQ(p.moves.back(), std::make_pair(200, 200));
    EXPECT_EQ(lgbc2d.cur[0][0], 300);
    EXPECT_EQ(lgbc2d.cur[0][1], 300);
}

TEST(Decode, EmptyListsChangeNothing)
{
    for (const char *cmd : {"move", "line", "dots", "marks", "dash"}) {
        SCOPED_TRACE(cmd);
        EXPECT_EQ(page(std::string("move 40 50\n") + cmd), 3);
        EXPECT_TRUE(picture().vecs.empty());
        EXPECT_EQ(lgbc2d.cur[0][0], 40);
        EXPECT_EQ(lgbc2d.cur[0][1], 50);
    }
}

TEST(Decode, LongListsAreOneUnbrokenPolyline)
{
    struct Case { int n; const char *why; };
    for (Case c : {Case{450, "chunks of 200, 200 and 50"}, Case{200, "one full chunk, then an empty one"},
                   Case{201, "a chunk of one point"}}) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(page("move 5 5\nline @" + std::to_string(c.n) + " 10 10 2 1"), 3);
        TekPic p = picture();
        ASSERT_EQ((int)p.vecs.size(), c.n);
        EXPECT_EQ(p.vecs[0], (TekVec{5, 5, 10, 10}));
        for (size_t i = 1; i < p.vecs.size(); ++i)
            ASSERT_EQ(p.vecs[i].x0, p.vecs[i - 1].x1) << i;     // no gap between chunks
        int bx = -1, by = -1;               // a flushed buffer may restate the beam position
        for (const TekEvent &e : p.events) {
            if (e.kind == TekEvent::MOVE && bx >= 0) {
                EXPECT_TRUE(e.x == bx && e.y == by) << e.x << "," << e.y;
            }
            if (e.kind == TekEvent::DRAW)
                bx = e.x, by = e.y;
        }
        EXPECT_EQ(lgbc2d.cur[0][0], 10 + 2 * (c.n - 1));
        EXPECT_EQ(lgbc2d.cur[0][1], 10 + (c.n - 1));
    }
}

TEST(Decode, DotsAndMarkersStartWithoutMove)
{
    lggraf.pt_symbol = 0;
    EXPECT_EQ(page("move 500 500\ndots 100 100 300 200"), 3);
    TekPic p = picture();
    EXPECT_EQ(p.vecs, (Vecs{{100, 100, 100, 100}, {300, 200, 300, 200}}));
    for (const TekVec &v : p.vecs)
        EXPECT_NE(v.x0, 500);           // nothing drawn from the current point

    EXPECT_EQ(page("marker 1 163840 0\nmarks 100 100 400 400"), 3);   // size 20
    p = picture();
    ASSERT_FALSE(p.vecs.empty());
    bool near_first = false, near_second = false;
    for (const TekVec &v : p.vecs) {
        near_first |= std::abs(v.x0 - 100) < 40 && std::abs(v.y0 - 100) < 40;
        near_second |= std::abs(v.x0 - 400) < 40 && std::abs(v.y0 - 400) < 40;
        EXPECT_FALSE(std::abs(v.x0 - 250) < 60 && std::abs(v.y0 - 250) < 60) << tek_show(v);
    }
    EXPECT_TRUE(near_first && near_second);
    EXPECT_EQ(lgbc2d.cur[0][0], 400);
}

TEST(Decode, DashedPolylineHasGaps)
{
    EXPECT_EQ(page("ltype 50 -30\nmove 0 100\ndash 800 100"), 3);
    TekPic p = picture();
    ASSERT_GE(p.vecs.size(), 5u);
    for (const TekVec &v : p.vecs)
        EXPECT_EQ(v.y0, 100);
    EXPECT_GT(p.vecs[1].x0, p.vecs[0].x1);  // a gap between two dashes
}

TEST(Decode, LineTypes)
{
    struct Case { const char *body; std::vector<int> dash; int err12; const char *why; };
    const Case kCases[] = {
        {"ltype 5 -3", {5, -3, 0}, 0, "5 then a gap of 3"},
        {"raw 13 5 0x80", {5, 0}, 0, "0x80 also ends the record"},
        {"ltype", {0}, 0, "an empty line type"},
        {"raw 13 1 2 3 4 5 6 7 8 9 10 11", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 0}, 1, "eleven values: error 12"},
    };
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(page(c.body), 3);     // the record is read to its end
        for (size_t k = 0; k < c.dash.size(); ++k)
            EXPECT_EQ(lgbcge.dash[k], c.dash[k]) << k;
        EXPECT_EQ(raised(12), c.err12);
    }
}

TEST(Decode, Settings)
{
    EXPECT_EQ(page("size 120 80"), 3);
    EXPECT_EQ(lgbc2d.win[0][1], 120);
    EXPECT_EQ(lgbc2d.win[0][3], 80);

    EXPECT_EQ(page("marker 3 12288 0"), 3);
    EXPECT_EQ(lgbc2d.sym_code, 3);
    EXPECT_DOUBLE_EQ(lgbc2d.sym_size, 1.5);

    EXPECT_EQ(page("pen 2"), 3);
    EXPECT_EQ(lgbcge.cur_pen, 2);

    EXPECT_EQ(page("textsize 4096 0"), 3);
    EXPECT_DOUBLE_EQ(lgbcsa.text_size, 0.5);

    EXPECT_EQ(page("alphabet 1 2 3 4 5 6 7 255"), 3);
    EXPECT_EQ(lgbcsg.alphabet_set[0], 1);
    EXPECT_EQ(lgbcsg.alphabet_set[7], 255);

    EXPECT_EQ(page("htab 300 100 200\nvtab 50"), 3);   // any order is taken
    EXPECT_EQ(lgbcsa.htab[0], 300);
    EXPECT_EQ(lgbcsa.htab[1], 100);
    EXPECT_EQ(lgbcsa.htab[2], 200);
    EXPECT_EQ(lgbcsa.htab[32], 0);
    EXPECT_EQ(lgbcsa.vtab[0], 50);

    EXPECT_EQ(page("cpitch 0\nlpitch 255\nmargins 10 20 30 40\nslant 1500\nshape 8"), 3);
    EXPECT_EQ(lgbcsa.char_pitch, 0);
    EXPECT_EQ(lgbcsa.line_pitch, 255);
    EXPECT_EQ(lgbcsg.margin[0], 10);
    EXPECT_EQ(lgbcsg.margin[3], 40);
    EXPECT_DOUBLE_EQ(lgbcsg.char_slant, 1500 / lgbcsa.slant_div - lgbcsa.char_lim);
    EXPECT_DOUBLE_EQ(lgbcsg.char_f, 8 / lgbcsa.char_lim);
    EXPECT_DOUBLE_EQ(lgbcsg.char_xf, lgbcsa.char_lim / 8);
}

TEST(Decode, CoordinatesUseTheFileResolution)
{
    zol_start();
    ASSERT_GT(lgbcge.gfile_res_x, 0);
    EXPECT_EQ(run("page 1\nmove 250 130\nhtab 70\nmargins 10 20 30 40\nend\n"), 3);
    EXPECT_DOUBLE_EQ(lgbc2d.cur[0][0], 250 / lgbcge.gfile_res_x);
    EXPECT_DOUBLE_EQ(lgbc2d.cur[0][1], 130 / lgbcge.gfile_res_y);
    EXPECT_DOUBLE_EQ(lgbcsa.htab[0], 70 / lgbcge.gfile_res_x);
    EXPECT_DOUBLE_EQ(lgbcsg.margin[2], 30 / lgbcge.gfile_res_y);
}

TEST(Decode, TextRecords)
{
    EXPECT_EQ(page("textsize 8192 0\nmove 100 100\ntext \"AB\""), 3);
    EXPECT_FALSE(picture().vecs.empty());
    EXPECT_DOUBLE_EQ(lgbc2d.cur[0][0], 100 + 2 * lgbcsa.char_pitch * lgbcsg.char_xf);
    EXPECT_DOUBLE_EQ(lgbc2d.cur[0][1], 100);

    // raised text is not lowered at the end of a record: the next one stays up
    EXPECT_EQ(page("textsize 8192 0\nmove 100 100\ntext \"x\\{sup}2\"\ntext \"y\""), 3);
    EXPECT_GT(lgbcsg.shift_y, 0);
    EXPECT_EQ(lgbcsg.size_index, 11);
    EXPECT_GT(lgbc2d.cur[0][1], 100);

    // a text pen is selected for the record and the pen in use comes back
    zol_start();
    identity();
    penna(1);
    defpns(3);
    int before = lgbcpn.cur_lpen;
    EXPECT_EQ(run("page 1\ntext \"A\"\nend\n"), 3);
    EXPECT_EQ(lgbcpn.cur_lpen, before);
}

TEST(Decode, Messages)
{
    EXPECT_EQ(page("message \"hello\""), 3);
    EXPECT_NE(zol_out().find("hello"), std::string::npos);

    EXPECT_EQ(page("message \"a\\x1b[2Jb\\x07c\\x7F\""), 3);   // no sequence reaches the terminal
    EXPECT_EQ(zol_out().find('\x1b'), std::string::npos);
    EXPECT_EQ(zol_out().find('\x07'), std::string::npos);
    EXPECT_NE(zol_out().find("a?[2Jb?c?"), std::string::npos) << zol_out();
    EXPECT_EQ(page("message \"x\\x9b2Jy\\xa9\""), 3);       // the 8-bit CSI too; Latin-1 stays
    EXPECT_NE(zol_out().find("x?2Jy\xa9"), std::string::npos) << zol_out();

    std::string s127(127, 'm');
    EXPECT_EQ(page("message \"" + s127 + "\""), 3);
    EXPECT_NE(zol_out().find(s127), std::string::npos);
    EXPECT_EQ(raised(26), 0);

    // 128 bytes and no NUL: error 26, then the NUL is read as code 0
    EXPECT_EQ(page("raw 6 \"" + std::string(128, 'm') + "\" 0"), 0);
    EXPECT_EQ(raised(26), 1);
    EXPECT_EQ(raised(27), 1);
    EXPECT_EQ(zol_out().find("mmm"), std::string::npos);

    zol_start();
    lgbcfi.mute_messages = 1;
    EXPECT_EQ(run("page 1\nmessage \"quiet\"\nend\n"), 3);
    EXPECT_EQ(zol_out().find("quiet"), std::string::npos);
}

TEST(Decode, WrongCodesForTheSharedDecoders)
{
    zol_start();
    lgtab(21);
    EXPECT_EQ(raised(27), 1);
    lgspm(19);
    EXPECT_EQ(raised(27), 2);
}
