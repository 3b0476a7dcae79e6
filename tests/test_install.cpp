// test_install.cpp -- the installable library. The shared library exports the
// routines of zolfa.h and nothing else; the static library's only global
// symbols with C names are those routines. A tree installed by cmake --install and
// then moved to another directory builds a C program through pkg-config and
// through find_package; that program and the installed viewer, with ZOLFA
// unset, find the data file beside themselves and draw what the build tree's
// programs draw, or say where they looked. With Fortran the same for the
// Fortran example, through the installed module.
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include "tekdec.h"
#include "zoltest.h"

namespace {

const std::string kExample = std::string(ZOL_SOURCE_DIR) + "/examples/pages.c";
const std::string kViewerKeys = "BAT Y\nFIN\ny\n";   // batch mode, the dialogue's end, show it
const std::string kDemo = std::string(ZOL_BINARY_DIR) + "/examples/demo.gf";
#ifdef ZOL_FC
const std::string kFortranExample = std::string(ZOL_SOURCE_DIR) + "/examples/funplot_f.f90";
#endif

std::string q(const std::string &s) { return "'" + s + "'"; }

// The names of the routines a C header declares: the first name before a
// parenthesis in each declaration, comments and preprocessor lines left out.
std::set<std::string> declared(const std::string &path)
{
    std::string text = zol_read_file(path);
    text = std::regex_replace(text, std::regex(R"(/\*[^*]*\*+([^/*][^*]*\*+)*/)"), " ");
    text = std::regex_replace(text, std::regex(R"((^|\n)[ \t]*#[^\n]*)"), "\n");
    std::set<std::string> names;
    std::stringstream decls(text);
    std::string decl;
    std::smatch m;
    while (std::getline(decls, decl, ';'))
        if (std::regex_search(decl, m, std::regex(R"(([A-Za-z_]\w*)\s*\()")))
            names.insert(m[1]);
    return names;
}

std::string listed(const std::set<std::string> &names)
{
    std::string s;
    for (const std::string &n : names)
        s += " " + n;
    return s;
}

// A tree installed from the build into a fresh directory and then moved
// elsewhere (prefix); everything is removed at the end.
struct MovedTree {
    std::string root, prefix;
    MovedTree()
    {
        char tmpl[] = "/tmp/zolfa-install-XXXXXX";
        char real[PATH_MAX];
        if (mkdtemp(tmpl) == nullptr || realpath(tmpl, real) == nullptr)
            return;
        root = real;
        ZolRun r = zol_run(std::string(ZOL_CMAKE) + " --install " + q(ZOL_BINARY_DIR) +
                           " --prefix " + q(root + "/first"));
        EXPECT_EQ(r.status, 0) << r.out << r.err;
        prefix = root + "/elsewhere/zolfa";
        EXPECT_EQ(mkdir((root + "/elsewhere").c_str(), 0755), 0);
        EXPECT_EQ(rename((root + "/first").c_str(), prefix.c_str()), 0);
    }
    ~MovedTree()
    {
        if (!root.empty())
            zol_run("rm -rf " + q(root));
    }
    // The example built as C through pkg-config, in root/user: only what
    // pkg-config names, though it calls sin and cos itself.
    std::string pkg_config_build()
    {
        std::string exe = root + "/user/pages";
        std::string pc = "PKG_CONFIG_PATH=" + q(prefix + "/lib/pkgconfig") + " pkg-config";
        ZolRun r = zol_run("mkdir -p " + q(root + "/user") + " && " + q(ZOL_CC) +
                           " -std=c99 -Wall -Wextra -Werror " ZOL_SANITIZE_FLAGS " " + q(kExample) +
                           " $(" + pc + " --cflags --libs zolfa) -Wl,-rpath,$(" + pc +
                           " --variable=libdir zolfa) -o " + q(exe));
        EXPECT_EQ(r.status, 0) << r.out << r.err;
        return exe;
    }
#ifdef ZOL_FC
    // The Fortran example built by gfortran through pkg-config alone, in
    // root/fortran (its own module file is written where it compiles).
    std::string pkg_config_fortran_build()
    {
        std::string dir = root + "/fortran", exe = dir + "/funplot_f";
        std::string pc = "PKG_CONFIG_PATH=" + q(prefix + "/lib/pkgconfig") + " pkg-config";
        ZolRun r = zol_run("mkdir -p " + q(dir) + " && cd " + q(dir) + " && " + q(ZOL_FC) +
                           " -std=f2008 -Wall -Werror " ZOL_SANITIZE_FLAGS " " + q(kFortranExample) +
                           " $(" + pc + " --cflags --libs zolfa) -Wl,-rpath,$(" + pc +
                           " --variable=libdir zolfa) -o " + q(exe));
        EXPECT_EQ(r.status, 0) << r.out << r.err;
        return exe;
    }
#endif
};

// Runs a program in batch mode with ZOLFA unset (or set to zolfa).
ZolRun batch(const std::string &cmd, const std::string &input, const std::string &zolfa = "")
{
    std::string env = zolfa.empty() ? "env -u ZOLFA " : "env ZOLFA=" + q(zolfa) + " ";
    return zol_run(env + cmd, input);
}

// Two runs drew the same non-empty picture with the expected clears.
void same_picture(const ZolRun &run, const ZolRun &ref, int clears)
{
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, ref.err);
    TekPic p = tek_decode(run.out), r = tek_decode(ref.out);
    EXPECT_EQ(p.bad, r.bad);
    EXPECT_EQ(p.clears, clears);
    EXPECT_GT(p.vecs.size(), 100u);
    EXPECT_TRUE(p.vecs == r.vecs) << p.vecs.size() << " vectors, the build tree's " << r.vecs.size();
}

} // namespace

TEST(Exports, TheSharedLibraryShowsOnlyTheHeadersRoutines)
{
    std::set<std::string> want = declared(std::string(ZOL_SOURCE_DIR) + "/include/zolfa.h");
    ASSERT_GT(want.size(), 90u) << listed(want);
    ZolRun nm = zol_run(std::string(ZOL_NM) + " -D --defined-only " + q(ZOL_SHARED_LIB));
    ASSERT_EQ(nm.status, 0) << nm.err;
    std::set<std::string> got;
    std::stringstream lines(nm.out);
    std::string addr, type, name;
    while (lines >> addr >> type >> name)
        got.insert(name);
    std::set<std::string> extra, missing;
    for (const std::string &n : got)
        if (!want.count(n))
            extra.insert(n);
    for (const std::string &n : want)
        if (!got.count(n))
            missing.insert(n);
    EXPECT_TRUE(extra.empty()) << "exported, not in zolfa.h:" << listed(extra);
    EXPECT_TRUE(missing.empty()) << "in zolfa.h, not exported:" << listed(missing);

    ZolRun soname = zol_run("readelf -d " + q(ZOL_SHARED_LIB));
    EXPECT_NE(soname.out.find("Library soname: [libzolfa.so.1]"), std::string::npos) << soname.out;
}

// A program linked with libzolfa.a may name its own globals as it likes:
// the library's records and tables have C++ names, and the global symbols
// with C names (functions and data alike) are the routines of zolfa.h.
TEST(Exports, TheStaticLibrarysCNamesAreTheHeadersRoutines)
{
    std::set<std::string> want = declared(std::string(ZOL_SOURCE_DIR) + "/include/zolfa.h");
    ZolRun nm = zol_run(std::string(ZOL_NM) + " -g --defined-only " + q(ZOL_STATIC_LIB));
    ASSERT_EQ(nm.status, 0) << nm.err;
    std::set<std::string> got;
    std::stringstream lines(nm.out);
    std::string line;
    const std::regex symbol(R"(^\S+ (\S) ([A-Za-z]\w*)$)");    // names with _ are the compiler's
    std::smatch m;
    while (std::getline(lines, line))
        if (std::regex_match(line, m, symbol))
            got.insert(m[2]);
    std::set<std::string> extra, missing;
    for (const std::string &n : got)
        if (!want.count(n))
            extra.insert(n);
    for (const std::string &n : want)
        if (!got.count(n))
            missing.insert(n);
    EXPECT_TRUE(extra.empty()) << "C names in libzolfa.a, not in zolfa.h:" << listed(extra);
    EXPECT_TRUE(missing.empty()) << "in zolfa.h, not in libzolfa.a:" << listed(missing);
}

TEST(Install, TheTreeHoldsLibrariesHeaderDataProgramsPagesAndPackages)
{
    MovedTree t;
    ASSERT_FALSE(t.root.empty());
    for (const char *f : {"bin/zolfa", "bin/zolfa-gf", "bin/zoldat", "lib/libzolfa.so",
                          "lib/libzolfa.so.1", "lib/libzolfa.a", "include/zolfa.h",
                          "share/zolfa/zolfa.dat", "share/man/man1/zolfa.1", "share/man/man3/zolfa.3",
                          "lib/pkgconfig/zolfa.pc", "lib/cmake/zolfa/zolfaConfig.cmake",
                          "lib/cmake/zolfa/zolfaConfigVersion.cmake", "include/zolfa.f90"})
        EXPECT_EQ(access((t.prefix + "/" + f).c_str(), R_OK), 0) << f;
#ifdef ZOL_FC
    for (const char *f : {"include/zolfa.mod", "lib/libzolfa_fortran.a"})
        EXPECT_EQ(access((t.prefix + "/" + f).c_str(), R_OK), 0) << f;
#endif
}

TEST(Install, MovedTreeBuildsWithPkgConfigAndTheProgramFindsItsData)
{
    MovedTree t;
    ASSERT_FALSE(t.root.empty());
    std::string exe = t.pkg_config_build();
    ZolRun ref = batch(std::string(ZOL_BINARY_DIR) + "/examples/pages -b", "", ZOL_DATA_DIR);
    SCOPED_TRACE("linked to the installed libzolfa.so, found beside it");
    same_picture(batch(q(exe) + " -b", ""), ref, 5);   // four pages and the end
}

#ifdef ZOL_FC
TEST(Install, MovedTreeBuildsTheFortranExampleWithPkgConfig)
{
    MovedTree t;
    ASSERT_FALSE(t.root.empty());
    std::string exe = t.pkg_config_fortran_build();
    ZolRun ref = batch(std::string(ZOL_BINARY_DIR) + "/examples/funplot -b", "", ZOL_DATA_DIR);
    ZolRun run = batch(q(exe) + " -b", "");
    SCOPED_TRACE("the module from the installed include/, libzolfa.so's data found beside it");
    same_picture(run, ref, 2);
    EXPECT_TRUE(run.out == ref.out) << "the C example's bytes";
}
#endif

TEST(Install, MovedTreeBuildsWithFindPackage)
{
    MovedTree t;
    ASSERT_FALSE(t.root.empty());
    std::string build = t.root + "/cmake-build";
    ZolRun conf = zol_run(std::string(ZOL_CMAKE) + " -S " + q(ZOL_SOURCE_DIR "/tests/install") +
                          " -B " + q(build) + " -DCMAKE_PREFIX_PATH=" + q(t.prefix) +
                          " -DEXAMPLE=" + q(kExample) + " -DCMAKE_C_COMPILER=" + q(ZOL_CC) +
                          " '-DCMAKE_C_FLAGS=" ZOL_SANITIZE_FLAGS "'"
#ifdef ZOL_FC
                          " -DFORTRAN_EXAMPLE=" + q(kFortranExample) + " -DCMAKE_Fortran_COMPILER=" +
                          q(ZOL_FC) + " '-DCMAKE_Fortran_FLAGS=" ZOL_SANITIZE_FLAGS "'"
#endif
                          );
    ASSERT_EQ(conf.status, 0) << conf.out << conf.err;
    EXPECT_NE(conf.out.find("zolfa package: " + t.prefix + "/lib/cmake/zolfa"), std::string::npos)
        << conf.out;
    ZolRun make = zol_run(std::string(ZOL_CMAKE) + " --build " + q(build));
    ASSERT_EQ(make.status, 0) << make.out << make.err;

    ZolRun ref = batch(std::string(ZOL_BINARY_DIR) + "/examples/pages -b", "", ZOL_DATA_DIR);
    {
        SCOPED_TRACE("zolfa::zolfa, the data found beside the library");
        same_picture(batch(q(build + "/user_shared") + " -b", ""), ref, 5);
    }
    {
        SCOPED_TRACE("zolfa::zolfa_static, the data named by ZOLFA");
        same_picture(batch(q(build + "/user_static") + " -b", "", t.prefix + "/share/zolfa"), ref, 5);
    }
#ifdef ZOL_FC
    {
        SCOPED_TRACE("zolfa::zolfa_fortran, the module from zolfa_Fortran_MODULE_DIR");
        EXPECT_NE(conf.out.find("zolfa Fortran module: " + t.prefix + "/include"), std::string::npos)
            << conf.out;
        ZolRun fref = batch(std::string(ZOL_BINARY_DIR) + "/examples/funplot -b", "", ZOL_DATA_DIR);
        same_picture(batch(q(build + "/user_fortran") + " -b", ""), fref, 2);
    }
#endif
}

TEST(Install, MovedViewerFindsItsData)
{
    MovedTree t;
    ASSERT_FALSE(t.root.empty());
    ZolRun ref = batch(std::string(ZOL_BINARY_DIR) + "/zolfa " + q(kDemo), kViewerKeys, ZOL_DATA_DIR);
    ZolRun run = batch(q(t.prefix + "/bin/zolfa") + " " + q(kDemo), kViewerKeys);
    same_picture(run, ref, tek_decode(ref.out).clears);
    EXPECT_EQ(run.out, ref.out) << "the dialogue's texts too";
    ZolRun help = zol_run(q(t.prefix + "/bin/zolfa") + " --help");
    EXPECT_NE(help.out.find("zolfa(1): man zolfa."), std::string::npos) << "its page is installed";
}

TEST(Install, WithoutItsDataTheMovedTreeSaysWhereItLooked)
{
    if (access(ZOL_INSTALL_DATA_DIR "/zolfa.dat", R_OK) == 0)
        GTEST_SKIP() << "a data file is installed in " ZOL_INSTALL_DATA_DIR;
    MovedTree t;
    ASSERT_FALSE(t.root.empty());
    std::string exe = t.pkg_config_build();
    ASSERT_EQ(std::remove((t.prefix + "/share/zolfa/zolfa.dat").c_str()), 0);
    const std::string first = "ZoLfA - File ZOLFA.DAT ? err : -1\n";
    const std::string last = ", " ZOL_INSTALL_DATA_DIR "/zolfa.dat (ZOLFA is unset; it names the "
                             "directory of zolfa.dat)\n";
    struct Case { std::string cmd, tried; };
    const Case cases[] = {
        {q(t.prefix + "/bin/zolfa"), t.prefix + "/bin/../share/zolfa/zolfa.dat"},
        {q(exe) + " -b", t.root + "/user/../share/zolfa/zolfa.dat, " + t.prefix +
                             "/lib/../share/zolfa/zolfa.dat"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.cmd);
        ZolRun r = batch(c.cmd, "");
        EXPECT_EQ(r.status, 3);
        EXPECT_EQ(r.err, first + "ZoLfA - tried " + c.tried + last);
    }
}

TEST(Exports, TheManualNamesEveryRoutineOfTheHeader)
{
    std::string man = zol_read_file(std::string(ZOL_SOURCE_DIR) + "/zolfa.3");
    std::set<std::string> missing;
    for (const std::string &n : declared(std::string(ZOL_SOURCE_DIR) + "/include/zolfa.h"))
        if (!std::regex_search(man, std::regex("\\b" + n + "\\b")))
            missing.insert(n);
    EXPECT_TRUE(missing.empty()) << "in zolfa.h, not in zolfa.3:" << listed(missing);
}
