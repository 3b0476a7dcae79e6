// test_open.cpp -- opening graphics files: the identification check, the
// header messages, the question and each result; the byte-group conversions.
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include "zoltest.h"

namespace {

// A graphics file: header block and n one-block pages (page i ends with 3,
// the last with 7).
struct Hdr {
    int info0 = 3, info1 = 1;
    int stamp[6] = {18, 12, 126, 9, 30, 5};
    uint32_t count = 1000, pages = 2;
    int err = 0;
};

std::string header(const Hdr &h)
{
    std::string b(GF_BLOCK, '\0');
    for (int i = 0; i < GF_IDENT_LEN; ++i)
        b[GF_HDR_IDENT + i] = zolhdr.gfile_ident[i];
    b[GF_HDR_INFO] = (char)h.info0;
    b[GF_HDR_INFO + 1] = (char)h.info1;
    for (int i = 0; i < 6; ++i)
        b[GF_HDR_STAMP + i] = (char)h.stamp[i];
    lgli4c(h.count, (uint8_t *)&b[GF_HDR_COUNT]);
    lgli4c(h.pages, (uint8_t *)&b[GF_HDR_PAGES]);
    lgit2c(h.err, (uint8_t *)&b[GF_HDR_ERROR]);
    return b;
}

std::string pages(int n)
{
    std::string s;
    for (int p = 1; p <= n; ++p) {
        std::string b(GF_BLOCK, '\0');
        int end = p == n ? GF_CMD_LAST : GF_CMD_END;
        b[0] = (char)end;            // block flag: a page begins and ends here
        b[GF_FIRST_BYTE] = GF_CMD_START;
        b[GF_FIRST_BYTE + 1] = (char)p;
        b[GF_FIRST_BYTE + 2] = 0;
        b[GF_PAGE_BODY] = (char)end;
        s += b;
    }
    return s;
}

class OpenTest : public ::testing::Test {
protected:
    std::string path;
    void SetUp() override
    {
        zol_start();
        lggraf.ansi_input = 0;       // the answer comes from zol_input
        char tmpl[] = "/tmp/zolopenXXXXXX";
        int fd = mkstemp(tmpl);
        ASSERT_GE(fd, 0);
        close(fd);
        path = tmpl;
    }
    void TearDown() override
    {
        zol_reset();
        unlink(path.c_str());
    }
    void write(const std::string &bytes)
    {
        FILE *f = fopen(path.c_str(), "wb");
        fwrite(bytes.data(), 1, bytes.size(), f);
        fclose(f);
    }
    int open(const std::string &bytes, const std::string &answer = "y\n")
    {
        write(bytes);
        lgcpst(path.c_str(), lgbcfi.file_name, (int)sizeof lgbcfi.file_name);
        zol_input(answer);
        zol_clear();
        return lgapre();
    }
};

TEST(ByteGroupTest, ReadsAndWritesLittleEndian)
{
    const uint8_t a[] = {0x34, 0x12};
    EXPECT_EQ(lg2cti(a), 0x1234);
    const uint8_t b[] = {0x01, 0x00, 0x00, 0x80};
    EXPECT_EQ(lg4ctl(b), 0x80000001LL);          // never negative
    const uint8_t c[] = {0xFF, 0xFF, 0xFF, 0xFF};
    EXPECT_EQ(lg4ctl(c), 0xFFFFFFFFLL);

    struct Case { int64_t n; uint8_t b0, b1, b2, b3; const char *why; };
    const Case kCases[] = {
        {0x1234, 0x34, 0x12, 0, 0, "positive"},
        {-1, 0xFF, 0x00, 0, 0, "remainder -1, quotient 0"},
        {-256, 0x00, 0xFF, 0, 0, "remainder 0, quotient -1"},
        {INT_MIN, 0x00, 0x00, 0, 0, "the most negative int does not overflow"},
    };
    for (const Case &k : kCases) {
        SCOPED_TRACE(k.why);
        uint8_t p[2] = {0xAA, 0xAA};
        lgit2c((int)k.n, p);
        EXPECT_EQ(p[0], k.b0);
        EXPECT_EQ(p[1], k.b1);
    }

    uint8_t q[4];
    lgli4c(0x80000001LL, q);
    EXPECT_EQ(lg4ctl(q), 0x80000001LL);
    lgli4c(-1, q);
    EXPECT_EQ(q[0], 0xFF);
    EXPECT_EQ(q[1] | q[2] | q[3], 0);
    lgli4c(-65536, q);                           // 0, 0, -1 then 0
    EXPECT_EQ(q[0], 0x00);
    EXPECT_EQ(q[1], 0x00);
    EXPECT_EQ(q[2], 0xFF);
    EXPECT_EQ(q[3], 0x00);
    lgli4c(INT64_MIN, q);
    EXPECT_EQ(q[0] | q[1] | q[2] | q[3], 0);
}

TEST(NameCopyTest, CutsToTheBuffer)
{
    struct Case { std::string src; int n; const char *dst; };
    const Case kCases[] = {
        {"grafic.dat", 256, "grafic.dat"}, {"", 8, ""}, {"abcdef", 4, "abc"}, {"abc", 1, ""},
        {std::string(300, 'x'), 256, nullptr},     // a long name keeps 255 characters
    };
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.src.size());
        char dst[300];
        std::memset(dst, '#', sizeof dst);
        int len = lgcpst(c.src.c_str(), dst, c.n);
        std::string want = c.dst ? c.dst : std::string(255, 'x');
        EXPECT_EQ(len, (int)want.size());
        EXPECT_EQ(std::string(dst), want);
        EXPECT_EQ(dst[c.n], '#');                  // nothing written past the buffer
    }
}

TEST_F(OpenTest, AcceptedFileIsOpenWithItsPageCount)
{
    Hdr h;
    h.pages = 2;
    EXPECT_EQ(open(header(h) + pages(2)), OPEN_OK);
    EXPECT_EQ(lgbcfi.file_open, 1);
    EXPECT_NE(lgbcio.gfile, nullptr);
    EXPECT_EQ(lgbcfi.page_count, 2);
    EXPECT_EQ(lgfile.next_block, 2);
    std::string out = zol_out();
    EXPECT_NE(out.find("Graphics file " + path), std::string::npos) << out;
    EXPECT_NE(out.find("Written by program number 3, in file format number 1."), std::string::npos) << out;
    EXPECT_NE(out.find("Created on 18.12.26 (day.month.year) at 09:30:05."), std::string::npos) << out;
    EXPECT_NE(out.find("(Y/N)?"), std::string::npos) << out;
    EXPECT_NE(out.find("2 page(s), size 1000"), std::string::npos) << out;
    EXPECT_EQ(zol_err(), "");
}

TEST_F(OpenTest, MissingFileRaises31)
{
    lgcpst("/nonexistent/dir/nofile.gf", lgbcfi.file_name, 256);
    EXPECT_EQ(lgapre(), OPEN_FAILED);
    EXPECT_EQ(lgbcfi.file_open, 0);
    EXPECT_EQ(lgbcio.gfile, nullptr);
    EXPECT_EQ(ulterr(), 31);
    EXPECT_NE(zol_err().find("/nonexistent/dir/nofile.gf cannot be opened"), std::string::npos);
}

// A name holding an OSC, a CSI (ESC [ and the 8-bit 0x9B), BEL and DEL
// reaches the terminal with each control byte shown as '?': in message 56
// when the file opens, and in errors 31 and 50.
TEST_F(OpenTest, ControlBytesOfTheNameAreNotSent)
{
    const std::string hostile = "a\x1b]0;x\x07" "b\x1b[2J\x9b" "31mc\x7f.gf";
    const std::string shown = "a?]0;x?b?[2J?31mc?.gf";
    std::string dir = path + ".d";
    ASSERT_EQ(mkdir(dir.c_str(), 0700), 0);
    std::string name = dir + "/" + hostile;
    struct Case { std::string bytes; int result; bool on_err; const char *why; };
    const Case kCases[] = {
        {"", OPEN_FAILED, true, "error 31: cannot be opened"},
        {std::string(GF_BLOCK, 'x'), OPEN_FOREIGN, true, "error 50: not ours"},
        {header(Hdr{}) + pages(2), OPEN_OK, false, "message 56: opened"},
    };
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.why);
        unlink(name.c_str());
        if (c.result != OPEN_FAILED) {
            FILE *f = fopen(name.c_str(), "wb");
            ASSERT_NE(f, nullptr);
            fwrite(c.bytes.data(), 1, c.bytes.size(), f);
            fclose(f);
        }
        lgcpst(name.c_str(), lgbcfi.file_name, (int)sizeof lgbcfi.file_name);
        zol_input("y\n");
        zol_clear();
        EXPECT_EQ(lgapre(), c.result);
        std::string said = c.on_err ? zol_err() : zol_out();
        EXPECT_NE(said.find(dir + "/" + shown), std::string::npos) << said;
        for (char ch : zol_out() + zol_err())
            EXPECT_FALSE(lg_ctl_byte((unsigned char)ch) && ch != '\n') << (int)(unsigned char)ch;
    }
    unlink(name.c_str());
    rmdir(dir.c_str());
}

TEST_F(OpenTest, EveryIdentificationByteIsChecked)
{
    std::string good = header(Hdr{}) + pages(2);
    for (int i = 2; i <= 7; ++i) {
        for (int flip : {0x01, 0x80}) {
            SCOPED_TRACE("byte " + std::to_string(i) + " ^ " + std::to_string(flip));
            std::string bad = good;
            bad[i] = (char)(bad[i] ^ flip);
            EXPECT_EQ(open(bad), OPEN_FOREIGN);
            EXPECT_EQ(ulterr(), 50);
            EXPECT_EQ(lgbcio.gfile, nullptr);     // closed
            EXPECT_EQ(lgbcfi.file_open, 0);
        }
    }
}

TEST_F(OpenTest, AnswersDecide)
{
    struct Case { const char *answer; int result; };
    const Case kCases[] = {
        {"y\n", 0}, {"S\n", 0}, {"1\n", 0}, {"V\n", 0}, {"yes\n", 0},
        {"n\n", 3}, {"\n", 3}, {"x\n", 3}, {"", 3},
    };
    for (const Case &c : kCases) {
        SCOPED_TRACE(std::string("answer '") + c.answer + "'");
        EXPECT_EQ(open(header(Hdr{}) + pages(2), c.answer), c.result);
        EXPECT_EQ(lgbcfi.file_open, c.result == 0);
        EXPECT_EQ(lgbcio.gfile != nullptr, c.result == 0);
    }
}

TEST_F(OpenTest, LongAnswerLeavesNothingBehind)
{
    EXPECT_EQ(open(header(Hdr{}) + pages(2), "yessir\nnext\n"), OPEN_OK);
    char line[20], t;
    int n = noansi_lgrdst(line, 20, &t);
    EXPECT_EQ(std::string(line, n), "next");
}

TEST_F(OpenTest, CountZeroLeavesFileOpenWithPageCount)
{
    Hdr h;
    h.count = 0;
    h.pages = 5;
    EXPECT_EQ(open(header(h) + pages(2), ""), OPEN_NO_COUNT);
    EXPECT_EQ(lgbcfi.file_open, 0);
    EXPECT_NE(lgbcio.gfile, nullptr);            // readable all the same
    EXPECT_EQ(lgbcfi.page_count, 5);             // page commands work on it
    EXPECT_EQ(zol_out().find("(Y/N)?"), std::string::npos);   // no question
    EXPECT_NE(zol_err().find("size of 0"), std::string::npos);
    // Opening again closes the stream left open (a new one replaces it).
    EXPECT_EQ(open(header(Hdr{}) + pages(2)), OPEN_OK);
    EXPECT_EQ(lgbcfi.page_count, 2);
}

TEST_F(OpenTest, YearByteIsShownWithTwoDigits)
{
    struct Case { int year; const char *shown; };
    const Case kCases[] = {{104, ".04 "}, {99, ".99 "}, {7, ".07 "}, {200, ".100 "}};
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.year);
        Hdr h;
        h.stamp[2] = c.year;
        EXPECT_EQ(open(header(h) + pages(2)), OPEN_OK);
        EXPECT_NE(zol_out().find(std::string("Created on 18.12") + c.shown), std::string::npos)
            << zol_out();
    }
}

TEST_F(OpenTest, HeaderErrorIsShown)
{
    Hdr h;
    h.err = 5;
    EXPECT_EQ(open(header(h) + pages(2)), OPEN_OK);
    std::string err = zol_err();
    size_t a = err.find("occurred while it was written");
    size_t b = err.find("User window empty");     // the message of error 5
    ASSERT_NE(a, std::string::npos) << err;
    ASSERT_NE(b, std::string::npos) << err;
    EXPECT_LT(a, b);

    h.err = 300;                                  // no such error: said with its number
    EXPECT_EQ(open(header(h) + pages(2)), OPEN_OK);
    EXPECT_NE(zol_err().find("error 300, which this system does not know"), std::string::npos)
        << zol_err();

    h.err = 0;
    EXPECT_EQ(open(header(h) + pages(2)), OPEN_OK);
    EXPECT_EQ(zol_err(), "");
}

TEST_F(OpenTest, ShortFileIsJudgedByItsOwnBytesOnly)
{
    std::string good = header(Hdr{}) + pages(2);
    EXPECT_EQ(open(good), OPEN_OK);               // a full header in the buffer first
    struct Case { size_t n; int result; };
    const Case kCases[] = {
        {0, 2}, {1, 2}, {7, 2},                   // no identification
        {8, 4}, {246, 4},                         // the count is cut off: it reads as 0
        {255, 0},
    };
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.n);
        EXPECT_EQ(open(good.substr(0, c.n)), c.result);
        EXPECT_NE(zol_err().find("block 1 is incomplete"), std::string::npos)
            << "an empty file lacks its header block too: " << zol_err();
    }
}

} // namespace
