// icpcmn.cpp -- the drawing run: open the drawing, change pages, end it.
// inizio loads the data file and opens page 1; every later page change lifts
// the pen, parks the beam if asked, flushes, pauses and clears the screen.
// Before inizio, and after fine, the page routines, svuota and retpag do
// nothing and send nothing (fine itself may end the drawing again); after
// fine, inizio opens a new drawing.
// Records: lgbcge.page (page counter, < 0 no drawing open), lggraf, lgbc2d.
#include <cstdio>
#include <cstdlib>

#include "api/kept.h"
#include "api/output.h"
#include "api/start.h"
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

constexpr int MSG_START_KEY = 140;   // the start's pause: "A key starts the drawing. "

// 1 from inizio to fine. The program image's page counter (-1) also reads as
// closed, so a run whose records are put back to their image starts closed.
uint8_t lg_run_open;
// 1 once a drawing was opened: fine may run again after fine.
uint8_t lg_run_begun;

bool lg_drawing_open() { return lg_run_open && lgbcge.page >= 0; }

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
    if (lg_start(START_LIBRARY, lg_tek_device(stdout)) != 0)
        return ERR_START;                        // the device bound, no pen state sent yet
    lg_kept_run();                               // batch mode set before inizio
    lg_out_choose();                             // defusc's or ZOLFA_OUT's device, if a file
    lg_pause_prompt(MSG_START_KEY);              // a key starts the drawing
    lgspag();
    lg_pause_prompt(0);
    lgpen(-1);
    lgnwpg();
    defpag(lggraf.dev_w / lggraf.dev_xres, lggraf.dev_h / lggraf.dev_yres);
    lg_kept_apply();                             // the other settings made before inizio
    lg_run_open = 1;
    lg_run_begun = 1;
    return 0;
}

extern "C" void pagina(void)
{
    if (lg_drawing_open())
        lgnwpg();
}

extern "C" void canpag(void)
{
    if (lg_drawing_open())
        lgnwpg();
}

extern "C" void fine(void)
{
    if (!lg_run_begun || lgbcge.page < 0)
        return;
    bool ending = lg_run_open;                   // not fine after fine
    lg_run_open = 0;
    lg_lift_park();
    lgpag(PAG_FLUSH);
    lggraf.last_page = 1;
    lgspag();
    lgpag(PAG_CLEAR);
    lg_out_finish();                             // a file's output takes its name
    if (ending)
        lg_run_ended();                          // inizio may open the next drawing
}

extern "C" void svuota(void)
{
    if (lg_drawing_open())
        lgpag(PAG_FLUSH);
}

//-----------------------------------------------------------------------------
// [SECTION] Page frame and size
//-----------------------------------------------------------------------------
// - retpag()  outline of the page
// - paglim()  page width and height

extern "C" void retpag(void)
{
    if (!lg_drawing_open())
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
    if (width)                                   // a null result is not stored
        *width = lgbc2d.win[0][1];
    if (height)
        *height = lgbc2d.win[0][3];
}
