// driver.cpp -- the viewer's entry and main loop.
// zolfa_main brings the records up from zolfa.dat, names the graphics file
// and then passes control by one next-action code between the options
// dialogue, the opening step, the page interpreter and the page commands.
// The loop draws nothing and reads no keys itself. "--help" (or "-h") and
// "--version" as the argument print the usage or the version and end at
// once, before the data file is looked for; "./--help" names a file of that
// name. A graphics file that will not open is named at once, before the
// dialogue, with the reason.
// A file that ends where a page would begin ends the viewer as the request
// for a page after the last one does: silently when the file stops at a
// block boundary, after the reader's one error 51 when the last block is
// incomplete. The viewer ends with status 1 (EXIT_NOTHING) when it has shown
// no page and the last file it tried could not be opened or was not a
// graphics file of this system; a declined file is no failure.
// Records: lgbcfi, lgfile, lgbcge.page, lggraf (timed advance, tek_pen),
// lgbcbc.
#include "viewer/zolint.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

#include "api/start.h"
#include "core/genrle.h"
#include "core/zolcmn.h"
#include "input/stpiot.h"
#include "tek/tek.h"
#include "core/gfile.h"
#include "zolfa.h"

constexpr int MSG_START = 64;
constexpr int MSG_LAST_PROMPT = 128;   // the page prompt after the file's last page
constexpr int MSG_HINT        = 106;   // how to go on, before the dialogue's first prompt

// The usage and the version are the program's own texts, not catalogue
// messages: they must be there when the data file is not.
constexpr char USAGE[] =                  // lines of at most 72: a Tek line holds 74
    "Usage: zolfa [graphics-file]\n"
    "       zolfa --help | -h | --version\n"
    "\n"
    "Shows a ZoLfA graphics file (default: grafic.dat) page by page on a\n"
    "terminal that speaks the Tektronix 4010 protocol, such as xterm -t.\n"
    "The options dialogue comes first, then the question whether to show\n"
    "the file, then a page command after every page.\n"
    "\n"
    "Environment: ZOLFA names the directory of the data file zolfa.dat.\n"
    "The dialogue keywords (FIN, FAT, ROT, STR, FIL, ABO ...; ? lists them)\n"
    "and the page commands (Enter, =n, +n, -n, A, O, Q) are described in\n"
    "zolfa(1): %s.\n"
    "A graphics file named --help or -h is given as ./--help or ./-h.\n";

#ifndef ZOLFA_BIN_TO_MAN
#define ZOLFA_BIN_TO_MAN "../share/man/man1"   // the installed page, from the program's directory
#endif
#ifndef ZOLFA_SOURCE_MAN
#define ZOLFA_SOURCE_MAN ""                    // the page in the source tree
#endif

//-----------------------------------------------------------------------------
// [SECTION] Helpers
//-----------------------------------------------------------------------------
// - lgcpst()  bounded string copy; the length copied
// - lg_usage() the usage, with the way to the manual page
// - lg_told()  the end after the usage or the version: whether it arrived

namespace {

// "man zolfa" when the page is installed beside the program; else the page
// of the source tree: "./zolfa.1" from the tree's top, its path elsewhere.
void lg_usage()
{
    char exe[4096], page[4096 + 64];
    const char *man = "man ./zolfa.1 (in the source tree)";
    ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    char *slash = n > 0 ? (exe[n] = 0, std::strrchr(exe, '/')) : nullptr;
    if (slash) {
        *slash = 0;
        std::snprintf(page, sizeof page, "%s/%s/zolfa.1", exe, ZOLFA_BIN_TO_MAN);
    }
    struct stat here, src;
    if (slash && access(page, R_OK) == 0) {
        man = "man zolfa";
    } else if (stat(ZOLFA_SOURCE_MAN, &src) == 0) {
        if (stat("zolfa.1", &here) == 0 && here.st_ino == src.st_ino && here.st_dev == src.st_dev) {
            man = "man ./zolfa.1";
        } else {
            std::snprintf(page, sizeof page, "man %s", ZOLFA_SOURCE_MAN);
            man = page;
        }
    }
    std::printf(USAGE, man);
}

// The end after --help or --version: status 0 when the text arrived, else
// 2, as for a picture that cannot be written, with the system's reason (the
// data file is not read for these, so the words are the program's own).
[[noreturn]] void lg_told(const char *what)
{
    errno = 0;
    if (std::fflush(stdout) == 0 && !std::ferror(stdout))
        exit(EXIT_NORMAL);
    std::fprintf(stderr, "zolfa: cannot write %s: %s\n", what, std::strerror(errno ? errno : EIO));
    exit(2);
}

} // namespace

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
        lg_place_home();            // the dialogue from the top left of a cleared screen
    else
        lg_place_flow();
    lgwmsg(MSG_HINT);               // once a dialogue, not again after a failed opening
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
    lg_pause_prompt(*last ? MSG_LAST_PROMPT : 0);   // the same file's last page again
    int code = lgppag();
    lgpag(PAG_BIND);                // the output afresh: pen state unknown
    return code;
}

// Reads the page that begins at the next block and shows it; the next code.
// *stop is set when the file has no page there.
int lg_do_page(bool *last, bool *stop)
{
    lg_place_beam();                 // messages of the drawing stand in the band too
    lg_pause_prompt(0);              // between tiles: the page prompt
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
    if (r > 0) {
        lg_place_band();             // the page is on the screen: its texts in the band
        lg_pause_prompt(*last ? MSG_LAST_PROMPT : 0);   // the next page would end the viewer
        r = lgppag();
    }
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
    if (argc >= 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        lg_usage();
        lg_told("the usage");
    }
    if (argc >= 2 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("zolfa (ZoLfA) %s\n", ZOLFA_VERSION);
        lg_told("the version");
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
    lg_place_start();
    lgwmsg(MSG_START, start);
    lg_gfile_check();                             // a file that will not open: said now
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
    lg_place_home();
    exit(lg_exit_status());
}
