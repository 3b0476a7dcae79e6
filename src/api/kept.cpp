// kept.cpp -- settings made before inizio, kept in a fixed table and applied
// in the order made once the data file is loaded (see kept.h).
// Records: the table of kept calls (this file's own); lggraf.batch.
#include "api/kept.h"

#include <cstdio>
#include <cstring>

#include "core/genrle.h"
#include "zolfa.h"

namespace {

constexpr int MSG_KEPT_LEFT = 141;   // "%s settings made before inizio ... at most %s"
constexpr int KEPT_NAME = 4096;      // bytes of a kept device name, its NUL included

struct lg_kept_rec {               // one call kept
    uint8_t fn;                    // lg_kept_fn
    uint8_t null_arg;              // 1 the routine was given a null array
    int32_t i[4];
    double  d[4];
    union {
        int32_t pat[13];           // a dash pattern, 0-ended
        double  stops[33];         // tab stops
    };
};

struct lg_kept_tab {
    uint8_t     keeping;           // 1 until the run-time is up
    int32_t     n;                 // calls kept
    int32_t     left;              // calls left out: more than LG_KEPT_MAX
    uint8_t     has_name;          // defusc was called: name below
    uint8_t     null_name;         // with null (the Tek stream on standard output)
    uint8_t     long_name;         // with a name longer than name holds
    char        name[KEPT_NAME];
    lg_kept_rec call[LG_KEPT_MAX];
};
lg_kept_tab lg_kept = {1, 0, 0, 0, 0, 0, {}, {}};

lg_kept_rec *lg_kept_slot(int fn)
{
    if (lg_kept.n == LG_KEPT_MAX) {
        ++lg_kept.left;
        return nullptr;
    }
    lg_kept_rec *k = &lg_kept.call[lg_kept.n++];
    std::memset(k, 0, sizeof *k);
    k->fn = (uint8_t)fn;
    return k;
}

// Calls the routine of one kept setting.
void lg_kept_call(const lg_kept_rec &k)
{
    const int32_t *i = k.i;
    const double *d = k.d;
    switch (k.fn) {
    case K_DEFBAT: defbat(i[0]); break;
    case K_DEFPAG: defpag(d[0], d[1]); break;
    case K_DEFGRL: defgrl(d[0], d[1], d[2], d[3]); break;
    case K_DEFCEN: defcen(d[0], d[1]); break;
    case K_DEFSCH: defsch(d[0], d[1], d[2], d[3]); break;
    case K_DEFFAT: deffat(d[0]); break;
    case K_DEFFTX: defftx(d[0]); break;
    case K_DEFFTY: deffty(d[0]); break;
    case K_DEFROT: defrot(d[0]); break;
    case K_DEFRIS: defris(i[0]); break;
    case K_DEFDIM: defdim(i[0]); break;
    case K_DEFQLT: defqlt(i[0]); break;
    case K_DEFERR: deferr(i[0], i[1], i[2], i[3]); break;
    case K_ANGOLI: angoli(i[0]); break;
    case K_COORD:  coord(i[0]); break;
    case K_GRAREA: grarea(d[0], d[1], d[2], d[3]); break;
    case K_UTAREA: utarea(d[0], d[1], d[2], d[3]); break;
    case K_PENNA:  penna(i[0]); break;
    case K_DEFPEN: defpen(i[0], i[1]); break;
    case K_DEFPNS: defpns(i[0]); break;
    case K_DEFTRT: deftrt(k.null_arg ? nullptr : k.pat); break;
    case K_DEFSIM: defsim(i[0], d[0], d[1]); break;
    case K_DEFPUN: defpun(i[0], d[0], d[1]); break;
    case K_DEFCAR: defcar(i[0], i[1], d[0], d[1]); break;
    case K_DEFMAR: defmar(d[0], d[1], d[2], d[3]); break;
    case K_DEFTBO: deftbo(k.null_arg ? nullptr : k.stops, i[0]); break;
    case K_DEFTBV: deftbv(k.null_arg ? nullptr : k.stops, i[0]); break;
    case K_DEFDRS: defdrs(d[0], d[1]); break;
    case K_ALFBET: alfbet(i[0]); break;
    default: break;
    }
}

} // namespace

//-----------------------------------------------------------------------------
// [SECTION] Keeping
//-----------------------------------------------------------------------------
// - lg_keeping(), lg_keeping_set()  whether settings are kept now
// - lg_keep(), lg_keep_d(), lg_keep_id(), lg_keep_pattern(), lg_keep_tabs(),
//   lg_keep_name()                   keep one call

bool lg_keeping()
{
    return lg_kept.keeping;
}

void lg_keeping_set(bool on)
{
    lg_kept.keeping = on;
    if (on) {                                    // a process as it starts: nothing kept
        lg_kept.n = lg_kept.left = 0;
        lg_kept.has_name = lg_kept.null_name = lg_kept.long_name = 0;
    }
}

bool lg_keep(int fn, int i0, int i1, int i2, int i3)
{
    if (!lg_kept.keeping)
        return false;
    if (lg_kept_rec *k = lg_kept_slot(fn)) {
        k->i[0] = i0;
        k->i[1] = i1;
        k->i[2] = i2;
        k->i[3] = i3;
    }
    return true;
}

bool lg_keep_d(int fn, double d0, double d1, double d2, double d3)
{
    if (!lg_kept.keeping)
        return false;
    if (lg_kept_rec *k = lg_kept_slot(fn)) {
        k->d[0] = d0;
        k->d[1] = d1;
        k->d[2] = d2;
        k->d[3] = d3;
    }
    return true;
}

bool lg_keep_id(int fn, int i0, int i1, double d0, double d1)
{
    if (!lg_kept.keeping)
        return false;
    if (lg_kept_rec *k = lg_kept_slot(fn)) {
        k->i[0] = i0;
        k->i[1] = i1;
        k->d[0] = d0;
        k->d[1] = d1;
    }
    return true;
}

bool lg_keep_pattern(const int *pattern)
{
    if (!lg_kept.keeping)
        return false;
    if (lg_kept_rec *k = lg_kept_slot(K_DEFTRT)) {
        k->null_arg = pattern == nullptr;
        for (int j = 0; pattern && j < 12 && pattern[j] != 0; ++j)   // 12: still too long
            k->pat[j] = pattern[j];
    }
    return true;
}

bool lg_keep_tabs(int fn, const double *stops, int n)
{
    if (!lg_kept.keeping)
        return false;
    if (lg_kept_rec *k = lg_kept_slot(fn)) {
        k->null_arg = stops == nullptr;
        k->i[0] = n;
        for (int j = 0; stops && j < n && j < 33 && stops[j] != 0; ++j)
            k->stops[j] = stops[j];
    }
    return true;
}

bool lg_keep_name(const char *name)
{
    if (!lg_kept.keeping)
        return false;
    lg_kept.has_name = 1;
    lg_kept.null_name = name == nullptr;
    lg_kept.long_name = name && std::strlen(name) >= sizeof lg_kept.name;
    std::snprintf(lg_kept.name, sizeof lg_kept.name, "%s", name && !lg_kept.long_name ? name : "");
    return true;
}

//-----------------------------------------------------------------------------
// [SECTION] Applying
//-----------------------------------------------------------------------------
// - lg_kept_run()     the run's own settings, in order
// - lg_kept_apply()   the rest, in order; the message for those left out
// - lg_kept_device()  defusc's name

void lg_kept_run()
{
    for (int j = 0; j < lg_kept.n; ++j)
        if (lg_kept.call[j].fn == K_DEFBAT)
            lg_kept_call(lg_kept.call[j]);
}

void lg_kept_apply()
{
    int n = lg_kept.n;
    lg_kept.n = 0;
    for (int j = 0; j < n; ++j)
        if (lg_kept.call[j].fn != K_DEFBAT)
            lg_kept_call(lg_kept.call[j]);
    if (lg_kept.left > 0) {
        char left[16], most[16];
        std::snprintf(left, sizeof left, "%d", lg_kept.left);
        std::snprintf(most, sizeof most, "%d", LG_KEPT_MAX);
        lgwmsg(MSG_KEPT_LEFT, left, most);
        lg_kept.left = 0;
    }
}

const char *lg_kept_device(bool *too_long)
{
    *too_long = lg_kept.long_name;
    if (!lg_kept.has_name)
        return nullptr;
    return lg_kept.null_name ? "-" : lg_kept.name;
}
