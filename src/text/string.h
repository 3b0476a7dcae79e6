// string.h -- stroke text: text settings, control codes, glyph mapping.
// stralf, defdrs and alfbet are library entry points (zolfa.h); lgcntr
// interprets the control code in lgbcsa.cur_char.
#pragma once

#include "zolfa.h"

// Text control codes: the bytes 1..31 of a string act instead of drawing
// (lgcntr); the graphics-file assembler's \{name} escapes are their names.
constexpr int TXT_END   = 1;       // end of a string: size, case and shift undone
constexpr int TXT_SUP   = 2;       // one size smaller and raised (an exponent)
constexpr int TXT_SUB   = 3;       // one size smaller and lowered (an index)
constexpr int TXT_UP    = 4;       // raised
constexpr int TXT_DOWN  = 5;       // lowered
constexpr int TXT_ESUB  = 6;       // raised, then one size larger (ends an index)
constexpr int TXT_ESUP  = 7;       // lowered, then one size larger (ends an exponent)
constexpr int TXT_BS    = 8;       // back one character
constexpr int TXT_TAB   = 9;       // to the next horizontal tab stop
constexpr int TXT_LF    = 10;      // line feed
constexpr int TXT_VTAB  = 11;      // to the next vertical tab stop
constexpr int TXT_HOME  = 12;      // to the top left margin
constexpr int TXT_CR    = 13;      // carriage return
constexpr int TXT_RLF   = 14;      // reverse line feed
constexpr int TXT_NL    = 15;      // new line: carriage return and line feed
constexpr int TXT_ALF0  = 16;      // alphabet offset 0
constexpr int TXT_ALF1  = 17;      // alphabet offset 64
constexpr int TXT_ALF2  = 18;      // alphabet offset 128
constexpr int TXT_UPPER = 24;      // no case shift
constexpr int TXT_LOWER = 25;      // case shift 32
constexpr int TXT_SMALL = 30;      // one size step smaller
constexpr int TXT_BIG   = 31;      // one size step larger
constexpr int TXT_CHAR  = 32;      // character codes begin here

// The size steps, tab stops and raise steps of the control codes (for the
// graphics-file writer too, which walks a string as stralf draws it).
constexpr int    LG_SIZE_NORMAL = 10;     // size index of the normal size
constexpr int    LG_SIZE_MAX    = 20;     // smallest size step
constexpr double LG_SIZE_RATIO  = 0.75;   // one size step smaller
constexpr int    LG_TAB_LAST    = 32;     // last tab stop index
constexpr double LG_RAISE_UNITS = 10;     // font units of a raise or lower step

void lgcntr();                // act on the control code in lgbcsa.cur_char
int  lg_glyph_code(int c);    // glyph of a character code >= 32: alphabet, case shift
