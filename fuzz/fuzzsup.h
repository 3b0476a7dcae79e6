// fuzzsup.h -- what the fuzz targets share: the records brought up once from
// the built data file and put back before every input, every stream on
// /dev/null, the process's exits caught, and a small page to draw.
//
//   fz_input(size, min, setup)
//                     at every input: the first time, load zolfa.dat, put
//                     the streams on /dev/null (stdout and stderr too:
//                     sanitizer and fuzzer reports keep their own) and
//                     descriptor 0 too (no terminal is ever touched), run
//                     setup() if given and take the snapshot. Then, for an
//                     input of at least min bytes, the records as the
//                     snapshot holds them, the history empty, the streams
//                     fz_open gave out closed; false for a shorter input
//   fz_open(p, n)     a stream reading n bytes at p (null when n is 0), closed
//                     at the next input (an exit may skip any fclose)
//   fz_call(fn, arg)  runs fn(arg); true when it returned, false when it
//                     ended the process (exit is caught: the fuzzers link
//                     with -Wl,--wrap=exit), *status the exit status then.
//                     fn and what it calls hold no object with a destructor
//   fz_show_pages(f)  reads graphics-file bytes as the viewer does and draws
//                     every page (at most 16) through lgcflg
//   fz_page()         the bytes of a small page that uses every kind of record
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

bool fz_input(size_t size, size_t min, void (*setup)() = nullptr);
FILE *fz_open(const void *p, size_t n);
bool fz_call(void (*fn)(void *), void *arg, int *status = nullptr);
void fz_show_pages(const std::vector<uint8_t> &file);
const std::vector<uint8_t> &fz_page();
