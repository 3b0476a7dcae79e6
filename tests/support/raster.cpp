// raster.cpp -- the tests' rasteriser of decoded Tek pages.
// Address (x, y) is the middle of pixel (x, 779 - y); a pixel is inked when
// its middle lies within half the stroke width of a vector (or within the
// radius of a dot).
#include "raster.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr int CELL_W = 14, CELL_H = 22, HOME_TOP = 767, SCREEN_W = 1024;
constexpr int HOME_Y = HOME_TOP - CELL_H;

void stroke(Raster &r, double x0, double y0, double x1, double y1, double rad)
{
    int px0 = (int)std::floor(std::min(x0, x1) - rad), px1 = (int)std::ceil(std::max(x0, x1) + rad);
    int py0 = (int)std::floor(std::min(y0, y1) - rad), py1 = (int)std::ceil(std::max(y0, y1) + rad);
    double dx = x1 - x0, dy = y1 - y0, len2 = dx * dx + dy * dy;
    for (int y = py0; y <= py1; ++y) {
        int row = r.h - 1 - y;
        if (row < 0 || row >= r.h)
            continue;
        for (int x = px0; x <= px1; ++x) {
            if (x < 0 || x >= r.w)
                continue;
            double t = len2 > 0 ? ((x - x0) * dx + (y - y0) * dy) / len2 : 0;
            t = std::clamp(t, 0.0, 1.0);
            double ex = x0 + t * dx - x, ey = y0 + t * dy - y;
            if (ex * ex + ey * ey <= rad * rad + 1e-9)
                r.ink[row * r.w + x] = 1;
        }
    }
}

bool is_dot(const TekEvent &e, int bx, int by) { return e.kind == TekEvent::DRAW && e.x == bx && e.y == by; }

} // namespace

int Raster::inked() const
{
    return (int)std::count(ink.begin(), ink.end(), 1);
}

std::vector<TekPage> tek_pages(const TekPic &pic)
{
    std::vector<TekPage> pages(1);
    bool cleared = false;
    for (const TekEvent &e : pic.events) {
        if (e.kind == TekEvent::CLEAR) {
            if (!cleared) {                      // the piece before the first clear
                bool draws = false;
                for (const TekEvent &f : pages[0])
                    draws |= f.kind == TekEvent::DRAW;
                if (!draws)
                    pages.clear();
            }
            cleared = true;
            pages.emplace_back();
        }
        pages.back().push_back(e);               // a page begins with its clear
    }
    return pages;
}

Raster tek_raster(const TekPage &page, double width, int w, int h)
{
    Raster r;
    r.w = w;
    r.h = h;
    r.ink.assign((size_t)w * h, 0);
    r.cell.assign((size_t)w * h, 0);
    double rad = width / 2;
    int bx = 0, by = 0;                          // the beam
    int cx = 0, cy = HOME_Y;                     // the alpha cursor
    bool arrived = false;                        // the beam came by a vector
    for (size_t i = 0; i < page.size(); ++i) {
        const TekEvent &e = page[i];
        switch (e.kind) {
        case TekEvent::CLEAR:
            cx = 0, cy = HOME_Y, arrived = false;
            break;
        case TekEvent::MOVE:
            if (e.x != bx || e.y != by)
                arrived = false;
            bx = cx = e.x, by = cy = e.y;
            break;
        case TekEvent::DRAW:
            if (e.x != bx || e.y != by) {
                stroke(r, bx, by, e.x, e.y, rad);
                arrived = true;
            } else if (!arrived) {               // a dot, unless a vector starts here next
                bool under = false;
                for (size_t k = i + 1; k < page.size(); ++k) {
                    const TekEvent &f = page[k];
                    if (is_dot(f, bx, by) || (f.kind == TekEvent::MOVE && f.x == bx && f.y == by))
                        continue;
                    under = f.kind == TekEvent::DRAW;
                    break;
                }
                if (!under)
                    stroke(r, bx, by, bx, by, 0.75 * width);
            }
            bx = cx = e.x, by = cy = e.y;
            break;
        case TekEvent::TEXT:
            arrived = false;
            for (char ch : e.text) {
                unsigned char c = (unsigned char)ch;
                if (c == '\r') {
                    cx = 0;
                } else if (c == '\n') {
                    cy -= CELL_H;
                    if (cy < 0)
                        cy = HOME_Y;
                } else if (c >= 0x20 && c < 0x7F) {
                    if (cx + CELL_W > SCREEN_W) {
                        cx = 0;
                        cy -= CELL_H;
                        if (cy < 0)
                            cy = HOME_Y;
                    }
                    if (c != ' ') {
                        r.chars.push_back({cx, cy, (char)c});
                        for (int y = cy; y < cy + CELL_H; ++y)
                            for (int x = cx; x < cx + CELL_W; ++x)
                                if (x >= 0 && x < w && h - 1 - y >= 0 && h - 1 - y < h)
                                    r.cell[(h - 1 - y) * w + x] = 1;
                    }
                    cx += CELL_W;
                }
            }
            break;
        case TekEvent::GIN:
            break;
        }
    }
    return r;
}

int tek_lines(const TekPage &page)
{
    int n = 0, bx = 0, by = 0;
    bool open = false;                           // a line element may go on
    int sx0 = 0, sy0 = 0;
    for (const TekEvent &e : page) {
        if (e.kind == TekEvent::TEXT || e.kind == TekEvent::CLEAR) {
            open = false;
        } else if (e.kind == TekEvent::MOVE) {
            if (e.x != bx || e.y != by)
                open = false;
            bx = e.x, by = e.y;
        } else if (e.kind == TekEvent::DRAW) {
            if (e.x == bx && e.y == by)
                continue;                        // a dot
            long dx1 = bx - sx0, dy1 = by - sy0, dx2 = e.x - bx, dy2 = e.y - by;
            if (!(open && dx1 * dy2 == dx2 * dy1 && dx1 * dx2 + dy1 * dy2 > 0)) {
                ++n;
                sx0 = bx, sy0 = by;
            }
            open = true;
            bx = e.x, by = e.y;
        }
    }
    return n;
}

RasterDiff tek_compare(const Raster &a, const Raster &b)
{
    RasterDiff d;
    auto near = [](const Raster &r, int x, int y) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (r.at(x + dx, y + dy))
                    return true;
        return false;
    };
    for (int y = 0; y < a.h && y < b.h; ++y) {
        for (int x = 0; x < a.w && x < b.w; ++x) {
            size_t i = (size_t)y * a.w + x, j = (size_t)y * b.w + x;
            bool text = (!a.cell.empty() && a.cell[i]) || (!b.cell.empty() && b.cell[j]);
            if (text)
                continue;
            d.differ += a.ink[i] != b.ink[j];
            if (a.ink[i]) {
                ++d.ink_a;
                d.only_a += !near(b, x, y);
            }
            if (b.ink[j]) {
                ++d.ink_b;
                d.only_b += !near(a, x, y);
            }
        }
    }
    return d;
}

std::string tek_show(const RasterDiff &d)
{
    char s[128];
    std::snprintf(s, sizeof s, "ink %d / %d, unmatched %d / %d, differ %d", d.ink_a, d.ink_b, d.only_a,
                  d.only_b, d.differ);
    return s;
}
