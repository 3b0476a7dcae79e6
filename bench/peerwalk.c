/* peerwalk.c -- bench_peers' library program: the 1,000,000-point random
** walk of bench_api (or a 2-point line) drawn by the library with utseg in
** a 0..1 window over the whole page, to the output that ZOLFA_OUT names
** (unset: the Tek stream on standard output), in batch mode.
**
**   peerwalk walk|two
**
** peerplot.c draws the same points through libplot's pl_fcont. */
#include <stdint.h>
#include <string.h>

#include "zolfa.h"

int main(int argc, char **argv)
{
    int two = argc > 1 && strcmp(argv[1], "two") == 0;
    uint64_t s = 0x9E3779B97F4A7C15ull;          /* xorshift64*, as bench_api */
    double px = 0.5, py = 0.5;
    long i, n = two ? 0 : 1000000;
    defbat(1);
    if (inizio() != 0)
        return 3;
    utarea(0, 1, 0, 1);
    if (two) {
        utmov(0.1, 0.2);
        utseg(0.9, 0.7);
    }
    for (i = 0; i < n; ++i) {
        double d[2];
        int k;
        for (k = 0; k < 2; ++k) {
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
            utmov(px, py);
        else
            utseg(px, py);
    }
    fine();
    return 0;
}
