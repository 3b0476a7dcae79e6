// bench_tek.cpp -- the Tek encoder: a long random walk through lgpen/lgmov into
// a stream on /dev/null. Reports ns and bytes per vector. Before timing, the
// bytes of a walk are checked against a plain re-statement of the short-form
// rules, so the speed is that of exact output.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench_start.h"
#include "core/zolcmn.h"
#include "tek/tek.h"

namespace {

struct Pt { int x, y, pen; };

std::vector<Pt> walk(size_t n, unsigned seed)
{
    std::vector<Pt> v(n);
    int x = 512, y = 390;
    for (size_t i = 0; i < n; ++i) {
        seed = seed * 1103515245u + 12345u;
        x += (int)((seed >> 8) % 41) - 20;
        y += (int)((seed >> 16) % 41) - 20;
        x = x < 0 ? 0 : (x > 1023 ? 1023 : x);
        y = y < 0 ? 0 : (y > 779 ? 779 : y);
        v[i] = {x, y, ((seed >> 4) % 16) == 0 ? -1 : 1};
    }
    return v;
}

// The short-form rules, stated once more independently of the encoder.
std::string reference(const std::vector<Pt> &w)
{
    std::string s;
    int hy = 0x20, ly = 0x60, hx = 0x20;

    for (const Pt &p : w) {
        if (p.pen < 0) s += '\x1d';   // every lift: the encoder sets the pen down at each address

        int nhy = 0x20 | (p.y >> 5), nly = 0x60 | (p.y & 31), nhx = 0x20 | (p.x >> 5), nlx = 0x40 | (p.x & 31);
        if (nhy != hy) s += (char)nhy, hy = nhy;
        if (nhx != hx) s += (char)nly, ly = nly, s += (char)nhx, hx = nhx;
        else if (nly != ly) s += (char)nly, ly = nly;
        s += (char)nlx;
    }
    return s;
}

void run(const std::vector<Pt> &w)
{
    for (const Pt &p : w) {
        if (p.pen < 0)
            lgpen(-1);
        lgmov(p.x, p.y);
    }
}

void reset(FILE *f)
{
    zol_bench_reset();
    zol_bench_tek(f);                       // no pen state yet
}

bool check_exact()
{
    std::vector<Pt> w = walk(20000, 7);
    char *buf = nullptr;
    size_t len = 0;
    FILE *f = open_memstream(&buf, &len);
    reset(f);
    run(w);
    lgpag(PAG_FLUSH);                       // the last chunk, and what is held, written
    std::fclose(f);
    std::string got(buf, len), body;
    std::free(buf);
    // strip the chunk frames: US at each chunk end, GS + Lo-X at each chunk start
    size_t i = 0;
    bool first = true;
    while (i < got.size()) {
        size_t us = got.find('\x1f', i);
        std::string chunk = got.substr(i, us - i);
        if (!first) chunk = chunk.substr(2);
        body += chunk;
        first = false;
        i = us + 1;
    }
    return body == reference(w);
}

void BM_TekWalk(benchmark::State &st)
{
    static bool ok = check_exact();
    if (!ok) {
        st.SkipWithError("encoder output differs from the short-form rules");
        return;
    }
    std::vector<Pt> w = walk(1 << 20, 1);
    FILE *f = std::fopen("/dev/null", "wb");
    reset(f);
    long bytes = 0;
    for (auto _ : st) {
        long before = lgctek.buf_len;
        run(w);
        bytes += lgctek.buf_len - before;   // approximate per pass; flushes reset buf_len
        benchmark::ClobberMemory();
    }
    lgpag(PAG_FLUSH);
    st.SetItemsProcessed(st.iterations() * (long)w.size());
    size_t total = reference(w).size();
    st.counters["bytes_per_vector"] = (double)total / (double)w.size();
    st.counters["ns_per_vector"] = benchmark::Counter((double)st.iterations() * (double)w.size(),
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    std::fclose(f);
    lgbcio.tek = nullptr;
    (void)bytes;
}
BENCHMARK(BM_TekWalk)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
