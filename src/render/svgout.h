// svgout.h -- SVG pages written straight to a file: polylines as path data
// in relative whole sixteenths of an address (integers, no printf),
// dots as discs, alpha text as characters of a monospaced face.
//
//   rp_svg_begin(f, w, h, scale, paper, ink, width)
//                            a page of w x h units (addresses), scale points
//                            a unit, colours 0xRRGGBB, stroke width in units;
//                            the file's head goes to f at once
//   rp_svg_line(xy, n)       a polyline of n points (x0, y0, x1, y1 ...)
//   rp_svg_dot(x, y)         a disc of radius RP_SVG_DOT stroke widths
//   rp_svg_text(c, x, y, cw, ch)  character c (Latin-1) in the cell whose
//                            lower left corner is (x, y), cw x ch units
//   rp_svg_end()             the file's end; f flushed, not closed; 0, or
//                            RP_SVG_E_WRITE when any write failed
//
// Coordinates are units from the page's lower left corner, y upwards (the
// terminal's way), fractional; they are kept to 1/16 of a unit. A polyline
// of one point draws nothing; a segment of no length draws a round end.
// Lines are held in path elements of up to RP_SVG_RUN points. The font is
// the viewer's: no font is loaded here.
// Records: rpsvg (the page; one page at a time).
#pragma once

#include <cstdint>
#include <cstdio>

constexpr double RP_SVG_DOT = 0.75;           // dot radius, in stroke widths
constexpr int    RP_SVG_RUN = 8192;           // points in one path element

constexpr int RP_SVG_E_WRITE = 2;             // the file could not be written

int  rp_svg_begin(FILE *f, double w, double h, double scale, uint32_t paper, uint32_t ink, double width);
void rp_svg_line(const double *xy, int n);
void rp_svg_dot(double x, double y);
void rp_svg_text(int c, double x, double y, double cw, double ch);
int  rp_svg_end();
