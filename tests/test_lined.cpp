// test_lined.cpp -- the line editor, plain and silent line input: keys with
// their echo through a pseudo-terminal, the history, the ending keys and
// the end of input, the terminal attributes around every read.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include <termios.h>
#include <unistd.h>

#include "pty.h"
#include "zoltest.h"

namespace {

const std::string kHome   = "\x1b[H";
const std::string kEnd    = "\x1b[F";
const std::string kIns    = "\x1b[2~";
const std::string kDel    = "\x1b[3~";
const std::string kUp     = "\x1b[A";
const std::string kDown   = "\x1b[B";
const std::string kRight  = "\x1b[C";
const std::string kLeft   = "\x1b[D";
const std::string kF1     = "\x1bOP";

using Reader = int (*)(char *, int, char *);

bool same_attrs(const termios& a, const termios& b)
{
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
           a.c_lflag == b.c_lflag && memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

// One row of a terminal, as the echo leaves it: printable bytes, ESC [ n D,
// ESC [ n C, ESC [ K and CR; BEL is counted. Stops at the first LF.
struct Row {
    std::string text;
    int col = 0;
    int bells = 0;
};

Row show(const std::string& echo)
{
    Row r;
    std::string cells;
    for (size_t i = 0; i < echo.size(); ++i) {
        char c = echo[i];
        if (c == '\n')
            break;
        if (c == '\a') {
            ++r.bells;
        } else if (c == '\r') {
            r.col = 0;
        } else if (c == '\x1b' && i + 1 < echo.size() && echo[i + 1] == '[') {
            size_t j = i + 2;
            int n = 0;
            while (j < echo.size() && isdigit((unsigned char)echo[j]))
                n = n * 10 + (echo[j++] - '0');
            char f = j < echo.size() ? echo[j] : 0;
            if (f == 'D')
                r.col -= n;
            else if (f == 'C')
                r.col += n;
            else if (f == 'K')
                cells.resize(std::min(cells.size(), (size_t)std::max(r.col, 0)));
            else
                ADD_FAILURE() << "unexpected sequence ESC [ " << f;
            i = j;
        } else {
            if ((size_t)r.col >= cells.size())
                cells.resize((size_t)r.col + 1, ' ');
            cells[(size_t)r.col++] = c;
        }
        EXPECT_GE(r.col, 0) << "cursor left of the line";
    }
    r.text = cells;
    return r;
}

struct Read {
    int len = -1;
    int term = -1;                // as an unsigned byte
    bool attrs_kept = false;
    std::string line;
    std::string echo;             // what the terminal received during the read
};

// Runs one reader in a pty child, sends keys once it reads raw, returns what
// it gave back.
Read read_pty(Reader reader, int n, const std::string& keys)
{
    Read out;
    Pty t;
    if (!t.start([&] {
            lgbcio.in = stdin;
            termios before{}, after{};
            tcgetattr(0, &before);
            before.c_iflag &= ~(tcflag_t)ICRNL;       // CR stays 13, as from a raw keyboard
            tcsetattr(0, TCSANOW, &before);
            char line[300], term = 0;
            int len = reader(line, n, &term);
            tcgetattr(0, &after);
            pty_report(std::to_string(len) + " " + std::to_string((unsigned char)term) + " " +
                       (same_attrs(before, after) ? "1" : "0") + "\n" + std::string(line, len));
            return 0;
        })) {
        ADD_FAILURE() << "no pseudo-terminal";
        return out;
    }
    EXPECT_TRUE(t.wait_lflag(0)) << "the reader never switched to raw input";
    t.send(keys);
    EXPECT_EQ(t.wait_exit(), 0) << "the reader did not return";
    out.echo = t.output();
    std::string rep = t.report();
    size_t nl = rep.find('\n');
    if (nl == std::string::npos) {
        ADD_FAILURE() << "no result reported";
        return out;
    }
    int kept = 0;
    sscanf(rep.c_str(), "%d %d %d", &out.len, &out.term, &kept);
    out.attrs_kept = kept == 1;
    out.line = rep.substr(nl + 1);
    return out;
}

// In-process reads from fed bytes; the echo is caught.
struct Fed {
    std::string line;
    int len;
    int term;
};

Fed read_fed(Reader reader, int n, std::string* echo = nullptr)
{
    StdoutCapture cap;
    char line[300], term = 0;
    Fed f;
    f.len = reader(line, n, &term);
    f.term = (unsigned char)term;
    f.line.assign(line, (size_t)f.len);
    if (echo)
        *echo = cap.text();
    return f;
}

std::vector<std::string> history()
{
    std::vector<std::string> h;
    for (int i = 0; i < lginbf.count; ++i)
        h.push_back(lginbf.entry[i]);
    return h;
}

// The history's layout: newest at the start of the text, no gaps, within 256 bytes.
void check_layout()
{
    const char *p = lginbf.text;
    for (int i = 0; i < lginbf.count; ++i) {
        EXPECT_EQ(lginbf.entry[i], p) << "entry " << i;
        p += strlen(p) + 1;
    }
    if (lginbf.count > 0) {
        EXPECT_EQ(lginbf.text_end, p);
    }
    EXPECT_LE(p - lginbf.text, 256);
    EXPECT_LE(lginbf.count, 16);
}

class LineEditorTest : public ::testing::Test {
protected:
    void SetUp() override { zol_start(); }
};

} // namespace

//-----------------------------------------------------------------------------
// [SECTION] Editing keys through a terminal
//-----------------------------------------------------------------------------

TEST_F(LineEditorTest, KeysEditTheLineAndTheScreenShowsIt)
{
    struct Case { std::string keys; int n; const char *line; int term, bells; const char *why; };
    const Case kCases[] = {
        {"abc\r", 20, "abc", 13, 0, "CR ends"},
        {"abc\n", 20, "abc", 10, 0, "LF ends"},
        {"ab\x04", 20, "ab", 4, 0, "Ctrl-D ends"},
        {"ab\x1a", 20, "ab", 26, 0, "Ctrl-Z ends"},
        {"ab\x1bq", 20, "ab", 27, 0, "ESC alone ends"},
        {"ab" + kDown, 20, "ab", 255, 0, "cursor down ends with 255"},
        {"ab\xff", 20, "ab", 255, 0, "key code -1 ends with 255"},
        {"abc" + kHome + "x\r", 20, "xabc", 13, 0, "Home, then insert"},
        {"abc" + kHome + kIns + "y\r", 20, "ybc", 13, 0, "Insert toggles overwrite"},
        {"ab" + kHome + kIns + "xyz\r", 20, "xyz", 13, 0, "overwrite past the end appends"},
        {"a~b\r", 20, "ab", 13, 0, "tilde cannot be typed"},
        {"abc\b\r", 20, "ab", 13, 0, "BS"},
        {"abc\x7f\r", 20, "ab", 13, 0, "DEL"},
        {"abc" + kLeft + kLeft + "\b\r", 20, "bc", 13, 0, "BS inside the line"},
        {"abc" + kLeft + kLeft + kDel + "\r", 20, "ac", 13, 0, "Delete under the cursor"},
        {"abc" + kDel + "\r", 20, "abc", 13, 0, "Delete at the end does nothing"},
        {"abc\x15" "de\r", 20, "de", 13, 0, "Ctrl-U empties"},
        {"abc" + kLeft + "\x18" "d\r", 20, "d", 13, 0, "Ctrl-X empties"},
        {"abc" + kHome + kEnd + "d\r", 20, "abcd", 13, 0, "End"},
        {"abc" + kHome + kRight + "x\r", 20, "axbc", 13, 0, "cursor right"},
        {"ab" + kRight + "c\r", 20, "abc", 13, 0, "cursor right at the end does nothing"},
        {"ab" + kHome + kLeft + "x\r", 20, "xab", 13, 0, "cursor left at the start does nothing"},
        {"abcd\r", 4, "abc", 13, 1, "buffer full: bell, key dropped"},
        {"a" + kF1 + "b\r", 20, "ab", 13, 1, "unused key: bell"},
        {"a\xc3" "b\r", 20, "ab", 13, 1, "a byte above 127: bell"},
        {kUp + "ab\r", 20, "ab", 13, 1, "cursor up, empty history: bell"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        memset(&lginbf, 0, sizeof lginbf);
        Read r = read_pty(lgrdst, c.n, c.keys);
        EXPECT_EQ(r.line, c.line);
        EXPECT_EQ(r.len, (int)strlen(c.line));
        EXPECT_EQ(r.term, c.term);
        EXPECT_TRUE(r.attrs_kept);
        Row row = show(r.echo);
        EXPECT_EQ(row.text, c.line) << "the screen differs from the line";
        EXPECT_EQ(row.bells, c.bells);
        EXPECT_NE(r.echo.find("\r\n"), std::string::npos) << "no newline at the end";
    }
}

TEST_F(LineEditorTest, EchoSequences)
{
    // Each redraw: back to the cursor, the rest of the line, erase to the
    // end, back over what lies right of the cursor.
    Read r = read_pty(lgrdst, 20, "abc" + kHome + "x" + kLeft + kRight + "\r");
    EXPECT_EQ(r.echo,
              "\x1b[K"
              "a\x1b[K" "b\x1b[K" "c\x1b[K"
              "\x1b[3D" "abc\x1b[K\x1b[3D"
              "xabc\x1b[K\x1b[3D"
              "\x1b[1D" "\x1b[1C"
              "\r\n");
    EXPECT_EQ(r.line, "xabc");
}

TEST_F(LineEditorTest, RecallRedrawsTheLine)
{
    zol_input("first\r");
    read_fed(lgrdst, 40);
    Read r = read_pty(lgrdst, 40, "abcdefgh" + kLeft + kLeft + kUp + "!\r");
    EXPECT_EQ(r.line, "first!");
    EXPECT_EQ(show(r.echo).text, "first!");
}

TEST_F(LineEditorTest, SilentReaderEchoesNothing)
{
    Read r = read_pty(lgrdne, 20, "ab\x04" "c" + kLeft + "d~\r");
    EXPECT_EQ(r.line, "abd");
    EXPECT_EQ(r.term, 13);
    EXPECT_TRUE(r.attrs_kept);
    EXPECT_EQ(r.echo, "\a") << "only the bell of Ctrl-D";
}

//-----------------------------------------------------------------------------
// [SECTION] Silent and plain readers, fed
//-----------------------------------------------------------------------------

TEST_F(LineEditorTest, SilentReaderKeys)
{
    struct Case { std::string keys; int n; const char *line; int term; const char *why; };
    const Case kCases[] = {
        {"abc\r", 20, "abc", 13, "CR"},
        {"abc\n", 20, "abc", 10, "LF"},
        {"ab\x1a", 20, "ab", 26, "Ctrl-Z"},
        {"ab\x1bq", 20, "ab", 27, "ESC"},
        {"ab\x04\r", 20, "ab", 13, "Ctrl-D is no ending key"},
        {"abc\b\x7f" "d\r", 20, "ad", 13, "BS and DEL"},
        {"abc\x15" "d\r", 20, "d", 13, "Ctrl-U"},
        {"abcd\r", 3, "ab", 13, "buffer full"},
        {"ab" + kDown + "\r", 20, "ab", 13, "cursor down is no ending key"},
        {"ab\xff" "c\r", 20, "abc", 13, "a -1 key before the end is not the end"},
        {"ab", 20, "ab", 255, "end of input"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        zol_input(c.keys);
        std::string echo;
        Fed f = read_fed(lgrdne, c.n, &echo);
        EXPECT_EQ(f.line, c.line);
        EXPECT_EQ(f.term, c.term);
        EXPECT_EQ(echo.find_first_not_of('\a'), std::string::npos) << "echoed: " << echo;
    }
}

TEST_F(LineEditorTest, PlainReader)
{
    struct Case { std::string input; int n; std::vector<Fed> reads; const char *why; };
    const Case kCases[] = {
        {"ab\ncd\r", 20, {{"ab", 2, 10}, {"cd", 2, 13}, {"", 0, 255}}, "line ends"},
        {"abcdef\n", 5, {{"abcd", 4, 26}, {"ef", 2, 10}}, "a cut line ends with 26"},
        {"", 20, {{"", 0, 255}}, "end of input is 255"},
        {"ab", 20, {{"ab", 2, 255}, {"", 0, 255}}, "last line without a line end"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        zol_input(c.input);
        for (const Fed& want : c.reads) {
            Fed f = read_fed(noansi_lgrdst, c.n);
            EXPECT_EQ(f.line, want.line);
            EXPECT_EQ(f.len, want.len);
            EXPECT_EQ(f.term, want.term);
        }
    }
}

TEST_F(LineEditorTest, EndOfInputEndsTheLine)
{
    zol_input("ab");
    Fed f = read_fed(lgrdst, 20);
    EXPECT_EQ(f.line, "ab");
    EXPECT_EQ(f.term, 255);
}

TEST_F(LineEditorTest, FailingInputEndsTheSilentReader)
{
    // A hung-up terminal fails every read: the reader must give up, not ring forever.
    Pty t;
    ASSERT_TRUE(t.start([] {
        lgbcio.in = fopen("/dev/null", "w");          // every read fails
        char line[20], term = 0;
        int len = lgrdne(line, 20, &term);
        pty_report(std::to_string(len) + " " + std::to_string((unsigned char)term));
        return 0;
    }));
    EXPECT_EQ(t.wait_exit(), 0);
    EXPECT_EQ(t.report(), "0 255");
}

TEST_F(LineEditorTest, TinyBufferReadsNothing)
{
    for (Reader reader : {lgrdst, lgrdne}) {
        zol_input("abc\r");
        char line[4] = "old", term = 'T';
        StdoutCapture cap;
        EXPECT_EQ(reader(line, 1, &term), 0);
        EXPECT_STREQ(line, "old");
        EXPECT_EQ(term, 'T');
        EXPECT_EQ(fgetc(lgbcio.in), 'a') << "input was read";
    }
}

TEST_F(LineEditorTest, LineStartsEmpty)
{
    zol_input("\r");
    StdoutCapture cap;
    char line[20] = "leftover", term;
    EXPECT_EQ(lgrdst(line, 20, &term), 0);
    EXPECT_STREQ(line, "");
}

//-----------------------------------------------------------------------------
// [SECTION] History
//-----------------------------------------------------------------------------

TEST_F(LineEditorTest, RecallGoesOlderAndWraps)
{
    zol_input("aaa\rbbb\rccc\r");
    for (int i = 0; i < 3; ++i)
        read_fed(lgrdst, 20);
    struct Case { int ups; const char *line; };
    const Case kCases[] = {{1, "ccc"}, {2, "bbb"}, {3, "aaa"}, {4, "ccc"}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.ups);
        std::string keys;
        for (int i = 0; i < c.ups; ++i)
            keys += kUp;
        zol_input(keys + "\r");
        EXPECT_EQ(read_fed(lgrdst, 20).line, c.line);
        EXPECT_EQ(history(), (std::vector<std::string>{"ccc", "bbb", "aaa"}))
            << "an unchanged recalled line is stored again";
    }
}

TEST_F(LineEditorTest, WhatIsStored)
{
    struct Case { std::string keys; std::vector<std::string> hist; const char *why; };
    const Case kCases[] = {
        {"\r", {"old"}, "empty line"},
        {"x\r", {"old"}, "one character"},
        {"xy\r", {"xy", "old"}, "two characters"},
        {kUp + "!\r", {"old!", "old"}, "an edited recalled line"},
        {kUp + kHome + "\r", {"old", "old"}, "Home on a recalled line"},
        {kUp + kEnd + "\r", {"old", "old"}, "End on a recalled line"},
        {kUp + kLeft + "\r", {"old"}, "cursor keys do not edit"},
        {"ab" + kDown, {"ab", "old"}, "ended by cursor down"},
        {"ab\x1b" "q", {"ab", "old"}, "ended by ESC"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        memset(&lginbf, 0, sizeof lginbf);
        zol_input("old\r" + c.keys);
        read_fed(lgrdst, 20);
        read_fed(lgrdst, 20);
        EXPECT_EQ(history(), c.hist);
        check_layout();
    }
}

TEST_F(LineEditorTest, RecallIsCutToTheBuffer)
{
    zol_input("abcdef\r" + kUp + "\r");
    read_fed(lgrdst, 20);
    Fed f = read_fed(lgrdst, 4);
    EXPECT_EQ(f.line, "abc");
    EXPECT_EQ(history(), std::vector<std::string>{"abcdef"});
}

TEST_F(LineEditorTest, OldLinesAreDroppedToFit)
{
    // Seventeen short lines: sixteen are kept, the oldest goes.
    std::string keys;
    for (int i = 0; i < 17; ++i)
        keys += "l" + std::to_string(100 + i) + "\r";
    zol_input(keys);
    for (int i = 0; i < 17; ++i)
        read_fed(lgrdst, 20);
    std::vector<std::string> h = history();
    ASSERT_EQ(h.size(), 16u);
    EXPECT_EQ(h.front(), "l116");
    EXPECT_EQ(h.back(), "l101");
    check_layout();

    // Ten lines of 20 characters (210 bytes), then one of 100: seven fit beside it.
    memset(&lginbf, 0, sizeof lginbf);
    keys.clear();
    for (int i = 0; i < 10; ++i)
        keys += std::string(20, (char)('a' + i)) + "\r";
    keys += std::string(100, 'z') + "\r";
    zol_input(keys);
    for (int i = 0; i < 11; ++i)
        read_fed(lgrdst, 200);
    h = history();
    ASSERT_EQ(h.size(), 8u);
    EXPECT_EQ(h[0], std::string(100, 'z'));
    EXPECT_EQ(h[1], std::string(20, 'j'));
    EXPECT_EQ(h[7], std::string(20, 'd'));
    check_layout();
}

TEST_F(LineEditorTest, LongestStoredLine)
{
    struct Case { int len; bool stored; };
    const Case kCases[] = {{255, true}, {256, false}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.len);
        memset(&lginbf, 0, sizeof lginbf);
        zol_input("old\r" + std::string((size_t)c.len, 'q') + "\r");
        read_fed(lgrdst, 300);
        read_fed(lgrdst, 300);
        std::vector<std::string> h = history();
        ASSERT_FALSE(h.empty());
        EXPECT_EQ(h[0] == std::string((size_t)c.len, 'q'), c.stored);
        if (c.stored) {
            EXPECT_EQ(h.size(), 1u) << "a 256-byte line leaves room for nothing else";
        }
        check_layout();
    }
}

//-----------------------------------------------------------------------------
// [SECTION] Screen clear
//-----------------------------------------------------------------------------

TEST_F(LineEditorTest, ClearRunsTheShellCommand)
{
    if (system("command -v clear >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "no clear command";
    Pty t;
    ASSERT_TRUE(t.start([] {
        setenv("TERM", "xterm", 1);
        printf("before");
        lgclrs();
        return 0;
    }));
    EXPECT_EQ(t.wait_exit(), 0);
    size_t at = t.output().find("before");
    ASSERT_NE(at, std::string::npos) << "what was printed first must come first";
    EXPECT_NE(t.output().find("\x1b[2J", at), std::string::npos) << t.output();
}
