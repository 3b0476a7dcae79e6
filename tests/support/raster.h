// raster.h -- a tiny rasteriser for the tests: the pages of a decoded Tek
// stream (tekdec.h) drawn as ink on a grid of one pixel per address, with
// the screen's top row first; written apart from the renderer so that the
// two can be compared.
//
//   tek_pages(pic)        the pieces of the stream after each clear, and the
//                         piece before the first one when it draws
//   tek_raster(page, w)   vectors as strokes of width w with round ends, dots
//                         (zero-length vectors that no vector touches) as
//                         discs of radius 0.75 w, and the character cells of
//                         the alpha text (74 x 35 cells of 14 x 22 addresses,
//                         the first line's top at 767) marked apart
//   tek_lines(page)       line elements the renderer writes: vectors that
//                         continue one another in one direction count once
//   tek_compare(a, b)     outside the character cells: pixels inked in one
//                         picture with no ink within one pixel in the other,
//                         and pixels inked in one picture only
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tekdec.h"

using TekPage = std::vector<TekEvent>;

struct Raster {
    int w = 0, h = 0;
    std::vector<uint8_t> ink;               // 1 inked, row 0 at the top
    std::vector<uint8_t> cell;              // 1 inside the cell of a character
    struct Chr { int x, y; char c; };       // lower left of the cell, addresses
    std::vector<Chr> chars;                 // the characters that show
    int inked() const;
    bool at(int x, int y) const { return x >= 0 && y >= 0 && x < w && y < h && ink[y * w + x]; }
};

std::vector<TekPage> tek_pages(const TekPic &pic);
Raster tek_raster(const TekPage &page, double width, int w = 1024, int h = 780);
int tek_lines(const TekPage &page);

struct RasterDiff {
    int only_a = 0, only_b = 0;             // pixels without a partner near by
    int ink_a = 0, ink_b = 0;               // inked pixels compared
    int differ = 0;                         // pixels inked in one picture only
};
RasterDiff tek_compare(const Raster &a, const Raster &b);
std::string tek_show(const RasterDiff &d);
