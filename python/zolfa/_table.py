# _table.py -- the routines of zolfa.h as the package binds them: one line a
# routine, its C declaration as the header has it, then after "!" the error
# numbers with which it gives up (raised as zolfa.Error; "*": every number,
# for a routine that draws nothing unless all is well). A line with "!"
# returns a status: 0, or an error number after which the routine did its
# work all the same (a line drawn up to the window's edge, the nearest size
# used). A routine added to zolfa.h gets its line here; the argument types
# decide how Python passes it (see _bind.py).

ROUTINES = """
int  inizio(void)                                                     ! 9
void pagina(void)
void canpag(void)
void fine(void)
void svuota(void)
void retpag(void)
void paglim(double *width, double *height)

int  defpag(double width, double height)                              ! 2
void defgrl(double xmin, double xmax, double ymin, double ymax)
void defcen(double x, double y)
void defsch(double x0, double x1, double y0, double y1)
void deffat(double f)
void defftx(double f)
void deffty(double f)
void defrot(double angle)
void defris(int r)
void defdim(int n)
void defqlt(int q)
void defbat(int on)
void deferr(int n, int action, int show, int count)
void angoli(int unit)
void coord(int type)
void schlim(double *x0, double *x1, double *y0, double *y1)

int  grmov(double x, double y)                                        ! 7 8 57 58
int  grseg(double x, double y)                                        ! 7 8 57 58
int  grpun(double x, double y)                                        ! 7 8 57 58
int  grsim(double x, double y)                                        ! 7 8 57 58
int  grtrt(double x, double y)                                        ! 7 8 57 58
int  grtra(double x, double y, const int *pattern)                    ! 7 8 57 58
int  grmovr(double dx, double dy)                                     ! 7 8 57 58
int  grsegr(double dx, double dy)                                     ! 7 8 57 58
int  grpunr(double dx, double dy)                                     ! 7 8 57 58
int  grsimr(double dx, double dy)                                     ! 7 8 57 58
int  grtrtr(double dx, double dy)                                     ! 7 8 57 58
int  grtrar(double dx, double dy, const int *pattern)                 ! 7 8 57 58
int  utmov(double x, double y)                                        ! 7 8 57 58
int  utseg(double x, double y)                                        ! 7 8 57 58
int  utpun(double x, double y)                                        ! 7 8 57 58
int  utsim(double x, double y)                                        ! 7 8 57 58
int  uttrt(double x, double y)                                        ! 7 8 57 58
int  uttra(double x, double y, const int *pattern)                    ! 7 8 57 58
int  utmovr(double dx, double dy)                                     ! 7 8 57 58
int  utsegr(double dx, double dy)                                     ! 7 8 57 58
int  utpunr(double dx, double dy)                                     ! 7 8 57 58
int  utsimr(double dx, double dy)                                     ! 7 8 57 58
int  uttrtr(double dx, double dy)                                     ! 7 8 57 58
int  uttrar(double dx, double dy, const int *pattern)                 ! 7 8 57 58
int  grarea(double xmin, double xmax, double ymin, double ymax)       ! 3 4
int  utarea(double xmin, double xmax, double ymin, double ymax)       ! 5

void grcoor(double *x, double *y, int *status)
void utcoor(double *x, double *y, int *status)
void grcur(double *x, double *y, char *key)
void utcur(double *x, double *y, char *key)
void grzoom(double *x1, double *x2, double *y1, double *y2, char *key)
void utzoom(double *x1, double *x2, double *y1, double *y2, char *key)

void grcer(double r, int style, const int *pattern)
void utcer(double r, int style, const int *pattern)
void grellisse(double a, double e, double phi, int style, const int *pattern)
void utellisse(double a, double e, double phi, int style, const int *pattern)

void ut_graf_scala(const double *x, const double *y, int n, int scale)
void utlin(const double *x, const double *y, long n, int style)
void funrea(double (*f)(double), double xa, double xb, int density, int style, const int *pattern)
void lgfmm(const double *a, long n, double *min, double *max)
void lgfmm_log(const double *a, long n, double *min, double *max)
int  lgarrestr(double lo, double hi, double *rlo, double *rhi)
int  lgarrestr_log(double lo, double hi, double *rlo, double *rhi)

int  tacche(double *lo, double *hi, int n, int kind, double *major, int *nmaj, double *minor, int *nmin) ! 5 7
int  utasse(int axis, double at, int style, const char *title)        ! *
int  utcorn(int style, int grid, const char *xtitle, const char *ytitle) ! *
int  deftem(int axis, const char *layout)                             !
int  utgraf(const double *x, const double *y, long n, int scale)      !

void lgfmin(const double *a, long n, double *min)
void lgfmax(const double *a, long n, double *max)
void lgfsum(const double *a, long n, double *sum)
void lgfmed(const double *a, long n, double *mean)
double gmsgra(int deg, int min, int sec, int csec)
double gmsrad(int deg, int min, int sec, int csec)
void gragms(double degrees, int *deg, int *min, int *sec, int *csec)
void radgms(double radians, int *deg, int *min, int *sec, int *csec)
double gradi(double radians)
double radian(double degrees)
double angrid(double angle)
int  lgsetb(unsigned char *flags, long k)
int  lgclrb(unsigned char *flags, long k)
int  lgstab(const unsigned char *flags, long k)

void penna(int pen)
void defpen(int pen, int device)
void defpns(int pen)
int  deftrt(const int *pattern)                                       !
void defsim(int symbol, double size, double angle)
void defpun(int n, double size, double angle)
void defcar(int pitch, int line_pitch, double ratio, double slant)
void defmar(double xmin, double xmax, double ymin, double ymax)
void deftbo(const double *stops, int n)
void deftbv(const double *stops, int n)

int  stralf(const char *text, int len, double size, double angle)     ! 14
int  defdrs(double size, double angle)                                !
void alfbet(int n)

int  numrea(int just, int n, int *len, double x, double y, double value, double size, double angle) ! 14
int  numint(int just, long long value, int *len, double x, double y, double size, double angle)   ! 14
int  numesp(int just, int base, int exponent, int *len, double x, double y, double size, double angle) ! 14

void errsta(int reset)
int  numerr(int n)
int  ulterr(void)
"""

# Routines of newer libraries: bound when the loaded library has them.
OPTIONAL = """
int  defusc(const char *name)                                         ! *
"""
