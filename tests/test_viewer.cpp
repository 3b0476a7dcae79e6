// test_viewer.cpp -- the viewer end to end: the built zolfa runs on the slave
// side of a pseudo-terminal; the test types the dialogue lines, answers and
// page commands and decodes the Tek stream the viewer wrote.
// Pages of the view_* fixtures are told apart by their drawing: page k of
// view_three and view_many draws k strokes. The dialogue runs with the line
// editor (data variant view_editor) unless a test says otherwise.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "pty.h"
#include "raster.h"
#include "tekdec.h"
#include "zoltest.h"

namespace {

const std::string kViewer = std::string(ZOL_BINARY_DIR) + "/zolfa";

// The dialogue line that opens fixture NAME from the viewer's directory.
std::string fil(const std::string &name) { return "FIL " + name + ".gf"; }

size_t count_of(const std::string &s, const std::string &what)
{
    size_t n = 0;
    for (size_t p = s.find(what); p != std::string::npos; p = s.find(what, p + 1))
        ++n;
    return n;
}

// Stroke counts of the screens that show something, in order: one entry per
// page or tile drawn after a screen clear.
std::vector<int> screens(const std::string &out)
{
    TekPic pic = tek_decode(out);
    std::vector<int> seen;
    int n = 0;
    bool open = false;
    for (const TekEvent &e : pic.events) {
        if (e.kind == TekEvent::CLEAR) {
            if (open && n > 0)
                seen.push_back(n);
            n = 0;
            open = true;
        } else if (e.kind == TekEvent::DRAW) {
            ++n;
        }
    }
    if (open && n > 0)
        seen.push_back(n);
    return seen;
}

// The texts written after the first picture was drawn: where each starts
// (the beam, moved there) and its first characters; blank ones left out.
struct Placed {
    int x, y;
    std::string text;
    bool operator==(const Placed &o) const { return x == o.x && y == o.y && text == o.text; }
};
std::vector<Placed> placed_texts(const std::string &out, size_t chars)
{
    std::vector<Placed> v;
    bool drawn = false;
    for (const TekEvent &e : tek_decode(out).events) {
        drawn |= e.kind == TekEvent::DRAW;
        if (drawn && e.kind == TekEvent::TEXT &&
            e.text.find_first_not_of(" \r\n") != std::string::npos)
            v.push_back({e.x, e.y, e.text.substr(0, chars)});
    }
    return v;
}

void PrintTo(const Placed &p, std::ostream *os) { *os << p.x << "," << p.y << " " << p.text; }

const tcflag_t kCooked = pty_cooked_lflag();

// The viewer runs in the fixtures' directory, so that a FIL line names a
// fixture by its file name (fil): an absolute path, which grows with the
// checkout's, would not fit the dialogue's line.
class Viewer {
public:
    Pty t;
    bool editor = true;       // dialogue lines through the line editor
    bool start(const std::string &file, const std::string &data = zol_variant("view_editor"))
    {
        return t.spawn({kViewer, file}, {"ZOLFA=" + data}, nullptr, ZOL_TEST_GF);
    }
    // One dialogue line, once the reader waits for it. The editor discards
    // what was typed before it started ("\e[K" says it has); the plain
    // reader keeps it.
    bool option(const std::string &line)
    {
        if (!t.expect(editor ? "Option: \x1b[K" : "Option: "))
            return false;
        t.send(line + "\r");
        return true;
    }
    bool answer(const std::string &a)
    {
        if (!t.expect(editor ? "(Y/N)? \x1b[K" : "(Y/N)? "))
            return false;
        t.send(a + "\r");
        return true;
    }
    // The page prompt, or the one after the last page.
    bool prompt() { return t.expect("Page command") && t.expect(": "); }
    // A page command: the key, and for = + - the number typed after it,
    // once the number reader waits: the editor has switched to raw mode
    // ("\e[K"), the plain reader has the terminal's line input back.
    bool page(const std::string &key, const std::string &number = "")
    {
        if (!prompt() || !t.wait_lflag(ECHO))
            return false;
        t.send(key);
        if (key == "=" || key == "+" || key == "-") {
            if (editor ? !t.expect("\x1b[K") : !t.wait_lflag(kCooked))
                return false;
            t.send(number + "\r");
        }
        return true;
    }
    // Dialogue ended with FIN and the file accepted.
    bool open(const std::vector<std::string> &lines = {})
    {
        for (const std::string &l : lines)
            if (!option(l))
                return false;
        return option("FIN") && answer("y");
    }
};

// The first minute of the README's session, with the bundled data file and
// the demo: the hint, the keyword list, a refused line and why, a page
// command refused with its message in the band, "a" and Enter running
// through the last pages, the last page's prompt, and Enter ending.
TEST(ViewerTest, TheFirstMinute)
{
    Viewer v;
    v.editor = false;
    ASSERT_TRUE(v.start(std::string(ZOL_BINARY_DIR) + "/examples/demo.gf", ZOL_DATA_DIR));
    ASSERT_TRUE(v.t.expect("graphics viewer for Tektronix 4010 terminals\r\n"
                           "One keyword a line: FIN shows the file, ? lists the keywords, ABO ends.\r\n"
                           "Option: "));
    v.t.send("?\r");
    ASSERT_TRUE(v.t.expect("\x1b\x0c"));                // the list on a cleared screen
    for (const char *line : {"Keywords, one a line", "\nFIN [Y/N]", "\nSEC s", "\nQLT n"})
        ASSERT_TRUE(v.t.expect(line));
    ASSERT_TRUE(v.option("SEC x"));
    ASSERT_TRUE(v.t.expect("Refused: SEC x\r\n         ....? bad value"));
    ASSERT_TRUE(v.open({"SEC 0.05"}));
    ASSERT_TRUE(v.t.expect("4 page(s)"));
    ASSERT_TRUE(v.page("\r"));                         // page 1
    ASSERT_TRUE(v.page("=", "9"));
    ASSERT_TRUE(v.t.expect("Page 9 not found."));
    ASSERT_TRUE(v.page("a"));                          // and Enter, as a person types it
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    v.t.send("\r");
    ASSERT_TRUE(v.t.expect("Page command (last page; Enter ends): "));
    ASSERT_TRUE(v.t.wait_lflag(ECHO));
    v.t.send("\r");
    EXPECT_EQ(v.t.wait_exit(), 0);

    const std::string &out = v.t.output();
    EXPECT_NE(out.find("Written by program number 1, in file format number 0.\r\n"
                       "Created on 18.12.26 (day.month.year) at 10:00:00."), std::string::npos);
    EXPECT_EQ(screens(out).size(), 4u) << "pages 1 to 4";
    EXPECT_EQ(count_of(out, "Page command (last page"), 1u);
    std::vector<Placed> got = placed_texts(out, std::string::npos);
    ASSERT_GE(got.size(), 3u);
    EXPECT_EQ(got[0].y, 88) << got[0].text;             // page 1's prompt, then the message
    EXPECT_EQ(got[1].y, 66);
    EXPECT_EQ(got[1].text, "ZoLfA - E - Page command: Page 9 not found.\r\n");
    EXPECT_EQ(got.back().y, 88) << "the last page's prompt starts its band";
    EXPECT_EQ(got.back().text.rfind("Page command (last page; Enter ends): ", 0), 0u);
}

// The ends of the vectors of each page of a stream that draws.
std::vector<std::vector<std::pair<int, int>>> drawings(const std::string &bytes)
{
    std::vector<std::vector<std::pair<int, int>>> pages;
    for (const TekPage &p : tek_pages(tek_decode(bytes))) {
        std::vector<std::pair<int, int>> page;
        for (const TekEvent &e : p)
            if (e.kind == TekEvent::DRAW)
                page.emplace_back(e.x, e.y);
        if (!page.empty())
            pages.push_back(page);
    }
    return pages;
}

// The Tek stream is written in large pieces, but on the terminal each page
// stands whole before its prompt: pages of some 200 KB each (many chunks,
// more than one large write), what came before each prompt holding all of
// its page, as a batch run draws it.
TEST(ViewerTest, PageWholeBeforeItsPrompt)
{
    std::string src;
    for (int k = 1; k <= 2; ++k) {
        src += "page " + std::to_string(k) + "\n";
        for (int i = 0; i < 40; ++i) {
            std::string y = std::to_string(100 + 40 * i + 7 * k);
            src += "  move 100 " + y + "\n  line @2500 100 " + y + " 1 " + std::to_string(k - 1) + "\n";
        }
        src += k == 2 ? "  end 7\n" : "  end\n";
    }
    std::string gf = zol_gf_asm(src);
    ZolRun batch = zol_run("ZOLFA='" + zol_variant("view_editor") + "' " + kViewer + " '" + gf + "'",
                           "BAT Y\nFIN\ny\n");
    ASSERT_EQ(batch.status, 0) << batch.err;
    std::vector<std::vector<std::pair<int, int>>> want = drawings(batch.out);
    ASSERT_EQ(want.size(), 2u);
    ASSERT_GT(want[0].size(), 50000u);

    Viewer v;
    ASSERT_TRUE(v.start(gf));
    ASSERT_TRUE(v.open());
    ASSERT_TRUE(v.page("\r"));                         // the prompt before page 1
    for (size_t k = 0; k < want.size(); ++k) {
        SCOPED_TRACE(k + 1);
        ASSERT_TRUE(v.prompt());
        const std::string &out = v.t.output();
        size_t at = out.rfind("Page command", v.t.mark());
        ASSERT_NE(at, std::string::npos);
        std::vector<std::vector<std::pair<int, int>>> got = drawings(out.substr(0, at));
        ASSERT_EQ(got.size(), k + 1);
        EXPECT_TRUE(got.back() == want[k]) << "the page whole before the prompt: " << got.back().size()
                                           << " of " << want[k].size() << " vectors";
        ASSERT_TRUE(v.t.wait_lflag(ECHO));
        v.t.send("\r");
    }
    EXPECT_EQ(v.t.wait_exit(), 0);
}

TEST(ViewerTest, PagesInOrderThenTheEndAfterTheLast)
{
    Viewer v;
    ASSERT_TRUE(v.start(zol_gf("view_three")));
    ASSERT_TRUE(v.t.expect("graphics viewer"));        // start message first
    ASSERT_TRUE(v.open());
    ASSERT_TRUE(v.t.expect("3 page(s)"));
    for (int i = 0; i < 4; ++i)                        // three pages, then next: the end
        ASSERT_TRUE(v.page("\r")) << i;
    EXPECT_EQ(v.t.wait_exit(), 0);
    EXPECT_EQ(screens(v.t.output()), (std::vector<int>{1, 2, 3}));
    const std::string &out = v.t.output();             // the last page's prompt says so
    EXPECT_EQ(count_of(out, "Page command: "), 3u);
    EXPECT_EQ(count_of(out, "Page command (last page; Enter ends): "), 1u);
    EXPECT_GT(out.find("(last page"), out.rfind("Page command: "));
}

TEST(ViewerTest, PlainReaderDialogue)
{
    Viewer v;
    v.editor = false;
    ASSERT_TRUE(v.start(zol_gf("view_three"), zol_variant("view_plain")));
    ASSERT_TRUE(v.option("fat 0"));
    ASSERT_TRUE(v.t.expect("Refused: FAT 0\r\n         .....? value out of range\r\n"));
    ASSERT_TRUE(v.open({"FAT 1"}));
    ASSERT_TRUE(v.page("=", "3"));
    ASSERT_TRUE(v.page("q"));
    EXPECT_EQ(v.t.wait_exit(), 0);
    EXPECT_EQ(screens(v.t.output()), (std::vector<int>{3}));
    EXPECT_EQ(count_of(v.t.output(), "\x1b["), 0u);    // no cursor sequences
}

// With the bundled data file a line is read by the terminal's own line input:
// while a dialogue line, the opening answer and a page number are typed and
// edited, the terminal receives only its own echo of the keys (erase echoes
// as BS, blank, BS), and the viewer sends no cursor sequence at all. ESC
// alone at the page prompt ends the viewer.
TEST(ViewerTest, BundledDataFileEchoesOnlyTheTypedCharacters)
{
    Viewer v;
    v.editor = false;
    ASSERT_TRUE(v.start(zol_gf("view_three"), ZOL_DATA_DIR));
    const char erase = (char)0x7f;
    // What the terminal showed while keys were typed after `before`, up to `after`.
    auto typed = [&](const std::string &before, const std::string &keys,
                     const std::string &after) {
        if (!v.t.expect(before))
            return std::string("(no ") + before + ")";
        size_t from = v.t.mark();
        v.t.send(keys);
        if (!v.t.expect(after))
            return std::string("(no ") + after + ")";
        return v.t.output().substr(from, v.t.mark() - after.size() - from);
    };
    EXPECT_EQ(typed("Option: ", std::string("SEX") + erase + "C 3\r", "Option: "),
              "SEX\b \bC 3\r\n");
    EXPECT_EQ(typed("", "FIN\r", "Graphics file"), "FIN\r\n");
    ASSERT_TRUE(v.t.expect("(Y/N)? "));
    EXPECT_EQ(typed("", std::string("n") + erase + "y\r", "3 page(s)"), "n\b \by\r\n");
    ASSERT_TRUE(v.t.expect("Page command: "));
    size_t from = v.t.mark();
    ASSERT_TRUE(v.t.wait_lflag(ECHO));
    v.t.send("=");
    ASSERT_TRUE(v.t.wait_lflag(kCooked));
    v.t.send(std::string("3") + erase + "2\r");
    ASSERT_TRUE(v.t.expect("\x1b\x0c"));                // the page: the screen is cleared
    EXPECT_EQ(v.t.output().substr(from, v.t.mark() - 2 - from), "=3\b \b2\r\n");
    ASSERT_TRUE(v.t.expect("Page command: "));
    ASSERT_TRUE(v.t.wait_lflag(ECHO));
    const std::string out = v.t.output();
    for (size_t at = out.find('\x1b'); at != std::string::npos; at = out.find('\x1b', at + 1))
        EXPECT_EQ(out.substr(at, 2), "\x1b\x0c") << "only the Tek screen clear: " << at;
    v.t.send("\x1b");                                    // ESC alone ends the viewer
    EXPECT_EQ(v.t.wait_exit(), 0);
    EXPECT_EQ(screens(v.t.output()), (std::vector<int>{2}));
}

TEST(ViewerTest, PageCommands)
{
    Viewer v;
    ASSERT_TRUE(v.start(zol_gf("view_many")));
    ASSERT_TRUE(v.open());
    ASSERT_TRUE(v.page("=", "5"));
    ASSERT_TRUE(v.page("+", "2"));                     // 7
    ASSERT_TRUE(v.page("-", "3"));                     // 4
    ASSERT_TRUE(v.page("\r"));                         // next: 5
    ASSERT_TRUE(v.page("=", ""));                      // the same page again
    ASSERT_TRUE(v.page("=", "20"));                    // refused
    ASSERT_TRUE(v.t.expect("Page 20 not found"));
    ASSERT_TRUE(v.page("-", "1x"));                    // refused
    ASSERT_TRUE(v.t.expect("Page number not understood"));
    ASSERT_TRUE(v.page("=", "12"));
    ASSERT_TRUE(v.page("q"));
    EXPECT_EQ(v.t.wait_exit(), 0);
    EXPECT_EQ(screens(v.t.output()), (std::vector<int>{5, 7, 4, 5, 5, 12}));
}

TEST(ViewerTest, OptionsFromThePagePromptOpenAnotherFile)
{
    Viewer v;
    ASSERT_TRUE(v.start(zol_gf("view_three")));
    ASSERT_TRUE(v.open());
    ASSERT_TRUE(v.page("\r"));
    ASSERT_TRUE(v.page("o"));
    ASSERT_TRUE(v.open({fil("view_many")}));
    ASSERT_TRUE(v.t.expect("12 page(s)"));
    ASSERT_TRUE(v.page("=", "12"));
    ASSERT_TRUE(v.page("o"));                          // options again, same file: no question
    ASSERT_TRUE(v.option("FIN"));
    ASSERT_TRUE(v.page("-", "1"));
    ASSERT_TRUE(v.page("e"));
    EXPECT_EQ(v.t.wait_exit(), 0);
    EXPECT_EQ(screens(v.t.output()), (std::vector<int>{1, 12, 11}));
    EXPECT_EQ(count_of(v.t.output(), "(Y/N)?"), 2u);
}

TEST(ViewerTest, EveryOpeningResult)
{
    Viewer v;
    ASSERT_TRUE(v.start("/nonexistent/file.gf"));
    ASSERT_TRUE(v.option("FIN"));                      // 1: cannot be opened
    ASSERT_TRUE(v.t.expect("/nonexistent/file.gf cannot be opened"));
    ASSERT_TRUE(v.option(fil("view_alien")));
    ASSERT_TRUE(v.option("FIN"));                      // 2: not ours
    ASSERT_TRUE(v.t.expect("is not a graphics file of this system"));
    ASSERT_TRUE(v.option(fil("view_three")));
    ASSERT_TRUE(v.option("FIN"));
    ASSERT_TRUE(v.answer("n"));                        // 3: declined
    ASSERT_TRUE(v.option("FIN"));                      // the same name again
    ASSERT_TRUE(v.answer("y"));                        // 0: accepted
    ASSERT_TRUE(v.page("=", "2"));
    ASSERT_TRUE(v.page("q"));
    EXPECT_EQ(v.t.wait_exit(), 0);
    EXPECT_EQ(screens(v.t.output()), (std::vector<int>{2}));
}

TEST(ViewerTest, CountZeroFileIsReadWithoutTheQuestion)
{
    Viewer v;
    ASSERT_TRUE(v.start(zol_gf("view_count0")));
    ASSERT_TRUE(v.option("FIN"));                      // 4: the page prompt follows
    ASSERT_TRUE(v.t.expect("size of 0"));
    ASSERT_TRUE(v.page("=", "3"));                     // the header's page count holds
    ASSERT_TRUE(v.page("-", "1"));
    ASSERT_TRUE(v.page("q"));
    EXPECT_EQ(v.t.wait_exit(), 0);
    EXPECT_EQ(count_of(v.t.output(), "(Y/N)?"), 0u);
    EXPECT_EQ(screens(v.t.output()), (std::vector<int>{3, 2}));
}

TEST(ViewerTest, PageEndingWith63IsFollowedByTheNext)
{
    Viewer v;
    ASSERT_TRUE(v.start(zol_gf("view_open63")));
    ASSERT_TRUE(v.open());
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(v.page("\r")) << i;
    EXPECT_EQ(v.t.wait_exit(), 0);
    EXPECT_EQ(screens(v.t.output()), (std::vector<int>{1, 2}));
}

TEST(ViewerTest, TilesWithPageCommandsBetween)
{
    Viewer v;
    ASSERT_TRUE(v.start(zol_gf("view_tiles")));
    ASSERT_TRUE(v.open({"STR Y"}));                    // natural size, tiles when too large
    ASSERT_TRUE(v.page("\r"));                         // page 1, first tile
    size_t first = v.t.output().size();
    ASSERT_TRUE(v.page("\r"));                         // second tile
    ASSERT_TRUE(v.page("=", "2"));                     // ends the tiling: page 2
    ASSERT_TRUE(v.page("q"));
    EXPECT_EQ(v.t.wait_exit(), 0);
    std::vector<int> s = screens(v.t.output());
    ASSERT_EQ(s.size(), 3u) << v.t.output().substr(first);
    EXPECT_EQ(s.back(), 1);                            // page 2: one stroke
    // Each tile shows its part of the frame at natural size: 4 device units per mm.
    TekPic pic = tek_decode(v.t.output());
    for (const TekVec &e : pic.vecs) {
        EXPECT_GE(std::min(e.x0, e.x1), 0);
        EXPECT_LE(std::max(e.x0, e.x1), 1023);
    }
}

TEST(ViewerTest, TiledPageThenNextPage)
{
    Viewer v;
    ASSERT_TRUE(v.start(zol_gf("view_tiles")));
    ASSERT_TRUE(v.open({"STR Y"}));
    for (int i = 0; i < 4; ++i)                        // first prompt, three between tiles
        ASSERT_TRUE(v.page("\r")) << i;
    ASSERT_TRUE(v.page("o"));                          // after the last tile
    ASSERT_TRUE(v.option("STR N"));                    // no tiles for what follows
    ASSERT_TRUE(v.option("FIN"));
    ASSERT_TRUE(v.page("\r"));                         // the page after the tiled one
    ASSERT_TRUE(v.page("\r"));                         // page 2 was the last: the end
    EXPECT_EQ(v.t.wait_exit(), 0);
    std::vector<int> s = screens(v.t.output());
    ASSERT_EQ(s.size(), 5u);                           // four tiles, then page 2
    EXPECT_EQ(s.back(), 1);
}

TEST(ViewerTest, TimedAdvanceStopsAtTheLastPage)
{
    Viewer v;
    ASSERT_TRUE(v.start(zol_gf("view_three")));
    ASSERT_TRUE(v.open({"SEC 0.05", "ANI Y"}));
    ASSERT_TRUE(v.t.expect("Page command (last page; Enter ends): "));   // only after the last page
    EXPECT_EQ(screens(v.t.output()), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(count_of(v.t.output(), "Page command"), 1u);
    ASSERT_TRUE(v.t.wait_lflag(ECHO));
    v.t.send("q");
    EXPECT_EQ(v.t.wait_exit(), 0);
}

TEST(ViewerTest, TimedAdvanceFromThePagePrompt)
{
    Viewer v;
    ASSERT_TRUE(v.start(zol_gf("view_many")));
    ASSERT_TRUE(v.open({"SEC 0.02"}));
    ASSERT_TRUE(v.page("=", "9"));
    ASSERT_TRUE(v.page("a"));                          // timed advance on: 10, 11, 12
    ASSERT_TRUE(v.page("q"));                          // the pause after the last page
    EXPECT_EQ(v.t.wait_exit(), 0);
    EXPECT_EQ(screens(v.t.output()), (std::vector<int>{9, 10, 11, 12}));
}

// "a" and then Enter, a moment later as a person types them, start the timed
// advance: the Enter belongs to the command. Another key after "a" stops it
// at once: the next page, then its prompt.
TEST(ViewerTest, TimedAdvanceTakesTheEnterAfterA)
{
    struct Case { const char *after; std::vector<int> shown; };
    const Case kCases[] = {
        {"\r", {9, 10, 11, 12}},
        {"\n", {9, 10, 11, 12}},
        {"x", {9, 10}},
    };
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.after[0] == 'x' ? "another key" : "a line end");
        Viewer v;
        ASSERT_TRUE(v.start(zol_gf("view_many")));
        ASSERT_TRUE(v.open({"SEC 0.02"}));
        ASSERT_TRUE(v.page("=", "9"));
        ASSERT_TRUE(v.page("a"));
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        v.t.send(c.after);
        ASSERT_TRUE(v.page("q"));                      // the prompt of the page it stops at
        EXPECT_EQ(v.t.wait_exit(), 0);
        EXPECT_EQ(screens(v.t.output()), c.shown);
        EXPECT_EQ(count_of(v.t.output(), "Page command"), 3u) << "=9, a, q: no prompt between";
    }
}

TEST(ViewerTest, BatchModeRunsThroughTheFile)
{
    struct Case { const char *file; std::vector<int> shown; const char *error; };
    const Case kCases[] = {
        {"view_many", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, nullptr},
        {"view_noend", {1, 2}, nullptr},                // ends at a block boundary: silent
        {"view_partial", {1, 2}, "block 4 is incomplete"},
    };
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.file);
        Viewer v;
        ASSERT_TRUE(v.start(zol_gf(c.file)));
        ASSERT_TRUE(v.open({"BAT Y"}));
        EXPECT_EQ(v.t.wait_exit(), 0);
        const std::string &out = v.t.output();
        EXPECT_EQ(screens(out), c.shown);
        EXPECT_EQ(count_of(out, "Page command"), 0u);
        if (c.error) {
            EXPECT_EQ(count_of(out, "ZoLfA - E"), 1u) << out;
            EXPECT_EQ(count_of(out, c.error), 1u) << out;
        } else {
            EXPECT_EQ(count_of(out, "ZoLfA - "), 0u) << out;
        }
    }
}

TEST(ViewerTest, DialogueRefusalsShowTheMarker)
{
    Viewer v;
    ASSERT_TRUE(v.start(zol_gf("view_three")));
    ASSERT_TRUE(v.option("fat 0"));
    ASSERT_TRUE(v.t.expect("Refused: FAT 0\r\n         .....? value out of range\r\n"));
    ASSERT_TRUE(v.option("XYZ 1"));
    ASSERT_TRUE(v.t.expect("Refused: XYZ 1\r\n         ...? unknown keyword"));
    ASSERT_TRUE(v.option("ROT 90 G"));
    ASSERT_TRUE(v.t.expect("Refused: ROT 90 G\r\n         ......? bad value"));
    ASSERT_TRUE(v.option("ROT 90"));
    ASSERT_TRUE(v.option("FAT 0.5"));
    ASSERT_TRUE(v.option("FIN"));
    ASSERT_TRUE(v.answer("y"));
    ASSERT_TRUE(v.page("=", "1"));
    ASSERT_TRUE(v.page("q"));
    EXPECT_EQ(v.t.wait_exit(), 0);
    // A quarter turn at half size: the stroke of page 1 (0,0)-(50,50) mm runs
    // up and to the left.
    TekPic pic = tek_decode(v.t.output());
    ASSERT_EQ(pic.vecs.size(), 1u);
    const TekVec &e = pic.vecs[0];
    EXPECT_LT(e.x1, e.x0);
    EXPECT_GT(e.y1, e.y0);
    EXPECT_NEAR(std::abs(e.x1 - e.x0), 100, 2);       // 50 mm * 4 * 0.5
}

// While a page is on the screen its prompts and messages start at the left
// edge of the band's lines, from its first (y 88) down to its last (y 22),
// each on its own line, then at its first again; the dialogue after O
// starts at the top left of the cleared screen. The page is turned so that
// the beam parks in the middle of the screen.
TEST(ViewerTest, TextsStandInTheirPlaces)
{
    Viewer v;
    ASSERT_TRUE(v.start(zol_gf("view_three")));
    ASSERT_TRUE(v.open({"ROT 45"}));
    ASSERT_TRUE(v.page("\r"));                         // page 1
    ASSERT_TRUE(v.page("=", "9"));                     // two refusals: four lines
    ASSERT_TRUE(v.page("+", "7"));
    ASSERT_TRUE(v.page("o"));                          // the fifth text
    ASSERT_TRUE(v.option("ABO"));
    EXPECT_EQ(v.t.wait_exit(), 0);
    const std::vector<Placed> want = {
        {0, 88, "Page command: "},
        {0, 66, "ZoLfA - E - Page command: Page 9 not found."},
        {0, 44, "Page command: "},
        {0, 22, "ZoLfA - E - Page command: Page 8 not found."},
        {0, 88, "Page command: "},                     // the band used up: its first line
        {0, 748, "One keyword a line"},                // the dialogue at the top left
    };
    std::vector<Placed> got = placed_texts(v.t.output(), std::string::npos);
    ASSERT_GE(got.size(), want.size()) << v.t.output();
    for (size_t i = 0; i < want.size(); ++i) {
        got[i].text = got[i].text.substr(0, want[i].text.size());
        EXPECT_EQ(got[i], want[i]) << i;
    }
}

// Messages raised while a page is being drawn (here the file's message
// records: one before its first stroke, one after a polyline long enough to
// have been sent) stand in the band as the page's other texts do, and the
// drawing goes on from the point it stood at: the strokes are those of the
// page without the messages.
TEST(ViewerTest, MessagesOfTheDrawingStandInTheBand)
{
    auto source = [](bool messages) {
        return std::string("page 1\n  size 250 190\n") + (messages ? "  message \"first\"\n" : "") +
               "  move 0 0\n  line @300 0 0 8 6\n" + (messages ? "  message \"second\"\n" : "") +
               "  line 0 1800\n  end 7\n";
    };
    auto show = [](const std::string &file) {
        Viewer v;
        EXPECT_TRUE(v.start(file));
        EXPECT_TRUE(v.open());
        EXPECT_TRUE(v.page("\r"));
        EXPECT_TRUE(v.page("q"));
        EXPECT_EQ(v.t.wait_exit(), 0);
        return v.t.output();
    };
    std::string with = show(zol_gf_asm(source(true))), without = show(zol_gf_asm(source(false)));
    std::vector<Placed> got;                           // the texts after the page's clear
    bool page = false;
    for (const TekEvent &e : tek_decode(with).events) {
        page |= e.kind == TekEvent::CLEAR;
        if (page && e.kind == TekEvent::TEXT && e.text.find_first_not_of(" \r\n") != std::string::npos)
            got.push_back({e.x, e.y, e.text.substr(0, e.text.find('\r'))});
    }
    const std::vector<Placed> want = {{0, 88, "first"}, {0, 66, "second"}, {0, 44, "Page command (last page; Enter ends): q"}};
    EXPECT_EQ(got, want);
    std::vector<TekVec> drawn = tek_decode(with).vecs;
    EXPECT_TRUE(drawn == tek_decode(without).vecs) << drawn.size() << " vectors";
}

// Text on a screen without a picture runs down to the screen's last lines,
// never past them: then the screen is cleared and the text goes on at its
// top left.
TEST(ViewerTest, DialogueGoesOnAtTheTopOfAClearedScreen)
{
    Viewer v;
    ASSERT_TRUE(v.start(zol_gf("view_three")));
    for (int i = 0; i < 12; ++i)                       // three lines each
        ASSERT_TRUE(v.option("XYZ")) << i;
    ASSERT_TRUE(v.option("ABO"));
    EXPECT_EQ(v.t.wait_exit(), 0);
    const std::string &out = v.t.output();
    TekPic pic = tek_decode(out);
    ASSERT_EQ(pic.clears, 1);
    size_t clear = out.find("\x1b\x0c");
    size_t lines = (size_t)std::count(out.begin(), out.begin() + (long)clear, '\n');
    EXPECT_GE(lines, 30u) << "the screen was used";
    EXPECT_LE(lines, 34u) << "and the text never ran past its bottom line";
    auto clear_at = std::find_if(pic.events.begin(), pic.events.end(),
                                 [](const TekEvent &e) { return e.kind == TekEvent::CLEAR; });
    auto text = std::find_if(clear_at, pic.events.end(),
                             [](const TekEvent &e) { return e.kind == TekEvent::TEXT; });
    ASSERT_NE(text, pic.events.end());
    EXPECT_EQ(text->x, 0);
    EXPECT_EQ(text->y, 748) << "the top text line";
}

// A keyword list longer than the screen comes a screenful at a time: a key
// after the first, then the rest on a cleared screen, and the prompt.
TEST(ViewerTest, LongKeywordListIsPaged)
{
    Viewer v;
    ASSERT_TRUE(v.start(zol_gf("view_three"), zol_variant("view_longlist")));
    ASSERT_TRUE(v.option("?"));
    ASSERT_TRUE(v.t.expect("list 117 c"));             // eleven messages: 33 lines
    ASSERT_TRUE(v.t.expect("More: press a key "));
    ASSERT_TRUE(v.t.wait_lflag(0));
    EXPECT_EQ(v.t.output().find("list 118"), std::string::npos);
    v.t.send(" ");
    ASSERT_TRUE(v.t.expect("\x1b\x0c"));
    ASSERT_TRUE(v.t.expect("list 118 a")) << v.t.output();
    ASSERT_TRUE(v.t.expect("list 120 c"));
    ASSERT_TRUE(v.option("ABO"));
    EXPECT_EQ(v.t.wait_exit(), 0);
}

TEST(ViewerTest, AbortKeysAndTheEndOfInputEndWithStatus0)
{
    struct Case { const char *keys, *said; };
    const Case kCases[] = {
        {"\x04", "at the user's request"},
        {"\x1bx", "at the user's request"},          // ESC, then a key that ends the sequence
        {"\x1b", "at the user's request"},           // ESC alone: nothing follows it
        {"ABO\r", "at the user's request"},
        {"\x1b[B", "End of input"},                    // cursor down
    };
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.said);
        Viewer v;
        ASSERT_TRUE(v.start(zol_gf("view_three")));
        ASSERT_TRUE(v.t.expect("Option: \x1b[K"));
        v.t.send(c.keys);
        EXPECT_EQ(v.t.wait_exit(), 0);
        EXPECT_NE(v.t.output().find(c.said), std::string::npos) << v.t.output();
    }
}

TEST(ViewerTest, MissingFileEndsTheViewerAtItsEleventhTime)
{
    Viewer v;
    ASSERT_TRUE(v.start("/nonexistent/file.gf"));
    for (int i = 0; i < 11; ++i)
        ASSERT_TRUE(v.option("FIN")) << i;
    ASSERT_TRUE(v.t.expect("Too many errors"));
    ASSERT_TRUE(v.t.expect("Page command: "));        // the pause before the end
    ASSERT_TRUE(v.t.wait_lflag(ECHO));
    v.t.send(" ");
    EXPECT_EQ(v.t.wait_exit(), 2);
    EXPECT_EQ(count_of(v.t.output(), "cannot be opened."), 11u);
    EXPECT_EQ(count_of(v.t.output(), "No such file or directory"), 1u + 10u)
        << "at the start, then after each failure but the fatal eleventh";
    EXPECT_NE(v.t.output().find("ends after a fatal error"), std::string::npos);
}

TEST(ViewerTest, MissingDataFileEndsWithStatus3)
{
    Viewer v;
    ASSERT_TRUE(v.start(zol_gf("view_three"), "/nonexistent/data"));

    EXPECT_EQ(v.t.wait_exit(), 3);
    EXPECT_NE(v.t.output().find("ZoLfA - File ZOLFA.DAT ? err : -1"), std::string::npos);
}

TEST(ViewerTest, WithoutZolfaTheBuiltInDataIsUsed)
{
    Viewer v;
    std::string cmd = "unset ZOLFA; exec " + kViewer + " " + zol_gf("view_three");
    ASSERT_TRUE(v.t.spawn({"/bin/sh", "-c", cmd}));
    ASSERT_TRUE(v.t.expect("graphics viewer"));
    ASSERT_TRUE(v.t.expect("Option: "));
    v.t.expect("\x1b[K", 300);                     // the line editor, if the data file chooses it
    v.t.send("ABO\r");
    EXPECT_EQ(v.t.wait_exit(), 0);
}

// --help and --version answer without the data file and end with status 0;
// a file of that name is reached as ./--help.
TEST(ViewerTest, HelpAndVersion)
{
    // The manual page is not installed beside the build's viewer: its way
    // is the source tree's page, ./zolfa.1 from the tree's top.
    const std::string page = "zolfa(1): man " ZOL_SOURCE_DIR "/zolfa.1.";
    struct Case { const char *arg, *dir; int status; std::vector<std::string> said; };
    const Case kCases[] = {
        {"--help", "/", 0, {"Usage: zolfa [graphics-file]", "ZOLFA", page, "./--help"}},
        {"-h", "/", 0, {"Usage: zolfa [graphics-file]", page}},
        {"-h", ZOL_SOURCE_DIR, 0, {"zolfa(1): man ./zolfa.1."}},
        {"--version", "/", 0, {std::string("zolfa (ZoLfA) ") + ZOL_VERSION + "\r\n"}},
    };
    for (const Case &c : kCases) {
        SCOPED_TRACE(std::string(c.arg) + " in " + c.dir);
        Viewer v;
        ASSERT_TRUE(v.t.spawn({kViewer, c.arg}, {"ZOLFA=/nonexistent/data"}, nullptr, c.dir));
        EXPECT_EQ(v.t.wait_exit(), c.status);
        for (const std::string &s : c.said)
            EXPECT_NE(v.t.output().find(s), std::string::npos) << v.t.output();
        EXPECT_EQ(v.t.output().find("ZOLFA.DAT"), std::string::npos) << "no data file needed";
    }
    Viewer v;
    ASSERT_TRUE(v.start("./--help"));
    ASSERT_TRUE(v.option("FIN"));
    ASSERT_TRUE(v.t.expect("./--help cannot be opened"));
    ASSERT_TRUE(v.option("ABO"));
    EXPECT_EQ(v.t.wait_exit(), 1);
}

// A graphics file that will not open is named at once, with the reason,
// before the dialogue; opening it after the dialogue repeats error 31 with
// the reason. A pipe or a directory is no graphics file: its pages cannot be
// sought. It is refused at the start and at the opening, without waiting for
// a writer and without a page shown.
TEST(ViewerTest, FilesThatWillNotOpenAreNamedAtOnce)
{
    char dir[] = "/tmp/zolopenXXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string fifo = std::string(dir) + "/pipe.gf";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    struct Case { std::string file, start, after; };
    const Case kCases[] = {
        {"/nonexistent/file.gf",
         "Graphics file /nonexistent/file.gf cannot be opened: No such file or directory.",
         "ZoLfA - I - Open: No such file or directory."},
        {fifo, fifo + " is not a regular file", fifo + " is not a regular file"},
        {dir, std::string(dir) + " is not a regular file", std::string(dir) + " is not a regular file"},
    };
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.file);
        Viewer v;
        ASSERT_TRUE(v.start(c.file));
        ASSERT_TRUE(v.t.expect(c.start));
        ASSERT_TRUE(v.option("FIN"));
        ASSERT_TRUE(v.t.expect(c.file + " cannot be opened."));
        ASSERT_TRUE(v.t.expect(c.after));
        ASSERT_TRUE(v.option("ABO"));
        EXPECT_EQ(v.t.wait_exit(), 1);
        const std::string &out = v.t.output();
        EXPECT_LT(out.find(c.start), out.find("Option: ")) << "before the dialogue";
        EXPECT_EQ(tek_decode(out).clears, 0) << "no page";
    }
    unlink(fifo.c_str());
    rmdir(dir);
}

TEST(ViewerTest, DefaultFileNameAndExtraArguments)
{
    char dir[] = "/tmp/zolviewXXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    std::string gf = std::string(dir) + "/grafic.dat";
    std::string bytes = zol_read_file(zol_gf("view_three"));
    FILE *f = fopen(gf.c_str(), "wb");
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);

    for (bool extra : {false, true}) {
        Viewer v;
        std::vector<std::string> argv{kViewer};
        if (extra)                                     // only the first argument counts
            argv.insert(argv.end(), {"grafic.dat", "/nonexistent/x.gf"});
        ASSERT_TRUE(v.t.spawn(argv, {"ZOLFA=" + zol_variant("view_editor")}, nullptr, dir));
        ASSERT_TRUE(v.open());
        EXPECT_NE(v.t.output().find("Graphics file grafic.dat"), std::string::npos);
        ASSERT_TRUE(v.page("q"));
        EXPECT_EQ(v.t.wait_exit(), 0);
    }
    unlink(gf.c_str());
    rmdir(dir);
}

// Runs the viewer on a graphics file with the keys on a pipe (then the end
// of input), output dropped. The exit status, 128 + signal, or -1 for a hang.
int piped_exit(const std::string &file, const std::string &keys,
               const std::string &data = zol_variant("view_editor"))
{
    int in[2];
    if (pipe(in) != 0)
        return -2;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, in[0], 0);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclose(&fa, in[1]);
    std::string env = "ZOLFA=" + data;
    char *argv[] = {(char *)kViewer.c_str(), (char *)file.c_str(), nullptr};
    char *envp[] = {(char *)env.c_str(), nullptr};
    pid_t pid;
    int rc = posix_spawn(&pid, kViewer.c_str(), &fa, nullptr, argv, envp);
    posix_spawn_file_actions_destroy(&fa);
    close(in[0]);
    if (rc != 0)
        return -2;
    ssize_t w = write(in[1], keys.data(), keys.size());
    (void)w;
    close(in[1]);                                   // then the end of input
    int st = 0, result = -1;
    for (int i = 0; i < 500; ++i) {
        if (waitpid(pid, &st, WNOHANG) == pid) {
            result = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (result == -1) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    return result;
}

// The viewer in batch mode over the bytes of a graphics file.
int batch_exit(const std::string &bytes)
{
    char path[] = "/tmp/zolcutXXXXXX";
    int fd = mkstemp(path);
    if (fd < 0 || write(fd, bytes.data(), bytes.size()) != (ssize_t)bytes.size())
        return -2;
    close(fd);
    int result = piped_exit(path, "BAT Y\nFIN\ny\n");
    unlink(path);
    return result;
}

// Status 1 tells a script that nothing was shown because the last file tried
// could not be opened or was not a graphics file of this system; a declined
// file, input that ends before a file was tried, and every run that showed a
// page end with 0.
TEST(ViewerTest, ExitStatusSaysWhetherAFileFailed)
{
    const std::string missing = "/nonexistent/file.gf", three = zol_gf("view_three");
    struct Case { std::string file, keys; int status; const char *why; };
    const Case kCases[] = {
        {missing, "FIN\n", 1, "the file cannot be opened, then the end of input"},
        {zol_gf("view_alien"), "FIN\n", 1, "not a graphics file of this system"},
        {missing, "FIN\nABO\n", 1, "ABO after the failure"},
        {missing, "FIN\nFIL " + three + "\nFIN\nn\n", 0, "then a file declined"},
        {missing, "FIN\nFIL " + three + "\nFIN\ny\nq", 0, "then a file accepted, no page shown"},
        {three, "FIN\nn\n", 0, "declined"},
        {three, "", 0, "the input ends before a file was tried"},
        {three, "FIN\ny\n\n", 0, "pages shown, then the end of input"},
        {three, "FIN\ny\n\noFIL " + missing + "\nFIN\n", 0, "a page shown, then a failure"},
        {zol_gf("view_count0"), "FIN\n\noFIL " + missing + "\nFIN\n", 0,
         "a page of a file of count 0 read, then a failure"},
    };
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(piped_exit(c.file, c.keys, zol_variant("view_plain")), c.status);
    }
}

// Every cut and a spread of damaged bytes: the viewer reports and ends, it
// never crashes or hangs. (Under the sanitizer build a stray read fails here.)
TEST(ViewerTest, DamagedFilesEndCleanly)
{
    std::string good = zol_read_file(zol_gf("view_many"));
    ASSERT_GT(good.size(), 1024u);
    std::vector<size_t> cuts;
    for (size_t n = 0; n <= good.size(); n += 97)
        cuts.push_back(n);
    for (size_t b = 256; b <= good.size(); b += 256) {
        cuts.push_back(b);                          // at a block boundary
        cuts.push_back(b + 1);                      // a block holding only its flag
        cuts.push_back(b + 4);                      // a page header and nothing more
    }
    for (size_t n : cuts) {
        SCOPED_TRACE("cut at " + std::to_string(n));
        int st = batch_exit(good.substr(0, std::min(n, good.size())));
        EXPECT_TRUE(st == 0 || st == 1 || st == 2) << st;   // 1: a header cut short
    }
    unsigned seed = 12345;
    for (int i = 0; i < 60; ++i) {
        std::string bad = good;
        for (int k = 0; k < 4; ++k) {
            seed = seed * 1103515245u + 12345u;
            size_t at = 256 + (seed >> 8) % (good.size() - 256);
            bad[at] = (char)(seed >> 20);
        }
        SCOPED_TRACE("damage " + std::to_string(i));
        int st = batch_exit(bad);
        EXPECT_TRUE(st == 0 || st == 2) << st;
    }
}

} // namespace
