/* funplot.c -- a function plot with axes, ticks and numbered labels.
**
** A damped oscillation y = e^(-t/4) cos 2t over 0 <= t <= 10 (in units of
** 10^-3 s), drawn with funrea, with its envelope +-e^(-t/4) dashed; an x
** axis with a tick and a label (numrea) every unit, a y axis every 0.5, the
** unit of t written with a raised exponent (numesp).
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
#define TICK 2.0        /* tick length, mm */
#define LSIZE 0.3       /* label size: mm per font unit */

static double damped(double t)   { return exp(-t / 4) * cos(2 * t); }
static double envelope(double t) { return exp(-t / 4); }
static double negative(double t) { return -exp(-t / 4); }

/* Graphic position of a user point (the area and window are fixed here). */
static double gx(double t) { return AX0 + t / T1 * (AX1 - AX0); }
static double gy(double y) { return AY0 + (y - Y0) / (Y1 - Y0) * (AY1 - AY0); }

static void text(double x, double y, double size, const char *s)
{
    grmov(x, y);
    stralf(s, (int)strlen(s), size, 0);
}

static void axes(void)
{
    int len, k;
    /* frame of the area */
    grmov(AX0, AY0);
    grseg(AX1, AY0);
    grseg(AX1, AY1);
    grseg(AX0, AY1);
    grseg(AX0, AY0);
    /* the t axis at y = 0, ticks and labels below it */
    utmov(0, 0);
    utseg(T1, 0);
    for (k = 0; k <= 10; ++k) {
        grmov(gx(k), gy(0) - TICK);
        grseg(gx(k), gy(0) + TICK);
        grmov(gx(k), AY0);                      /* and on the lower edge, labelled */
        grseg(gx(k), AY0 + TICK);
        numrea(0, 0, &len, gx(k), AY0 - 8, k, LSIZE, 0);
    }
    /* the y axis along the left edge, a label every 0.5 */
    for (k = -2; k <= 2; ++k) {
        double y = k * 0.5;
        grmov(AX0, gy(y));
        grseg(AX0 + TICK, gy(y));
        numrea(-1, 1, &len, AX0 - 3, gy(y) - 1.2, y, LSIZE, 0);
    }
    /* axis titles: "t / 10^-3 s" with the exponent raised */
    text(AX1 - 34, AY0 - 17, LSIZE, "t /");
    numesp(1, 10, -3, &len, AX1 - 25, AY0 - 17, LSIZE, 0);
    text(AX1 - 14, AY0 - 17, LSIZE, "s");
    text(AX0 - 4, AY1 + 5, LSIZE, "y");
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
