// test_install.cpp -- the installable library. The shared library exports the
// routines of zolfa.h and nothing else.
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "zoltest.h"

namespace {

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
        if (!(ZOL_SANITIZE_BUILD && name.rfind("__", 0) == 0))   // the sanitizer's own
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
