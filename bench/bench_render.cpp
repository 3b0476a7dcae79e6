// bench_render.cpp -- zolfa-render on generated graphics files: time and
// peak memory of the whole command (the child's maximum resident set).
//   BM_RenderMillion/svg|png|pdf  the interpreter benchmark's file: one page of
//                                 1000 polylines of 1000 points
//   BM_RenderPages/N              N pages of 10 polylines of 1000 points each
//                                 to PNG, SVG and PDF: the peak must not grow
//                                 with N
//   BM_DenseDash/...              the hostile dashed fixture (a 1 mm pattern on a
//                                 3 m page) at its natural size: the viewer's
//                                 tiles against the renderer's tiles and its
//                                 one picture of them (PNG bounded to 16777216
//                                 pixels): the renderer's time keeps to the
//                                 viewer's order
//   BM_RenderBound/...            a stream of 11-byte pages (1.1 MB) to SVG and
//                                 PNG: stopped at the 1000-file bound
#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

extern char **environ;

namespace {

const std::string kBin = ZOL_BINARY_DIR;

std::string make_file(int pages, int lines, int points)
{
    std::string base = "/tmp/zolfa_bench_render_" + std::to_string(getpid()) + "_" + std::to_string(pages);
    {
        std::ofstream src(base + ".gfs");
        src << "ident \"ZOLGF1\"\ncount 1\n";
        for (int p = 1; p <= pages; ++p) {
            src << "page " << p << "\n";
            for (int i = 0; i < lines; ++i) {
                int y = 50 + (i % 90) * 10;
                src << "move 100 " << y << "\nline @" << points << " 100 " << y << " 2 1\n";
            }
            src << (p == pages ? "end 7\n" : "end\n");
        }
    }
    std::string cmd = kBin + "/zolfa-gf asm " + base + ".gfs -o " + base + ".gf";
    if (std::system(cmd.c_str()) != 0)
        std::abort();
    std::remove((base + ".gfs").c_str());
    return base + ".gf";
}

// Runs zolfa-render FILE -o OUT; the child's peak resident set in KiB.
long render(const std::string &file, const std::string &out)
{
    std::string data = "ZOLFA=" + std::string(ZOL_DATA_DIR);
    std::string prog = kBin + "/zolfa-render";
    char *argv[] = {(char *)prog.c_str(), (char *)file.c_str(), (char *)"-o", (char *)out.c_str(),
                    (char *)"--quiet", nullptr};
    char *envp[] = {(char *)data.c_str(), nullptr};
    pid_t pid = fork();                           // not spawned: a spawned child shares this
    if (pid < 0)                                  // process's memory, and its peak with it
        std::abort();
    if (pid == 0) {
        execve(prog.c_str(), argv, envp);
        _exit(127);
    }
    int st = 0;
    struct rusage ru;
    if (wait4(pid, &st, 0, &ru) != pid || !WIFEXITED(st) || WEXITSTATUS(st) != 0)
        std::abort();
    return ru.ru_maxrss;
}

void run(benchmark::State &state, const std::string &file, const std::string &ext, double points)
{
    std::string out = "/tmp/zolfa_bench_render_out_" + std::to_string(getpid()) + ext;
    long peak = 0;
    for (auto _ : state)
        peak = std::max(peak, render(file, out));
    state.counters["peak_MiB"] = (double)peak / 1024;
    state.counters["ns_per_point"] =
        benchmark::Counter(points * (double)state.iterations(), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    std::string rm = "rm -f /tmp/zolfa_bench_render_out_" + std::to_string(getpid()) + "*";
    if (std::system(rm.c_str()) != 0)
        std::abort();
}

void BM_RenderMillion(benchmark::State &state, const char *ext)
{
    static std::string file = make_file(1, 1000, 1000);
    run(state, file, ext, 1e6);
}
BENCHMARK_CAPTURE(BM_RenderMillion, svg, ".svg")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_RenderMillion, png, ".png")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_RenderMillion, pdf, ".pdf")->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RenderPages(benchmark::State &state, const char *ext)
{
    int pages = (int)state.range(0);
    std::string file = make_file(pages, 10, 1000);
    run(state, file, ext, 1e4 * pages);
    std::remove(file.c_str());
}
BENCHMARK_CAPTURE(BM_RenderPages, png, ".png")->Arg(1)->Arg(10)->Arg(100)->Arg(1000)
    ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK_CAPTURE(BM_RenderPages, svg, ".svg")->Arg(1)->Arg(10)->Arg(100)->Arg(1000)
    ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

BENCHMARK_CAPTURE(BM_RenderPages, pdf, ".pdf")->Arg(1)->Arg(10)->Arg(100)->Arg(1000)
    ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// Runs a shell command that must end with status want; the peak resident set
// of the shell and the programs it ran, KiB.
long shell(const std::string &cmd, int want = 0)
{
    std::string full = "ZOLFA=" + std::string(ZOL_DATA_DIR) + " " + cmd;
    char *argv[] = {(char *)"/bin/sh", (char *)"-c", (char *)full.c_str(), nullptr};
    pid_t pid;
    if (posix_spawn(&pid, "/bin/sh", nullptr, nullptr, argv, environ) != 0)
        std::abort();
    int st = 0;
    struct rusage ru;
    if (wait4(pid, &st, 0, &ru) != pid || !WIFEXITED(st) || WEXITSTATUS(st) != want)
        std::abort();
    return ru.ru_maxrss;
}

std::string dense_dash()
{
    static std::string gf = [] {
        std::string out = "/tmp/zolfa_bench_dash_" + std::to_string(getpid()) + ".gf";
        shell(kBin + "/zolfa-gf asm " + std::string(ZOL_SOURCE_DIR) + "/tests/gf/dash_dense.gfs -o " + out);
        return out;
    }();
    return gf;
}

void BM_DenseDash(benchmark::State &state, const char *how)
{
    std::string gf = dense_dash(), dir = "/tmp/zolfa_bench_dash_" + std::to_string(getpid()) + "/";
    mkdir(dir.c_str(), 0755);
    std::string cmd = std::string(how) == "viewer_tiles"
                          ? "printf 'STR Y\\nBAT Y\\nFIN\\ny\\n' | " + kBin + "/zolfa " + gf + " >/dev/null"
                      : std::string(how) == "render_tiles_svg" ? kBin + "/zolfa-render -q --tiles " + gf + " -o " + dir + "t.svg"
                      : std::string(how) == "render_whole_svg" ? kBin + "/zolfa-render -q --whole " + gf + " -o " + dir + "w.svg"
                                                               : kBin + "/zolfa-render -q --whole " + gf + " -o " + dir + "w.png 2>/dev/null";
    long peak = 0;
    for (auto _ : state)
        peak = std::max(peak, shell(cmd));
    state.counters["peak_MiB"] = (double)peak / 1024;
    if (std::system(("rm -rf " + dir).c_str()) != 0)
        std::abort();
}
BENCHMARK_CAPTURE(BM_DenseDash, viewer_tiles, "viewer_tiles")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_DenseDash, render_tiles_svg, "render_tiles_svg")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_DenseDash, render_whole_svg, "render_whole_svg")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_DenseDash, render_whole_png, "render_whole_png")->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RenderBound(benchmark::State &state, const char *ext)
{
    std::string base = "/tmp/zolfa_bench_bound_" + std::to_string(getpid());
    {
        std::ofstream tek(base + ".tek", std::ios::binary);
        for (int i = 0; i < 100000; ++i)
            tek << "\x1d\x20\x60\x20\x40\x21\x61\x21\x41\x1b\x0c";   // a vector, a clear
    }
    mkdir(base.c_str(), 0755);
    long peak = 0;
    for (auto _ : state)
        peak = std::max(peak, shell(kBin + "/zolfa-render -q --tek " + base + ".tek -o " + base + "/p" + ext +
                                        " 2>/dev/null", 1));
    state.counters["peak_MiB"] = (double)peak / 1024;
    if (std::system(("rm -rf " + base + " " + base + ".tek").c_str()) != 0)
        std::abort();
}
BENCHMARK_CAPTURE(BM_RenderBound, svg, ".svg")->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK_CAPTURE(BM_RenderBound, png, ".png")->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
