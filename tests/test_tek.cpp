// test_tek.cpp -- Tektronix output: short-form addresses, pen, buffer, page actions.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tekdec.h"
#include "zoltest.h"

namespace {

std::string queued(int from) { return std::string((const char *)lgctek.out_buf + from, lgctek.buf_len - from); }

// The encoder as the process starts, the Tek stream the device (not bound).
void tek_fresh()
{
    zol_reset();
    lg_use_device(lg_tek_device(nullptr));
}

struct MovCase {
    double x0, y0, x1, y1;
    const char *bytes;
    const char *why;
};

} // namespace

TEST(Tek, ShortFormAddresses)
{
    const MovCase kMov[] = {
        {0, 0, 0, 0, "\x40", "same point: Lo-X only"},
        {0, 0, 33.9, 0, "\x60\x21\x41", "a new Hi-X brings Lo-Y along; truncated"},
        {0, 0, 1023, 1023, "\x3f\x7f\x3f\x5f", "every byte changes"},
        {1023, 1023, 1023, 1000, "\x68\x5f", "only Lo-Y changes"},
        {0, 0, 0, 64, "\x22\x40", "only Hi-Y changes"},
        {5, 5, 5, 5, "\x45", "a point twice: a lone Lo-X"},
    };
    for (const MovCase &c : kMov) {
        SCOPED_TRACE(c.why);
        tek_fresh();
        lgmov(c.x0, c.y0);
        int from = lgctek.buf_len;
        lgmov(c.x1, c.y1);
        EXPECT_EQ(queued(from), c.bytes);
    }
}

TEST(Tek, PenLiftQueuesGsBeforeTheNextAddress)
{
    tek_fresh();
    lgpen(-1);
    lgmov(0, 0);
    EXPECT_EQ(queued(0), "\x1d\x40");
    tek_fresh();
    lgpen(-1);
    lgmov(1023, 1023);
    EXPECT_EQ(queued(0), "\x1d\x3f\x7f\x3f\x5f");
    EXPECT_EQ(lggraf.tek_pen, 1) << "an address sets the pen down";

    tek_fresh();
    lggraf.tek_pen = 3;
    lgpen(3);
    EXPECT_EQ(lgctek.buf_len, 0) << "same pen: nothing";
    lgpen(-1);
    lgpen(-2);
    lgmov(0, 0);
    EXPECT_EQ(queued(0), "\x1d\x1d\x40") << "two lifts, two GS";

    tek_fresh();
    lggraf.tek_pen = -1;
    lgmov(10, 0);
    int from = lgctek.buf_len;
    lggraf.tek_pen = -1;
    lgpen(1);                                      // pen down: a lone Lo-X
    EXPECT_EQ(queued(from), "\x4a");
}

TEST(Tek, BufferFlushesBeforeOverflowAndChunksEndWithUs)
{
    zol_start();
    const uint8_t b[3] = {0x40, 0x40, 0x40};
    lgctek.buf_len = 502;
    lgbuf(b, 2, 0);
    EXPECT_EQ(zol_tek(), "") << "2 bytes fit in 502";
    lgctek.buf_len = 503;
    lgbuf(b, 3, 0);
    EXPECT_EQ(zol_tek().size(), 504u) << "503 held bytes and US";
    EXPECT_EQ(zol_tek().back(), '\x1f');
    EXPECT_EQ(lgctek.buf_len, 5) << "GS, Lo-X, then the 3 bytes";

    zol_clear();
    lgctek.buf_len = 0;
    lgctek.sent_lo_x = 0x45;
    lgsvuo();
    lgsvuo();
    EXPECT_EQ(zol_tek(), "\x1f\x1d\x45\x1f") << "a flush after a flush: GS, Lo-X, US";
}

// An address at the end of the buffer: queued while its bytes fit in the
// 504, else after the buffer is written out (then behind GS and the old
// Lo-X); a pending GS counts with the address.
TEST(Tek, AddressesAtTheEndOfTheBuffer)
{
    struct Case {
        int held;                                 // bytes in the buffer before
        bool lift;                                // a GS pending
        double x, y;                              // from (0, 0): 4, 2 or 1 bytes
        bool flushed;
        const char *queued;                       // the bytes queued after it
    };
    const Case cases[] = {
        {500, false, 1023, 1023, false, "\x3f\x7f\x3f\x5f"},
        {501, false, 1023, 1023, true, "\x1d\x40\x3f\x7f\x3f\x5f"},
        {499, true, 1023, 1023, false, "\x1d\x3f\x7f\x3f\x5f"},
        {500, true, 1023, 1023, true, "\x1d\x40\x1d\x3f\x7f\x3f\x5f"},
        {502, false, 0, 64, false, "\x22\x40"},
        {503, false, 0, 64, true, "\x1d\x40\x22\x40"},
        {503, false, 0, 0, false, "\x40"},
        {504, false, 0, 0, true, "\x1d\x40\x40"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.held);
        zol_start();
        lgctek.buf_len = c.held;
        lggraf.tek_pen = 1;
        if (c.lift)
            lgpen(-1);
        int from = c.held;
        lgmov(c.x, c.y);
        bool flushed = !zol_tek().empty();
        EXPECT_EQ(flushed, c.flushed);
        if (flushed)
            from = 0;
        EXPECT_EQ(queued(from), c.queued);
        EXPECT_EQ(lgctek.cmd_len, 0);
    }
}

TEST(Tek, PageActions)
{
    zol_start();
    lgctek.buf_len = 0;
    lgpag(3);                                    // a page number: a new page
    EXPECT_EQ(zol_tek(), "\x1b\x0c\x1f");
    zol_clear();
    lgpag(PAG_CLEAR);
    std::string t = zol_tek();
    EXPECT_EQ(t, std::string("\x1d\x40\x1f\x1d\x40\x1b\x0c\x1f\x1d\x40\x1f"));
    zol_clear();
    lgpag(-4);                                   // no such code: nothing
    lgpag(PAG_FLUSH);
    EXPECT_EQ(zol_tek(), "\x1d\x40\x1f");
    lg_tek_device(stdout);
    lgpag(PAG_BIND);
    EXPECT_EQ(lgbcio.tek, stdout) << "a binding binds the device's stream";
    EXPECT_EQ(lggraf.tek_pen, TEK_PEN_UNKNOWN) << "and makes the pen state unknown";
    zol_clear();
    lgpag(PAG_FLUSH);
    EXPECT_EQ(zol_tek(), "\x1d\x1f\x1f") << "after a reset the old beam position is not revisited";
}

TEST(Tek, DecodedWalkMatchesTheRequestedVectors)
{
    zol_start();
    lgpag(PAG_NEW);
    lgpen(-1);
    lgmov(100, 100);
    lgpen(1);
    lgmov(400, 100);
    lgmov(400, 700);
    lgpen(-1);
    lgmov(10, 20);
    lgpen(1);
    lgmov(10, 20);                                 // a dot
    TekPic p = tek_decode(zol_tek_flush());
    EXPECT_EQ(p.clears, 1);
    ASSERT_EQ(p.vecs.size(), 3u);
    EXPECT_EQ(p.vecs[0], (TekVec{100, 100, 400, 100}));
    EXPECT_EQ(p.vecs[1], (TekVec{400, 100, 400, 700}));
    EXPECT_EQ(p.vecs[2], (TekVec{10, 20, 10, 20}));
    EXPECT_EQ(p.bad, 0);
}

namespace {

std::vector<std::string> g_writes;              // what the stream below was given, write by write

ssize_t log_write(void *, const char *buf, size_t n)
{
    g_writes.emplace_back(buf, n);
    return (ssize_t)n;
}

// An unbuffered stream that keeps each write apart.
FILE *logged_stream()
{
    g_writes.clear();
    cookie_io_functions_t io = {nullptr, log_write, nullptr, nullptr};
    FILE *f = fopencookie(nullptr, "w", io);
    setvbuf(f, nullptr, _IONBF, 0);
    return f;
}

// n vectors of a zig-zag, each a new point: about 2 bytes each.
void zigzag(int n)
{
    lgpen(-1);
    lgmov(10, 10);
    for (int i = 1; i <= n; ++i)
        lgmov(10 + i % 1000, 10 + (i / 1000) % 700 + i % 2);
}

} // namespace

// The chunks are those that were written one a write, but they are written
// together: whole chunks in writes of at most 64 KiB, at a page's end, and
// before any other output, which thus follows every chunk completed before it.
TEST(Tek, ChunksAreWrittenTogether)
{
    zol_start();
    FILE *f = logged_stream();
    lg_use_device(lg_tek_device(f));
    lgpag(PAG_BIND);
    lgbcio.out = f;
    lgpag(1);
    zigzag(600);                                   // a few chunks
    EXPECT_TRUE(g_writes.empty()) << "held";
    lg_alpha("text", 4);
    ASSERT_EQ(g_writes.size(), 2u);
    EXPECT_EQ(g_writes[0].back(), '\x1f') << "whole chunks first";
    EXPECT_GT(g_writes[0].size(), 2 * 504u);
    EXPECT_EQ(g_writes[1], "text");
    zigzag(60000);                                 // over 100 KiB
    lgpag(PAG_FLUSH);
    std::string all;
    for (size_t i = 2; i < g_writes.size(); ++i) {
        EXPECT_LE(g_writes[i].size(), 65536u) << i;
        EXPECT_EQ(g_writes[i].back(), '\x1f') << i;
        all += g_writes[i];
    }
    EXPECT_GE(g_writes.size(), 4u);
    EXPECT_LE(g_writes.size(), 2 + all.size() / (65536 - 505) + 1) << "writes of nearly 64 KiB";
    TekPic p = tek_decode(g_writes[0] + all);
    EXPECT_EQ(p.vecs.size(), 60600u);
    EXPECT_EQ(p.bad, 0);
    lg_use_device(nullptr);
    std::fclose(f);
}

// A chunk written out and held when the process ends is written all the same.
TEST(TekDeathTest, HeldChunksWrittenAtTheExit)
{
    GTEST_FLAG_SET(death_test_style, "fast");
    std::string path = testing::TempDir() + "zol_held_" + std::to_string(getpid()) + ".tek";
    EXPECT_EXIT({
        zol_start();
        FILE *f = std::fopen(path.c_str(), "wb");
        lg_use_device(lg_tek_device(f));
        lgpag(PAG_BIND);
        lgpag(1);
        zigzag(1000);
        lgsvuo();
        std::exit(0);
    }, ::testing::ExitedWithCode(0), "");
    TekPic p = tek_decode(zol_read_file(path));
    EXPECT_EQ(p.vecs.size(), 1000u);
    std::remove(path.c_str());
}
