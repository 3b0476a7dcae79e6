// bench_viewer.cpp -- the whole viewer against the bare interpreter.
//
//   BM_StartToPrompt      the zolfa executable from exec to its first dialogue
//                         prompt on a pipe (goal: under 5 ms)
//   BM_ViewerBatch/demo   the demo file through the executable in batch mode
//   BM_ViewerBatch/mpts   a one-page file of a million points, the same way
//   BM_Interpreter/mpts   the same page through lgcflg in-process, Tek output
//                         to /dev/null: the cost the viewer adds nothing to
//   BM_ViewerOverInterpreter/mpts  both in turn, the best of each: ratio
//
// The per-point costs of the viewer and the interpreter should agree within
// 10 per cent (ratio at most 1.10): the viewer's own work per page is
// constant. On a loaded machine compare the side-by-side ratio. The million-point file is written at start
// (one polyline of 1,000,000 points spread over about 19,600 blocks).
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "bench_start.h"
#include "core/genrle.h"
#include "core/zolcmn.h"
#include "tek/tek.h"
#include "core/gfile.h"
#include "viewer/zolint.h"

extern char **environ;

namespace {

const std::string kViewer = std::string(ZOL_BINARY_DIR) + "/zolfa";
const std::string kDemo = std::string(ZOL_BINARY_DIR) + "/examples/demo.gf";
constexpr long kPoints = 1000000;

//-----------------------------------------------------------------------------
// [SECTION] The million-point file
//-----------------------------------------------------------------------------
// Block layout as the reader expects it: a header block, then blocks of a
// flag byte (2: the page begins here, 7: it ends here, 0: inside) and 255
// bytes of command stream.

std::string million_file()
{
    std::string stream;
    stream += (char)GF_CMD_START;                     // page 1
    stream += '\x01';
    stream += '\x00';
    stream += (char)GF_CMD_LINE;
    for (long i = 0; i < kPoints; ++i) {
        unsigned x = (unsigned)(i * 37 % 2560), y = (unsigned)(i * 53 % 1950);
        stream += '\x0A';                             // two values of two bytes each
        stream += (char)(x & 0xFF);
        stream += (char)(x >> 8);
        stream += (char)(y & 0xFF);
        stream += (char)(y >> 8);
    }
    stream += (char)GF_LIST_END_BYTE;                 // end of the point list
    stream += (char)GF_CMD_LAST;                      // end of the last page

    std::string file(GF_BLOCK, '\0');
    std::memcpy(&file[GF_HDR_IDENT], zolhdr.gfile_ident, GF_IDENT_LEN);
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
    return file;
}

std::string g_mpts;                                   // path of the million-point file

void load_records()
{
    zol_bench_up(true, nullptr);
}

const std::string &mpts_path()
{
    if (g_mpts.empty()) {
        load_records();
        char tmpl[] = "/tmp/zolbenchXXXXXX";
        int fd = mkstemp(tmpl);
        std::string bytes = million_file();
        if (fd < 0 || write(fd, bytes.data(), bytes.size()) != (ssize_t)bytes.size())
            std::abort();
        close(fd);
        g_mpts = tmpl;
    }
    return g_mpts;
}

//-----------------------------------------------------------------------------
// [SECTION] Running the executable
//-----------------------------------------------------------------------------

// Starts the viewer on `file` with a stdin pipe and stdout on a pipe, or on
// /dev/null when out_fd is null (as the interpreter's output); stderr to
// /dev/null.
pid_t spawn_viewer(const std::string &file, int *in_fd, int *out_fd)
{
    int in[2], out[2] = {-1, -1};
    if (pipe(in) != 0 || (out_fd && pipe(out) != 0))
        std::abort();
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, in[0], 0);
    if (out_fd)
        posix_spawn_file_actions_adddup2(&fa, out[1], 1);
    else
        posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclose(&fa, in[1]);
    if (out_fd)
        posix_spawn_file_actions_addclose(&fa, out[0]);
    setenv("ZOLFA", ZOL_DATA_DIR, 1);
    char *argv[] = {(char *)kViewer.c_str(), (char *)file.c_str(), nullptr};
    pid_t pid;
    if (posix_spawn(&pid, kViewer.c_str(), &fa, nullptr, argv, environ) != 0)
        std::abort();
    posix_spawn_file_actions_destroy(&fa);
    close(in[0]);
    *in_fd = in[1];
    if (out_fd) {
        close(out[1]);
        *out_fd = out[0];
    }
    return pid;
}

// Reads the child's output until `text` has been seen (or the output ends);
// the rest is counted and dropped.
bool read_until(int fd, const char *text, size_t *total)
{
    std::string tail;
    char buf[65536];
    size_t k = std::strlen(text);
    for (;;) {
        ssize_t n = read(fd, buf, sizeof buf);
        if (n <= 0)
            return false;
        *total += (size_t)n;
        if (text[0]) {
            tail.append(buf, (size_t)n);
            if (tail.find(text) != std::string::npos)
                return true;
            if (tail.size() > k)
                tail.erase(0, tail.size() - k);
        }
    }
}

void BM_StartToPrompt(benchmark::State &state)
{
    for (auto _ : state) {
        int in, out;
        size_t total = 0;
        pid_t pid = spawn_viewer("/nonexistent.gf", &in, &out);
        bool seen = read_until(out, "Option: ", &total);
        state.PauseTiming();
        close(in);                                    // end of input: the viewer ends
        read_until(out, "", &total);
        close(out);
        waitpid(pid, nullptr, 0);
        if (!seen)
            state.SkipWithError("no prompt");
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartToPrompt)->Unit(benchmark::kMillisecond)->UseRealTime();

// ns per point from the time of the whole run.
void per_point(benchmark::State &state, double ns, long points)
{
    if (points > 0 && state.iterations() > 0)
        state.counters["ns_per_point"] = ns / (double)state.iterations() / (double)points;
}

double now_ns()
{
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec * 1e9 + (double)t.tv_nsec;
}

// One batch run of the executable: batch mode, end, accept the file. The Tek
// output goes to /dev/null, as the interpreter's does. The time in ns, or -1
// when the viewer did not end with status 0.
double viewer_once(const std::string &file)
{
    double t0 = now_ns();
    int in;
    pid_t pid = spawn_viewer(file, &in, nullptr);
    const char keys[] = "BAT Y\nFIN\ny\n";
    if (write(in, keys, sizeof keys - 1) != (ssize_t)(sizeof keys - 1))
        std::abort();
    int st = 0;
    waitpid(pid, &st, 0);
    close(in);
    double ns = now_ns() - t0;
    return WIFEXITED(st) && WEXITSTATUS(st) == 0 ? ns : -1;
}

void batch_run(benchmark::State &state, const std::string &file, long points)
{
    if (access(file.c_str(), R_OK) != 0) {
        state.SkipWithError(("missing " + file).c_str());
        return;
    }
    double ns = 0;
    for (auto _ : state) {
        double t = viewer_once(file);
        if (t < 0)
            state.SkipWithError("the viewer did not end with status 0");
        ns += t;
    }
    per_point(state, ns, points);
}

void BM_ViewerBatch_demo(benchmark::State &state) { batch_run(state, kDemo, 0); }
void BM_ViewerBatch_mpts(benchmark::State &state) { batch_run(state, mpts_path(), kPoints); }
BENCHMARK(BM_ViewerBatch_demo)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ViewerBatch_mpts)->Unit(benchmark::kMillisecond)->UseRealTime();

//-----------------------------------------------------------------------------
// [SECTION] The bare interpreter
//-----------------------------------------------------------------------------

// The page of the million-point file through lgcflg in-process; the records
// are loaded once (interp_open), every run starts at the page's first block.
FILE *g_null;

void interp_open()
{
    const std::string &path = mpts_path();
    load_records();
    if (!g_null)
        g_null = fopen("/dev/null", "wb");       // kept open: what the stream holds may go to it later
    lgbcio.out = lgbcio.err = g_null;
    zol_bench_tek(g_null);
    lgbcio.gfile = fopen(path.c_str(), "rb");
}

void interp_close()
{
    fclose(lgbcio.gfile);
    lgbcio.gfile = nullptr;
}

double interp_once()
{
    double t0 = now_ns();
    lgfile.next_block = GF_FIRST_PAGE;
    fseek(lgbcio.gfile, GF_BLOCK, SEEK_SET);
    lg_page_header();
    benchmark::DoNotOptimize(lgcflg());
    return now_ns() - t0;
}

void BM_Interpreter_mpts(benchmark::State &state)
{
    interp_open();
    double ns = 0;
    for (auto _ : state)
        ns += interp_once();
    per_point(state, ns, kPoints);
    interp_close();
}
BENCHMARK(BM_Interpreter_mpts)->Unit(benchmark::kMillisecond)->UseRealTime();

// The two side by side, one run of each per iteration, so that both see the
// same load; the best of each is compared (ratio = viewer / interpreter).
void BM_ViewerOverInterpreter_mpts(benchmark::State &state)
{
    const std::string &path = mpts_path();
    interp_open();
    double best_v = 1e300, best_i = 1e300;
    for (auto _ : state) {
        double v = viewer_once(path);
        double i = interp_once();
        if (v < 0)
            state.SkipWithError("the viewer did not end with status 0");
        best_v = std::min(best_v, v);
        best_i = std::min(best_i, i);
    }
    interp_close();
    state.counters["viewer_ns_per_point"] = best_v / (double)kPoints;
    state.counters["interp_ns_per_point"] = best_i / (double)kPoints;
    state.counters["ratio"] = best_v / best_i;
}
BENCHMARK(BM_ViewerOverInterpreter_mpts)->Unit(benchmark::kMillisecond)->UseRealTime()
    ->Iterations(20);

} // namespace

int main(int argc, char **argv)
{
    signal(SIGPIPE, SIG_IGN);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (!g_mpts.empty())
        unlink(g_mpts.c_str());
    return 0;
}
