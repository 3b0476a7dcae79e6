// driver.cpp -- the viewer's entry and main loop.
// zolfa_main brings the records up from zolfa.dat, names the graphics file
// and then passes control by one next-action code between the options
// dialogue, the opening step, the page interpreter and the page commands.
// The loop draws nothing and reads no keys itself. "--help" and "--version"
// as the argument print the usage or the version and end at once, before the
// data file is looked for; "./--help" names a file of that name.
// A file that ends where a page would begin ends the viewer as the request
// for a page after the last one does: silently when the file stops at a
// block boundary, after the reader's one error 51 when the last block is
// incomplete. The viewer ends with status 1 (EXIT_NOTHING) when it has shown
// no page and the last file it tried could not be opened or was not a
// graphics file of this system; a declined file is no failure.
// Records: lgbcfi, lgfile, lgbcge.page, lggraf (timed advance, tek_pen),
// lgbcbc.
#include "viewer/zolint.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "api/start.h"
#include "core/genrle.h"
#include "core/zolcmn.h"
#include "tek/tek.h"
#include "core/gfile.h"
#include "zolfa.h"

constexpr int MSG_START = 64;

// The usage and the version are the program's own texts, not catalogue
// messages: they must be there when the data file is not.
constexpr char USAGE[] =                  // lines of at most 72: a Tek line holds 74
    "Usage: zolfa [graphics-file]\n"
    "       zolfa --help | --version\n"
    "\n"
    "Shows a ZoLfA graphics file (default: grafic.dat) page by page on a\n"
    "terminal that speaks the Tektronix 4010 protocol, such as xterm -t.\n"
    "The options dialogue comes first, then the question whether to show\n"
    "the file, then a page command after every page.\n"
    "\n"
    "Environment: ZOLFA names the directory of the data file zolfa.dat.\n"
    "The dialogue keywords (FIN, FAT, ROT, STR, FIL, ABO ...) and the page\n"
    "commands (Enter, =n, +n, -n, A, O, Q) are described in zolfa(1):\n"
    "man zolfa. A graphics file named --help is given as ./--help.\n";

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
// - zolfa_main()      start-up, the loop over the next-action codes, the end
// - lg_exit_status()  0, or 1 when nothing was shown and the last file failed

namespace {

// What the exit status is made of: these are the viewer's own, not records
// of the system, and live only in the process that runs the loop.
bool lg_shown = false;            // a page of a graphics file has been read and shown
bool lg_open_failed = false;      // the last opening attempt failed (OPEN_FAILED, OPEN_FOREIGN)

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
        lg_open_failed = r == OPEN_FAILED || r == OPEN_FOREIGN;
        if (r != OPEN_FAILED && r != OPEN_FOREIGN && r != OPEN_DECLINED)
            break;                  // in use, or left open with a count of 0
    }
    int code = lgppag();
    lgpag(PAG_BIND);                // the output afresh: pen state unknown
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
    lg_shown = true;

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

int lg_exit_status()
{
    return !lg_shown && lg_open_failed ? EXIT_NOTHING : EXIT_NORMAL;
}

int zolfa_main(int argc, char **argv)
{
    lg_std_fds();
    if (argc >= 2 && std::strcmp(argv[1], "--help") == 0) {
        std::fputs(USAGE, stdout);
        exit(EXIT_NORMAL);
    }
    if (argc >= 2 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("zolfa (ZoLfA) %s\n", ZOLFA_VERSION);
        exit(EXIT_NORMAL);
    }
    lg_start(START_VIEWER, lg_tek_device(stdout));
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
    deferr(ERR_OPEN, 'C', 1, 1);                  // an unreadable file: counted, the 11th ends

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
    exit(lg_exit_status());
}
