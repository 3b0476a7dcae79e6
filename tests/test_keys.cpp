// test_keys.cpp -- key decoding and the page pause.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include <fcntl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include "pty.h"
#include "zoltest.h"

TEST(Keys, BytesAndSequencesDecode)
{
    struct Case { const char *in; size_t len; std::vector<int> keys; const char *why; };
    const Case kCases[] = {
        {"a", 1, {97, -1}, "plain byte, then end of input"},
        {"\x80\xff", 2, {-128, -1, -1}, "high bytes sign-extended"},
        {"\x1bx", 2, {27, 'x', -1}, "ESC alone; the next byte is pushed back"},
        {"\x1b", 1, {27, -1}, "ESC at end of input"},
        {"\x1b[17;2~", 7, {1051}, "Shift-F6"},
        {"\x1b[Z", 3, {24073}, "Shift-Tab, low byte TAB"},
        {"\x1bOP\x1bO2S\x1b[21~", 12, {KEY_F1, KEY_SF4, KEY_F10}, "function keys"},
        {"\x1b[A\x1b[D\x1b[H\x1b[3~", 13, {KEY_UP, KEY_LEFT, KEY_HOME, KEY_DELETE}, "editing keys"},
        {"\x1bOA123456z", 10, {-1, 'z'}, "application cursor key: seven bytes consumed"},
        {"\x1b[1;5Axyzq", 10, {-1, 'q'}, "modified key: the bytes after it are consumed too"},
        {"\x1b[", 2, {-1}, "end of input inside a sequence"},
    };
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.why);
        zol_start();
        zol_input(std::string(c.in, c.len));
        for (int k : c.keys)
            EXPECT_EQ(linux_getch(), k);
    }
}

// Keys typed on a terminal in raw mode: a lone ESC is the key once nothing
// follows it for a moment, without waiting for another key; bytes sent at
// once still decode as one key, and a key typed just after a lone ESC is
// the next key, not the rest of a sequence.
TEST(Keys, LoneEscOnATerminal)
{
    struct Case { std::string first, then; int k1, k2; const char *why; };
    const Case kCases[] = {
        {"\x1b", "x", KEY_ESC, 'x', "ESC alone, then a key"},
        {"\x1b", "\x1b[A", KEY_ESC, KEY_UP, "ESC alone, then a cursor key"},
        {"\x1b[A", "x", KEY_UP, 'x', "a sequence sent at once"},
        {"\x1bOP", "\x1b[17;2~", KEY_F1, KEY_SF6, "function keys sent at once"},
        {"\x1bx", "", KEY_ESC, 'x', "ESC and a key at once: the key is pushed back"},
    };
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.why);
        Pty t;
        ASSERT_TRUE(t.start([] {
            zol_start();
            lgbcio.in = stdin;
            lg_raw_mode m;
            lg_raw_enter(&m, 0);
            for (int i = 0; i < 2; ++i) {
                printf("[%d]", linux_getch());
                fflush(stdout);
            }
            lg_raw_leave(&m);
            return 0;
        }));
        ASSERT_TRUE(t.wait_lflag(0));
        t.send(c.first);
        // The first key is decoded before anything else is sent.
        ASSERT_TRUE(t.expect("[" + std::to_string(c.k1) + "]", 3000)) << t.output();
        t.send(c.then);
        EXPECT_TRUE(t.expect("[" + std::to_string(c.k2) + "]", 3000)) << t.output();
        EXPECT_EQ(t.wait_exit(), 0);
    }
}

TEST(Pause, BatchReturnsAtOnceWithoutOutput)
{
    zol_start();
    lggraf.batch = 1;
    lggraf.prompt_mode = 1;
    zol_input("x");
    EXPECT_EQ(lgspag(), 0);
    EXPECT_EQ(zol_out(), "");
    EXPECT_EQ(linux_getch(), 'x') << "nothing was read";
}

namespace {
// Runs body with descriptor 0 on a pipe that holds `pending` bytes.
template <class F>
void with_stdin_pipe(const std::string &pending, F body)
{
    int fd[2];
    ASSERT_EQ(pipe(fd), 0);
    if (!pending.empty()) {
        ASSERT_EQ(write(fd[1], pending.data(), pending.size()), (ssize_t)pending.size());
    }
    int saved = dup(0);
    dup2(fd[0], 0);
    body();
    dup2(saved, 0);
    close(saved);
    close(fd[0]);
    close(fd[1]);
}
} // namespace

TEST(Pause, TimedAdvance)
{
    zol_start();
    lggraf.auto_advance = 1;
    lggraf.wait_sec = 0;
    lggraf.wait_nsec = 999;                        // below a microsecond: no wait at all
    with_stdin_pipe("", [] {
        zol_input("k");
        EXPECT_EQ(lgspag(), 0) << "no input: the time runs out";
        EXPECT_EQ(lggraf.auto_advance, 1);
    });
    with_stdin_pipe("k", [] {
        zol_input("k");
        EXPECT_EQ(lgspag(), 'k') << "input ends timed advance and returns the key";
        EXPECT_EQ(lggraf.auto_advance, 0);
    });
    lggraf.auto_advance = 1;
    lggraf.last_page = 1;
    with_stdin_pipe("", [] {
        zol_input("\x1b[A");
        EXPECT_EQ(lgspag(), KEY_UP) << "last page: a key is awaited; a function key keeps its code";
        EXPECT_EQ(lggraf.auto_advance, 1);
    });
}

namespace {
// Runs the pause on a pseudo-terminal; returns what the terminal showed and
// whether the attributes after the pause equalled those before.
std::string pause_on_pty(int prompt_mode, bool *restored, int *key)
{
    int master = posix_openpt(O_RDWR | O_NOCTTY);
    grantpt(master);
    unlockpt(master);
    std::string slave = ptsname(master);
    pid_t pid = fork();
    if (pid == 0) {
        setsid();
        int s = open(slave.c_str(), O_RDWR);
        dup2(s, 0);
        dup2(s, 1);
        dup2(s, 2);
        zol_start();
        lgbcio.out = stdout;
        lgbcio.in = stdin;
        lggraf.prompt_mode = (uint8_t)prompt_mode;
        struct termios before, after;
        tcgetattr(0, &before);
        int k = lgspag();
        tcgetattr(0, &after);
        bool same = before.c_lflag == after.c_lflag && before.c_iflag == after.c_iflag &&
                    before.c_oflag == after.c_oflag;
        std::printf("|%d|%d|", k, same ? 1 : 0);
        std::fflush(stdout);
        _exit(0);
    }
    std::string seen;
    char buf[256];
    bool sent = false;
    for (int i = 0; i < 200; ++i) {
        fd_set rd;
        FD_ZERO(&rd);
        FD_SET(master, &rd);
        struct timeval tv = {0, 20000};
        if (select(master + 1, &rd, nullptr, nullptr, &tv) > 0) {
            ssize_t n = read(master, buf, sizeof buf);
            if (n <= 0)
                break;
            seen.append(buf, n);
        } else if (!sent && (seen.find("Page command") != std::string::npos || i > 20)) {
            write(master, "x", 1);
            sent = true;
        }
        if (std::count(seen.begin(), seen.end(), '|') >= 3)
            break;
    }
    int st;
    waitpid(pid, &st, 0);
    close(master);
    size_t a = seen.rfind('|', seen.rfind('|') - 1);
    size_t b = seen.rfind('|', a - 1);
    *key = std::atoi(seen.c_str() + b + 1);
    *restored = seen[a + 1] == '1';
    return seen.substr(0, b);
}
} // namespace

TEST(Pause, EchoFollowsPromptModeAndAttributesAreRestored)
{
    bool restored;
    int key;
    std::string shown = pause_on_pty(1, &restored, &key);
    EXPECT_EQ(key, 'x');
    EXPECT_TRUE(restored);
    EXPECT_NE(shown.find("Page command: x"), std::string::npos) << shown;
    shown = pause_on_pty(0, &restored, &key);
    EXPECT_EQ(key, 'x');
    EXPECT_TRUE(restored);
    EXPECT_EQ(shown.find('x'), std::string::npos) << "no echo: " << shown;
}
