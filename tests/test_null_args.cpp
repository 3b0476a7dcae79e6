// test_null_args.cpp -- every routine of zolfa.h that takes a pointer, with
// each of its pointers null. A null result pointer: that result is not
// stored and everything else is as with it given. A null array, text or
// function: no values, as a count of 0 (the flag routines -1, the tab
// setters error 42). A null pattern: the current one stays.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "pty.h"
#include "zoltest.h"

namespace {

using Obs = std::vector<std::string>;

std::string g(double v)
{
    char b[40];
    std::snprintf(b, sizeof b, "%.17g", v);
    return b;
}

// Pointer i of a call, null when bit i of the mask is set; and what the
// caller then finds there ("-": nothing, as it was not given).
template <class T> T *P(int mask, int i, T *p) { return (mask >> i & 1) ? nullptr : p; }
std::string O(int mask, int i, const std::string &v) { return (mask >> i & 1) ? "-" : v; }

// A page of 100 x 100 mm, user window 0..10 on it, the pen at (12.5, 30);
// nothing captured yet.
void scene()
{
    zol_start();
    defpag(100, 100);
    coord(1);
    utarea(0, 10, 0, 10);
    grmov(12.5, 30);
    zol_clear();
}

std::string tabs(const double *t)
{
    std::string s;
    for (int i = 0; i < 33; ++i)
        s += g(t[i]) + " ";
    return s;
}

std::string dash()
{
    std::string s;
    for (int v : lgbcge.dash)
        s += std::to_string(v) + " ";
    return s;
}

const double kX[] = {1, 2.5, 4, 7, 9}, kY[] = {3, 8, 2, 6, 5};
const int kZero[] = {0};
unsigned char g_flags[4] = {0, 1, 0, 1};

double curve(double x) { return 5 + std::sin(x); }

// The state a drawing call leaves: the picture, the current point, the last
// error.
Obs drawn(int ret)
{
    return {std::to_string(ret), zol_tek_flush(), g(lgbc2d.cur[0][0]), g(lgbc2d.cur[0][1]),
            std::to_string(ulterr())};
}

// A cursor report on the keyboard: key A at device (496, 100).
void cursor_report() { zol_input("\x41\x2f\x50\x23\x64"); }

struct ResultRow {
    const char *name;
    int n;                                       // result pointers, the first n observations
    std::function<Obs(int mask)> call;
};

const ResultRow kResults[] = {
    {"paglim", 2, [](int m) {
         double w = 0, h = 0;
         paglim(P(m, 0, &w), P(m, 1, &h));
         return Obs{O(m, 0, g(w)), O(m, 1, g(h))};
     }},
    {"schlim", 4, [](int m) {
         double a = 0, b = 0, c = 0, d = 0;
         schlim(P(m, 0, &a), P(m, 1, &b), P(m, 2, &c), P(m, 3, &d));
         return Obs{O(m, 0, g(a)), O(m, 1, g(b)), O(m, 2, g(c)), O(m, 3, g(d))};
     }},
    {"grcoor", 3, [](int m) {
         utmov(4, 5);                            // the enquiry brings the mode's point up
         double x = 0, y = 0;
         int s = 0;
         grcoor(P(m, 0, &x), P(m, 1, &y), P(m, 2, &s));
         return Obs{O(m, 0, g(x)), O(m, 1, g(y)), O(m, 2, std::to_string(s)), g(lgbc2d.cur[0][0])};
     }},
    {"utcoor", 3, [](int m) {
         double x = 0, y = 0;
         int s = 0;
         utcoor(P(m, 0, &x), P(m, 1, &y), P(m, 2, &s));
         return Obs{O(m, 0, g(x)), O(m, 1, g(y)), O(m, 2, std::to_string(s)), g(lgbc2d.cur[2][0])};
     }},
    {"grcur", 3, [](int m) {
         cursor_report();
         StdoutCapture cap;
         double x = 0, y = 0;
         char k = 0;
         grcur(P(m, 0, &x), P(m, 1, &y), P(m, 2, &k));
         return Obs{O(m, 0, g(x)), O(m, 1, g(y)), O(m, 2, std::to_string(k)), cap.text()};
     }},
    {"utcur", 3, [](int m) {
         cursor_report();
         StdoutCapture cap;
         double x = 0, y = 0;
         char k = 0;
         utcur(P(m, 0, &x), P(m, 1, &y), P(m, 2, &k));
         return Obs{O(m, 0, g(x)), O(m, 1, g(y)), O(m, 2, std::to_string(k)), cap.text()};
     }},
    {"grzoom", 5, [](int m) {
         double a = 0, b = 0, c = 0, d = 0;
         char k = 0;
         grzoom(P(m, 0, &a), P(m, 1, &b), P(m, 2, &c), P(m, 3, &d), P(m, 4, &k));
         return Obs{O(m, 0, g(a)), O(m, 1, g(b)), O(m, 2, g(c)), O(m, 3, g(d)),
                    O(m, 4, std::to_string(k))};
     }},
    {"utzoom", 5, [](int m) {
         double a = 0, b = 0, c = 0, d = 0;
         char k = 0;
         utzoom(P(m, 0, &a), P(m, 1, &b), P(m, 2, &c), P(m, 3, &d), P(m, 4, &k));
         return Obs{O(m, 0, g(a)), O(m, 1, g(b)), O(m, 2, g(c)), O(m, 3, g(d)),
                    O(m, 4, std::to_string(k))};
     }},
    {"lgfmm", 2, [](int m) {
         double a = 0, b = 0;
         lgfmm(kX, 5, P(m, 0, &a), P(m, 1, &b));
         return Obs{O(m, 0, g(a)), O(m, 1, g(b))};
     }},
    {"lgfmm_log", 2, [](int m) {
         double a = 0, b = 0;
         lgfmm_log(kY, 5, P(m, 0, &a), P(m, 1, &b));
         return Obs{O(m, 0, g(a)), O(m, 1, g(b))};
     }},
    {"lgarrestr", 2, [](int m) {
         double a = 0, b = 0;
         int r = lgarrestr(0.123, 9.87, P(m, 0, &a), P(m, 1, &b));
         return Obs{O(m, 0, g(a)), O(m, 1, g(b)), std::to_string(r)};
     }},
    {"lgarrestr_log", 2, [](int m) {
         double a = 0, b = 0;
         int r = lgarrestr_log(0.035, 345, P(m, 0, &a), P(m, 1, &b));
         return Obs{O(m, 0, g(a)), O(m, 1, g(b)), std::to_string(r)};
     }},
    {"lgfmin", 1, [](int m) { double v = 0; lgfmin(kX, 5, P(m, 0, &v)); return Obs{O(m, 0, g(v))}; }},
    {"lgfmax", 1, [](int m) { double v = 0; lgfmax(kX, 5, P(m, 0, &v)); return Obs{O(m, 0, g(v))}; }},
    {"lgfsum", 1, [](int m) { double v = 0; lgfsum(kX, 5, P(m, 0, &v)); return Obs{O(m, 0, g(v))}; }},
    {"lgfmed", 1, [](int m) { double v = 0; lgfmed(kX, 5, P(m, 0, &v)); return Obs{O(m, 0, g(v))}; }},
    {"gragms", 4, [](int m) {
         int d = 0, mi = 0, s = 0, c = 0;
         gragms(-10.5125, P(m, 0, &d), P(m, 1, &mi), P(m, 2, &s), P(m, 3, &c));
         return Obs{O(m, 0, std::to_string(d)), O(m, 1, std::to_string(mi)),
                    O(m, 2, std::to_string(s)), O(m, 3, std::to_string(c))};
     }},
    {"radgms", 4, [](int m) {
         int d = 0, mi = 0, s = 0, c = 0;
         radgms(1, P(m, 0, &d), P(m, 1, &mi), P(m, 2, &s), P(m, 3, &c));
         return Obs{O(m, 0, std::to_string(d)), O(m, 1, std::to_string(mi)),
                    O(m, 2, std::to_string(s)), O(m, 3, std::to_string(c))};
     }},
    {"numrea", 1, [](int m) {
         int len = 0;
         Obs o = drawn(numrea(0, -3, P(m, 0, &len), 50, 50, 150, 1, 0));
         o.insert(o.begin(), O(m, 0, std::to_string(len)));
         return o;
     }},
    {"numint", 1, [](int m) {
         int len = 0;
         Obs o = drawn(numint(-1, -305, P(m, 0, &len), 50, 50, 1, 0));
         o.insert(o.begin(), O(m, 0, std::to_string(len)));
         return o;
     }},
    {"numesp", 1, [](int m) {
         int len = 0;
         Obs o = drawn(numesp(1, 10, -3, P(m, 0, &len), 50, 50, 1, 0));
         o.insert(o.begin(), O(m, 0, std::to_string(len)));
         return o;
     }},
};

// A call with a null array, text, function or pattern, and the call it acts
// as: no values (a count of 0), or the pattern that keeps the current one.
struct SameRow {
    const char *why;
    std::function<Obs()> with_null, same_as;
};

Obs graph(const double *x, const double *y, int n)
{
    ut_graf_scala(x, y, n, 2);
    Obs o = drawn(0);
    for (double w : lgbc2d.win[2])
        o.push_back(g(w));
    return o;
}

Obs line(const double *x, const double *y, long n, int style)
{
    utlin(x, y, n, style);
    return drawn(numerr(ERR_LINE_STYLE));
}

Obs range(void (*f)(const double *, long, double *, double *), const double *a, long n)
{
    double lo = -7, hi = -7;
    f(a, n, &lo, &hi);
    return {g(lo), g(hi)};
}

Obs stat(void (*f)(const double *, long, double *), const double *a, long n)
{
    double v = -7;
    f(a, n, &v);
    return {g(v)};
}

Obs tab_stops(void (*f)(const double *, int), const double *stops, int n)
{
    f(stops, n);
    return {tabs(lgbcsa.htab), tabs(lgbcsa.vtab), std::to_string(ulterr()),
            std::to_string(numerr(ERR_TAB_STOPS))};
}

// A pattern first, then a dashed drawing call: with the pattern given.
Obs dashed(const std::function<int()> &draw)
{
    const int first[] = {3, -2, 0};
    deftrt(first);
    Obs o = drawn(draw());
    o.push_back(dash());
    return o;
}

const double kBadStops[] = {50, 20, 10};       // not ascending: refused with 42
const double kFarStop[] = {5000};              // beyond every margin: refused with 42

const SameRow kSame[] = {
    {"ut_graf_scala: x null", [] { return graph(nullptr, kY, 5); }, [] { return graph(kX, kY, 0); }},
    {"ut_graf_scala: y null", [] { return graph(kX, nullptr, 5); }, [] { return graph(kX, kY, 0); }},
    {"ut_graf_scala: both", [] { return graph(nullptr, nullptr, 5); }, [] { return graph(kX, kY, 0); }},
    {"utlin: x null", [] { return line(nullptr, kY, 5, 1); }, [] { return line(kX, kY, 0, 1); }},
    {"utlin: y null", [] { return line(kX, nullptr, 5, 4); }, [] { return line(kX, kY, 0, 4); }},
    {"utlin: both, a bad style", [] { return line(nullptr, nullptr, 3, 7); },
     [] { return line(kX, kY, 0, 7); }},
    {"funrea: no function",
     [] { funrea(nullptr, 0, 10, 5, 0, nullptr); return drawn(lgbc2d.mode); },
     [] { return drawn(lgbc2d.mode); }},
    {"lgfmm", [] { return range(lgfmm, nullptr, 5); }, [] { return range(lgfmm, kX, 0); }},
    {"lgfmm_log", [] { return range(lgfmm_log, nullptr, 5); }, [] { return range(lgfmm_log, kX, 0); }},
    {"lgfmin", [] { return stat(lgfmin, nullptr, 5); }, [] { return stat(lgfmin, kX, 0); }},
    {"lgfmax", [] { return stat(lgfmax, nullptr, 5); }, [] { return stat(lgfmax, kX, 0); }},
    {"lgfsum", [] { return stat(lgfsum, nullptr, 5); }, [] { return stat(lgfsum, kX, 0); }},
    {"lgfmed", [] { return stat(lgfmed, nullptr, 5); }, [] { return stat(lgfmed, kX, 0); }},
    {"lgsetb", [] { return Obs{std::to_string(lgsetb(nullptr, 2))}; },
     [] { return Obs{std::to_string(lgsetb(g_flags, -1))}; }},
    {"lgclrb", [] { return Obs{std::to_string(lgclrb(nullptr, 1))}; },
     [] { return Obs{std::to_string(lgclrb(g_flags, -1))}; }},
    {"lgstab", [] { return Obs{std::to_string(lgstab(nullptr, 1))}; },
     [] { return Obs{std::to_string(lgstab(g_flags, -1))}; }},
    {"deftbo: stops asked for", [] { return tab_stops(deftbo, nullptr, 3); },
     [] { return tab_stops(deftbo, kBadStops, 3); }},
    {"deftbv: stops asked for", [] { return tab_stops(deftbv, nullptr, 3); },
     [] { return tab_stops(deftbv, kFarStop, 1); }},
    {"deftbo: evenly spaced", [] { return tab_stops(deftbo, nullptr, -4); },
     [] { return tab_stops(deftbo, kX, -4); }},
    {"deftbv: cleared", [] { return tab_stops(deftbv, nullptr, 0); },
     [] { return tab_stops(deftbv, kX, 0); }},
    {"stralf", [] { return drawn(stralf(nullptr, 5, 1, 0)); }, [] { return drawn(stralf("", 0, 1, 0)); }},
    {"deftrt", [] { return dashed([] { return deftrt(nullptr) + grtrt(40, 40); }); },
     [] { return dashed([] { return deftrt(kZero) + grtrt(40, 40); }); }},
    {"grtra", [] { return dashed([] { return grtra(40, 40, nullptr); }); },
     [] { return dashed([] { return grtra(40, 40, kZero); }); }},
    {"grtrar", [] { return dashed([] { return grtrar(20, 5, nullptr); }); },
     [] { return dashed([] { return grtrar(20, 5, kZero); }); }},
    {"uttra", [] { return dashed([] { return uttra(8, 2, nullptr); }); },
     [] { return dashed([] { return uttra(8, 2, kZero); }); }},
    {"uttrar", [] { return dashed([] { return uttrar(3, 1, nullptr); }); },
     [] { return dashed([] { return uttrar(3, 1, kZero); }); }},
    {"grcer", [] { return dashed([] { grcer(10, -1, nullptr); return 0; }); },
     [] { return dashed([] { grcer(10, -1, kZero); return 0; }); }},
    {"utcer", [] { return dashed([] { utcer(1, -1, nullptr); return 0; }); },
     [] { return dashed([] { utcer(1, -1, kZero); return 0; }); }},
    {"grellisse", [] { return dashed([] { grellisse(10, 0.5, 0, -1, nullptr); return 0; }); },
     [] { return dashed([] { grellisse(10, 0.5, 0, -1, kZero); return 0; }); }},
    {"utellisse", [] { return dashed([] { utellisse(1, 0.5, 0, -1, nullptr); return 0; }); },
     [] { return dashed([] { utellisse(1, 0.5, 0, -1, kZero); return 0; }); }},
    {"funrea: no pattern", [] { return dashed([] { funrea(curve, 0, 10, 5, -1, nullptr); return 0; }); },
     [] { return dashed([] { funrea(curve, 0, 10, 5, -1, kZero); return 0; }); }},
};

} // namespace

TEST(NullArgs, ANullResultIsNotStoredAndTheRestIsDone)
{
    for (const ResultRow &r : kResults) {
        scene();
        const Obs all = r.call(0);
        for (int mask = 1; mask < (1 << r.n); ++mask) {
            SCOPED_TRACE(std::string(r.name) + ", null pointers " + std::to_string(mask));
            Obs want = all;
            for (int i = 0; i < r.n; ++i)
                if (mask >> i & 1)
                    want[i] = "-";
            scene();
            EXPECT_EQ(r.call(mask), want);
        }
    }
}

TEST(NullArgs, ANullArrayTextFunctionOrPatternActsAsNoValues)
{
    for (const SameRow &r : kSame) {
        SCOPED_TRACE(r.why);
        scene();
        Obs a = r.with_null();
        scene();
        EXPECT_EQ(a, r.same_as());
    }
}
