// zoltest.h -- test support: reset the records, load a data file, capture the
// streams, feed the keyboard.
//
//   zol_start()         every record back to its program image, the built data
//                       file opened and loaded (lginit), lgbcio.out, .err and
//                       the Tek stream device captured in memory, bound
//                       (lggraf.tek_pen 256)
//   zol_out/err/tek()   everything captured so far on each stream (the Tek
//                       stream with the chunks it holds written out)
//   zol_tek_flush()     lgsvuo() first, then the Tek stream
//   zol_clear()         forget what was captured
//   zol_input(bytes)    lgbcio.in reads these bytes (then end of input)
//   zol_variant(name)   directory of a data-file variant built from tests/data/NAME.ovr
//   zol_gf(name)        path of a graphics-file fixture built from tests/gf/NAME.gfs
//   zol_read_file(path) the bytes of a file
//   zol_identity(w, h, k)  the device transform fixed to device = k x graphic
//                       units on a screen window 0..w by 0..h, the clip, dash
//                       and pen state at rest (after zol_start)
//   zol_gf_asm(source)  a graphics file assembled from source text by the
//                       build's zolfa-gf; its path
//   zol_gf_open(path)   a graphics file opened as the opening step leaves it:
//                       block 1 read, its page count taken, the reader at
//                       block 2; lg_page_header() then reads a page's header
//   zol_run(cmd, input) a shell command line run with input on standard
//                       input: its exit status (-1 killed) and both outputs
#pragma once

#include <string>

#include "api/start.h"
#include "core/genrle.h"
#include "core/zolcmn.h"
#include "input/stpiot.h"
#include "plot/genplt.h"
#include "tek/tek.h"
#include "text/string.h"
#include "core/gfile.h"
#include "viewer/zolint.h"
#include "zolfa.h"

void zol_reset();
void zol_start(const std::string &dir = ZOL_DATA_DIR);
std::string zol_out();
std::string zol_err();
std::string zol_tek();
std::string zol_tek_flush();
void zol_clear();
void zol_input(const std::string &bytes);
std::string zol_variant(const std::string &name);
std::string zol_gf(const std::string &name);
std::string zol_read_file(const std::string &path);
void zol_identity(double w, double h, double k = 1);
std::string zol_gf_asm(const std::string &source);
void zol_gf_open(const std::string &path);

struct ZolRun {
    int status = -1;
    std::string out, err;
};
ZolRun zol_run(const std::string &cmd, const std::string &input = "");
