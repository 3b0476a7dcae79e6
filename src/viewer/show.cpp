// show.cpp -- the viewer's pages without its dialogue: a graphics file shown
// into the current device, as the viewer shows it in batch mode.
// The opening step runs with no device (its texts go nowhere, its question
// is answered yes), then every page, or the one page asked for (found by the
// page search), is read and shown by the page interpreter with its tiles;
// the file's message records go to the device as alpha text where the
// viewer puts them on the terminal (its band). zolfa-render draws its pictures through this entry.
// Records: lgbcfi, lggraf (batch, timed advance, line input), lgbccf
// (fitting mode), lgbcio.in, lgdev.
#include "viewer/zolint.h"

#include <cstdio>

#include "core/device.h"
#include "core/genrle.h"
#include "core/gfile.h"
#include "core/zolcmn.h"
#include "plot/genplt.h"

//-----------------------------------------------------------------------------
// [SECTION] Showing a file
//-----------------------------------------------------------------------------
// - lg_show_file()  open, then the pages asked for into the device

int lg_show_file(const char *path, const lg_show_how *how)
{
    const lg_device *dev = lgdev;
    lgcpst(path, lgbcfi.file_name, (int)sizeof lgbcfi.file_name);
    static const char yes[] = "y\n";              // the opening step's question
    FILE *answer = fmemopen((void *)yes, sizeof yes - 1, "r");
    if (answer == nullptr)
        return OPEN_FAILED;
    FILE *in = lgbcio.in;
    lgbcio.in = answer;
    lggraf.batch = 1;                             // the next page at once, no key
    lggraf.ansi_input = 0;
    lggraf.auto_advance = 0;
    if (how->tiles) {                             // the viewer's STR Y
        lgbccf.fit_mode = lgbccf.fit_mode < 0 ? -FIT_TILE : FIT_TILE;
        lgbccf.xform_ok = 0;
    }
    lg_use_device(nullptr);                       // the opening's texts go nowhere
    int r = lgapre();
    lg_use_device(dev);
    lgpag(PAG_BIND);
    lgbcio.in = in;
    std::fclose(answer);
    if (r == OPEN_FAILED || r == OPEN_FOREIGN || r == OPEN_DECLINED)
        return r;

    lg_place_start();                             // the page's texts in the viewer's band
    lg_place_beam();                              // (the search's too: no screen of dialogue)
    if (how->page > 0) {
        char text[16];
        std::snprintf(text, sizeof text, "%d", how->page);
        if (how->page > lgbcfi.page_count || lgtpag(how->page) != ACT_PAGE) {
            lgerr(ERR_PAGE_NOT_FOUND, text);
            return SHOW_NO_PAGE;
        }
        if (lg_page_header() >= 0)
            lgcflg();
    } else {
        for (;;) {
            lg_place_beam();                      // its texts in the band, as the viewer's
            if (lg_page_header() < 0)
                break;                            // the file has ended
            int code = lgcflg();
            lg_place_band();
            if (code <= 0 || code == GF_CMD_LAST || (how->stop != nullptr && how->stop()))
                break;                            // its last page, or the caller's bound
            if (lgppag() != ACT_NEXT)             // batch mode: the next page at once
                break;
        }
    }
    lgpag(PAG_FLUSH);
    return OPEN_OK;
}
