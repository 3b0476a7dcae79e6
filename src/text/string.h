// string.h -- stroke text: text settings, control codes, glyph mapping.
// stralf, defdrs and alfbet are library entry points (zolfa.h); lgcntr
// interprets the control code in lgbcsa.cur_char.
#pragma once

#include "zolfa.h"

void lgcntr();
int  lgmapg(int c);   // glyph code of a character code >= 32 (alphabet, case shift)
