// test_reader.cpp -- the block reader: compact values, block fetching at the
// end of a block, the end of the file at a block boundary and short reads.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>

#include "zoltest.h"

namespace {

int raised(int n) { return lgbcer.entries[n - 1].count; }

// Puts bytes into the block buffer as stream bytes 1.. of a block.
void feed(const std::vector<int> &bytes)
{
    std::memset(lgfile.block, 0, sizeof lgfile.block);
    for (size_t i = 0; i < bytes.size(); ++i)
        lgfile.block[GF_FIRST_BYTE + i] = (uint8_t)bytes[i];
    lgfile.block_pos = GF_FIRST_BYTE;
    lgfile.ended = 0;
}

std::string temp_file(const std::string &bytes)
{
    std::string path = testing::TempDir() + "zolfa_reader_cut.gf";
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    return path;
}

} // namespace

TEST(Reader, CompactValues)
{
    struct Case { std::vector<int> bytes; int count; std::vector<double> want; int run_end, used; const char *why; };
    const Case kCases[] = {
        {{0x00}, 3, {0, 0, 0}, 0, 1, "descriptor 0: zero values, no further bytes"},
        {{0x3F, 1, 0, 0, 2, 0, 0, 3, 0, 0}, 3, {1, 2, 3}, 0, 10, "0x3F: nine value bytes"},
        {{0x06, 0x10, 0x01, 0x07}, 2, {272, 7}, 0, 4, "two bytes then one byte"},
        {{0x30, 0x55}, 2, {0, 0}, 0, 1, "bits of a third value are ignored"},
        {{0x3F, 0xFF, 0xFF, 0xFF}, 1, {16777215}, 0, 4, "largest value"},
        {{0x40, 0x11}, 2, {-1, -1}, 1, 1, "64 ends a list"},
        {{0xFF, 0x11}, 2, {-1, -1}, 1, 1, "255 ends a list"},
    };
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.why);
        zol_start();
        feed(c.bytes);
        double v[3] = {-1, -1, -1};
        lgdcmp(v, c.count);
        EXPECT_EQ(lgbcbc.run_end, c.run_end);
        EXPECT_EQ(lgfile.block_pos, 1 + c.used);
        for (int i = 0; i < c.count; ++i)
            EXPECT_EQ(v[i], c.want[i]) << i;
    }
}

TEST(Reader, MoreThanThreeValuesRaises55)
{
    zol_start();
    feed({0x3F, 1, 0, 0, 2, 0, 0, 3, 0, 0});
    double v[4] = {-1, -1, -1, -1};
    lgdcmp(v, 4);
    EXPECT_EQ(raised(55), 1);
    EXPECT_EQ(v[2], 3);
    EXPECT_EQ(v[3], 0);                 // past the third: always 0
}

TEST(Reader, PageEndingInByte255LeavesReaderAtNextPage)
{
    zol_start();
    zol_gf_open(zol_gf("edge255"));
    ASSERT_EQ(lg_page_header(), 1);
    EXPECT_EQ(lgdcom(), 3);
    EXPECT_EQ(lgfile.block_pos, GF_LAST_BYTE + 1);   // byte 255 handed out, nothing fetched yet
    EXPECT_EQ(lgfile.next_block, 3);    // page 2 begins in block 3
    ASSERT_EQ(lg_page_header(), 2);
    EXPECT_EQ(lgdcom(), 7);             // its end code is the last byte of the file
    EXPECT_EQ(raised(51), 0);
    EXPECT_EQ(lg_stream_end(), 0);
    EXPECT_EQ(raised(30), 0);
}

TEST(Reader, OneBlockPageReadsTwoBlocks)
{
    zol_start();
    zol_gf_open(zol_gf("basic"));
    ASSERT_EQ(lg_page_header(), 1);
    EXPECT_EQ(lgdcom(), 3);
    EXPECT_EQ(lgfile.next_block, 3);
    ASSERT_EQ(lg_page_header(), 2);
    EXPECT_EQ(lgdcom(), 7);
    EXPECT_EQ(lgfile.next_block, 4);
}

TEST(Reader, FileEndingAtBlockBoundaryIsNoError)
{
    zol_start();
    zol_gf_open(zol_gf("nolast"));
    ASSERT_EQ(lg_page_header(), 1);
    EXPECT_EQ(lgdcom(), 3);
    ASSERT_EQ(lg_page_header(), 2);
    EXPECT_EQ(lgdcom(), 3);
    EXPECT_EQ(lg_page_header(), -1);    // no page follows
    EXPECT_EQ(lg_stream_end(), 1);
    EXPECT_EQ(raised(51), 0);
    EXPECT_EQ(lgcar(), 0);              // and nothing more is read
}

TEST(Reader, ShortReadEndsThePageAsTheLast)
{
    struct Case { const char *fixture; const char *block; const char *why; };
    const Case kCases[] = {
        {"short", "4", "page 2 runs into a partial block"},
        {"midcut", "5", "page 2 runs past the end of the file"},
    };
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.why);
        zol_start();
        zol_gf_open(zol_gf(c.fixture));
        ASSERT_EQ(lg_page_header(), 1);
        EXPECT_EQ(lgdcom(), 3);
        ASSERT_EQ(lg_page_header(), 2);
        int before = lgfile.block_pos;
        EXPECT_EQ(lgdcom(), 7);
        EXPECT_GT(before, 0);
        EXPECT_EQ(raised(51), 1);
        EXPECT_NE(zol_err().find(c.block), std::string::npos) << zol_err();
        EXPECT_EQ(lg_stream_end(), 2);
        for (int i = 0; i < 300; ++i)   // no byte of the stream is left
            ASSERT_EQ(lgcar(), 0);
        double v[2] = {5, 5};
        lgdcmp(v, 2);
        EXPECT_EQ(lgbcbc.run_end, 1);   // every list ends
        EXPECT_GE(lgfile.block_pos, 0);
        EXPECT_LE(lgfile.block_pos, GF_BLOCK);
    }
}

TEST(Reader, SeekAfterTheEndReadsAgain)
{
    zol_start();
    zol_gf_open(zol_gf("nolast"));
    lg_page_header();
    lgdcom();
    lg_page_header();
    lgdcom();
    ASSERT_EQ(lg_page_header(), -1);
    lgfile.next_block = GF_FIRST_PAGE;  // back to the first page
    std::fseek(lgbcio.gfile, GF_BLOCK, SEEK_SET);
    EXPECT_EQ(lg_page_header(), 1);
    EXPECT_EQ(lg_stream_end(), 0);
}

// Every cut of a sound file is read to a clean stop or error 51.
TEST(Reader, EveryCutEndsCleanly)
{
    std::string good = zol_read_file(zol_gf("pages"));
    ASSERT_GT(good.size(), 1024u);
    for (size_t n = GF_BLOCK; n <= good.size(); n += (n % GF_BLOCK < 8 || n % GF_BLOCK > 248) ? 1 : 37) {
        SCOPED_TRACE(n);
        zol_start();
        zol_gf_open(temp_file(good.substr(0, n)));
        int pages = 0;
        while (lg_page_header() >= 0 && pages < 10) {
            int r = lgdcom();
            ++pages;
            ASSERT_TRUE(r == 3 || r == 7) << r;
            if (r == 7 || lg_stream_end())
                break;
        }
        EXPECT_LE(pages, 5);
        // clean only where the next page would begin (its block flag marks it)
        bool clean = n % GF_BLOCK == 0 && (n == good.size() || good[n] != 0);
        EXPECT_EQ(raised(51) > 0, !clean) << raised(51);
    }
}
