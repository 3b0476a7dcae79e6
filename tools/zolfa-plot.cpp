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
// The Tek stream goes to standard output, or with -o into a file through the
// library's output devices: .tek the stream itself, .svg .pdf .png a picture,
// .gf a graphics file for the viewer.
// Exit status: 0 drawn; 1 a usage fault; 2 a file that cannot be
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
#include "api/output.h"
#include "core/genrle.h"
#include "core/zolcmn.h"
#include "input/stpiot.h"
#include "plot/genplt.h"
#include "plotdraw.h"
#include "plotread.h"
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
// [SECTION] Output and the drawing
//-----------------------------------------------------------------------------
// - check_output()  a name whose kind the output devices do not know: usage
// - start_drawing() the drawing opened on its output, page 1 begun
//
// The output is the library's: the terminal (standard output) without -o,
// else the device of the name's extension (defusc), which writes the file
// under a temporary name and gives it its name at the end (fine); a device,
// a pipe or a symbolic link given as the output is written through.

// 0, or the exit status for a name the output devices would refuse.
int check_output(const std::string &name)
{
    if (name.empty())
        return 0;
    size_t dot = name.rfind('.'), slash = name.rfind('/');
    std::string ext = dot == std::string::npos || (slash != std::string::npos && dot < slash) ? "" : name.substr(dot);
    for (char &c : ext)
        c = (char)std::tolower((unsigned char)c);
    if (ext != ".tek" && ext != ".svg" && ext != ".pdf" && ext != ".png" && ext != ".gf")
        return fail("-o " + name + ": the name must end in .svg, .pdf, .png, .gf or .tek");
    return 0;
}

// The drawing opened on its output: no pause before the first page, the
// pauses between pages and at the end only when wait (a person at a
// terminal), points outside a chosen range no fault; the page's size.
void start_drawing(const std::string &out, bool wait, double width, double height)
{
    defusc(out.empty() ? "-" : out.c_str());   // without -o the terminal, not ZOLFA_OUT's choice
    defbat(1);                                   // no pause before the first page
    inizio();
    lggraf.batch = wait ? 0 : 1;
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

    if (int st = check_output(o.out))
        return st;
    size_t dot = o.out.rfind('.');
    if (!o.out.empty() && dot != std::string::npos && strcasecmp(o.out.c_str() + dot, ".tek") != 0)
        o.columns = 16;                          // a picture or a graphics file: finer columns
    bool wait = !o.batch && o.out.empty() && isatty(0) && isatty(1);
    start_drawing(o.out, wait, o.width, o.height);
    int file_dash[11];
    std::memcpy(file_dash, lgbcge.dash, sizeof file_dash);
    int status = 0;
    for (size_t p = 0; p < pages.size(); ++p) {
        if (p > 0)
            pagina();                            // (the pause between pages when waiting)
        if (!plot::draw_page(o, pages[p], file_dash)) {
            std::fprintf(stderr, "zolfa-plot: the range of -x or -y leaves no values to show%s\n",
                         o.logx || o.logy ? " (a logarithmic axis needs values above 0)" : "");
            status = 1;
            break;
        }
    }
    lg_lift_park();
    lgpag(PAG_FLUSH);
    if (wait) {
        lggraf.last_page = 1;
        lgspag();                                // a key ends it, then the screen is cleared
        lgpag(PAG_CLEAR);
    }
    lg_out_finish();                             // a file's output takes its name
    return status;
}
