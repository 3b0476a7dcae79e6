// start.cpp -- the start-up door (lg_start) and the end after a fatal error
// that it hands to core.
// The fatal end: on the terminal the page pause lets the user see the
// picture and the messages and the screen is cleared; message 45 follows, a
// file device's output is abandoned and the process ends with the error's
// status.
// A drawing that fine has ended leaves the run-time as a new one finds it
// at the door: the records come from the data file again, so a program may
// draw again after fine (inizio refuses only while a drawing is open).
// Records: lgbcio.data, lgbcge.page and, through lginit, all ten images;
// lgbcax and lgctek back to their start; this file's lg_ended.
#include "api/start.h"

#include <cstdio>
#include <cstdlib>

#include "api/axes.h"
#include "api/kept.h"
#include "core/genrle.h"
#include "core/zolcmn.h"
#include "input/stpiot.h"
#include "plot/genplt.h"
#include "tek/tek.h"

//-----------------------------------------------------------------------------
// [SECTION] Start-up
//-----------------------------------------------------------------------------
// - lg_start()      data file, records, pipeline, fatal end, the device bound
// - lg_run_ended()  fine: the next library start opens a new drawing
// - lg_reset_run()  every record back to its program image

namespace {

// 1 from fine to the next start: lgbcge.page still counts the pages of the
// drawing that ended (enquiries read it), but no drawing is open.
uint8_t lg_ended;

[[noreturn]] void lg_fatal_end(int status)
{
    if (lgdev->terminal) {
        lgspag();                               // let the user see picture and messages
        lgpag(PAG_CLEAR);
    }
    lgwmsg(MSG_FATAL);
    lg_end_device(0);                           // a file's output: none left as if whole
    std::exit(status);
}

} // namespace

int lg_start(int kind, const lg_device *dev)
{
    lg_std_fds();
    if (lgbcio.data && lgbcio.data != stdin)
        std::fclose(lgbcio.data);                // read afresh below: not left open twice
    lgbcio.data = nullptr;
    lg_open_data(kind == START_LIBRARY);
    if (kind == START_LIBRARY && lgbcge.page >= 0 && !lg_ended) {
        lgerr(ERR_START);
        return ERR_START;
    }
    lg_ended = 0;
    lginit();
    lg_axes_reset();                            // no time axis left from a drawing before
    lg_tek_reset();                             // every drawing's stream starts as the first
    lg_keeping_set(false);                      // the setting routines act from here on
    lg_plot_start();
    lg_set_fatal(lg_fatal_end);
    lg_use_device(dev);
    lgpag(PAG_BIND);
    return 0;
}

void lg_run_ended()
{
    lg_ended = 1;
    lg_keeping_set(true);                       // settings for the next drawing are kept
}

void lg_reset_run()
{
    lg_ended = 0;
    lg_reset_records();
    lg_tek_reset();
    lg_keeping_set(true);
    lg_use_device(nullptr);
    lg_set_fatal(nullptr);
}
