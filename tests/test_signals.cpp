// test_signals.cpp -- signals that arrive while a raw reader waits for a key,
// through the pseudo-terminal: the terminal's attributes come back before
// the signal ends or stops the process, and the raw mode comes back when a
// stopped reader goes on.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <functional>
#include <string>
#include <thread>

#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include "pty.h"
#include "zoltest.h"

namespace {

const tcflag_t kCooked = pty_cooked_lflag();

// The records as the viewer has them, keys from the terminal, pauses that
// wait for a key without a prompt.
void reader_start()
{
    zol_start();
    lgbcio.in = stdin;
    lggraf.batch = 0;
    lggraf.auto_advance = 0;
    lggraf.prompt_mode = 0;
    lggraf.pause_notice = 0;
    rlimit none{0, 0};
    setrlimit(RLIMIT_CORE, &none);             // SIGQUIT's default dumps no core here
}

// Waits (at most two seconds) until descriptor 0 has the local modes lflag.
bool lflag_becomes(tcflag_t lflag)
{
    for (int i = 0; i < 200; ++i) {
        termios t;
        if (tcgetattr(0, &t) == 0 && t.c_lflag == lflag)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

struct Reader {
    const char *name;
    std::function<void()> read;
};

const Reader kReaders[] = {
    {"page pause", [] { lgspag(); }},
    {"line editor", [] { char l[20], k; lgrdst(l, 20, &k); }},
    {"input without echo", [] { char l[20], k; lgrdne(l, 20, &k); }},
    {"graphic cursor", [] { double x, y; lgcur(&x, &y); }},
};

} // namespace

// Each signal that ends the process, during each kind of raw read: the
// process ends by that signal, and the terminal is as it was before the read.
TEST(Signals, EndingSignalsRestoreTheTerminalFirst)
{
    for (int sig : {SIGINT, SIGTERM, SIGQUIT, SIGHUP}) {
        for (const Reader &r : kReaders) {
            SCOPED_TRACE(std::string(strsignal(sig)) + " during the " + r.name);
            Pty t;
            ASSERT_TRUE(t.start([&r] {
                reader_start();
                r.read();
                return 0;
            }));
            ASSERT_TRUE(t.wait_lflag(0));              // raw: the reader waits
            kill(t.pid(), sig);
            EXPECT_EQ(t.wait_exit(), 128 + sig);
            EXPECT_TRUE(t.wait_lflag(kCooked, 1000)) << "the terminal was left raw";
        }
    }
}

// A reader stopped by SIGTSTP (which it handles) or by SIGSTOP (which it
// cannot) and then continued by SIGCONT, as a shell's job control does: the
// child of the terminal plays the shell and runs the page pause in a
// process group of its own in the foreground. While the reader is stopped
// the shell sets the terminal's modes back to its own; when the reader goes
// on, its raw mode is back and the key typed then is read.
TEST(Signals, StopAndContinue)
{
    for (int sig : {SIGTSTP, SIGSTOP}) {
        SCOPED_TRACE(strsignal(sig));
        Pty t;
        ASSERT_TRUE(t.start([sig] {
            reader_start();
            termios own;
            tcgetattr(0, &own);
            signal(SIGTTOU, SIG_IGN);                  // the shell hands the terminal on
            pid_t job = fork();
            if (job == 0) {
                setpgid(0, 0);
                while (tcgetpgrp(0) != getpid())
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                signal(SIGTTOU, SIG_DFL);
                int key = lgspag();
                _exit(key == 'x' ? 0 : 1);
            }
            setpgid(job, job);
            tcsetpgrp(0, job);
            std::string said;
            said += lflag_becomes(0) ? "raw " : "not raw ";
            kill(job, sig);
            int st = 0;
            waitpid(job, &st, WUNTRACED);
            said += WIFSTOPPED(st) ? "stopped " : "not stopped ";
            termios now;
            tcgetattr(0, &now);
            said += sig == SIGSTOP || now.c_lflag == own.c_lflag ? "restored " : "left raw ";
            tcsetattr(0, TCSANOW, &own);               // the shell's own modes meanwhile
            kill(job, SIGCONT);
            said += lflag_becomes(0) ? "raw again" : "not raw again";
            pty_report(said);
            printf("[go]");
            fflush(stdout);
            waitpid(job, &st, 0);
            return WIFEXITED(st) ? WEXITSTATUS(st) : 100;
        }));
        ASSERT_TRUE(t.expect("[go]")) << t.output();
        t.send("x");
        EXPECT_EQ(t.wait_exit(), 0) << "the key after the stop was read";
        EXPECT_EQ(t.report(), "raw stopped restored raw again");
    }
}

// Ctrl-Z pressed again just as a stopped reader goes on: the second stop
// restores the terminal as the first did, and when the reader goes on again
// its raw mode is back, so the key typed then is read at once (no Enter).
// The second stop is sent by the reader itself from lg_raw_resumed, which
// the stop handler calls on going on at the moment a new stop becomes the
// handler's: the signal arrives at that point on every run, not at a time
// that races the handler. The child of the terminal plays the shell, as in
// StopAndContinue, so that both stops really stop the reader.
TEST(Signals, ASecondStopWhileGoingOnKeepsTheRawMode)
{
    Pty t;
    ASSERT_TRUE(t.start([] {
        reader_start();
        termios own;
        tcgetattr(0, &own);
        signal(SIGTTOU, SIG_IGN);
        pid_t job = fork();
        if (job == 0) {
            setpgid(0, 0);
            while (tcgetpgrp(0) != getpid())
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            signal(SIGTTOU, SIG_DFL);
            lg_raw_resumed = [] {
                static int calls = 0;
                if (calls++ == 0)
                    kill(getpid(), SIGTSTP);
            };
            int key = lgspag();
            _exit(key == 'x' ? 0 : 1);
        }
        setpgid(job, job);
        tcsetpgrp(0, job);
        // Waits (at most two seconds) for the job to stop (WUNTRACED) or end.
        auto job_waits = [job](int options) {
            for (int i = 0; i < 200; ++i) {
                int st = 0;
                if (waitpid(job, &st, options | WNOHANG) == job)
                    return options == WUNTRACED ? WIFSTOPPED(st) : WIFEXITED(st) && WEXITSTATUS(st) == 0;
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            return false;
        };
        std::string said;
        said += lflag_becomes(0) ? "raw " : "not raw ";
        kill(job, SIGTSTP);
        said += job_waits(WUNTRACED) ? "stopped " : "not stopped ";
        tcsetattr(0, TCSANOW, &own);               // the shell's own modes meanwhile
        kill(job, SIGCONT);
        said += job_waits(WUNTRACED) ? "stopped again " : "not stopped again ";
        termios now;
        tcgetattr(0, &now);
        said += now.c_lflag == own.c_lflag ? "restored " : "left raw ";
        tcsetattr(0, TCSANOW, &own);
        kill(job, SIGCONT);
        said += lflag_becomes(0) ? "raw again" : "not raw again";
        pty_report(said);
        printf("[go]");
        fflush(stdout);
        if (job_waits(0))
            return 0;
        kill(job, SIGKILL);
        waitpid(job, nullptr, 0);
        return 1;
    }));
    ASSERT_TRUE(t.expect("[go]", 10000)) << t.output();
    t.send("x");
    EXPECT_EQ(t.wait_exit(), 0) << "the key after the stops was read without Enter";
    EXPECT_EQ(t.report(), "raw stopped stopped again restored raw again");
}
