// start.h -- the start-up door: the one way the run-time comes up.
// Every entry of the system brings it up through lg_start: the library's
// inizio, the viewer, zolfa-render, the test support, the fuzzers and the
// benchmarks. It opens the data file, loads the records (lginit), sets the
// pipeline's start values and hands core the end after a fatal error.
#pragma once

// Kinds of start.
constexpr int START_VIEWER  = 0;   // the header read is not tested
constexpr int START_LIBRARY = 1;   // tested (message -2); refused with error 9
                                   //   while a drawing is open (inizio's rule)

// Brings the run-time up: descriptors 0 to 2 made valid, zolfa.dat opened
// afresh ($ZOLFA), its header read, the records loaded, the pipeline's start
// values set and the fatal end handed to core. 0, or ERR_START (raised) for
// START_LIBRARY while lgbcge.page is 0 or more: then nothing but the data
// file and its header has changed. A data file that cannot be used ends the
// process (messages -1 to -3, status 3).
int lg_start(int kind);

// Every record of every module back to its program image and core without
// a fatal end: a process as it starts (the tests and fuzzers between cases).
void lg_reset_run();
