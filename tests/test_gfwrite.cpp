// test_gfwrite.cpp -- the graphics-file writer: drawings made through the
// library to the Tek stream and handed to the writer at the same time, as an
// output device hands them on; the file then shown page by page by the
// viewer's own code, and both pictures compared as decoded vectors.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include "api/scrfil.h"
#include "pty.h"
#include "raster.h"
#include "tekdec.h"
#include "zoltest.h"

namespace {

const std::string kBatch = zol_variant("batch");

std::string temp_path(const std::string &what)
{
    static int n = 0;
    return testing::TempDir() + "zolfa_gfw_" + std::to_string(getpid()) + "_" + std::to_string(n++) + what;
}

// A drawing made through the library (a batch run: inizio, pagina, fine, the
// Tek stream captured) and written by the writer at once, each call handed
// on as the device layer hands it: the lgploi action at the graphic current
// point the call left, the string before stralf draws it, the page changes.
class Twin {
public:
    std::string path = temp_path(".gf");
    std::string tek;                            // the library's Tek stream, all pages
    time_t when = 1700000000;

    Twin()
    {
        zol_reset();
        setenv("ZOLFA", kBatch.c_str(), 1);
        {
            StdoutCapture cap;                  // inizio binds the Tek stream to stdout
            EXPECT_EQ(inizio(), 0);
            lgsvuo();
            lg_tek_drain();
            tek = cap.text();
        }
        zol_clear();
        f_ = std::fopen(path.c_str(), "w+b");
        EXPECT_NE(f_, nullptr);
        EXPECT_EQ(lg_gf_open(f_, when), 0);
        EXPECT_EQ(lg_gf_page(), 0);
    }
    ~Twin()
    {
        if (f_)
            std::fclose(f_);
        std::remove(path.c_str());
    }

    void act(int action) { EXPECT_EQ(lg_gf_act(action, lgbc2d.cur[0][0], lgbc2d.cur[0][1]), 0); }
    void move(double x, double y) { grmov(x, y); act(PL_MOVE); }
    void line(double x, double y) { grseg(x, y); act(PL_LINE); }
    void point(double x, double y) { grpun(x, y); act(PL_POINT); }
    void mark(double x, double y) { grsim(x, y); act(PL_MARK); }
    void dash(double x, double y) { grtrt(x, y); act(PL_DASH); }
    void pen(int n)                             // penna's move when the pen shows again
    {
        bool hidden = lgbcpn.pen_hidden;
        penna(n);
        if (hidden && !lgbcpn.pen_hidden)
            act(PL_MOVE);
    }
    void umove(double x, double y) { utmov(x, y); act(PL_MOVE); }
    void uline(double x, double y) { utseg(x, y); act(PL_LINE); }
    void polyline(const std::vector<double> &xs, const std::vector<double> &ys)
    {
        for (size_t i = 0; i < xs.size(); ++i)
            grseg(xs[i], ys[i]);
        EXPECT_EQ(lg_gf_polyline(xs.data(), ys.data(), (int)xs.size()), 0);
    }
    void text(const char *s, double size, double angle)
    {
        defdrs(size, angle);
        EXPECT_EQ(lg_gf_text(s, (int)std::strlen(s)), 0);
        stralf(s, (int)std::strlen(s), size, angle);
    }
    void park()                                 // what lg_lift_park's move hands on
    {
        if (lggraf.end_park) {
            EXPECT_EQ(lg_gf_act(PL_MOVE, lggraf.end_x, lggraf.end_y), 0);
        }
    }
    void page()
    {
        park();
        EXPECT_EQ(lg_gf_end_page(), 0);
        pagina();
        EXPECT_EQ(lg_gf_page(), 0);
    }
    // Ends both: the library's Tek stream complete, the file closed.
    void finish(int error = 0)
    {
        park();
        fine();
        tek += zol_tek();
        EXPECT_EQ(lg_gf_close(error), 0);
        std::fclose(f_);
        f_ = nullptr;
    }

private:
    FILE *f_ = nullptr;
};

// The file shown by the viewer's page code: page after page as the viewer
// loop reads them in batch mode, or the pages asked for, each found by the
// page search; prepare changes the viewer's settings first. Its Tek stream.
std::string view_stream(const std::string &path, const std::vector<int> &pages = {},
                        void (*prepare)() = nullptr)
{
    zol_start(kBatch);
    if (prepare)
        prepare();
    zol_gf_open(path);
    if (pages.empty()) {
        while (lg_page_header() >= 0)
            lgcflg();
    }
    for (int n : pages) {
        EXPECT_EQ(lgtpag(n), ACT_PAGE) << n;
        EXPECT_EQ(lg_page_header(), n);
        lgcflg();
    }
    return zol_tek_flush();
}

// Its screens.
std::vector<std::vector<TekVec>> view(const std::string &path, const std::vector<int> &pages = {},
                                      void (*prepare)() = nullptr)
{
    return tek_screens(view_stream(path, pages, prepare));
}

} // namespace

void PrintTo(const TekVec &v, std::ostream *os) { *os << tek_show(v); }

namespace {

// Both pictures page by page: as many pages, and on each the same vectors in
// order, every end within tol addresses.
testing::AssertionResult same_pages(const std::vector<std::vector<TekVec>> &lib,
                                    const std::vector<std::vector<TekVec>> &gf, int tol)
{
    if (lib.size() != gf.size())
        return testing::AssertionFailure() << lib.size() << " library pages, " << gf.size() << " in the file";
    for (size_t k = 0; k < lib.size(); ++k) {
        for (size_t i = 0; i < lib[k].size() || i < gf[k].size(); ++i) {
            if (i >= lib[k].size() || i >= gf[k].size())
                return testing::AssertionFailure() << "page " << k + 1 << ": " << lib[k].size() << " vectors, "
                                                   << gf[k].size() << " from the file";
            const TekVec &a = lib[k][i], &b = gf[k][i];
            if (std::abs(a.x0 - b.x0) > tol || std::abs(a.y0 - b.y0) > tol || std::abs(a.x1 - b.x1) > tol ||
                std::abs(a.y1 - b.y1) > tol)
                return testing::AssertionFailure() << "page " << k + 1 << ", vector " << i << ": library "
                                                   << tek_show(a) << ", file " << tek_show(b);
        }
    }
    return testing::AssertionSuccess();
}

// The library's pages (its last screen, the end's clear, dropped) against the file's.
testing::AssertionResult same_drawing(const Twin &t, int tol, void (*prepare)() = nullptr)
{
    std::vector<std::vector<TekVec>> lib = tek_screens(t.tek);
    if (lib.empty() || !lib.back().empty())
        return testing::AssertionFailure() << "the library's run did not end with a clear";
    lib.pop_back();
    return same_pages(lib, view(t.path, {}, prepare), tol);
}

ZolRun dump(const std::string &path) { return zol_run(std::string(ZOL_BINARY_DIR) + "/zolfa-gf dump " + path); }

const int kDash[] = {4, -2, 1, -2, 0};

} // namespace

// Every kind of record on three pages: page 1 on the file's grid (exact),
// pages 2 and 3 off it (within one address).
TEST(GfWrite, PagesShowWhatTheLibraryDrew)
{
    Twin t;
    // Page 1: every point on the grid of 0.1 mm.
    t.move(10, 10);
    t.line(120.5, 10);
    t.line(120.5, 80.3);
    t.line(10, 10);                             // a closed polyline
    t.pen(2);
    t.move(30, 100);
    for (int i = 1; i <= 6; ++i)                // a dashed line over several calls keeps its phase
        t.dash(30 + 17.5 * i, 100 + (i % 2) * 12.5);
    deftrt(kDash);
    t.move(135, 100);                           // a new pattern begins with a new line
    t.dash(30, 140);
    for (double x = 150; x < 250; x += 20)
        t.point(x, 20);
    defsim(5, 0.75, 30);
    for (double x = 150; x < 250; x += 20)
        t.mark(x, 40);
    defpun(3, 0.5, 0);                          // points drawn with the point symbol: marker records
    t.point(150, 60);
    t.point(170, 60);
    t.mark(190, 60);
    defpun(0, 0, 0);
    t.point(210, 60);
    t.pen(3);
    t.move(150, 150);
    t.text("Plot 1.5", 0.5, 0);
    t.line(240, 180);                           // a line goes on from the end of the text
    defpen(4, 0);                               // a pen with no device pen: nothing drawn
    t.pen(4);
    t.line(200, 120);
    t.dash(150, 120);
    t.pen(1);
    t.line(250, 100);
    t.page();

    // Page 2: another page size, set after the page began; off the grid,
    // user coordinates, a circle as a polyline.
    defpag(220, 180);
    utarea(-1, 1, -1, 1);
    t.umove(-0.9, -0.9);
    for (int i = 0; i <= 40; ++i)
        t.uline(-0.9 + 1.8 * i / 40, 0.8 * std::sin(i * 0.3));
    std::vector<double> xs, ys;
    for (int i = 0; i <= 360; ++i) {
        xs.push_back(128 + 61.7 * std::cos(i * M_PI / 180));
        ys.push_back(97.5 + 61.7 * std::sin(i * M_PI / 180));
    }
    t.move(xs[0], ys[0]);
    t.polyline(xs, ys);
    defsim(7, 1.13, 17.2);
    t.mark(33.33, 44.44);
    t.move(12.34, 170.71);
    t.text("\x02" "x\x07" "y", 0.63, 12.5);
    t.page();

    // Page 3: the settings of the pages before are in force without a call.
    t.move(20, 20);
    t.dash(100, 20);
    t.mark(120, 20);
    t.move(20, 50);
    t.text("Again", 0.5, 0);
    t.finish();

    EXPECT_TRUE(same_drawing(t, 1));
    std::vector<std::vector<TekVec>> lib = tek_screens(t.tek), gf = view(t.path);
    ASSERT_GE(lib.size(), 1u);
    lib.resize(1);
    gf.resize(1);
    EXPECT_TRUE(same_pages(lib, gf, 0)) << "page 1 lies on the file's grid";
    EXPECT_GT(gf[0].size(), 100u);

    // Page 3 alone, found by the page search in a fresh viewer: its records
    // set every setting it draws with.
    lib = tek_screens(t.tek);
    EXPECT_TRUE(same_pages({lib[2]}, view(t.path, {3}), 1));
}

namespace {

// A text case: settings, then a string drawn from (20.3, 100.7), then a line
// from where the text leaves the pen; record says whether a text record
// carries it (else it is written as strokes).
struct TextCase {
    const char *why;
    void (*setup)();
    const char *text;
    double size, angle;
    bool record;
};

const double kStops[] = {60, 110.3, 160};

const TextCase kText[] = {
    {"plain", [] {}, "Plot 1.5", 0.5, 0, true},
    {"turned, a size off the record's 1/8192", [] {}, "Turned", 0.63, 33.3, true},
    {"exponent and index", [] {}, "x\x02" "2\x07" "+y\x03" "i\x06" "!", 0.5, 0, true},
    {"a large size", [] {}, "Big", 7.31, 0, true},
    {"angles in radians while the reader's unit is degrees", [] { angoli(0); }, "Rad", 0.5, 0.5, true},
    {"alphabet 2 by its control code", [] { alfbet(2); }, "Abc", 0.5, 0, true},
    {"alphabet 4 has no control code", [] { alfbet(4); }, "AB", 0.5, 0, false},
    {"lower case by the case code", [] {}, "\x19" "ABC", 0.5, 0, true},
    {"shape ratio 4: a shape record", [] { defcar(9, 20, 4, 0); }, "Wide", 0.5, 0, true},
    {"shape ratio 2: no shape record", [] { defcar(8, 16, 2, 0); }, "Wide", 0.5, 0, false},
    {"slant 0.25", [] { defcar(8, 16, 1, 0.25); }, "Slant", 0.5, 0, true},
    {"margins, tab stops, new lines", [] { defmar(20, 220, 30, 180); deftbo(kStops, 3); },
     "\rA\tB\tC\x0f" "D\x0a" "E", 0.5, 0, true},
    {"a tab before any carriage return: the reader's tab index is not known",
     [] { deftbo(kStops, 3); }, "\tX", 0.5, 0, false},
    {"undefined control codes are left out", [] {}, "A\x1a" "B\x13", 0.5, 0, true},
    {"strokes over the page's left edge are cut there", [] { defcar(8, 16, 2, -2); lgbc2d.cur[0][0] = 0.4; },
     "ATW", 1, 0, false},
};

// Whether the dump of a file shows a text record other than the page's reset.
bool has_text_record(const std::string &dumped)
{
    for (size_t p = dumped.find("  text \""); p != std::string::npos; p = dumped.find("  text \"", p + 1))
        if (dumped.compare(p, 17, "  text \"\\{end}\"\n") != 0)
            return true;
    return false;
}

} // namespace

TEST(GfWrite, TextAsRecordsOrStrokes)
{
    for (const TextCase &c : kText) {
        SCOPED_TRACE(c.why);
        Twin t;
        t.move(20.3, 100.7);
        c.setup();
        if (lgbc2d.cur[0][0] != 20.3)           // a case that starts elsewhere
            t.act(PL_MOVE);
        t.text(c.text, c.size, c.angle);
        t.line(200, 20);
        t.finish();
        EXPECT_TRUE(same_drawing(t, 1));
        EXPECT_TRUE(same_drawing(t, 1, [] {     // text state left by another file's pages
            lgbcsg.size_index = 13;
            lgbcsg.case_shift = 32;
            lgbcsg.alphabet = 64;
            lgbcsg.shift_y = 3;
        }));
        ZolRun d = dump(t.path);
        EXPECT_EQ(has_text_record(d.out), c.record) << d.out;
        EXPECT_EQ(d.out.find("fault"), std::string::npos) << d.out;
        EXPECT_EQ(numerr(ERR_TEXT_CODE), 0) << "the viewer meets no undefined control code";
    }
}

namespace {

// Lines, text, markers, dots and dashes in pens 1 to 3, over two pages; the
// second page draws in pen 2 first without selecting it.
void pens_scene(Twin &t)
{
    t.move(10, 10);
    t.line(60, 10);
    t.pen(2);
    t.line(60, 60);
    t.text("Two", 0.5, 0);
    t.mark(80, 80);
    t.pen(3);
    t.dash(150, 100);
    t.pen(2);
    t.point(160, 100);
    t.page();
    t.move(20, 20);
    t.line(100, 20);
    t.pen(3);
    t.line(100, 90);
    t.pen(2);
    t.line(20, 90);
    t.pen(1);
    t.line(20, 20);
    t.finish();
}

} // namespace

// The viewer that leaves pen 2 out shows what the library draws without it.
TEST(GfWrite, PensAsTheirRecords)
{
    Twin all;
    pens_scene(all);
    EXPECT_TRUE(same_drawing(all, 0));
    Twin without;
    defpen(2, 0);
    pens_scene(without);
    std::vector<std::vector<TekVec>> lib = tek_screens(without.tek);
    lib.pop_back();
    auto hide2 = [] { defpen(2, 0); };
    EXPECT_TRUE(same_pages(lib, view(all.path, {}, hide2), 0));
    EXPECT_LT(lib[0].size() + lib[1].size(), tek_screens(all.tek)[0].size() + tek_screens(all.tek)[1].size());
    EXPECT_TRUE(same_pages({lib[1]}, view(all.path, {2}, hide2), 0)) << "page 2 alone";
}

// A file of 300 pages: the header's fields, the opening step's account of
// it, the page search, and the dumper, whose source assembles to the file.
TEST(GfWrite, HeaderAndManyPages)
{
    Twin t;
    const int kPages = 300;
    for (int k = 1; k <= kPages; ++k) {
        t.move(10, 10);
        for (int i = 0; i <= k % 7; ++i)        // page k: k % 7 + 1 strokes
            t.line(20 + 10 * i, 10 + 5 * (i % 2));
        if (k < kPages)
            t.page();
    }
    t.finish(ERR_WINDOW_PAGE);
    std::string bytes = zol_read_file(t.path);
    ASSERT_EQ(bytes.size() % GF_BLOCK, 0u);
    const uint8_t *h = (const uint8_t *)bytes.data();
    EXPECT_EQ(std::string((const char *)h + GF_HDR_IDENT, GF_IDENT_LEN), std::string(zolhdr.gfile_ident, GF_IDENT_LEN));
    EXPECT_EQ(h[GF_HDR_INFO], GF_PROGRAM_LIBRARY);
    EXPECT_EQ(h[GF_HDR_INFO + 1], GF_FORMAT);
    struct tm tm;
    ASSERT_NE(localtime_r(&t.when, &tm), nullptr);
    const int stamp[6] = {tm.tm_mday, tm.tm_mon + 1, tm.tm_year, tm.tm_hour, tm.tm_min, tm.tm_sec};
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(h[GF_HDR_STAMP + k], stamp[k]) << k;
    EXPECT_EQ(gf_load4(h + GF_HDR_COUNT), bytes.size() / GF_BLOCK) << "the size in blocks";
    EXPECT_EQ(gf_load4(h + GF_HDR_PAGES), (uint32_t)kPages);
    EXPECT_EQ(gf_load2(h + GF_HDR_ERROR), (uint32_t)ERR_WINDOW_PAGE);

    zol_start(kBatch);
    lggraf.ansi_input = 0;
    lgcpst(t.path.c_str(), lgbcfi.file_name, (int)sizeof lgbcfi.file_name);
    zol_input("y\n");
    EXPECT_EQ(lgapre(), OPEN_OK);
    std::string said = zol_out();
    EXPECT_NE(said.find("300 page(s), size " + std::to_string(bytes.size() / GF_BLOCK)), std::string::npos) << said;

    std::vector<int> asked = {300, 1, 150, 151, 7};
    std::vector<std::vector<TekVec>> gf = view(t.path, asked);
    ASSERT_EQ(gf.size(), asked.size());
    for (size_t i = 0; i < asked.size(); ++i)
        EXPECT_EQ(gf[i].size(), (size_t)(asked[i] % 7 + 1)) << "page " << asked[i];

    ZolRun d = dump(t.path);
    EXPECT_EQ(d.status, 0);
    EXPECT_EQ(d.out.find("fault"), std::string::npos) << d.out.substr(0, 2000);
    EXPECT_TRUE(zol_read_file(zol_gf_asm(d.out)) == bytes) << "the dump assembles to the file";
}

// Pages whose end code falls on every byte of a block (page p: p - 1 dots at
// the origin, a group of one byte each, and a dot p file units to the right):
// no end code stands in a block's last byte, and the page search finds
// every page.
TEST(GfWrite, EndCodesOnEveryByteOfABlock)
{
    Twin t;
    const int kPages = 300;
    for (int p = 1; p <= kPages; ++p) {
        for (int i = 1; i < p; ++i)
            t.point(0, 0);
        t.point(p / 10.0, 0);
        if (p < kPages)
            t.page();
    }
    t.finish();
    EXPECT_TRUE(same_drawing(t, 0));
    std::string bytes = zol_read_file(t.path);
    int ends = 0;
    for (size_t b = GF_BLOCK; b + GF_BLOCK <= bytes.size(); b += GF_BLOCK) {
        int flag = (uint8_t)bytes[b];
        if (flag == GF_FLAG_END || flag == GF_FLAG_LAST) {
            ++ends;
            EXPECT_NE((uint8_t)bytes[b + GF_LAST_BYTE], flag) << "block " << b / GF_BLOCK + 1;
        }
    }
    EXPECT_EQ(ends, kPages);
    std::vector<int> all;
    for (int p = kPages; p >= 1; p -= 13)
        all.push_back(p);
    std::vector<std::vector<TekVec>> lib = tek_screens(t.tek), gf = view(t.path, all);
    for (size_t i = 0; i < all.size(); ++i)
        EXPECT_EQ(gf[i], lib[all[i] - 1]) << "page " << all[i];
}

// A long polyline costs no more bytes a point than the same points assembled
// from source by zolfa-gf, as the viewer's own input files hold them.
TEST(GfWrite, BytesPerPointOfALongPolyline)
{
    Twin t;
    const int kPoints = 20000;
    std::vector<double> xs, ys;
    std::string src = "page 1\n  size 256 195\n  pen 1\n  move 300 1100\n";
    for (int i = 0; i < kPoints; ++i) {           // 30 to 250 mm by 30 to 190 mm: values of two bytes
        int x = 300 + i % 2200, y = 1100 + (int)std::lround(800 * std::sin(i * 0.01));
        xs.push_back(x / 10.0);
        ys.push_back(y / 10.0);
        src += "  line " + std::to_string(x) + " " + std::to_string(y) + "\n";
    }
    src += "  end 7\n";
    t.move(30, 110);
    t.polyline(xs, ys);
    t.finish();
    EXPECT_TRUE(same_drawing(t, 0));
    size_t written = zol_read_file(t.path).size(), assembled = zol_read_file(zol_gf_asm(src)).size();
    EXPECT_LE(written, assembled);
    RecordProperty("bytes_per_point", std::to_string((double)(written - GF_BLOCK) / kPoints));
}

// Dashes along long curves stay in step with the library's, although the
// points on the file's grid make the curve a little longer: dotted and
// dashed circles of several sizes, page by page, as pictures within one
// address (the pieces of a dash may split at other vertices).
TEST(GfWrite, DashesAlongACurveKeepTheirPhase)
{
    Twin t;
    const int kDots[] = {1, -2, 0};
    const int kLong[] = {7, -1, 1, -1, 0};
    const double kRadius[] = {97.3, 61.25, 18.8};
    for (const int *pattern : {kDots, kLong}) {
        deftrt(pattern);
        for (double r : kRadius) {
            int n = (int)(2 * M_PI * r + 2);
            t.move(128 + r, 97.5);
            for (int k = 1; k < n; ++k)
                t.dash(128 + r * std::cos(k * 2 * M_PI / (n - 1)), 97.5 + r * std::sin(k * 2 * M_PI / (n - 1)));
        }
        if (pattern == kDots)
            t.page();
    }
    t.finish();
    std::vector<TekPage> lib = tek_pages(tek_decode(t.tek)), gf = tek_pages(tek_decode(view_stream(t.path)));
    lib.pop_back();                             // the end's clear
    ASSERT_EQ(lib.size(), 2u);
    ASSERT_EQ(gf.size(), 2u);
    for (size_t k = 0; k < lib.size(); ++k) {
        RasterDiff d = tek_compare(tek_raster(lib[k], 1), tek_raster(gf[k], 1));
        EXPECT_EQ(d.only_a + d.only_b, 0) << "page " << k + 1 << ": " << tek_show(d);
        EXPECT_GT(d.ink_a, 1500) << "the circles drawn";
    }
}

// Failures: an output that cannot be positioned, calls out of order, more
// pages than a header can number, a full disk (a write fails: every later
// call and the close say so).
TEST(GfWrite, FailuresAreReported)
{
    zol_start(kBatch);
    int fd[2];
    ASSERT_EQ(pipe(fd), 0);
    FILE *p = fdopen(fd[1], "wb");
    EXPECT_EQ(lg_gf_open(p, 0), GFW_SEEK);
    EXPECT_EQ(lg_gf_page(), GFW_SEEK);
    std::fclose(p);
    close(fd[0]);
    std::string appended = temp_path(".gf");
    p = std::fopen(appended.c_str(), "ab");
    EXPECT_EQ(lg_gf_open(p, 0), GFW_SEEK) << "the header could not be completed";
    std::fclose(p);
    std::remove(appended.c_str());

    FILE *f = std::tmpfile();
    EXPECT_EQ(lg_gf_open(f, 0), 0);
    EXPECT_EQ(lg_gf_act(PL_LINE, 1, 1), GFW_ORDER) << "no page begun";
    EXPECT_EQ(lg_gf_text("A", 1), GFW_ORDER);
    EXPECT_EQ(lg_gf_end_page(), GFW_ORDER);
    EXPECT_EQ(lg_gf_close(0), 0) << "a file of no pages";
    EXPECT_EQ(lg_gf_page(), GFW_ORDER) << "closed";
    std::fclose(f);

    std::string many = temp_path(".gf");
    f = std::fopen(many.c_str(), "w+b");
    EXPECT_EQ(lg_gf_open(f, 0), 0);
    for (int i = 0; i < GFW_PAGE_MAX; ++i)
        ASSERT_EQ(lg_gf_page(), 0) << i;
    EXPECT_EQ(lg_gf_page(), GFW_PAGES);
    EXPECT_EQ(lg_gf_act(PL_MOVE, 1, 1), GFW_PAGES);
    EXPECT_EQ(lg_gf_close(0), GFW_PAGES) << "the pages it holds are complete";
    std::fclose(f);
    std::string bytes = zol_read_file(many);
    std::remove(many.c_str());
    ASSERT_EQ(bytes.size(), (size_t)(GFW_PAGE_MAX + 1) * GF_BLOCK);
    EXPECT_EQ(gf_load4((const uint8_t *)bytes.data() + GF_HDR_PAGES), (uint32_t)GFW_PAGE_MAX);
    EXPECT_EQ((uint8_t)bytes[bytes.size() - GF_BLOCK], GF_FLAG_LAST);
    zol_clear();
    lg_gf_report(GFW_PAGES);
    EXPECT_NE(zol_err().find("page 65536"), std::string::npos) << zol_err();

    std::string full = temp_path(".full");
    if (mknod(full.c_str(), S_IFCHR | 0600, makedev(1, 7)) != 0)
        GTEST_SKIP() << "no device node for a full disk";
    f = std::fopen(full.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(lg_gf_open(f, 0), 0) << "the header waits in the stream's buffer";
    EXPECT_EQ(lg_gf_page(), 0);
    int rc = 0;
    for (int i = 0; i < 20000 && rc == 0; ++i)
        rc = lg_gf_act(PL_LINE, i % 200, i % 150);
    EXPECT_EQ(rc, GFW_WRITE);
    EXPECT_EQ(lg_gf_page(), GFW_WRITE);
    EXPECT_EQ(lg_gf_close(0), GFW_WRITE);
    zol_clear();
    lg_gf_report(rc);
    EXPECT_NE(zol_err().find("No space left on device"), std::string::npos) << zol_err();
    std::fclose(f);
    std::remove(full.c_str());
}
