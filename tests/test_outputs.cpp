// test_outputs.cpp -- files written whole or not at all: the routine itself,
// and every tool that writes files (zolfa-gf asm, zoldat, zolfa-render) run
// against device nodes made here (never the system's), symlinks, a pipe and
// files that are there already. A fault must neither remove nor truncate
// what the tool did not make.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "core/outfil.h"
#include "zoltest.h"

namespace {

namespace fs = std::filesystem;
const std::string kBin = ZOL_BINARY_DIR;

struct TmpDir {
    std::string path;
    TmpDir()
    {
        std::string t = testing::TempDir() + "zoloutXXXXXX";
        if (mkdtemp(t.data()))
            path = t + "/";
    }
    ~TmpDir()
    {
        if (!path.empty())
            fs::remove_all(path);
    }
};

void put(const std::string &path, const std::string &bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// The names in dir: what a tool left beside the names the test made.
std::set<std::string> names(const std::string &dir)
{
    std::set<std::string> n;
    for (const auto &e : fs::directory_iterator(dir))
        n.insert(e.path().filename().string());
    return n;
}

// A character device node: the null (1, 3) or the full (1, 7) device.
bool make_dev(const std::string &path, int minor)
{
    return mknod(path.c_str(), S_IFCHR | 0666, makedev(1, minor)) == 0;
}

bool is_dev(const std::string &path, int minor)
{
    struct stat st;
    return lstat(path.c_str(), &st) == 0 && S_ISCHR(st.st_mode) && st.st_rdev == makedev(1, minor);
}

mode_t mode_of(const std::string &path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

//-----------------------------------------------------------------------------
// The routine
//-----------------------------------------------------------------------------

TEST(OutFile, KindsOfNames)
{
    TmpDir tmp;
    const std::string d = tmp.path;
    put(d + "old", "old");
    ASSERT_EQ(symlink("old", (d + "link").c_str()), 0);
    ASSERT_EQ(symlink("sub/none", (d + "dangling").c_str()), 0);
    ASSERT_EQ(mkfifo((d + "fifo").c_str(), 0600), 0);
    struct Case { std::string name; int err; int direct; std::string path; };
    const Case kCases[] = {
        {d + "new", 0, 0, d + "new"},
        {d + "old", 0, 0, d + "old"},
        {d + "link", 0, 0, d + "old"},             // the target is the file written
        {d + "dangling", ENOENT, 0, ""},           // its directory is not there
        {d.substr(0, d.size() - 1), EISDIR, 0, ""},
        {d + "none/x", ENOENT, 0, ""},
        {"", ENOENT, 0, ""},
    };
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.name);
        lg_outfile o;
        ASSERT_EQ(lg_out_open(&o, c.name.c_str()), c.err);
        if (c.err)
            continue;
        EXPECT_EQ(o.direct, c.direct);
        EXPECT_EQ(std::string(o.path), c.path);
        EXPECT_EQ(std::string(o.tmp).rfind(d + ".", 0), 0u) << o.tmp;   // beside the target
        std::fputs("abandoned", o.f);
        lg_out_abandon(&o);
    }
    EXPECT_EQ(zol_read_file(d + "old"), "old");
    EXPECT_EQ(names(d), (std::set<std::string>{"old", "link", "dangling", "fifo"}));

    lg_outfile o;                                    // a pipe: written in place
    int fd = open((d + "fifo").c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(lg_out_open(&o, (d + "fifo").c_str()), 0);
    EXPECT_EQ(o.direct, 1);
    std::fputs("piped", o.f);
    EXPECT_EQ(lg_out_close(&o), 0);
    char buf[16] = {0};
    EXPECT_EQ(read(fd, buf, sizeof buf), 5);
    EXPECT_STREQ(buf, "piped");
    close(fd);

    ASSERT_EQ(lg_out_open(&o, (d + "link").c_str()), 0);   // closed: through the link
    std::fputs("new", o.f);
    EXPECT_EQ(lg_out_close(&o), 0);
    EXPECT_EQ(zol_read_file(d + "old"), "new");
    EXPECT_TRUE(fs::is_symlink(d + "link"));
}

// A file being written takes another name: what was written arrives there
// whole, with the mode of the file it replaces, by a rename in the same
// directory or a copy through a link into another; a name that cannot be
// had abandons it, and nothing is left beside the names.
TEST(OutFile, RenameWhileWriting)
{
    TmpDir tmp;
    const std::string d = tmp.path;
    ASSERT_EQ(mkdir((d + "sub").c_str(), 0755), 0);
    put(d + "kept", "old");
    chmod((d + "kept").c_str(), 0640);
    ASSERT_EQ(symlink("sub/far", (d + "far").c_str()), 0);
    struct Case { std::string to; int err; std::string file; mode_t mode; };
    const Case kCases[] = {
        {d + "new", 0, d + "new", 0},
        {d + "kept", 0, d + "kept", 0640},
        {d + "far", 0, d + "sub/far", 0},          // through the link: copied into its directory
        {d + "none/x", ENOENT, "", 0},
    };
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.to);
        lg_outfile o;
        ASSERT_EQ(lg_out_open(&o, (d + "first").c_str()), 0);
        std::fputs("picture", o.f);
        ASSERT_EQ(lg_out_rename(&o, c.to.c_str()), c.err);
        if (c.err == 0) {
            std::fputs(" whole", o.f);
            EXPECT_EQ(lg_out_close(&o), 0);
            EXPECT_EQ(zol_read_file(c.file), "picture whole");
            if (c.mode) {
                EXPECT_EQ(mode_of(c.file), c.mode);
            }
        }
        EXPECT_FALSE(fs::exists(d + "first"));
    }
    EXPECT_TRUE(fs::is_symlink(d + "far"));
    EXPECT_EQ(names(d), (std::set<std::string>{"sub", "kept", "far", "new"}));
    EXPECT_EQ(names(d + "sub"), std::set<std::string>{"far"});
}

//-----------------------------------------------------------------------------
// The tools
//-----------------------------------------------------------------------------

struct Tool {
    const char *what;
    std::string good, bad;                           // command lines before "OUT"
};

std::vector<Tool> tools(const std::string &d)
{
    put(d + "good.gfs", "page 1\nline 0 0 100 100\nend 7\n");
    put(d + "bad.gfs", "page 1\nbogus\n");
    put(d + "bad.gf", "not a graphics file\n");
    std::string render = "ZOLFA='" + std::string(ZOL_DATA_DIR) + "' " + kBin + "/zolfa-render -q ";
    return {
        {"zolfa-gf", kBin + "/zolfa-gf asm " + d + "good.gfs -o ", kBin + "/zolfa-gf asm " + d + "bad.gfs -o "},
        {"zoldat", kBin + "/zoldat -d " + std::string(ZOL_SOURCE_DIR) + "/data -o ",
         kBin + "/zoldat -d " + d + "nodata -o "},
        {"zolfa-render", render + kBin + "/examples/demo.gf --page 1 -o ", render + d + "bad.gf -o "},
    };
}

// Devices are written in place and never removed: a fault of the input with
// the null device as output, a full device, and the null device taking a
// good output.
TEST(ToolOutputs, DevicesStay)
{
    TmpDir tmp;
    const std::string d = tmp.path;
    if (!make_dev(d + "null.svg", 3) || !make_dev(d + "full.svg", 7))
        GTEST_SKIP() << "mknod needs root";
    for (const Tool &t : tools(d)) {
        SCOPED_TRACE(t.what);
        ZolRun r = zol_run(t.bad + d + "null.svg");
        EXPECT_NE(r.status, 0);
        EXPECT_TRUE(is_dev(d + "null.svg", 3)) << "the null device is gone";
        r = zol_run(t.good + d + "full.svg");
        EXPECT_EQ(r.status, 1) << r.err;
        EXPECT_NE(r.err.find("No space left on device"), std::string::npos) << r.err;
        EXPECT_TRUE(is_dev(d + "full.svg", 7)) << "the full device is gone";
        r = zol_run(t.good + d + "null.svg");
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_TRUE(is_dev(d + "null.svg", 3));
    }
    struct Help { const char *cmd; int status; };       // standard output on a full device
    const Help kHelp[] = {{"zolfa-gf --help", 1},     {"zolfa-gf --version", 1},
                          {"zolfa-render --help", 1}, {"zolfa-render --version", 1},
                          {"zolfa --help", 2},        {"zolfa -h", 2},
                          {"zolfa --version", 2}};
    for (const Help &h : kHelp) {
        SCOPED_TRACE(h.cmd);
        ZolRun r = zol_run(kBin + "/" + h.cmd + " >" + d + "full.svg");
        EXPECT_EQ(r.status, h.status);
        std::string tool(h.cmd, std::strchr(h.cmd, ' '));
        EXPECT_NE(r.err.find(tool + ": cannot write"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("No space left on device"), std::string::npos) << r.err;
    }
    std::set<std::string> left = names(d);
    for (const char *mine : {"null.svg", "full.svg", "good.gfs", "bad.gfs", "bad.gf"})
        left.erase(mine);
    EXPECT_TRUE(left.empty()) << *left.begin();
}

// A fault of the input is told before the output is opened: a pipe that no
// one reads is not waited for.
TEST(ToolOutputs, AFaultDoesNotWaitForAPipe)
{
    TmpDir tmp;
    const std::string d = tmp.path;
    ASSERT_EQ(mkfifo((d + "pipe.svg").c_str(), 0600), 0);
    for (const Tool &t : tools(d)) {
        SCOPED_TRACE(t.what);
        ZolRun r = zol_run("timeout 10 " + t.bad + d + "pipe.svg");
        EXPECT_NE(r.status, 124) << "waited for a reader";
        EXPECT_NE(r.status, 0);
    }
}

// A symlink's target is the file written and the link stays; a failure leaves
// the old file whole; a file that is there keeps its mode, a new one gets
// 0666 less the umask; a pipe gets the same bytes as a file.
TEST(ToolOutputs, LinksFilesAndPipes)
{
    TmpDir tmp;
    const std::string d = tmp.path;
    for (const Tool &t : tools(d)) {
        SCOPED_TRACE(t.what);
        put(d + "target.svg", "old");
        fs::remove(d + "link.svg");
        ASSERT_EQ(symlink("target.svg", (d + "link.svg").c_str()), 0);
        ZolRun r = zol_run(t.bad + d + "link.svg");
        EXPECT_NE(r.status, 0);
        EXPECT_EQ(zol_read_file(d + "target.svg"), "old") << "a failure truncated the target";
        EXPECT_TRUE(fs::is_symlink(d + "link.svg"));

        ASSERT_EQ(chmod((d + "target.svg").c_str(), 0640), 0);
        r = zol_run(t.good + d + "link.svg");
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_TRUE(fs::is_symlink(d + "link.svg")) << "the link was replaced";
        std::string made = zol_read_file(d + "target.svg");
        EXPECT_GT(made.size(), 3u);
        EXPECT_EQ(mode_of(d + "target.svg"), 0640u);

        fs::remove(d + "new.svg");
        r = zol_run("umask 027; " + t.good + d + "new.svg");
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(zol_read_file(d + "new.svg"), made);
        EXPECT_EQ(mode_of(d + "new.svg"), 0640u);

        fs::remove(d + "pipe.svg");
        ASSERT_EQ(mkfifo((d + "pipe.svg").c_str(), 0600), 0);
        r = zol_run("cat " + d + "pipe.svg > " + d + "piped & " + t.good + d + "pipe.svg; st=$?; wait; exit $st");
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(zol_read_file(d + "piped"), made);
    }
    EXPECT_EQ(names(d), (std::set<std::string>{"good.gfs", "bad.gfs", "bad.gf", "target.svg", "link.svg",
                                               "new.svg", "pipe.svg", "piped"}));
}

} // namespace
