// bench_raster.cpp -- the candidates for the PNG path, side by side on the
// same pages: how a page of antialiased lines is drawn, and how the picture
// is written.
//
// Pages (1024 x 780 pixels, stroke width 1.25, round ends):
//   walk   the 1,000,000-point random walk of bench_api (fractional pixels)
//   two    a 2-point drawing: one line
//   demo   the demo's four pages as the viewer draws them (its batch-mode
//          stream decoded by the tests' decoder, tests/support/tekdec.h)
// Drawing (each into its own raster, the PNG written to /dev/null):
//   BM_Cairo/<page>/<batch>/<aa>   cairo as the render module uses it (RGB24,
//                                  a stroke per batch of line elements;
//                                  aa 0 default, 1 fast), its own PNG writer
//   BM_CairoTrim/<page>            the same with the heap trim threshold raised
//   BM_AggOutline/<page>           Anti-Grain Geometry's outline rasterizer
//                                  (renderer_outline_aa, round caps and joins)
//   BM_AggScanline/<page>          AGG's exact stroker (conv_stroke) and
//                                  scanline rasterizer, a batch at a time
//   BM_Own/<page>                  render/pngout.h: the coverage raster
// Writing one drawn page (the demo's first, and the walk):
//   BM_WriteCairo, BM_WriteSpng/<level>/<filters>, BM_WritePng/<level>/<filters>,
//   BM_WriteOwn/<level>/<filter>   (filters: 0 none only, 1 every filter)
// Each reports ms per page and, for the drawings, ink: the share of pixels
// darker than middle grey (per mille), the same look giving the same figure.
#include <benchmark/benchmark.h>

#include <cairo.h>
#include <malloc.h>
#include <png.h>
#include <spng.h>

#include <agg_conv_stroke.h>
#include <agg_path_storage.h>
#include <agg_pixfmt_gray.h>
#include <agg_rasterizer_outline_aa.h>
#include <agg_rasterizer_scanline_aa.h>
#include <agg_renderer_base.h>
#include <agg_renderer_outline_aa.h>
#include <agg_renderer_scanline.h>
#include <agg_rendering_buffer.h>
#include <agg_scanline_u.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "raster.h"
#include "render/pngout.h"
#include "render/render.h"
#include "tekdec.h"

namespace {

constexpr int W = 1024, H = 780;
constexpr double WIDTH = 1.25;

struct Page {
    std::vector<std::vector<double>> lines;   // polylines, pixels
    std::vector<double> dots;
};

//-----------------------------------------------------------------------------
// [SECTION] The pages
//-----------------------------------------------------------------------------

Page walk_page()
{
    Page p;
    std::vector<double> l;
    uint64_t s = 0x9E3779B97F4A7C15ull;          // bench_api's walk
    auto next = [&s] {
        s ^= s >> 12;
        s ^= s << 25;
        s ^= s >> 27;
        return (double)((s * 0x2545F4914F6CDD1Dull) >> 11) / 4503599627370496.0 - 1;
    };
    double px = 0.5, py = 0.5;
    for (int i = 0; i < 1000000; ++i) {
        px += 0.01 * next();
        py += 0.01 * next();
        px = px < 0 ? -px : px > 1 ? 2 - px : px;
        py = py < 0 ? -py : py > 1 ? 2 - py : py;
        l.push_back(0.5 + px * (W - 1));
        l.push_back(0.5 + (1 - py) * (H - 1));
    }
    p.lines.push_back(l);
    return p;
}

Page two_page()
{
    Page p;
    p.lines.push_back({100.5, 600.5, 900.5, 200.5});
    return p;
}

// The demo, as a terminal draws it: polylines of vectors that follow one
// another, dots, a page at each clear (those that draw).
std::vector<Page> demo_pages(const std::string &bytes)
{
    std::vector<Page> out;
    for (const TekPage &tp : tek_pages(tek_decode(bytes))) {
        Page p;
        bool chain = false;
        int bx = 0, by = 0;
        for (const TekEvent &e : tp) {
            if (e.kind == TekEvent::DRAW) {
                double ax = bx + 0.5, ay = H - 0.5 - by, cx = e.x + 0.5, cy = H - 0.5 - e.y;
                if (e.x == bx && e.y == by) {
                    p.dots.push_back(cx);
                    p.dots.push_back(cy);
                } else {
                    if (!chain)
                        p.lines.push_back({ax, ay});
                    p.lines.back().push_back(cx);
                    p.lines.back().push_back(cy);
                    chain = true;
                }
            } else if (e.kind == TekEvent::MOVE) {
                chain = chain && e.x == bx && e.y == by;
            } else {
                chain = false;
            }
            if (e.kind == TekEvent::MOVE || e.kind == TekEvent::DRAW)
                bx = e.x, by = e.y;
        }
        if (!p.lines.empty() || !p.dots.empty())
            out.push_back(p);
    }
    return out;
}

} // namespace

namespace {

const std::vector<Page> &pages(int which)
{
    static std::vector<Page> walk{walk_page()}, two{two_page()};
    if (which == 0)
        return walk;
    if (which == 1)
        return two;
    static std::vector<Page> demo;
    if (demo.empty()) {
        std::string cmd = "printf 'BAT Y\\nFIN\\ny\\n' | ZOLFA='" + std::string(ZOL_DATA_DIR) + "' '" +
                          ZOL_BINARY_DIR + "/zolfa' '" + ZOL_BINARY_DIR + "/examples/demo.gf'";
        FILE *f = popen(cmd.c_str(), "r");
        std::string bytes;
        char buf[65536];
        size_t n;
        while (f && (n = std::fread(buf, 1, sizeof buf, f)) > 0)
            bytes.append(buf, n);
        if (f)
            pclose(f);
        demo = demo_pages(bytes);
    }
    return demo;
}

const char *kPage[] = {"walk", "two", "demo"};

double ink_share(const uint8_t *grey, int stride, int bpp, int channel)
{
    long n = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            n += grey[(size_t)y * stride + x * bpp + channel] < 128;
    return 1000.0 * n / ((double)W * H);
}

FILE *null_file()
{
    static FILE *f = std::fopen("/dev/null", "wb");
    return f;
}

//-----------------------------------------------------------------------------
// [SECTION] Drawing
//-----------------------------------------------------------------------------

void cairo_page(const Page &p, int batch, int aa, bool write, double *ink)
{
    cairo_surface_t *s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, W, H);
    cairo_t *cr = cairo_create(s);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_set_line_width(cr, WIDTH);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    if (aa)
        cairo_set_antialias(cr, CAIRO_ANTIALIAS_FAST);
    int nseg = 0;
    for (const std::vector<double> &l : p.lines) {
        cairo_move_to(cr, l[0], l[1]);
        for (size_t i = 2; i < l.size(); i += 2) {
            cairo_line_to(cr, l[i], l[i + 1]);
            if (++nseg >= batch) {
                cairo_stroke(cr);
                cairo_move_to(cr, l[i], l[i + 1]);
                nseg = 0;
            }
        }
    }
    cairo_stroke(cr);
    for (size_t i = 0; i < p.dots.size(); i += 2) {
        cairo_new_sub_path(cr);
        cairo_arc(cr, p.dots[i], p.dots[i + 1], 0.75 * WIDTH, 0, 6.283185307179586);
    }
    cairo_fill(cr);
    cairo_surface_flush(s);
    if (ink)
        *ink = ink_share(cairo_image_surface_get_data(s), cairo_image_surface_get_stride(s), 4, 0);
    if (write)
        cairo_surface_write_to_png_stream(
            s, [](void *, const unsigned char *d, unsigned int n) {
                return std::fwrite(d, 1, n, null_file()) == n ? CAIRO_STATUS_SUCCESS : CAIRO_STATUS_WRITE_ERROR;
            },
            nullptr);
    cairo_destroy(cr);
    cairo_surface_destroy(s);
}

using PixFmt = agg::pixfmt_gray8;
using RenBase = agg::renderer_base<PixFmt>;

void agg_outline_page(const Page &p, std::vector<uint8_t> &buf)
{
    buf.assign((size_t)W * H, 255);
    agg::rendering_buffer rbuf(buf.data(), W, H, W);
    PixFmt pf(rbuf);
    RenBase rb(pf);
    agg::line_profile_aa profile;
    profile.width(WIDTH);
    agg::renderer_outline_aa<RenBase> ren(rb, profile);
    ren.color(agg::gray8(0));
    agg::rasterizer_outline_aa<agg::renderer_outline_aa<RenBase>> ras(ren);
    ras.round_cap(true);
    ras.line_join(agg::outline_round_join);
    for (const std::vector<double> &l : p.lines) {
        ras.move_to_d(l[0], l[1]);
        for (size_t i = 2; i < l.size(); i += 2)
            ras.line_to_d(l[i], l[i + 1]);
    }
    ras.render(false);
    agg::rasterizer_scanline_aa<> sras;         // the dots: discs
    agg::scanline_u8 sl;
    agg::renderer_scanline_aa_solid<RenBase> rs(rb);
    rs.color(agg::gray8(0));
    agg::path_storage path;
    for (size_t i = 0; i < p.dots.size(); i += 2) {
        path.remove_all();
        double r = 0.75 * WIDTH, x = p.dots[i], y = p.dots[i + 1];
        path.move_to(x + r, y);
        for (int k = 1; k < 16; ++k)
            path.line_to(x + r * std::cos(k * 0.3927), y + r * std::sin(k * 0.3927));
        path.close_polygon();
        sras.reset();
        sras.add_path(path);
        agg::render_scanlines(sras, sl, rs);
    }
}

void agg_scanline_page(const Page &p, std::vector<uint8_t> &buf)
{
    buf.assign((size_t)W * H, 255);
    agg::rendering_buffer rbuf(buf.data(), W, H, W);
    PixFmt pf(rbuf);
    RenBase rb(pf);
    agg::rasterizer_scanline_aa<> ras;
    agg::scanline_u8 sl;
    agg::renderer_scanline_aa_solid<RenBase> rs(rb);
    rs.color(agg::gray8(0));
    agg::path_storage path;
    agg::conv_stroke<agg::path_storage> stroke(path);
    stroke.width(WIDTH);
    stroke.line_cap(agg::round_cap);
    stroke.line_join(agg::round_join);
    int nseg = 0;
    auto flush = [&] {
        ras.reset();
        ras.add_path(stroke);
        agg::render_scanlines(ras, sl, rs);
        path.remove_all();
        nseg = 0;
    };
    for (const std::vector<double> &l : p.lines) {
        path.move_to(l[0], l[1]);
        for (size_t i = 2; i < l.size(); i += 2) {
            path.line_to(l[i], l[i + 1]);
            if (++nseg >= 4096) {
                flush();
                path.move_to(l[i], l[i + 1]);
            }
        }
    }
    flush();
}

void own_page(const Page &p)
{
    rp_png_begin(W, H, 0xFFFFFF, 0x000000, WIDTH);
    for (const std::vector<double> &l : p.lines)
        rp_png_line(l.data(), (int)l.size() / 2);
    for (size_t i = 0; i < p.dots.size(); i += 2)
        rp_png_dot(p.dots[i], p.dots[i + 1]);
}

void report(benchmark::State &state, size_t npages, double ink)
{
    state.counters["ms_per_page"] = benchmark::Counter((double)npages * (double)state.iterations() / 1e3,
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["ink_permille"] = ink;
}

void BM_Cairo(benchmark::State &state)
{
    const std::vector<Page> &ps = pages((int)state.range(0));
    double ink = 0;
    for (auto _ : state)
        for (const Page &p : ps)
            cairo_page(p, (int)state.range(1), (int)state.range(2), true, &ink);
    state.SetLabel(kPage[state.range(0)]);
    report(state, ps.size(), ink);
}
BENCHMARK(BM_Cairo)->ArgsProduct({{0, 1, 2}, {4096}, {0, 1}})->Args({0, 256, 0})->Args({0, 65536, 0})
    ->Unit(benchmark::kMillisecond);

void BM_CairoTrim(benchmark::State &state)
{
    const std::vector<Page> &ps = pages((int)state.range(0));
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    mallopt(M_MMAP_THRESHOLD, 256 << 20);
    double ink = 0;
    for (auto _ : state)
        for (const Page &p : ps)
            cairo_page(p, 4096, 0, true, &ink);
    mallopt(M_TRIM_THRESHOLD, 128 << 10);
    mallopt(M_MMAP_THRESHOLD, 128 << 10);
    state.SetLabel(kPage[state.range(0)]);
    report(state, ps.size(), ink);
}
BENCHMARK(BM_CairoTrim)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

void BM_AggOutline(benchmark::State &state)
{
    const std::vector<Page> &ps = pages((int)state.range(0));
    std::vector<uint8_t> buf;
    double ink = 0;
    for (auto _ : state)
        for (const Page &p : ps) {
            agg_outline_page(p, buf);
            ink = ink_share(buf.data(), W, 1, 0);
        }
    state.SetLabel(kPage[state.range(0)]);
    report(state, ps.size(), ink);
}
BENCHMARK(BM_AggOutline)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

void BM_AggScanline(benchmark::State &state)
{
    const std::vector<Page> &ps = pages((int)state.range(0));
    std::vector<uint8_t> buf;
    double ink = 0;
    for (auto _ : state)
        for (const Page &p : ps) {
            agg_scanline_page(p, buf);
            ink = ink_share(buf.data(), W, 1, 0);
        }
    state.SetLabel(kPage[state.range(0)]);
    report(state, ps.size(), ink);
}
BENCHMARK(BM_AggScanline)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

void BM_Own(benchmark::State &state)
{
    const std::vector<Page> &ps = pages((int)state.range(0));
    for (auto _ : state)
        for (const Page &p : ps) {
            own_page(p);
            rp_png_end(null_file());
        }
    // The ink of the last page, from its file written once more.
    char *mem = nullptr;
    size_t len = 0;
    FILE *f = open_memstream(&mem, &len);
    own_page(ps.back());
    rp_png_end(f);
    std::fclose(f);
    cairo_surface_t *s = nullptr;
    struct Src { const char *p; size_t left; } src{mem, len};
    s = cairo_image_surface_create_from_png_stream(
        [](void *c, unsigned char *d, unsigned int n) {
            Src *r = (Src *)c;
            if (n > r->left)
                return CAIRO_STATUS_READ_ERROR;
            std::memcpy(d, r->p, n);
            r->p += n, r->left -= n;
            return CAIRO_STATUS_SUCCESS;
        },
        &src);
    cairo_surface_flush(s);
    double ink = ink_share(cairo_image_surface_get_data(s), cairo_image_surface_get_stride(s), 4, 0);
    cairo_surface_destroy(s);
    std::free(mem);
    state.SetLabel(kPage[state.range(0)]);
    report(state, ps.size(), ink);
}
BENCHMARK(BM_Own)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

//-----------------------------------------------------------------------------
// [SECTION] Writing
//-----------------------------------------------------------------------------
// The grey image of a drawn page (AGG's, any will do), written by each encoder.

const std::vector<uint8_t> &grey_image(int which)
{
    static std::vector<uint8_t> img[2];
    if (img[which].empty())
        agg_scanline_page(which == 0 ? pages(0)[0] : pages(2)[0], img[which]);
    return img[which];
}

void BM_WriteCairo(benchmark::State &state)
{
    const std::vector<uint8_t> &g = grey_image((int)state.range(0));
    cairo_surface_t *s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, W, H);
    cairo_surface_flush(s);
    uint8_t *d = cairo_image_surface_get_data(s);
    int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            *(uint32_t *)(d + (size_t)y * stride + 4 * x) = g[(size_t)y * W + x] * 0x010101u;
    cairo_surface_mark_dirty(s);
    for (auto _ : state)
        cairo_surface_write_to_png_stream(
            s, [](void *, const unsigned char *b, unsigned int n) {
                return std::fwrite(b, 1, n, null_file()) == n ? CAIRO_STATUS_SUCCESS : CAIRO_STATUS_WRITE_ERROR;
            },
            nullptr);
    cairo_surface_destroy(s);
    state.SetLabel(state.range(0) ? "demo page 1" : "walk");
}
BENCHMARK(BM_WriteCairo)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);

void BM_WriteSpng(benchmark::State &state)
{
    const std::vector<uint8_t> &g = grey_image((int)state.range(0));
    for (auto _ : state) {
        spng_ctx *ctx = spng_ctx_new(SPNG_CTX_ENCODER);
        spng_set_png_file(ctx, null_file());
        struct spng_ihdr ihdr = {W, H, 8, SPNG_COLOR_TYPE_GRAYSCALE, 0, 0, 0};
        spng_set_ihdr(ctx, &ihdr);
        spng_set_option(ctx, SPNG_IMG_COMPRESSION_LEVEL, (int)state.range(1));
        spng_set_option(ctx, SPNG_FILTER_CHOICE, state.range(2) ? SPNG_FILTER_CHOICE_ALL : SPNG_FILTER_CHOICE_NONE);
        spng_encode_image(ctx, g.data(), g.size(), SPNG_FMT_PNG, SPNG_ENCODE_FINALIZE);
        spng_ctx_free(ctx);
    }
    state.SetLabel(state.range(0) ? "demo page 1" : "walk");
}
BENCHMARK(BM_WriteSpng)->ArgsProduct({{0, 1}, {1, 6}, {0, 1}})->Unit(benchmark::kMillisecond);

void BM_WritePng(benchmark::State &state)
{
    const std::vector<uint8_t> &g = grey_image((int)state.range(0));
    for (auto _ : state) {
        png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png_create_info_struct(png);
        if (setjmp(png_jmpbuf(png)))
            std::abort();
        png_init_io(png, null_file());
        png_set_IHDR(png, info, W, H, 8, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                     PNG_FILTER_TYPE_DEFAULT);
        png_set_filter(png, 0, state.range(2) ? PNG_ALL_FILTERS : PNG_FILTER_NONE);
        png_set_compression_level(png, (int)state.range(1));
        png_write_info(png, info);
        for (int y = 0; y < H; ++y)
            png_write_row(png, g.data() + (size_t)y * W);
        png_write_end(png, info);
        png_destroy_write_struct(&png, &info);
    }
    state.SetLabel(state.range(0) ? "demo page 1" : "walk");
}
BENCHMARK(BM_WritePng)->ArgsProduct({{0, 1}, {1, 6}, {0, 1}})->Unit(benchmark::kMillisecond);

const char *kWritten[] = {"walk", "demo page 1", "two"};

void BM_WriteOwn(benchmark::State &state)
{
    rppng_tune.level = (int)state.range(1);
    rppng_tune.filter = (int)state.range(2);
    rppng_tune.encoder = (int)state.range(3);
    for (auto _ : state) {
        state.PauseTiming();                     // the same page, drawn by the raster
        own_page(pages((int)state.range(0) == 0 ? 0 : (int)state.range(0) == 1 ? 2 : 1)[0]);
        state.ResumeTiming();
        rp_png_end(null_file());
    }
    rppng_tune = {1, 0, 0};
    state.SetLabel(kWritten[state.range(0)]);
}
BENCHMARK(BM_WriteOwn)->ArgsProduct({{0, 1, 2}, {1, 6}, {0, 2}, {1, 2}})->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
