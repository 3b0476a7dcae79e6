// zoltest.cpp -- test support: records, data file, captured streams.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include <sys/wait.h>
#include <unistd.h>

#include "zoltest.h"

#include "api/axes.h"

namespace {

struct Cap {
    FILE *f = nullptr;
    char *buf = nullptr;
    size_t len = 0;
    void open()
    {
        close();
        f = open_memstream(&buf, &len);
    }
    void close()
    {
        if (f)
            std::fclose(f);
        std::free(buf);
        f = nullptr;
        buf = nullptr;
        len = 0;
    }
    std::string get()
    {
        if (!f)
            return "";
        std::fflush(f);
        return std::string(buf, len);
    }
};

Cap g_out, g_err, g_tek;
FILE *g_in = nullptr;
std::string g_in_bytes;

} // namespace

void zol_reset()
{
    lg_tek_drain();                              // into the streams before they close
    if (lgbcio.data && lgbcio.data != stdin)
        std::fclose(lgbcio.data);
    if (lgbcio.gfile)
        std::fclose(lgbcio.gfile);
    if (g_in) {
        std::fclose(g_in);
        g_in = nullptr;
    }
    g_out.close();
    g_err.close();
    g_tek.close();
    lg_reset_run();
    lg_axes_reset();
}

void zol_start(const std::string &dir)
{
    zol_reset();
    setenv("ZOLFA", dir.c_str(), 1);
    lg_start(START_LIBRARY, lg_tek_device(nullptr));
    zol_clear();
}

std::string zol_out() { return g_out.get(); }
std::string zol_err() { return g_err.get(); }
std::string zol_tek()
{
    lg_tek_drain();                              // the chunks held: what the stream will get
    return g_tek.get();
}

std::string zol_tek_flush()
{
    lgsvuo();
    return zol_tek();
}

void zol_clear()
{
    lg_tek_drain();                              // (into the stream that is forgotten)
    g_out.open();
    g_err.open();
    g_tek.open();
    lgbcio.out = g_out.f;
    lgbcio.err = g_err.f;
    lgbcio.tek = g_tek.f;
    lg_tek_device(g_tek.f);                      // what a binding binds
}

void zol_input(const std::string &bytes)
{
    if (g_in)
        std::fclose(g_in);
    g_in_bytes = bytes;
    if (g_in_bytes.empty())
        g_in = std::fopen("/dev/null", "rb");
    else
        g_in = fmemopen((void *)g_in_bytes.data(), g_in_bytes.size(), "rb");
    lgbcio.in = g_in;
}

std::string zol_variant(const std::string &name) { return std::string(ZOL_TEST_DATA) + "/" + name; }

std::string zol_gf(const std::string &name) { return std::string(ZOL_TEST_GF) + "/" + name + ".gf"; }

std::string zol_read_file(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void zol_identity(double w, double h, double k)
{
    double s[4] = {0, w, 0, h};
    for (int i = 0; i < 4; ++i)
        lgbccf.scr_win[i] = s[i];
    lgbccf.fwd[0] = lgbccf.fwd[3] = k;
    lgbccf.fwd[1] = lgbccf.fwd[2] = 0;
    lgbccf.inv[0] = lgbccf.inv[3] = 1 / k;
    lgbccf.inv[1] = lgbccf.inv[2] = 0;
    lgbccf.dev_cx = lgbccf.dev_cy = lgbccf.ctr_x = lgbccf.ctr_y = 0;
    lgbccf.xform_ok = 1;
    lgbccf.prev_code = 0;
    lgbccf.prev_mode = PL_MOVE;
    lgbcpn.pen_hidden = 0;
}

std::string zol_gf_asm(const std::string &source)
{
    static int n = 0;
    std::string base = testing::TempDir() + "zolfa_asm_" + std::to_string(getpid()) + "_" + std::to_string(n++);
    std::ofstream(base + ".gfs") << source;
    std::string cmd = std::string(ZOL_BINARY_DIR) + "/zolfa-gf asm " + base + ".gfs -o " + base + ".gf";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << source;
    return base + ".gf";
}

void zol_gf_open(const std::string &path)
{
    if (lgbcio.gfile)
        std::fclose(lgbcio.gfile);
    lgbcio.gfile = std::fopen(path.c_str(), "rb");
    ASSERT_NE(lgbcio.gfile, nullptr) << path;
    lgfile.next_block = 1;
    lglegf();
    lgbcfi.page_count = lg4ctl(lgfile.block + GF_HDR_PAGES);
}

ZolRun zol_run(const std::string &cmd, const std::string &input)
{
    static int n = 0;
    std::string base = testing::TempDir() + "zolfa_run_" + std::to_string(getpid()) + "_" + std::to_string(n++);
    std::ofstream(base + ".in", std::ios::binary) << input;
    std::string full = "(" + cmd + ") < " + base + ".in > " + base + ".out 2> " + base + ".err";
    ZolRun r;
    int s = std::system(full.c_str());
    r.status = WIFEXITED(s) ? WEXITSTATUS(s) : -1;
    r.out = zol_read_file(base + ".out");
    r.err = zol_read_file(base + ".err");
    for (const char *ext : {".in", ".out", ".err"})
        std::remove((base + ext).c_str());
    return r;
}
