// pngout.h -- PNG pages drawn fast: antialiased lines of a chosen width with
// round ends, dots as discs, alpha text in its character cells; written as
// 8-bit grey (black on white, white on black) or as a palette of 256 shades
// between paper and ink (any other two colours), compressed as runs (line
// art) or with libdeflate.
//
//   rp_png_begin(w, h, paper, ink, width)  a page of w x h pixels, colours
//                                          0xRRGGBB, stroke width in pixels;
//                                          0, or RP_PNG_E_SIZE
//   rp_png_line(xy, n)       a polyline of n points (x0, y0, x1, y1 ...)
//   rp_png_dot(x, y)         a disc of radius RP_PNG_DOT stroke widths
//   rp_png_text(c, x, y, cw, ch)  character c (Latin-1) in the cell whose top
//                            left corner is (x, y), cw x ch pixels
//   rp_png_end(f)            the page as a PNG file into f (not closed); its
//                            memory is kept for the next page; 0, or
//                            RP_PNG_E_WRITE
//
// Coordinates are pixels, fractional, x to the right and y downwards; pixel
// (i, j) covers [i, i+1) x [j, j+1), so its middle is (i + 0.5, j + 0.5).
// Lines and dots outside the page are cut at its edges; a coordinate that is
// not a finite number drops its piece. A pixel's ink is the coverage of the
// strongest mark over it (marks do not darken where they overlap): one pixel
// a byte, each row led by its PNG filter byte, so the page is written as it
// is held; only what is drawn on is ever cleared. The font is loaded (cairo,
// opened then) only when a page draws text.
// Records: rppng (the page; one page at a time), rppng_tune.
#pragma once

#include <cstdint>
#include <cstdio>

constexpr double RP_PNG_DOT = 0.75;           // dot radius, in stroke widths
constexpr int    RP_PNG_MAX = 32768;          // widest and highest page, pixels

constexpr int RP_PNG_E_SIZE  = 1;             // no page of that size (or no memory)
constexpr int RP_PNG_E_WRITE = 2;             // the file could not be written

struct rppng_tune_rec {           // the encoder's settings (the benchmarks vary them)
    int32_t level;                // libdeflate level, 1 fastest .. 12 smallest
    int32_t filter;               // PNG row filter: 0 none, 1 sub, 2 up
    int32_t encoder;              // 0 runs, else libdeflate when runs do not pay;
                                  //   1 runs only, 2 libdeflate only
};
namespace zol {                   // beside the records (core/zolcmn.h)
extern rppng_tune_rec rppng_tune;
} // namespace zol
using zol::rppng_tune;

int  rp_png_begin(int w, int h, uint32_t paper, uint32_t ink, double width);
void rp_png_line(const double *xy, int n);
void rp_png_dot(double x, double y);
void rp_png_text(int c, double x, double y, double cw, double ch);
int  rp_png_end(FILE *f);
