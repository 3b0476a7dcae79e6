// start.cpp -- the start-up door (lg_start) and the end after a fatal error
// that it hands to core.
// The fatal end: on the terminal the page pause lets the user see the
// picture and the messages and the screen is cleared; message 45 follows, a
// file device's output is abandoned and the process ends with the error's
// status.
// Records: lgbcio.data, lgbcge.page and, through lginit, all ten images.
#include "api/start.h"

#include <cstdio>
#include <cstdlib>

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
// - lg_reset_run()  every record back to its program image

namespace {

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
    if (kind == START_LIBRARY && lgbcge.page >= 0) {
        lgerr(ERR_START);
        return ERR_START;
    }
    lginit();
    lg_keeping_set(false);                      // the setting routines act from here on
    lg_plot_start();
    lg_set_fatal(lg_fatal_end);
    lg_use_device(dev);
    lgpag(PAG_BIND);
    return 0;
}

void lg_reset_run()
{
    lg_reset_records();
    lg_tek_reset();
    lg_keeping_set(true);
    lg_use_device(nullptr);
    lg_set_fatal(nullptr);
}
