// bench_plot.cpp -- zolfa-plot: its reader on a random walk of two columns
// in memory (time a point, bytes kept a point), and the whole command on
// generated files (time and the child's peak resident set, bytes a point).
//   BM_PlotRead/N         the reader alone, N lines
//   BM_PlotCommand/N/K    zolfa-plot on a file of N points: K 0 the Tek
//                         stream to /dev/null, 1 -o .svg
#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "plotread.h"

extern char **environ;

namespace {

const std::string kBin = ZOL_BINARY_DIR;

// "i y" lines of a random walk, as the comparison script writes them, to f.
template <class Out> void walk(long n, Out &&out)
{
    std::mt19937 rng(1);
    std::uniform_real_distribution<double> step(-1, 1);
    double y = 0;
    char line[64];
    for (long i = 0; i < n; ++i) {
        y += step(rng);
        int k = std::snprintf(line, sizeof line, "%ld %.6f\n", i, y);
        out(line, (size_t)k);
    }
}

std::string walk(long n)
{
    std::string s;
    s.reserve((size_t)n * 18);
    walk(n, [&](const char *p, size_t k) { s.append(p, k); });
    return s;
}

void BM_PlotRead(benchmark::State &state)
{
    std::string text = walk(state.range(0));
    size_t kept = 0;
    for (auto _ : state) {
        std::vector<plot::Series> series;
        plot::Spec spec;
        plot::Reader rd(spec, series);
        rd.begin("walk");
        for (size_t i = 0; i < text.size(); i += 1 << 20)
            rd.feed(text.data() + i, std::min<size_t>(1 << 20, text.size() - i));
        rd.end();
        kept = series.at(0).pts.chunks() * plot::Points::CHUNK * sizeof(plot::Point);
        benchmark::DoNotOptimize(series.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.counters["bytes_per_point"] = (double)kept / (double)state.range(0);
}
BENCHMARK(BM_PlotRead)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// Runs zolfa-plot ARGS, standard output to /dev/null; the child's peak
// resident set in KiB.
long run(const std::vector<std::string> &args)
{
    std::string data = "ZOLFA=" + std::string(ZOL_DATA_DIR);
    std::string prog = kBin + "/zolfa-plot";
    std::vector<char *> argv = {(char *)prog.c_str()};
    for (const std::string &a : args)
        argv.push_back((char *)a.c_str());
    argv.push_back(nullptr);
    char *envp[] = {(char *)data.c_str(), nullptr};
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
    pid_t pid;
    if (posix_spawn(&pid, prog.c_str(), &fa, nullptr, argv.data(), envp) != 0)
        std::abort();
    posix_spawn_file_actions_destroy(&fa);
    int st = 0;
    struct rusage ru;
    if (wait4(pid, &st, 0, &ru) != pid || !WIFEXITED(st) || WEXITSTATUS(st) != 0)
        std::abort();
    return ru.ru_maxrss;
}

void BM_PlotCommand(benchmark::State &state)
{
    long n = state.range(0);
    std::string base = "/tmp/zolfa_bench_plot_" + std::to_string(getpid()) + "_" + std::to_string(n);
    {
        // Written as it is made: the benchmark's own memory stays small, for
        // the child starts as a copy of it.
        std::ofstream f(base + ".txt");
        walk(n, [&](const char *p, size_t k) { f.write(p, (std::streamsize)k); });
    }
    std::vector<std::string> args = {"-b"};
    if (state.range(1) == 1)
        args = {"-o", base + ".svg"};
    args.push_back(base + ".txt");
    long peak = 0;
    for (auto _ : state)
        peak = run(args);
    state.SetItemsProcessed(state.iterations() * n);
    state.counters["peak_MiB"] = (double)peak / 1024;
    state.counters["peak_bytes_per_point"] = (double)peak * 1024 / (double)n;
    std::remove((base + ".txt").c_str());
    std::remove((base + ".svg").c_str());
}
BENCHMARK(BM_PlotCommand)
    ->Args({100000, 0})->Args({1000000, 0})->Args({10000000, 0})
    ->Args({100000, 1})->Args({1000000, 1})
    ->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
