// api.h -- what the files of the library interface share among themselves;
// their entry points are declared in zolfa.h.
#pragma once

#include "core/zolcmn.h"
#include "plot/genplt.h"

// One drawing primitive of the library in coordinate mode m (MODE_GRAPHIC or
// MODE_USER) with an lgploi action: the line actions first bring cur[m] up to
// the pen position when the last call drew in another mode; a pattern whose
// first entry is not 0 becomes the dash pattern; a relative target adds to
// cur[m]. lgplot's result. (grplot.cpp)
int lg_primitive_any(int m, int action, double x, double y, bool relative, const int *pattern);

// lg_primitive_any, with the call in the mode of the call before, absolute
// and without a pattern inline: only lgplot is left to do (for a segment,
// lgplot's segment in that mode).
inline int lg_primitive(int m, int action, double x, double y, bool relative, const int *pattern)
{
    if (lgbc2d.mode == m && !relative && !pattern) {
        if (action == PL_LINE)
            return m == MODE_GRAPHIC ? lg_plot_line_graphic(x, y) : lg_plot_line_user(x, y);
        return lgplot(action, x, y);
    }
    return lg_primitive_any(m, action, x, y, relative, pattern);
}
