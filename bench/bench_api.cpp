// bench_api.cpp -- the library as an application calls it: a million line
// calls on a random walk through the public routines, in graphic units
// (grseg, and dashed: grtrt), in linear user units and in log-log user units
// (utseg), the same walk through utlin in one call, and the cost of writing
// a number (numrea, and its conversion alone). The Tek stream goes to
// /dev/null; the walk also goes into a Tek file and a graphics file, whose
// bytes a point are counted. Each benchmark runs exactly 1,000,000 calls, so its time per
// iteration is the time per call (utlin: five calls of the million points,
// its items are points). The loops are functions of
// their own (loop_*), so that callgrind counting only inside one of them
// (--toggle-collect='*loop_utseg*') gives the instructions per call without
// the set-up.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include "bench_start.h"
#include "text/numeri.h"
#include "zolfa.h"

namespace {

constexpr int64_t NCALL = 1000000;

// A random walk of NCALL points in [0, 1] x [0, 1], steps of about 1/100,
// reflected at the borders (a fixed seed: every run draws the same path).
struct Walk {
    std::vector<double> x, y;
    Walk() : x(NCALL), y(NCALL)
    {
        uint64_t s = 0x9E3779B97F4A7C15ull;
        auto next = [&s] {                          // xorshift64*, uniform in [-1, 1)
            s ^= s >> 12;
            s ^= s << 25;
            s ^= s >> 27;
            return (double)((s * 0x2545F4914F6CDD1Dull) >> 11) / 4503599627370496.0 - 1;
        };
        double px = 0.5, py = 0.5;
        for (int64_t i = 0; i < NCALL; ++i) {
            px += 0.01 * next();
            py += 0.01 * next();
            px = px < 0 ? -px : px > 1 ? 2 - px : px;
            py = py < 0 ? -py : py > 1 ? 2 - py : py;
            x[i] = px;
            y[i] = py;
        }
    }
};

const Walk &walk()
{
    static const Walk w;
    return w;
}

// The timed loops: one library call per iteration, point i of the walk.
[[gnu::noinline]] void loop_grseg(benchmark::State &state, const double *x, const double *y)
{
    int64_t i = 0;
    for (auto _ : state) {
        grseg(x[i], y[i]);
        ++i;
    }
}

[[gnu::noinline]] void loop_utseg(benchmark::State &state, const double *x, const double *y)
{
    int64_t i = 0;
    for (auto _ : state) {
        utseg(x[i], y[i]);
        ++i;
    }
}

[[gnu::noinline]] void loop_grtrt(benchmark::State &state, const double *x, const double *y)
{
    int64_t i = 0;
    for (auto _ : state) {
        grtrt(x[i], y[i]);
        ++i;
    }
}

// The walk in graphic units (the whole 256 x 195 mm page).
std::vector<double> walk_graphic(const std::vector<double> &v, double size)
{
    std::vector<double> g(NCALL);
    for (int64_t i = 0; i < NCALL; ++i)
        g[i] = size * v[i];
    return g;
}

void BM_GrsegWalk(benchmark::State &state)
{
    const Walk &w = walk();
    std::vector<double> gx = walk_graphic(w.x, 256), gy = walk_graphic(w.y, 195);
    zol_bench_start();
    grmov(gx[0], gy[0]);
    loop_grseg(state, gx.data(), gy.data());
    svuota();
}
BENCHMARK(BM_GrsegWalk)->Iterations(NCALL);

// The same walk into a file through the library's file devices (defusc, as
// ZOLFA_OUT chooses them): range(0) 0 the Tek stream (.tek), 1 a graphics
// file (.gf). Time per call, and the file's bytes per point.
void BM_GrsegWalkFile(benchmark::State &state)
{
    const Walk &w = walk();
    std::vector<double> gx = walk_graphic(w.x, 256), gy = walk_graphic(w.y, 195);
    const char *dir = std::getenv("TMPDIR");
    std::string path = std::string(dir && *dir ? dir : "/tmp") + "/zolfa_bench_walk_" +
                       std::to_string(getpid()) + (state.range(0) ? ".gf" : ".tek");
    zol_bench_reset();
    setenv("ZOLFA", ZOL_DATA_DIR, 1);
    defusc(path.c_str());
    if (inizio() != 0) {
        state.SkipWithError("inizio");
        return;
    }
    grmov(gx[0], gy[0]);
    loop_grseg(state, gx.data(), gy.data());
    fine();
    struct stat st;
    if (stat(path.c_str(), &st) == 0)
        state.counters["bytes_per_point"] = (double)st.st_size / NCALL;
    std::remove(path.c_str());
}
BENCHMARK(BM_GrsegWalkFile)->Arg(0)->Arg(1)->Iterations(NCALL);

// The same walk dashed with the pattern 3 mm drawn, 2 mm gap: the steps of
// about 2 mm mostly end inside a dash or a gap, some cross one or two.
void BM_GrtrtWalk(benchmark::State &state)
{
    const Walk &w = walk();
    std::vector<double> gx = walk_graphic(w.x, 256), gy = walk_graphic(w.y, 195);
    zol_bench_start();
    const int pattern[] = {3, -2, 0};
    deftrt(pattern);
    grmov(gx[0], gy[0]);
    loop_grtrt(state, gx.data(), gy.data());
    svuota();
}
BENCHMARK(BM_GrtrtWalk)->Iterations(NCALL);

// utseg over the same walk in linear coordinates (a 0..1000 window) or in
// log-log ones (six decades): range(0) is the coordinate type, 1 or 4.
void BM_Utseg(benchmark::State &state)
{
    const Walk &w = walk();
    bool log = state.range(0) == 4;
    std::vector<double> ux(NCALL), uy(NCALL);
    for (int64_t i = 0; i < NCALL; ++i) {
        ux[i] = log ? std::pow(10.0, 6 * w.x[i]) : 1000 * w.x[i];
        uy[i] = log ? std::pow(10.0, 6 * w.y[i]) : 1000 * w.y[i];
    }
    zol_bench_start();
    coord((int)state.range(0));
    if (log)
        utarea(1, 1e6, 1, 1e6);
    else
        utarea(0, 1000, 0, 1000);
    utmov(ux[0], uy[0]);
    loop_utseg(state, ux.data(), uy.data());
    svuota();
}
BENCHMARK(BM_Utseg)->Arg(1)->Arg(4)->Iterations(NCALL);

// utlin over the whole walk in one call (linear, the 0..1000 window): the C
// figure beside the Python package's utlin from a NumPy array
// (bench/bench_python.py draws the same points). Items are points.
void BM_Utlin(benchmark::State &state)
{
    const Walk &w = walk();
    std::vector<double> ux(NCALL), uy(NCALL);
    for (int64_t i = 0; i < NCALL; ++i) {
        ux[i] = 1000 * w.x[i];
        uy[i] = 1000 * w.y[i];
    }
    zol_bench_start();
    coord(1);
    utarea(0, 1000, 0, 1000);
    for (auto _ : state)
        utlin(ux.data(), uy.data(), NCALL, 1);
    svuota();
    state.SetItemsProcessed(state.iterations() * NCALL);
}
BENCHMARK(BM_Utlin)->Iterations(5)->Unit(benchmark::kMillisecond);

// numrea with two decimals on values of the walk (0.00 .. 1000.00): the
// conversion, the placement and the strokes of four to seven glyphs.
[[gnu::noinline]] void loop_numrea(benchmark::State &state, const double *v)
{
    int64_t i = 0;
    int len = 0;
    for (auto _ : state) {
        numrea(1, 2, &len, 20, 20, 1000 * v[i], 0.3, 0);
        ++i;
    }
}

void BM_Numrea(benchmark::State &state)
{
    const Walk &w = walk();
    zol_bench_start();
    loop_numrea(state, w.x.data());
    svuota();
}
BENCHMARK(BM_Numrea)->Iterations(NCALL);

// The text alone: numrea's conversion of the same values.
[[gnu::noinline]] void loop_lgcrea(benchmark::State &state, const double *v)
{
    char buf[40];
    int64_t i = 0;
    for (auto _ : state) {
        int n = lgcrea(2, buf, 40, 1000 * v[i]);
        benchmark::DoNotOptimize(n);
        benchmark::DoNotOptimize(buf);
        ++i;
    }
}

void BM_NumreaText(benchmark::State &state)
{
    loop_lgcrea(state, walk().x.data());
}
BENCHMARK(BM_NumreaText)->Iterations(NCALL);

} // namespace

BENCHMARK_MAIN();
