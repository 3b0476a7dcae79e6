/* calls.c -- every routine of zolfa.h called, each result printed on
** standard error, the picture on standard output. calls.py makes the same
** calls through the Python package; the two runs must agree byte for byte on
** both streams. Input: one key for the start's pause, then two cross-hair
** reports. One call a statement: the order of the calls is the picture's. */
#include <stdio.h>
#include <string.h>

#include "zolfa.h"

#define ST(name, call) fprintf(stderr, "%s %d\n", #name, call)    /* a status or an int */

static double wave(double x) { return 0.2 * x - 1; }

static void text(double x, double y, const char *s)
{
    grmov(x, y);
    fprintf(stderr, "stralf %d\n", stralf(s, (int)strlen(s), 0.3, 0));
}

int main(void)
{
    const int dash[] = {3, -2, 0}, dots[] = {1, -1, 0};
    const int long_dash[] = {1, -1, 1, -1, 1, -1, 1, -1, 1, -1, 1, -1, 0};
    const double xs[] = {1, 2, 3, 4, 5}, ys[] = {2, 4, 3, 5, 1};
    const double pos[] = {0.5, -1, 20, 300};
    const double hstops[] = {20, 60, 100, 0}, vstops[] = {150, 100, 0};
    unsigned char flags[8] = {0};
    double a, b, c, d;
    int i, j, k, l, len;
    char key;

    ST(inizio, inizio());
    defbat(1);
    paglim(&a, &b);
    fprintf(stderr, "paglim %.17g %.17g\n", a, b);
    ST(defpag, defpag(-1, 5));
    ST(defpag, defpag(256, 195));

    /* settings, each undone or harmless */
    defgrl(0, 256, 0, 195);
    defgrl(10, 5, 0, 195);
    defcen(128, 97.5);
    defsch(0, 1023, 0, 779);
    schlim(&a, &b, &c, &d);
    fprintf(stderr, "schlim %.17g %.17g %.17g %.17g\n", a, b, c, d);
    deffat(1);
    defftx(1);
    deffty(1);
    deffat(-2);
    defrot(0);
    defris(-2);
    defris(7);
    defdim(1);
    defqlt(0);
    ST(defusc, defusc("-"));                    /* after inizio: refused, 76 */
    deferr(33, 0, 1, 1);
    ST(ulterr, ulterr());
    angoli(1);
    coord(1);
    coord(300);
    ST(ulterr, ulterr());
    ST(numerr, numerr(24));
    ST(numerr, numerr(99));

    /* primitives in graphic units */
    ST(grmov, grmov(10, 10));
    ST(grseg, grseg(50, 20));
    ST(grpun, grpun(60, 20));
    ST(grsim, grsim(70, 20));
    ST(grtrt, grtrt(100, 40));
    ST(grtra, grtra(140, 40, dash));
    ST(grmovr, grmovr(5, 5));
    ST(grsegr, grsegr(20, 0));
    ST(grpunr, grpunr(3, 3));
    ST(grsimr, grsimr(3, -3));
    ST(grtrtr, grtrtr(0, 20));
    ST(grtrar, grtrar(-20, 0, dots));
    ST(grseg, grseg(300, 40));
    ST(grseg, grseg(100, 100));
    grcoor(&a, &b, &i);
    fprintf(stderr, "grcoor %.17g %.17g %d\n", a, b, i);

    /* areas and primitives in user units */
    ST(grarea, grarea(40, 20, 0, 1));
    ST(grarea, grarea(0, 300, 0, 100));
    ST(grarea, grarea(40, 240, 40, 170));
    ST(utarea, utarea(1, 1, 0, 1));
    ST(utarea, utarea(0, 10, -2, 2));
    ST(utmov, utmov(0, 0));
    ST(utseg, utseg(1, 1));
    ST(utpun, utpun(2, -1));
    ST(utsim, utsim(3, 1));
    ST(uttrt, uttrt(4, -1));
    ST(uttra, uttra(5, 1, dash));
    ST(utmovr, utmovr(0.5, 0));
    ST(utsegr, utsegr(0.5, 0.5));
    ST(utpunr, utpunr(0.2, 0.2));
    ST(utsimr, utsimr(0.2, -0.2));
    ST(uttrtr, uttrtr(1, 0));
    ST(uttrar, uttrar(0, -1, dots));
    ST(utseg, utseg(12, 0));
    utcoor(&a, &b, &i);
    fprintf(stderr, "utcoor %.17g %.17g %d\n", a, b, i);
    coord(4);
    utarea(0.1, 100, 0.1, 100);
    ST(utmov, utmov(1, 1));
    ST(utseg, utseg(-1, 10));
    coord(1);
    utarea(0, 10, -2, 2);

    /* cursor and zoom */
    grcur(&a, &b, &key);
    fprintf(stderr, "grcur %.17g %.17g %d\n", a, b, key);
    utcur(&a, &b, &key);
    fprintf(stderr, "utcur %.17g %.17g %d\n", a, b, key);
    grzoom(&a, &b, &c, &d, &key);
    fprintf(stderr, "grzoom %.17g %.17g %.17g %.17g %d\n", a, b, c, d, key);
    utzoom(&a, &b, &c, &d, &key);
    fprintf(stderr, "utzoom %.17g %.17g %.17g %.17g %d\n", a, b, c, d, key);

    /* circles and ellipses */
    grmov(200, 150);
    grcer(10, 0, NULL);
    grcer(8, -1, dash);
    utmov(5, 0);
    utcer(1, 0, NULL);
    grmov(200, 100);
    grellisse(15, 0.5, 30, 0, NULL);
    grellisse(15, 1.5, 0, 0, NULL);
    utmov(2, 0);
    utellisse(1, 0.3, 0, -1, dots);

    /* graphs, ranges, function plots */
    ut_graf_scala(xs, ys, 5, 1);
    utlin(xs, ys, 5, 3);
    utlin(xs, ys, 5, 9);
    {                                           /* the axes */
        double lo = 0.13, hi = 9.7, major[16], minor[16];
        int nmaj = 16, nmin = 16;
        ST(tacche, tacche(&lo, &hi, 5, 2, major, &nmaj, minor, &nmin));
        fprintf(stderr, "tacche %.17g %.17g %d %.17g %.17g %d\n", lo, hi, nmaj, major[0], major[nmaj - 1], nmin);
        lo = 1, hi = 0;
        nmaj = 16;
        ST(tacche, tacche(&lo, &hi, 5, 0, major, &nmaj, NULL, NULL));
        ST(utgraf, utgraf(xs, ys, 5, 3));
        ST(utasse, utasse('x', 0, 1, "x title"));
        ST(utcorn, utcorn(32, -1, "t", NULL));
        ST(deftem, deftem('y', "%H:%M"));
        ST(deftem, deftem('y', NULL));
    }
    utarea(0, 10, -2, 2);
    funrea(wave, 0, 10, 5, 0, NULL);
    funrea(wave, 10, 0, 30, -1, dots);
    lgfmm(pos, 4, &a, &b);
    fprintf(stderr, "lgfmm %.17g %.17g\n", a, b);
    lgfmm_log(pos, 4, &a, &b);
    fprintf(stderr, "lgfmm_log %.17g %.17g\n", a, b);
    ST(lgarrestr, lgarrestr(0.13, 0.97, &a, &b));
    fprintf(stderr, "lgarrestr %.17g %.17g\n", a, b);
    ST(lgarrestr, lgarrestr(1, 1, &a, &b));
    a = 0.13;
    b = -5;
    lgarrestr_log(a, b, &a, &b);
    fprintf(stderr, "lgarrestr_log %.17g %.17g\n", a, b);

    /* numeric utilities */
    lgfmin(pos, 4, &a);
    lgfmax(pos, 4, &b);
    fprintf(stderr, "lgfmin %.17g lgfmax %.17g\n", a, b);
    lgfsum(pos, 4, &a);
    lgfmed(pos, 4, &b);
    fprintf(stderr, "lgfsum %.17g lgfmed %.17g\n", a, b);
    fprintf(stderr, "gmsgra %.17g\n", gmsgra(12, 30, 15, 50));
    fprintf(stderr, "gmsrad %.17g\n", gmsrad(-12, -30, 0, 0));
    gragms(12.505, &i, &j, &k, &l);
    fprintf(stderr, "gragms %d %d %d %d\n", i, j, k, l);
    radgms(1, &i, &j, &k, &l);
    fprintf(stderr, "radgms %d %d %d %d\n", i, j, k, l);
    fprintf(stderr, "gradi %.17g\n", gradi(1));
    fprintf(stderr, "radian %.17g\n", radian(90));
    fprintf(stderr, "angrid %.17g\n", angrid(-30));
    ST(lgsetb, lgsetb(flags, 3));
    ST(lgsetb, lgsetb(flags, 3));
    ST(lgstab, lgstab(flags, 3));
    ST(lgclrb, lgclrb(flags, 3));
    ST(lgclrb, lgclrb(flags, 3));
    ST(lgstab, lgstab(flags, 3));
    ST(lgsetb, lgsetb(flags, -1));

    /* pens, lines, markers, text */
    penna(2);
    penna(0);
    defpen(3, 0);
    penna(3);
    grmov(20, 180);
    grseg(60, 180);
    defpen(3, 3);
    penna(1);
    defpns(1);
    ST(deftrt, deftrt(long_dash));
    ST(deftrt, deftrt(dash));
    defsim(4, 0.4, 15);
    defsim(999, 0.4, 0);
    grsim(30, 170);
    defpun(2, 0.3, 0);
    grpun(40, 170);
    defpun(0, 0.3, 0);
    defcar(9, 18, 1.2, 0.1);
    text(60, 170, "shape");
    defcar(8, 16, 1, 0);
    defmar(10, 240, 10, 185);
    deftbo(hstops, 3);
    deftbv(vstops, 2);
    deftbo(NULL, -4);
    deftbv(NULL, 0);
    text(10, 160, "tab\tstop\ttwo");
    ST(defdrs, defdrs(-1, 0));
    ST(defdrs, defdrs(0.3, 0));
    alfbet(2);
    text(10, 150, "abg");
    alfbet(1);
    text(10, 140, "x\0022\007 y\003i\006");
    text(300, 140, "off the page");

    /* numbers */
    ST(numrea, numrea(1, 2, &len, 100, 140, 3.14159, 0.3, 0));
    ST(len, len);
    ST(numrea, numrea(0, -3, &len, 100, 130, 150, 0.3, 0));
    ST(len, len);
    ST(numint, numint(-1, -9223372036854775807LL - 1, &len, 200, 140, 0.3, 0));
    ST(len, len);
    ST(numesp, numesp(1, 10, -3, &len, 150, 130, 0.3, 0));
    ST(len, len);
    ST(numrea, numrea(1, 1, &len, 400, 10, 1, 0.3, 0));

    /* pages and errors */
    svuota();
    pagina();
    retpag();
    canpag();
    grmov(10, 10);
    grseg(20, 20);
    errsta(0);
    ST(numerr, numerr(18));
    ST(numerr, numerr(0));
    errsta(1);
    ST(numerr, numerr(18));
    ST(ulterr, ulterr());
    fine();
    return 0;
}
