// fuzz_plotread.cpp -- arbitrary bytes through zolfa-plot's reader, and the
// series it reads laid out and drawn as zolfa-plot draws a page: the ranges
// rounded out to ticks (linear, logarithmic, calendar, polar), the frame, the
// lines, markers and the key.
// Input: one option byte, a second one (the piece size, bits 0-3, the style
// in bits 4-5), then the file's bytes, fed in pieces of that size:
//   bit 0  x columns read by the time format "%d.%m.%Y %H:%M"
//   bit 1  columns by number (-u 2:1,3); bit 6 instead by name (-u a:b,c)
//   bit 2  a logarithmic x axis, bit 3 a logarithmic y axis
//   bit 4  polar (unless a log axis), bit 5 a key, bit 7 a grid
// Every series must keep what the reader promises: points counted right,
// gaps only as NaN pairs, the values the axes cannot show left out, the
// first bad line among the lines read.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/zolcmn.h"
#include "fuzzsup.h"
#include "plotdraw.h"
#include "plotread.h"
#include "zolfa.h"

namespace {

void expect(bool ok)
{
    if (!ok)
        std::abort();
}

struct Run {
    const uint8_t *data;
    size_t size;
};

void run(void *arg)
{
    const Run &r = *(const Run *)arg;
    uint8_t opt = r.data[0], opt2 = r.data[1];
    static plot::Options o;                      // the pages point into the series
    static std::vector<plot::Series> series;
    o = plot::Options();
    if (opt & 1)
        o.spec.timefmt = "%d.%m.%Y %H:%M";
    if (opt & 64) {
        plot::Pair a, b;
        a.x.name = "a";
        a.y.name = "b";
        b.by_index = true;
        b.y.name = "c";
        o.spec.pairs = {a, b};
    } else if (opt & 2) {
        plot::Pair a, b;
        a.x.index = 1;
        a.y.index = 0;
        b.by_index = true;
        b.y.index = 2;
        o.spec.pairs = {a, b};
    }
    o.logx = (opt & 4) != 0;
    o.logy = (opt & 8) != 0;
    o.polar = (opt & 16) != 0 && !o.logx && !o.logy;
    o.key = (opt & 32) != 0;
    o.grid = (opt & 128) != 0;
    o.spec.drop_x = o.logx;
    o.spec.drop_y = o.logy;
    o.spec.drop_neg_y = o.polar;
    static const char *const styles[] = {"l", "d", "m", "lm"};
    o.styles = {styles[(opt2 >> 4) & 3], "d"};

    // Everything that owns memory is static and replaced at the next input:
    // an exit caught inside the drawing skips no destructor that matters.
    static std::unique_ptr<plot::Reader> reader;
    static std::vector<plot::Page> pages;
    pages.clear();
    series.clear();
    series.reserve(plot::SERIES_MAX);
    reader.reset(new plot::Reader(o.spec, series));
    plot::Reader &rd = *reader;
    rd.begin("fuzz");
    size_t piece = (opt2 & 15) + 1;
    const char *p = (const char *)r.data + 2;
    size_t n = r.size - 2;
    for (size_t i = 0; i < n; i += piece)
        rd.feed(p + i, piece < n - i ? piece : n - i);
    rd.end();
    const plot::Report &rep = rd.report();
    expect(rep.bad >= 0 && rep.dropped >= 0 && rep.bad <= rep.lines + 1);
    expect(rep.bad == 0 || (rep.first_bad >= 1 && rep.first_bad <= rep.lines));
    expect(series.size() <= plot::SERIES_MAX);
    for (const plot::Series &s : series) {
        size_t valid = 0;
        for (size_t i = 0; i < s.pts.size(); ++i) {
            const plot::Point &q = s.pts[i];
            if (plot::is_gap(q)) {
                expect(std::isnan(q.y));
                expect(i > 0 && !plot::is_gap(s.pts[i - 1]));   // no gap first, none twice
                continue;
            }
            ++valid;
            expect(std::isfinite(q.x) && std::isfinite(q.y));
            expect(!o.logx || q.x > 0);
            expect(!o.logy || q.y > 0);
            expect(!o.polar || q.y >= 0);
            expect(q.x >= s.xmin && q.x <= s.xmax && q.y >= s.ymin && q.y <= s.ymax);
        }
        expect(valid == s.valid);
    }
    if (!rep.error.empty())
        return;
    // The page, on a small screen page.
    defpag(200, 150);
    int dash[11];
    std::memcpy(dash, lgbcge.dash, sizeof dash);
    pages = plot::make_pages(o, series);
    lg_box key;
    plot::draw_page(o, pages[0], dash, &key);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (!fz_input(size, 2))
        return 0;
    Run r = {data, size};
    fz_call(run, &r);
    return 0;
}
