// icpcmn.cpp -- the drawing run: open the drawing, change pages, end it.
// inizio loads the data file and opens page 1; every later page change lifts
// the pen, parks the beam if asked, flushes, pauses and clears the screen.
// Before inizio, and after fine, the page routines, svuota and retpag do
// nothing and send nothing (fine itself may end the drawing again).
// Records: lgbcge.page (page counter, < 0 no drawing open), lggraf, lgbc2d.
#include <cstdio>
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
// - inizio()          open the drawing and page 1
// - pagina(), canpag() end the page and begin the next
// - fine()            end the drawing
// - svuota()          send the buffered output

// 1 from inizio to fine. The program image's page counter (-1) also reads as
// closed, so a run whose records are put back to their image starts closed.
static uint8_t lg_run_open;
// 1 once a drawing was opened: fine may run again after fine.
static uint8_t lg_run_begun;

static inline bool lg_open() { return lg_run_open && lgbcge.page >= 0; }

// Lifts the pen and, when asked, parks the beam at the page-end point.
static void lg_page_end()
{
    lgbcpn.pen_state = -std::abs(lggraf.tek_pen);
    if (lggraf.tek_pen > 0)
        lgpen(-lggraf.tek_pen);
    if (lggraf.end_park) {
        lgbc2d.cur[0][0] = lggraf.end_x;
        lgbc2d.cur[0][1] = lggraf.end_y;
        lgploi(0);
    }
}

static void lgnwpg()
{
    lgbcge.page += 1;
    if (lgbcge.page > 1) {
        lg_page_end();
        lgpag(-2);
        lgspag();
    }
    lgpag(lgbcge.page);
}

extern "C" int inizio(void)
{
    if (lgbcio.data && lgbcio.data != stdin)
        std::fclose(lgbcio.data);                // read afresh below: not left open twice
    lgbcio.data = nullptr;
    lgapdt(1);
    if (lgbcge.page >= 0) {
        lgerr(9);
        return 9;
    }
    lginit();
    lgspag();
    lgpag(0);
    lggraf.tek_pen = 256;                        // no pen state sent yet
    lgpen(-1);
    lgnwpg();
    defpag(lggraf.dev_w / lggraf.dev_xres, lggraf.dev_h / lggraf.dev_yres);
    lg_run_open = 1;
    lg_run_begun = 1;
    return 0;
}

extern "C" void pagina(void)
{
    if (lg_open())
        lgnwpg();
}

extern "C" void canpag(void)
{
    if (lg_open())
        lgnwpg();
}

extern "C" void fine(void)
{
    if (!lg_run_begun || lgbcge.page < 0)
        return;
    lg_run_open = 0;
    lg_page_end();
    lgpag(-2);
    lggraf.last_page = 1;
    lgspag();
    lgpag(-1);
}

extern "C" void svuota(void)
{
    if (lg_open())
        lgpag(-2);
}

//-----------------------------------------------------------------------------
// [SECTION] Page frame and size
//-----------------------------------------------------------------------------
// - retpag()  outline of the page
// - paglim()  page width and height

extern "C" void retpag(void)
{
    if (!lg_open())
        return;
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
