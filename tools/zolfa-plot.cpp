// zolfa-plot.cpp -- data files plotted with axes, ticks, labels and a key,
// on a Tek terminal or into a picture.
//
//   zolfa-plot [options] [FILE|-]...
//
// The options are parsed and every file is read once (plotread.h) before
// anything is drawn; then each page (one, or with --pages one a file) is laid
// out and drawn by plotdraw.h: the data's ranges rounded out to their ticks,
// the frame (utcorn) with its labels and titles round the graphic area, the
// series in turn (lines, dashes, markers, a pen each), the key where it covers
// the fewest points, the title above. This file reads, opens the drawing and
// its output, and waits for the key at the end.
// The Tek stream goes to standard output, or with -o into a file: .tek the
// stream itself, .svg .pdf .png drawn from it by the renderer in this process
// (the one function use_output, until the library's output devices take
// -o over). Exit status: 0 drawn; 1 a usage fault; 2 a file that cannot be
// read or written, a column that is not there, or under --strict a line that
// cannot be read.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

#include "api/axes.h"
#include "core/genrle.h"
#include "core/zolcmn.h"
#include "input/stpiot.h"
#include "plot/genplt.h"
#include "plotdraw.h"
#include "plotread.h"
#include "render/render.h"
#include "tek/tek.h"
#include "zolfa.h"

using plot::Options;

namespace {

int fail(const std::string &what)
{
    std::fprintf(stderr, "zolfa-plot: %s\n", what.c_str());
    return 1;
}

//-----------------------------------------------------------------------------
// [SECTION] Reading
//-----------------------------------------------------------------------------
// 0, or the exit status after a file that cannot be read.
int read_files(const Options &o, std::vector<plot::Series> *series, long *bad)
{
    static char buf[1 << 18];                    // read in blocks of 256 KiB
    plot::Reader reader(o.spec, *series);
    *bad = 0;
    bool stdin_used = false;
    for (const std::string &name : o.files) {
        bool in = name == "-";
        if (in && stdin_used)
            continue;                            // standard input is read once
        stdin_used = stdin_used || in;
        int fd = in ? 0 : open(name.c_str(), O_RDONLY);
        if (fd < 0) {
            std::fprintf(stderr, "zolfa-plot: cannot read %s: %s\n", name.c_str(), std::strerror(errno));
            return 2;
        }
        reader.begin(name);
        for (;;) {
            ssize_t n = read(fd, buf, sizeof buf);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                std::fprintf(stderr, "zolfa-plot: cannot read %s: %s\n", name.c_str(), std::strerror(errno));
                if (!in)
                    close(fd);
                return 2;
            }
            if (n == 0)
                break;
            reader.feed(buf, (size_t)n);
            if (!reader.report().error.empty())
                break;
        }
        if (!in)
            close(fd);
        reader.end();
        const plot::Report &r = reader.report();
        if (!r.error.empty()) {
            std::fprintf(stderr, "zolfa-plot: %s: %s\n", name.c_str(), r.error.c_str());
            return 2;
        }
        if (r.bad > 0)
            std::fprintf(stderr, "zolfa-plot: %s:%ld: %s; %ld line%s skipped\n", name.c_str(), r.first_bad,
                         r.why.c_str(), r.bad, r.bad == 1 ? "" : "s");
        if (r.dropped > 0)
            std::fprintf(stderr, "zolfa-plot: %s: %ld value%s %s left out\n", name.c_str(), r.dropped,
                         r.dropped == 1 ? "" : "s",
                         o.polar ? "with a negative radius" : "of 0 or less on a logarithmic axis");
        *bad += r.bad + (o.strict ? r.dropped : 0);
    }
    return 0;
}

//-----------------------------------------------------------------------------
// [SECTION] Output
//-----------------------------------------------------------------------------
// - use_output()   where the picture goes: the terminal, or a file by its name
// - page_begin(), page_end()  a picture file's page
// - end_output()   the file in place under its name
//
// The library's output devices (defusc, ZOLFA_OUT) will take over what
// use_output does here: until then a picture is drawn by the renderer from the
// Tek stream in this process, as zolfa-render --tek draws a recorded one. The
// file is written under a temporary name in its directory and renamed onto
// the name asked for at the end; a device, a pipe or a symbolic link given as
// the output is written through, never replaced.
enum OutKind { OUT_TERM, OUT_TEK, OUT_PICTURE };

struct OutState {
    OutKind kind = OUT_TERM;
    std::string target;                          // the name asked for
    std::string temp;                            // what is written meanwhile
    FILE *file = nullptr;                        // the Tek stream's file
    std::vector<std::string> temps;              // temporary files to remove on failure
    bool open = false;
};
OutState g_out;

void remove_temps()
{
    for (const std::string &t : g_out.temps)
        unlink(t.c_str());
    g_out.temps.clear();
}

void at_exit()                                   // a fatal error of the library ends the run
{
    if (g_out.open)
        remove_temps();
}

ssize_t render_write(void *, const char *bytes, size_t n)
{
    rndtek((const uint8_t *)bytes, n);
    return (ssize_t)n;
}

// NAME-k.EXT for page k of a picture file NAME.EXT.
std::string page_name(const std::string &name, int k)
{
    size_t slash = name.rfind('/'), dot = name.rfind('.');
    size_t base = dot != std::string::npos && (slash == std::string::npos || dot > slash) ? dot : name.size();
    return name.substr(0, base) + "-" + std::to_string(k) + name.substr(base);
}

// 0, or the exit status (a name whose kind is not known, a directory that
// cannot be written). After start_drawing: lgbcio.tek is bound.
int use_output(const std::string &name)
{
    g_out = OutState();
    if (name.empty())
        return 0;
    size_t dot = name.rfind('.'), slash = name.rfind('/');
    std::string ext = dot == std::string::npos || (slash != std::string::npos && dot < slash) ? "" : name.substr(dot);
    for (char &c : ext)
        c = (char)std::tolower((unsigned char)c);
    if (ext == ".gf")
        return fail("-o " + name + ": graphics files come with the library's output devices; "
                    "use .svg, .pdf, .png or .tek");
    if (ext != ".tek" && ext != ".svg" && ext != ".pdf" && ext != ".png")
        return fail("-o " + name + ": the name must end in .svg, .pdf, .png or .tek");
    std::string dir = slash == std::string::npos ? "" : name.substr(0, slash + 1);
    std::string base = slash == std::string::npos ? name : name.substr(slash + 1);
    g_out.target = name;
    g_out.temp = dir + ".zolfa-plot-" + std::to_string(getpid()) + "-" + base;
    if (g_out.temp.size() >= sizeof rndset.out - 16)
        return fail("-o " + name + ": the name is too long");
    g_out.open = true;
    std::atexit(at_exit);
    if (ext == ".tek") {
        g_out.kind = OUT_TEK;
        g_out.file = std::fopen(g_out.temp.c_str(), "wbx");
        if (!g_out.file) {
            std::fprintf(stderr, "zolfa-plot: cannot write %s: %s\n", name.c_str(), std::strerror(errno));
            g_out.open = false;
            return 2;
        }
        g_out.temps.push_back(g_out.temp);
        lgbcio.tek = g_out.file;
        return 0;
    }
    g_out.kind = OUT_PICTURE;
    std::snprintf(rndset.out, sizeof rndset.out, "%s", g_out.temp.c_str());
    rndset.page = 0;
    rndset.png_w = rndset.png_h = 0;
    rndset.width = 1.25;
    rndset.dark = 0;
    rndset.every = 0;
    rndset.on_clear = nullptr;
    if (rndopn() != 0)
        return fail("-o " + name + ": the name must end in .svg, .pdf, .png or .tek");
    cookie_io_functions_t io = {nullptr, render_write, nullptr, nullptr};
    g_out.file = fopencookie(nullptr, "w", io);
    if (!g_out.file)
        return fail("cannot set up the renderer's stream");
    lgbcio.tek = g_out.file;
    return 0;
}

// A page of a picture file: the renderer's page is the page's own extent.
void page_begin()
{
    if (g_out.kind != OUT_PICTURE)
        return;
    rndgrp(1);
    double x0, y0, x1, y1;
    lgcvgf(0, 0, &x0, &y0);
    lgcvgf(lgbc2d.win[0][1], lgbc2d.win[0][3], &x1, &y1);
    rndext(std::floor(std::fmin(x0, x1)), std::floor(std::fmin(y0, y1)), std::floor(std::fmax(x0, x1)) + 1,
           std::floor(std::fmax(y0, y1)) + 1);
}

void page_end()
{
    if (g_out.kind == OUT_PICTURE) {
        std::fflush(g_out.file);
        rndgrp(0);
    }
}

// The finished temporary file onto the target: renamed, or copied into a
// target that is not a plain file. False with errno set on failure.
bool place(const std::string &temp, const std::string &target)
{
    struct stat st;
    if (lstat(target.c_str(), &st) != 0 || S_ISREG(st.st_mode))
        return std::rename(temp.c_str(), target.c_str()) == 0;
    int in = open(temp.c_str(), O_RDONLY), out = open(target.c_str(), O_WRONLY | O_TRUNC);
    bool ok = in >= 0 && out >= 0;
    static char buf[65536];
    while (ok) {
        ssize_t n = read(in, buf, sizeof buf);
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        for (ssize_t k = 0; k < n && ok;) {
            ssize_t w = write(out, buf + k, (size_t)(n - k));
            ok = w > 0;
            k += w > 0 ? w : 0;
        }
    }
    int e = errno;
    if (in >= 0)
        close(in);
    if (out >= 0 && close(out) != 0 && ok) {
        ok = false;
        e = errno;
    }
    unlink(temp.c_str());
    errno = e;
    return ok;
}

// 0, or 2 when the file could not be written (it is then removed).
int end_output()
{
    if (g_out.kind == OUT_TERM)
        return 0;
    std::string failed;
    int err = 0;
    if (g_out.kind == OUT_TEK) {
        bool ok = std::fflush(g_out.file) == 0 && !std::ferror(g_out.file);
        err = errno;
        ok = std::fclose(g_out.file) == 0 && ok;
        lgbcio.tek = nullptr;
        if (!ok || !place(g_out.temp, g_out.target)) {
            err = err ? err : errno;
            failed = g_out.target;
        }
    } else {
        std::fclose(g_out.file);
        lgbcio.tek = nullptr;
        int pages = rndcnt();
        if (rndcls() != 0) {
            failed = g_out.target;
            err = EIO;
            for (int k = 1; k <= pages + 1; ++k)
                unlink(page_name(g_out.temp, k).c_str());
            unlink(g_out.temp.c_str());
        } else if (pages <= 1 || (g_out.target.size() >= 4 &&
                                      strcasecmp(g_out.target.c_str() + g_out.target.size() - 4, ".pdf") == 0)) {
            if (!place(g_out.temp, g_out.target)) {
                err = errno;
                failed = g_out.target;
            }
        } else {
            for (int k = 1; k <= pages; ++k)
                if (!place(page_name(g_out.temp, k), page_name(g_out.target, k)) && failed.empty()) {
                    err = errno;
                    failed = page_name(g_out.target, k);
                }
        }
    }
    if (!failed.empty())
        remove_temps();
    g_out.temps.clear();
    g_out.open = false;
    if (!failed.empty()) {
        std::fprintf(stderr, "zolfa-plot: cannot write %s: %s\n", failed.c_str(), std::strerror(err ? err : EIO));
        return 2;
    }
    return 0;
}

//-----------------------------------------------------------------------------
// [SECTION] The drawing
//-----------------------------------------------------------------------------
// The drawing opened as inizio opens it, without its pause before the first
// page (the library's start-up routine will take its place): the data file,
// the records, the Tek output on standard output, page 1.
void start_drawing(double width, double height)
{
    lg_std_fds();
    lg_open_data(1);
    lginit();
    lgpag(PAG_BIND);
    lggraf.tek_pen = TEK_PEN_UNKNOWN;
    lgpen(-1);
    lggraf.prompt_mode = 0;                      // the pause at the end waits quietly
    lggraf.pause_notice = 0;
    lggraf.auto_advance = 0;
    for (int e : {ERR_WINDOW_PAGE, ERR_WINDOW_AREA, ERR_WINDOW_USER})
        deferr(e, 'G', 0, 0);                    // points outside a chosen range: not a fault
    defpag(width, height);
}

} // namespace

int main(int argc, char **argv)
{
    Options o;
    bool done;
    if (int st = plot::parse_options(argc, argv, &o, &done); st != 0 || done)
        return st;
    std::vector<plot::Series> series;
    series.reserve(plot::SERIES_MAX);
    long bad = 0;
    if (int st = read_files(o, &series, &bad))
        return st;
    if (o.strict && bad > 0) {
        std::fprintf(stderr, "zolfa-plot: --strict: %ld line%s or value%s not read; nothing drawn\n", bad,
                     bad == 1 ? "" : "s", bad == 1 ? "" : "s");
        return 2;
    }
    size_t points = 0;
    for (const plot::Series &s : series)
        points += s.valid;
    if (points == 0)
        std::fprintf(stderr, "zolfa-plot: no points to plot\n");

    std::vector<plot::Page> pages = plot::make_pages(o, series);

    start_drawing(o.width, o.height);
    if (int st = use_output(o.out))
        return st;
    int file_dash[11];
    std::memcpy(file_dash, lgbcge.dash, sizeof file_dash);
    bool wait = !o.batch && o.out.empty() && isatty(0) && isatty(1);
    int status = 0;
    for (size_t p = 0; p < pages.size(); ++p) {
        if (p > 0) {
            lg_lift_park();
            lgpag(PAG_FLUSH);
            if (wait)
                lgspag();
            lgpag(PAG_NEW + (int)p);                // the screen cleared
        } else {
            lgpag(PAG_NEW);
        }
        page_begin();
        if (!plot::draw_page(o, pages[p], file_dash)) {
            std::fprintf(stderr, "zolfa-plot: the range of -x or -y leaves no values to show%s\n",
                         o.logx || o.logy ? " (a logarithmic axis needs values above 0)" : "");
            status = 1;
        }
        lg_lift_park();
        lgpag(PAG_FLUSH);
        page_end();
        if (status)
            break;
    }
    if (wait && status == 0) {
        lggraf.last_page = 1;
        lgspag();                                // a key ends it
        lgpag(PAG_CLEAR);
    }
    int st = end_output();
    return status ? status : st;
}
