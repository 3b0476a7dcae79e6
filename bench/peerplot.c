/* peerplot.c -- bench_peers' libplot program: the points of peerwalk.c
** drawn with pl_fmove and pl_fcont in a 0..1 space, by libplot's plotter of
** the type given (png 1024 x 780, svg, ps, tek) to standard output.
**
**   peerplot png|svg|ps|tek walk|two */
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include <plot.h>                                /* (after stdio.h: it names FILE) */

int main(int argc, char **argv)
{
    if (argc < 3)
        return 2;
    int two = strcmp(argv[2], "two") == 0;
    plPlotterParams *params = pl_newplparams();
    pl_setplparam(params, "BITMAPSIZE", (void *)"1024x780");
    plPlotter *pl = pl_newpl_r(argv[1], stdin, stdout, stderr, params);
    if (!pl || pl_openpl_r(pl) < 0)
        return 3;
    pl_fspace_r(pl, 0, 0, 1, 1);
    if (two) {
        pl_fmove_r(pl, 0.1, 0.2);
        pl_fcont_r(pl, 0.9, 0.7);
    }
    uint64_t s = 0x9E3779B97F4A7C15ull;
    double px = 0.5, py = 0.5;
    for (long i = 0; i < (two ? 0 : 1000000); ++i) {
        double d[2];
        for (int k = 0; k < 2; ++k) {
            s ^= s >> 12;
            s ^= s << 25;
            s ^= s >> 27;
            d[k] = (double)((s * 0x2545F4914F6CDD1Dull) >> 11) / 4503599627370496.0 - 1;
        }
        px += 0.01 * d[0];
        py += 0.01 * d[1];
        px = px < 0 ? -px : px > 1 ? 2 - px : px;
        py = py < 0 ? -py : py > 1 ? 2 - py : py;
        if (i == 0)
            pl_fmove_r(pl, px, py);
        else
            pl_fcont_r(pl, px, py);
    }
    pl_closepl_r(pl);
    pl_deletepl_r(pl);
    pl_deleteplparams(params);
    return 0;
}
