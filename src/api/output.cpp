// output.cpp -- choosing the library's output device: defusc and ZOLFA_OUT.
//
// A name chooses the device: "-" (or no name) the Tek stream on standard
// output, the terminal; otherwise a file, the device by its extension (case
// ignored): .svg, .pdf and .png the picture device, .tek the Tek stream into
// the file, .gf the graphics-file device (gfdev.h). The name of defusc, kept
// when it is called before inizio (the last call wins), comes before
// ZOLFA_OUT; inizio opens the device before its first pause, so a file
// device never pauses. Every file is written
// whole or not at all (lg_out_open): it takes its name when fine ends the
// drawing, or when the program ends without fine; a fatal error or an
// output that cannot be written leaves no file that looks whole. A picture
// is the screen window that its page is shown in, after fitting (with the
// default fitting mode the page's own extent at the lower left when it is
// smaller than the screen, the screen when it is not).
// Records: lgdev, lgbccf (the screen window), this file's lg_out (the
// output chosen).
#include "api/output.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <strings.h>
#include <sys/stat.h>

#include "api/gfdev.h"
#include "api/kept.h"
#include "core/genrle.h"
#include "core/outfil.h"
#include "core/zolcmn.h"
#include "plot/genplt.h"
#include "render/render.h"
#include "tek/tek.h"
#include "zolfa.h"

namespace {

enum lg_out_kind { OUT_TERMINAL, OUT_PICTURE, OUT_TEK, OUT_GF, OUT_UNKNOWN };

struct lg_out_rec {               // the output chosen for the drawing
    char        name[4096];       // as given, for the messages; "-" the terminal
    lg_outfile  file;             // the Tek stream's file (OUT_TEK), the graphics file (OUT_GF)
    lg_device   tek_file;         // the Tek stream device writing it
    uint8_t     at_exit;          // 1 the exit handler is registered
};
lg_out_rec lg_out;

int lg_out_kind_of(const char *name)
{
    if (name == nullptr || name[0] == 0 || std::strcmp(name, "-") == 0)
        return OUT_TERMINAL;
    const char *dot = std::strrchr(name, '.');
    const char *slash = std::strrchr(name, '/');
    if (dot == nullptr || (slash != nullptr && slash > dot))
        return OUT_UNKNOWN;
    if (strcasecmp(dot, ".svg") == 0 || strcasecmp(dot, ".pdf") == 0 || strcasecmp(dot, ".png") == 0)
        return OUT_PICTURE;
    if (strcasecmp(dot, ".tek") == 0)
        return OUT_TEK;
    if (strcasecmp(dot, ".gf") == 0)
        return OUT_GF;
    return OUT_UNKNOWN;
}

// The end of the Tek stream's file: flushed, renamed onto its name (keep),
// or the temporary file removed.
int lg_tek_file_end(int keep)
{
    if (lg_out.file.f == nullptr)
        return 0;
    if (!keep) {
        lg_out_abandon(&lg_out.file);
        return 0;
    }
    return lg_out_close(&lg_out.file);
}

// A file's output cannot be made: message 105 with the name and the reason.
[[noreturn]] void lg_out_cannot(int e)
{
    char why[sizeof lg_out.name + 128];
    std::snprintf(why, sizeof why, "%s: %s", lg_out.name, std::strerror(e));
    lg_out_lost(why);
}

// Whether a picture can be written where its name says: a temporary file
// made and removed beside it (an existing device or pipe is taken as it is).
void lg_out_probe()
{
    struct stat st;
    if (stat(lg_out.name, &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode))
        return;
    lg_outfile probe;
    int e = lg_out_open(&probe, lg_out.name);
    if (e)
        lg_out_cannot(e);
    lg_out_abandon(&probe);
}

// Where a picture's page lies, asked when the page opens (its first mark,
// character or its blank end): the screen window after fitting, in whole
// addresses with its last one, within the screen. The screen itself when
// the default fitting (a negative mode) found the page not smaller than the
// usable screen (shrunk to it, or shown as tiles), and when the window
// holds no address.
void lg_out_window(double *x0, double *y0, double *x1, double *y1)
{
    if (!lgbccf.xform_ok)
        lgpfcv();                                // the window of the page as it stands
    const double *w = lgbccf.scr_win;
    constexpr double eps = 1e-6;                 // a shrunk side lands on the screen's, less rounding
    if (lgbccf.fit_mode < 0 && !(w[1] - w[0] < lggraf.scr_w - eps && w[3] - w[2] < lggraf.scr_h - eps))
        return;
    double a = std::floor(w[0]), b = std::floor(w[1]) + 1, c = std::floor(w[2]), d = std::floor(w[3]) + 1;
    a = a > 0 ? a : 0;
    c = c > 0 ? c : 0;
    b = b < RND_SCREEN_W ? b : RND_SCREEN_W;
    d = d < RND_SCREEN_H ? d : RND_SCREEN_H;
    if (!(b - a >= 1 && d - c >= 1))
        return;                                  // (NaN too)
    *x0 = a, *x1 = b, *y0 = c, *y1 = d;
}

void lg_out_at_exit()
{
    lg_out_exiting();                           // a failure now ends at once
    if (lgdev->end != nullptr) {                // the program ended without fine
        int e = lg_end_device(1);
        if (e)
            lg_out_cannot(e);
    }
}

} // namespace

//-----------------------------------------------------------------------------
// [SECTION] Choosing
//-----------------------------------------------------------------------------
// - lg_out_choose()  inizio: the device of the name kept or in ZOLFA_OUT
// - lg_out_finish()  fine: a file device ends, its files take their names
// - lg_out_shown()   the output's name in messages
// - defusc()         the name of the output

void lg_out_choose()
{
    bool too_long = false;
    const char *name = lg_kept_device(&too_long);
    if (too_long) {
        std::snprintf(lg_out.name, sizeof lg_out.name, "the name given to defusc");
        lg_out_cannot(ENAMETOOLONG);
    }
    if (name == nullptr)
        name = std::getenv("ZOLFA_OUT");
    int kind = lg_out_kind_of(name);
    if (kind == OUT_TERMINAL) {
        std::snprintf(lg_out.name, sizeof lg_out.name, "-");
        return;                                  // the door has bound it
    }
    if (std::strlen(name) >= sizeof lg_out.name) {
        std::snprintf(lg_out.name, sizeof lg_out.name, "the name in ZOLFA_OUT");
        lg_out_cannot(ENAMETOOLONG);
    }
    std::snprintf(lg_out.name, sizeof lg_out.name, "%s", name);
    lg_use_device(nullptr);                      // nothing drawn until the device stands
    if (kind == OUT_UNKNOWN) {
        lgerr(ERR_OUT_NAME, lg_out.name);
        std::snprintf(lg_out.name, sizeof lg_out.name, "-");   // the table let it go on:
        lg_use_device(lg_tek_device(stdout));    //   the terminal, as without a name
        lgpag(PAG_BIND);
        return;
    }
    const lg_device *dev = nullptr;
    if (kind == OUT_PICTURE) {
        lg_out_probe();
        lg_pic_defaults(lg_out.name);
        rndset.extent = lg_out_window;
        if (lg_pic_open(PIC_FINE, &dev) != 0)
            lg_out_cannot(EINVAL);
    } else if (kind == OUT_GF) {
        dev = lg_gf_device(&lg_out.file, lg_out.name);
    } else {
        int e = lg_out_open(&lg_out.file, lg_out.name);
        if (e)
            lg_out_cannot(e);
        lg_out_named(lg_out.name);              // a failed write names the file
        lg_out.tek_file = *lg_tek_device(lg_out.file.f);
        lg_out.tek_file.terminal = 0;           // a recorded stream: no pauses, no cursor
        lg_out.tek_file.end = lg_tek_file_end;
        dev = &lg_out.tek_file;
    }
    if (!lg_out.at_exit) {
        std::atexit(lg_out_at_exit);
        lg_out.at_exit = 1;
    }
    lg_use_device(dev);
    lgpag(PAG_BIND);
}

void lg_out_finish()
{
    if (lgdev->end == nullptr)
        return;                                  // the terminal: fine may end again
    int e = lg_end_device(1);
    if (e)
        lg_out_cannot(e);
}

const char *lg_out_shown()
{
    return std::strcmp(lg_out.name, "-") == 0 || lg_out.name[0] == 0 ? "the terminal" : lg_out.name;
}

extern "C" int defusc(const char *name)
{
    if (lg_keep_name(name))
        return 0;
    lgerr(ERR_OUT_LATE, lg_out_shown());         // the drawing's device is chosen
    return ERR_OUT_LATE;
}
