// zoltest.cpp -- test support: records, data file, captured streams.
#include "zoltest.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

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

}  // namespace

void zol_reset()
{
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
    zol_image_reset();
}

void zol_start(const std::string &dir)
{
    zol_reset();
    setenv("ZOLFA", dir.c_str(), 1);
    lgapdt(1);
    lginit();
    g_out.open();
    g_err.open();
    g_tek.open();
    lgbcio.out = g_out.f;
    lgbcio.err = g_err.f;
    lgbcio.tek = g_tek.f;
    lggraf.tek_pen = TEK_PEN_UNKNOWN;
}

std::string zol_out() { return g_out.get(); }
std::string zol_err() { return g_err.get(); }
std::string zol_tek() { return g_tek.get(); }

std::string zol_tek_flush()
{
    lgsvuo();
    return zol_tek();
}

void zol_clear()
{
    g_out.open();
    g_err.open();
    g_tek.open();
    lgbcio.out = g_out.f;
    lgbcio.err = g_err.f;
    lgbcio.tek = g_tek.f;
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
