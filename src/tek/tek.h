// tek.h -- Tektronix 4010 output and graphic cursor.
// Nothing above this module knows a protocol byte: callers pass device units
// to lgpen/lgmov and page codes to lgpag.
#pragma once

#include <cstdint>

constexpr uint8_t TEK_ESC = 0x1B;  // ESC FF clears, ESC SUB enters GIN mode
constexpr uint8_t TEK_FF  = 0x0C;  // with ESC: clear the screen
constexpr uint8_t TEK_SUB = 0x1A;  // with ESC: graphic input (cross-hair)
constexpr uint8_t TEK_GS  = 0x1D;  // graph mode; next address is a dark move
constexpr uint8_t TEK_US  = 0x1F;  // alpha mode; ends every chunk
constexpr uint8_t TEK_HI  = 0x20;  // Hi-Y, Hi-X: TEK_HI | (v >> 5)
constexpr uint8_t TEK_LOX = 0x40;  // Lo-X: completes an address
constexpr uint8_t TEK_LOY = 0x60;  // Lo-Y: TEK_LOY | (y & 0x1F)

constexpr int TEK_BUF_MAX = 504;   // content bytes of lgctek.out_buf between flushes

void lgmov(double x, double y);
void lgpen(int p);
void lgbuf(const uint8_t *bytes, int n, int flush);
void lgsvuo();
void lgpag(int code);

int  lgcur(double *x, double *y);
int  lgzoom(double *x0, double *x1, double *y0, double *y1);
