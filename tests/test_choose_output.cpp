// test_choose_output.cpp -- the library's output chosen by ZOLFA_OUT and
// defusc: every example writes pictures that readers of SVG, PDF and PNG
// take, without a pause and without a byte to the terminal; the Tek stream
// into a file is the terminal's; bad names, unwritable places, a full disk,
// a device chosen twice and a fatal end leave a message, status 2 and no
// file that looks whole.
#include <gtest/gtest.h>

#include <cairo.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "api/output.h"
#include "svgread.h"
#include "zoltest.h"

namespace {

const std::string kExamples = std::string(ZOL_BINARY_DIR) + "/examples/";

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
            std::filesystem::remove_all(path);
    }
    std::set<std::string> files() const
    {
        std::set<std::string> f;
        for (const auto &e : std::filesystem::directory_iterator(path))
            f.insert(e.path().filename().string());
        return f;
    }
};

std::string q(const std::string &s) { return "'" + s + "'"; }

// An example run with ZOLFA_OUT, standard input empty (a pause would end at
// the input's end, a cursor read would get nothing).
ZolRun run_out(const std::string &prog, const std::string &out, const std::string &args = "")
{
    return zol_run("ZOLFA_OUT=" + q(out) + " " + q(kExamples + prog) + args);
}

bool png_ok(const std::string &path)
{
    cairo_surface_t *s = cairo_image_surface_create_from_png(path.c_str());
    bool ok = cairo_surface_status(s) == CAIRO_STATUS_SUCCESS && cairo_image_surface_get_width(s) > 0;
    cairo_surface_destroy(s);
    return ok;
}

bool svg_ok(const std::string &path) { return zol_run("rsvg-convert " + q(path) + " >/dev/null").status == 0; }

int pdf_pages(const std::string &path)
{
    if (zol_run("qpdf --check " + q(path)).status != 0)
        return -1;
    return std::atoi(zol_run("qpdf --show-npages " + q(path)).out.c_str());
}

} // namespace

// Every example with each picture kind: status 0, nothing on standard
// output (no prompt, no Tek byte), one file a page, each one a reader takes.
TEST(ChooseOutput, EveryExampleWritesPicturesWithoutAPause)
{
    struct Example { const char *name; int pages; };
    const Example kExamplesList[] = {
        {"funplot", 1}, {"loglog", 1}, {"rose", 1}, {"figures", 1}, {"pages", 4},
        {"cursor", 1}, {"digits", 1}, {"fontsheet", 1}, {"testpic", 1},
    };
    for (const Example &e : kExamplesList) {
        for (const char *ext : {".svg", ".pdf", ".png"}) {
            SCOPED_TRACE(std::string(e.name) + ext);
            TmpDir tmp;
            ZolRun r = run_out(e.name, tmp.path + "x" + ext);
            EXPECT_EQ(r.status, 0) << r.err;
            EXPECT_EQ(r.out, "") << "nothing to the terminal";
            std::set<std::string> want;
            if (std::string(ext) == ".pdf" || e.pages == 1)
                want.insert(std::string("x") + ext);
            else
                for (int k = 1; k <= e.pages; ++k)
                    want.insert("x-" + std::to_string(k) + ext);
            EXPECT_EQ(tmp.files(), want);
            for (const std::string &f : want) {
                std::string path = tmp.path + f;
                if (std::string(ext) == ".svg")
                    EXPECT_TRUE(svg_ok(path)) << f;
                else if (std::string(ext) == ".png")
                    EXPECT_TRUE(png_ok(path)) << f;
                else
                    EXPECT_EQ(pdf_pages(path), e.pages) << f;
            }
        }
    }
}

// The Tek stream into a file is what the terminal gets in batch mode.
TEST(ChooseOutput, TekStreamIntoAFileIsTheTerminals)
{
    TmpDir tmp;
    for (const char *prog : {"funplot", "pages"}) {
        SCOPED_TRACE(prog);
        ZolRun term = zol_run(q(kExamples + prog) + " -b");
        ASSERT_EQ(term.status, 0);
        const std::string start = "A key starts the drawing. ";   // the terminal's one pause
        ASSERT_EQ(term.out.compare(0, start.size(), start), 0);
        term.out.erase(0, start.size());
        ZolRun r = run_out(prog, tmp.path + "s.TEK");
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(zol_read_file(tmp.path + "s.TEK"), term.out);
    }
}

// A name of no device, a place where nothing can be written, a full disk:
// the message, status 2, nothing on the terminal and no file left that
// looks whole (the device node itself stays).
TEST(ChooseOutput, FaultsEndWithStatus2AndNoFile)
{
    TmpDir tmp;
    ASSERT_EQ(mknod((tmp.path + "full.svg").c_str(), S_IFCHR | 0666, makedev(1, 7)), 0);
    ASSERT_EQ(mknod((tmp.path + "full.tek").c_str(), S_IFCHR | 0666, makedev(1, 7)), 0);
    struct Case { std::string out, err; };
    const Case kCases[] = {
        {tmp.path + "x.jpg", "names no output: a name ends in .svg, .pdf, .png, .gf or .tek"},
        {tmp.path + "noext", "names no output"},
        {tmp.path + "no/such/dir/x.svg", "The picture cannot be written: " + tmp.path +
                                             "no/such/dir/x.svg: No such file or directory"},
        {tmp.path + "no/such/dir/x.tek", "No such file or directory"},
        {tmp.path + "full.svg", "No space left on device"},
        {tmp.path + "full.tek", "The picture cannot be written: " + tmp.path + "full.tek: No space left on device"},
    };
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.out);
        ZolRun r = run_out("pages", c.out);
        EXPECT_EQ(r.status, 2) << r.err;
        EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(tmp.files(), (std::set<std::string>{"full.svg", "full.tek"}));
    }
}

// A picture is the screen window its page is shown in: a page smaller than
// the screen is a picture of its own extent (whole addresses, the last one
// included), a page as large or larger (shrunk to it) the screen, a window
// of defsch is the picture; the page's frame lies in it.
TEST(ChooseOutputDeathTest, PictureIsTheWindowOfThePage)
{
    GTEST_FLAG_SET(death_test_style, "fast");
    TmpDir tmp;
    struct Case { const char *name; double pw, ph; bool window; int w, h; };
    const Case kCases[] = {
        {"small.svg", 128, 100, false, 513, 401},
        {"small.png", 128, 100, false, 513, 401},
        {"screen.svg", 256, 195, false, 1024, 780},
        {"wide.svg", 1000, 200, false, 1024, 780},
        {"window.svg", 256, 195, true, 501, 301},
    };
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.name);
        std::string out = tmp.path + c.name;
        EXPECT_EXIT({
            zol_reset();
            unsetenv("ZOLFA_OUT");
            defusc(out.c_str());
            if (inizio() != 0)
                std::exit(3);
            defpag(c.pw, c.ph);
            if (c.window)
                defsch(100, 600, 200, 500);
            grmov(0, 0);
            grseg(c.pw, 0);
            grseg(c.pw, c.ph);
            grseg(0, c.ph);
            grseg(0, 0);
            fine();
            std::exit(0);
        }, ::testing::ExitedWithCode(0), "");
        if (std::string(c.name).find(".png") != std::string::npos) {
            cairo_surface_t *s = cairo_image_surface_create_from_png(out.c_str());
            EXPECT_EQ(cairo_image_surface_get_width(s), c.w);
            EXPECT_EQ(cairo_image_surface_get_height(s), c.h);
            cairo_surface_destroy(s);
            continue;
        }
        SvgPic pic = svg_read(zol_read_file(out));
        ASSERT_TRUE(pic.ok);
        EXPECT_EQ(pic.w, c.w);
        EXPECT_EQ(pic.h, c.h);
        EXPECT_EQ(pic.w_pt, c.w * 0.75);
        ASSERT_EQ(pic.lines.size(), 1u);
        double x0 = 1e9, x1 = -1e9, y0 = 1e9, y1 = -1e9;
        for (size_t i = 0; i < pic.lines[0].size(); i += 2) {
            x0 = std::min(x0, pic.lines[0][i]), x1 = std::max(x1, pic.lines[0][i]);
            y0 = std::min(y0, pic.lines[0][i + 1]), y1 = std::max(y1, pic.lines[0][i + 1]);
        }
        EXPECT_GE(x0, 0.5);                          // an address is the middle of its unit
        EXPECT_GE(y0, 0.5);
        EXPECT_LE(x1, c.w - 0.5);
        EXPECT_LE(y1, c.h - 0.5);
        EXPECT_TRUE(x1 - x0 >= c.w - 2 || y1 - y0 >= c.h - 2) << "the frame fills the picture one way";
    }
}

// The drawing chosen twice: before inizio the last choice wins over the
// earlier ones and over ZOLFA_OUT; after inizio it is refused with error 76
// and the drawing goes on where it went. A fatal end leaves no file that
// looks whole: the PDF of the run is not there, an SVG page written whole
// before it is.
TEST(ChooseOutputDeathTest, ChosenTwiceAndTheFatalEnd)
{
    GTEST_FLAG_SET(death_test_style, "fast");     // the children write into this directory
    TmpDir tmp;
    const std::string d = tmp.path;
    EXPECT_EXIT({
        zol_reset();
        setenv("ZOLFA_OUT", (d + "env.svg").c_str(), 1);
        defusc((d + "a.svg").c_str());
        defusc((d + "b.png").c_str());
        if (inizio() != 0)
            std::exit(3);
        grmov(10, 10);
        grseg(100, 100);
        int late = defusc((d + "c.pdf").c_str());
        fine();
        std::exit(late == ERR_OUT_LATE ? 0 : 4);
    }, ::testing::ExitedWithCode(0), "The output is chosen before inizio; the drawing goes on to .*b\\.png");
    EXPECT_EQ(tmp.files(), (std::set<std::string>{"b.png"}));
    EXPECT_TRUE(png_ok(d + "b.png"));

    for (const char *name : {"f.pdf", "f.svg"}) {
        SCOPED_TRACE(name);
        EXPECT_EXIT({
            zol_reset();
            unsetenv("ZOLFA_OUT");
            defusc((d + name).c_str());
            deferr(ERR_PEN, 'E', 1, 0);              // a wrong pen now ends the run
            if (inizio() != 0)
                std::exit(3);
            grmov(10, 10);
            grseg(100, 100);
            pagina();
            grmov(10, 10);
            grseg(100, 50);
            pagina();
            grseg(50, 50);
            penna(999);
            std::exit(0);
        }, ::testing::ExitedWithCode(2), "Pen number.*\n.*ZoLfA ends after a fatal error");
    }
    EXPECT_EQ(tmp.files(), (std::set<std::string>{"b.png", "f-1.svg", "f-2.svg"}))
        << "two SVG pages written whole; the third, and the PDF, not";
}
