// render.h -- Tektronix 4010 byte streams drawn as pages with cairo: SVG, PDF
// and PNG files instead of a terminal screen.
//
// rndtek feeds the bytes to a model of the terminal (tekrd.cpp): moves,
// vectors, dots (zero-length vectors), alpha text in the character cells,
// screen clears; the graphic-input request is ignored. Each clear ends a page;
// the pages go to the output named in rndset (pages.cpp), each drawn and
// freed before the next begins, so memory does not grow with their number.
//
//   rndset        the settings of a run: output, kind, page, size, colours
//   rndopn()      check the settings and start (0, or an RND_E_* failure)
//   rndtek()      the next bytes of the stream
//   rndcls()      the end of the stream: the last page, the file closed;
//                 0, or an RND_E_* failure (also one met on the way)
//   rndgrp(on)    graphics files shown as one picture: between rndgrp(1) and
//                 rndgrp(0) every clear begins a tile of the same page;
//                 rndgrp(0) writes the page
//   rndext(...)   the extent of that page (addresses; before it first draws)
//   rndoff(x, y)  where the tile being drawn lies in it
//
// Geometry: the screen is 1024 x 780 addresses (x 0..1023, y 0..779 shown,
// y upwards); the file's user space is these addresses, one address is
// 0.75 pt in SVG and PDF and one pixel in PNG unless a size is asked for.
// Records: rndset, rndtrm, rndpag (the run's own; nothing of the viewer).
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int RND_SCREEN_W = 1024;            // addresses across
constexpr int RND_SCREEN_H = 780;             // addresses up that the screen shows
constexpr int RND_CELL_W   = 14;              // alpha character cell: 74 columns,
constexpr int RND_CELL_H   = 22;              // 35 lines
constexpr int RND_HOME_TOP = 767;             // top of the first text line (home)
constexpr int RND_HOME_Y   = RND_HOME_TOP - RND_CELL_H;   // lower edge of that line
constexpr double RND_PT    = 0.75;            // points per address in SVG and PDF
constexpr double RND_DOT   = 0.75;            // dot radius, in stroke widths

enum RndKind { RND_SVG = 1, RND_PDF = 2, RND_PNG = 3 };

// Failures of a run.
constexpr int RND_E_KIND   = 1;               // the output name has no known extension
constexpr int RND_E_WRITE  = 2;               // an output file could not be written
constexpr int RND_E_NOPAGE = 3;               // nothing drawn, or no such page

struct rndset_rec {               // settings of the run; the command fills them
    char    out[1024];            // output name; several pages: NAME-1.EXT, NAME-2.EXT ...
    int32_t kind;                 // RND_SVG, RND_PDF, RND_PNG (rndopn takes it from out)
    int32_t page;                 // 0 every page, n only the n-th
    int32_t png_w, png_h;         // PNG size in pixels; 0: one pixel per address
    double  width;                // stroke width, addresses
    uint8_t dark;                 // 1 light on dark (the screen), 0 dark on light
    uint8_t every;                // 1 every clear begins a page, drawn or not (a
                                  //   graphics file's pages); 0 only pieces with a
                                  //   vector or a dot are pages (recorded streams)
    void  (*on_clear)();          // called after each clear; rndoff may be called there
};

struct rndtrm_rec {               // the terminal model
    int32_t graph;                // 1 graph mode (after GS), 0 alpha mode
    int32_t dark;                 // 1 the next address is a move
    int32_t esc;                  // 1 the last byte was ESC
    int32_t after_loy;            // 1 a Lo-Y came since the last address byte: Hi is Hi-X
    int32_t hy, ly, hx;           // address registers, 5 bits each
    int32_t bx, by;               // the beam, also the alpha cursor
};

extern rndset_rec rndset;
extern rndtrm_rec rndtrm;

int  rndopn();
void rndtek(const uint8_t *bytes, size_t n);
int  rndcls();
void rndgrp(int on);
void rndoff(double x, double y);
void rndext(double x0, double y0, double x1, double y1);
int  rndcnt();                    // pages written so far

// What the terminal model hands to the page (pages.cpp).
void rndseg(int x0, int y0, int x1, int y1);  // a vector from the beam; zero length: a dot
void rndmov(int x, int y);                    // a dark move
void rndchr(int c, int x, int y);             // a character; (x, y) its cell's lower left
void rndclr();                                // the screen is cleared
