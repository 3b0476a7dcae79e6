// raw.cpp -- raw keyboard mode of descriptor 0, and the signals that arrive
// while it is on. Every raw reader (line editor, input without echo, page
// pause, graphic cursor) switches with lg_raw_enter and back with
// lg_raw_leave; this file is the only one that sets the attributes around a
// read and the only one that handles signals.
// While a raw read runs, a signal must not leave the terminal raw behind:
//   - SIGINT, SIGTERM, SIGQUIT, SIGHUP restore the saved attributes, then end
//     the process as the signal does (its default action, raised again);
//   - SIGTSTP restores them, then stops the process; when it goes on, the
//     raw mode is put back before the handler is (a second stop then finds
//     the raw attributes, not the ones of the first stop);
//   - SIGCONT (also after a SIGSTOP, which cannot be caught) puts the raw
//     mode back.
// Only signals whose action is the default are taken over, and only from
// lg_raw_enter to lg_raw_leave: a program's own handlers and the signals it
// (or its shell) ignores stay as they are. The handlers restart the
// interrupted read (SA_RESTART). Records: lgbcio.in.
#include "input/stpiot.h"

#include <cerrno>
#include <csignal>
#include <cstdio>

#include <stdio_ext.h>
#include <termios.h>
#include <unistd.h>

#include "core/device.h"
#include "core/zolcmn.h"

void (*zol::lg_raw_resumed)() = nullptr;

//-----------------------------------------------------------------------------
// [SECTION] Signals during a raw read
//-----------------------------------------------------------------------------
// - lg_raw_signal()  the handler: attributes back, then the signal's own action
// - lg_raw_take()    handlers in place of the default actions
// - lg_raw_give()    the previous actions back

namespace {

constexpr int LG_RAW_NSIG = 6;
constexpr int kRawSignals[LG_RAW_NSIG] = {SIGINT, SIGTERM, SIGQUIT, SIGHUP, SIGTSTP, SIGCONT};

// What the handler needs. Written only with the signals blocked (enter,
// leave) or by the handler itself, which runs with all of them blocked.
struct RawState {
    int              depth;                    // raw reads in progress (nested share the first)
    termios          cooked;                   // the attributes before the first: put back
    termios          raw;                      // the attributes of the read: put back after a stop
    bool             taken[LG_RAW_NSIG];       // the handler replaced the default action
    struct sigaction old[LG_RAW_NSIG];         // the actions before
};
RawState lg_raw;

void lg_raw_signal(int sig);

sigset_t lg_raw_set()
{
    sigset_t s;
    sigemptyset(&s);
    for (int sig : kRawSignals)
        sigaddset(&s, sig);
    return s;
}

void lg_raw_action(int sig, void (*handler)(int))
{
    struct sigaction a {};
    a.sa_handler = handler;
    a.sa_mask = lg_raw_set();                  // one handler at a time
    a.sa_flags = SA_RESTART;                   // the read goes on after a stop
    sigaction(sig, &a, nullptr);
}

// Async-signal-safe throughout: tcsetattr, tcgetattr, sigaction,
// sigprocmask and raise only.
void lg_raw_signal(int sig)
{
    int saved_errno = errno;
    if (sig == SIGCONT) {
        tcsetattr(0, TCSAFLUSH, &lg_raw.raw);  // back after a stop; typed-ahead input goes
        errno = saved_errno;
        return;
    }
    termios now;
    if (sig == SIGTSTP && tcgetattr(0, &now) == 0)
        lg_raw.raw = now;                      // what was in force goes back afterwards
    tcsetattr(0, TCSANOW, &lg_raw.cooked);
    // The signal's own action, now: it is blocked while this handler runs,
    // so it is raised pending and delivered when it is unblocked.
    lg_raw_action(sig, SIG_DFL);
    raise(sig);
    sigset_t one;
    sigemptyset(&one);
    sigaddset(&one, sig);
    sigprocmask(SIG_UNBLOCK, &one, nullptr);   // the process ends or stops here
    // Continued after SIGTSTP. A stop before the next line takes the default
    // action (it stops again); from there SIGTSTP waits, blocked, until this
    // handler returns with the raw mode and the handler both back. Taken by
    // the handler before the raw mode was back, it would keep the attributes
    // of the stop as the raw ones.
    sigprocmask(SIG_BLOCK, &one, nullptr);
    tcsetattr(0, TCSAFLUSH, &lg_raw.raw);
    lg_raw_action(sig, lg_raw_signal);
    if (lg_raw_resumed != nullptr)
        lg_raw_resumed();
    errno = saved_errno;
}

void lg_raw_take()
{
    for (int i = 0; i < LG_RAW_NSIG; ++i) {
        sigaction(kRawSignals[i], nullptr, &lg_raw.old[i]);
        const struct sigaction &o = lg_raw.old[i];
        lg_raw.taken[i] = !(o.sa_flags & SA_SIGINFO) && o.sa_handler == SIG_DFL;
        if (lg_raw.taken[i])
            lg_raw_action(kRawSignals[i], lg_raw_signal);
    }
}

void lg_raw_give()
{
    for (int i = 0; i < LG_RAW_NSIG; ++i)
        if (lg_raw.taken[i])
            sigaction(kRawSignals[i], &lg_raw.old[i], nullptr);
}

// Bytes of the terminal already taken into the stream buffer are pending
// input too; they go with the kernel's (only when reading the terminal
// itself: a stream fed from elsewhere keeps its bytes).
void lg_drop_buffered(const lg_raw_mode *m)
{
    if (m->tty && lgbcio.in == stdin)
        __fpurge(stdin);
}

} // namespace

//-----------------------------------------------------------------------------
// [SECTION] Raw keyboard mode
//-----------------------------------------------------------------------------
// - lg_raw_enter()  save the attributes of descriptor 0, set c_lflag (TCSAFLUSH,
//                   or TCSANOW keeping the input typed ahead)
// - lg_raw_leave()  restore them (TCSAFLUSH)
// The signals are blocked while the attributes and the handlers change
// together; one that arrives meanwhile is delivered afterwards.

void lg_raw_enter(lg_raw_mode *m, tcflag_t lflag, bool keep)
{
    lg_out_sync();                              // TCSAFLUSH waits for what is written
    m->tty = tcgetattr(0, &m->saved) == 0;
    if (m->tty) {
        termios raw = m->saved;
        raw.c_lflag = lflag;
        sigset_t block = lg_raw_set(), before;
        sigprocmask(SIG_BLOCK, &block, &before);
        if (lg_raw.depth++ == 0) {
            lg_raw.cooked = m->saved;
            lg_raw_take();
        }
        lg_raw.raw = raw;
        tcsetattr(0, keep ? TCSANOW : TCSAFLUSH, &raw);
        sigprocmask(SIG_SETMASK, &before, nullptr);
    }
    if (!keep)
        lg_drop_buffered(m);
}

void lg_raw_leave(const lg_raw_mode *m, bool drop)
{
    if (m->tty) {
        sigset_t block = lg_raw_set(), before;
        sigprocmask(SIG_BLOCK, &block, &before);
        tcsetattr(0, TCSAFLUSH, &m->saved);
        lg_raw.raw = m->saved;                 // an outer raw read's attributes
        if (lg_raw.depth > 0 && --lg_raw.depth == 0)
            lg_raw_give();
        sigprocmask(SIG_SETMASK, &before, nullptr);
    }
    if (drop)
        lg_drop_buffered(m);
}
