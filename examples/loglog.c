/* loglog.c -- a log-log data graph with automatic, rounded scaling.
**
** Forty measurements that follow y = 3 x^1.5 with a few per cent of scatter,
** for x from 0.2 to 500. ut_graf_scala with scale 2 chooses the user window
** from the data, rounded outwards to one significant digit, and draws the
** graph; a dotted grid at every decade inside the window, labels 10^k
** (numesp) and a marker on each measurement (utlin) complete it.
**
**   loglog [-b]     -b: batch mode, no pauses */
#include <math.h>
#include <string.h>

#include "zolfa.h"

#define N   40
#define AX0 40.0        /* the graphic area, mm */
#define AX1 240.0
#define AY0 30.0
#define AY1 170.0
#define LSIZE 0.3

static void text(double x, double y, double size, const char *s)
{
    grmov(x, y);
    stralf(s, (int)strlen(s), size, 0);
}

/* Graphic position of a user value on a log axis from lo to hi. */
static double place(double v, double lo, double hi, double g0, double g1)
{
    return g0 + (log10(v) - log10(lo)) / (log10(hi) - log10(lo)) * (g1 - g0);
}

int main(int argc, char **argv)
{
    const int dots[] = {1, -2, 0};
    double x[N], y[N], w[4];
    int batch = argc > 1 && strcmp(argv[1], "-b") == 0;
    int i, k, len;

    for (i = 0; i < N; ++i) {                   /* deterministic scatter */
        x[i] = 0.2 * pow(2500.0, i / (N - 1.0));
        y[i] = 3 * pow(x[i], 1.5) * (1 + 0.08 * sin(i * 2.7));
    }
    if (inizio() != 0)
        return 1;
    if (batch)
        defbat(1);
    text(AX0, 182, 0.5, "y = 3 x\0021.5\007, measured");

    grarea(AX0, AX1, AY0, AY1);
    coord(4);
    ut_graf_scala(x, y, N, 2);                  /* window from the data, rounded */
    /* the same window, for the grid: the positive range, rounded outwards */
    lgfmm_log(x, N, &w[0], &w[1]);
    lgarrestr_log(w[0], w[1], &w[0], &w[1]);
    lgfmm_log(y, N, &w[2], &w[3]);
    lgarrestr_log(w[2], w[3], &w[2], &w[3]);
    /* the dotted decade grid and its labels */
    for (k = -3; k <= 6; ++k) {
        double d = pow(10.0, k);
        if (d >= w[0] * 0.999 && d <= w[1] * 1.001) {
            double g = place(d, w[0], w[1], AX0, AX1);
            grmov(g, AY0);
            grtra(g, AY1, dots);
            numesp(0, 10, k, &len, g, AY0 - 8, LSIZE, 0);
        }
        if (d >= w[2] * 0.999 && d <= w[3] * 1.001) {
            double g = place(d, w[2], w[3], AY0, AY1);
            grmov(AX0, g);
            grtra(AX1, g, dots);
            numesp(-1, 10, k, &len, AX0 - 3, g - 1.2, LSIZE, 0);
        }
    }
    grmov(AX0, AY0);                            /* the frame */
    grseg(AX1, AY0);
    grseg(AX1, AY1);
    grseg(AX0, AY1);
    grseg(AX0, AY0);
    defsim(5, 0.4, 0);                          /* a circle on every measurement */
    utlin(x, y, N, 3);
    text(AX1 - 8, AY0 - 16, LSIZE, "x");
    text(AX0 - 6, AY1 + 5, LSIZE, "y");

    grmov(0, 1);
    fine();
    return 0;
}
