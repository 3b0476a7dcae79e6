/* cursor.c -- the graphic cursor in user coordinates.
**
** A user window of 0..100 by 0..100 over most of the page, with a dotted
** grid every 10 units. The program shows the cross-hair (utcur); where the
** user points and presses a key, a marker appears with the user coordinates
** beside it. The key q (or the end of input) ends the program.
**
**   cursor [-b]     -b: batch mode, no page pauses (the cursor is still read:
**                   a test feeds the terminal's reports on standard input) */
#include <string.h>

#include "zolfa.h"

#define AX0 30.0        /* the graphic area, mm */
#define AX1 230.0
#define AY0 20.0
#define AY1 170.0

static void text(double x, double y, double size, const char *s)
{
    grmov(x, y);
    stralf(s, (int)strlen(s), size, 0);
}

static void grid(void)
{
    const int dots[] = {1, -2, 0};
    int i, len;
    for (i = 0; i <= 100; i += 10) {
        utmov(i, 0);
        if (i == 0 || i == 100)
            utseg(i, 100);
        else
            uttra(i, 100, dots);
        utmov(0, i);
        if (i == 0 || i == 100)
            utseg(100, i);
        else
            uttra(100, i, dots);
        numint(0, i, &len, AX0 + i * (AX1 - AX0) / 100, AY0 - 7, 0.25, 0);
        numint(-1, i, &len, AX0 - 3, AY0 + i * (AY1 - AY0) / 100 - 1, 0.25, 0);
    }
}

int main(int argc, char **argv)
{
    int batch = argc > 1 && strcmp(argv[1], "-b") == 0;
    double x, y, gx, gy;
    char key;
    int st, len;

    if (inizio() != 0)
        return 1;
    if (batch)
        defbat(1);
    text(AX0, 180, 0.4, "Point with the cross-hair and press a key; q ends.");
    grarea(AX0, AX1, AY0, AY1);
    coord(1);
    utarea(0, 100, 0, 100);
    grid();
    defsim(2, 0.5, 0);                          /* a plus marks each point */
    for (;;) {
        utcur(&x, &y, &key);
        if (key == 'q' || key == 'Q' || key == 0)
            break;
        utsim(x, y);
        grcoor(&gx, &gy, &st);
        numrea(1, 1, &len, gx + 3, gy + 1.5, x, 0.3, 0);
        grcoor(&gx, &gy, &st);                  /* after the first number */
        text(gx, gy, 0.3, ",");
        numrea(1, 1, &len, gx + 3, gy, y, 0.3, 0);
    }
    grmov(0, 1);
    fine();
    return 0;
}
