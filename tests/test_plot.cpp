// test_plot.cpp -- zolfa-plot: the reader's table of inputs, the pages it
// lays out (ranges, tick labels, the key off the data) decoded from the Tek
// stream, and the command's statuses and output files.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "plotdraw.h"
#include "plotread.h"
#include "raster.h"
#include "tekdec.h"
#include "zoltest.h"

namespace {

using Vecs = std::vector<TekVec>;

struct Read {
    std::vector<plot::Series> series;
    plot::Report rep;
};

// The input read as file "d", fed in pieces of the given size (0: at once).
Read read(const std::string &input, const plot::Spec &spec = {}, size_t piece = 0)
{
    Read r;
    r.series.reserve(plot::SERIES_MAX);
    plot::Reader rd(spec, r.series);
    rd.begin("d");
    if (piece == 0)
        piece = input.size() + 1;
    for (size_t i = 0; i < input.size(); i += piece)
        rd.feed(input.data() + i, std::min(piece, input.size() - i));
    rd.end();
    r.rep = rd.report();
    return r;
}

// name{layout}: x y, x y | x y  (| a gap); series separated by "; ".
std::string show(const std::vector<plot::Series> &ss)
{
    std::string out;
    for (const plot::Series &s : ss) {
        if (!out.empty())
            out += "; ";
        out += s.name;
        if (s.time_x)
            out += "{" + s.layout_x + "}";
        out += ":";
        for (size_t i = 0; i < s.pts.size(); ++i) {
            const plot::Point &p = s.pts[i];
            char b[64];
            if (plot::is_gap(p)) {
                out += " |";
                continue;
            }
            std::snprintf(b, sizeof b, "%s %.12g %.12g", i > 0 && !plot::is_gap(s.pts[i - 1]) ? "," : "", p.x, p.y);
            out += b;
        }
    }
    return out;
}

plot::Spec spec_u(const char *u, const char *timefmt = "", bool logy = false)
{
    plot::Options o;
    std::vector<std::string> args = {"zolfa-plot"};
    if (*u) {
        args.push_back("-u");
        args.push_back(u);
    }
    if (*timefmt) {
        args.push_back("--timefmt");
        args.push_back(timefmt);
    }
    if (logy) {
        args.push_back("--log");
        args.push_back("y");
    }
    std::vector<char *> argv;
    for (std::string &a : args)
        argv.push_back(a.data());
    bool done;
    EXPECT_EQ(plot::parse_options((int)argv.size(), argv.data(), &o, &done), 0);
    return o.spec;
}

const std::string BIN = std::string(ZOL_BINARY_DIR) + "/zolfa-plot";

// A fresh directory for files of a test, of a name no other run has (a
// process id comes round again), removed when the program ends.
std::string scratch()
{
    static struct Made {
        std::vector<std::string> dirs;
        ~Made()
        {
            for (const std::string &d : dirs)
                std::filesystem::remove_all(d);
        }
    } made;
    std::string d = testing::TempDir() + "zolfa_plot_XXXXXX";
    if (!mkdtemp(d.data()))
        ADD_FAILURE() << "no scratch directory: " << std::strerror(errno);
    made.dirs.push_back(d);
    return d;
}

void write(const std::string &path, const std::string &text) { std::ofstream(path, std::ios::binary) << text; }

std::set<std::string> listing(const std::string &dir)
{
    std::set<std::string> out;
    if (DIR *d = opendir(dir.c_str())) {
        while (dirent *e = readdir(d))
            if (std::strcmp(e->d_name, ".") && std::strcmp(e->d_name, ".."))
                out.insert(e->d_name);
        closedir(d);
    }
    return out;
}

ZolRun run(const std::string &args, const std::string &input = "")
{
    return zol_run("ZOLFA=" + std::string(ZOL_DATA_DIR) + " " + BIN + " " + args, input);
}

} // namespace

void PrintTo(const TekVec &v, std::ostream *os) { *os << tek_show(v); }

//-----------------------------------------------------------------------------
// The reader
//-----------------------------------------------------------------------------
TEST(PlotRead, TableOfInputs)
{
    struct Case {
        const char *why;
        std::string input;
        plot::Spec spec;
        std::string want;
        long bad, first_bad, dropped;
    };
    const std::string big(70000, '1');
    const Case cases[] = {
        {"blanks", "1 2\n3  4\n", {}, "d: 1 2, 3 4", 0, 0, 0},
        {"commas, blanks round them", "1, 2\n3,4\n", {}, "d: 1 2, 3 4", 0, 0, 0},
        {"tabs: an empty field is missing", "1\t2\n3\t\n5\t6\n", {}, "d: 1 2 | 5 6", 0, 0, 0},
        {"comments", "# c\n1 2\n  # indented\n3 4\n", {}, "d: 1 2, 3 4", 0, 0, 0},
        {"a blank line: a gap", "1 2\n\n3 4\n", {}, "d: 1 2 | 3 4", 0, 0, 0},
        {"two blank lines: a new series", "1 2\n\n \n3 4\n", {}, "d: 1 2; d (2): 3 4", 0, 0, 0},
        {"missing values", "1 2\n2 NaN\n3 ?\n4 -\n5 nan\n6 7\n", {}, "d: 1 2 | 6 7", 0, 0, 0},
        {"CRLF", "1 2\r\n3 4\r\n", {}, "d: 1 2, 3 4", 0, 0, 0},
        {"byte-order mark and a header", "\xEF\xBB\xBFx,a,b\r\n1,2,3\n", {}, "a: 1 2; b: 1 3", 0, 0, 0},
        {"quoted fields", "\"t\",\"v\"\n\"1\",\"2\"\n", {}, "v: 1 2", 0, 0, 0},
        {"one column: against its index", "5\n7\n", {}, "d: 1 5, 2 7", 0, 0, 0},
        {"a date", "2006-01-01 5\n", {}, "d{%Y-%m-%d}: 1136073600 5", 0, 0, 0},
        {"a month", "2006-02 4\n", {}, "d{%Y-%m}: 1138752000 4", 0, 0, 0},
        {"date and time apart", "2010/01/01 00:00 7\n", {}, "d{%Y/%m/%d %H:%M}: 1262304000 7", 0, 0, 0},
        {"date and time with a T", "2010-01-01T06:30:00,3\n", {}, "d{%Y-%m-%dT%H:%M:%S}: 1262327400 3", 0, 0, 0},
        {"seconds' decimals and Z", "2010-01-01T06:30:00.5Z 3\n", {}, "d{%Y-%m-%dT%H:%M:%S}: 1262327400.5 3", 0, 0, 0},
        {"a time of day", "06:30 2\n", {}, "d{%H:%M}: 23400 2", 0, 0, 0},
        {"not a date in a date column", "2010-01-01 1\n2010-02-30 2\n", {}, "d{%Y-%m-%d}: 1262304000 1", 1, 2, 0},
        {"a time format", "01.02.2010 06:00 5\n", spec_u("", "%d.%m.%Y %H:%M"),
         "d{%d.%m.%Y %H:%M}: 1265004000 5", 0, 0, 0},
        {"one point", "3 4\n", {}, "d: 3 4", 0, 0, 0},
        {"all missing", "? ?\n- -\n", {}, "d:", 0, 0, 0},
        {"an empty file", "", {}, "", 0, 0, 0},
        {"the largest doubles", "1.7976931348623157e308 -1.7976931348623157e308\n", {},
         "d: 1.79769313486e+308 -1.79769313486e+308", 0, 0, 0},
        {"beyond the doubles", "1e999 1\n2 3\n", {}, "d: 2 3", 1, 1, 0},
        {"infinity is no value", "inf 1\n2 3\n", {}, "d: 2 3", 1, 1, 0},
        {"a line that cannot be read", "1 2\nabc 3\n4 5\n", {}, "d: 1 2, 4 5", 1, 2, 0},
        {"too few fields", "1 2\n3\n4 5\n", {}, "d: 1 2, 4 5", 1, 2, 0},
        {"a line too long", "1 2\n" + big + "\n4 5\n", {}, "d: 1 2, 4 5", 1, 2, 0},
        {"a line too long that would read", "1 2\n5" + std::string(70000, ' ') + "6\n4 5\n", {}, "d: 1 2, 4 5",
         1, 2, 0},
        {"a NUL byte", std::string("1 2\n3\0 4\n", 9), {}, "d: 1 2", 1, 2, 0},
        {"0 and below on a log axis", "1 -1\n2 0\n3 5\n", spec_u("", "", true), "d: 3 5", 0, 0, 2},
        {"columns by name", "t v w\n1 2 3\n", spec_u("t:w"), "w: 1 3", 0, 0, 0},
        {"a column alone", "1 2\n3 4\n", spec_u("2"), "d: 1 2, 2 4", 0, 0, 0},
        {"columns by number", "1 2 3\n4 5 6\n", spec_u("3:1,2:1"), "column 1: 3 1, 6 4; column 1: 2 1, 5 4",
         0, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        Read r = read(c.input, c.spec);
        EXPECT_EQ(show(r.series), c.want);
        EXPECT_EQ(r.rep.bad, c.bad);
        EXPECT_EQ(r.rep.first_bad, c.first_bad);
        EXPECT_EQ(r.rep.dropped, c.dropped);
        EXPECT_EQ(r.rep.error, "");
        // The same bytes in pieces: the same series.
        for (size_t piece : {1, 2, 3, 7}) {
            Read p = read(c.input, c.spec, piece);
            EXPECT_EQ(show(p.series), c.want) << "in pieces of " << piece;
            EXPECT_EQ(p.rep.bad, c.bad) << "in pieces of " << piece;
        }
    }
    Read r = read("a b\n1 2\n", spec_u("a:q"));
    EXPECT_EQ(r.rep.error, "no column named \"q\"");
    EXPECT_TRUE(r.series.empty());
}

TEST(PlotRead, BoundedSeriesAndPoints)
{
    // Blocks without end: at most 1024 series, the rest counted.
    std::string many;
    for (int i = 0; i < 1100; ++i)
        many += std::to_string(i) + " 1\n\n\n";
    Read r = read(many);
    EXPECT_EQ(r.series.size(), plot::SERIES_MAX);
    EXPECT_EQ(r.rep.bad, 1100 - (long)plot::SERIES_MAX);
    // 16 bytes a point: a series of 200,000 points holds four blocks.
    std::string lines;
    for (int i = 0; i < 200000; ++i)
        lines += std::to_string(i) + "\n";
    r = read(lines);
    ASSERT_EQ(r.series.size(), 1u);
    EXPECT_EQ(r.series[0].pts.size(), 200000u);
    EXPECT_EQ(r.series[0].pts.chunks(), 4u);
    EXPECT_EQ(r.series[0].pts[199999].y, 199999);
}

//-----------------------------------------------------------------------------
// Pages: drawn in this process from the options and the input
//-----------------------------------------------------------------------------
namespace {

struct Drawn {
    Vecs vecs;
    lg_box key;
    double win[4], area[4];
    int type;
    uint8_t time[2];
    char layout[2][LG_LAYOUT_LEN];
    bool ok;
    plot::Report rep;
};

Drawn plot_of(const std::vector<std::string> &args, const std::string &input, bool thin = true)
{
    static std::vector<plot::Series> series;     // the pages point into it
    static plot::Options o;
    o = plot::Options();
    std::vector<std::string> a = {"zolfa-plot"};
    a.insert(a.end(), args.begin(), args.end());
    std::vector<char *> argv;
    for (std::string &s : a)
        argv.push_back(s.data());
    bool done;
    Drawn d{};
    EXPECT_EQ(plot::parse_options((int)argv.size(), argv.data(), &o, &done), 0);
    o.thin = thin;
    series.clear();
    series.reserve(plot::SERIES_MAX);
    plot::Reader rd(o.spec, series);
    rd.begin("d");
    rd.feed(input.data(), input.size());
    rd.end();
    d.rep = rd.report();
    zol_start();
    defpag(o.width, o.height);
    int dash[11];
    std::memcpy(dash, lgbcge.dash, sizeof dash);
    std::vector<plot::Page> pages = plot::make_pages(o, series);
    d.ok = plot::draw_page(o, pages[0], dash, &d.key);
    d.vecs = tek_decode(zol_tek_flush()).vecs;
    for (int i = 0; i < 4; ++i) {
        d.win[i] = lgbc2d.win[2][i];
        d.area[i] = lgbc2d.win[1][i];
    }
    d.type = lgbc2d.coord_type;
    std::memcpy(d.time, lgbcax.time, 2);
    std::memcpy(d.layout, lgbcax.layout, sizeof d.layout);
    return d;
}

// The page's state again on a fresh start (the window, area, system and
// time axes of the drawing), for plans and for pieces drawn alone.
void again(const Drawn &d, double w = 256, double h = 195)
{
    zol_start();
    defpag(w, h);
    grarea(d.area[0], d.area[1], d.area[2], d.area[3]);
    coord(d.type);
    utarea(d.win[0], d.win[1], d.win[2], d.win[3]);
    for (int k = 0; k < 2; ++k)
        if (d.time[k])
            deftem(k ? 'y' : 'x', d.layout[k]);
}

std::vector<std::string> labels(const lg_axis_plan &p)
{
    std::vector<std::string> out;
    for (int i = 0; i < p.t.n; ++i)
        out.emplace_back(p.text[i], (size_t)p.len[i]);
    return out;
}

bool has(const Vecs &pic, const TekVec &v)
{
    return std::find(pic.begin(), pic.end(), v) != pic.end() ||
           std::find(pic.begin(), pic.end(), TekVec{v.x1, v.y1, v.x0, v.y0}) != pic.end();
}

} // namespace

TEST(PlotPage, TickLabelsOfChosenRanges)
{
    const std::string SUP(1, (char)TXT_SUP);
    struct Case {
        const char *why;
        std::vector<std::string> args;
        std::string input;
        std::vector<std::string> x;              // the x axis' labels
        double x0, x1;                           // and its range
    };
    const Case cases[] = {
        {"[0, 1]", {}, "0 0\n1 1\n", {"0.0", "0.1", "0.2", "0.3", "0.4", "0.5", "0.6", "0.7", "0.8", "0.9", "1.0"}, 0, 1},
        {"[0, 0.3]", {}, "0 0\n0.3 1\n", {"0.00", "0.05", "0.10", "0.15", "0.20", "0.25", "0.30"}, 0, 0.3},
        {"[-1e-9, 1e-9]", {}, "-1e-9 0\n1e-9 1\n",
         {"-1.00", "-0.75", "-0.50", "-0.25", "0.00", "0.25", "0.50", "0.75", "1.00"}, -1e-9, 1e-9},
        {"[1, 1e6] log", {"--log", "x"}, "1 1\n1e6 2\n",
         {"10" + SUP + "0", "10" + SUP + "1", "10" + SUP + "2", "10" + SUP + "3", "10" + SUP + "4",
          "10" + SUP + "5", "10" + SUP + "6"}, 1, 1e6},
        {"[997, 1003]", {}, "997 0\n1003 1\n", {"997", "998", "999", "1000", "1001", "1002", "1003"}, 997, 1003},
        {"one day of hours", {}, "2010-01-01T00:00:00 1\n2010-01-01T12:00:00 3\n2010-01-02T00:00:00 2\n",
         {"2010-01-01", "06:00", "12:00", "18:00", "2010-01-02"}, 1262304000, 1262390400},
        {"a quarter of months: the frame ends at labelled months", {},
         "2006-01-01,1\n2006-02-01,3\n2006-03-01,2\n2006-04-01,4\n",
         {"2006-01", "2006-02", "2006-03", "2006-04"}, 1136073600, 1143849600},
        {"twelve years of months", {}, "2000-01,1\n2005-06,3\n2011-12,2\n",
         {"2000", "2002", "2004", "2006", "2008", "2010", "2012"}, 946684800, 1325376000},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        Drawn d = plot_of(c.args, c.input);
        ASSERT_TRUE(d.ok);
        EXPECT_NEAR(d.win[0], c.x0, 1e-9 * std::fabs(c.x1 - c.x0));
        EXPECT_NEAR(d.win[1], c.x1, 1e-9 * std::fabs(c.x1 - c.x0));
        again(d);
        lg_axis_plan p;
        ASSERT_EQ(lg_axis_plan_make(0, d.win[2], 0, &p), 0);
        EXPECT_EQ(labels(p), c.x);
        // Each tick and label in the picture where the plan puts it.
        for (int i = 0; i < p.t.n; ++i) {
            again(d);
            grmov(p.pos[i], d.area[2]);
            grseg(p.pos[i], d.area[2] - p.major);
            for (const TekVec &v : tek_decode(zol_tek_flush()).vecs)
                EXPECT_TRUE(has(d.vecs, v)) << "tick " << i << " " << tek_show(v);
            again(d);
            grmov(p.lx[i], p.ly[i]);
            stralf(p.text[i], p.len[i], p.size, 0);
            for (const TekVec &v : tek_decode(zol_tek_flush()).vecs)
                EXPECT_TRUE(has(d.vecs, v)) << "label " << labels(p)[(size_t)i] << " " << tek_show(v);
        }
    }
}

TEST(PlotPage, RangesOfAwkwardData)
{
    struct Case { const char *why; std::string input; std::vector<std::array<double, 2>> line; };
    const double M = 1.7976931348623157e308;
    const Case cases[] = {
        {"all values equal", "1 5\n2 5\n3 5\n", {{1, 5}, {2, 5}, {3, 5}}},
        {"one point", "3 4\n", {}},
        {"near the double limits", "-1e308 -1e308\n1e308 1e308\n", {{-1e308, -1e308}, {1e308, 1e308}}},
        {"at the double limits", "-1.7976931348623157e308 5\n1.7976931348623157e308 -1.7976931348623157e308\n",
         {{-M, 5}, {M, -M}}},
        {"closer together than a scale reaches", "1 1e-308\n2 2e-308\n3 4.9e-324\n",
         {{1, 1e-308}, {2, 2e-308}, {3, 4.9e-324}}},
        {"all missing", "? ?\n", {}},
        {"nothing", "", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        Drawn d = plot_of({"--key"}, c.input);
        ASSERT_TRUE(d.ok);
        EXPECT_TRUE(std::isfinite(d.win[0]) && std::isfinite(d.win[3]));
        EXPECT_LT(d.win[0], d.win[1]);
        EXPECT_LT(d.win[2], d.win[3]);
        EXPECT_GT(d.vecs.size(), 30u) << "a frame with labels";
        if (c.line.empty())
            continue;
        again(d);                                // the data's line alone, in the picture
        utmov(c.line[0][0], c.line[0][1]);
        for (size_t i = 1; i < c.line.size(); ++i)
            utseg(c.line[i][0], c.line[i][1]);
        Vecs line = tek_decode(zol_tek_flush()).vecs;
        EXPECT_FALSE(line.empty()) << "the data's line is drawn";
        for (const TekVec &v : line)
            EXPECT_TRUE(has(d.vecs, v)) << tek_show(v);
    }
    Drawn d = plot_of({}, "1 5\n2 5\n3 5\n");
    EXPECT_LT(d.win[2], 5);
    EXPECT_GT(d.win[3], 5) << "the range [5, 5] widened about it";
    d = plot_of({}, "3 4\n");
    EXPECT_TRUE(d.win[0] < 3 && d.win[1] > 3 && d.win[2] < 4 && d.win[3] > 4);
    // The point alone is a dot.
    again(d);
    double gx, gy, X, Y;
    lgcvug(3, 4, &gx, &gy);
    lgcvgf(gx, gy, &X, &Y);
    bool dot = false;
    for (const TekVec &v : d.vecs)
        dot = dot || (v.x0 == v.x1 && v.y0 == v.y1 && std::abs(v.x0 - (int)X) <= 1 && std::abs(v.y0 - (int)Y) <= 1);
    EXPECT_TRUE(dot);
    // Polar: radii from 0, the whole turn or the angles asked for, a square area.
    d = plot_of({"--polar"}, "0 1\n90 2.2\n180 1\n");
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.type, 5);
    EXPECT_EQ(d.win[0], 0);
    EXPECT_GE(d.win[1], 2.2);
    EXPECT_EQ(d.win[2], 0);
    EXPECT_EQ(d.win[3], 360);
    EXPECT_NEAR(d.area[1] - d.area[0], d.area[3] - d.area[2], 1e-9);
    d = plot_of({"--polar", "-x", "0:180"}, "0 1\n90 2.2\n180 1\n");
    EXPECT_EQ(d.win[3], 180);
    // Ranges asked for; one side from the data.
    d = plot_of({"-x", "0:100", "-y", ":50"}, "3 4\n20 70\n");
    EXPECT_EQ(d.win[0], 0);
    EXPECT_EQ(d.win[1], 100);
    EXPECT_EQ(d.win[3], 50);
    EXPECT_LE(d.win[2], 4);
}

TEST(PlotPage, TheKeyStandsOffTheData)
{
    // Points along the top and down the right: the key goes to the lower left.
    std::string in;
    for (int i = 0; i <= 100; ++i)
        in += std::to_string(i / 10.0) + " " + std::to_string(9 + std::sin(i) * 0.5) + "\n";
    in += "\n\n";
    for (int i = 0; i <= 20; ++i)
        in += "9.5 " + std::to_string(i * 0.45) + "\n";
    Drawn d = plot_of({"--key"}, in);
    ASSERT_TRUE(d.ok);
    ASSERT_GT(d.key.x1, d.key.x0) << "a key was drawn";
    EXPECT_LT(d.key.x1, (d.area[0] + d.area[1]) / 2) << "on the left";
    EXPECT_LT(d.key.y1, (d.area[2] + d.area[3]) / 2) << "at the bottom";
    // No point of the data inside it.
    std::vector<plot::Series> ss;
    plot::Spec spec;
    plot::Reader rd(spec, ss);
    rd.begin("d");
    rd.feed(in.data(), in.size());
    rd.end();
    again(d);
    for (const plot::Series &s : ss)
        for (size_t i = 0; i < s.pts.size(); ++i) {
            double gx, gy;
            ASSERT_EQ(lgcvug(s.pts[i].x, s.pts[i].y, &gx, &gy), 0);
            EXPECT_FALSE(gx > d.key.x0 && gx < d.key.x1 && gy > d.key.y0 && gy < d.key.y1) << gx << " " << gy;
        }
    // Its box is in the picture.
    again(d);
    grmov(d.key.x0, d.key.y0);
    grseg(d.key.x1, d.key.y0);
    for (const TekVec &v : tek_decode(zol_tek_flush()).vecs)
        EXPECT_TRUE(has(d.vecs, v));
}

TEST(PlotPage, ThinnedLinesLightTheSameAddresses)
{
    // A dense random walk, and one that crosses the columns back and forth.
    std::string walk, zigzag;
    double y = 0;
    unsigned r = 1;
    for (int i = 0; i < 8000; ++i) {
        r = r * 1103515245 + 12345;
        y += ((int)((r >> 16) % 2001) - 1000) / 1000.0;
        walk += std::to_string(i) + " " + std::to_string(y) + "\n";
        zigzag += std::to_string(std::sin(i * 0.37) * 50) + " " + std::to_string(i % 97) + "\n";
    }
    for (const std::string *in : {&walk, &zigzag}) {
        Drawn thin = plot_of({"-b"}, *in, true), full = plot_of({"-b"}, *in, false);
        auto lit = [](const Vecs &vs) {
            std::set<std::pair<int, int>> px;
            for (const TekVec &v : vs) {         // Bresenham
                int x0 = v.x0, y0 = v.y0, dx = std::abs(v.x1 - x0), dy = -std::abs(v.y1 - y0);
                int sx = x0 < v.x1 ? 1 : -1, sy = y0 < v.y1 ? 1 : -1, e = dx + dy;
                for (;;) {
                    px.insert({x0, y0});
                    if (x0 == v.x1 && y0 == v.y1)
                        break;
                    int e2 = 2 * e;
                    if (e2 >= dy) { e += dy; x0 += sx; }
                    if (e2 <= dx) { e += dx; y0 += sy; }
                }
            }
            return px;
        };
        EXPECT_TRUE(lit(thin.vecs) == lit(full.vecs));
        if (in == &walk) {
            EXPECT_LT(thin.vecs.size() * 2, full.vecs.size()) << "far fewer vectors";
        }
    }
}

//-----------------------------------------------------------------------------
// The command
//-----------------------------------------------------------------------------
TEST(PlotCommand, Statuses)
{
    std::string dir = scratch();
    write(dir + "/good.txt", "1 2\n2 3\n3 1\n");
    write(dir + "/bad.txt", "1 2\nx y\n3 1\n");
    write(dir + "/neg.txt", "1 2\n2 -3\n");
    ASSERT_EQ(mknod((dir + "/full").c_str(), S_IFCHR | 0666, makedev(1, 7)), 0);   // a full disk
    struct Case { std::string args; int status; const char *err; };
    const Case cases[] = {
        {"--help", 0, ""},
        {"--version", 0, ""},
        {"--help >full", 2, "cannot write the usage: No space left on device"},
        {"--version >full", 2, "cannot write the version: No space left on device"},
        {"--bogus", 1, "unknown option --bogus"},
        {"-x", 1, "missing value after -x"},
        {"-x 5:1 good.txt", 1, "-x wants LO:HI"},
        {"--log z good.txt", 1, "--log wants"},
        {"-u 0:1 good.txt", 1, "-u wants"},
        {"--size 5x5 good.txt", 1, "--size wants"},
        {"--dash 3,0 good.txt", 1, "--dash wants"},
        {"--timefmt %Q good.txt", 1, "--timefmt wants"},
        {"-o out.bmp good.txt", 1, "must end in"},
        {"--log y -y -5:-1 good.txt", 1, "leaves no values"},
        {"missing.txt", 2, "cannot read missing.txt: No such file"},
        {". -b", 2, "cannot read .: Is a directory"},
        {"-u a:b good.txt -b", 2, "no column named \"a\""},
        {"-b bad.txt", 0, "bad.txt:2: not a number; 1 line skipped"},
        {"--strict -b bad.txt", 2, "--strict"},
        {"--strict -b --log y neg.txt", 2, "1 value of 0 or less on a logarithmic axis left out"},
        {"-o nodir/x.svg good.txt", 2, "The picture cannot be written: nodir/x.svg: No such file"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.args);
        ZolRun r = zol_run("cd " + dir + " && ZOLFA=" + ZOL_DATA_DIR + " " + BIN + " " + c.args);
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
        if (c.status == 2 && std::string(c.args).find("--strict") != std::string::npos) {
            EXPECT_EQ(r.out, "") << "nothing drawn";
        }
    }
    ZolRun h = run("--help");
    EXPECT_NE(h.out.find("usage: zolfa-plot [options] [FILE|-]..."), std::string::npos);
    EXPECT_EQ(run("--version").out, "zolfa-plot (ZoLfA) " ZOL_VERSION "\n");
    ZolRun t = zol_run("cd " + dir + " && ZOLFA_OUT=x.svg ZOLFA=" + ZOL_DATA_DIR + " " + BIN + " -b good.txt");
    EXPECT_EQ(t.status, 0) << t.err;
    EXPECT_GT(tek_decode(t.out).vecs.size(), 30u) << "without -o the terminal, whatever ZOLFA_OUT says";
    EXPECT_EQ(listing(dir), (std::set<std::string>{"good.txt", "bad.txt", "neg.txt", "full"})) << "nothing left behind";
}

TEST(PlotCommand, TerminalStreamAndFiles)
{
    std::string dir = scratch();
    write(dir + "/a.txt", "# t v\n1 2\n2 3\n3 1\n");
    write(dir + "/b.txt", "1 5\n2 4\n");
    // The terminal: a Tek stream that begins with a clear and draws the frame,
    // the same bytes as -o .tek writes.
    ZolRun t = run("-b " + dir + "/a.txt");
    ASSERT_EQ(t.status, 0) << t.err;
    TekPic pic = tek_decode(t.out);
    EXPECT_EQ(pic.bad, 0);
    EXPECT_EQ(pic.clears, 1);
    EXPECT_GT(pic.vecs.size(), 100u);
    ASSERT_EQ(run("-o " + dir + "/a.tek " + dir + "/a.txt").status, 0);
    EXPECT_EQ(zol_read_file(dir + "/a.tek"), t.out);
    // Standard input when no file is named.
    EXPECT_EQ(run("-b", "# t v\n1 2\n2 3\n3 1\n").out, t.out);

    struct Out { const char *name; const char *magic; };
    const Out outs[] = {{"p.svg", "<?xml"}, {"p.pdf", "%PDF"}, {"p.png", "\x89PNG"}};
    for (const Out &o : outs) {
        SCOPED_TRACE(o.name);
        ZolRun r = run("-o " + dir + "/" + o.name + " " + dir + "/a.txt");
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, "") << "nothing to the terminal";
        EXPECT_EQ(zol_read_file(dir + "/" + o.name).rfind(o.magic, 0), 0u);
    }
    // A page for each file.
    ASSERT_EQ(run("--pages -o " + dir + "/q.svg " + dir + "/a.txt " + dir + "/b.txt").status, 0);
    ZolRun two = run("--pages -b " + dir + "/a.txt " + dir + "/b.txt");
    EXPECT_EQ(tek_decode(two.out).clears, 2);
    EXPECT_EQ(listing(dir), (std::set<std::string>{"a.txt", "b.txt", "a.tek", "p.svg", "p.pdf", "p.png",
                                                   "q-1.svg", "q-2.svg"}))
        << "the pages, and no temporary file left";
    // The SVG's page is the page's extent: a smaller page, a smaller picture.
    ASSERT_EQ(run("--size 128x100 -o " + dir + "/s.svg " + dir + "/a.txt").status, 0);
    std::string svg = zol_read_file(dir + "/s.svg");
    EXPECT_NE(svg.find("width=\"38"), std::string::npos) << svg.substr(0, 300);
}

TEST(PlotCommand, OutputsThatAreNotPlainFiles)
{
    std::string dir = scratch();
    write(dir + "/a.txt", "1 2\n2 3\n");
    // A symbolic link is written through: it stays a link.
    write(dir + "/real.svg", "old");
    ASSERT_EQ(symlink("real.svg", (dir + "/link.svg").c_str()), 0);
    ASSERT_EQ(run("-o " + dir + "/link.svg " + dir + "/a.txt").status, 0);
    struct stat st;
    ASSERT_EQ(lstat((dir + "/link.svg").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(zol_read_file(dir + "/real.svg").rfind("<?xml", 0), 0u);
    // A full device: status 2, the message, nothing left behind.
    ASSERT_EQ(mknod((dir + "/full.tek").c_str(), S_IFCHR | 0666, makedev(1, 7)), 0);
    ZolRun r = run("-o " + dir + "/full.tek " + dir + "/a.txt");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("The picture cannot be written: " + dir + "/full.tek: No space left on device"), std::string::npos) << r.err;
    EXPECT_EQ(listing(dir), (std::set<std::string>{"a.txt", "real.svg", "link.svg", "full.tek"}));
    unlink((dir + "/full.tek").c_str());
}

// -o FILE.gf: a graphics file, which the viewer shows as the terminal's
// stream draws the plot, within one address.
TEST(PlotCommand, GraphicsFile)
{
    std::string dir = scratch();
    write(dir + "/a.txt", "# t v w\n1 2 5\n2 3 4.5\n3 1 2\n4 2.5 3.3\n");
    std::string args = " --style l,dm --key -t Title " + dir + "/a.txt";
    ZolRun g = run("-o " + dir + "/p.gf" + args);
    ASSERT_EQ(g.status, 0) << g.err;
    EXPECT_EQ(g.out, "");
    ZolRun t = run("-b" + args);
    ZolRun v = zol_run("ZOLFA=" + std::string(ZOL_DATA_DIR) + " " + ZOL_BINARY_DIR + "/zolfa " + dir + "/p.gf",
                       "BAT Y\nFIN\ny\n");
    ASSERT_EQ(v.status, 0) << v.err;
    std::vector<TekPage> want = tek_pages(tek_decode(t.out)), got = tek_pages(tek_decode(v.out));
    ASSERT_EQ(want.size(), 1u);
    ASSERT_EQ(got.size(), 2u) << "the page and the viewer's end";
    RasterDiff d = tek_compare(tek_raster(want[0], 1), tek_raster(got[0], 1));
    EXPECT_EQ(d.only_a + d.only_b, 0) << tek_show(d);
    EXPECT_GT(d.ink_a, 3000);
    EXPECT_EQ(listing(dir), (std::set<std::string>{"a.txt", "p.gf"}));
}
