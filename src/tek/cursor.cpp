// cursor.cpp -- graphic cursor: the GIN exchange with the terminal, and the
// whole-device rectangle of the zoom enquiry.
// lgcur flushes the picture, sends ESC SUB and reads the five-byte report
// (key, Hi-X, Lo-X, Hi-Y, Lo-Y) from lgbcio.in (stdin when null) in raw mode
// (lg_raw_enter with c_lflag 0); input pending before the call and bytes after
// the report are discarded. Records: lggraf.dev_w, lggraf.dev_h, lgbcio.in.
#include "tek/tek.h"

#include <cstdio>

#include "core/zolcmn.h"
#include "input/stpiot.h"

namespace {

constexpr int GIN_REPORT = 5;     // key, Hi-X, Lo-X, Hi-Y, Lo-Y
constexpr int GIN_BITS   = 0x1F;  // data bits of each coordinate byte

} // namespace

//-----------------------------------------------------------------------------
// [SECTION] Cursor and zoom
//-----------------------------------------------------------------------------
// - lgcur()   cross-hair position and key, device units
// - lgzoom()  the whole device area, key CR

int lgcur(double *x, double *y)
{
    lgsvuo();                                        // picture complete, alpha mode
    lg_tek_drain();
    if (!lgbcio.in)
        lgbcio.in = stdin;

    lg_raw_mode mode;
    lg_raw_enter(&mode, 0);                          // typed-ahead input is dropped

    const uint8_t gin[2] = {TEK_ESC, TEK_SUB};
    lg_tek_write(stdout, gin, sizeof gin);

    int  b[GIN_REPORT] = {0, 0, 0, 0, 0};
    bool whole = true;
    for (int i = 0; i < GIN_REPORT; ++i) {
        int c = fgetc(lgbcio.in);
        if (c == EOF) {
            whole = false;                           // input ended: key 0 at (0, 0)
            break;
        }
        b[i] = c;
    }

    lg_raw_leave(&mode, true);                       // a trailing CR goes too

    if (!whole) {
        *x = 0.0;
        *y = 0.0;
        return 0;
    }
    *x = (double)((b[1] & GIN_BITS) * 32 + (b[2] & GIN_BITS));
    *y = (double)((b[3] & GIN_BITS) * 32 + (b[4] & GIN_BITS));
    return b[0];
}

int lgzoom(double *x0, double *x1, double *y0, double *y1)
{
    *x0 = 0.0;
    *x1 = lggraf.dev_w;
    *y0 = 0.0;
    *y1 = lggraf.dev_h;
    return KEY_CR;
}
