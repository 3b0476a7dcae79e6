// bench_pipeline.cpp -- the plotting pipeline from a point to Tek bytes.
// One iteration is one segment: its time is the cost per segment, from the
// graphic (or user) point through transform, clipping, pen motion and the
// address encoder into the output buffer, written to /dev/null.
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include <benchmark/benchmark.h>

#include "bench_start.h"
#include "core/genrle.h"
#include "core/zolcmn.h"
#include "plot/genplt.h"
#include "tek/tek.h"
#include "zolfa.h"

namespace {

constexpr int NPTS = 1024;
double g_x[NPTS], g_y[NPTS];

// Loads the built data file, sends the Tek stream to /dev/null and fills a
// path of points that wanders over the page (so the address bytes vary).
void start()
{
    zol_bench_start();
    for (int i = 0; i < NPTS; ++i) {
        g_x[i] = 128 + 110 * std::sin(i * 0.37) * std::cos(i * 0.011);
        g_y[i] = 97 + 85 * std::cos(i * 0.23);
    }
    lgbc2d.cur[0][0] = g_x[0];
    lgbc2d.cur[0][1] = g_y[0];
    lgploi(PL_MOVE);
}

void BM_SolidSegment(benchmark::State &state)
{
    start();
    int i = 0;
    for (auto _ : state) {
        lgbc2d.cur[0][0] = g_x[i];
        lgbc2d.cur[0][1] = g_y[i];
        lgploi(PL_LINE);
        i = (i + 1) & (NPTS - 1);
    }
    lgsvuo();
}
BENCHMARK(BM_SolidSegment);

// The pipeline's own share: transform, rounding, position code, no output.
void BM_TrackOnly(benchmark::State &state)
{
    start();
    lgbcpn.pen_state = 0;
    int i = 0;
    for (auto _ : state) {
        lgplof(g_x[i], g_y[i]);
        i = (i + 1) & (NPTS - 1);
    }
}
BENCHMARK(BM_TrackOnly);

void BM_DashedSegment(benchmark::State &state)
{
    start();
    const int pattern[] = {3, -2, 0};
    deftrt(pattern);
    int i = 0;
    for (auto _ : state) {
        lgbc2d.cur[0][0] = g_x[i];
        lgbc2d.cur[0][1] = g_y[i];
        lgploi(PL_DASH);
        i = (i + 1) & (NPTS - 1);
    }
    lgsvuo();
}
BENCHMARK(BM_DashedSegment);

// User coordinates through the plot driver: window test, conversion, lgploi.
void BM_UserSegment(benchmark::State &state)
{
    start();
    utarea(0, 256, 0, 195);
    coord((int)state.range(0));
    if (state.range(0) == COORD_LOG_LOG) {      // log-log: a window of positive values
        utarea(1, 1000, 1, 1000);
        for (int k = 0; k < NPTS; ++k) {
            g_x[k] = std::pow(10, 3 * g_x[k] / 256);
            g_y[k] = std::pow(10, 3 * g_y[k] / 195);
        }
    }
    lgbc2d.mode = MODE_USER;
    lgplot(PL_MOVE, g_x[0], g_y[0]);
    int i = 0;
    for (auto _ : state) {
        lgplot(PL_LINE, g_x[i], g_y[i]);
        i = (i + 1) & (NPTS - 1);
    }
    lgsvuo();
}
BENCHMARK(BM_UserSegment)->Arg(COORD_LIN)->Arg(COORD_LOG_LOG);

} // namespace

BENCHMARK_MAIN();
