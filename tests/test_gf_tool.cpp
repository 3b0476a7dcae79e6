// test_gf_tool.cpp -- zolfa-gf: block layout and flags of assembled files,
// dump and asm giving each other back, damaged files, source faults.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>

#include <sys/wait.h>
#include <unistd.h>

#include "zoltest.h"

namespace {

const std::string kTool = std::string(ZOL_BINARY_DIR) + "/zolfa-gf";

struct ToolRun { int status; std::string out; };

ToolRun sh(const std::string &cmd)
{
    ToolRun r{-1, ""};
    FILE *p = popen((cmd + " 2>&1").c_str(), "r");
    if (!p)
        return r;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0)
        r.out.append(buf, n);
    int st = pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}

std::string temp(const std::string &name) { return testing::TempDir() + "zolfa_tool_" + std::to_string(getpid()) + "_" + name; }

void write(const std::string &path, const std::string &bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Assembles source text; the file's bytes ("" when the tool refused it).
std::string assemble(const std::string &src, ToolRun *run = nullptr)
{
    write(temp("a.gfs"), src);
    ToolRun r = sh(kTool + " asm " + temp("a.gfs") + " -o " + temp("a.gf"));
    if (run)
        *run = r;
    return r.status == 0 ? zol_read_file(temp("a.gf")) : "";
}

std::string dump(const std::string &bytes)
{
    write(temp("d.gf"), bytes);
    ToolRun r = sh(kTool + " dump " + temp("d.gf"));
    EXPECT_EQ(r.status, 0) << r.out;
    return r.out;
}

// The dump without its first line, which names the file.
std::string body(const std::string &d) { return d.substr(d.find('\n') + 1); }

int flag(const std::string &f, int block) { return (uint8_t)f[(block - 1) * GF_BLOCK]; }

} // namespace

TEST(GfTool, HeaderFields)
{
    std::string f = assemble("ident \"ABCDEF\"\ninfo 3 4\ndate 1 2 118 4 5 6\ncount 7\nerror 300\n"
                             "page 1\nend 7\npage 2\nend 7\n");
    ASSERT_EQ(f.size(), 3u * GF_BLOCK);
    EXPECT_EQ(f.substr(GF_HDR_IDENT, GF_IDENT_LEN), "ABCDEF");
    EXPECT_EQ(f[GF_HDR_INFO], 3);
    EXPECT_EQ(f[GF_HDR_INFO + 1], 4);
    EXPECT_EQ(f.substr(GF_HDR_STAMP, 6), std::string("\x01\x02\x76\x04\x05\x06", 6));
    EXPECT_EQ(f.substr(GF_HDR_COUNT, 4), std::string("\x07\0\0\0", 4));
    EXPECT_EQ(f.substr(GF_HDR_PAGES, 4), std::string("\x02\0\0\0", 4));   // page count: the pages
    EXPECT_EQ(f.substr(GF_HDR_ERROR, 2), std::string("\x2c\x01", 2));
    EXPECT_EQ(assemble("page 1\nend 7\n").substr(GF_HDR_IDENT, GF_IDENT_LEN), "ZOLGF1");
}

TEST(GfTool, PagesAndFlags)
{
    struct Case { const char *src; std::vector<int> flags; const char *why; };
    const Case kCases[] = {
        {"page 1\nend\npage 2\nend 7\n", {3, 7}, "one block per page"},
        {"page 1\nline @150 0 0 300 300\nend 63\n", {2, 0, 63}, "a page over three blocks"},
        {"page 1\nnop 250\nend\npage 2\nend 7\n", {3, 7}, "end code in byte 254"},
        {"page 1\nnop 251\nend\npage 2\nend 7\n", {3, 7}, "end code in byte 255"},
        {"page 1\nnop 252\nend\npage 2\nend 7\n", {2, 3, 7}, "end code in byte 1 of the next block"},
        {"page 1\nnop 2\n", {2}, "no end code"},
        {"page 1\nend\nflag 2 9\n", {9}, "a flag set by hand"},
    };
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.why);
        std::string f = assemble(c.src);
        ASSERT_EQ(f.size(), GF_BLOCK * (1 + c.flags.size()));
        for (size_t b = 0; b < c.flags.size(); ++b)
            EXPECT_EQ(flag(f, (int)b + 2), c.flags[b]) << "block " << b + 2;
    }
}

TEST(GfTool, Encodings)
{
    struct Case { const char *cmd; std::string bytes; const char *why; };
    const Case kCases[] = {
        {"line 0 0 272 7", std::string("\x09\x00\x06\x10\x01\x07\xff", 7), "descriptors and list end"},
        {"line 16777215 65536", std::string("\x09\x0f\xff\xff\xff\x00\x00\x01\xff", 9), "three-byte values"},
        {"size 500 400", std::string("\x01\x0a\xf4\x01\x90\x01", 6), "page size"},
        {"ltype 5 -3", std::string("\x0d\x05\x83\x00", 4), "line type"},
        {"text \"x\\{sup}2\\{esup}\"", std::string("\x12x\x02" "2\x07\x00", 6), "named control codes"},
        {"htab 5", std::string("\x13\x01\x05") + std::string(32, '\0'), "33 tab stops"},
        {"marker 3 8192 0", std::string("\x0e\x03\x02\x00\x20", 5), "marker"},
        {"raw 1 \"ab\" 0x40", std::string("\x01" "ab\x40", 4), "raw bytes"},
    };
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.why);
        std::string f = assemble(std::string("page 1\n") + c.cmd + "\nend\n");
        ASSERT_GT(f.size(), (size_t)GF_BLOCK);
        EXPECT_EQ(f.substr(GF_BLOCK + GF_PAGE_BODY, c.bytes.size()), c.bytes);
        EXPECT_EQ((uint8_t)f[GF_BLOCK + GF_PAGE_BODY + c.bytes.size()], GF_CMD_END);
    }
    std::string f = assemble("page 258 start 9\nend\n");
    EXPECT_EQ(f.substr(GF_BLOCK + GF_FIRST_BYTE, GF_PAGE_HEADER), std::string("\x09\x02\x01", 3));
    f = assemble("page 1\npadto 255\nend\n");
    EXPECT_EQ((uint8_t)f[GF_BLOCK + GF_LAST_BYTE], GF_CMD_END);
    EXPECT_EQ(assemble("page 1\nend\nlength 300\n").size(), 300u);
}

TEST(GfTool, SourceFaultsNameTheLine)
{
    struct Case { const char *src; int line; const char *why; };
    const Case kCases[] = {
        {"page 1\nline 1\n", 2, "odd coordinates"},
        {"page 1\nline 16777216 0\n", 2, "value too large"},
        {"line 1 1\n", 1, "a command outside a page"},
        {"page 1\nfrobnicate\n", 2, "unknown command"},
        {"page 1\ntext \"abc\n", 2, "unclosed string"},
        {"page 1\nltype 0\n", 2, "line-type value 0"},
        {"page 70000\n", 1, "page number too large"},
        {"page 1\n\ntext \"\\{nosuch}\"\n", 3, "unknown control name"},
    };
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.why);
        ToolRun r;
        EXPECT_EQ(assemble(c.src, &r), "");
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.out.find("a.gfs:" + std::to_string(c.line) + ":"), std::string::npos) << r.out;
    }
    ToolRun h = sh(kTool + " --help");
    EXPECT_EQ(h.status, 0);
    EXPECT_NE(h.out.find("padto"), std::string::npos);
}

// dump gives a source that assembles to the same bytes, and whose dump is
// the same text: the canonical form.
TEST(GfTool, DumpOfAsmIsCanonical)
{
    std::vector<std::string> files;
    for (const auto &e : std::filesystem::directory_iterator(ZOL_TEST_GF))
        if (e.path().extension() == ".gf")
            files.push_back(e.path().string());
    std::string demo = std::string(ZOL_BINARY_DIR) + "/examples/demo.gf";
    if (std::filesystem::exists(demo))
        files.push_back(demo);
    ASSERT_FALSE(files.empty());
    for (const std::string &path : files) {
        SCOPED_TRACE(path);
        std::string bytes = zol_read_file(path);
        std::string d = dump(bytes);
        EXPECT_EQ(assemble(d), bytes);
        EXPECT_EQ(body(dump(assemble(d))), body(d));
    }
}

TEST(GfTool, DumpShowsFaults)
{
    struct Case { std::string bytes; const char *fault; const char *why; };
    std::string good = zol_read_file(zol_gf("basic"));
    std::string bad_flag = good;
    bad_flag[256] = 9;
    const Case kCases[] = {
        {zol_read_file(zol_gf("short")), "partial", "a truncated file"},
        {zol_read_file(zol_gf("badflag")), "block 4 has flag 2", "a wrong flag"},
        {zol_read_file(zol_gf("midcut")), "no end code", "a page cut by the end of the file"},
        {bad_flag, "block 2 has flag 9", "flag 9 on a page block"},
        {good.substr(0, 100), "header block is cut", "a file shorter than its header"},
        {assemble("page 1\nnop\nraw 1 0 0\nend\n"), "error 54", "a late page size"},
        {assemble("page 1\nraw 6 \"" + std::string(130, 'x') + "\" 0\nend\n"), "error 26", "an endless message"},
    };
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.why);
        std::string d = dump(c.bytes);
        EXPECT_NE(d.find("# fault:"), std::string::npos) << d;
        EXPECT_NE(d.find(c.fault), std::string::npos) << d;
        EXPECT_EQ(assemble(d), c.bytes);    // the dump keeps every byte
    }
}

// Damaged files of any kind: the dump never fails and always gives the file back.
TEST(GfTool, DumpOfRandomDamage)
{
    std::mt19937 rng(7);
    std::string good = zol_read_file(zol_gf("pages"));
    for (int it = 0; it < 40; ++it) {
        std::string b = good;
        for (int k = 0; k < 12; ++k)
            b[rng() % b.size()] = (char)(rng() & 0xFF);
        if (it % 3 == 0)
            b.resize(rng() % b.size());
        SCOPED_TRACE(it);
        std::string d = dump(b);
        ASSERT_EQ(assemble(d), b);
    }
}

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;                 // the sanitizer reserves more than any limit
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

// A shell command under a limit of 100 MB of address space (none in a
// sanitized build).
ToolRun sh_small(const std::string &cmd)
{
    return sh(kSanitized ? cmd : "ulimit -v 102400; " + cmd);
}

}  // namespace

// A layout over 256 MB is refused with the line that asks for it, before
// anything is laid out: quickly, in little memory, and without an output file.
TEST(GfTool, LayoutsOverTheLimitAreRefusedAtOnce)
{
    std::string nops = "page 1\n";
    for (int i = 0; i < 64; ++i)
        nops += "nop 16777216\n";
    struct Case { std::string src; int line; const char *why; };
    const Case kCases[] = {
        {"page 1\nend\nflag 4194304 1\n", 3, "a flag 1 GB into the file"},
        {nops, 17, "64 lines of 16 MB of no-ops"},
        {"page 1\nend\nlength 268435457\n", 3, "a length one byte over"},
        {"poke 268435455 1 2\n", 1, "a poke across the limit"},
    };
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.why);
        write(temp("big.gfs"), c.src);
        std::remove(temp("big.gf").c_str());
        ToolRun r = sh_small(kTool + " asm " + temp("big.gfs") + " -o " + temp("big.gf"));
        EXPECT_EQ(r.status, 1) << r.out;
        EXPECT_NE(r.out.find("big.gfs:" + std::to_string(c.line) + ": the file would be larger than 268435456 bytes"),
                  std::string::npos) << r.out;
        EXPECT_FALSE(std::filesystem::exists(temp("big.gf")));
    }
    write(temp("big.gfs"), "page 1\nraw \"" + std::string(1100000, 'x') + "\"\nend\n");
    ToolRun line = sh_small(kTool + " asm " + temp("big.gfs") + " -o " + temp("big.gf"));
    EXPECT_EQ(line.status, 1);
    EXPECT_NE(line.out.find("big.gfs:2: a line longer than 1048576 bytes"), std::string::npos) << line.out;

    write(temp("big.gfs"), "page 1\nend\nlength 268435456\n");   // the limit itself is allowed
    ToolRun r = sh_small(kTool + " asm " + temp("big.gfs") + " -o " + temp("big.gf"));
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(std::filesystem::file_size(temp("big.gf")), 268435456u);
    std::remove(temp("big.gf").c_str());
}

// dump reads block by block: a file far larger than the memory it may use,
// a stream without an end of its own, and a command longer than the window.
TEST(GfTool, DumpStreamsInBoundedMemory)
{
    std::string sparse = temp("sparse.gf");
    write(sparse, "");
    ASSERT_EQ(truncate(sparse.c_str(), 32 << 20), 0);
    for (const std::string &cmd : {kTool + " dump " + sparse, "head -c 33554432 /dev/zero | " + kTool + " dump /dev/stdin"}) {
        SCOPED_TRACE(cmd);
        ToolRun r = sh_small(cmd + " | tail -n 2");
        EXPECT_EQ(r.status, 0);
        EXPECT_NE(r.out.find("# 33554432 bytes, 131072 full blocks"), std::string::npos) << r.out;
    }
    std::remove(sparse.c_str());

    std::string f = assemble("page 1\ntext \"" + std::string(20000, 'x') + "\"\nline @5000 0 0 300 1\nend\n");
    ASSERT_FALSE(f.empty());
    std::string d = dump(f);
    EXPECT_NE(d.find("# text longer than 16384 bytes"), std::string::npos);
    EXPECT_NE(d.find("# line longer than 16384 bytes"), std::string::npos);
    EXPECT_EQ(assemble(d), f);
}
