// test_core.cpp -- records, data-file loading, message catalogue, error control.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>

#include <unistd.h>
#include <vector>

#include "core/verdat.h"
#include "zoltest.h"

namespace {

std::string g_dat()
{
    return zol_read_file(std::string(ZOL_DATA_DIR) + "/zolfa.dat");
}

int64_t pos_at(const std::string &f, size_t off)
{
    int64_t v;
    std::memcpy(&v, f.data() + off, 8);
    return v;
}

// Writes bytes as DIR/zolfa.dat in a fresh temporary directory; returns DIR.
std::string write_data(const std::string &bytes)
{
    char tmpl[] = "/tmp/zoltestXXXXXX";
    std::string dir = mkdtemp(tmpl);
    std::ofstream(dir + "/zolfa.dat", std::ios::binary) << bytes;
    return dir;
}

struct Image {
    const char *name;
    size_t hdr;
    void *rec;
    size_t size;
};
const Image kImages[] = {
    {"lgbcer", 144, &lgbcer, sizeof lgbcer}, {"lgbccs", 64, &lgbccs, sizeof lgbccs},
    {"lgbcge", 72, &lgbcge, sizeof lgbcge},  {"lgbc2d", 80, &lgbc2d, sizeof lgbc2d},
    {"lgbcsa", 88, &lgbcsa, sizeof lgbcsa},  {"lgbcsg", 120, &lgbcsg, sizeof lgbcsg},
    {"lgbccf", 104, &lgbccf, sizeof lgbccf}, {"lgbcpn", 112, &lgbcpn, sizeof lgbcpn},
    {"lgbccr", 128, &lgbccr, sizeof lgbccr}, {"lggraf", 168, &lggraf, sizeof lggraf},
};

// Compares every record with its image in the file, except the fields lginit sets.
void expect_records_equal_file(const std::string &f)
{
    for (const Image &im : kImages) {
        SCOPED_TRACE(im.name);
        std::string img = f.substr(pos_at(f, im.hdr), im.size);
        std::string rec((const char *)im.rec, im.size);
        if (im.rec == &lgbcpn) {           // pen map rebuilt: compare around it
            EXPECT_EQ(rec.substr(0, 4), img.substr(0, 4));
            EXPECT_EQ(rec.substr(1024), img.substr(1024));
            continue;
        }
        if (im.rec == &lgbccf) {           // fit_mode forced to -2
            size_t o = offsetof(lgbccf_rec, fit_mode);
            EXPECT_EQ(rec.substr(0, o), img.substr(0, o));
            EXPECT_EQ(rec.substr(o + 4), img.substr(o + 4));
            continue;
        }
        EXPECT_EQ(rec, img);
    }
}

} // namespace

//-----------------------------------------------------------------------------
// [SECTION] Loading
//-----------------------------------------------------------------------------
TEST(DataFile, RecordsHoldTheImageBytes)
{
    zol_start();
    std::string f = g_dat();
    expect_records_equal_file(f);
    EXPECT_EQ(lgbccf.fit_mode, -2);
    EXPECT_EQ(lgbcio.in, stdin);
    // a few values as the sources say
    EXPECT_EQ(lggraf.scr_w, 1023);
    EXPECT_EQ(lggraf.dev_xres, 4);
    EXPECT_EQ(lgbcge.dash[0], 3);
    EXPECT_EQ(lgbcge.dash[1], -2);
    EXPECT_EQ(lgbcge.dash[2], 0);
    EXPECT_STREQ(lggraf.start_text, "ZoLfA 1.0");
    EXPECT_EQ(lgbcer.entries[ERR_OPEN - 1].control, ERRW_COUNTED | ERRW_COUNT | ERRW_PRINT | 31);
    EXPECT_EQ(lgbcer.entries[ERR_WINDOW_PAGE - 1].control, ERRW_ONCE | ERRW_COUNT | ERRW_PRINT | 18);
    EXPECT_EQ(std::string(zolhdr.gfile_ident, 6), "ZOLGF1");
}

TEST(DataFile, PenMapFollowsPenCount)
{
    struct Case { const char *variant; int pens[7]; };   // logical 1..6 and 255
    const Case kCases[] = {
        {"pens3", {1, 2, 3, 1, 2, 3, 3}},
        {"pens255", {1, 2, 3, 4, 5, 6, 255}},
        {"pens0", {1, 1, 1, 1, 1, 1, 1}},               // below 1 counts as 1
    };
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.variant);
        zol_start(zol_variant(c.variant));
        for (int p = 1; p <= 6; ++p)
            EXPECT_EQ(lgbcpn.pen_map[p], c.pens[p - 1]) << p;
        EXPECT_EQ(lgbcpn.pen_map[255], c.pens[6]);
        EXPECT_EQ(lgbccf.fit_mode, -2);                  // the variant holds 3
    }
}

TEST(DataFile, UnexaminedHeaderAndFillerBytesChangeNothing)
{
    zol_start();
    std::string good = g_dat();
    std::string f = good;
    auto scramble = [&](size_t from, size_t to) {
        for (size_t i = from; i < to; ++i)
            f[i] = (char)(0xA5 ^ (i * 37));
    };
    scramble(0, 2);
    scramble(8, 56);
    scramble(96, 104);
    scramble(136, 144);
    scramble(160, 168);
    scramble(176, 256);
    // reserved bytes inside images
    int64_t ge = pos_at(f, 72), gr = pos_at(f, 168), sa = pos_at(f, 88);
    for (size_t i = 16; i < 32; ++i) f[ge + i] = 0x7E;
    for (size_t i = 52; i < 56; ++i) f[ge + i] = 0x7E;
    for (size_t i = 308; i < 360; ++i) f[gr + i] = 0x55;
    for (size_t i = 573; i < 576; ++i) f[sa + i] = 0x33;
    zol_start(write_data(f));
    lgbcge_rec ge_loaded = lgbcge;
    lggraf_rec gr_loaded = lggraf;
    zol_start();
    EXPECT_EQ(ge_loaded.page_wmax, lgbcge.page_wmax);
    EXPECT_EQ(ge_loaded.gfile_res_x, lgbcge.gfile_res_x);
    EXPECT_EQ(ge_loaded.page, lgbcge.page);
    EXPECT_EQ(0, std::memcmp(ge_loaded.dash, lgbcge.dash, sizeof lgbcge.dash));
    EXPECT_EQ(gr_loaded.quality_max, lggraf.quality_max);
    EXPECT_STREQ(gr_loaded.start_text, lggraf.start_text);
    EXPECT_EQ(gr_loaded.pen_count, lggraf.pen_count);
}

TEST(DataFile, DamagedIndexFieldsAreBroughtIntoTheirTables)
{
    zol_start(zol_variant("damaged"));            // indices out of range: loaded, then clamped
    EXPECT_LE(lgbc2d.mode, 2);
    EXPECT_GE(lgbcsg.size_index, 0);
    EXPECT_LE(lgbcsg.size_index, 20);
    EXPECT_LE(lgbcsg.htab_index, 32);
    EXPECT_LE(lgbccf.dash_idx, 10);
}

namespace {

// Every place where the file's content changes from one part to the next:
// the header's end, the start and end of each image, of the message index
// and of every message record.
std::vector<int64_t> block_boundaries(const std::string &f)
{
    std::vector<int64_t> b = {256};
    for (const Image &im : kImages) {
        b.push_back(pos_at(f, im.hdr));
        b.push_back(pos_at(f, im.hdr) + (int64_t)im.size);
    }
    int64_t index = pos_at(f, 56);
    b.push_back(index);
    zolhdr_rec h{};
    std::memcpy(&h, f.data(), sizeof h);
    int count = lg_msg_count(&h);
    b.push_back(index + 9 * count);
    for (int n = 0; n < count; ++n) {
        int64_t m = pos_at(f, index + 9 * n);
        b.push_back(m);
        b.push_back(m + LG_MSGREC);
    }
    return b;
}

// lg_check_extent over bytes, with the header taken from them.
int file_check(const std::string &bytes)
{
    zolhdr_rec h{};
    std::memcpy(&h, bytes.data(), std::min(bytes.size(), sizeof h));
    FILE *f = fmemopen((void *)bytes.data(), bytes.size(), "rb");
    if (!f)
        return bytes.empty() ? 1 : -1;             // fmemopen refuses a size of 0
    int r = lg_check_extent(f, &h);
    std::fclose(f);
    return r;
}

}  // namespace

TEST(DataFile, AFileShorterThanItsHeaderSaysIsRefused)
{
    std::string good = g_dat();
    EXPECT_EQ(file_check(good), 0);
    for (int64_t b : block_boundaries(good)) {
        SCOPED_TRACE(b);
        ASSERT_LE(b, (int64_t)good.size());
        for (int64_t n : {b - 1, b}) {             // one byte short of a part, and cut at it
            if (n >= 0 && n < (int64_t)good.size()) {   // every byte belongs to some part
                EXPECT_EQ(file_check(good.substr(0, n)), 1) << n;
            }
        }
    }
    EXPECT_EQ(file_check(good.substr(0, 100)), 1) << "shorter than the header";
    const int64_t wild[] = {-1, -4096, (int64_t)good.size() - 3, (int64_t)1 << 40, INT64_MAX};
    for (size_t slot : {56, 64, 72, 80, 88, 104, 112, 120, 128, 144, 168}) {
        for (int64_t w : wild) {
            SCOPED_TRACE(std::to_string(slot) + " " + std::to_string(w));
            std::string f = good;
            std::memcpy(&f[slot], &w, 8);
            EXPECT_EQ(file_check(f), 1);
        }
    }
    std::string f = good;                          // a message record outside the file
    int64_t out = (int64_t)good.size() - 10;
    std::memcpy(&f[pos_at(good, 56) + 9 * 105], &out, 8);
    EXPECT_EQ(file_check(f), 1);
    for (size_t slot : {96, 136, 160}) {           // reserved slots are not positions
        std::string g = good;
        std::memcpy(&g[slot], &wild[0], 8);
        EXPECT_EQ(file_check(g), 0) << slot;
    }
    // The index's count: 0 is a file from before the catalogue grew (106
    // entries); below 106 or above 256 is refused.
    const struct { int64_t count; int want; } counts[] = {
        {0, 0}, {106, 0}, {105, 1}, {257, 1}, {-1, 1}, {INT64_MAX, 1}};
    for (const auto &c : counts) {
        std::string g = good;
        std::memcpy(&g[152], &c.count, 8);
        EXPECT_EQ(file_check(g), c.want) << c.count;
    }
}

namespace {

// Pushes the values of row k of the check table out of what it accepts, in
// the records as loaded: each way a damaged file can hold it.
std::vector<std::function<void(uint8_t *)>> damages(const lg_range_row &r)
{
    const double nan = std::nan(""), inf = INFINITY;
    auto f64 = [](int i, double v) { return [i, v](uint8_t *p) { std::memcpy(p + 8 * i, &v, 8); }; };
    auto i32 = [](int i, int32_t v) { return [i, v](uint8_t *p) { std::memcpy(p + 4 * i, &v, 4); }; };
    int last = r.count - 1;
    switch (r.kind) {
    case CHK_REAL: {
        double below = r.lo - (std::fabs(r.lo) * 0.5 + 1e-3), above = r.hi + (std::fabs(r.hi) * 0.5 + 1e-3);
        return {f64(0, below), f64(last, above), f64(0, nan), f64(last, inf), f64(0, -inf)};
    }
    case CHK_INT:
        return {i32(0, (int32_t)r.lo - 1), i32(last, (int32_t)r.hi + 1), i32(0, INT32_MIN)};
    case CHK_RECT:                                 // empty along x, along y, reversed
        return {[](uint8_t *p) { std::memcpy(p + 8, p, 8); }, [](uint8_t *p) { std::memcpy(p + 24, p + 16, 8); },
                [](uint8_t *p) { double a, b; std::memcpy(&a, p, 8); std::memcpy(&b, p + 8, 8);
                                 std::memcpy(p, &b, 8); std::memcpy(p + 8, &a, 8); }};
    case CHK_UNIT:
        return {f64(0, 0.5), [](uint8_t *p) { double z = 0; std::memcpy(p, &z, 8); std::memcpy(p + 8, &z, 8); }};
    case CHK_SIGN:
        return {f64(0, 0), f64(0, 0.5), f64(0, -2)};
    case CHK_PREV:
        return {[](uint8_t *p) { int32_t c = 8; std::memcpy(p, &c, 4); }};
    }
    return {};
}

uint8_t *record_of(lg_check_rec r)
{
    switch (r) {
    case CHK_CS: return (uint8_t *)&lgbccs;
    case CHK_GE: return (uint8_t *)&lgbcge;
    case CHK_2D: return (uint8_t *)&lgbc2d;
    case CHK_SA: return (uint8_t *)&lgbcsa;
    case CHK_SG: return (uint8_t *)&lgbcsg;
    case CHK_CF: return (uint8_t *)&lgbccf;
    case CHK_PN: return (uint8_t *)&lgbcpn;
    case CHK_GR: return (uint8_t *)&lggraf;
    }
    return nullptr;
}

const lg_data_images kLoaded = {&lgbccs, &lgbcge, &lgbc2d, &lgbcsa, &lgbcsg, &lgbccf, &lgbcpn, &lggraf};

}  // namespace

TEST(DataFile, EveryValueOutOfItsRangeIsFoundByItsRow)
{
    zol_start();
    ASSERT_EQ(lg_check_values(&kLoaded), 0) << "the bundled data file passes";
    for (int k = 0; k < LG_NRANGES; ++k) {
        const lg_range_row &r = lg_ranges[k];
        SCOPED_TRACE(r.name);
        std::vector<std::function<void(uint8_t *)>> ds = damages(r);
        ASSERT_FALSE(ds.empty());
        for (size_t d = 0; d < ds.size(); ++d) {
            zol_start();
            ds[d](record_of(r.rec) + r.off);
            EXPECT_EQ(lg_check_values(&kLoaded), k + 1) << "damage " << d;
        }
    }
    zol_start();                                   // the edges of a range are inside it
    lgbccf.base_x = 0.001;
    lgbccf.base_y = 1000;
    lgbcge.dash[0] = -127;
    lgbccf.rot_cos = std::cos(1.0);
    lgbccf.rot_sin = std::sin(1.0);
    EXPECT_EQ(lg_check_values(&kLoaded), 0);
}

namespace {

std::string with_double(std::string f, size_t slot, size_t off, double v)
{
    std::memcpy(&f[pos_at(f, slot) + off], &v, 8);
    return f;
}

void load(const std::string &dir)
{
    zol_reset();
    setenv("ZOLFA", dir.c_str(), 1);
    lg_open_data(0);
    lginit();
    std::exit(0);
}

}  // namespace

// The whole road: a damaged file ends the start-up with message -3 and
// status 3 before anything is drawn.
TEST(DataFileDeathTest, DamagedFilesEndTheStartWithStatus3)
{
    std::string good = g_dat();
    int64_t cf = 104, ge = 72;
    struct Case { std::string bytes; const char *why; };
    const Case kCases[] = {
        {good.substr(0, 0), "an empty file"},
        {good.substr(0, 255), "a short header"},
        {good.substr(0, pos_at(good, 168) + 100), "cut inside an image"},
        {good.substr(0, good.size() - 1), "cut inside the last message record"},
        {with_double(good, cf, offsetof(lgbccf_rec, base_x), -1e236), "an absurd base factor"},
        {with_double(good, ge, offsetof(lgbcge_rec, page_wmax), -2.8e18), "a negative page limit"},
        {with_double(good, ge, offsetof(lgbcge_rec, gfile_res_x), -1e-300), "a tiny negative resolution"},
        {with_double(good, 168, offsetof(lggraf_rec, dev_yres), std::nan("")), "a resolution that is no number"},
    };
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.why);
        std::string dir = write_data(c.bytes);
        EXPECT_EXIT(load(dir), ::testing::ExitedWithCode(3), "^ZoLfA - File ZOLFA\\.DAT \\? err : -3\n$");
    }
    std::string dir = write_data(good);
    EXPECT_EXIT(load(dir), ::testing::ExitedWithCode(0), "^$") << "the file as built loads";
}

TEST(StartDeathTest, MissingDataFileExits3)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT({ zol_reset(); setenv("ZOLFA", "/no-such-dir", 1); lg_open_data(0); },
                ::testing::ExitedWithCode(3),
                "^ZoLfA - File ZOLFA\\.DAT \\? err : -1\n"
                "ZoLfA - tried /no-such-dir/zolfa\\.dat \\(ZOLFA=/no-such-dir\\)\n$");
    // A directory name with control bytes: they are shown as '?'.
    EXPECT_EXIT({ zol_reset(); setenv("ZOLFA", "/no\x1b]0;x\x07\x9b" "2J", 1); lg_open_data(0); },
                ::testing::ExitedWithCode(3),
                "ZoLfA - tried /no\\?\\]0;x\\?\\?2J/zolfa\\.dat \\(ZOLFA=/no\\?\\]0;x\\?\\?2J\\)\n$");
}

TEST(StartDeathTest, NegativeMessageExits3BeforeLoading)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT({ zol_reset(); lgwmsg(-7); }, ::testing::ExitedWithCode(3),
                "ZoLfA - File ZOLFA\\.DAT \\? err : -7");
}

TEST(DataFile, UnsetZolfaUsesTheBuildTreeData)
{
    zol_reset();
    char tried[3 * PATH_MAX];
    EXPECT_STREQ(lg_data_dir(tried, sizeof tried), ZOL_DATA_DIR);   // the tests run from the
    char exe[PATH_MAX] = "";                                         // build tree
    ASSERT_GT(readlink("/proc/self/exe", exe, sizeof exe - 1), 0);
    std::string dir(exe, std::strrchr(exe, '/'));
    EXPECT_EQ(std::string(tried), dir + "/../share/zolfa/zolfa.dat, " ZOL_DATA_DIR "/zolfa.dat")
        << "an installed tree beside the program first";
    unsetenv("ZOLFA");
    lg_open_data(1);
    lginit();
    EXPECT_EQ(lggraf.scr_w, 1023);
    zol_reset();
}

//-----------------------------------------------------------------------------
// [SECTION] Messages
//-----------------------------------------------------------------------------
TEST(Messages, FormatterSubstitutesStringsOnly)
{
    struct Case { const char *fmt; int argc; const char *why; const char *want; };
    const Case kCases[] = {
        {"a %s b", 1, "one argument", "a abc b"},
        {"[%5s][%-5s]", 2, "width, both sides", "[  abc][de   ]"},
        {"[%.2s]", 1, "precision cuts", "[ab]"},
        {"100%%", 0, "percent sign", "100%"},
        {"%s %s %s", 1, "beyond the arguments: nothing", "abc  "},
        {"%d %x %n", 2, "other conversions print as they stand", "%d %x %n"},
        {"end %", 1, "a lone percent at the end", "end %"},
    };
    const char *argv[] = {"abc", "de"};
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.why);
        char *buf = nullptr;
        size_t len = 0;
        FILE *f = open_memstream(&buf, &len);
        lg_format_msg(f, c.fmt, c.argc, argv);
        std::fclose(f);
        EXPECT_EQ(std::string(buf, len), c.want);
        std::free(buf);
    }
}

TEST(Messages, KindDecidesStreamPrefixAndLineEnd)
{
    zol_start(zol_variant("messages"));
    lgwmsg(10, "abc");
    EXPECT_EQ(zol_err(), "ZoLfA - E - X: got abc here\n");
    EXPECT_EQ(zol_out(), "");
    zol_clear();
    lgwmsg(10, "a\x1b[31m\x9b\x7f\t\x01" "z\xa0");       // an argument's control bytes
    EXPECT_EQ(zol_err(), "ZoLfA - E - X: got a?[31m????z\xa0 here\n");
    zol_clear();
    lgwmsg(11, "abc");                            // kind G: silent
    lgwmsg(12);                                   // kind D: no newline
    lgwmsg(13, "t");                              // kind T
    EXPECT_EQ(zol_out(), "prompt> t line\n");
    EXPECT_EQ(zol_err(), "");
    zol_clear();
    lgwmsg(105);
    EXPECT_NE(zol_err(), "");
    const int past = lg_msg_count(&zolhdr);       // the first number past the catalogue
    lgwmsg(past);
    EXPECT_NE(zol_err().find("ZOL-lgwmsg : " + std::to_string(past) + " ?\n"), std::string::npos);
}

//-----------------------------------------------------------------------------
// [SECTION] Error control
//-----------------------------------------------------------------------------
namespace {
constexpr int32_t PRINT = ERRW_PRINT, COUNT = ERRW_COUNT, ONCE = ERRW_ONCE;
}

TEST(Errors, OutOfRangeNumbersComplainAndChangeNothingElse)
{
    zol_start();
    lgbcer_rec before = lgbcer;
    for (int n : {0, 82}) {
        zol_clear();
        lgerr(n);
        EXPECT_EQ(zol_err(), "ZOL-lgerr : " + std::to_string(n) + " ?");
        EXPECT_EQ(ulterr(), n);
        EXPECT_EQ(0, std::memcmp(&before.entries, &lgbcer.entries, sizeof before.entries));
    }
    EXPECT_EQ(numerr(0), -1);
    EXPECT_EQ(numerr(82), -1);
}

TEST(Errors, PrintOnceCountAndSwitch)
{
    zol_start();
    lgbcer.entries[4].control = PRINT | ONCE | 5;  // error 5: message 5 once
    lgerr(5);
    lgerr(5);
    lgerr(5);
    std::string e = zol_err();
    EXPECT_NE(e.find("empty"), std::string::npos);
    EXPECT_EQ(e.find("empty"), e.rfind("empty")) << "printed once only";
    EXPECT_EQ(numerr(5), 0) << "no count bit";

    zol_clear();
    lgbcer.entries[4].control = PRINT | COUNT | 5;
    lgerr(5, "x");
    lgerr(5);
    EXPECT_EQ(numerr(5), 2);
    lgbcge.err_switch = 0;
    lgerr(5);
    EXPECT_EQ(numerr(5), 2) << "switch off: neither counted nor printed";
    EXPECT_EQ(ulterr(), 5);
}

TEST(Errors, SummaryPrintsTotalAndResets)
{
    zol_start();
    lgerr(2);
    lgerr(3);
    lgerr(3);
    errsta(0);
    std::string e = zol_err();
    EXPECT_NE(e.find("Errors counted: 3."), std::string::npos) << e;
    EXPECT_NE(e.find("3 Window"), std::string::npos) << "one line per counted error";
    EXPECT_EQ(numerr(3), 2);
    zol_clear();
    lgbcge.err_switch = 0;
    errsta(1);
    EXPECT_NE(zol_err().find("switched off"), std::string::npos);
    EXPECT_EQ(numerr(3), 2) << "switch off: counters stay";
    lgbcge.err_switch = 1;
    errsta(1);
    EXPECT_EQ(numerr(2), 0);
    EXPECT_EQ(numerr(3), 0);
}

TEST(Errors, CountedErrorOffSwitchNeverEnds)
{
    zol_start();
    lgbcge.err_switch = 0;
    lgbcer.entries[4].control = ERRW_COUNTED | COUNT | PRINT | 5;
    for (int i = 0; i < 20; ++i)
        lgerr(5);
    EXPECT_EQ(numerr(5), 0);
}

TEST(Errors, MessageNumberAboveTheCatalogueComplainsAndGoesOn)
{
    zol_start(zol_variant("damaged"));
    lgerr(5);                                      // its control word names message 200
    EXPECT_NE(zol_err().find("ZOL-lgwmsg : 200 ?"), std::string::npos);
    EXPECT_EQ(numerr(5), 1);
}

namespace {
void fatal_setup()
{
    zol_start();
    lggraf.batch = 1;                              // the pause returns at once
    lgbcio.err = stderr;
    lgbcio.out = stderr;
    lgbcio.tek = stderr;
}
} // namespace

TEST(ErrorsDeathTest, EleventhCountedRaiseEndsWithStatus2)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    std::string re = "empty.*empty.*Too many errors: the limit of 10 occurrences.*"
                     "User window empty.*\x1b\x0c.*ZoLfA - F - Fatal: ZoLfA ends after a fatal error";
    EXPECT_EXIT({
        fatal_setup();
        lgbcer.entries[4].control = ERRW_COUNTED | COUNT | PRINT | 5;
        for (int i = 0; i < 11; ++i)
            lgerr(5);
        std::exit(0);
    }, ::testing::ExitedWithCode(2), re);
}

TEST(ErrorsDeathTest, FatalWithSwitchOffStillPausesClearsAndExits3)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT({
        fatal_setup();
        lgbcge.err_switch = 0;
        lgbcer.entries[4].control = ERRW_FATAL3 | PRINT | 5;
        lgerr(5);
        std::exit(0);
    }, ::testing::ExitedWithCode(3), "^[^U]*\x1b\x0c.*ZoLfA - F - Fatal");
    EXPECT_EXIT({
        fatal_setup();
        lgbcer.entries[4].control = ERRW_FATAL2 | 5;
        lgerr(5);
        std::exit(0);
    }, ::testing::ExitedWithCode(2), "User window.*\n.*Fatal");
}

// Core knows no terminal: the pause and the clear are the entry's step. A
// core without one (no start-up door has run) still prints message 45 and
// ends with the error's status, and nothing reaches the Tek stream.
TEST(ErrorsDeathTest, FatalEndWithoutTheEntrysStepIsMessage45AndTheExit)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT({
        fatal_setup();
        lg_set_fatal(nullptr);
        lgbcer.entries[4].control = ERRW_FATAL2 | PRINT | 5;
        lgerr(5);
        std::exit(0);
    }, ::testing::ExitedWithCode(2), "^ZoLfA - E - User window: [^\x1b]*\nZoLfA - F - Fatal: ZoLfA ends after a fatal error\\.\n$");
}
