/* rose.c -- a polar rose in polar user coordinates.
**
** r = |cos 3a| for a from 0 to 360 degrees: six petals, drawn with utlin in
** coordinate system 5 (x the radius, y the angle). A polar grid under it:
** circles of radius 0.25 to 1 (grcer around the centre, in graphic units),
** dotted spokes every 30 degrees (uttrt) and the angles written outside.
**
**   rose [-b]     -b: batch mode, no pauses */
#include <math.h>
#include <string.h>

#include "zolfa.h"

#define N   721
#define CX  128.0       /* centre of the square graphic area, mm */
#define CY  95.0
#define R   75.0        /* radius 1 in mm */

int main(int argc, char **argv)
{
    const int dots[] = {1, -2, 0};
    static double r[N], a[N];
    int batch = argc > 1 && strcmp(argv[1], "-b") == 0;
    int i, len;

    for (i = 0; i < N; ++i) {
        a[i] = i * 0.5;                         /* degrees */
        r[i] = fabs(cos(3 * a[i] * 3.14159265358979323846 / 180));
    }
    if (inizio() != 0)
        return 1;
    if (batch)
        defbat(1);
    grmov(8, 182);
    stralf("r = |cos 3a|", 12, 0.5, 0);

    grarea(CX - R, CX + R, CY - R, CY + R);
    coord(5);
    utarea(0, 1, 0, 360);

    for (i = 1; i <= 4; ++i) {                  /* the grid circles */
        grmov(CX, CY);
        grcer(R * i / 4, i == 4 ? 0 : -1, dots);
    }
    for (i = 0; i < 360; i += 30) {             /* spokes and angles */
        double t = i * 3.14159265358979323846 / 180;
        utmov(0, i);
        uttrt(1, i);
        numint(0, i, &len, CX + (R + 7) * cos(t), CY + (R + 7) * sin(t) - 1.2, 0.3, 0);
    }
    utlin(r, a, N, 1);                          /* the rose */

    grmov(0, 1);
    fine();
    return 0;
}
