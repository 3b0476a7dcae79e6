// test_gfdevice.cpp -- the graphics-file device: a library program run with
// ZOLFA_OUT=x.gf (or defusc) records its drawing as a graphics file, which
// the viewer, in batch mode, shows as the program's own Tek stream draws it,
// page by page, and zolfa-render draws; a place that cannot be written, a
// full disk and a pipe end the run with a message, status 2 and no file that
// looks whole.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "raster.h"
#include "tekdec.h"
#include "zoltest.h"

namespace {

const std::string kBin = ZOL_BINARY_DIR;
const std::string kExamples = kBin + "/examples/";

struct TmpDir {
    std::string path;
    TmpDir()
    {
        std::string t = testing::TempDir() + "zolgfdXXXXXX";
        if (mkdtemp(t.data()))
            path = t + "/";
    }
    ~TmpDir()
    {
        if (!path.empty())
            std::filesystem::remove_all(path);
    }
    std::set<std::string> files() const
    {
        std::set<std::string> f;
        for (const auto &e : std::filesystem::directory_iterator(path))
            f.insert(e.path().filename().string());
        return f;
    }
};

std::string q(const std::string &s) { return "'" + s + "'"; }

} // namespace

void PrintTo(const TekVec &v, std::ostream *os) { *os << tek_show(v); }

namespace {

ZolRun run_out(const std::string &prog, const std::string &out, const std::string &env = "")
{
    return zol_run(env + " ZOLFA_OUT=" + q(out) + " " + q(kExamples + prog));
}

// The viewer in batch mode on a graphics file: its Tek stream.
ZolRun view(const std::string &gf)
{
    return zol_run(q(kBin + "/zolfa") + " " + q(gf), "BAT Y\nFIN\ny\n");
}

// The pages of two streams as pictures, compared: as many pages, each
// page's ink within one address of the other's.
testing::AssertionResult same_pictures(const std::string &lib, const std::string &gf)
{
    std::vector<TekPage> a = tek_pages(tek_decode(lib)), b = tek_pages(tek_decode(gf));
    if (a.size() != b.size())
        return testing::AssertionFailure() << a.size() << " pages, " << b.size() << " from the file";
    for (size_t k = 0; k < a.size(); ++k) {
        RasterDiff d = tek_compare(tek_raster(a[k], 1), tek_raster(b[k], 1));
        if (d.only_a || d.only_b)
            return testing::AssertionFailure() << "page " << k + 1 << ": " << tek_show(d);
    }
    return testing::AssertionSuccess();
}

} // namespace

// Every example, recorded as a graphics file and shown by the viewer, draws
// what its Tek stream draws, within one address; zolfa-render draws the
// file, a picture a page.
TEST(GfDevice, EveryExampleShowsAsItsTekStream)
{
    struct Example { const char *name; int pages; };
    const Example kList[] = {
        {"funplot", 1}, {"loglog", 1}, {"rose", 1}, {"figures", 1}, {"pages", 4},
        {"cursor", 1}, {"digits", 1}, {"fontsheet", 1}, {"testpic", 1},
    };
    for (const Example &e : kList) {
        SCOPED_TRACE(e.name);
        TmpDir tmp;
        ZolRun tek = run_out(e.name, tmp.path + "x.tek");
        ZolRun gf = run_out(e.name, tmp.path + "x.gf");
        ASSERT_EQ(gf.status, 0) << gf.err;
        EXPECT_EQ(gf.out, "") << "nothing to the terminal";
        ZolRun v = view(tmp.path + "x.gf");
        EXPECT_EQ(v.status, 0) << v.err;
        std::string lib = zol_read_file(tmp.path + "x.tek");
        EXPECT_EQ((int)tek_pages(tek_decode(lib)).size(), e.pages + 1) << "the pages and the end's clear";
        EXPECT_TRUE(same_pictures(lib, v.out));

        ZolRun r = zol_run(q(kBin + "/zolfa-render") + " -q " + q(tmp.path + "x.gf") + " -o " + q(tmp.path + "p.svg"));
        EXPECT_EQ(r.status, 0) << r.err;
        std::set<std::string> want = {"x.gf", "x.tek"};
        std::string last = "p.svg";
        for (int k = 1; k <= e.pages; ++k)
            want.insert(last = e.pages == 1 ? "p.svg" : "p-" + std::to_string(k) + ".svg");
        EXPECT_EQ(tmp.files(), want);
        EXPECT_EQ(zol_run("rsvg-convert " + q(tmp.path + last) + " >/dev/null").status, 0);
    }
}

// SOURCE_DATE_EPOCH dates the header in UTC, whatever the time zone, so two
// runs give the same bytes; a value that is no count of seconds is said and
// the time now taken.
TEST(GfDevice, SourceDateEpochDatesTheFile)
{
    TmpDir tmp;
    ASSERT_EQ(run_out("pages", tmp.path + "a.gf", "SOURCE_DATE_EPOCH=1700000000 TZ=UTC-9").status, 0);
    ASSERT_EQ(run_out("pages", tmp.path + "b.gf", "SOURCE_DATE_EPOCH=1700000000 TZ=UTC+5").status, 0);
    std::string a = zol_read_file(tmp.path + "a.gf");
    EXPECT_EQ(a, zol_read_file(tmp.path + "b.gf"));
    ASSERT_EQ(a.size() % GF_BLOCK, 0u);
    const int kStamp[6] = {14, 11, 123, 22, 13, 20};   // 2023-11-14 22:13:20 UTC
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ((uint8_t)a[GF_HDR_STAMP + k], kStamp[k]) << k;
    const uint8_t *h = (const uint8_t *)a.data();
    EXPECT_EQ(gf_load4(h + GF_HDR_PAGES), 4u);
    EXPECT_EQ(gf_load4(h + GF_HDR_COUNT), a.size() / GF_BLOCK);
    EXPECT_EQ(h[GF_HDR_INFO], GF_PROGRAM_LIBRARY);

    for (const char *bad : {"12x", "-5", "99999999999999999999"}) {
        SCOPED_TRACE(bad);
        time_t before = std::time(nullptr);
        ZolRun r = run_out("pages", tmp.path + "c.gf", std::string("SOURCE_DATE_EPOCH=") + bad + " TZ=UTC");
        EXPECT_EQ(r.status, 0);
        EXPECT_NE(r.err.find(std::string("SOURCE_DATE_EPOCH ") + bad + " is not a count of seconds"), std::string::npos)
            << r.err;
        std::string c = zol_read_file(tmp.path + "c.gf");
        struct tm t;
        ASSERT_NE(gmtime_r(&before, &t), nullptr);
        EXPECT_EQ((uint8_t)c[GF_HDR_STAMP + 2], t.tm_year) << "this year";
    }
}

// A place where nothing can be written, a full disk, a directory, a pipe:
// the message, status 2, nothing on the terminal, no file left that looks
// whole, and what the test made (a device node, a pipe) still there.
TEST(GfDevice, FaultsEndWithStatus2AndNoFile)
{
    TmpDir tmp;
    const std::string d = tmp.path;
    ASSERT_EQ(mknod((d + "full.gf").c_str(), S_IFCHR | 0666, makedev(1, 7)), 0);
    ASSERT_EQ(mkfifo((d + "fifo.gf").c_str(), 0666), 0);
    ASSERT_EQ(mkdir((d + "dir.gf").c_str(), 0777), 0);
    ASSERT_EQ(symlink("/dev/stdout", (d + "out.gf").c_str()), 0);
    const std::set<std::string> kMade = {"full.gf", "fifo.gf", "dir.gf", "out.gf"};
    const std::string kSeek = "A graphics file needs an output that can be positioned";
    struct Case { std::string out, err, pipe; };
    const Case kCases[] = {
        {d + "no/such/dir/x.gf", "The picture cannot be written: " + d + "no/such/dir/x.gf: No such file or directory", ""},
        {d + "full.gf", "The picture cannot be written: " + d + "full.gf: No space left on device", ""},
        {d + "dir.gf", "Is a directory", ""},
        {d + "fifo.gf", kSeek, ""},
        {d + "out.gf", kSeek, " | cat"},        // standard output as a pipe, by its name
    };
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.out);
        ZolRun r = zol_run("{ ZOLFA_OUT=" + q(c.out) + " " + q(kExamples + "pages") + "; echo status $? >&2; }" + c.pipe);
        EXPECT_NE(r.err.find("status 2"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(tmp.files(), kMade);
    }
    struct stat st;
    EXPECT_TRUE(stat((d + "fifo.gf").c_str(), &st) == 0 && S_ISFIFO(st.st_mode)) << "the pipe is left as it was";
}

namespace {

// A drawing whose every point, text start and size lies on the file's grid
// of 0.1 mm, on two pages, into the output out (a child's work: it ends
// the process).
[[noreturn]] void grid_drawing(const std::string &out)
{
    zol_reset();
    unsetenv("ZOLFA_OUT");
    defusc(out.c_str());
    if (inizio() != 0)
        std::exit(3);
    const int kDash[] = {4, -2, 1, -2, 0};
    grmov(10, 10);
    grseg(120.5, 10);
    grseg(120.5, 80.3);
    grseg(10, 10);
    penna(2);
    grmov(30, 100);
    grtra(200.4, 100, kDash);
    grtrt(200.4, 151.2);
    defsim(5, 0.75, 30);
    grsim(150, 40);
    grsim(170.5, 40);
    grpun(150, 20);
    grpun(160.1, 20);
    penna(3);
    grmov(150, 150);
    stralf("Grid 1.5", 8, 0.5, 0);
    grseg(240, 180);
    pagina();
    grarea(20, 220, 20, 170);
    utarea(0, 200, 0, 150);                     // a user unit of 1 mm
    utmov(10.5, 10.5);
    utseg(190.1, 140.2);
    uttrt(10.5, 140.2);
    fine();
    std::exit(0);
}

} // namespace

// A drawing on the file's grid comes back exactly: the same vectors in the
// same order on every page.
TEST(GfDeviceDeathTest, OnTheGridExactly)
{
    GTEST_FLAG_SET(death_test_style, "fast");     // the children write into this directory
    TmpDir tmp;
    EXPECT_EXIT(grid_drawing(tmp.path + "g.tek"), ::testing::ExitedWithCode(0), "");
    EXPECT_EXIT(grid_drawing(tmp.path + "g.gf"), ::testing::ExitedWithCode(0), "");
    std::vector<std::vector<TekVec>> lib = tek_screens(zol_read_file(tmp.path + "g.tek"));
    std::vector<std::vector<TekVec>> gf = tek_screens(view(tmp.path + "g.gf").out);
    ASSERT_EQ(lib.size(), 3u) << "two pages and the end's clear";
    EXPECT_GT(lib[0].size(), 40u);
    EXPECT_GT(lib[1].size(), 10u);
    EXPECT_EQ(lib, gf);
}

// A file is completed when the program ends without fine, its header
// naming the error raised while it was drawn; a fatal error leaves no file;
// a disk that fills while a large drawing is made ends the run at once, not
// only at its end.
TEST(GfDeviceDeathTest, EndsWithoutFineAndAFullDiskMeanwhile)
{
    GTEST_FLAG_SET(death_test_style, "fast");
    TmpDir tmp;
    const std::string d = tmp.path;
    EXPECT_EXIT({
        zol_reset();
        defusc((d + "nofine.gf").c_str());
        if (inizio() != 0)
            std::exit(3);
        grmov(10, 10);
        grseg(100, 100);
        grseg(300, 100);                        // beyond the page: error 18, counted
        std::exit(0);
    }, ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(tmp.files(), std::set<std::string>{"nofine.gf"});
    std::string bytes = zol_read_file(d + "nofine.gf");
    ASSERT_GT(bytes.size(), (size_t)GF_BLOCK);
    EXPECT_EQ(gf_load2((const uint8_t *)bytes.data() + GF_HDR_ERROR), (uint32_t)ERR_WINDOW_PAGE);
    ZolRun v = view(d + "nofine.gf");
    EXPECT_NE(v.err.find("reports an error that occurred while it was written"), std::string::npos) << v.err;
    EXPECT_NE(v.err.find("A point lies outside the page"), std::string::npos) << v.err;
    std::vector<std::vector<TekVec>> shown = tek_screens(v.out);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].size(), 2u) << "the line, and the next one to the page's edge";

    EXPECT_EXIT({
        zol_reset();
        defusc((d + "fatal.gf").c_str());
        deferr(ERR_PEN, 'E', 1, 0);              // a wrong pen now ends the run
        if (inizio() != 0)
            std::exit(3);
        grseg(100, 100);
        pagina();
        grseg(50, 50);
        penna(999);
        std::exit(0);
    }, ::testing::ExitedWithCode(2), "Pen number.*\n.*ZoLfA ends after a fatal error");
    EXPECT_EQ(tmp.files(), std::set<std::string>{"nofine.gf"});

    ASSERT_EQ(mknod((d + "full.gf").c_str(), S_IFCHR | 0666, makedev(1, 7)), 0);
    EXPECT_EXIT({
        zol_reset();
        defusc((d + "full.gf").c_str());
        if (inizio() != 0)
            std::exit(3);
        for (int i = 0; i < 200000; ++i)
            grseg(10 + i % 200, 10 + (i * 7) % 150);
        std::_Exit(7);                          // the drawing went on to its end
    }, ::testing::ExitedWithCode(2), "The picture cannot be written: .*full\\.gf: No space left on device");
}
