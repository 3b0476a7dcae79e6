// test_layers.cpp -- the include graph of src/ runs one way: a module includes
// only modules of its own layer or of the layers below it.
//   core  <-  tek, input  <-  plot, render  <-  text, api  <-  viewer
// (render, the picture output, stands beside plot: it takes core and the Tek
// protocol's bytes, nothing of the pipeline above them.)
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "zoltest.h"

namespace {

const std::map<std::string, int> kLayer = {
    {"core", 0},
    {"tek", 1}, {"input", 1},
    {"plot", 2}, {"render", 2},
    {"text", 3}, {"api", 3},
    {"viewer", 4},
};

struct Include {
    std::string file;     // relative to src/
    int line;
    std::string target;   // the module of the included header ("" when it names none)
};

// The quoted includes of every file under src/ that name a module: "dir/file".
std::vector<Include> includes(const std::filesystem::path &src, int *files)
{
    std::vector<Include> found;
    *files = 0;
    for (const auto &e : std::filesystem::recursive_directory_iterator(src)) {
        if (!e.is_regular_file())
            continue;
        std::string ext = e.path().extension();
        if (ext != ".cpp" && ext != ".h")
            continue;
        ++*files;
        std::ifstream in(e.path());
        std::string text;
        for (int n = 1; std::getline(in, text); ++n) {
            size_t p = text.find_first_not_of(" \t");
            if (p == std::string::npos || text.compare(p, 8, "#include") != 0)
                continue;
            size_t q = text.find('"', p);
            if (q == std::string::npos)
                continue;                            // <system> headers
            size_t slash = text.find('/', q), end = text.find('"', q + 1);
            std::string target = slash < end ? text.substr(q + 1, slash - q - 1) : "";
            found.push_back({std::filesystem::relative(e.path(), src).string(), n, target});
        }
    }
    return found;
}

TEST(Layers, IncludesRunDownwardOnly)
{
    int files = 0;
    std::vector<Include> all = includes(std::filesystem::path(ZOL_SOURCE_DIR) / "src", &files);
    ASSERT_GT(files, 40) << "the sources are where the test looks";
    int checked = 0;
    for (const Include &i : all) {
        std::string own = i.file.substr(0, i.file.find('/'));
        SCOPED_TRACE(i.file + ":" + std::to_string(i.line));
        ASSERT_TRUE(kLayer.count(own)) << "module " << own << " has no layer in this test's table";
        if (i.target.empty())
            continue;                                // "zolfa.h", the public header
        ASSERT_TRUE(kLayer.count(i.target)) << "includes module " << i.target << " of no layer";
        EXPECT_LE(kLayer.at(i.target), kLayer.at(own))
            << own << " (layer " << kLayer.at(own) << ") includes " << i.target
            << " (layer " << kLayer.at(i.target) << ")";
        ++checked;
    }
    EXPECT_GT(checked, 100) << "the includes are found";
}

} // namespace
