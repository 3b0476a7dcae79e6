// bench_start.h -- the common start of the benchmarks: the records back to
// their image, the built data file loaded, every stream (Tek output,
// messages) where the benchmark says, no pen state sent yet.
//
//   zol_bench_up(library, tek)  the run-time brought up (library: as inizio
//                               does, else as the viewer), the Tek stream to
//                               tek (standard output when null)
//   zol_bench_reset()           every record back to its program image
//   zol_bench_tek(f)            the Tek stream bound afresh to f
//   zol_bench_start()           the library's start with every stream on
//                               /dev/null and the whole screen's page
//                               (256 x 195 mm)
// scripts/bench-instr.sh builds this directory against an older tree too;
// the start-up door (api/start.h) is used where the tree has it.
#pragma once

#include <cstdio>
#include <cstdlib>

#include "core/genrle.h"
#include "core/zolcmn.h"
#include "tek/tek.h"
#include "zolfa.h"
#if __has_include("api/start.h")
#include "api/start.h"
#define ZOL_BENCH_DOOR 1
#endif

inline void zol_bench_tek(FILE *f)
{
#ifdef ZOL_BENCH_DOOR
    lg_use_device(lg_tek_device(f));
    lgpag(PAG_BIND);
#else
    lgpag(PAG_BIND);
    lgbcio.tek = f ? f : stdout;
    lggraf.tek_pen = TEK_PEN_UNKNOWN;
#endif
}

inline void zol_bench_up(bool library, FILE *tek)
{
    setenv("ZOLFA", ZOL_DATA_DIR, 1);
#ifdef ZOL_BENCH_DOOR
    lg_start(library ? START_LIBRARY : START_VIEWER, lg_tek_device(tek));
#else
    lg_open_data(library ? 1 : 0);
    lginit();
    zol_bench_tek(tek);
#endif
}

inline void zol_bench_reset()
{
#ifdef ZOL_BENCH_DOOR
    lg_reset_run();
#else
    lg_reset_records();
#endif
}

inline void zol_bench_start()
{
    static FILE *null_out = std::fopen("/dev/null", "wb");
    zol_bench_reset();
    zol_bench_up(true, null_out);
    lgbcio.err = null_out;
    lgbcio.out = null_out;
    defpag(256, 195);
}
