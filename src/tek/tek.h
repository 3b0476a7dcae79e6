// tek.h -- Tektronix 4010 output and graphic cursor.
// Nothing above this module knows a protocol byte: callers pass device units
// to lgpen/lgmov and page codes to lgpag.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

constexpr uint8_t TEK_ESC = 0x1B;  // ESC FF clears, ESC SUB enters GIN mode
constexpr uint8_t TEK_FF  = 0x0C;  // with ESC: clear the screen
constexpr uint8_t TEK_SUB = 0x1A;  // with ESC: graphic input (cross-hair)
constexpr uint8_t TEK_GS  = 0x1D;  // graph mode; next address is a dark move
constexpr uint8_t TEK_US  = 0x1F;  // alpha mode; ends every chunk
constexpr uint8_t TEK_HI  = 0x20;  // Hi-Y, Hi-X: TEK_HI | (v >> 5)
constexpr uint8_t TEK_LOX = 0x40;  // Lo-X: completes an address
constexpr uint8_t TEK_LOY = 0x60;  // Lo-Y: TEK_LOY | (y & 0x1F)

constexpr int TEK_ADDR_MAX = 1023;  // device addresses 0..1023 on each axis
constexpr int TEK_BUF_MAX = 504;   // content bytes of lgctek.out_buf between flushes
constexpr int TEK_PEN_UNKNOWN = 256;   // lggraf.tek_pen before any pen state is sent

// Codes of lgpag.
constexpr int PAG_NEW   = 1;       // 1 and up (a page number): clear the screen for a new page
constexpr int PAG_BIND  = 0;       // bind the Tek output to standard output, reset the buffer
constexpr int PAG_CLEAR = -1;      // write the output out, clear the screen
constexpr int PAG_FLUSH = -2;      // write the output out (the end of a picture)
constexpr int PAG_LOAD  = -3;      // load lggraf from the data file

void lgmov(double x, double y);            // queue the address of device point (x, y)
void lgpen(int p);                         // pen state p: < 0 lifted (a GS), > 0 down
void lgbuf(const uint8_t *bytes, int n, int flush);   // append bytes; flush < 0 writes out
void lgsvuo();                             // write the output buffer out, ended by US
void lgpag(int code);                      // page action: one of the PAG_ codes
// Writes n bytes of the Tek output to f and flushes it. A write that fails
// or falls short ends the program with message 105 naming the error and
// status 2 (the picture is lost); a broken pipe ends it as SIGPIPE does,
// also when that signal is ignored.
void lg_tek_write(FILE *f, const void *bytes, size_t n);

int  lgcur(double *x, double *y);          // graphic cursor: the key, the point in device units
int  lgzoom(double *x0, double *x1, double *y0, double *y1);   // the whole device; key CR
