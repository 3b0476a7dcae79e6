// api.h -- what the files of the library interface share among themselves;
// their entry points are declared in zolfa.h.
#pragma once

// One drawing primitive of the library in coordinate mode m (MODE_GRAPHIC or
// MODE_USER) with an lgploi action: the line actions first bring cur[m] up to
// the pen position when the last call drew in another mode; a pattern whose
// first entry is not 0 becomes the dash pattern; a relative target adds to
// cur[m]. lgplot's result.
int lg_primitive(int m, int action, double x, double y, bool relative, const int *pattern);
