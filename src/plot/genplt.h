// genplt.h -- plotting pipeline: device transform, clipping and pen motion,
// polylines, dashes and glyphs, user coordinates, plot driver.
#pragma once

#include <cstdint>

void lgpfcv();
void lgcvgf(double gx, double gy, double *X, double *Y);
void lgcvfg(double X, double Y, double *gx, double *gy);

int  lgpos(const double *point, int n, const double *box);
void lgzac(double *p0, double *p1, const double *box, int *code0, int *code1,
           uint8_t *rejected, int n);
void lgplof(double gx, double gy);

void lgploi(int action);
void lgsim(int k);

int  lgprcv();
int  lgcvug(double u, double v, double *gx, double *gy);
void lgcvgu(double gx, double gy, double *u, double *v);
void lgcvcp(double *r, double *angle, double x, double y);

int  lgplot(int action, double x, double y);
int  lgplo1(int action);
void lgagrn(int mode);

// A drawing primitive of the library in coordinate mode m (0 graphic, 2 user):
// the line actions first bring cur[m] up to the pen position when the last
// call drew in another mode; a pattern whose first entry is not 0 becomes the
// dash pattern; a relative target adds to cur[m]. Returns lgplot's result.
int  lgprim(int m, int action, double x, double y, int relative, const int *pattern);
