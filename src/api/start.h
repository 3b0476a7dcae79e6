// start.h -- the start-up door: the one way the run-time comes up.
// Every entry of the system brings it up through lg_start: the library's
// inizio, the viewer, zolfa-render, the test support, the fuzzers and the
// benchmarks. It opens the data file, loads the records (lginit), sets the
// pipeline's start values, hands core the end after a fatal error and binds
// the output to a device (the binding makes the pen state unknown itself).
#pragma once

#include "core/device.h"

// Kinds of start.
constexpr int START_VIEWER  = 0;   // the header read is not tested
constexpr int START_LIBRARY = 1;   // tested (message -2); refused with error 9
                                   //   while a drawing is open (inizio's rule),
                                   //   not after the drawing has ended

// Brings the run-time up: descriptors 0 to 2 made valid, zolfa.dat opened
// afresh ($ZOLFA), its header read, the records loaded, the time axes
// cleared, the Tek encoder at its start, the pipeline's start values set,
// the fatal end handed to core, and dev made the current device and bound
// (lgpag PAG_BIND). 0, or ERR_START (raised) for START_LIBRARY while
// lgbcge.page is 0 or more and the drawing has not ended (lg_run_ended):
// then nothing but the data file and its header has changed. A data file
// that cannot be used ends the process (messages -1 to -3, status 3).
int lg_start(int kind, const lg_device *dev);

// fine, once its drawing is over: the next START_LIBRARY opens a new drawing
// as the first one was opened, and the setting routines keep their calls for
// it again, as before the first inizio.
void lg_run_ended();

// Every record of every module back to its program image, no device, and
// core without a fatal end: a process as it starts (tests, fuzzers).
void lg_reset_run();
