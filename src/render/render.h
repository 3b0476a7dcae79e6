// render.h -- Tektronix 4010 byte streams and the picture device's drawing as
// pages: SVG, PDF and PNG files (the picture writers) instead of a terminal
// screen.
//
// rndtek feeds the bytes to a model of the terminal (tekrd.cpp): moves,
// vectors, dots (zero-length vectors), alpha text in the character cells,
// screen clears; the graphic-input request is ignored. Each clear ends a page;
// the pages go to the output named in rndset (pages.cpp), each drawn and
// freed before the next begins, so memory does not grow with their number.
//
//   rndset        the settings of a run: output, kind, page, size, colours,
//                 limits, where notes go
//   rndopn()      check the settings and start (0, or an RND_E_* failure)
//   rndtek()      the next bytes of the stream
//   rndstop()     1 once the run cannot or may not draw more (a limit, an
//                 output that cannot be written): the caller may stop feeding
//   rndcls()      the end of the stream: the last page, the files closed;
//                 0, or an RND_E_* failure (also one met on the way)
//   rndres        what the run wrote: files, pages, the first and last name
//   rndgrp(on)    graphics files shown as one picture: between rndgrp(1) and
//                 rndgrp(0) every clear begins a tile of the same page;
//                 rndgrp(0) writes the page
//   rndext(...)   the extent of that page (addresses; before it first draws)
//   rndoff(x, y)  where the tile being drawn lies in it
//
// Geometry: the screen is 1024 x 780 addresses (x 0..1023, y 0..779 shown,
// y upwards); the file's user space is these addresses, one address is
// 0.75 pt in SVG and PDF and one pixel in PNG unless a size is asked for.
// Bounds: a PNG page has at most RND_PIXELS_MAX pixels and RND_SIDE_MAX a
// side (a larger page is drawn scaled down to them, with a note); at most
// RND_TEXT_MAX characters are drawn a page (a character place written again
// keeps the last character; more places are cut, with a note); a run writes
// at most rndset.max_pages pages and rndset.max_files files, then stops with
// RND_E_LIMIT and a message.
// Records: rndset, rndres, rndtrm, rndpag (the run's own; nothing of the viewer).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "core/device.h"

constexpr int RND_SCREEN_W = 1024;            // addresses across
constexpr int RND_SCREEN_H = 780;             // addresses up that the screen shows
constexpr int RND_CELL_W   = 14;              // alpha character cell: 74 columns,
constexpr int RND_CELL_H   = 22;              // 35 lines
constexpr int RND_HOME_TOP = 767;             // top of the first text line (home)
constexpr int RND_HOME_Y   = RND_HOME_TOP - RND_CELL_H;   // lower edge of that line
constexpr double RND_PT    = 0.75;            // points per address in SVG and PDF
constexpr double RND_DOT   = 0.75;            // dot radius, in stroke widths
constexpr int RND_PIXELS_MAX = 1 << 24;       // pixels of a PNG page (4096 x 4096, 64 MB)
constexpr int RND_SIDE_MAX   = 16384;         // pixels of a side of a PNG page
constexpr int RND_TEXT_MAX   = 8192;          // characters drawn a page
constexpr int RND_PAGES_MAX  = 10000;         // pages a run writes unless told otherwise
constexpr int RND_FILES_MAX  = 1000;          // files a run writes unless told otherwise

enum RndKind { RND_SVG = 1, RND_PDF = 2, RND_PNG = 3 };

// Failures of a run.
constexpr int RND_E_KIND   = 1;               // the output name has no known extension
constexpr int RND_E_WRITE  = 2;               // an output file could not be written
constexpr int RND_E_NOPAGE = 3;               // nothing drawn, or no such page
constexpr int RND_E_SURFACE = 4;              // a page's surface could not be made
constexpr int RND_E_LIMIT  = 5;               // a bound was reached: pages, files or text
constexpr int RND_E_SIZE   = 6;               // png_w x png_h over the bounds

struct rndset_rec {               // settings of the run; the command fills them
    char    out[1024];            // output name; several pages: NAME-1.EXT, NAME-2.EXT ...
                                  //   (a device or a pipe takes every page in turn)
    int32_t kind;                 // RND_SVG, RND_PDF, RND_PNG (rndopn takes it from out)
    int32_t page;                 // 0 every page, n only the n-th
    int32_t png_w, png_h;         // PNG size in pixels; 0: one pixel per address
    double  width;                // stroke width, addresses
    uint8_t dark;                 // 1 light on dark (the screen), 0 dark on light
    uint8_t every;                // 1 every clear begins a page, drawn or not (a
                                  //   graphics file's pages); 0 only pieces with a
                                  //   vector or a dot are pages (recorded streams)
    int32_t max_pages;            // pages written at most; 0: RND_PAGES_MAX
    int32_t max_files;            // files written at most; 0: RND_FILES_MAX
    FILE   *notes;                // notes and failures as "zolfa-render: ..." lines; null: none
    FILE   *stream;               // every page into this stream (left open); null: files
    void  (*on_clear)();          // called after each clear; rndoff may be called there
    void  (*extent)(double *x0, double *y0, double *x1, double *y1);
                                  // where a page lies (addresses), asked when it opens
                                  //   (not in a group with an extent); null: the screen
};

struct rndres_rec {               // what the run wrote (rndcls completes it)
    int32_t files;                // files written whole
    int32_t pages;                // pages written
    char    first[1100];          // the first file written
    char    last[1100];           // the last one
    char    why[1200];            // the first failure told, as its note says it ("" none)
};

struct rndtrm_rec {               // the terminal model
    int32_t graph;                // 1 graph mode (after GS), 0 alpha mode
    int32_t dark;                 // 1 the next address is a move
    int32_t esc;                  // 1 the last byte was ESC
    int32_t after_loy;            // 1 a Lo-Y came since the last address byte: Hi is Hi-X
    int32_t hy, ly, hx;           // address registers, 5 bits each
    int32_t bx, by;               // the beam, also the alpha cursor
};

namespace zol {                   // beside the records (core/zolcmn.h)
extern rndset_rec rndset;
extern rndres_rec rndres;
extern rndtrm_rec rndtrm;
} // namespace zol
using zol::rndset, zol::rndres, zol::rndtrm;

int  rndopn();
void rndtek(const uint8_t *bytes, size_t n);
// Alpha text at the alpha cursor (rndtrm.bx, by) as the terminal shows it
// after US: cells, line feeds, carriage returns; no control byte acts
// otherwise (a device's messages).
void rndalp(const uint8_t *bytes, size_t n);
int  rndstop();
int  rndcls();
// The run given up (a fatal end of the drawing): the page being drawn and
// one held for its name are dropped, the run's one output (PDF, a stream)
// abandoned; what was written whole before stays.
void rndabn();
void rndgrp(int on);
void rndoff(double x, double y);
void rndext(double x0, double y0, double x1, double y1);
int  rndcnt();                    // pages written so far

// What the terminal model hands to the page (pages.cpp).
// A vector from the beam; zero length: a dot. Addresses, or reals between
// them from a device of reals (the picture device, picdev.cpp).
void rndseg(double x0, double y0, double x1, double y1);
void rndmov(int x, int y);                    // a dark move (to where the beam stands: none)
void rndbrk();                                // a dark move elsewhere: no line goes on
void rndchr(int c, int x, int y);             // a character; (x, y) its cell's lower left
void rndclr();                                // the screen is cleared

// The picture device (picdev.cpp): the drawing as SVG, PDF or PNG pages by
// the name's extension, one picture a page (PDF: one document), written
// through the pages above. lg_pic_defaults fills rndset for a library's
// drawing (the name, stroke 1.25, dark on light, no bounds on pages and
// files); the caller may change rndset then. lg_pic_open starts the run on
// rndset with the PIC_ flags: 0 and the device, or an RND_E_* failure and no
// device.
constexpr int PIC_FINE   = 1;     // device points as reals (else whole addresses, the screen's look)
constexpr int PIC_WHOLE  = 2;     // a page shown as tiles is one picture of them all
constexpr int PIC_CALLER = 4;     // faults are the caller's (rndstop, rndcls): no message 105, no exit
void lg_pic_defaults(const char *name);
int  lg_pic_open(int flags, const lg_device **dev);
