// genrle.h -- data file, message catalogue and error control.
// lgapdt and lginit bring the records up from zolfa.dat; lgwmsg prints a
// catalogue message; lgerr raises a numbered error. Message and error
// arguments are NUL-terminated strings only; the count passed is known, so a
// text conversion beyond the arguments prints nothing.
#pragma once

#include "core/zolcmn.h"
#include "zolfa.h"

// Opens zolfa.dat in $ZOLFA (or the built-in data directory when ZOLFA is
// unset) into lgbcio.data and reads the header. test_header != 0 (the library
// start) also reports a failed header read as message -2.
void lgapdt(int test_header);

// Directory used when ZOLFA is unset: the build tree's data directory when
// the program runs from the build tree, else the installed share directory.
const char *lgdatadir();

void lginit();

void lgwmsg_v(int n, int argc, const char *const *argv);
void lgerr_v(int n, int argc, const char *const *argv);

template <class... A>
inline void lgwmsg(int n, A... a)
{
    static_assert(sizeof...(A) <= 10, "at most ten message arguments");
    const char *argv[sizeof...(A) + 1] = {a..., nullptr};
    lgwmsg_v(n, (int)sizeof...(A), argv);
}

template <class... A>
inline void lgerr(int n, A... a)
{
    static_assert(sizeof...(A) <= 10, "at most ten message arguments");
    const char *argv[sizeof...(A) + 1] = {a..., nullptr};
    lgerr_v(n, (int)sizeof...(A), argv);
}

// The catalogue's formatter: writes fmt to f with %[flags][width][.prec]s
// conversions taking argv in order and "%%" as a percent sign. Conversions
// beyond argc print nothing; other conversion letters print as they stand.
void lgfmts(FILE *f, const char *fmt, int argc, const char *const *argv);
