// test_zoldat.cpp -- the data-file compiler refuses bad sources with the file,
// the line and the fault, and exits 1 so that the build fails.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include <sys/wait.h>

#include "zoltest.h"

namespace {

std::string src(const std::string &name)
{
    return zol_read_file(std::string(ZOL_SOURCE_DIR) + "/data/" + name);
}

// Compiles the data sources with one file replaced; returns the exit status
// and the diagnostics.
int compile(const std::string &file, const std::string &text, std::string *diag)
{
    char tmpl[] = "/tmp/zoldatXXXXXX";
    std::string dir = mkdtemp(tmpl);
    for (const char *f : {"records.txt", "errors.txt", "messages.txt", "font.txt"})
        std::ofstream(dir + "/" + f, std::ios::binary) << (file == f ? text : src(f));
    std::string cmd = std::string(ZOL_BINARY_DIR) + "/zoldat -d " + dir + " -o " + dir + "/zolfa.dat 2>" +
                      dir + "/diag";
    int st = std::system(cmd.c_str());
    *diag = zol_read_file(dir + "/diag");
    return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

std::string replace(std::string s, const std::string &from, const std::string &to)
{
    size_t p = s.find(from);
    EXPECT_NE(p, std::string::npos) << from;
    if (p != std::string::npos)
        s.replace(p, from.size(), to);
    return s;
}

} // namespace

TEST(DataCompiler, TheBundledSourcesCompile)
{
    std::string diag;
    EXPECT_EQ(compile("", "", &diag), 0) << diag;
}

TEST(DataCompiler, BadSourcesFailWithTheLineAndTheFault)
{
    std::string rec = src("records.txt"), err = src("errors.txt"), msg = src("messages.txt"),
                font = src("font.txt");
    std::string many;
    for (int i = 0; i < 2200; ++i)
        many += "D1,1 ";
    struct Case { const char *file; std::string text; const char *diag; };
    const Case kCases[] = {
        {"records.txt", replace(rec, "scr_w       = 1023", "scr_w       = 1024"), "lggraf.scr_w: value 1024 outside"},
        {"records.txt", replace(rec, "pen_count   = 8", "pen_count   = 0"), "lggraf.pen_count: value 0 outside"},
        {"records.txt", replace(rec, "pen_limit   = 8\n", ""), "field lggraf.pen_limit is not given"},
        {"records.txt", replace(rec, "mag_x       = 1", "mag_x       = 1\nmag_x = 2"), "given twice"},
        {"records.txt", replace(rec, "dev_w       = 1024", "dev_w       = 10x"), "is not a number"},
        {"records.txt", replace(rec, "start_text  = \"ZoLfA 1.0\"", "start_text  = \"a text of more than nineteen\""),
         "holds at most 19 characters"},
        {"records.txt", replace(rec, "[lggraf]", "[lgnone]"), "unknown section [lgnone]"},
        {"records.txt", replace(rec, "base_x      = 1", "base_x      = 5000"),
         "lgbccf.base_x: a value outside 0.001 .. 1000, which the program refuses"},
        {"records.txt", replace(replace(rec, "rot_cos     = 1", "rot_cos     = 0.5"), "rot_sin     = 0", "rot_sin     = 0.5"),
         "lgbccf.rot_cos: not a cosine and sine pair"},
        {"errors.txt", replace(err, "31 msg 31 ", "31 msg 300 "), "message number above 255"},
        {"messages.txt", msg + "256 T \"\" \"\"\n", "message number 256 outside 0 .. 255"},
        {"errors.txt", replace(err, "77 msg 77  print count\n", ""), "error 77 has no control word"},
        {"errors.txt", replace(err, "12 msg 12 ", "12 msg 59 "), "uses the fixed message 59"},
        {"messages.txt", replace(msg, "\"Page %s not found.\"", "\"Page %s of %s\""),
         "has more conversions than its error passes"},
        {"messages.txt", replace(msg, "\"Graphics file %s\"", "\"Graphics file\""), "must take exactly 1 argument"},
        {"messages.txt", replace(msg, "\"Errors counted: %s.\"", "\"Errors counted: %d.\""), "string conversions"},
        {"messages.txt", replace(msg, "105 F", "105 Q"), "kind must be one of"},
        {"font.txt", font + "\nglyph 20 0 4\n" + many + "\n", "stroke bytes; the table holds 2104"},
        {"font.txt", font + "\nglyph 21 0 4\nD8,1\n", "outside the 8 x 16 grid"},
        {"font.txt", font + "\nglyph 22 0 4\nL1,1\n", "bad stroke"},
        {"font.txt", font + "\nglyph 65 0 4\n", "defined twice"},
    };
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.diag);
        std::string diag;
        EXPECT_EQ(compile(c.file, c.text, &diag), 1);
        EXPECT_NE(diag.find(c.diag), std::string::npos) << diag;
        EXPECT_NE(diag.find(std::string(c.file) + ":"), std::string::npos) << "names the file: " << diag;
    }
}
