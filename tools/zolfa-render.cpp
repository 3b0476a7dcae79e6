// zolfa-render.cpp -- graphics files and recorded Tek streams to SVG, PDF
// and PNG, without a terminal.
//
//   zolfa-render FILE.gf -o OUT [options]        every page as the viewer shows it
//   zolfa-render --tek STREAM -o OUT [options]   a recorded stream (a file or -)
//
// A graphics file is shown by the viewer's own code, in this process, into
// the picture device: lg_show_file (src/viewer/show.cpp) runs the opening
// step, the page search (--page), the page interpreter and its tiles in
// batch mode over the data file that $ZOLFA names (else the bundled one);
// the pipeline hands its points straight to the pages, as reals (--screen:
// the screen's whole addresses), the opening's messages go nowhere and the
// errors to standard error. A message record of the file shows on its page
// as alpha text where the viewer's band puts it on the terminal. The names written are told in one line on standard output (not
// with -q). Exit status: 0 done; 1 a usage fault, an output that cannot be
// written, a bound of the renderer reached (pages, files, alpha text; what
// was drawn up to it is written), nothing drawn; 2 the graphics file was
// refused or errors were raised while it was read; 3 the data file is
// missing (its own message).
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "api/start.h"
#include "core/genrle.h"
#include "core/zolcmn.h"
#include "plot/genplt.h"
#include "render/render.h"
#include "tek/tek.h"
#include "core/gfile.h"
#include "viewer/zolint.h"

namespace {

const char kUsage[] =
    "usage: zolfa-render FILE.gf -o OUT [options]\n"
    "       zolfa-render --tek STREAM -o OUT [options]\n"
    "\n"
    "Draws the pages of a ZoLfA graphics file as the viewer shows them in batch\n"
    "mode, or the pages of a recorded Tektronix 4010 stream (a file, or - for\n"
    "standard input), into SVG, PDF or PNG files. The format follows OUT's\n"
    "extension (.svg, .pdf, .png); several pages give OUT-1.EXT, OUT-2.EXT ...\n"
    "(PDF: one document of several pages). A graphics file is drawn at a finer\n"
    "resolution than the screen's addresses: curves come without steps.\n"
    "\n"
    "  -o OUT        the output file\n"
    "  --tek STREAM  render a recorded Tek stream instead of a graphics file\n"
    "  --page N      only page N (graphics file: its page number, found by the\n"
    "                viewer's page search; stream: the N-th page drawn)\n"
    "  --tiles       natural size: a page larger than the screen comes as its\n"
    "                tiles, one output page each (the viewer's STR Y)\n"
    "  --whole       natural size: a large page as one picture of all its tiles\n"
    "  --screen      a graphics file at the screen's 1024 x 780 addresses, as a\n"
    "                terminal shows it\n"
    "  --size WxH    PNG size in pixels (default 1024x780, one per address; at\n"
    "                most 16777216 pixels, 16384 a side: a larger --whole page\n"
    "                is drawn scaled down to that)\n"
    "  --width W     stroke width in screen addresses (default 1.25)\n"
    "  --dark        light on dark, as the screen shows it (default: dark on light)\n"
    "  --max-pages N at most N pages (default 10000)\n"
    "  --max-files N at most N files (default 1000)\n"
    "  -q            do not tell the names written\n"
    "  --help        this text\n"
    "  --version     the version\n"
    "\n"
    "The data file comes from the directory in $ZOLFA, else the bundled one.\n";

// The tool keeps to C's library: no C++ run-time is loaded at its start.
int fail(const char *what, const char *arg = "", const char *more = "", const char *rest = "")
{
    std::fprintf(stderr, "zolfa-render: %s%s%s%s%s\n", what, *arg ? ": " : "", arg, more, rest);
    return 1;
}

//-----------------------------------------------------------------------------
// [SECTION] A graphics file through the picture device
//-----------------------------------------------------------------------------
// Errors that a sound file raises too: points outside a window.
bool file_errors()
{
    for (int n = 1; n <= LG_NERR; ++n)
        if (n != ERR_WINDOW_PAGE && n != ERR_WINDOW_AREA && n != ERR_WINDOW_USER &&
            lgbcer.entries[n - 1].count > 0)
            return true;
    return false;
}

int render_stop() { return rndstop(); }         // a bound reached: no more pages

// A fatal error of the viewer's code ends the process inside a page: message
// 45, then what was drawn is written out all the same (close_at_exit).
[[noreturn]] void render_fatal(int status)
{
    lgwmsg(MSG_FATAL);
    lg_use_device(nullptr);
    std::exit(status);
}

// 0 done, 2 refused or damaged; the data file's absence ends the process.
int render_file(const char *path, int page, bool tiles, bool whole, bool screen)
{
    lg_start(START_VIEWER, nullptr);             // lgbcbc and lgbcfi start zero, as the
    lg_set_fatal(render_fatal);                   // viewer sets them
    const lg_device *dev = nullptr;
    int flags = (screen ? 0 : PIC_FINE) | (whole ? PIC_WHOLE : 0) | PIC_CALLER;
    if (lg_pic_open(flags, &dev) != 0)
        return fail("cannot start the pictures");
    lg_use_device(dev);
    lgpag(PAG_BIND);
    lg_show_how how = {page, (uint8_t)(tiles || whole), render_stop};
    int r = lg_show_file(path, &how);
    lg_use_device(nullptr);
    if (r == OPEN_FAILED || r == OPEN_FOREIGN || r == OPEN_DECLINED)
        return 2;
    return r == SHOW_NO_PAGE || file_errors() ? 2 : 0;
}

int render_stream(const char *path)
{
    FILE *in = std::strcmp(path, "-") == 0 ? stdin : std::fopen(path, "rb");
    if (!in)
        return fail("cannot read", path, ": ", std::strerror(errno));
    static uint8_t buf[65536];
    size_t n;
    while (!rndstop() && (n = std::fread(buf, 1, sizeof buf, in)) > 0)
        rndtek(buf, n);                           // a bound reached: the rest is not read
    bool bad = std::ferror(in);
    if (in != stdin)
        std::fclose(in);
    return bad ? fail("read error", path) : 0;
}

// The line that tells what was written: one name, or the first and the last.
void tell_written()
{
    static char first[sizeof rndres.first], last[sizeof rndres.last];
    auto shown = [](char *dst, const char *name) {   // control bytes as '?'
        size_t i = 0;
        for (; name[i]; ++i)
            dst[i] = lg_ctl_byte((unsigned char)name[i]) ? '?' : name[i];
        dst[i] = 0;
        return dst;
    };
    shown(first, rndres.first);
    shown(last, rndres.last);
    if (rndres.files == 1 && rndres.pages > 1)
        std::printf("wrote %s (%d pages)\n", first, rndres.pages);
    else if (rndres.files == 1)
        std::printf("wrote %s\n", first);
    else if (rndres.files == 2)
        std::printf("wrote %s and %s\n", first, last);
    else if (rndres.files > 2)
        std::printf("wrote %s .. %s (%d files)\n", first, last, rndres.files);
    std::fflush(stdout);
}

// 0 when what went to standard output arrived, else 1 with a message.
int written(const char *what)
{
    if (std::fflush(stdout) == 0 && !std::ferror(stdout))
        return 0;
    return fail("cannot write", what, ": ", std::strerror(errno));
}

bool parse_int(const char *s, int *v)
{
    char *end;
    errno = 0;
    long n = std::strtol(s, &end, 10);
    if (errno || end == s || *end || n < 1 || n > 1000000)
        return false;
    *v = (int)n;
    return true;
}

// The atexit path: a fatal error of the viewer's code ends the process
// inside a page; what was drawn is written out all the same.
bool g_open = false;
void close_at_exit()
{
    if (g_open) {
        g_open = false;
        std::fflush(nullptr);
        rndset.every = 0;                         // not the blank screen of the fatal exit
        rndcls();
    }
}

} // namespace

int main(int argc, char **argv)
{
    const char *input = nullptr, *out = nullptr;
    bool tek = false, tiles = false, whole = false, dark = false, quiet = false, screen = false;
    int page = 0, w = 0, h = 0, max_pages = RND_PAGES_MAX, max_files = RND_FILES_MAX;
    double width = 1.25;
    for (int i = 1; i < argc; ++i) {
        const char *a = argv[i];
        auto is = [a](const char *o) { return std::strcmp(a, o) == 0; };
        auto value = [&](const char *name) -> const char * {
            if (i + 1 >= argc) {
                fail("missing value after", name);
                std::exit(1);
            }
            return argv[++i];
        };
        if (is("--help") || is("-h")) {
            std::fputs(kUsage, stdout);
            return written("the help text");
        } else if (is("--version")) {
            std::printf("zolfa-render (ZoLfA) %s\n", ZOLFA_VERSION);
            return written("the version");
        } else if (is("-o")) {
            out = value("-o");
        } else if (is("--tek")) {
            tek = true;
            input = value("--tek");
        } else if (is("--page")) {
            if (!parse_int(value("--page"), &page))
                return fail("--page wants a page number from 1", argv[i]);
        } else if (is("--size")) {
            const char *s = value("--size");
            char x = 0, rest = 0;
            if (std::sscanf(s, "%d%c%d%c", &w, &x, &h, &rest) != 3 || (x != 'x' && x != 'X') ||
                w < 1 || h < 1 || w > RND_SIDE_MAX || h > RND_SIDE_MAX || (int64_t)w * h > RND_PIXELS_MAX)
                return fail("--size wants WxH in pixels, at most 16384 a side and 16777216 in all "
                            "(4096x4096)", s);
        } else if (is("--width")) {
            const char *s = value("--width");
            char *end;
            width = std::strtod(s, &end);
            if (end == s || *end || !(width > 0 && width <= 100))
                return fail("--width wants a stroke width above 0, at most 100", s);
        } else if (is("--max-pages")) {
            if (!parse_int(value("--max-pages"), &max_pages))
                return fail("--max-pages wants a number of pages from 1 to 1000000", argv[i]);
        } else if (is("--max-files")) {
            if (!parse_int(value("--max-files"), &max_files))
                return fail("--max-files wants a number of files from 1 to 1000000", argv[i]);
        } else if (is("-q") || is("--quiet")) {
            quiet = true;
        } else if (is("--dark")) {
            dark = true;
        } else if (is("--tiles")) {
            tiles = true;
        } else if (is("--whole")) {
            whole = true;
        } else if (is("--screen")) {
            screen = true;
        } else if (a[0] == '-' && a[1] != 0) {
            return fail("unknown option", a, " (see --help)");
        } else if (!input) {
            input = argv[i];
        } else {
            return fail("one input only", a);
        }
    }
    if (!input || !out)
        return fail("an input and -o OUT are needed (see --help)");
    if (std::strlen(out) >= sizeof rndset.out - 16)
        return fail("output name too long");

    std::snprintf(rndset.out, sizeof rndset.out, "%s", out);
    rndset.page = tek ? page : 0;                 // a graphics file's page is found by the search
    rndset.png_w = w;
    rndset.png_h = h;
    rndset.width = width;
    rndset.dark = dark;
    rndset.every = !tek;
    rndset.max_pages = max_pages;
    rndset.max_files = max_files;
    rndset.notes = stderr;
    if (rndopn() != 0)
        return fail("the output name must end in .svg, .pdf or .png", out);
    g_open = true;
    std::atexit(close_at_exit);

    int status = tek ? render_stream(input) : render_file(input, page, tiles, whole, screen);
    g_open = false;
    int r = rndcls();                             // its failures are told as they happen
    if (!quiet)
        tell_written();
    if (r == RND_E_NOPAGE && status == 0) {
        if (page)
        {
            char n[16];
            std::snprintf(n, sizeof n, "%d", page);
            return fail("no such page", n);
        }
        return fail("nothing drawn", input);
    }
    if (r != 0 && r != RND_E_NOPAGE)
        return 1;                                 // the output before the file's own errors
    return status;
}
