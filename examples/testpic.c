/* testpic.c -- a test picture of the plotting library on one page.
**
** Upper left: stroke text (sizes, rotation, slant, shape, an exponent and an
** index, the Greek alphabet). Upper right: dash patterns, and a dashed
** zigzag whose pattern runs on across its corners. Below: the five user
** coordinate systems (linear, log x, log y, log-log, polar), each with a
** curve that leaves its window and is clipped at the edge.
**
**   testpic [-b]     -b: batch mode, no pause at the end of the page */
#include <math.h>
#include <stdio.h>
#include <string.h>

#include "zolfa.h"

static void text(double x, double y, double size, double angle, const char *s)
{
    grmov(x, y);
    stralf(s, (int)strlen(s), size, angle);
}

static void frame(double x0, double x1, double y0, double y1)
{
    grmov(x0, y0);
    grseg(x1, y0);
    grseg(x1, y1);
    grseg(x0, y1);
    grseg(x0, y0);
}

/*---------------------------------------------------------------------------
** Text
*/
static void text_panel(void)
{
    int a;
    text(8, 176, 0.6, 0, "ZoLfA test picture");
    text(8, 166, 0.4, 0, "Plain text, size 0.4");
    defcar(8, 16, 1, 0.5);
    text(8, 159, 0.4, 0, "Slanted text");
    defcar(8, 16, 2, 0);
    text(70, 159, 0.4, 0, "Tall");
    defcar(8, 16, 0.5, 0);
    text(92, 159, 0.4, 0, "Wide");
    defcar(8, 16, 1, 0);
    /* exponent: 2 ... 7; index: 3 ... 6 */
    text(8, 149, 0.5, 0, "E = mc\002" "2\007" ", x\003" "i\006" "\002" "2\007" " + 10\002" "-3\007");
    /* the Greek alphabet is alphabet 2: control code 17 switches to it */
    text(8, 139, 0.5, 0, "\021" "abgdepqlmnxrstfyw" "\020" " (Greek)");
    text(8, 131, 0.4, 0, "Step \036smaller \036smaller\037\037 back");
    for (a = 0; a < 360; a += 45)
        text(30, 104, 0.25, a, "  rotated");
    defcar(8, 16, 1, 0.4);
    text(70, 112, 0.4, -20, "slanted and turned");
    defcar(8, 16, 1, 0);
}

/*---------------------------------------------------------------------------
** Dash patterns
*/
static void dash_panel(void)
{
    static const int pats[][11] = {
        {3, -2, 0}, {1, -1, 0}, {6, -2, 1, -2, 0}, {10, -3, 0},
        {1, -3, 0}, {4, -1, 1, -1, 1, -1, 0}, {8, -2, 2, -2, 2, -2, 0}, {12, -2, 1, -2, 1, -2, 1, -2, 0},
    };
    const int solid[] = {127, 0};
    char buf[48];
    int i, j;
    for (i = 0; i < 8; ++i) {
        double y = 176 - i * 6.5;
        int n = 0;
        for (j = 0; pats[i][j] != 0; ++j)
            n += snprintf(buf + n, sizeof buf - n, "%s%d", j ? " " : "", pats[i][j]);
        text(140, y - 1, 0.25, 0, buf);
        grmov(185, y);
        grtra(248, y, pats[i]);
    }
    /* a zigzag: the pattern runs on round the corners */
    grmov(140, 120);
    for (i = 1; i <= 12; ++i)
        grtra(140 + i * 9, i % 2 ? 128 : 120, pats[2]);
    grtra(140, 120, solid);                 /* and back, solid */
}

/*---------------------------------------------------------------------------
** Coordinate systems
*/
#define PW 44.0
#define PY0 12.0
#define PY1 78.0

static void panel(int k, int type, double ux0, double ux1, double uy0, double uy1,
                  const char *name)
{
    double x0 = 8 + k * 49.5, x1 = x0 + PW;
    double y1 = type == 5 ? PY0 + PW : PY1;  /* polar: a square area, round circles */
    frame(x0, x1, PY0, y1);
    text(x0, y1 + 3, 0.3, 0, name);
    grarea(x0, x1, PY0, y1);
    coord(type);
    utarea(ux0, ux1, uy0, uy1);
}

static void systems_panel(void)
{
    const int dots[] = {1, -2, 0};
    double t;
    int i;

    panel(0, 1, 0, 10, -1, 1, "linear: 1.25 sin x");
    utmov(0, 0);
    uttra(10, 0, dots);
    utmov(0, 0);
    for (t = 0.1; t <= 10.001; t += 0.1)
        utseg(t, 1.25 * sin(t));

    panel(1, 2, 1, 1000, 0, 3, "log x: 1.3 log x");
    for (i = 10; i < 1000; i *= 10) {
        utmov(i, 0);
        uttra(i, 3, dots);
    }
    utmov(1, 0);
    for (t = 0.05; t <= 3.0001; t += 0.05)
        utseg(pow(10, t), 1.3 * t);

    panel(2, 3, 0, 10, 1, 1000, "log y: e^x");
    for (i = 10; i < 1000; i *= 10) {
        utmov(0, i);
        uttra(10, i, dots);
    }
    utmov(0, 1);
    for (t = 0.1; t <= 10.001; t += 0.1)
        utseg(t, exp(t));

    panel(3, 4, 1, 100, 1, 100, "log-log: x^1.5");
    for (i = 10; i < 100; i *= 10) {
        utmov(i, 1);
        uttra(i, 100, dots);
        utmov(1, i);
        uttra(100, i, dots);
    }
    utmov(1, 1);
    for (t = 0.05; t <= 2.0001; t += 0.05)
        utseg(pow(10, t), pow(10, 1.5 * t));

    panel(4, 5, 0, 1, 0, 360, "polar: r = 1.3 a/360");
    utmov(1, 0);                            /* the unit circle, dotted */
    for (i = 5; i <= 360; i += 5)
        uttra(1, i, dots);
    utmov(0, 0);
    for (i = 2; i <= 360; i += 2)
        utseg(1.3 * i / 360.0, i);
}

int main(int argc, char **argv)
{
    int batch = argc > 1 && strcmp(argv[1], "-b") == 0;
    if (inizio() != 0)
        return 1;
    if (batch)
        defbat(1);
    deferr(18, 'G', 0, 0);                  /* points outside a window are expected */
    deferr(20, 'G', 0, 0);
    text_panel();
    dash_panel();
    systems_panel();
    grmov(0, 1);                            /* the pause's prompt goes bottom left */
    fine();
    return 0;
}
