// bench_interp.cpp -- the page interpreter on a generated graphics file of one
// million points in polylines (1000 polylines of 1000 points on one page),
// from the command stream through the decoders, the transform and clipping
// to the Tek bytes, written to a counting stream (batch mode). Reports ns and
// bytes out per point; the run-time allocates nothing, so memory stays flat.
// A second case decodes the same point lists without drawing them.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include <benchmark/benchmark.h>
#include <unistd.h>

#include "bench_start.h"
#include "core/genrle.h"
#include "core/zolcmn.h"
#include "core/gfile.h"
#include "viewer/zolint.h"

namespace {

constexpr int kLines = 1000, kPoints = 1000;

size_t g_bytes = 0;

ssize_t count_write(void *, const char *, size_t n)
{
    g_bytes += n;
    return (ssize_t)n;
}

std::string make_file()
{
    std::string base = "/tmp/zolfa_bench_interp_" + std::to_string(getpid());
    {
        std::ofstream src(base + ".gfs");
        src << "page 1\n";
        for (int i = 0; i < kLines; ++i) {
            int y = 50 + (i % 90) * 10;
            src << "move 100 " << y << "\nline @" << kPoints << " 100 " << y << " 2 1\n";
        }
        src << "end 7\n";
    }
    std::string cmd = std::string(ZOL_BINARY_DIR) + "/zolfa-gf asm " + base + ".gfs -o " + base + ".gf";
    if (std::system(cmd.c_str()) != 0)
        std::abort();
    std::remove((base + ".gfs").c_str());
    return base + ".gf";
}

void BM_InterpretPolylines(benchmark::State &state)
{
    cookie_io_functions_t io = {nullptr, count_write, nullptr, nullptr};
    zol_bench_up(false, fopencookie(nullptr, "w", io));
    std::string path = make_file();
    lgbcio.gfile = std::fopen(path.c_str(), "rb");
    lggraf.batch = 1;
    g_bytes = 0;
    for (auto _ : state) {
        lgfile.next_block = GF_FIRST_PAGE;
        std::fseek(lgbcio.gfile, GF_BLOCK, SEEK_SET);
        lg_page_header();
        benchmark::DoNotOptimize(lgcflg());
    }
    std::fflush(lgbcio.tek);
    double points = (double)kLines * kPoints * (double)state.iterations();
    state.counters["ns_per_point"] = benchmark::Counter(points, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["bytes_per_point"] = (double)g_bytes / points;
    state.SetItemsProcessed((int64_t)points);
    std::fclose(lgbcio.gfile);
    lgbcio.gfile = nullptr;
    std::remove(path.c_str());
}
BENCHMARK(BM_InterpretPolylines)->Unit(benchmark::kMillisecond);

// The reader's share: the same file's point lists decoded with lgdcmp only.
void BM_ReadPoints(benchmark::State &state)
{
    zol_bench_up(false, nullptr);
    std::string path = make_file();
    lgbcio.gfile = std::fopen(path.c_str(), "rb");
    double sum = 0;
    for (auto _ : state) {
        lgfile.next_block = GF_FIRST_PAGE;
        std::fseek(lgbcio.gfile, GF_BLOCK, SEEK_SET);
        lglegf();
        lgfile.block_pos = GF_PAGE_BODY;
        for (int i = 0; i < kLines; ++i) {
            double v[2];
            for (int k = 0; k < 2; ++k) {          // the move: code, point, list end
                lgcar();
                do lgdcmp(v, 2); while (!lgbcbc.run_end);
            }
            sum += v[0];
        }
    }
    benchmark::DoNotOptimize(sum);
    double points = (double)kLines * (kPoints + 1) * (double)state.iterations();
    state.counters["ns_per_point"] = benchmark::Counter(points, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    std::fclose(lgbcio.gfile);
    lgbcio.gfile = nullptr;
    std::remove(path.c_str());
}
BENCHMARK(BM_ReadPoints)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
