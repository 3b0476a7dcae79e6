/* digits.c -- small stroke text, to judge the font where it is hardest to read.
**
** The digits, capitals, lower case and signs at sizes 0.2, 0.25 and 0.4 mm
** per font unit (a quarter of a mm is one terminal address), pairs of
** characters that small text confuses side by side, the Greek and symbol
** alphabets at 0.25 and 0.4, and the marker symbols at three sizes, upright
** and turned.
**
**   digits [-b]     -b: batch mode, no pause at the end of the page
**
** Without -b the program waits for a key before it starts and after the page
** (the library's page pause). */
#include <stdio.h>
#include <string.h>

#include "zolfa.h"

static void text(double x, double y, double size, double angle, const char *s)
{
    grmov(x, y);
    stralf(s, (int)strlen(s), size, angle);
}

static const char *const kLines[] = {
    "0123456789 232 1.25 -0.38e+10 180 3.8% 10^-4",
    "ABCDEFGHIJKLMNOPQRSTUVWXYZ",
    "abcdefghijklmnopqrstuvwxyz",
    "!\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~",
    "0O0 D0D 1l1 Il|1 3E3 8B8 5S5 2Z2 oao 6b9g ce vy",
};

/* the Greek and the symbols: control codes 17 and 18 select alphabets 2 and 3 */
static const char *const kAlphabets[] = {
    "\021" "ABCDEFGHIKLMNOPQRSTUWXYZ",
    "\021" "abcdefghijklmnopqrstuwxyz",
    "\022" "ACDEGILMNOPQRUVX acdlnpqruv",
};

int main(int argc, char **argv)
{
    int batch = argc > 1 && strcmp(argv[1], "-b") == 0;
    static const double sizes[] = {0.2, 0.25, 0.4};
    static const double steps[] = {4.0, 4.8, 7.0};
    static const double marks[] = {0.25, 0.35, 0.5};
    static const double turns[] = {0, 30, 45};
    char buf[16];
    double y = 188;
    int i, k, code;

    if (inizio() != 0)
        return 1;
    if (batch)
        defbat(1);

    for (k = 0; k < 3; ++k) {
        snprintf(buf, sizeof buf, "%.2f", sizes[k]);
        text(4, y - steps[k], 0.25, 0, buf);
        for (i = 0; i < (int)(sizeof kLines / sizeof kLines[0]); ++i) {
            y -= steps[k];
            text(20, y, sizes[k], 0, kLines[i]);
        }
        y -= 3;
    }
    for (k = 1; k < 3; ++k) {
        for (i = 0; i < (int)(sizeof kAlphabets / sizeof kAlphabets[0]); ++i) {
            y -= steps[k];
            text(20, y, sizes[k], 0, kAlphabets[i]);
        }
        y -= 2;
    }

    /* the markers 1..14 in rows: sizes 0.25, 0.35, 0.5, each upright,
       at 30 and at 45 degrees */
    for (k = 0; k < 3; ++k) {
        for (i = 0; i < 3; ++i) {
            double x0 = 150 + i * 35.0;
            double ym = 40 - k * 12.0;
            for (code = 1; code <= 14; ++code) {
                defsim(code, marks[k], turns[i]);
                grsim(x0 + ((code - 1) % 7) * 4.5, ym - (code > 7) * 5.0);
            }
        }
    }
    text(150, 46, 0.25, 0, "markers 0.25 0.35 0.5; 0, 30, 45 degrees");

    /* turned digits, as axis labels are */
    text(20, 12, 0.25, 90, "0123456789");
    text(30, 4, 0.25, 30, "0123456789 232");
    text(80, 4, 0.25, 45, "0123456789 232");

    grmov(0, 1);                            /* the pause's prompt goes bottom left */
    fine();
    return 0;
}
