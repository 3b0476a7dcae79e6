// bench_peers.cpp -- zolfa-render, the viewer and the library against the
// comparable tools, side by side in one run on the same data: CPU time (user
// + system, the child's own) and peak resident set of whole commands.
//
// Data: the 1,000,000-point random walk of bench_api (walk), and a 2-point
// drawing (two), each as a graphics file for the viewer and the renderers,
// as x y text for plotutils' graph and gnuplot, and as a plotutils metafile
// (made by graph -T meta before the run) for plotutils' plot.
//
//   BM_Peer/<tool>/<output>/<data>
//     render    zolfa-render
//     viewer    zolfa in batch mode, the Tek stream to /dev/null (output tek)
//     lib       bench/peerwalk: the library's utseg over the same points, the
//               output chosen by ZOLFA_OUT (the Tek stream: standard output)
//     plot      plotutils' plot -T png|svg|ps|tek on the metafile
//     graph     plotutils' graph -T png|svg|ps|tek on the text
//     gnuplot   gnuplot, terminals pngcairo, svg, pdfcairo, tek40xx
//     libplot   bench/peerplot: libplot's pl_fcont over the same points
// Outputs: png (1024 x 780 pixels), svg, pdf (plotutils: PostScript), tek.
// A tool that is not installed is skipped (scripts/deps.sh --bench installs
// plotutils and gnuplot-nox). Each benchmark's time is the least CPU time of
// its runs (three iterations, each the least of ten runs of the 2-point
// drawing, of up to five of the walk while they take under a second; a busy
// machine only ever adds); counters: cpu_ms, peak_MiB. scripts/bench-peers.sh
// prints the tables of ratios and the goals.
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/zolcmn.h"
#include "core/gfile.h"

extern char **environ;

namespace {

const std::string kBin = ZOL_BINARY_DIR;
std::string g_dir;                                // the run's files

//-----------------------------------------------------------------------------
// [SECTION] The data
//-----------------------------------------------------------------------------

std::vector<double> walk_points()
{
    std::vector<double> p;
    uint64_t s = 0x9E3779B97F4A7C15ull;          // bench_api's walk, in [0, 1] x [0, 1]
    auto next = [&s] {
        s ^= s >> 12;
        s ^= s << 25;
        s ^= s >> 27;
        return (double)((s * 0x2545F4914F6CDD1Dull) >> 11) / 4503599627370496.0 - 1;
    };
    double px = 0.5, py = 0.5;
    for (int i = 0; i < 1000000; ++i) {
        px += 0.01 * next();
        py += 0.01 * next();
        px = px < 0 ? -px : px > 1 ? 2 - px : px;
        py = py < 0 ? -py : py > 1 ? 2 - py : py;
        p.push_back(px);
        p.push_back(py);
    }
    return p;
}

// A one-page graphics file of one polyline over the whole 256 x 195 mm page
// (the file's units are tenths of a millimetre); the identification from the
// data file's header, the block layout as the reader expects it.
void write_gf(const std::string &path, const std::vector<double> &p)
{
    std::string dat;
    {
        std::ifstream in(std::string(ZOL_DATA_DIR) + "/zolfa.dat", std::ios::binary);
        dat.assign(std::istreambuf_iterator<char>(in), {});
    }
    std::string stream;
    stream += (char)GF_CMD_START;
    stream += '\x01';
    stream += '\x00';
    stream += (char)GF_CMD_LINE;
    for (size_t i = 0; i < p.size(); i += 2) {
        unsigned x = (unsigned)std::lround(p[i] * 2559), y = (unsigned)std::lround(p[i + 1] * 1949);
        stream += '\x0A';                         // two values of two bytes each
        stream += (char)(x & 0xFF);
        stream += (char)(x >> 8);
        stream += (char)(y & 0xFF);
        stream += (char)(y >> 8);
    }
    stream += (char)GF_LIST_END_BYTE;
    stream += (char)GF_CMD_LAST;
    std::string file(GF_BLOCK, '\0');
    if (dat.size() >= 2 + GF_IDENT_LEN)
        std::memcpy(&file[GF_HDR_IDENT], dat.data() + 2, GF_IDENT_LEN);
    uint8_t *h = (uint8_t *)&file[0];
    gf_store4(h + GF_HDR_COUNT, 1);
    gf_store4(h + GF_HDR_PAGES, 1);
    size_t nblk = (stream.size() + GF_PAYLOAD - 1) / GF_PAYLOAD;
    for (size_t b = 0; b < nblk; ++b) {
        std::string blk(GF_BLOCK, '\0');
        blk[0] = (char)(b == nblk - 1 ? GF_FLAG_LAST : (b == 0 ? GF_FLAG_START : GF_FLAG_INSIDE));
        size_t n = std::min<size_t>(GF_PAYLOAD, stream.size() - b * GF_PAYLOAD);
        std::memcpy(&blk[GF_FIRST_BYTE], stream.data() + b * GF_PAYLOAD, n);
        file += blk;
    }
    std::ofstream(path, std::ios::binary) << file;
}

bool have(const std::string &tool)
{
    return std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()) == 0;
}

void make_data()
{
    if (!g_dir.empty())
        return;
    char tmpl[] = "/tmp/zolfa_peersXXXXXX";
    if (!mkdtemp(tmpl))
        std::abort();
    g_dir = std::string(tmpl) + "/";
    const std::vector<double> walk = walk_points(), two = {0.1, 0.2, 0.9, 0.7};
    for (const auto &[name, pts] : {std::pair{"walk", walk}, std::pair{"two", two}}) {
        std::string base = g_dir + name;
        write_gf(base + ".gf", pts);
        std::FILE *f = std::fopen((base + ".txt").c_str(), "w");
        for (size_t i = 0; i < pts.size(); i += 2)
            std::fprintf(f, "%.6f %.6f\n", pts[i], pts[i + 1]);
        std::fclose(f);
        if (have("graph")) {
            std::string cmd = "graph -T meta -x 0 1 -y 0 1 <'" + base + ".txt' >'" + base + ".meta'";
            if (std::system(cmd.c_str()) != 0)
                std::abort();
        }
    }
    std::ofstream(g_dir + "keys") << "BAT Y\nFIN\ny\n";
    malloc_trim(0);                               // the walk's memory back before the children
}

//-----------------------------------------------------------------------------
// [SECTION] The commands
//-----------------------------------------------------------------------------

const char *kTools[] = {"render", "viewer", "lib", "plot", "graph", "gnuplot", "libplot"};
constexpr int NTOOLS = 7;
const char *kOutputs[] = {"png", "svg", "pdf", "tek"};
const char *kData[] = {"walk", "two"};

// The shell command of one tool, output and data set; empty when the tool
// has no such output or is not installed.
std::string command(int tool, int output, int data)
{
    std::string base = g_dir + kData[data], out = g_dir + "out." + kOutputs[output];
    std::string o = kOutputs[output];
    switch (tool) {
    case 0:
        if (o == "tek")
            return "";
        return kBin + "/zolfa-render '" + base + ".gf' -o '" + out + "' --quiet";
    case 1:
        if (o != "tek")
            return "";
        return kBin + "/zolfa '" + base + ".gf' <'" + g_dir + "keys' >/dev/null";
    case 2:
        return (o == "tek" ? "" : "ZOLFA_OUT='" + out + "' exec ") + kBin + "/bench/peerwalk " + kData[data] +
               " </dev/null >" + (o == "tek" ? "/dev/null" : "'" + out + ".log'");
    case 6:
        if (access((kBin + "/bench/peerplot").c_str(), X_OK) != 0)
            return "";
        return kBin + "/bench/peerplot " + (o == "pdf" ? "ps" : o) + " " + kData[data] + " >'" + out + "'";
    case 3:
    case 4: {
        if (!have(tool == 3 ? "plot" : "graph"))
            return "";
        std::string t = o == "pdf" ? "ps" : o;
        std::string size = o == "png" ? " --bitmap-size 1024x780" : "";
        if (tool == 3)
            return "plot -T " + t + size + " '" + base + ".meta' >'" + out + "'";
        return "graph -T " + t + size + " -x 0 1 -y 0 1 <'" + base + ".txt' >'" + out + "'";
    }
    default: {
        if (!have("gnuplot"))
            return "";
        std::string term = o == "png" ? "pngcairo size 1024,780" : o == "svg" ? "svg size 768,585"
                         : o == "pdf" ? "pdfcairo size 10.67in,8.125in" : "tek40xx";
        return "gnuplot -e \"set terminal " + term + "; set output '" + out +
               "'; unset key; set xrange [0:1]; set yrange [0:1]; plot '" + base + ".txt' with lines\"";
    }
    }
}

// Runs the command once (through sh, which execs it); CPU seconds and peak
// KiB. A forked child (not a spawned one, which shares this process's memory
// until it execs) starts its peak at this process's resident set, which the
// data's making has handed back.
bool run_once(const std::string &cmd, double *cpu, long *peak)
{
    std::string data = "ZOLFA=" + std::string(ZOL_DATA_DIR);
    std::vector<std::string> env = {data, "PATH=/usr/local/bin:/usr/bin:/bin", "HOME=/tmp", "LC_ALL=C"};
    std::vector<char *> envp;
    for (std::string &e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string full = cmd.find(" exec ") == std::string::npos ? "exec " + cmd : cmd;   // (after an assignment)
    char *argv[] = {(char *)"sh", (char *)"-c", full.data(), nullptr};
    pid_t pid = fork();
    if (pid < 0)
        return false;
    if (pid == 0) {
        execve("/bin/sh", argv, envp.data());
        _exit(127);
    }
    int st = 0;
    struct rusage ru;
    if (wait4(pid, &st, 0, &ru) != pid || !WIFEXITED(st) || WEXITSTATUS(st) != 0)
        return false;
    *cpu = ru.ru_utime.tv_sec + ru.ru_stime.tv_sec + 1e-6 * (ru.ru_utime.tv_usec + ru.ru_stime.tv_usec);
    *peak = ru.ru_maxrss;
    return true;
}

void BM_Peer(benchmark::State &state)
{
    make_data();
    int tool = (int)state.range(0), output = (int)state.range(1), data = (int)state.range(2);
    std::string cmd = command(tool, output, data);
    if (cmd.empty()) {
        state.SkipWithError("no such output, or the tool is not installed");
        return;
    }
    double best = 1e30;
    long peak = 0;
    for (auto _ : state) {
        double least = 1e30, spent = 0;
        // A small drawing: the least of ten runs; the walk: of up to five,
        // while they take less than a second together (the slow ones run once).
        for (int k = 0; k < (data ? 10 : 5) && (data || spent < 1.0); ++k) {
            double cpu;
            long kib;
            if (!run_once(cmd, &cpu, &kib)) {
                state.SkipWithError(("failed: " + cmd).c_str());
                return;
            }
            least = std::min(least, cpu);
            spent += cpu;
            peak = std::max(peak, kib);
        }
        best = std::min(best, least);
        state.SetIterationTime(least);
    }
    state.counters["cpu_ms"] = best * 1e3;
    state.counters["peak_MiB"] = (double)peak / 1024;
    state.SetLabel(std::string(kTools[tool]) + " " + kOutputs[output] + " " + kData[data]);
}

void peer_args(benchmark::internal::Benchmark *b)
{
    for (int d = 0; d < 2; ++d)
        for (int t = 0; t < NTOOLS; ++t)
            for (int o = 0; o < 4; ++o)
                b->Args({t, o, d});
}
BENCHMARK(BM_Peer)->Apply(peer_args)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (!g_dir.empty())
        std::filesystem::remove_all(g_dir);
    return 0;
}
