// pty.h -- pseudo-terminal harness for tests of raw keyboard input.
// A Pty runs a function (or a program) in a child whose standard input,
// output and error are the slave side of a fresh pseudo-terminal; the test
// writes keys to the master and reads what the child echoed. Every wait has a
// time-out, so a child that hangs fails the test instead of blocking it; the
// destructor kills a child that is still running.
//
// Typical use:
//     Pty t;
//     ASSERT_TRUE(t.start([] { char l[20], k; lgrdst(l, 20, &k);
//                             pty_report(l); return 0; }));
//     ASSERT_TRUE(t.expect("\x1b[K"));   // the editor is in raw mode now
//     t.send("abc\r");
//     EXPECT_EQ(t.wait_exit(), 0);
//     EXPECT_EQ(t.report(), "abc");
//
// Synchronise on output before sending keys: the raw readers switch modes
// with TCSAFLUSH, which discards input that arrived before the switch.
#pragma once

#include <sys/ioctl.h>
#include <sys/types.h>
#include <termios.h>

// This header hides the system's <pty.h> for every file of the tests (its
// directory is on their include path), so it declares that header's two
// routines (libutil, linked with the test support) in its place.
extern "C" int openpty(int *amaster, int *aslave, char *name, const termios *termp,
                       const winsize *winp);
extern "C" int forkpty(int *amaster, char *name, const termios *termp, const winsize *winp);

#include <functional>
#include <string>
#include <vector>

class Pty {
public:
    Pty() = default;
    ~Pty();
    Pty(const Pty&) = delete;
    Pty& operator=(const Pty&) = delete;

    // Runs fn in the child; its result becomes the exit status. attrs, when
    // given, are the slave's starting attributes (default: the kernel's,
    // canonical mode with echo). Output buffers are flushed before the fork.
    bool start(const std::function<int()>& fn, const termios *attrs = nullptr);

    // Runs a program (argv[0] searched in PATH) with extra "NAME=VALUE"
    // environment settings, in directory dir when one is given.
    bool spawn(const std::vector<std::string>& argv,
               const std::vector<std::string>& env = {},
               const termios *attrs = nullptr, const std::string& dir = "");

    // Writes bytes to the master, as typed keys.
    void send(const std::string& keys);

    // Reads until text appears in the output after the last match; true when
    // it did within timeout_ms. The next expect searches after this match.
    bool expect(const std::string& text, int timeout_ms = 5000);

    // Waits until the slave's local-mode flags equal lflag (c_lflag 0: a raw
    // reader has switched and flushed, so keys sent now are read). Useful for
    // readers that echo nothing. On Linux the master reports the slave's
    // attributes.
    bool wait_lflag(tcflag_t lflag, int timeout_ms = 5000);

    // Reads whatever arrives until the output stays quiet for quiet_ms.
    void drain(int quiet_ms = 100);

    // Output read so far: all of it, or what followed the last match.
    const std::string& output() const { return out_; }
    std::string since_mark() const { return out_.substr(mark_); }
    size_t mark() const { return mark_; }

    // Waits for the child to end, reading its output meanwhile. Returns its
    // exit status, 128 + signal when it was killed by a signal, or -1 when it
    // was still running after timeout_ms (it is then killed).
    int wait_exit(int timeout_ms = 5000);

    // Everything the child wrote with pty_report (complete after wait_exit).
    std::string report();

    pid_t pid() const { return pid_; }
    int   master() const { return master_; }

private:
    bool fork_child(const termios *attrs);
    bool read_some(int timeout_ms);        // false on time-out or end of output
    void read_report();

    pid_t       pid_ = -1;
    int         master_ = -1;
    int         report_fd_ = -1;           // parent's end of the report pipe
    bool        done_ = false;
    int         status_ = 0;
    std::string out_;
    size_t      mark_ = 0;
    std::string report_;
};

// In the child: sends text to the parent's Pty::report(), apart from the
// terminal output. Lines are not added; put separators in the text.
void pty_report(const std::string& text);

// The local modes of a fresh pseudo-terminal: canonical input with echo.
tcflag_t pty_cooked_lflag();

// Catches what this process writes to standard output (descriptor 1 and the
// stdout stream) until text() is called or the object goes; in-process tests
// of the echoing readers use it to keep the echo out of the test log.
class StdoutCapture {
public:
    StdoutCapture();
    ~StdoutCapture();
    StdoutCapture(const StdoutCapture&) = delete;
    StdoutCapture& operator=(const StdoutCapture&) = delete;
    std::string text();               // everything so far; capture goes on

private:
    int saved_ = -1;                  // the real descriptor 1
    int file_ = -1;                   // the capture file
};
