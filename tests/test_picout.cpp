// test_picout.cpp -- the picture writers (render/pngout.h, svgout.h, pdfout.h).
// Pages come from the viewer's own Tek stream, decoded by the test decoder:
// each page is handed to a writer as the terminal draws it (vectors that
// follow one another as polylines, dots, the characters in their cells), and
// the file is read back by a reader that shares nothing with the writer
// (cairo's PNG reader, rsvg-convert, pdftoppm, qpdf) and compared with the
// test rasteriser's picture of the same page, and with cairo's drawing of
// the same lines and dots (a PNG, a PDF), within one pixel.
#include <gtest/gtest.h>

#include <cairo-pdf.h>
#include <cairo.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "raster.h"
#include "render/pdfout.h"
#include "render/pngout.h"
#include "render/render.h"
#include "render/svgout.h"
#include "tekdec.h"
#include "zoltest.h"

namespace {

const std::string kBin = ZOL_BINARY_DIR;
const std::string kDemo = kBin + "/examples/demo.gf";
constexpr double kWidth = 3;                    // as test_render: an edge is no coin toss

struct TmpDir {
    std::string path;
    TmpDir()
    {
        std::string t = testing::TempDir() + "zolpicXXXXXX";
        if (mkdtemp(t.data()))
            path = t + "/";
    }
    ~TmpDir()
    {
        if (!path.empty())
            std::filesystem::remove_all(path);
    }
};

bool have(const char *tool)
{
    return std::system(("command -v " + std::string(tool) + " >/dev/null 2>&1").c_str()) == 0;
}

// The viewer's pages of a graphics file in batch mode, those that draw.
std::vector<TekPage> viewer_pages(const std::string &gf)
{
    ZolRun r = zol_run("ZOLFA='" + std::string(ZOL_DATA_DIR) + "' " + kBin + "/zolfa '" + gf + "'",
                       "BAT Y\nFIN\ny\n");
    EXPECT_EQ(r.status, 0) << r.err;
    std::vector<TekPage> pages;
    for (const TekPage &p : tek_pages(tek_decode(r.out))) {
        bool draws = false;
        for (const TekEvent &e : p)
            draws |= e.kind == TekEvent::DRAW;
        if (draws)
            pages.push_back(p);
    }
    return pages;
}

//-----------------------------------------------------------------------------
// A page handed to a writer
//-----------------------------------------------------------------------------

// What a writer is asked to draw, in addresses (y upwards): polylines, dots
// and character cells, by the rules of the test rasteriser.
struct Drawing {
    std::vector<std::vector<double>> lines;
    std::vector<double> dots;
    std::vector<Raster::Chr> chars;
};

Drawing drawing(const TekPage &page)
{
    Drawing d;
    int bx = 0, by = 0;
    bool arrived = false, chain = false;
    for (size_t i = 0; i < page.size(); ++i) {
        const TekEvent &e = page[i];
        if (e.kind == TekEvent::MOVE) {
            if (e.x != bx || e.y != by)
                arrived = chain = false;
        } else if (e.kind == TekEvent::DRAW) {
            if (e.x != bx || e.y != by) {
                if (!chain)
                    d.lines.push_back({(double)bx, (double)by});
                d.lines.back().push_back(e.x);
                d.lines.back().push_back(e.y);
                arrived = chain = true;
            } else if (!arrived) {               // a dot, unless a vector starts here next
                bool under = false;
                for (size_t k = i + 1; k < page.size(); ++k) {
                    const TekEvent &f = page[k];
                    if ((f.kind == TekEvent::DRAW || f.kind == TekEvent::MOVE) && f.x == bx && f.y == by)
                        continue;
                    under = f.kind == TekEvent::DRAW;
                    break;
                }
                if (!under) {
                    d.dots.push_back(bx);
                    d.dots.push_back(by);
                }
            }
        } else if (e.kind == TekEvent::TEXT || e.kind == TekEvent::CLEAR) {
            arrived = chain = false;
        }
        if (e.kind == TekEvent::MOVE || e.kind == TekEvent::DRAW)
            bx = e.x, by = e.y;
    }
    d.chars = tek_raster(page, kWidth).chars;
    return d;
}

enum Kind { PNG, SVG, PDF };

// Writes the drawings into one file: PNG and SVG one page, PDF a document.
// Addresses are the middles of pixels: (x, y) is page point (x + 1/2, y + 1/2).
int write_pages(Kind kind, const std::vector<Drawing> &ds, const std::string &path, uint32_t paper = 0xFFFFFF,
                uint32_t ink = 0x000000)
{
    FILE *f = std::fopen(path.c_str(), "wb");
    if (!f)
        return -1;
    int r = kind == PDF ? rp_pdf_open(f) : 0;
    for (const Drawing &d : ds) {
        std::vector<double> pts;
        if (kind == PNG)
            r |= rp_png_begin(RND_SCREEN_W, RND_SCREEN_H, paper, ink, kWidth);
        else if (kind == SVG)
            r |= rp_svg_begin(f, RND_SCREEN_W, RND_SCREEN_H, RND_PT, paper, ink, kWidth);
        else
            r |= rp_pdf_begin(RND_SCREEN_W, RND_SCREEN_H, RND_PT, paper, ink, kWidth);
        for (const std::vector<double> &l : d.lines) {
            pts = l;
            for (size_t i = 0; i < pts.size(); i += 2) {
                pts[i] += 0.5;
                pts[i + 1] = kind == PNG ? RND_SCREEN_H - 0.5 - pts[i + 1] : pts[i + 1] + 0.5;
            }
            int n = (int)pts.size() / 2;
            kind == PNG ? rp_png_line(pts.data(), n) : kind == SVG ? rp_svg_line(pts.data(), n)
                                                                   : rp_pdf_line(pts.data(), n);
        }
        for (size_t i = 0; i < d.dots.size(); i += 2) {
            double x = d.dots[i] + 0.5, y = d.dots[i + 1] + 0.5;
            kind == PNG ? rp_png_dot(x, RND_SCREEN_H - y) : kind == SVG ? rp_svg_dot(x, y) : rp_pdf_dot(x, y);
        }
        for (const Raster::Chr &c : d.chars) {
            double x = c.x + 0.5, y = c.y + 0.5;
            if (kind == PNG)
                rp_png_text(c.c, x, RND_SCREEN_H - y - RND_CELL_H, RND_CELL_W, RND_CELL_H);
            else if (kind == SVG)
                rp_svg_text(c.c, x, y, RND_CELL_W, RND_CELL_H);
            else
                rp_pdf_text(c.c, x, y, RND_CELL_W, RND_CELL_H);
        }
        r |= kind == PNG ? rp_png_end(f) : kind == SVG ? rp_svg_end() : rp_pdf_end();
    }
    if (kind == PDF)
        r |= rp_pdf_close();
    if (std::fclose(f) != 0)
        r |= 1;
    return r;
}

// The drawings' lines and dots as cairo draws them (round ends and joins,
// the same widths), one page each: into a PNG image, or a PDF document of
// RND_PT points an address. The characters are left out (the comparisons
// leave their cells out).
void cairo_drawing(cairo_t *cr, const Drawing &d)
{
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_set_line_width(cr, kWidth);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    for (const std::vector<double> &l : d.lines) {
        cairo_move_to(cr, l[0] + 0.5, RND_SCREEN_H - 0.5 - l[1]);
        for (size_t i = 2; i < l.size(); i += 2)
            cairo_line_to(cr, l[i] + 0.5, RND_SCREEN_H - 0.5 - l[i + 1]);
        cairo_stroke(cr);
    }
    for (size_t i = 0; i < d.dots.size(); i += 2) {
        cairo_new_sub_path(cr);
        cairo_arc(cr, d.dots[i] + 0.5, RND_SCREEN_H - 0.5 - d.dots[i + 1], RP_PNG_DOT * kWidth, 0, 2 * M_PI);
    }
    cairo_fill(cr);
}

Raster cairo_raster(const Drawing &d);

int cairo_pdf(const std::vector<Drawing> &ds, const std::string &path)
{
    cairo_surface_t *s = cairo_pdf_surface_create(path.c_str(), RND_SCREEN_W * RND_PT, RND_SCREEN_H * RND_PT);
    cairo_t *cr = cairo_create(s);
    cairo_scale(cr, RND_PT, RND_PT);
    for (const Drawing &d : ds) {
        cairo_drawing(cr, d);
        cairo_show_page(cr);
    }
    cairo_destroy(cr);
    cairo_surface_finish(s);
    int st = cairo_surface_status(s);
    cairo_surface_destroy(s);
    return st;
}

// A picture of cairo's as ink (a pixel darker than middle grey, or on dark
// paper lighter).
Raster surface_raster(cairo_surface_t *s, bool dark = false)
{
    Raster r;
    if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS) {
        cairo_surface_flush(s);
        r.w = cairo_image_surface_get_width(s);
        r.h = cairo_image_surface_get_height(s);
        int stride = cairo_image_surface_get_stride(s);
        const unsigned char *d = cairo_image_surface_get_data(s);
        r.ink.assign((size_t)r.w * r.h, 0);
        for (int y = 0; y < r.h; ++y)
            for (int x = 0; x < r.w; ++x) {
                uint32_t p = *(const uint32_t *)(d + (size_t)y * stride + 4 * x);
                int grey = (int)(((p >> 16) & 255) + ((p >> 8) & 255) + (p & 255)) / 3;
                r.ink[(size_t)y * r.w + x] = dark ? grey >= 106 : grey < 128;   // half of the ink's grey
            }
    }
    return r;
}

Raster cairo_raster(const Drawing &d)
{
    cairo_surface_t *s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, RND_SCREEN_W, RND_SCREEN_H);
    cairo_t *cr = cairo_create(s);
    cairo_drawing(cr, d);
    cairo_destroy(cr);
    Raster r = surface_raster(s);
    cairo_surface_destroy(s);
    return r;
}

// A PNG as ink; empty when it cannot be read.
Raster read_png(const std::string &path, bool dark = false)
{
    cairo_surface_t *s = cairo_image_surface_create_from_png(path.c_str());
    Raster r = surface_raster(s, dark);
    cairo_surface_destroy(s);
    return r;
}

// The picture against another of the same page: the same ink within a
// pixel, but for a few pixels where an antialiased edge falls either way
// (unless `edges` is false: a reader that draws strokes thinner than its
// coverage, as poppler does, moves many edges by a pixel); every character
// of the alpha text shows in its cell.
void expect_same(const Raster &got, const Raster &ref, const std::string &what, bool edges = true)
{
    SCOPED_TRACE(what);
    ASSERT_EQ(got.w, ref.w);
    ASSERT_EQ(got.h, ref.h);
    RasterDiff d = tek_compare(got, ref);
    EXPECT_GT(d.ink_b, 0);
    EXPECT_LE(d.only_a, 2 + d.ink_a / 1000) << tek_show(d);
    EXPECT_LE(d.only_b, 2 + d.ink_b / 1000) << tek_show(d);
    if (edges) {
        EXPECT_LE(d.differ, 10 + d.ink_b / 50) << tek_show(d);
    }
    for (const Raster::Chr &c : ref.chars) {
        int ink = 0;
        for (int y = c.y; y < c.y + RND_CELL_H; ++y)
            for (int x = c.x; x < c.x + RND_CELL_W; ++x)
                ink += got.at(x, got.h - 1 - y);
        EXPECT_GT(ink, 4) << "character '" << c.c << "' at " << c.x << "," << c.y;
    }
}

//-----------------------------------------------------------------------------
// Pictures: every writer on the demo's pages and the examples' streams
//-----------------------------------------------------------------------------

std::vector<TekPage> example_pages(const char *prog)
{
    ZolRun r = zol_run("ZOLFA='" + std::string(ZOL_DATA_DIR) + "' " + kBin + "/examples/" + prog + " -b",
                       "");
    EXPECT_EQ(r.status, 0) << prog << r.err;
    std::vector<TekPage> pages;
    for (const TekPage &p : tek_pages(tek_decode(r.out)))
        for (const TekEvent &e : p)
            if (e.kind == TekEvent::DRAW) {
                pages.push_back(p);
                break;
            }
    return pages;
}

std::vector<TekPage> all_pages()
{
    std::vector<TekPage> pages = viewer_pages(kDemo);   // dashes, dots and markers, text, tiles
    EXPECT_EQ(pages.size(), 4u);
    for (const char *prog : {"fontsheet", "testpic"})
        for (const TekPage &p : example_pages(prog))
            pages.push_back(p);
    return pages;
}

TEST(PicoutTest, PngPagesAsTheTerminalDrawsThem)
{
    TmpDir tmp;
    std::vector<TekPage> pages = all_pages();
    for (size_t k = 0; k < pages.size(); ++k) {
        std::string png = tmp.path + "p" + std::to_string(k) + ".png";
        ASSERT_EQ(write_pages(PNG, {drawing(pages[k])}, png), 0);
        expect_same(read_png(png), tek_raster(pages[k], kWidth), "page " + std::to_string(k));
    }
}

// Light on dark, as the screen: a palette of the two colours' shades.
TEST(PicoutTest, PngOnDarkPaperIsAPalette)
{
    TmpDir tmp;
    std::vector<TekPage> pages = viewer_pages(kDemo);
    ASSERT_FALSE(pages.empty());
    std::string png = tmp.path + "dark.png";
    ASSERT_EQ(write_pages(PNG, {drawing(pages[0])}, png, 0x000000, 0xBFFFBF), 0);
    std::string bytes = zol_read_file(png);
    ASSERT_GT(bytes.size(), 33u);
    EXPECT_EQ(bytes[25], 3) << "colour type: palette";
    EXPECT_NE(bytes.find("PLTE"), std::string::npos);
    expect_same(read_png(png, true), tek_raster(pages[0], kWidth), "dark");
}

// The same pages as cairo draws them.
TEST(PicoutTest, PngAgreesWithCairo)
{
    TmpDir tmp;
    std::vector<TekPage> pages = viewer_pages(kDemo);
    ASSERT_EQ(pages.size(), 4u);
    for (size_t k = 0; k < pages.size(); ++k) {
        std::string png = tmp.path + "own.png";
        Drawing d = drawing(pages[k]);
        ASSERT_EQ(write_pages(PNG, {d}, png), 0);
        Raster cairo = cairo_raster(d);
        Raster own = read_png(png);
        Raster ref = tek_raster(pages[k], kWidth);   // its character cells are left out
        own.cell = ref.cell;
        cairo.cell = ref.cell;
        expect_same(own, cairo, "page " + std::to_string(k + 1));
    }
}

TEST(PicoutTest, SvgPagesReadBackByRsvg)
{
    if (!have("rsvg-convert"))
        GTEST_SKIP() << "rsvg-convert is not installed (scripts/deps.sh)";
    TmpDir tmp;
    std::vector<TekPage> pages = all_pages();
    for (size_t k = 0; k < pages.size(); ++k) {
        std::string svg = tmp.path + "p.svg", png = tmp.path + "p.png";
        ASSERT_EQ(write_pages(SVG, {drawing(pages[k])}, svg), 0);
        ZolRun r = zol_run("rsvg-convert '" + svg + "' -o '" + png + "'");
        ASSERT_EQ(r.status, 0) << r.err;
        expect_same(read_png(png), tek_raster(pages[k], kWidth), "page " + std::to_string(k));
    }
}

TEST(PicoutTest, PdfDocumentCheckedAndReadBack)
{
    if (!have("qpdf") || !have("pdftoppm"))
        GTEST_SKIP() << "qpdf or pdftoppm is not installed (scripts/deps.sh)";
    TmpDir tmp;
    std::vector<TekPage> pages = all_pages();
    std::vector<Drawing> ds;
    for (const TekPage &p : pages)
        ds.push_back(drawing(p));
    std::string pdf = tmp.path + "doc.pdf";
    ASSERT_EQ(write_pages(PDF, ds, pdf), 0);
    ZolRun r = zol_run("qpdf --check '" + pdf + "'");
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("No syntax or stream encoding errors"), std::string::npos) << r.out;
    r = zol_run("pdftoppm -r 96 -png '" + pdf + "' '" + tmp.path + "pg'");   // 0.75 pt an address: a pixel
    ASSERT_EQ(r.status, 0) << r.err;
    // The demo's pages as cairo writes them, drawn by the same reader.
    ASSERT_EQ(cairo_pdf({ds.begin(), ds.begin() + 4}, tmp.path + "cairo.pdf"), 0);
    r = zol_run("pdftoppm -r 96 -png '" + tmp.path + "cairo.pdf' '" + tmp.path + "cairo'");
    ASSERT_EQ(r.status, 0) << r.err;
    for (size_t k = 0; k < pages.size(); ++k) {
        std::string what = "page " + std::to_string(k + 1), n = std::to_string(k + 1) + ".png";
        Raster own = read_png(tmp.path + "pg-" + n), ref = tek_raster(pages[k], kWidth);
        expect_same(own, ref, what, false);
        if (k < 4) {
            Raster cairo = read_png(tmp.path + "cairo-" + n);
            own.cell = cairo.cell = ref.cell;
            expect_same(own, cairo, what + " against cairo's");
        }
    }
}

//-----------------------------------------------------------------------------
// The PNG encoder: runs and libdeflate give the same pixels
//-----------------------------------------------------------------------------

// The pixels of a PNG as cairo reads them (0x00RRGGBB), empty when unreadable.
std::vector<uint32_t> png_pixels(const std::string &path, int *w = nullptr, int *h = nullptr)
{
    std::vector<uint32_t> px;
    cairo_surface_t *s = cairo_image_surface_create_from_png(path.c_str());
    if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS) {
        cairo_surface_flush(s);
        int sw = cairo_image_surface_get_width(s), sh = cairo_image_surface_get_height(s);
        int stride = cairo_image_surface_get_stride(s);
        const unsigned char *d = cairo_image_surface_get_data(s);
        for (int y = 0; y < sh; ++y)
            for (int x = 0; x < sw; ++x)
                px.push_back(*(const uint32_t *)(d + (size_t)y * stride + 4 * x) & 0xFFFFFF);
        if (w)
            *w = sw, *h = sh;
    }
    cairo_surface_destroy(s);
    return px;
}

// One page written with each encoder: the files may differ, the pixels not.
void expect_encoders_agree(const std::string &dir, int w, int h, uint32_t paper, uint32_t ink,
                           const std::vector<double> &line, const std::string &what)
{
    SCOPED_TRACE(what);
    std::vector<uint32_t> px[2];
    for (int e = 1; e <= 2; ++e) {
        std::string png = dir + "enc" + std::to_string(e) + ".png";
        rppng_tune.encoder = e;
        FILE *f = std::fopen(png.c_str(), "wb");
        ASSERT_TRUE(f);
        ASSERT_EQ(rp_png_begin(w, h, paper, ink, 1.25), 0);
        if (line.size() >= 4)
            rp_png_line(line.data(), (int)line.size() / 2);
        EXPECT_EQ(rp_png_end(f), 0);
        std::fclose(f);
        int rw = 0, rh = 0;
        px[e - 1] = png_pixels(png, &rw, &rh);
        EXPECT_EQ(rw, w);
        EXPECT_EQ(rh, h);
    }
    rppng_tune.encoder = 0;
    ASSERT_EQ(px[0].size(), (size_t)w * h);
    EXPECT_TRUE(px[0] == px[1]);
    size_t inked = 0;
    for (uint32_t p : px[0])
        inked += p != paper;
    if (line.empty())
        EXPECT_EQ(inked, 0u);
    else
        EXPECT_GT(inked, 0u);
}

TEST(PicoutTest, RunsEncodeAsLibdeflateDoes)
{
    TmpDir tmp;
    // On black paper every byte of a blank page, the rows' filter bytes too,
    // is one run: its length decides how the last copies are cut (258 at most,
    // 3 at least). On white paper each row's filter byte breaks the run.
    for (int w : {1, 2, 3, 257, 258, 259, 260, 261, 515, 516, 517})
        for (int h : {1, 2, 3}) {
            expect_encoders_agree(tmp.path, w, h, 0x000000, 0xFFFFFF, {}, "blank " + std::to_string(w) + "x" +
                                  std::to_string(h));
            expect_encoders_agree(tmp.path, w, h, 0xFFFFFF, 0x000000, {0, 0, w * 1.0, h * 1.0},
                                  "drawn " + std::to_string(w) + "x" + std::to_string(h));
        }
    // A drawn page in a palette, lines crossing rows and columns of spans.
    expect_encoders_agree(tmp.path, 640, 480, 0x000000, 0xBFFFBF,
                          {10, 10, 630, 470, 20, 470, 620, 12, 320.25, 240.75, 321, 30}, "palette page");
}

//-----------------------------------------------------------------------------
// Bad input and failing writes: a status, never a crash or a broken file
//-----------------------------------------------------------------------------

// Points no page should get: not numbers, far away, a polyline of one point.
void draw_wild(Kind kind)
{
    const double inf = INFINITY, nan = NAN;
    const double wild[][4] = {
        {nan, 10, 100, 100}, {10, 10, inf, 100}, {-inf, -inf, inf, inf}, {1e300, 1e300, -1e300, -1e300},
        {-5e9, 300, 5e9, 301}, {-100, -100, -50, -50}, {2000, 50, 3000, 60}, {500, 390, 500, 390},
        {1.7e308, 10, -1.7e308, 20}, {-1.7e308, -1.7e308, 1.7e308, 1.7e308},
    };
    for (const auto &p : wild) {
        kind == PNG ? rp_png_line(p, 2) : kind == SVG ? rp_svg_line(p, 2) : rp_pdf_line(p, 2);
        kind == PNG ? rp_png_dot(p[0], p[1]) : kind == SVG ? rp_svg_dot(p[0], p[1]) : rp_pdf_dot(p[0], p[1]);
        kind == PNG ? rp_png_line(p, 1) : kind == SVG ? rp_svg_line(p, 1) : rp_pdf_line(p, 1);
    }
    for (int c : {0x26, 0x3C, 0x3E, 0x28, 0x29, 0x5C, 0xE9, 0x07, 0x7F, 0x85, 0x20, 0x41}) {   // & < > ( ) \\ é ...
        if (kind == PNG)
            rp_png_text(c, nan, 10, 14, 22), rp_png_text(c, 1e9, -1e9, 14, 22), rp_png_text(c, 1010, 770, 14, 22);
        else if (kind == SVG)
            rp_svg_text(c, 100, 100, 14, 22), rp_svg_text(c, nan, inf, 14, 22);
        else
            rp_pdf_text(c, 100, 100, 14, 22), rp_pdf_text(c, nan, inf, 14, 22);
    }
}

TEST(PicoutTest, WildInputLeavesValidFiles)
{
    TmpDir tmp;
    std::string png = tmp.path + "w.png", svg = tmp.path + "w.svg", pdf = tmp.path + "w.pdf";
    FILE *f = std::fopen(png.c_str(), "wb");
    ASSERT_EQ(rp_png_begin(RND_SCREEN_W, RND_SCREEN_H, 0xFFFFFF, 0, 1.25), 0);
    draw_wild(PNG);
    EXPECT_EQ(rp_png_end(f), 0);
    std::fclose(f);
    int w = 0, h = 0;
    std::vector<uint32_t> px = png_pixels(png, &w, &h);
    EXPECT_EQ(w, RND_SCREEN_W);
    EXPECT_EQ(h, RND_SCREEN_H);
    EXPECT_FALSE(px.empty());

    f = std::fopen(svg.c_str(), "wb");
    ASSERT_EQ(rp_svg_begin(f, RND_SCREEN_W, RND_SCREEN_H, RND_PT, 0xFFFFFF, 0, 1.25), 0);
    draw_wild(SVG);
    EXPECT_EQ(rp_svg_end(), 0);
    std::fclose(f);
    if (have("rsvg-convert")) {
        ZolRun r = zol_run("rsvg-convert '" + svg + "' -o '" + tmp.path + "w-svg.png'");
        EXPECT_EQ(r.status, 0) << r.err;
    }

    f = std::fopen(pdf.c_str(), "wb");
    ASSERT_EQ(rp_pdf_open(f), 0);
    ASSERT_EQ(rp_pdf_begin(RND_SCREEN_W, RND_SCREEN_H, RND_PT, 0xFFFFFF, 0, 1.25), 0);
    draw_wild(PDF);
    EXPECT_EQ(rp_pdf_end(), 0);
    EXPECT_EQ(rp_pdf_close(), 0);
    std::fclose(f);
    if (have("qpdf")) {
        ZolRun r = zol_run("qpdf --check '" + pdf + "'");
        EXPECT_EQ(r.status, 0) << r.out << r.err;
    }

    // Pages that cannot be, and calls out of turn.
    const int sizes[][2] = {{0, 10}, {10, -1}, {RP_PNG_MAX + 1, 1}};
    for (const auto &size : sizes)
        EXPECT_EQ(rp_png_begin(size[0], size[1], 0xFFFFFF, 0, 1), RP_PNG_E_SIZE);
    const double wild_line[] = {1, 1, 5, 5};
    rp_png_line(wild_line, 2);
    EXPECT_EQ(rp_png_end(stdout), RP_PNG_E_WRITE) << "no page begun";
    EXPECT_EQ(rp_svg_end(), RP_SVG_E_WRITE) << "no page begun";
    EXPECT_EQ(rp_pdf_begin(10, 10, 1, 0, 0, 1), RP_PDF_E_WRITE) << "no document open";
    EXPECT_EQ(rp_pdf_close(), RP_PDF_E_WRITE) << "no document open";
}

// A full disk (a device node made here, as /dev/full is): every writer says so.
TEST(PicoutTest, FullDiskIsAWriteError)
{
    TmpDir tmp;
    std::string full = tmp.path + "full";
    ASSERT_EQ(mknod(full.c_str(), S_IFCHR | 0600, makedev(1, 7)), 0) << std::strerror(errno);
    const double line[] = {10, 10, 500, 300, 20, 700};
    for (Kind k : {PNG, SVG, PDF}) {
        SCOPED_TRACE(k);
        FILE *f = std::fopen(full.c_str(), "wb");
        ASSERT_TRUE(f);
        int r = 0;
        if (k == PNG) {
            ASSERT_EQ(rp_png_begin(100, 100, 0xFFFFFF, 0, 1), 0);
            rp_png_line(line, 3);
            r = rp_png_end(f);
            EXPECT_EQ(r, RP_PNG_E_WRITE);
        } else if (k == SVG) {
            ASSERT_EQ(rp_svg_begin(f, 100, 100, 1, 0xFFFFFF, 0, 1), 0);
            for (int i = 0; i < 20000; ++i)         // more than one buffer
                rp_svg_line(line, 3);
            EXPECT_EQ(rp_svg_end(), RP_SVG_E_WRITE);
        } else {
            EXPECT_EQ(rp_pdf_open(f), 0);           // the head is still buffered
            ASSERT_EQ(rp_pdf_begin(100, 100, 1, 0xFFFFFF, 0, 1), 0);
            for (int i = 0; i < 20000; ++i)
                rp_pdf_line(line, 3);
            EXPECT_EQ(rp_pdf_end(), RP_PDF_E_WRITE);
            EXPECT_EQ(rp_pdf_close(), RP_PDF_E_WRITE);
        }
        std::fclose(f);
    }
}

} // namespace
