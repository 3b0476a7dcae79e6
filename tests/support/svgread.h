// svgread.h -- the SVG files of the picture writers read back for the
// tests: the page's size, its polylines, dots and characters, in the page's
// units (addresses for zolfa-render's pages) from its lower left, y up.
//
//   svg_read(text)   what a file draws; ok false when it is not one of ours
#pragma once

#include <string>
#include <vector>

struct SvgPic {
    bool ok = false;
    double w_pt = 0, h_pt = 0;                        // the size given, points
    double w = 0, h = 0;                              // the view box, units
    std::vector<std::vector<double>> lines;           // polylines: x0, y0, x1, y1 ...
    std::vector<double> dots;                         // the dots' centres: x, y ...
    std::string text;                                 // the characters, in order
    int steps() const;                                // line elements in all polylines
};

SvgPic svg_read(const std::string &svg);
