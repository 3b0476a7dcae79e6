// test_viewer.cpp -- the viewer end to end: the built zolfa runs on the slave
// side of a pseudo-terminal; the test types the dialogue lines, answers and
// page commands and decodes the Tek stream the viewer wrote.
// Pages of the view_* fixtures are told apart by their drawing: page k of
// view_three and view_many draws k strokes. The dialogue runs with the line
// editor (data variant view_editor) unless a test says otherwise.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "pty.h"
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
    // A page command: the key, and for = + - the number typed after it.
    bool page(const std::string &key, const std::string &number = "")
    {
        if (!t.expect("Page command: ") || !t.wait_lflag(ECHO))
            return false;
        t.send(key);
        if (key == "=" || key == "+" || key == "-") {
            if (!t.expect("\x1b[K"))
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
}

TEST(ViewerTest, PlainReaderDialogue)
{
    Viewer v;
    v.editor = false;
    ASSERT_TRUE(v.start(zol_gf("view_three"), zol_variant("view_plain")));
    ASSERT_TRUE(v.option("fat 0"));
    ASSERT_TRUE(v.t.expect("Refused: FAT 0\r\n         .....?\r\n"));
    ASSERT_TRUE(v.open({"FAT 1"}));
    ASSERT_TRUE(v.page("=", "3"));
    ASSERT_TRUE(v.page("q"));
    EXPECT_EQ(v.t.wait_exit(), 0);
    EXPECT_EQ(screens(v.t.output()), (std::vector<int>{3}));
    EXPECT_EQ(count_of(v.t.output(), "Option: \x1b"), 0u);    // no cursor sequences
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
    ASSERT_TRUE(v.t.expect("Page command: "));        // only after the last page
    EXPECT_EQ(screens(v.t.output()), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(count_of(v.t.output(), "Page command: "), 1u);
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
    ASSERT_TRUE(v.t.expect("Refused: FAT 0\r\n         .....?\r\n"));
    ASSERT_TRUE(v.option("XYZ 1"));
    ASSERT_TRUE(v.t.expect("Refused: XYZ 1\r\n         ...?\r\n"));
    ASSERT_TRUE(v.option("ROT 90 G"));
    ASSERT_TRUE(v.t.expect("Refused: ROT 90 G\r\n         ......?\r\n"));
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

TEST(ViewerTest, AbortKeysAndTheEndOfInputEndWithStatus0)
{
    struct Case { const char *keys, *said; };
    const Case kCases[] = {
        {"\x04", "at the user's request"},
        {"\x1bx", "at the user's request"},          // ESC, then a key that ends the sequence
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
    EXPECT_EQ(count_of(v.t.output(), "cannot be opened"), 11u);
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

// Runs the viewer in batch mode over the bytes of a graphics file, keys on a
// pipe, output dropped. The exit status, 128 + signal, or -1 for a hang.
int batch_exit(const std::string &bytes)
{
    char path[] = "/tmp/zolcutXXXXXX";
    int fd = mkstemp(path);
    if (fd < 0 || write(fd, bytes.data(), bytes.size()) != (ssize_t)bytes.size())
        return -2;
    close(fd);
    int in[2];
    if (pipe(in) != 0)
        return -2;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, in[0], 0);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclose(&fa, in[1]);
    std::string env = "ZOLFA=" + zol_variant("view_editor");
    char *argv[] = {(char *)kViewer.c_str(), path, nullptr};
    char *envp[] = {(char *)env.c_str(), nullptr};
    pid_t pid;
    int rc = posix_spawn(&pid, kViewer.c_str(), &fa, nullptr, argv, envp);
    posix_spawn_file_actions_destroy(&fa);
    close(in[0]);
    if (rc != 0)
        return -2;
    const char keys[] = "BAT Y\nFIN\ny\n";
    ssize_t w = write(in[1], keys, sizeof keys - 1);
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
    unlink(path);
    return result;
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
        EXPECT_TRUE(st == 0 || st == 2) << st;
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
