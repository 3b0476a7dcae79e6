// driver.cpp -- the viewer's entry and main loop.
// zolfa_main brings the records up from zolfa.dat, names the graphics file
// and then passes control by one next-action code between the options
// dialogue, the opening step, the page interpreter and the page commands.
// The loop draws nothing and reads no keys itself.
// A file that ends where a page would begin ends the viewer as the request
// for a page after the last one does: silently when the file stops at a
// block boundary, after the reader's one error 51 when the last block is
// incomplete. Records: lgbcfi, lgfile, lgbcge.page, lggraf (timed advance,
// tek_pen), lgbcbc.
#include "viewer/zolint.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/genrle.h"
#include "core/zolcmn.h"
#include "tek/tek.h"
#include "viewer/gfile.h"
#include "zolfa.h"

constexpr int MSG_START = 64;

//-----------------------------------------------------------------------------
// [SECTION] Helpers
//-----------------------------------------------------------------------------
// - lgcpst()  bounded string copy; the length copied

int lgcpst(const char *src, char *dst, int n)
{
    if (n < 1)
        return 0;
    int i = 0;
    for (; i < n - 1 && src[i]; ++i)
        dst[i] = src[i];
    dst[i] = 0;
    return i;
}

//-----------------------------------------------------------------------------
// [SECTION] The loop
//-----------------------------------------------------------------------------
// - zolfa_main()  start-up, the loop over the next-action codes, the end

namespace {

// Options: the dialogue, the opening step until a file is in use, then the
// first page command.
int lg_do_options(bool *last)
{
    if (lgbcge.page > 0)
        lgpag(PAG_CLEAR);
    for (;;) {
        lgopz();
        if (lgbcfi.file_open)
            break;
        int r = lgapre();
        *last = false;
        if (r != OPEN_FAILED && r != OPEN_FOREIGN && r != OPEN_DECLINED)
            break;                  // in use, or left open with a count of 0
    }
    int code = lgppag();
    lgpag(PAG_BIND);
    lggraf.tek_pen = TEK_PEN_UNKNOWN;   // pen state unknown after the dialogue
    return code;
}

// Reads the page that begins at the next block and shows it; the next code.
// *stop is set when the file has no page there.
int lg_do_page(bool *last, bool *stop)
{
    if (!lgbcio.gfile) {
        *stop = true;
        return ACT_QUIT;
    }
    if (lg_page_header() < 0) {      // no page here: the file has ended (an
        *stop = true;                // incomplete block has raised its one 51)
        return ACT_QUIT;
    }

    int r = lgcflg();
    *last = r == GF_CMD_LAST;
    if ((r == GF_CMD_LAST || r == GF_CMD_FINAL) && lggraf.auto_advance)
        lggraf.last_page = 1;        // after the last page wait for a key
    if (r > 0)
        r = lgppag();
    if (lggraf.auto_advance)
        lggraf.last_page = 0;
    return r;
}

} // namespace

int zolfa_main(int argc, char **argv)
{
    lg_open_data(0);
    lginit();
    lgbcbc.run_end = 0;
    lgbcbc.sort_points = 0;
    lgbcfi.mute_messages = 0;
    lgbcfi.back_block = 0;
    lgbcfi.page_pos = 0;
    lgbcfi.file_open = 0;
    lgcpst(argc >= 2 ? argv[1] : "grafic.dat", lgbcfi.file_name, (int)sizeof lgbcfi.file_name);

    char start[sizeof lggraf.start_text + 1];
    std::memcpy(start, lggraf.start_text, sizeof lggraf.start_text);
    start[sizeof lggraf.start_text] = 0;          // the image need not hold a NUL
    lgwmsg(MSG_START, start);
    deferr(ERR_OPEN, 'C', 1, 1);                        // an unreadable file: counted, the 11th ends

    int code = ACT_OPTIONS;
    bool last = false, stop = false;
    while (!stop) {
        if (code == ACT_OPTIONS)
            code = lg_do_options(&last);
        else if (code == ACT_PAGE || (code == ACT_NEXT && !last))
            code = lg_do_page(&last, &stop);
        else if (code == ACT_REFUSED)
            code = lgppag();
        else
            break;
    }
    lgpag(PAG_CLEAR);
    exit(0);
}
