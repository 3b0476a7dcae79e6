/* api_check.c -- the public header compiles as C99 and as C++ (api_check.cpp
** includes this file) with warnings as errors, and every routine it declares
** links with C linkage: the table takes the address of each one. Run, the
** program prints the number of routines. */
#include <stdio.h>

#include "zolfa.h"

typedef void (*zol_routine)(void);

static const zol_routine kRoutines[] = {
    /* Drawing run and pages */
    (zol_routine)inizio, (zol_routine)pagina, (zol_routine)canpag, (zol_routine)fine,
    (zol_routine)svuota, (zol_routine)retpag, (zol_routine)paglim,
    /* Page, window and device settings */
    (zol_routine)defpag, (zol_routine)defgrl, (zol_routine)defcen, (zol_routine)defsch,
    (zol_routine)deffat, (zol_routine)defftx, (zol_routine)deffty, (zol_routine)defrot,
    (zol_routine)defris, (zol_routine)defdim, (zol_routine)defqlt, (zol_routine)defbat,
    (zol_routine)deferr, (zol_routine)angoli, (zol_routine)coord, (zol_routine)schlim,
    (zol_routine)defusc,
    /* Drawing primitives */
    (zol_routine)grmov, (zol_routine)grseg, (zol_routine)grpun, (zol_routine)grsim,
    (zol_routine)grtrt, (zol_routine)grtra, (zol_routine)grmovr, (zol_routine)grsegr,
    (zol_routine)grpunr, (zol_routine)grsimr, (zol_routine)grtrtr, (zol_routine)grtrar,
    (zol_routine)utmov, (zol_routine)utseg, (zol_routine)utpun, (zol_routine)utsim,
    (zol_routine)uttrt, (zol_routine)uttra, (zol_routine)utmovr, (zol_routine)utsegr,
    (zol_routine)utpunr, (zol_routine)utsimr, (zol_routine)uttrtr, (zol_routine)uttrar,
    (zol_routine)grarea, (zol_routine)utarea,
    /* Current point, cursor and zoom */
    (zol_routine)grcoor, (zol_routine)utcoor, (zol_routine)grcur, (zol_routine)utcur,
    (zol_routine)grzoom, (zol_routine)utzoom,
    /* Circles and ellipses */
    (zol_routine)grcer, (zol_routine)utcer, (zol_routine)grellisse, (zol_routine)utellisse,
    /* Data graphs, scaling and function plots */
    (zol_routine)ut_graf_scala, (zol_routine)utlin, (zol_routine)funrea, (zol_routine)lgfmm,
    (zol_routine)lgfmm_log, (zol_routine)lgarrestr, (zol_routine)lgarrestr_log,
    /* Axes, frames and graphs of points */
    (zol_routine)tacche, (zol_routine)utasse, (zol_routine)utcorn, (zol_routine)deftem,
    (zol_routine)utgraf,
    /* Numeric utilities */
    (zol_routine)lgfmin, (zol_routine)lgfmax, (zol_routine)lgfsum, (zol_routine)lgfmed,
    (zol_routine)gmsgra, (zol_routine)gmsrad, (zol_routine)gragms, (zol_routine)radgms,
    (zol_routine)gradi, (zol_routine)radian, (zol_routine)angrid, (zol_routine)lgsetb,
    (zol_routine)lgclrb, (zol_routine)lgstab,
    /* Pen, line, marker and text settings */
    (zol_routine)penna, (zol_routine)defpen, (zol_routine)defpns, (zol_routine)deftrt,
    (zol_routine)defsim, (zol_routine)defpun, (zol_routine)defcar, (zol_routine)defmar,
    (zol_routine)deftbo, (zol_routine)deftbv,
    /* Stroke text */
    (zol_routine)stralf, (zol_routine)defdrs, (zol_routine)alfbet,
    /* Numbers */
    (zol_routine)numrea, (zol_routine)numint, (zol_routine)numesp,
    /* Errors */
    (zol_routine)errsta, (zol_routine)numerr, (zol_routine)ulterr,
};

int main(void)
{
    int n = (int)(sizeof kRoutines / sizeof kRoutines[0]);
    int i;
    for (i = 0; i < n; ++i)
        if (kRoutines[i] == NULL)
            return 1;
    printf("%d routines\n", n);
    return 0;
}
