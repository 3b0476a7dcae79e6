// fuzz_datafile.cpp -- arbitrary bytes as zolfa.dat. The start-up must load
// them or refuse them (message -3, status 3: the exit is caught), never
// crash; after a load every message can be printed and the pipeline draws a
// small picture with the file's settings without undefined behaviour: the
// library's page, lines, dashes, points, markers and text in graphic and
// user coordinates, and a page of every graphics-file record.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "api/start.h"
#include "core/genrle.h"
#include "core/zolcmn.h"
#include "fuzzsup.h"
#include "plot/genplt.h"
#include "tek/tek.h"
#include "text/string.h"
#include "zolfa.h"

namespace {

FILE *g_null;

void load(void *) { lginit(); lg_plot_start(); }

void draw(void *)
{
    lgbcio.out = lgbcio.err = g_null;
    lggraf.batch = 1;                        // the data file's own pauses return at once
    lg_use_device(lg_tek_device(g_null));
    lgpag(PAG_BIND);
    for (int m : {0, 5, 45, 50, 64, 104, 105})
        lgwmsg(m, "a", "b");
    defpag(lggraf.dev_w / lggraf.dev_xres, lggraf.dev_h / lggraf.dev_yres);
    double w = lgbc2d.win[0][1], h = lgbc2d.win[0][3];
    retpag();
    grmov(w * 0.1, h * 0.1);
    grseg(w * 0.9, h * 0.8);
    grtrt(w * 0.2, h * 0.9);
    grtrt(w * 1.5, -h);                      // dashed, off the page
    grpun(w * 0.5, h * 0.5);
    grsim(w * 0.6, h * 0.4);
    grmov(w * 0.3, h * 0.3);
    stralf("Ab\x02" "2\x07\x09x\x0f" "cd", 12, lgbcsa.text_size, 30);
    const double *u = lgbc2d.win[2];
    utmov(u[0], u[2]);
    utseg(u[1], u[3]);
    uttrt((u[0] + u[1]) / 2, u[3]);
    utsim(u[1], u[2]);
    errsta(1);
    fz_show_pages(fz_page());
    lgpag(PAG_CLEAR);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fz_input(size, 0);
    if (!g_null)
        g_null = std::fopen("/dev/null", "w");
    lg_reset_run();                          // a process as it starts
    lgbcio.data = fz_open(data, size);
    if (!lgbcio.data)
        return 0;                            // an empty file: refused before it is read
    size_t got = std::fread(&zolhdr, 1, sizeof zolhdr, lgbcio.data);
    (void)got;
    if (fz_call(load, nullptr))
        fz_call(draw, nullptr);
    return 0;
}
