/* randplot.c -- random plotting operations through the library's public
** routines, for scripts/compare-output.sh: built against each tree's static
** library, run with the same seeds, and the Tek streams and messages compared
** byte for byte.
**
**   randplot SEED COUNT       COUNT operations from a fixed generator
**
** The operations: moves, lines, points, markers and dashed lines in graphic
** and in user coordinates, absolute and relative, to points inside the
** windows, on their edges, a little and far outside, now and then not a
** number at all; changes of the page, the graphic area, the user window and
** its coordinate type (linear, log x, log y, log-log, polar), the screen
** window (also with fractional edges), the scale factors, the rotation, the
** fitting mode, the centre, the pen (also one mapped to no device pen), the
** dash pattern, the marker and the point symbol; text, numbers, circles and
** new pages. Batch mode: no pauses. */
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "zolfa.h"

static unsigned long long g_s;

static unsigned long long next(void)           /* xorshift64* */
{
    g_s ^= g_s >> 12;
    g_s ^= g_s << 25;
    g_s ^= g_s >> 27;
    return g_s * 0x2545F4914F6CDD1DULL;
}

static double uniform(double lo, double hi)      /* in [lo, hi) */
{
    return lo + (hi - lo) * (double)(next() >> 11) / 9007199254740992.0;
}

static int below(int n)                          /* 0 .. n-1 */
{
    return (int)((next() >> 33) % (unsigned long long)n);
}

/* The windows as the program last set them. */
static double g_page_w = 256, g_page_h = 195;
static double g_uw[4] = {0, 1000, 0, 1000};
static int g_coord = 1;

/* A coordinate for the range [lo, hi] near the last one: mostly a small
** step inside, sometimes an edge, a point outside, a far one or no number. */
static double coordinate(double lo, double hi, double last)
{
    int k = below(1000);
    double span = hi - lo;
    if (k < 700) {
        double v = last + uniform(-0.05, 0.05) * span;
        return v < lo ? lo + (lo - v) : v > hi ? hi - (v - hi) : v;
    }
    if (k < 850)
        return uniform(lo, hi);
    if (k < 900)
        return below(2) ? lo : hi;
    if (k < 980)
        return uniform(lo - 0.3 * span, hi + 0.3 * span);
    if (k < 995)
        return uniform(-1e6, 1e6);
    if (k < 997)
        return 1e300 * (below(2) ? 1 : -1);
    if (k < 998)
        return HUGE_VAL;
    return nan("");
}

static double g_gx = 100, g_gy = 100, g_ux = 500, g_uy = 500;

static void user_window(void)
{
    double lo, hi, alo, ahi;
    switch (g_coord) {
    case 2: case 3: case 4:                     /* logarithmic axes: positive ranges */
        lo = pow(10, uniform(-3, 2));
        hi = lo * pow(10, uniform(0.5, 5));
        alo = pow(10, uniform(-3, 2));
        ahi = alo * pow(10, uniform(0.5, 5));
        if (g_coord == 2) { alo = uniform(-100, 0); ahi = alo + uniform(1, 500); }
        if (g_coord == 3) { lo = uniform(-100, 0); hi = lo + uniform(1, 500); }
        break;
    case 5:                                     /* radius, angle */
        lo = 0;
        hi = uniform(1, 100);
        alo = 0;
        ahi = 360;
        break;
    default:
        lo = uniform(-1000, 1000);
        hi = lo + uniform(0.01, 2000);
        alo = uniform(-1000, 1000);
        ahi = alo + uniform(0.01, 2000);
        break;
    }
    if (utarea(lo, hi, alo, ahi) == 0) {
        g_uw[0] = lo;
        g_uw[1] = hi;
        g_uw[2] = alo;
        g_uw[3] = ahi;
        g_ux = (lo + hi) / 2;
        g_uy = (alo + ahi) / 2;
    }
}

static void setting(void)
{
    int pattern[12];
    int i, n;
    switch (below(16)) {
    case 0: {
        double w = uniform(20, 400), h = uniform(20, 300);
        if (defpag(w, h) == 0) {
            g_page_w = w;
            g_page_h = h;
        }
        break;
    }
    case 1: {
        double x0 = uniform(0, g_page_w * 0.8), y0 = uniform(0, g_page_h * 0.8);
        grarea(x0, x0 + uniform(1, g_page_w - x0), y0, y0 + uniform(1, g_page_h - y0));
        break;
    }
    case 2:
        g_coord = 1 + below(5);
        coord(g_coord);
        user_window();
        break;
    case 3:
        user_window();
        break;
    case 4:
        if (below(3) == 0) {
            defsch(0, 1023, 0, 779);
        } else {
            double x0 = below(2) ? (double)below(300) : uniform(0, 300);
            double y0 = below(2) ? (double)below(200) : uniform(0, 200);
            defsch(x0, x0 + uniform(100, 1023 - x0), y0, y0 + uniform(100, 779 - y0));
        }
        break;
    case 5:
        deffat(uniform(0.3, 3));
        break;
    case 6:
        if (below(2))
            defftx(uniform(0.3, 3));
        else
            deffty(uniform(0.3, 3));
        break;
    case 7: {
        static const double turns[] = {0, 90, 180, 270, 30, 45, -60};
        defrot(below(2) ? turns[below(7)] : uniform(-360, 360));
        break;
    }
    case 8:
        defris(below(5) - 2);
        break;
    case 9:
        defcen(uniform(0, g_page_w), uniform(0, g_page_h));
        break;
    case 10:
        defgrl(uniform(0, g_page_w / 2), uniform(g_page_w / 2, g_page_w),
               uniform(0, g_page_h / 2), uniform(g_page_h / 2, g_page_h));
        break;
    case 11:
        penna(1 + below(8));
        break;
    case 12:
        defpen(1 + below(8), below(4) == 0 ? 0 : 1 + below(8));
        break;
    case 13:
        n = 1 + below(6);
        for (i = 0; i < n; ++i)
            pattern[i] = (1 + below(8)) * (i % 2 ? -1 : 1);
        pattern[n] = 0;
        deftrt(pattern);
        break;
    case 14:
        defsim(below(40), uniform(0.2, 3), uniform(0, 360));
        break;
    case 15:
        defpun(below(3) - 1, uniform(0.2, 2), uniform(0, 360));
        break;
    }
}

/* The drawing primitives by coordinates (graphic, user) and form (absolute,
** relative). */
struct family {
    int (*seg)(double, double), (*mov)(double, double), (*pun)(double, double);
    int (*sim)(double, double), (*trt)(double, double);
    int (*tra)(double, double, const int *);
};
static const struct family g_fam[2][2] = {
    {{grseg, grmov, grpun, grsim, grtrt, grtra}, {grsegr, grmovr, grpunr, grsimr, grtrtr, grtrar}},
    {{utseg, utmov, utpun, utsim, uttrt, uttra}, {utsegr, utmovr, utpunr, utsimr, uttrtr, uttrar}},
};

static void draw(void)
{
    static const int pats[][5] = {{3, -2, 0}, {5, -1, 1, -1, 0}, {0}};
    int user = below(3) == 0;
    int op = below(100), relative = below(5) == 0;
    const struct family *f = &g_fam[user][relative];
    double *px = user ? &g_ux : &g_gx, *py = user ? &g_uy : &g_gy;
    double x, y;
    if (user) {
        x = coordinate(g_uw[0], g_uw[1], *px);
        y = coordinate(g_uw[2], g_uw[3], *py);
    } else {
        x = coordinate(0, g_page_w, *px);
        y = coordinate(0, g_page_h, *py);
    }
    if (relative) {
        x = (x - *px) * 0.2;
        y = (y - *py) * 0.2;
    }
    if (op < 45) f->seg(x, y);
    else if (op < 55) f->mov(x, y);
    else if (op < 65) f->pun(x, y);
    else if (op < 72) f->sim(x, y);
    else if (op < 90) f->trt(x, y);
    else f->tra(x, y, pats[below(3)]);
    if (!relative && x == x && y == y && fabs(x) < 1e12 && fabs(y) < 1e12) {
        *px = x;
        *py = y;
    }
}

static void text(void)
{
    static const char *const words[] = {"ZoLfA", "x\002" "2\007", "Tek 4010", "\021abg\020", "0.5"};
    int len = 0;
    grmov(uniform(0, g_page_w), uniform(0, g_page_h));
    switch (below(3)) {
    case 0:
    {
        const char *w = words[below(5)];
        stralf(w, (int)strlen(w), uniform(0.1, 1), uniform(0, 360));
    }
        break;
    case 1:
        numrea(below(3) - 1, below(6) - 2, &len, uniform(0, g_page_w), uniform(0, g_page_h),
               uniform(-1e4, 1e4), uniform(0.1, 0.8), below(2) ? 0 : uniform(0, 360));
        break;
    default:
        numint(below(3) - 1, (long long)uniform(-1e9, 1e9), &len, uniform(0, g_page_w),
               uniform(0, g_page_h), uniform(0.1, 0.8), 0);
        break;
    }
}

int main(int argc, char **argv)
{
    long count, i;
    if (argc != 3) {
        fprintf(stderr, "usage: randplot SEED COUNT\n");
        return 2;
    }
    g_s = strtoull(argv[1], NULL, 10) * 0x9E3779B97F4A7C15ULL + 1;
    count = strtol(argv[2], NULL, 10);
    if (inizio() != 0)
        return 1;
    defbat(1);
    for (i = 0; i < count; ++i) {
        int k = below(1000);
        if (k < 930)
            draw();
        else if (k < 975)
            setting();
        else if (k < 990)
            text();
        else if (k < 997) {
            grmov(uniform(0, g_page_w), uniform(0, g_page_h));
            if (below(2))
                grcer(uniform(0.5, 40), below(3) - 1, NULL);
            else if (g_coord == 1)
                utcer(uniform(0.5, 100), below(3) - 1, NULL);
        } else if (k < 999) {
            svuota();
        } else {
            pagina();
        }
    }
    fine();
    fprintf(stderr, "randplot: %ld operations\n", count);
    return 0;
}
