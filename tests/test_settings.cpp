// test_settings.cpp -- the setting routines: which arguments each accepts,
// which error it raises, what it stores and which flags it clears.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "tekdec.h"
#include "zoltest.h"

namespace {

struct Row {
    const char *why;
    std::function<void()> call;
    int err;                      // error raised, 0 none
};

void run(const Row *rows, size_t n)
{
    for (size_t i = 0; i < n; ++i) {
        SCOPED_TRACE(rows[i].why);
        zol_start();
        lgbcer.last_error = 0;
        rows[i].call();
        EXPECT_EQ(ulterr(), rows[i].err);
    }
}

constexpr double kRad = M_PI / 180;

} // namespace

TEST(Settings, PageWindowAndDeviceArguments)
{
    const Row rows[] = {
        {"page of the largest width", [] { EXPECT_EQ(defpag(10000, 10), 0); }, 0},
        {"page width 0", [] { EXPECT_EQ(defpag(0, 10), 2); }, 2},
        {"page too wide", [] { EXPECT_EQ(defpag(10000.5, 10), 2); }, 2},
        {"page height NaN", [] { EXPECT_EQ(defpag(10, NAN), 2); }, 2},
        {"graphic window inside the page", [] { defgrl(10, 20, 10, 20); }, 0},
        {"graphic window with xmin = xmax", [] { defgrl(5, 5, 0, 10); }, 3},
        {"graphic window beyond the page", [] { defgrl(0, 300, 0, 10); }, 3},
        {"graphic window NaN", [] { defgrl(NAN, 10, 0, 10); }, 3},
        {"centre on the page border", [] { defcen(256, 0); }, 0},
        {"centre just outside", [] { defcen(256.01, 0); }, 32},
        {"whole screen window", [] { defsch(0, 1023, 0, 779); }, 0},
        {"screen window too wide", [] { defsch(0, 1024, 0, 779); }, 29},
        {"screen window empty", [] { defsch(10, 10, 0, 779); }, 29},
        {"screen window negative", [] { defsch(-1, 100, 0, 779); }, 29},
        {"factor 2", [] { deffat(2); }, 0},
        {"factor 0", [] { deffat(0); }, 33},
        {"x factor negative", [] { defftx(-1); }, 33},
        {"y factor NaN", [] { deffty(NAN); }, 33},
        {"rotation, any angle", [] { defrot(-1000); }, 0},
        {"fitting mode -2", [] { defris(-2); }, 0},
        {"fitting mode 3", [] { defris(3); }, 35},
        {"fitting mode -3", [] { defris(-3); }, 35},
        {"screen size 10", [] { defdim(10); }, 0},
        {"screen size 0", [] { defdim(0); }, 77},
        {"screen size 11", [] { defdim(11); }, 77},
        {"quality at the top", [] { defqlt(3); }, 0},
        {"quality below", [] { defqlt(0); }, 78},
        {"quality above", [] { defqlt(4); }, 78},
        {"coordinate type 255", [] { coord(255); }, 0},
        {"coordinate type 0", [] { coord(0); }, 24},
        {"coordinate type 256", [] { coord(256); }, 24},
        {"error number 0", [] { deferr(0, 'E', 1, 1); }, 60},
        {"error number 82", [] { deferr(82, 'E', 1, 1); }, 60},
        {"fatal without printing", [] { deferr(5, 'F', 0, 0); }, 62},
    };
    run(rows, std::size(rows));
}

TEST(Settings, PenLineMarkerAndTextArguments)
{
    const double up[] = {20, 30, 40}, down[] = {30, 20, 40}, rising[] = {50, 60}, far[] = {300};
    const Row rows[] = {
        {"pen 0", [] { penna(0); }, 17},
        {"pen 256", [] { penna(256); }, 17},
        {"pen 255", [] { penna(255); }, 0},
        {"map pen 0", [] { defpen(0, 1); }, 17},
        {"map pen 255 to nothing", [] { defpen(255, 0); }, 0},
        {"text pen 256", [] { defpns(256); }, 17},
        {"text pen 1", [] { defpns(1); }, 0},
        {"dash pattern of ten", [] {
             const int p[] = {1, -1, 1, -1, 1, -1, 1, -1, 1, -1, 0};
             EXPECT_EQ(deftrt(p), 0);
         }, 0},
        {"dash pattern of eleven", [] {
             const int p[] = {1, -1, 1, -1, 1, -1, 1, -1, 1, -1, 1};
             EXPECT_EQ(deftrt(p), 12);
         }, 12},
        {"marker 0", [] { defsim(0, 1, 0); }, 13},
        {"marker 256", [] { defsim(256, 1, 0); }, 13},
        {"marker size negative", [] { defsim(1, -3, 0); }, 16},
        {"marker size 300", [] { defsim(1, 300, 0); }, 16},
        {"marker size NaN", [] { defsim(1, NAN, 0); }, 16},
        {"marker size 255", [] { defsim(1, 255, 0); }, 0},
        {"point symbol 0", [] { defpun(0, 500, 0); }, 0},
        {"point symbol 256", [] { defpun(256, 1, 0); }, 13},
        {"point symbol size 300", [] { defpun(5, 300, 0); }, 16},
        {"pitch 6", [] { defcar(6, 16, 1, 0); }, 39},
        {"line pitch 256", [] { defcar(8, 256, 1, 0); }, 39},
        {"ratio 4 (the limit)", [] { defcar(8, 16, 4, 0); }, 0},
        {"ratio 5", [] { defcar(8, 16, 5, 0); }, 39},
        {"ratio 0.2", [] { defcar(8, 16, 0.2, 0); }, 39},
        {"slant -4.5", [] { defcar(8, 16, 1, -4.5); }, 39},
        {"margins inside the page", [] { defmar(0, 8, 0, 8); }, 0},
        {"margins empty", [] { defmar(5, 5, 0, 8); }, 41},
        {"margins beyond the page", [] { defmar(0, 300, 0, 8); }, 41},
        {"34 tab stops", [up] { deftbo(up, 34); }, 42},
        {"-34 tab stops", [up] { deftbv(up, -34); }, 42},
        {"tab stops out of order", [down] { deftbo(down, 3); }, 42},
        {"vertical stops rising", [rising] { deftbv(rising, 2); }, 42},
        {"tab stop beyond the margin", [far] { deftbo(far, 1); }, 42},
        {"tab stops in order", [up] { deftbo(up, 3); }, 0},
        {"text size 0", [] { EXPECT_EQ(defdrs(0, 0), 16); }, 16},
        {"text size 256", [] { EXPECT_EQ(defdrs(256, 0), 16); }, 16},
        {"alphabet 8", [] { alfbet(8); }, 15},
        {"alphabet 7", [] { alfbet(7); }, 0},
    };
    run(rows, std::size(rows));
}

TEST(Settings, PageSettingsStoreAndClearTheirFlags)
{
    zol_start();
    lgbccf.xform_ok = lgbc2d.xform_ok = 1;
    lgbc2d.win[0][1] = 7;
    EXPECT_EQ(defpag(0, 10), 2);                    // refused: nothing changes
    EXPECT_EQ(lgbc2d.win[0][1], 7);
    EXPECT_EQ(lgbccf.xform_ok, 1);
    EXPECT_EQ(defpag(40, 30), 0);
    EXPECT_EQ(lgbc2d.win[1][3], 30);
    EXPECT_EQ(lgbccf.grl_win[1], 40);
    EXPECT_EQ(lgbccf.ctr_x, 20);
    EXPECT_EQ(lgbc2d.xform_ok, 0);
    EXPECT_EQ(lgbccf.xform_ok, 0);

    defcen(41, 0);                                   // outside: the page centre
    EXPECT_EQ(lgbccf.ctr_x, 20);
    EXPECT_EQ(lgbccf.ctr_y, 15);
    lgbccf.xform_ok = 1;
    defcen(40, 30);
    EXPECT_EQ(lgbccf.ctr_x, 40);
    EXPECT_EQ(lgbccf.xform_ok, 1);                  // the centre is read directly

    defrot(90);
    EXPECT_EQ(lgbccf.rot_cos, 0);
    EXPECT_EQ(lgbccf.rot_sin, 1);
    defrot(-450);                                    // fmod keeps the sign
    EXPECT_DOUBLE_EQ(lgbccf.rot_angle, -90 * kRad);
    EXPECT_EQ(lgbccf.rot_sin, -1);
    angoli(0);
    EXPECT_DOUBLE_EQ(lgbccs.full_turn, 2 * M_PI);
    defrot(M_PI);
    EXPECT_EQ(lgbccf.rot_sin, 0);
    EXPECT_EQ(lgbccf.rot_cos, -1);
    angoli(1);
    EXPECT_EQ(lgbccs.full_turn, 360);
    EXPECT_EQ(lgbcge.radians, 0);

    struct Mode { int r, mode; };
    for (Mode m : {Mode{0, 0}, Mode{1, 2}, Mode{-1, 3}, Mode{2, 4}, Mode{-2, 5}}) {
        lgbccf.xform_ok = 1;
        defris(m.r);
        EXPECT_EQ(lgbccf.fit_mode, m.mode) << m.r;
        EXPECT_EQ(lgbccf.xform_ok, 0);
    }
    defris(-1);
    defsch(0, 500, 0, 400);
    EXPECT_EQ(lgbccf.fit_mode, 3);                   // made positive
    defris(0);
    defsch(0, 500, 0, 400);
    lgpfcv();
    EXPECT_EQ(lgbccf.scr_win[1], lggraf.scr_w);      // mode 0 keeps the whole screen

    defdim(3);
    EXPECT_EQ(lggraf.dim_index, 2);
    EXPECT_EQ(lggraf.scr_w, lggraf.dim_table[2].w);
    EXPECT_EQ(lggraf.scr_h, lggraf.dim_table[2].h);
    EXPECT_EQ(lgbccf.xform_ok, 0);                   // a whole-screen window follows
    defbat(5);
    EXPECT_EQ(lggraf.batch, 1);
    defbat(0);
    EXPECT_EQ(lggraf.batch, 0);
    lgbc2d.xform_ok = 1;
    coord(6);
    EXPECT_EQ(lgbc2d.coord_type, 6);
    EXPECT_EQ(lgbc2d.xform_ok, 0);
}

TEST(Settings, ErrorControlWords)
{
    zol_start();
    const int m5 = lgbcer.entries[4].control & ERRW_MSG;
    ASSERT_NE(m5, 0);
    lgbcer.entries[4].count = 4;
    deferr(5, 'C', 1, 1);
    EXPECT_EQ(lgbcer.entries[4].control, ERRW_COUNTED | ERRW_COUNT | ERRW_PRINT | m5);
    EXPECT_EQ(lgbcer.entries[4].count, 0);
    deferr(5, 'E', -1, 0);
    EXPECT_EQ(lgbcer.entries[4].control, ERRW_FATAL2 | ERRW_ONCE | m5);
    deferr(5, 'X', 0, 1);
    EXPECT_EQ(lgbcer.entries[4].control, ERRW_COUNT | m5);
    deferr(5, 'F', 0, 1);                            // raises 62, stores all the same
    EXPECT_EQ(ulterr(), 62);
    EXPECT_EQ(lgbcer.entries[4].control, ERRW_FATAL3 | ERRW_COUNT | m5);

    lgbcer.entries[6].control = ERRW_FATAL2;              // nothing but a severity
    lgbcer.last_error = 0;
    deferr(7, 'E', 1, 0);
    EXPECT_EQ(ulterr(), 61);
    EXPECT_EQ(lgbcer.entries[6].control, ERRW_FATAL2);
    deferr(7, 'F', 1, 0);                            // may only be made fatal
    EXPECT_EQ(lgbcer.entries[6].control, ERRW_FATAL3 | ERRW_PRINT);
}

TEST(Settings, PensAndHiddenPens)
{
    zol_start();
    ASSERT_EQ(defpag(100, 100), 0);                  // graphic x -> 4x device units
    lggraf.pen_limit = 4;
    defpen(3, 6);
    EXPECT_EQ(lgbcpn.pen_map[3], 2);
    defpen(3, 0);
    EXPECT_EQ(lgbcpn.pen_map[3], 5);
    grmov(10, 10);
    penna(3);
    EXPECT_EQ(lgbcpn.pen_hidden, 1);
    EXPECT_EQ(lgbcge.cur_pen, 3);
    grseg(50, 50);                                   // nothing is sent
    grmov(20, 20);
    penna(2);                                        // visible again: a move to the pen
    EXPECT_EQ(lgbcpn.pen_hidden, 0);
    EXPECT_EQ(lgbcpn.cur_lpen, 2);
    EXPECT_EQ(lgbcpn.pen_state, -2);
    grseg(30, 20);
    TekPic p = tek_decode(zol_tek_flush());
    EXPECT_EQ(p.vecs, (std::vector<TekVec>{{80, 80, 120, 80}}));
    EXPECT_EQ(p.moves.back(), std::make_pair(80, 80));

    zol_start();
    lggraf.pen_limit = 0;                            // taken as 1
    defpen(2, 5);
    EXPECT_EQ(lgbcpn.pen_map[2], 1);
    defpen(2, -1);
    EXPECT_EQ(lgbcpn.pen_map[2], 2);
    penna(2);
    EXPECT_EQ(lgbcpn.pen_hidden, 1);
    penna(1);
    EXPECT_EQ(lgbcpn.pen_hidden, 0);
    lgbcpn.pen_map[4] = 0;                           // a map entry of no device pen
    penna(4);
    EXPECT_EQ(lgbcpn.pen_hidden, 1);
    defpns(9);
    EXPECT_EQ(lgbcsg.text_pen, 9);
}

TEST(Settings, DashPatterns)
{
    struct Case {
        std::vector<int> in;
        std::vector<int> dash;  // first entries after the call
        int result;
    };
    const Case cases[] = {
        {{5, -3, 0}, {5, -3, 0}, 0},
        {{0, 7}, {3, -2, 0}, 0},                     // unchanged: the data file's pattern
        {{200, -200, -130, 128, 9}, {72, -72, -2, 0}, 0},
        {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 0}, 12},
    };
    for (const Case &c : cases) {
        zol_start();
        std::vector<int> in = c.in;
        in.resize(11, 0);
        EXPECT_EQ(deftrt(in.data()), c.result);
        for (size_t i = 0; i < c.dash.size(); ++i)
            EXPECT_EQ(lgbcge.dash[i], c.dash[i]) << c.in[0] << " entry " << i;
    }
}

TEST(Settings, MarkerAndPointSymbol)
{
    zol_start();
    defsim(1, -3, -90);                              // degrees
    EXPECT_EQ(lgbc2d.sym_size, 3);
    EXPECT_DOUBLE_EQ(lgbc2d.sym_angle, 270 * kRad);
    EXPECT_NEAR(lgbc2d.sym_cos, 0, 1e-15);
    EXPECT_DOUBLE_EQ(lgbc2d.sym_sin, -1);
    EXPECT_EQ(lgbc2d.sym_code, 1);
    defsim(0, 1, 0);                                 // refused: nothing changes
    EXPECT_EQ(lgbc2d.sym_size, 3);
    defsim(7, 300, 720);
    EXPECT_EQ(lgbc2d.sym_size, 255);
    EXPECT_EQ(lgbc2d.sym_angle, 0);
    EXPECT_EQ(lgbc2d.sym_code, 7);

    lggraf.pt_symbol = 1;
    double size = lgbccf.pt_size;
    defpun(0, 5, 0);                                 // only points become dots
    EXPECT_EQ(lggraf.pt_symbol, 0);
    EXPECT_EQ(lgbccf.pt_size, size);
    defpun(300, 1, 0);
    EXPECT_EQ(lggraf.pt_symbol, 1);
    EXPECT_NE(lgbccf.pt_code, 300);
    defpun(5, 2, 30);                                // the angle argument is used
    EXPECT_EQ(lgbccf.pt_code, 5);
    EXPECT_EQ(lgbccf.pt_size, 2);
    EXPECT_DOUBLE_EQ(lgbccf.pt_angle, 30 * kRad);
    EXPECT_DOUBLE_EQ(lgbccf.pt_sin, std::sin(30 * kRad));
    defpun(6, -1, -5);                               // keeps size and angle
    EXPECT_EQ(lgbccf.pt_code, 6);
    EXPECT_EQ(lgbccf.pt_size, 2);
    EXPECT_DOUBLE_EQ(lgbccf.pt_angle, 30 * kRad);
    defpun(6, 400, 370);
    EXPECT_EQ(lgbccf.pt_size, 255);
    EXPECT_DOUBLE_EQ(lgbccf.pt_angle, 10 * kRad);
}

TEST(Settings, CharacterShape)
{
    struct Case { double ratio, slant, f, stored_slant; int errs; };
    const Case cases[] = {
        {2, 0.5, std::sqrt(2.0), 0.5, 0},
        {4, -4, 2, -4, 0},
        {100, 10, 2, 4, 2},                          // limited to L, then the square root
        {0.01, -10, 0.5, -4, 2},
    };
    for (const Case &c : cases) {
        zol_start();
        defcar(8, 16, c.ratio, c.slant);
        EXPECT_DOUBLE_EQ(lgbcsg.char_f, c.f) << c.ratio;
        EXPECT_DOUBLE_EQ(lgbcsg.char_xf, 1 / c.f) << c.ratio;
        EXPECT_EQ(lgbcsg.char_slant, c.stored_slant) << c.ratio;
        EXPECT_EQ(numerr(39), c.errs) << c.ratio;
    }
    zol_start();
    defcar(5, 300, 1, 0);
    EXPECT_EQ(lgbcsa.char_pitch, 7);
    EXPECT_EQ(lgbcsa.line_pitch, 255);
    EXPECT_EQ(numerr(39), 2);
}

TEST(Settings, TabStops)
{
    auto htab = [](int i) { return lgbcsa.htab[i]; };
    zol_start();
    defmar(0, 8, 0, 8);
    const double none[] = {0};
    deftbo(none, -4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(htab(i), 2 * i);
    for (int i = 4; i < 33; ++i)
        EXPECT_EQ(htab(i), 6) << i;
    deftbv(none, -4);                                // from the top margin down
    EXPECT_EQ(lgbcsa.vtab[0], 8);
    EXPECT_EQ(lgbcsa.vtab[3], 2);
    EXPECT_EQ(lgbcsa.vtab[32], 2);

    struct Case { std::vector<double> s; int n; std::vector<double> first; double rest; };
    const Case cases[] = {
        {{1, 2, 0}, 3, {1, 2}, 2},
        {{1, 2, 3}, 3, {1, 2, 3}, 3},
        {{2, 2, 5}, 3, {2, 2, 5}, 5},                // equal stops are allowed
    };
    for (const Case &c : cases) {
        deftbo(c.s.data(), c.n);
        for (size_t i = 0; i < c.first.size(); ++i)
            EXPECT_EQ(htab(i), c.first[i]);
        for (int i = (int)c.first.size(); i < 33; ++i)
            EXPECT_EQ(htab(i), c.rest) << i;
    }
    const double bad[] = {2, 1, 3};
    deftbo(bad, 3);
    EXPECT_EQ(htab(0), 2);                           // unchanged
    deftbo(none, 3);                                 // a first 0: no change, no error
    EXPECT_EQ(htab(0), 2);
    deftbo(none, 0);
    EXPECT_EQ(htab(0), 0);
    EXPECT_EQ(htab(32), 0);

    double many[33];
    for (int i = 0; i < 33; ++i)
        many[i] = 8 - i * 0.2;
    lgbcsa.vtab[32] = -7;
    deftbv(many, 32);                                // 32 stops: the last keeps its value
    EXPECT_EQ(lgbcsa.vtab[31], many[31]);
    EXPECT_EQ(lgbcsa.vtab[32], -7);
    deftbv(many, 33);
    EXPECT_EQ(lgbcsa.vtab[32], many[32]);
}
