/* pages.c -- a drawing of several pages.
**
** Four pages, each framed by retpag and numbered "page k of 4" (numint): on
** page k a star polygon of 3 + 2k points, every other point joined. pagina
** ends each page with the page pause (a key, or the timer in timed advance)
** and clears the screen for the next; fine ends the last.
**
**   pages [-b]     -b: batch mode, no pauses */
#include <math.h>
#include <string.h>

#include "zolfa.h"

#define NPAGES 4

static void text(double x, double y, double size, const char *s)
{
    grmov(x, y);
    stralf(s, (int)strlen(s), size, 0);
}

static void star(double cx, double cy, double r, int points)
{
    int i;
    grmov(cx, cy + r);
    for (i = 1; i <= points; ++i) {
        double a = 3.14159265358979323846 * (0.5 + 4.0 * i / points);
        grseg(cx + r * cos(a), cy + r * sin(a));
    }
}

int main(int argc, char **argv)
{
    int batch = argc > 1 && strcmp(argv[1], "-b") == 0;
    double w, h;
    int k, len;

    if (inizio() != 0)
        return 1;
    if (batch)
        defbat(1);
    paglim(&w, &h);
    for (k = 1; k <= NPAGES; ++k) {
        if (k > 1)
            pagina();
        retpag();
        text(10, h - 14, 0.6, "page");
        numint(1, k, &len, 40, h - 14, 0.6, 0);
        text(50, h - 14, 0.6, "of");
        numint(1, NPAGES, &len, 68, h - 14, 0.6, 0);
        star(w / 2, h / 2 - 5, h / 2 - 25, 3 + 2 * k);
    }
    grmov(0, 1);
    fine();
    return 0;
}
