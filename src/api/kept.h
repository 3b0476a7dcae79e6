// kept.h -- settings made before inizio: kept and applied once the data file
// is loaded.
// Before the run-time is up (no start-up door has loaded the records, or
// fine has ended the drawing and the next is not yet open) a setting routine
// of zolfa.h keeps its arguments, in the order made, and returns 0; inizio
// applies them after the data file is loaded: the run's own settings (batch
// mode, the output device) before the first pause and the binding, every
// other one after the default page, so that a page, window or pen set
// before inizio stands on page 1. Their errors are raised then. At most
// LG_KEPT_MAX are kept; the rest are left out with a message.
#pragma once

#include <cstdint>

constexpr int LG_KEPT_MAX = 64;    // settings kept before inizio

// Which routine a kept setting calls.
enum lg_kept_fn : uint8_t {
    K_DEFBAT,                      // the run's own: applied before the pause (defusc's
                                   //   name is kept apart: lg_keep_name)
    K_DEFPAG, K_DEFGRL, K_DEFCEN, K_DEFSCH, K_DEFFAT, K_DEFFTX, K_DEFFTY, K_DEFROT, K_DEFRIS,
    K_DEFDIM, K_DEFQLT, K_DEFERR, K_ANGOLI, K_COORD, K_GRAREA, K_UTAREA, K_PENNA, K_DEFPEN,
    K_DEFPNS, K_DEFTRT, K_DEFSIM, K_DEFPUN, K_DEFCAR, K_DEFMAR, K_DEFTBO, K_DEFTBV, K_DEFDRS,
    K_ALFBET,
};

// True while the run-time is not up: the setting is to be kept (lg_start
// clears it; lg_reset_run, and fine for the next drawing, set it again).
bool lg_keeping();
void lg_keeping_set(bool on);

// Keep a call of fn: true when kept (the routine returns then), false when
// the run is up and the routine goes on. The array forms copy what the
// routine would read: a dash pattern to its 0 (at most 12 entries), tab
// stops (at most 33).
bool lg_keep(int fn, int i0 = 0, int i1 = 0, int i2 = 0, int i3 = 0);
bool lg_keep_d(int fn, double d0, double d1 = 0, double d2 = 0, double d3 = 0);
bool lg_keep_id(int fn, int i0, int i1, double d0, double d1);
bool lg_keep_pattern(const int *pattern);
bool lg_keep_tabs(int fn, const double *stops, int n);
bool lg_keep_name(const char *name);     // defusc's device name

// inizio's two steps: the run's own settings (before the pause), then the
// rest (after the default page), and the message for any left out.
void lg_kept_run();
void lg_kept_apply();
// The device name kept for defusc, or null when defusc was not called (the
// last call made wins; a null name is "-"); *too_long set when the name
// given did not fit the table (it is refused then).
const char *lg_kept_device(bool *too_long);
