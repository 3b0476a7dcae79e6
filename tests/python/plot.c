/* plot.c -- the drawing that zolfa.plot makes of these points, from C: the
** graphic area as parts of the page, the window from the points rounded out
** to the ticks and the line through them (utgraf), the library's frame with
** the axis titles (utcorn), the title centred above it. test_plot.py compares
** the two Tek streams; the output is ZOLFA_OUT's. */
#include <math.h>
#include <string.h>

#include "zolfa.h"

#define N 40

int main(void)
{
    static const char title[] = "growth, run 7";
    double x[N], y[N], w, h, size, ts, a[4];
    int i;
    for (i = 0; i < N; ++i) {
        x[i] = 0.25 * i;
        y[i] = exp(x[i] / 3);
    }
    y[7] = 0;                                   /* no logarithm: a gap */
    y[20] = NAN;                                /* no value: a gap */
    defbat(1);
    if (inizio() != 0)
        return 1;
    paglim(&w, &h);
    size = 0.35 * sqrt(fabs(w * h) / (256.0 * 195));    /* the axes' label size */
    a[0] = w * 0.14;
    a[1] = w * 0.95;
    a[2] = h * 0.16;
    a[3] = h * 0.88;
    grarea(a[0], a[1], a[2], a[3]);
    coord(3);
    utgraf(x, y, N, 3);
    utcorn(0, 0, "t / s", "v");
    ts = size * 1.4;
    grmov((a[0] + a[1]) / 2 - (int)strlen(title) * 8 * ts / 2, h * 0.93);
    stralf(title, (int)strlen(title), ts, 0);
    fine();
    return 0;
}
