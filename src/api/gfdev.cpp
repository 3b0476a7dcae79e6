// gfdev.cpp -- the graphics-file device: the library's drawing recorded as a
// graphics file of this system, through the writer (scrfil.h).
//
// The device takes the drawing at the graphic level: its gr entry hands
// every lgploi action and every stralf string to the writer, its page entry
// begins the writer's next page at each new page (inizio's first, pagina's);
// the motions in device units, the pen changes and the alpha text do nothing
// (the file holds the drawing in graphic units; the viewer maps it). The
// end completes the header (the page count, the size, the error reported
// while the file was written) and renames the file onto its name.
//
// The header's date and time are SOURCE_DATE_EPOCH's, in UTC, when it is
// set, so that two runs of a program give the same bytes; else the time of
// the opening in local time. A write that fails ends the run at once
// (message 105, status 2, the temporary file removed); a page beyond the
// 65535 a file can number is said once (message 162), and the file keeps
// the pages before it.
// Records: lgscri (through the writer), this file's lg_gfd.
#include "api/gfdev.h"

#include <cassert>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include <sys/stat.h>

#include "api/scrfil.h"
#include "core/genrle.h"
#include "core/zolcmn.h"
#include "zolfa.h"

namespace {

constexpr int MSG_EPOCH = 164;     // "SOURCE_DATE_EPOCH %s ...": not a count of seconds

struct lg_gfd_rec {                // the device's file
    lg_outfile *file;              // null once ended
    const char *name;              // the output's name, for the messages
    uint8_t     pages_said;        // 1 once the page limit is said
};
lg_gfd_rec lg_gfd;

//-----------------------------------------------------------------------------
// [SECTION] The table's entries
//-----------------------------------------------------------------------------
// - lg_gfd_check()  a result of the writer: a failed write ends the run
// - lg_gfd_gr()     a graphic-level action to the writer
// - lg_gfd_page()   a new page begun
// - lg_gfd_end()    the file completed and named, or abandoned

[[noreturn]] void lg_gfd_lost(int err)
{
    char why[sizeof(lg_outfile::path) + 128];
    std::snprintf(why, sizeof why, "%s: %s", lg_gfd.name, std::strerror(err ? err : EIO));
    lg_out_lost(why);
}

void lg_gfd_check(int rc)
{
    if (rc == 0)
        return;
    if (rc == GFW_WRITE)
        lg_gfd_lost(lgscri.err_no);
    assert(rc == GFW_PAGES);               // the device begins a page before anything is drawn
    if (!lg_gfd.pages_said) {
        lg_gfd.pages_said = 1;
        lg_gf_report(rc);
    }
}

void lg_gfd_gr(const lg_gr_act *a)
{
    switch (a->action) {
    case GR_TEXT:
        lg_gfd_check(lg_gf_text(a->text, a->len));
        break;
    case GR_PAGE:                          // the page's size record takes the limits in force
        break;
    default:
        lg_gfd_check(lg_gf_act(a->action, a->x, a->y));
        break;
    }
}

void lg_gfd_page(int code)
{
    if (code >= PAG_NEW)
        lg_gfd_check(lg_gf_page());
}

void lg_gfd_point(double, double) {}
void lg_gfd_pen(int) {}
void lg_gfd_text(const char *, size_t) {}

// The error the header names: the last one raised, when the error-control
// table counts it (an error ignored or only printed leaves 0).
int lg_gfd_error()
{
    int e = ulterr();
    return e >= 1 && e <= LG_NERR && numerr(e) > 0 ? e : 0;
}

int lg_gfd_end(int keep)
{
    lg_outfile *o = lg_gfd.file;
    if (o == nullptr)
        return 0;
    lg_gfd.file = nullptr;
    if (!keep) {
        lg_out_abandon(o);
        return 0;
    }
    int rc = lg_gf_close(lg_gfd_error());
    if (rc == GFW_WRITE) {
        int e = lgscri.err_no ? lgscri.err_no : EIO;
        lg_out_abandon(o);
        return e;
    }
    return lg_out_close(o);                // GFW_PAGES: the pages it holds are whole
}

const lg_device lg_gf_table = {
    "graphics file", 0, 0, 1,
    lg_gfd_point, lg_gfd_point, lg_gfd_point, lg_gfd_pen, lg_gfd_page, lg_gfd_text,
    lg_gfd_gr, lg_gfd_end,
};

//-----------------------------------------------------------------------------
// [SECTION] Opening
//-----------------------------------------------------------------------------
// - lg_gfd_when()    the header's time
// - lg_gf_device()   the file opened and started, the device

// SOURCE_DATE_EPOCH (whole seconds since 1970, UTC) when it is set; a value
// that is no such count is said, and the time now is taken.
time_t lg_gfd_when(int *utc)
{
    *utc = 0;
    const char *s = std::getenv("SOURCE_DATE_EPOCH");
    if (s == nullptr || s[0] == 0)
        return std::time(nullptr);
    char *end = nullptr;
    errno = 0;
    long long v = std::strtoll(s, &end, 10);
    if (std::isdigit((unsigned char)s[0]) && *end == 0 && errno == 0 && (long long)(time_t)v == v) {
        *utc = 1;
        return (time_t)v;
    }
    lgwmsg(MSG_EPOCH, s);
    return std::time(nullptr);
}

// A stream the writer cannot position: message 161, status 2.
[[noreturn]] void lg_gfd_refuse(lg_outfile *o)
{
    if (o->f != nullptr)
        lg_out_abandon(o);
    lg_gf_report(GFW_SEEK);
    std::exit(2);
}

} // namespace

const lg_device *lg_gf_device(lg_outfile *o, const char *name)
{
    lg_gfd.file = nullptr;
    lg_gfd.name = name;
    lg_gfd.pages_said = 0;
    struct stat st;                        // a pipe is refused unopened: opening one waits
    if (stat(name, &st) == 0 && (S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode)))
        lg_gfd_refuse(o);
    int e = lg_out_open(o, name);
    if (e)
        lg_gfd_lost(e);
    int utc;
    time_t when = lg_gfd_when(&utc);
    int rc = lg_gf_open(o->f, when, utc);
    if (rc == GFW_SEEK)                    // a terminal, or a device that cannot seek
        lg_gfd_refuse(o);
    if (rc != 0) {
        e = lgscri.err_no;
        lg_out_abandon(o);
        lg_gfd_lost(e);
    }
    lg_gfd.file = o;
    return &lg_gf_table;
}
