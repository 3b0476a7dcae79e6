// test_search.cpp -- the page commands and the page search: keys, page
// numbers, forward and backward scans, pages not in the file.
#include <gtest/gtest.h>

#include <cstdio>

#include "zoltest.h"

namespace {

// Shows page after page up to page n (the reader then stands behind it).
void read_through(int n)
{
    while (lg_page_header() != n)
        ASSERT_GT(lgdcom(), 0);
    lgdcom();
}

int raised(int n) { return lgbcer.entries[n - 1].count; }

} // namespace

TEST(Search, ForwardBackwardAndSamePage)
{
    zol_start();
    zol_gf_open(zol_gf("pages"));
    read_through(1);
    EXPECT_EQ(lgtpag(5), ACT_PAGE);     // forward over the four-block page 3
    EXPECT_EQ(lgbcfi.back_block, 3);
    EXPECT_EQ(lg_page_header(), 5);
    EXPECT_EQ(lgdcom(), 3);
    EXPECT_EQ(lgtpag(2), ACT_PAGE);     // backward: from the first page
    EXPECT_EQ(lg_page_header(), 2);
    lgdcom();
    EXPECT_EQ(lgtpag(2), ACT_PAGE);     // the same page again
    EXPECT_EQ(lgfile.next_block, lgfile.page_block);
    EXPECT_EQ(lg_page_header(), 2);
    EXPECT_EQ(lgbcer.last_error, 0);
}

TEST(Search, NotFoundRestoresTheReader)
{
    struct Case { const char *fixture; int after, want; const char *why; };
    const Case kCases[] = {
        {"pages", 1, 4, "a gap in the page numbers: the scan stops at the last page"},
        {"pages", 5, 9, "beyond the last page"},
        {"pages", 6, 0, "page 0"},
        {"nolast", 1, 3, "a file without a last page: the end of the file"},
    };
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.why);
        zol_start();
        zol_gf_open(zol_gf(c.fixture));
        read_through(c.after);
        int64_t at = lgfile.next_block;
        EXPECT_EQ(lgtpag(c.want), ACT_REFUSED);
        EXPECT_EQ(lgfile.next_block, at);
        EXPECT_EQ(std::ftell(lgbcio.gfile), (at - 1) * GF_BLOCK);
        EXPECT_EQ(raised(51), 0);       // no spurious error on the way
        EXPECT_EQ(lgbcer.last_error, 0) << lgbcer.last_error;
    }
}

TEST(Search, EndCodeInByte255)
{
    zol_start();
    zol_gf_open(zol_gf("edge255"));
    read_through(1);                    // page 1 ends in byte 255 of block 2
    EXPECT_EQ(lgtpag(2), ACT_PAGE);
    EXPECT_EQ(lgfile.next_block, 3);
    EXPECT_EQ(lg_page_header(), 2);
    EXPECT_EQ(lgdcom(), 7);
    EXPECT_EQ(raised(51), 0);
}

TEST(Search, DamagedFlagsAndHeaders)
{
    zol_start();
    zol_gf_open(zol_gf("badflag"));
    read_through(1);
    EXPECT_EQ(lgtpag(3), ACT_PAGE);     // page 3 starts with 9: found all the same
    EXPECT_EQ(raised(28), 1);           // flag 2 inside page 2
    EXPECT_EQ(raised(30), 1);
    EXPECT_EQ(lgfile.next_block, 6);
}

TEST(Search, Keys)
{
    struct Case { const char *keys; int prompt, want; const char *why; };
    const Case kCases[] = {
        {"q", 0, ACT_QUIT, "q quits"},
        {"Q", 1, ACT_QUIT, "with prompts"},
        {"\x04", 0, ACT_QUIT, "Ctrl-D"},
        {"\x1b[A", 0, ACT_QUIT, "an arrow key acts as ESC"},
        {"O", 0, ACT_OPTIONS, "options"},
        {"o", 1, ACT_OPTIONS, "options with prompts"},
        {"x", 0, ACT_NEXT, "any other key: next page"},
        {" ", 0, ACT_NEXT, "space: next page"},
    };
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.why);
        zol_start();
        lggraf.prompt_mode = (uint8_t)c.prompt;
        zol_input(c.keys);
        EXPECT_EQ(lgppag(), c.want);
    }
    zol_start();
    lggraf.prompt_mode = 0;
    zol_input("a");
    EXPECT_EQ(lgppag(), ACT_NEXT);
    EXPECT_EQ(lggraf.auto_advance, 1);
}

TEST(Search, PageNumbers)
{
    struct Case { int page; const char *keys; int want, found, err; const char *arg; const char *why; };
    const Case kCases[] = {
        {2, "=\n", ACT_PAGE, 2, 0, "", "= and Enter: the page again"},
        {2, "+\n", ACT_REFUSED, 0, 53, "4", "+ and Enter: twice the page, not in the file"},
        {1, "+\n", ACT_PAGE, 2, 0, "", "+ and Enter on page 1: page 2"},
        {2, "-\n", ACT_REFUSED, 0, 53, "0", "- and Enter: page 0"},
        {3, "+2\n", ACT_PAGE, 5, 0, "", "+2 on page 3"},
        {6, "-3\n", ACT_PAGE, 3, 0, "", "-3 on page 6: backwards"},
        {2, "=9\n", ACT_REFUSED, 0, 53, "9", "above the page count"},
        {2, "=5x\n", ACT_REFUSED, 0, 52, "", "a character after the number"},
        {2, "=x\n", ACT_REFUSED, 0, 53, "0", "no digits at all read as 0"},
    };
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.why);
        zol_start();
        lggraf.prompt_mode = 0;
        zol_gf_open(zol_gf("pages"));
        read_through(c.page);
        int64_t at = lgfile.next_block;
        zol_input(c.keys);
        int r = lgppag();
        EXPECT_EQ(r, c.want);
        if (r == ACT_PAGE)
            EXPECT_EQ(lg_page_header(), c.found);
        else
            EXPECT_EQ(lgfile.next_block, at);
        if (c.err) {
            EXPECT_EQ(lgbcer.last_error, c.err);
            EXPECT_NE(zol_err().find(c.arg), std::string::npos) << zol_err();
        }
    }
}
