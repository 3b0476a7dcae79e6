/* zolfa.h -- plotting library for Tektronix 4010 terminals.
** Draws in page (graphic) units or user units; text in a stroke font.
** Every int result is 0 or the number of the error raised, unless a routine
** says otherwise. Defaults and texts come from zolfa.dat in $ZOLFA. Angles
** are in the unit chosen by angoli (degrees unless the data file says
** otherwise). A dash pattern is an int array ended by 0: > 0 drawn, < 0 gap,
** in graphic units; a routine given a NULL pattern (or one starting with 0)
** keeps the current one. A NULL result pointer: that result is not stored.
** A NULL array, text or function: no values, as for a count of 0 (lgsetb,
** lgclrb, lgstab return -1; deftbo, deftbv raise 42 for n > 0).
** Plain C: compiles as C99 and as C++.
** Settings before inizio (defbat(1); inizio(); the natural order) take
** effect: the setting routines keep their arguments and return 0, and inizio
** applies them in order once the data file is loaded (batch mode and the
** output device before its pause, the rest after the default page), raising
** their errors then; at most 64 are kept (zolfa(3)). */
#ifndef ZOLFA_H
#define ZOLFA_H

#ifdef __cplusplus
extern "C" {
#endif
#if defined(__GNUC__) && __GNUC__ >= 4    /* the library's exports; all else is hidden */
#pragma GCC visibility push(default)
#endif

/* Drawing run and pages. */
int  inizio(void);                          /* open the drawing and page 1; 9: already open */
void pagina(void);                          /* end the page (pause), begin the next */
void canpag(void);                          /* the same as pagina */
void fine(void);                            /* end the drawing: last pause (a key), clear */
void svuota(void);                          /* send the buffered output now */
void retpag(void);                          /* outline of the page */
void paglim(double *width, double *height); /* page size, graphic units */

/* Page, window and device settings. */
int  defpag(double width, double height);   /* page size, graphic units; 2 refused */
void defgrl(double xmin, double xmax, double ymin, double ymax); /* graphic window shown */
void defcen(double x, double y);            /* picture centre, graphic units */
void defsch(double x0, double x1, double y0, double y1); /* screen window, device units */
void deffat(double f);                      /* scale factor, both axes */
void defftx(double f);                      /* scale factor along x */
void deffty(double f);                      /* scale factor along y */
void defrot(double angle);                  /* picture rotation */
void defris(int r);                         /* fitting mode -2..2 */
void defdim(int n);                         /* screen size 1..10 */
void defqlt(int q);                         /* output quality */
void defbat(int on);                        /* batch mode: no page pauses */
int  defusc(const char *name);              /* output: NULL or "-" the terminal, else a file by
                                            ** its extension: .svg .pdf .png pictures, .tek the
                                            ** Tek stream (.gf not yet); made before inizio, it
                                            ** wins over ZOLFA_OUT; 76 after inizio */
void deferr(int n, int action, int show, int count); /* handling of error n: 'E' 'F' 'C' */
void angoli(int unit);                      /* 0 radians, else degrees */
void coord(int type);                       /* 1 lin, 2 log x, 3 log y, 4 log-log, 5 polar */
void schlim(double *x0, double *x1, double *y0, double *y1); /* current screen window */

/* Drawing primitives: gr* in graphic units, ut* in user units; *r relative.
** Each returns 0 or the error raised (window, conversion). */
int  grmov(double x, double y);             /* move to (x, y) */
int  grseg(double x, double y);             /* line to (x, y) */
int  grpun(double x, double y);             /* point at (x, y) */
int  grsim(double x, double y);             /* marker at (x, y) */
int  grtrt(double x, double y);             /* dashed line to (x, y) */
int  grtra(double x, double y, const int *pattern);    /* dashed line, pattern first */
int  grmovr(double dx, double dy);          /* move by (dx, dy) */
int  grsegr(double dx, double dy);          /* line by (dx, dy) */
int  grpunr(double dx, double dy);          /* point at the current point + (dx, dy) */
int  grsimr(double dx, double dy);          /* marker there */
int  grtrtr(double dx, double dy);          /* dashed line by (dx, dy) */
int  grtrar(double dx, double dy, const int *pattern); /* dashed line by (dx, dy), pattern */
int  utmov(double x, double y);             /* move to (x, y) */
int  utseg(double x, double y);             /* line to (x, y) */
int  utpun(double x, double y);             /* point at (x, y) */
int  utsim(double x, double y);             /* marker at (x, y) */
int  uttrt(double x, double y);             /* dashed line to (x, y) */
int  uttra(double x, double y, const int *pattern);    /* dashed line, pattern first */
int  utmovr(double dx, double dy);          /* move by (dx, dy) from the last user point */
int  utsegr(double dx, double dy);          /* line by (dx, dy) */
int  utpunr(double dx, double dy);          /* point at the last user point + (dx, dy) */
int  utsimr(double dx, double dy);          /* marker there */
int  uttrtr(double dx, double dy);          /* dashed line by (dx, dy) */
int  uttrar(double dx, double dy, const int *pattern); /* dashed line by (dx, dy), pattern */
int  grarea(double xmin, double xmax, double ymin, double ymax); /* graphic area; 4, 3 */
int  utarea(double xmin, double xmax, double ymin, double ymax); /* user window; 5 */

/* Current point, cursor and zoom (status: 0 inside the window, else 1 left,
** 2 right, 4 below, 8 above, summed). */
void grcoor(double *x, double *y, int *status);  /* current point, graphic units */
void utcoor(double *x, double *y, int *status);  /* current point, user units */
void grcur(double *x, double *y, char *key);     /* wait for the cross-hair: key, position */
void utcur(double *x, double *y, char *key);     /* the same in user units */
void grzoom(double *x1, double *x2, double *y1, double *y2, char *key); /* device corners */
void utzoom(double *x1, double *x2, double *y1, double *y2, char *key); /* in user units */

/* Circles and ellipses around the current point; style < 0 dashed with pattern. */
void grcer(double r, int style, const int *pattern);      /* circle, graphic units */
void utcer(double r, int style, const int *pattern);      /* circle, user units; 24 not linear */
void grellisse(double a, double e, double phi, int style, const int *pattern); /* centre x - e */
void utellisse(double a, double e, double phi, int style, const int *pattern); /* user units */

/* Data graphs, scaling and function plots (user coordinates). */
void ut_graf_scala(const double *x, const double *y, int n, int scale); /* 1 fit, 2 rounded */
void utlin(const double *x, const double *y, long n, int style);  /* 1 line 2 pts 3 marks 4 dash */
void funrea(double (*f)(double), double xa, double xb, int density, int style, /* f on [xa, xb], */
            const int *pattern);                                                /* density 1..21 */
void lgfmm(const double *a, long n, double *min, double *max);     /* range; 0, 0 when n <= 0 */
void lgfmm_log(const double *a, long n, double *min, double *max); /* range of a > 0; else 1, 1 */
int  lgarrestr(double lo, double hi, double *rlo, double *rhi);    /* round out; -1 empty */
int  lgarrestr_log(double lo, double hi, double *rlo, double *rhi); /* round out to 1 digit */

/* Axes, frames and graphs of points (user coordinates). Ticks fall at steps
** of 1, 2, 2.5 or 5 x 10^k (on a log axis decades, every n-th decade, or
** 1, 2, 5 x 10^k), on a time axis at calendar steps; labels never overlap,
** their size follows the page size. kind: 0 linear, + 1 logarithmic,
** + 2 the range *lo, *hi rounded outwards to the ticks (lo = hi widened),
** + 4 times. *nmaj and *nmin: the room in major[] and minor[] on entry (nmin
** may be NULL), the counts stored on return. style: ticks 0 outside,
** 1 inside, 2 both; + 4 labels above or right; + 8 no labels; + 16 no minor
** ticks; + 32 (utcorn) ticks on all four sides. axis 'x' or 'X', else y.
** grid: 0 none, < 0 dotted, > 0 solid lines in that pen. Times are seconds
** since 1970-01-01 00:00 (no time zone); a layout takes %Y %y %m %b %d %j
** %H %M %S %% and literal characters. */
int  tacche(double *lo, double *hi, int n, int kind, double *major, int *nmaj, /* ticks; 5, 7 */
            double *minor, int *nmin);
int  utasse(int axis, double at, int style, const char *title); /* axis at `at` across; 24 polar */
int  utcorn(int style, int grid, const char *xtitle, const char *ytitle); /* frame of the area */
int  deftem(int axis, const char *layout);  /* a time axis; NULL: numbers again; -1 bad layout */
int  utgraf(const double *x, const double *y, long n, int scale); /* the points' line only: 0 the
                                    window, 1 fit, 2 rounded, 3 to the ticks; a bad value a gap */

/* Numeric utilities. */
void   lgfmin(const double *a, long n, double *min);  /* smallest; 0 when n <= 0 */
void   lgfmax(const double *a, long n, double *max);  /* largest; 0 when n <= 0 */
void   lgfsum(const double *a, long n, double *sum);  /* pairwise sum; not reentrant */
void   lgfmed(const double *a, long n, double *mean); /* mean (n = 0: 0 / 0) */
double gmsgra(int deg, int min, int sec, int csec);   /* deg, min, sec, 1/100 s to degrees */
double gmsrad(int deg, int min, int sec, int csec);   /* the same to radians */
void   gragms(double degrees, int *deg, int *min, int *sec, int *csec); /* and back */
void   radgms(double radians, int *deg, int *min, int *sec, int *csec); /* from radians */
double gradi(double radians);                         /* radians to degrees */
double radian(double degrees);                        /* degrees to radians */
double angrid(double angle);                          /* into [0, one turn) */
int    lgsetb(unsigned char *flags, long k);          /* set flag k; its old state, -1 k < 0 */
int    lgclrb(unsigned char *flags, long k);          /* clear flag k; its old state */
int    lgstab(const unsigned char *flags, long k);    /* state of flag k (bit 0 of byte k) */

/* Pen, line, marker and text settings. */
void penna(int pen);                        /* select logical pen 1..255 */
void defpen(int pen, int device);           /* map a logical pen; device <= 0 hides it */
void defpns(int pen);                       /* pen of graphics-file text records */
int  deftrt(const int *pattern);            /* dash pattern, 0-ended; 12 too long; NULL keeps */
void defsim(int symbol, double size, double angle); /* marker */
void defpun(int n, double size, double angle);      /* point symbol; n <= 0 dots */
void defcar(int pitch, int line_pitch, double ratio, double slant); /* text shape */
void defmar(double xmin, double xmax, double ymin, double ymax);    /* text margins */
void deftbo(const double *stops, int n);    /* horizontal tab stops */
void deftbv(const double *stops, int n);    /* vertical tab stops */

/* Stroke text at the current point (control codes 1..31 inside the text). */
int  stralf(const char *text, int len, double size, double angle); /* 0, 14 or 16 */
int  defdrs(double size, double angle);     /* text size and direction; 16 refused */
void alfbet(int n);                         /* default alphabet 1..7 */

/* Numbers at (x, y), graphic units; just < 0 ends there, 0 centres, > 0 starts
** there; *len receives the text length (<= 0: did not fit, nothing drawn).
** numrea: n >= 0 decimals (exponent form beyond 15 digits); n < 0 the exponent
** form with -n - 1 decimals for n = -1..-14, 15 for n <= -15. numint: a 64-bit
** integer. numesp: base^exponent. */
int  numrea(int just, int n, int *len, double x, double y, double value,      /* a real */
            double size, double angle);
int  numint(int just, long long value, int *len, double x, double y,          /* an integer */
            double size, double angle);
int  numesp(int just, int base, int exponent, int *len, double x, double y,   /* base^exponent */
            double size, double angle);

/* Errors (enquiries). */
void errsta(int reset);                     /* print the error total; reset != 0 zeroes counters */
int  numerr(int n);                         /* occurrences of error n, -1 outside 1..81 */
int  ulterr(void);                          /* number of the last error raised */

#if defined(__GNUC__) && __GNUC__ >= 4
#pragma GCC visibility pop
#endif
#ifdef __cplusplus
}
#endif
#endif
