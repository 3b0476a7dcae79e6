// pdfout.h -- PDF documents written straight to a file: a page's content
// stream is made of whole sixteenths of an address (integers, no
// printf) and compressed with libdeflate piece by piece as it fills, so a
// page of any size holds only one buffer; dots are round ends of lines of no
// length, alpha text is set in the standard Courier face (nothing embedded).
//
//   rp_pdf_open(f)           the document's head to f
//   rp_pdf_begin(w, h, scale, paper, ink, width)
//                            a page of w x h units (addresses), scale points
//                            a unit, colours 0xRRGGBB, stroke width in units
//   rp_pdf_line(xy, n)       a polyline of n points (x0, y0, x1, y1 ...)
//   rp_pdf_dot(x, y)         a disc of radius RP_PDF_DOT stroke widths
//   rp_pdf_text(c, x, y, cw, ch)  character c (Latin-1) in the cell whose
//                            lower left corner is (x, y), cw x ch units
//   rp_pdf_end()             the page's end
//   rp_pdf_close()           the page tree, the cross-reference table and the
//                            trailer; f flushed, not closed; 0, or
//                            RP_PDF_E_WRITE when any write failed (or no page)
//
// Coordinates are units from the page's lower left corner, y upwards,
// fractional, kept to 1/16 of a unit. A polyline of one point draws nothing;
// a segment of no length draws a round end.
// Records: rppdf (the document), rppdf_tune.
#pragma once

#include <cstdint>
#include <cstdio>

constexpr double RP_PDF_DOT = 0.75;           // dot radius, in stroke widths
constexpr int    RP_PDF_RUN = 8192;           // points stroked at once

constexpr int RP_PDF_E_WRITE = 2;             // the file could not be written

struct rppdf_tune_rec {           // the compressor's setting (the benchmarks vary it)
    int32_t level;                // libdeflate level, 0 stored .. 12 smallest
};
namespace zol {                   // beside the records (core/zolcmn.h)
extern rppdf_tune_rec rppdf_tune;
} // namespace zol
using zol::rppdf_tune;

int  rp_pdf_open(FILE *f);
int  rp_pdf_begin(double w, double h, double scale, uint32_t paper, uint32_t ink, double width);
void rp_pdf_line(const double *xy, int n);
void rp_pdf_dot(double x, double y);
void rp_pdf_text(int c, double x, double y, double cw, double ch);
int  rp_pdf_end();
int  rp_pdf_close();
