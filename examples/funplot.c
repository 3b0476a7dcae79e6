/* funplot.c -- a function plot with axes: the library's frame, ticks,
** labels and axis titles.
**
** A damped oscillation y = e^(-t/4) cos 2t over 0 <= t <= 10 (in units of
** 10^-3 s), drawn with funrea, with its envelope +-e^(-t/4) dashed; the frame
** of the area with its ticks, labels and titles (utcorn), the unit of t
** written with a raised exponent, and the t axis at y = 0 across it
** (utasse: its line and ticks, no labels).
**
**   funplot [-b]     -b: batch mode, no pauses
**
** Without -b the program waits for a key before it starts and after the page
** (the library's page pause). */
#include <math.h>
#include <string.h>

#include "zolfa.h"

#define AX0 40.0        /* the graphic area, mm */
#define AX1 240.0
#define AY0 40.0
#define AY1 170.0
#define T1  10.0        /* user window: t 0..10, y -1.2..1.2 */
#define Y0  -1.2
#define Y1  1.2

static double damped(double t)   { return exp(-t / 4) * cos(2 * t); }
static double envelope(double t) { return exp(-t / 4); }
static double negative(double t) { return -exp(-t / 4); }

static void text(double x, double y, double size, const char *s)
{
    grmov(x, y);
    stralf(s, (int)strlen(s), size, 0);
}

static void axes(void)
{
    utcorn(0, 0, "t / 10\002-3\007 s", "y");   /* ticks, labels, titles: bottom and left */
    utasse('x', 0, 2 + 8, NULL);                /* the t axis at y = 0: ticks both ways */
}

int main(int argc, char **argv)
{
    const int dashes[] = {2, -1, 0};
    int batch = argc > 1 && strcmp(argv[1], "-b") == 0;
    if (inizio() != 0)
        return 1;
    if (batch)
        defbat(1);
    text(AX0, 182, 0.5, "y = e\002-t/4\007 cos 2t");

    grarea(AX0, AX1, AY0, AY1);
    coord(1);
    utarea(0, T1, Y0, Y1);
    axes();
    funrea(envelope, 0, T1, 8, -1, dashes);     /* dashed envelope, both signs */
    funrea(negative, 0, T1, 8, -1, dashes);
    funrea(damped, 0, T1, 15, 0, NULL);         /* the curve, at a fine step */

    grmov(0, 1);                                /* the pause's prompt goes bottom left */
    fine();
    return 0;
}
