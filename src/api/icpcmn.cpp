// icpcmn.cpp -- the drawing run: open the drawing, change pages, end it.
// inizio loads the data file and opens page 1; every later page change lifts
// the pen, parks the beam if asked, flushes, pauses and clears the screen.
// Records: lgbcge.page (page counter, < 0 no drawing open), lggraf, lgbc2d.
#include <cstdlib>

#include "core/genrle.h"
#include "core/zolcmn.h"
#include "input/stpiot.h"
#include "plot/genplt.h"
#include "tek/tek.h"
#include "zolfa.h"

//-----------------------------------------------------------------------------
// [SECTION] Drawing run
//-----------------------------------------------------------------------------
// - inizio()            open the drawing and page 1
// - pagina(), canpag()  end the page and begin the next
// - fine()              end the drawing
// - svuota()            send the buffered output

namespace {

void lgnwpg()
{
    lgbcge.page += 1;
    if (lgbcge.page > 1) {
        lg_lift_park();
        lgpag(PAG_FLUSH);
        lgspag();
    }
    lgpag(lgbcge.page);
}

} // namespace

extern "C" int inizio(void)
{
    lg_open_data(1);
    if (lgbcge.page >= 0) {
        lgerr(ERR_START);
        return ERR_START;
    }
    lginit();
    lgspag();
    lgpag(PAG_BIND);
    lggraf.tek_pen = TEK_PEN_UNKNOWN;            // no pen state sent yet
    lgpen(-1);
    lgnwpg();
    defpag(lggraf.dev_w / lggraf.dev_xres, lggraf.dev_h / lggraf.dev_yres);
    return 0;
}

extern "C" void pagina(void)
{
    lgnwpg();
}

extern "C" void canpag(void)
{
    lgnwpg();
}

extern "C" void fine(void)
{
    lg_lift_park();
    lgpag(PAG_FLUSH);
    lggraf.last_page = 1;
    lgspag();
    lgpag(PAG_CLEAR);
}

extern "C" void svuota(void)
{
    lgpag(PAG_FLUSH);
}

//-----------------------------------------------------------------------------
// [SECTION] Page frame and size
//-----------------------------------------------------------------------------
// - retpag()  outline of the page
// - paglim()  page width and height

extern "C" void retpag(void)
{
    double w = lgbc2d.win[0][1], h = lgbc2d.win[0][3];
    grmov(0, 0);
    grseg(w, 0);
    grseg(w, h);
    grseg(0, h);
    grseg(0, 0);
}

extern "C" void paglim(double *width, double *height)
{
    *width = lgbc2d.win[0][1];
    *height = lgbc2d.win[0][3];
}
