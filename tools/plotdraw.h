// plotdraw.h -- zolfa-plot's options and pages: what the command line asks
// for, and a page laid out and drawn on the open drawing from the series
// read (plotread.h): the ranges rounded out to their ticks, the graphic area
// that leaves room for the labels and titles, the frame (utcorn), the series
// in turn, the key where it covers the fewest points, the title.
#pragma once

#include <string>
#include <vector>

#include "api/axes.h"
#include "plotread.h"

namespace plot {

struct Range { bool lo = false, hi = false; double l = 0, h = 0; };   // -x, -y: the sides given

struct Options {
    std::vector<std::string> files;
    Spec spec;
    Range x, y;
    bool logx = false, logy = false, polar = false, grid = false, key = false, pages = false;
    bool batch = false, strict = false;
    std::string title, xlabel, ylabel, out;
    std::vector<std::string> styles;             // --style, per series in turn
    std::vector<int> dash;                       // --dash
    std::vector<int> markers;                    // --marker
    double msize = 0;                            // --msize; 0: from the page
    double width = 256, height = 195;            // --size, mm
    bool thin = true;                            // solid lines thinned to the device's columns
    double columns = 1;                          // columns an address: 16 for a picture or a
                                                 //   graphics file, which keep finer points
};

// The command line into o: 0 to go on, else the exit status (the fault
// said on standard error); done: --help or --version has been answered.
int parse_options(int argc, char **argv, Options *o, bool *done);

struct Page {
    std::vector<const Series *> series;
    std::vector<int> number;                     // each series' number in the styles' turn
};

// Every series on one page, or with --pages a page for each file.
std::vector<Page> make_pages(const Options &o, const std::vector<Series> &series);

// Draws a page on the open drawing (its page size set): false when the
// options leave a range empty. file_dash is the data file's dash pattern;
// key, when not null, receives the key's box (all 0 when there is none).
bool draw_page(const Options &o, const Page &pg, const int *file_dash, lg_box *key = nullptr);

} // namespace plot
