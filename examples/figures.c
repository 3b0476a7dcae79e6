/* figures.c -- circles, ellipses and dash styles.
**
** Top row: circles of growing radius (grcer), their polygons finer as they
** grow. Middle row: ellipses of eccentricity 0 to 0.9 (grellisse) about one
** point each, marked by a cross: the ellipse's centre stands e to its left.
** Bottom: concentric circles in user coordinates (utcer) and a fan of lines,
** each in another dash pattern, with the pattern written beside it.
**
**   figures [-b]     -b: batch mode, no pauses */
#include <stdio.h>
#include <string.h>

#include "zolfa.h"

static void text(double x, double y, double size, const char *s)
{
    grmov(x, y);
    stralf(s, (int)strlen(s), size, 0);
}

int main(int argc, char **argv)
{
    static const int pats[][11] = {
        {6, -2, 0}, {3, -3, 0}, {1, -2, 0}, {8, -2, 1, -2, 0}, {12, -3, 3, -3, 0}, {2, -1, 0},
    };
    static const double radii[] = {1, 2, 4, 8, 13, 18};
    int batch = argc > 1 && strcmp(argv[1], "-b") == 0;
    char buf[40];
    int i, j, len;

    if (inizio() != 0)
        return 1;
    if (batch)
        defbat(1);
    text(8, 184, 0.5, "Circles, ellipses and dash styles");

    for (i = 0; i < 6; ++i) {                   /* circles, radius 1 to 18 mm */
        double r = radii[i];
        double x = 20 + i * 40;
        grmov(x, 150);
        grcer(r, 0, NULL);
        numrea(0, 0, &len, x, 127, r, 0.25, 0);
    }

    defsim(3, 0.4, 0);
    for (i = 0; i < 5; ++i) {                   /* ellipses, semi-axis 18 mm */
        double e = i * 0.225;
        double x = 30 + i * 48;
        grsim(x, 95);
        grmov(x, 95);
        grellisse(18, e, 0, 0, NULL);
        numrea(0, 3, &len, x, 70, e, 0.25, 0);
    }
    text(8, 70, 0.25, "e =");

    grarea(10, 90, 5, 60);                      /* user unit 10 mm, linear */
    coord(1);
    utarea(0, 8, 0, 5.5);
    for (i = 1; i <= 5; ++i) {
        utmov(4, 2.75);
        utcer(i * 0.5, -1, pats[i % 6]);
    }
    for (i = 0; i < 6; ++i) {                   /* the fan of dashed lines */
        double y = 55 - i * 9;
        int n = 0;
        grmov(110, 30);
        grtra(190, y, pats[i]);
        for (j = 0; pats[i][j] != 0; ++j)
            n += snprintf(buf + n, sizeof buf - n, "%s%d", j ? " " : "", pats[i][j]);
        text(196, y - 1, 0.25, buf);
    }

    grmov(0, 1);
    fine();
    return 0;
}
