// zolfa-render.cpp -- graphics files and recorded Tek streams to SVG, PDF
// and PNG, without a terminal.
//
//   zolfa-render FILE.gf -o OUT [options]        every page as the viewer shows it
//   zolfa-render --tek STREAM -o OUT [options]   a recorded stream (a file or -)
//
// A graphics file is shown by the viewer's own code, in this process: the
// opening step, the page search (--page), the page interpreter and its tiles
// run in batch mode over the data file that $ZOLFA names (else the bundled
// one), their Tek stream goes through a stream in memory to the renderer, the
// dialogue's messages to nowhere and the errors to standard error. A message
// record of the file shows on its page as alpha text, as it does on the
// terminal. The names written are told in one line on standard output (not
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
#include <string>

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
    "(PDF: one document of several pages).\n"
    "\n"
    "  -o OUT        the output file\n"
    "  --tek STREAM  render a recorded Tek stream instead of a graphics file\n"
    "  --page N      only page N (graphics file: its page number, found by the\n"
    "                viewer's page search; stream: the N-th page drawn)\n"
    "  --tiles       natural size: a page larger than the screen comes as its\n"
    "                tiles, one output page each (the viewer's STR Y)\n"
    "  --whole       natural size: a large page as one picture of all its tiles\n"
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

int fail(const char *what, const std::string &arg = "")
{
    std::fprintf(stderr, "zolfa-render: %s%s%s\n", what, arg.empty() ? "" : ": ", arg.c_str());
    return 1;
}

//-----------------------------------------------------------------------------
// [SECTION] The viewer's stream into the renderer
//-----------------------------------------------------------------------------
ssize_t tek_write(void *, const char *bytes, size_t n)
{
    rndtek((const uint8_t *)bytes, n);
    return (ssize_t)n;
}

// --whole: each tile is placed by how far its centre lies from the first
// tile's, carried through the device transform. At the first tile the page's
// extent is known: the screens of the corner tiles span it, cut to the
// picture when there are several.
bool   g_first_tile = true;
double g_ctr_x0, g_ctr_y0;

void tile_offset(double dx, double dy, double *x, double *y)
{
    const double *f = lgbccf.fwd;
    *x = f[0] * dx + f[1] * dy;
    *y = f[2] * dx + f[3] * dy;
}

void whole_extent()
{
    const lgbccf_rec &f = lgbccf;
    bool tiled = (f.tile_dx != 0 || f.tile_dy != 0) && f.tiles_x * f.tiles_y > 1;
    if (!tiled)
        return;                                    // one screen
    double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
    for (int c = 0; c < 4; ++c) {                  // the corner tiles' screens
        double ox, oy;
        tile_offset((c & 1) * (f.tiles_x - 1) * f.tile_dx, (c >> 1) * (f.tiles_y - 1) * f.tile_dy, &ox, &oy);
        x0 = std::fmin(x0, ox), x1 = std::fmax(x1, ox + RND_SCREEN_W);
        y0 = std::fmin(y0, oy), y1 = std::fmax(y1, oy + RND_SCREEN_H);
    }
    double px0 = 1e300, py0 = 1e300, px1 = -1e300, py1 = -1e300;
    for (int c = 0; c < 4; ++c) {                  // the graphic window's corners on the screen
        double ox, oy;
        tile_offset(f.grl_win[c & 1] - f.ctr_x, f.grl_win[2 + (c >> 1)] - f.ctr_y, &ox, &oy);
        px0 = std::fmin(px0, ox + f.dev_cx), px1 = std::fmax(px1, ox + f.dev_cx);
        py0 = std::fmin(py0, oy + f.dev_cy), py1 = std::fmax(py1, oy + f.dev_cy);
    }
    x0 = std::fmax(x0, std::floor(px0));           // whole addresses, the last one included
    y0 = std::fmax(y0, std::floor(py0));
    x1 = std::fmin(x1, std::floor(px1) + 1);
    y1 = std::fmin(y1, std::floor(py1) + 1);
    rndext(x0, y0, x1, y1);
}

void whole_clear()
{
    if (g_first_tile) {
        g_ctr_x0 = lgbccf.ctr_x;
        g_ctr_y0 = lgbccf.ctr_y;
        g_first_tile = false;
        whole_extent();
        rndoff(0, 0);
        return;
    }
    double x, y;
    tile_offset(lgbccf.ctr_x - g_ctr_x0, lgbccf.ctr_y - g_ctr_y0, &x, &y);
    rndoff(x, y);
}

// Errors that a sound file raises too: points outside a window.
bool file_errors()
{
    for (int n = 1; n <= LG_NERR; ++n)
        if (n != ERR_WINDOW_PAGE && n != ERR_WINDOW_AREA && n != ERR_WINDOW_USER &&
            lgbcer.entries[n - 1].count > 0)
            return true;
    return false;
}

// Shows the page whose block the reader stands at, as the viewer's loop does;
// the end code, or 0 when the file has no page there.
int show_page(bool whole)
{
    if (lg_page_header() < 0)
        return 0;                                 // the file has ended
    if (whole) {
        g_first_tile = true;
        rndgrp(1);
    }
    int r = lgcflg();
    if (whole)
        rndgrp(0);
    return r;
}

// 0 done, 2 refused or damaged; the data file's absence ends the process.
int render_file(const char *path, int page, bool tiles, bool whole)
{
    lg_start(START_VIEWER, nullptr);                       // lgbcbc and lgbcfi start zero, as the
    lgcpst(path, lgbcfi.file_name, (int)sizeof lgbcfi.file_name);   // viewer sets them

    FILE *quiet = std::fopen("/dev/null", "w");
    static const char yes[] = "y\n";              // the opening step's question
    FILE *answer = fmemopen((void *)yes, sizeof yes - 1, "r");
    cookie_io_functions_t io = {nullptr, tek_write, nullptr, nullptr};
    FILE *tek = fopencookie(nullptr, "w", io);
    if (!quiet || !answer || !tek)
        return fail("cannot set up the streams");
    lgbcio.out = quiet;
    lgbcio.err = stderr;
    lgbcio.in = answer;
    lggraf.batch = 1;
    lggraf.ansi_input = 0;
    lggraf.auto_advance = 0;
    if (tiles || whole) {                         // the viewer's STR Y
        lgbccf.fit_mode = lgbccf.fit_mode < 0 ? -FIT_TILE : FIT_TILE;
        lgbccf.xform_ok = 0;
    }
    if (whole)
        rndset.on_clear = whole_clear;

    int r = lgapre();
    if (r == OPEN_FAILED || r == OPEN_FOREIGN || r == OPEN_DECLINED)
        return 2;

    // The Tek stream device writes into the renderer while the pages are
    // shown (a page numbered 0 binds it again); the file's message records
    // go the same way, as on the terminal.
    lg_use_device(lg_tek_device(tek));
    lgpag(PAG_BIND);
    lgbcio.out = tek;
    if (page > 0) {
        char text[16];
        std::snprintf(text, sizeof text, "%d", page);
        if (page > lgbcfi.page_count || lgtpag(page) != ACT_PAGE)
            lgerr(ERR_PAGE_NOT_FOUND, text);
        else
            show_page(whole);
    } else {
        for (;;) {
            int code = show_page(whole);
            if (code <= 0 || code == GF_CMD_LAST || rndstop())
                break;                            // end of the file, its last page, a bound
            if (lgppag() != ACT_NEXT)             // batch mode: the next page at once
                break;
        }
    }
    lgpag(PAG_FLUSH);
    std::fflush(tek);
    lg_use_device(nullptr);
    lgbcio.out = quiet;
    std::fclose(tek);
    return file_errors() ? 2 : 0;
}

int render_stream(const char *path)
{
    FILE *in = std::strcmp(path, "-") == 0 ? stdin : std::fopen(path, "rb");
    if (!in)
        return fail("cannot read", std::string(path) + ": " + std::strerror(errno));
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
    auto shown = [](const char *name) {
        std::string s = name;
        for (char &c : s)
            if (lg_ctl_byte((unsigned char)c))
                c = '?';
        return s;
    };
    if (rndres.files == 1 && rndres.pages > 1)
        std::printf("wrote %s (%d pages)\n", shown(rndres.first).c_str(), rndres.pages);
    else if (rndres.files == 1)
        std::printf("wrote %s\n", shown(rndres.first).c_str());
    else if (rndres.files == 2)
        std::printf("wrote %s and %s\n", shown(rndres.first).c_str(), shown(rndres.last).c_str());
    else if (rndres.files > 2)
        std::printf("wrote %s .. %s (%d files)\n", shown(rndres.first).c_str(), shown(rndres.last).c_str(),
                    rndres.files);
    std::fflush(stdout);
}

// 0 when what went to standard output arrived, else 1 with a message.
int written(const char *what)
{
    if (std::fflush(stdout) == 0 && !std::ferror(stdout))
        return 0;
    return fail("cannot write", std::string(what) + ": " + std::strerror(errno));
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
    bool tek = false, tiles = false, whole = false, dark = false, quiet = false;
    int page = 0, w = 0, h = 0, max_pages = RND_PAGES_MAX, max_files = RND_FILES_MAX;
    double width = 1.25;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&](const char *name) -> const char * {
            if (i + 1 >= argc) {
                fail("missing value after", name);
                std::exit(1);
            }
            return argv[++i];
        };
        if (a == "--help" || a == "-h") {
            std::fputs(kUsage, stdout);
            return written("the help text");
        } else if (a == "--version") {
            std::printf("zolfa-render (ZoLfA) %s\n", ZOLFA_VERSION);
            return written("the version");
        } else if (a == "-o") {
            out = value("-o");
        } else if (a == "--tek") {
            tek = true;
            input = value("--tek");
        } else if (a == "--page") {
            if (!parse_int(value("--page"), &page))
                return fail("--page wants a page number from 1", argv[i]);
        } else if (a == "--size") {
            const char *s = value("--size");
            char x = 0, rest = 0;
            if (std::sscanf(s, "%d%c%d%c", &w, &x, &h, &rest) != 3 || (x != 'x' && x != 'X') ||
                w < 1 || h < 1 || w > RND_SIDE_MAX || h > RND_SIDE_MAX || (int64_t)w * h > RND_PIXELS_MAX)
                return fail("--size wants WxH in pixels, at most 16384 a side and 16777216 in all "
                            "(4096x4096)", s);
        } else if (a == "--width") {
            const char *s = value("--width");
            char *end;
            width = std::strtod(s, &end);
            if (end == s || *end || !(width > 0 && width <= 100))
                return fail("--width wants a stroke width above 0, at most 100", s);
        } else if (a == "--max-pages") {
            if (!parse_int(value("--max-pages"), &max_pages))
                return fail("--max-pages wants a number of pages from 1 to 1000000", argv[i]);
        } else if (a == "--max-files") {
            if (!parse_int(value("--max-files"), &max_files))
                return fail("--max-files wants a number of files from 1 to 1000000", argv[i]);
        } else if (a == "-q" || a == "--quiet") {
            quiet = true;
        } else if (a == "--dark") {
            dark = true;
        } else if (a == "--tiles") {
            tiles = true;
        } else if (a == "--whole") {
            whole = true;
        } else if (a.size() > 1 && a[0] == '-' && a != "-") {
            return fail("unknown option", a + " (see --help)");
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

    int status = tek ? render_stream(input) : render_file(input, page, tiles, whole);
    g_open = false;
    int r = rndcls();                             // its failures are told as they happen
    if (!quiet)
        tell_written();
    if (r == RND_E_NOPAGE && status == 0) {
        if (page)
            return fail("no such page", std::to_string(page));
        return fail("nothing drawn", input);
    }
    if (r != 0 && r != RND_E_NOPAGE)
        return 1;                                 // the output before the file's own errors
    return status;
}
