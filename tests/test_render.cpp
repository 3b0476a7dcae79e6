// test_render.cpp -- the renderer and zolfa-render.
// The pictures are checked along two paths that share no code: the built
// zolfa-render writes PNG and SVG files, and the Tek stream that the viewer
// (or an example program) writes is decoded by the test decoder and drawn by
// the test rasteriser; the two must agree pixel for pixel within one pixel,
// every character of the alpha text must show ink in its cell, and each SVG
// must hold the line elements that the decoded vectors make.
#include <gtest/gtest.h>

#include <cairo.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cmath>
#include <filesystem>
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "raster.h"
#include "render/render.h"
#include "svgread.h"
#include "tekdec.h"
#include "zoltest.h"

namespace {

const std::string kBin = ZOL_BINARY_DIR;
const std::string kRender = kBin + "/zolfa-render";
const std::string kDemo = kBin + "/examples/demo.gf";
constexpr double kWidth = 3;                    // wide enough that a stroke's edge is no coin toss

struct ShRun {
    int status;                                 // exit status, or 128 + signal
    std::string err, out;
};

// Runs a shell command with the bundled data file (in a sanitizer build also
// with leak detection); standard error and output kept.
ShRun sh(const std::string &cmd)
{
    static int calls = 0;                       // the tests run side by side: a file of its own
    std::string errf = testing::TempDir() + "zolrender_err_" + std::to_string(getpid()) + "_" +
                       std::to_string(++calls) + ".txt";
    std::string outf = errf + ".out";
    std::string env = "export ZOLFA='" + std::string(ZOL_DATA_DIR) + "'; ";
#ifdef ZOL_LSAN_SUPP
    env += "export ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS=suppressions='" + std::string(ZOL_LSAN_SUPP) +
           "':print_suppressions=0; ";
#endif
    std::string full = env + "{ " + cmd + "; } 2>'" + errf + "' >'" + outf + "'";
    int st = std::system(full.c_str());
    ShRun r;
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
    r.err = zol_read_file(errf);
    r.out = zol_read_file(outf);
    std::remove(errf.c_str());
    std::remove(outf.c_str());
    return r;
}

// A directory of its own for each case, removed with everything in it.
struct TmpDir {
    std::string path;
    TmpDir()
    {
        std::string t = testing::TempDir() + "zolrenderXXXXXX";
        if (mkdtemp(t.data()))
            path = t + "/";
    }
    ~TmpDir()
    {
        if (!path.empty())
            std::filesystem::remove_all(path);
    }
};

// The viewer's own stream for a graphics file, in batch mode.
TekPic viewer_stream(const std::string &gf, const std::string &options, const std::string &dir)
{
    std::string out = dir + "viewer.tek";
    ShRun r = sh("printf '" + options + "BAT Y\\nFIN\\ny\\n' | " + kBin + "/zolfa '" + gf + "' >'" + out + "'");
    EXPECT_EQ(r.status, 0) << r.err;
    return tek_decode(zol_read_file(out));
}

// A PNG as ink: dark on light, a pixel darker than middle grey is inked.
Raster png_raster(const std::string &path)
{
    Raster r;
    cairo_surface_t *s = cairo_image_surface_create_from_png(path.c_str());
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        ADD_FAILURE() << "cannot read " << path;
        cairo_surface_destroy(s);
        return r;
    }
    cairo_surface_flush(s);
    r.w = cairo_image_surface_get_width(s);
    r.h = cairo_image_surface_get_height(s);
    int stride = cairo_image_surface_get_stride(s);
    const unsigned char *d = cairo_image_surface_get_data(s);
    r.ink.assign((size_t)r.w * r.h, 0);
    for (int y = 0; y < r.h; ++y)
        for (int x = 0; x < r.w; ++x) {
            uint32_t p = *(const uint32_t *)(d + y * stride + 4 * x);
            int grey = (int)(((p >> 16) & 255) + ((p >> 8) & 255) + (p & 255)) / 3;
            r.ink[(size_t)y * r.w + x] = grey < 128;
        }
    cairo_surface_destroy(s);
    return r;
}

// Line elements of the stroked paths of an SVG.
int svg_lines(const std::string &svg)
{
    return svg_read(svg).steps();
}

// The vertices of an SVG's polylines in addresses (a unit is an address, an
// address the middle of its unit), and how many lie between the addresses.
int svg_between(const std::string &file, int *all)
{
    int between = 0;
    *all = 0;
    for (const std::vector<double> &l : svg_read(zol_read_file(file)).lines)
        for (double v : l) {
            v -= 0.5;
            between += std::fabs(v - std::round(v)) > 1.0 / 16;
            ++*all;
        }
    return between;
}

std::string page_file(const std::string &base, int k, int n, const char *ext)
{
    return n == 1 ? base + ext : base + "-" + std::to_string(k) + ext;
}

// Page k of the render against the rasterised page: the same ink within a
// pixel, apart from a few pixels where an antialiased edge falls either way;
// the alpha text's characters show in their cells.
void expect_same(const Raster &png, const TekPage &page, const std::string &what, bool exact = true)
{
    SCOPED_TRACE(what);
    Raster ref = tek_raster(page, kWidth);
    ASSERT_EQ(png.w, ref.w);
    ASSERT_EQ(png.h, ref.h);
    RasterDiff d = tek_compare(png, ref);
    if (getenv("ZOL_SHOW_DIFF"))
        std::fprintf(stderr, "%s: %s\n", what.c_str(), tek_show(d).c_str());
    EXPECT_GT(d.ink_b, 0);
    EXPECT_LE(d.only_a, 2 + d.ink_a / 1000) << tek_show(d);
    EXPECT_LE(d.only_b, 2 + d.ink_b / 1000) << tek_show(d);
    if (exact) {                                // (reals between the addresses shift edges)
        EXPECT_LE(d.differ, 10 + d.ink_b / 50) << tek_show(d);   // a pixel's shift would be most of it
    }
    for (const Raster::Chr &c : ref.chars) {
        int ink = 0;
        for (int y = c.y; y < c.y + RND_CELL_H; ++y)
            for (int x = c.x; x < c.x + RND_CELL_W; ++x)
                ink += png.at(x, png.h - 1 - y);
        EXPECT_GT(ink, 4) << "character '" << c.c << "' at " << c.x << "," << c.y;
    }
}

// Renders FILE (or a stream with --tek) to PNG and SVG and compares every
// page with the decoded pages; the number of pages first. A graphics file
// drawn at the resolution of reals (not --screen) is the same picture within
// a pixel each way, its lines not those of the addresses.
void expect_pages(const std::string &input, const std::string &options, const std::vector<TekPage> &pages,
                  size_t want, const std::string &dir)
{
    bool exact = options.find("--screen") != std::string::npos || options.find("--tek") != std::string::npos;
    ASSERT_EQ(pages.size(), want);
    std::string base = dir + "r";
    std::string cmd = kRender + " --width 3 " + options + " '" + input + "' -o '" + base;
    ShRun r = sh(cmd + ".png'");
    ASSERT_EQ(r.status, 0) << r.err;
    r = sh(cmd + ".svg'");
    ASSERT_EQ(r.status, 0) << r.err;
    int n = (int)want;
    EXPECT_EQ(access(page_file(base, n + 1, n + 1, ".png").c_str(), F_OK), -1) << "one page too many";
    for (int k = 1; k <= n; ++k) {
        std::string what = input + " " + options + " page " + std::to_string(k);
        expect_same(png_raster(page_file(base, k, n, ".png")), pages[k - 1], what, exact);
        if (exact) {
            EXPECT_EQ(svg_lines(zol_read_file(page_file(base, k, n, ".svg"))), tek_lines(pages[k - 1])) << what;
        }
    }
}

// The pages of the viewer's stream that the renderer writes: every page shown,
// not the end's empty clear.
std::vector<TekPage> shown(const TekPic &pic)
{
    std::vector<TekPage> p = tek_pages(pic);
    while (!p.empty()) {
        bool draws = false;
        for (const TekEvent &e : p.back())
            draws |= e.kind == TekEvent::DRAW || e.kind == TekEvent::TEXT;
        if (draws)
            break;
        p.pop_back();
    }
    return p;
}

//-----------------------------------------------------------------------------
// Pictures: the demo as the viewer shows it, its tiles, the examples
//-----------------------------------------------------------------------------

// Page 1 has dashes, page 2 dots and markers, page 3 the file's message as
// alpha text over stroke text, page 4 is larger than the screen.
TEST(RenderTest, DemoPagesAsTheViewerDrawsThem)
{
    TmpDir tmp;
    const std::string dir = tmp.path;
    std::vector<TekPage> pages = shown(viewer_stream(kDemo, "", dir));
    expect_pages(kDemo, "--screen", pages, 4, dir);   // the screen's addresses: the same picture
    expect_pages(kDemo, "", pages, 4, dir);           // reals: within a pixel
}

TEST(RenderTest, DemoTilesAsTheViewerDrawsThem)
{
    TmpDir tmp;
    const std::string dir = tmp.path;
    std::vector<TekPage> pages = shown(viewer_stream(kDemo, "STR Y\\n", dir));
    expect_pages(kDemo, "--tiles --screen", pages, 7, dir);   // pages 1..3, then page 4 in 2 x 2 tiles

    // The whole page: the lower left tile stands in the lower left corner.
    ShRun r = sh(kRender + " --whole --page 4 --width 3 " + kDemo + " -o " + dir + "whole.png");
    ASSERT_EQ(r.status, 0) << r.err;
    Raster whole = png_raster(dir + "whole.png");
    EXPECT_GT(whole.w, RND_SCREEN_W);
    EXPECT_GT(whole.h, RND_SCREEN_H);
    Raster corner;
    corner.w = RND_SCREEN_W;
    corner.h = RND_SCREEN_H;
    for (int y = whole.h - RND_SCREEN_H; y < whole.h; ++y)
        for (int x = 0; x < RND_SCREEN_W; ++x)
            corner.ink.push_back(whole.at(x, y));
    expect_same(corner, pages[3], "the whole page's lower left", false);
}

TEST(RenderTest, ExamplesFromTheirRecordedStreams)
{
    for (const char *prog : {"fontsheet", "testpic"}) {
        TmpDir tmp;
        const std::string dir = tmp.path;
        std::string tek = dir + prog + ".tek";
        ShRun r = sh(kBin + "/examples/" + prog + " -b </dev/null >'" + tek + "'");
        ASSERT_EQ(r.status, 0) << prog << r.err;
        TekPic pic = tek_decode(zol_read_file(tek));
        std::vector<TekPage> pages;                 // the pieces that draw: the prompt goes
        for (const TekPage &p : tek_pages(pic))
            for (const TekEvent &e : p)
                if (e.kind == TekEvent::DRAW) {
                    pages.push_back(p);
                    break;
                }
        expect_pages(tek, "--tek", pages, 1, dir);
    }
}

TEST(RenderTest, PdfIsOneDocumentOfEveryPage)
{
    TmpDir tmp;
    const std::string dir = tmp.path;
    ShRun r = sh(kRender + " " + kDemo + " -o " + dir + "demo.pdf");
    ASSERT_EQ(r.status, 0) << r.err;
    std::string pdf = zol_read_file(dir + "demo.pdf");
    ASSERT_EQ(pdf.substr(0, 5), "%PDF-");
    int pages = 0;
    for (size_t p = pdf.find("/Type /Page"); p != std::string::npos; p = pdf.find("/Type /Page", p + 1))
        pages += pdf.compare(p, 12, "/Type /Pages") != 0;
    EXPECT_EQ(pages, 4);
}

//-----------------------------------------------------------------------------
// The terminal model and the pages of a stream (in this process)
//-----------------------------------------------------------------------------

// Renders bytes to SVG files in dir (name r.svg); the pages written.
int render_bytes(const std::string &bytes, const std::string &dir, bool every = false, int page = 0)
{
    std::memset(&rndset, 0, sizeof rndset);
    std::snprintf(rndset.out, sizeof rndset.out, "%sr.svg", dir.c_str());
    rndset.width = 1;
    rndset.every = every;
    rndset.page = page;
    EXPECT_EQ(rndopn(), 0);
    rndtek((const uint8_t *)bytes.data(), bytes.size());
    rndcls();
    return rndcnt();
}

// The first polyline of an SVG page, in addresses.
std::vector<double> svg_path(const std::string &file)
{
    SvgPic pic = svg_read(zol_read_file(file));
    std::vector<double> v = pic.lines.empty() ? std::vector<double>{} : pic.lines[0];
    for (double &x : v)
        x -= 0.5;
    return v;
}

// The system's encoder writes the addresses; the model must land on them.
TEST(RenderTest, ModelFollowsTheEncoder)
{
    TmpDir tmp;
    const std::string dir = tmp.path;
    zol_start();
    lgpen(-1);
    lgmov(1023, 779);                               // every byte changes
    lgpen(1);
    lgmov(1023, 760);                               // Lo-Y alone
    lgmov(33, 760);                                 // Hi-X brings Lo-Y along
    lgmov(33, 0);                                   // Hi-Y and Lo-Y
    lgmov(33, 0);                                   // the same point: a dot under the line
    lgpen(-1);
    lgmov(500, 400);
    lgpen(1);
    lgmov(500, 400);                                // a dot on its own
    std::string bytes = zol_tek_flush();
    zol_reset();
    ASSERT_EQ(render_bytes(bytes, dir), 1);
    EXPECT_EQ(svg_path(dir + "r.svg"), (std::vector<double>{1023, 779, 1023, 760, 33, 760, 33, 0}));
    SvgPic pic = svg_read(zol_read_file(dir + "r.svg"));
    EXPECT_EQ(pic.lines.size(), 1u);
    EXPECT_EQ(pic.dots, (std::vector<double>{500.5, 400.5})) << "the dot on its own, a disc";
}

TEST(RenderTest, PagesOfAStream)
{
    const std::string GS = "\x1d", US = "\x1f", CLR = "\x1b\x0c";
    const std::string line = GS + " `!@" + " `\"@" + US;   // (32,0) to (64,0)
    struct Case { std::string bytes; bool every; int page; int written; const char *files; const char *why; };
    const Case kCases[] = {
        {"Page command: " + CLR + line + CLR, false, 0, 1, "r.svg", "a prompt alone and the closing clear: no pages"},
        {line + CLR + line + CLR + line, false, 0, 3, "r-1.svg r-2.svg r-3.svg", "cleared at once: still a page"},
        {line + "\x1b\x1a" + line, false, 0, 1, "r.svg", "the graphic input request is passed over"},
        {CLR + CLR + line, true, 0, 2, "r-1.svg r-2.svg", "a graphics file's blank page counts"},
        {CLR + "text only", false, 0, 0, "", "text alone is no page"},
        {line + CLR + line + CLR + line, false, 2, 1, "r.svg", "the second page alone, under OUT's name"},
    };
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.why);
        TmpDir tmp;
        const std::string dir = tmp.path;
        EXPECT_EQ(render_bytes(c.bytes, dir, c.every, c.page), c.written);
        std::string files;
        for (const char *f : {"r.svg", "r-1.svg", "r-2.svg", "r-3.svg", "r-4.svg"})
            if (access((dir + f).c_str(), F_OK) == 0)
                files += files.empty() ? f : std::string(" ") + f;
        EXPECT_EQ(files, c.files);
    }
}

//-----------------------------------------------------------------------------
// Files: exactly the names given or implied, each written whole
//-----------------------------------------------------------------------------

const std::string GS = "\x1d", US = "\x1f", CLR = "\x1b\x0c";

// A Tek address of the short form: Hi-Y, Lo-Y, Hi-X, Lo-X.
std::string addr(int x, int y)
{
    return {(char)(0x20 | y >> 5), (char)(0x60 | (y & 31)), (char)(0x20 | x >> 5), (char)(0x40 | (x & 31))};
}

void put(const std::string &path, const std::string &bytes)
{
    std::FILE *f = std::fopen(path.c_str(), "wb");
    ASSERT_TRUE(f);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

std::set<std::string> names(const std::string &dir)
{
    std::set<std::string> n;
    for (const auto &e : std::filesystem::directory_iterator(dir))
        n.insert(e.path().filename().string());
    return n;
}

// One page is OUT itself, several are OUT-N: an unrelated OUT-1 stays as it
// was; the names written are told in one line, unless -q.
TEST(RenderTest, NamesGivenOrImpliedOnly)
{
    struct Case { std::string args; std::set<std::string> files; const char *told; const char *why; };
    const Case kCases[] = {
        {"--page 2 -o plot.svg", {"plot.svg", "plot-1.svg"}, "wrote plot.svg\n", "one page: plot-1 is not ours"},
        {"-o plot.svg", {"plot-1.svg", "plot-2.svg", "plot-3.svg", "plot-4.svg"},
         "wrote plot-1.svg .. plot-4.svg (4 files)\n", "four pages"},
        {"-o plot.pdf", {"plot.pdf", "plot-1.svg"}, "wrote plot.pdf (4 pages)\n", "one document"},
        {"-q --page 1 -o plot.png", {"plot.png", "plot-1.svg"}, "", "quiet"},
    };
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.why);
        TmpDir tmp;
        put(tmp.path + "plot-1.svg", "not the renderer's");
        ShRun r = sh("cd " + tmp.path + " && " + kRender + " " + kDemo + " " + c.args);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, c.told);
        EXPECT_EQ(names(tmp.path), c.files);
        if (!c.files.count("plot-2.svg")) {
            EXPECT_EQ(zol_read_file(tmp.path + "plot-1.svg"), "not the renderer's");
        }
    }
}

// Twenty renders of one name at once all succeed, and what stands under the
// name is one whole picture, with nothing left beside it.
TEST(RenderTest, ConcurrentRendersOfOneName)
{
    TmpDir tmp;
    std::string cmd;
    for (int i = 0; i < 20; ++i)
        cmd += kRender + " -q " + kDemo + " --page 3 -o " + tmp.path + "same.svg & p" + std::to_string(i) + "=$!; ";
    cmd += "st=0; for i in $(seq 0 19); do eval wait \\$p$i || st=1; done; exit $st";
    ShRun r = sh(cmd);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(names(tmp.path), std::set<std::string>{"same.svg"});
    std::string svg = zol_read_file(tmp.path + "same.svg");
    EXPECT_EQ(svg.rfind("<?xml", 0), 0u);
    EXPECT_NE(svg.find("</svg>"), std::string::npos);
}

//-----------------------------------------------------------------------------
// Bounds: small inputs that ask for unbounded work
//-----------------------------------------------------------------------------

// Each bound reached: its message, a status of 1, what came before it written.
TEST(RenderTest, BoundsReachedAreTold)
{
    TmpDir tmp;
    const std::string d = tmp.path;
    std::string line = GS + addr(32, 0) + addr(64, 0) + US, pages;
    for (int i = 0; i < 1001; ++i)
        pages += line + CLR;
    put(d + "pages.tek", pages);
    std::string places = line;                      // a character at 9000 places of the screen
    for (int i = 0; i < 9000; ++i)
        places += GS + addr(i % 1000, 20 + i / 1000 * 40) + US + "Q";
    put(d + "places.tek", places);
    struct Case { std::string args; const char *err; std::set<std::string> files; };
    const Case kCases[] = {
        {"--tek pages.tek -o p.svg", "more than 1000 files: the rest is not written (--max-files raises",
         {}},
        {"--tek pages.tek --max-files 2 -o p.png", "more than 2 files", {"p-1.png", "p-2.png"}},
        {"--tek pages.tek --max-pages 3 -o p.pdf", "more than 3 pages: the rest is left out (--max-pages raises",
         {"p.pdf"}},
        {"--tek places.tek -o t.svg", "page 1: alpha text at more than 8192 places: the rest is left out",
         {"t.svg"}},
        {"--tek pages.tek --size 16384x16384 -o p.png", "--size wants WxH in pixels, at most 16384 a side and "
                                                        "16777216 in all", {}},
    };
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.args);
        std::set<std::string> before = names(d);
        ShRun r = sh("cd " + d + " && " + kRender + " -q " + c.args);
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
        std::set<std::string> made;
        for (const std::string &n : names(d))
            if (!before.count(n))
                made.insert(n);
        if (c.files.empty() && c.args.find("--size") == std::string::npos) {
            EXPECT_EQ(made.size(), 1000u);
        } else {
            EXPECT_EQ(made, c.files);
        }
    }
    std::string pdf = zol_read_file(d + "p.pdf");
    EXPECT_NE(pdf.find("/Count 3"), std::string::npos) << "the pages before the bound";
    std::string svg = zol_read_file(d + "t.svg");
    EXPECT_EQ(svg_read(svg).text.size(), (size_t)RND_TEXT_MAX);
}

// An 8 m page as one PNG: drawn scaled down to the bound, with a note, in
// memory of the bound's size; a surface that cannot be made is said so.
TEST(RenderTest, LargePicturesStayWithinTheBound)
{
    TmpDir tmp;
    const std::string d = tmp.path;
    std::string gf = zol_gf_asm("page 1\n  size 8000 8000\n  move 0 0\n  line 80000 80000 0 80000\n  end 7\n");
    ShRun r = sh(kRender + " -q --whole " + gf + " -o " + d + "big.png");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("page 1 is 32001 x 32001 addresses: drawn scaled down to 4096 x 4096 pixels"),
              std::string::npos) << r.err;
    Raster big = png_raster(d + "big.png");
    EXPECT_EQ(big.w, 4096);
    EXPECT_EQ(big.h, 4096);
    int ink = 0;                                     // the diagonal, scaled, as thick as before
    for (int y = 2040; y < 2056; ++y)
        ink += big.at(2048, y);
    EXPECT_GE(ink, 1);
#ifndef ZOL_LSAN_SUPP                               // the sanitizers reserve more than the limit
    r = sh("ulimit -v 15000; " + kRender + " -q --size 4096x4096 " + kDemo + " --page 1 -o " + d + "m.png");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("cannot make a picture of 4096 x 4096 pixels for page 1: out of memory"),
              std::string::npos) << r.err;
#endif
}

//-----------------------------------------------------------------------------
// Alpha text: every place kept, the last character of a place, xterm's size
//-----------------------------------------------------------------------------

TEST(RenderTest, AlphaTextHeldByPlace)
{
    auto glyphs = [](const std::string &svg) { return (int)svg_read(svg).text.size(); };
    std::string line = GS + addr(32, 0) + addr(64, 0) + US;
    std::string before;                             // 5000 places before the first vector
    for (int i = 0; i < 5000; ++i)
        before += GS + addr(i % 1000, 20 + i / 1000 * 40) + US + "Q";
    std::string screenful;                          // 3,000,000 characters wrapping on the screen
    for (int i = 0; i < 300000; ++i)
        screenful += "ABCDEFGHIJ";
    struct Case { std::string bytes; int least, most; const char *why; };
    const Case kCases[] = {
        {before + line, 5000, 5000, "text before the first vector, all of it"},
        {line + "\rA\rB\rC", 1, 1, "a place written again keeps the last character"},
        {line + screenful, 2000, 74 * 36, "a screen's worth of places, however much is written"},
    };
    for (const Case &c : kCases) {                  // (fontconfig's leaks are suppressed in a child)
        SCOPED_TRACE(c.why);
        TmpDir tmp;
        put(tmp.path + "t.tek", c.bytes);
        ShRun r = sh(kRender + " -q --tek " + tmp.path + "t.tek -o " + tmp.path + "r.svg");
        ASSERT_EQ(r.status, 0) << r.err;
        std::string svg = zol_read_file(tmp.path + "r.svg");
        EXPECT_GE(glyphs(svg), c.least);
        EXPECT_LE(glyphs(svg), c.most);
        EXPECT_LT(svg.size(), 2000000u);
    }
}

// The characters have the size of xterm's in its Tek window: capitals 13.7
// addresses high, the baseline 4.1 above the cell's lower edge, the letters
// filling most of the 14 addresses of their cell.
TEST(RenderTest, AlphaTextAtTheTerminalsSize)
{
    TmpDir tmp;
    std::string tek = tmp.path + "h.tek";
    put(tek, "HHHH" + GS + addr(500, 300) + addr(600, 300));   // at home, then a vector
    ShRun r = sh(kRender + " -q --tek " + tek + " -o " + tmp.path + "h.png");
    ASSERT_EQ(r.status, 0) << r.err;
    Raster png = png_raster(tmp.path + "h.png");
    ASSERT_EQ(png.h, RND_SCREEN_H);
    int x0 = 1 << 30, x1 = -1, y0 = 1 << 30, y1 = -1;   // the ink of the first cell, in addresses
    for (int y = RND_HOME_Y - 4; y < RND_HOME_TOP + 4; ++y)
        for (int x = 0; x < RND_CELL_W; ++x)
            if (png.at(x, png.h - 1 - y)) {
                x0 = std::min(x0, x), x1 = std::max(x1, x);
                y0 = std::min(y0, y), y1 = std::max(y1, y);
            }
    ASSERT_GE(x1, 0) << "no ink";
    EXPECT_NEAR(y1 - y0 + 1, 13.7, 1.5) << "capital height";
    EXPECT_NEAR(y0 - RND_HOME_Y, 4.1, 1.5) << "baseline";
    EXPECT_GE(x1 - x0 + 1, 9) << "letter width";
    EXPECT_LE(x1, RND_CELL_W - 1);
}

//-----------------------------------------------------------------------------
// The picture device: the library's drawing into pages, no Tek stream between
//-----------------------------------------------------------------------------

// Circles, a function's curve, dashes, markers, dots and stroke text, on
// the examples' page (the whole screen).
void device_drawing()
{
    const int dashes[] = {3, -2, 0};
    defpag(256, 195);
    grmov(128, 97);
    grcer(60, 0, nullptr);
    grcer(40, -1, dashes);
    grmov(20, 20);
    grseg(236, 175.3);
    defsim(3, 2, 0);
    grsim(30, 150);
    grpun(40, 150);
    grarea(20, 236, 20, 175);
    utarea(0, 10, -1.2, 1.2);
    funrea(std::sin, 0, 10, 15, 0, nullptr);
    grmov(60, 180);
    stralf("Fine 1/16", 9, 0.5, 0);
}

// The drawing on the picture device (PNG, fine or at the screen's whole
// addresses) into dir/NAME: its pages written.
int device_pages(const std::string &name, int fine, double width, int pages = 1)
{
    zol_start();
    lg_pic_defaults(name.c_str());
    rndset.width = width;
    const lg_device *dev = nullptr;
    EXPECT_EQ(lg_pic_open(fine, &dev), 0);
    lg_use_device(dev);
    lgpag(PAG_BIND);
    for (int k = 1; k <= pages; ++k) {
        lgpag(k);
        lgpen(-1);
        if (k == 1)
            device_drawing();
    }
    lgpag(PAG_CLEAR);
    EXPECT_EQ(lg_end_device(1), 0);
    return rndres.pages;
}

// The picture device and the Tek stream's render agree at the screen's size,
// pixel for pixel within one pixel both ways, fine or not; the fine picture
// is the one that differs from the addresses, by less than a pixel.
TEST(RenderTest, PictureDeviceDrawsAsTheTekStreamShows)
{
    TmpDir tmp;
    zol_start();
    lgpag(1);
    lgpen(-1);
    device_drawing();
    lgpag(PAG_CLEAR);
    std::vector<TekPage> tek = tek_pages(tek_decode(zol_tek_flush()));
    ASSERT_GE(tek.size(), 1u);
    for (int fine : {0, 1}) {
        SCOPED_TRACE(fine ? "reals" : "whole addresses");
        std::string out = tmp.path + "d" + std::to_string(fine) + ".png";
        ASSERT_EQ(device_pages(out, fine, kWidth), 1);
        expect_same(png_raster(out), tek[0], out, fine == 0);
    }
}

// The fine resolution is real: the vertices of a circle of radius 60 mm lie
// between the addresses, where the screen's picture has them on the grid.
TEST(RenderTest, PictureDeviceKeepsPointsBetweenTheAddresses)
{
    TmpDir tmp;
    for (int fine : {0, 1}) {
        SCOPED_TRACE(fine);
        std::string out = tmp.path + "c" + std::to_string(fine) + ".svg";
        zol_start();
        lg_pic_defaults(out.c_str());
        const lg_device *dev = nullptr;
        ASSERT_EQ(lg_pic_open(fine, &dev), 0);
        lg_use_device(dev);
        lgpag(PAG_BIND);
        lgpag(1);
        defpag(256, 195);
        grmov(128, 97);
        grcer(60, 0, nullptr);
        lgpag(PAG_CLEAR);
        ASSERT_EQ(lg_end_device(1), 0);
        int all = 0, between = svg_between(out, &all);
        ASSERT_GT(all, 100);
        if (fine)
            EXPECT_GT(between, all / 2) << "most vertices off the grid";
        else
            EXPECT_EQ(between, 0) << "whole addresses";
    }
}

// zolfa-render draws a graphics file at the resolution of reals: points of
// the file's finer grid stay between the addresses, where --screen has them
// on the grid (the screen's look).
TEST(RenderTest, GraphicsFilesAtTheResolutionOfReals)
{
    TmpDir tmp;
    std::string gf = zol_gf_asm("page 1\nmove 1003 1007\nline 2001 1333 1555 1777 1003 1007\nend 7\n");
    for (const char *opt : {"", "--screen"}) {
        SCOPED_TRACE(opt);
        std::string out = tmp.path + "f.svg";
        ShRun r = sh(kRender + " -q " + opt + " " + gf + " -o " + out);
        ASSERT_EQ(r.status, 0) << r.err;
        int all = 0, between = svg_between(out, &all);
        ASSERT_GE(all, 8);
        if (*opt)
            EXPECT_EQ(between, 0);
        else
            EXPECT_GE(between, all / 2);
    }
}

// One picture a page, a blank page included; PDF one document.
TEST(RenderTest, PictureDevicePagesAndDocument)
{
    TmpDir tmp;
    EXPECT_EQ(device_pages(tmp.path + "p.svg", 1, 1, 3), 3);
    for (const char *f : {"p-1.svg", "p-2.svg", "p-3.svg"})
        EXPECT_EQ(access((tmp.path + f).c_str(), R_OK), 0) << f;
    EXPECT_NE(access((tmp.path + "p.svg").c_str(), F_OK), 0);
    EXPECT_EQ(device_pages(tmp.path + "one.svg", 1, 1, 1), 1);
    EXPECT_EQ(access((tmp.path + "one.svg").c_str(), R_OK), 0) << "one page: the name itself";
    EXPECT_EQ(device_pages(tmp.path + "d.pdf", 1, 1, 3), 3);
    std::string pdf = zol_read_file(tmp.path + "d.pdf");
    int pages = 0;
    for (size_t p = pdf.find("/Type /Page"); p != std::string::npos; p = pdf.find("/Type /Page", p + 1))
        pages += pdf.compare(p, 12, "/Type /Pages") != 0;
    EXPECT_EQ(pages, 3);
}

//-----------------------------------------------------------------------------
// Faults: a status and a message, never a crash
//-----------------------------------------------------------------------------

TEST(RenderTest, FaultsEndWithAStatus)
{
    TmpDir tmp;
    const std::string dir = tmp.path;
    std::string tek = dir + "empty.tek", notgf = dir + "text.gf";
    std::FILE *f = std::fopen(tek.c_str(), "w");
    std::fclose(f);
    f = std::fopen(notgf.c_str(), "w");
    std::fputs("not a graphics file\n", f);
    std::fclose(f);
    struct Case { std::string args; int status; const char *err; };
    const Case kCases[] = {
        {"", 1, "an input and -o OUT"},
        {kDemo + " -o " + dir + "x.jpg", 1, "must end in .svg, .pdf or .png"},
        {kDemo + " -o " + dir + "x.png --size 0x5", 1, "--size"},
        {kDemo + " -o " + dir + "x.png --bogus", 1, "unknown option"},
        {kDemo + " -o " + dir + "no/such/dir/x.png", 1, "cannot write"},
        {dir + "missing.gf -o " + dir + "x.png", 2, "cannot be opened"},
        {notgf + " -o " + dir + "x.png", 2, "is not a graphics file"},
        {kDemo + " --page 9 -o " + dir + "x.png", 2, "ZoLfA - E"},
        {"--tek " + tek + " -o " + dir + "x.png", 1, "nothing drawn"},
        {"--tek " + dir + "missing.tek -o " + dir + "x.png", 1, "cannot read"},
        {"--tek " + tek + " --page 2 -o " + dir + "x.png", 1, "no such page"},
    };
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.args);
        ShRun r = sh(kRender + " " + c.args);
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
    }
    // A data file that is a FIFO: refused as a missing one is, not waited on.
    ASSERT_EQ(mkfifo((dir + "zolfa.dat").c_str(), 0600), 0);
    ShRun r = sh("ZOLFA='" + dir + "' timeout 20 " + kRender + " " + kDemo + " -o " + dir + "x.png");
    EXPECT_EQ(r.status, 3) << (r.status == 124 ? "it hangs" : r.err);
    EXPECT_EQ(r.err, "ZoLfA - File ZOLFA.DAT ? err : -1\nZoLfA - tried " + dir +
                         "/zolfa.dat (ZOLFA=" + dir + ")\n");
}

// Cut and damaged graphics files and streams of random bytes: the system's
// errors and a status, never a crash or a hang.
TEST(RenderTest, DamagedInputEndsCleanly)
{
    TmpDir tmp;
    const std::string dir = tmp.path;
    std::string good = zol_read_file(zol_gf("view_many"));
    ASSERT_GT(good.size(), 1024u);
    unsigned seed = 4711;
    for (int i = 0; i < 24; ++i) {
        std::string bad = good.substr(0, i < 12 ? 256 + 97 * i : good.size());
        for (int k = 0; i >= 12 && k < 4; ++k) {
            seed = seed * 1103515245u + 12345u;
            bad[256 + (seed >> 8) % (good.size() - 256)] = (char)(seed >> 20);
        }
        std::string gf = dir + "bad.gf", tek = dir + "bad.tek";
        std::FILE *f = std::fopen(gf.c_str(), "wb");
        std::fwrite(bad.data(), 1, bad.size(), f);
        std::fclose(f);
        f = std::fopen(tek.c_str(), "wb");
        std::fwrite(bad.data() + 256, 1, bad.size() - 256, f);   // any bytes as a stream
        std::fclose(f);
        SCOPED_TRACE("case " + std::to_string(i));
        ShRun r = sh("timeout 20 " + kRender + " " + gf + " -o " + dir + "x.svg");
        EXPECT_TRUE(r.status == 0 || r.status == 1 || r.status == 2) << r.status << r.err;
        r = sh("timeout 20 " + kRender + " --tek " + tek + " -o " + dir + "x.png");
        EXPECT_TRUE(r.status == 0 || r.status == 1) << r.status << r.err;
    }
}

} // namespace
