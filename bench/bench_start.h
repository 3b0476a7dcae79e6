// bench_start.h -- the common start of the library benchmarks: the records
// back to their image, the built data file loaded, every stream (Tek output,
// messages) to /dev/null, no pen state sent yet, the whole screen's page
// (256 x 195 mm).
#pragma once

#include <cstdio>
#include <cstdlib>

#include "api/start.h"
#include "core/genrle.h"
#include "core/zolcmn.h"
#include "tek/tek.h"
#include "zolfa.h"

inline void zol_bench_start()
{
    static FILE *null_out = std::fopen("/dev/null", "wb");
    lg_reset_run();
    setenv("ZOLFA", ZOL_DATA_DIR, 1);
    lg_start(START_LIBRARY);
    lgbcio.tek = null_out;
    lgbcio.err = null_out;
    lgbcio.out = null_out;
    lggraf.tek_pen = TEK_PEN_UNKNOWN;
    defpag(256, 195);
}
