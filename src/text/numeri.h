// numeri.h -- number writing: digit conversions into a caller's buffer and
// the justified drawing of the text. numrea, numint and numesp are library
// entry points (zolfa.h).
//
// The conversions write characters (no NUL) into buf[0..size-1] and return
// the length written, or a negative number when the text does not fit: -size
// (-1 for a size of 0 or less). lgcrex returns 0 when its mantissa does not
// fit and -(length so far) when its exponent does not.
#pragma once

#include "zolfa.h"

int lgcint(long long value, char *buf, int size);                  // integer
int lgcreb(char *buf, int size, int mindig, double value);         // integer part of |value|, sign
int lgcrea(int decimals, char *buf, int size, double value);       // fixed point, halves upward
int lgcrex(int decimals, char *buf, int size, double value);       // m x10^e, e raised

// Draws text (len bytes) at (x, y), graphic units: just < 0 ends there,
// 0 centres on it, > 0 starts there. Returns stralf's result.
int lgwnum(const char *text, int len, int just, double x, double y, double size, double angle);
