// keys.cpp -- key decoding and the page pause.
// The page pause switches descriptor 0 to raw mode and back with
// lg_raw_enter and lg_raw_leave (raw.cpp) around its key. linux_getch
// turns the escape sequences of function, editing and cursor keys into single
// key codes (low byte ESC, high byte the key); it reads raw bytes and leaves
// the terminal mode as it found it. A terminal sends the bytes of a key's
// sequence at once, so an ESC after which nothing follows within ESC_WAIT_DS
// is the ESC key itself. lgspag holds the picture until a key, a timer
// or, in batch mode, not at all; it restores the terminal attributes before
// it returns. Records: lgbcio.in, lggraf (batch, timed advance, prompts).
#include "input/stpiot.h"

#include <cstdio>
#include <cstring>

#include <sys/select.h>
#include <termios.h>
#include <unistd.h>

#include "core/device.h"
#include "core/genrle.h"

//-----------------------------------------------------------------------------
// [SECTION] Key decoding
//-----------------------------------------------------------------------------
// - linux_getch()  next key code from lgbcio.in

namespace {

constexpr int ESC_WAIT_DS = 1;            // tenths of a second a sequence may take after ESC

constexpr int MSG_PAGE_PROMPT = 53;       // "Page command: "
constexpr int MSG_PAGE_HELP   = 54;       // the page commands

int lg_prompt_msg = MSG_PAGE_PROMPT;      // the prompt of the pause (lg_pause_prompt)

struct KeySeq {
    const char *seq;   // after ESC
    int code;
};

// In the order in which they are tested.
const KeySeq kKeys[] = {
    {"OP", KEY_F1},        {"OQ", KEY_F2},        {"OR", KEY_F3},        {"OS", KEY_F4},
    {"O2P", KEY_SF1},      {"O2Q", KEY_SF2},      {"O2R", KEY_SF3},      {"O2S", KEY_SF4},
    {"[15~", KEY_F5},      {"[17~", KEY_F6},      {"[18~", KEY_F7},      {"[19~", KEY_F8},
    {"[20~", KEY_F9},      {"[21~", KEY_F10},
    {"[15;2~", KEY_SF5},   {"[17;2~", KEY_SF6},   {"[18;2~", KEY_SF7},   {"[19;2~", KEY_SF8},
    {"[20;2~", KEY_SF9},   {"[21;2~", KEY_SF10},
    {"[H", KEY_HOME},      {"[F", KEY_END},       {"[2~", KEY_INSERT},   {"[5~", KEY_PGUP},
    {"[3~", KEY_DELETE},   {"[6~", KEY_PGDN},
    {"[A", KEY_UP},        {"[D", KEY_LEFT},      {"[B", KEY_DOWN},      {"[C", KEY_RIGHT},
    {"[Z", KEY_BACKTAB},
};

// The byte after an ESC, or EOF when none comes within ESC_WAIT_DS. On a
// terminal in raw mode the wait is the terminal's own read timer (VMIN 0,
// VTIME), set for this one read and put back at once: a byte already in the
// stream buffer is taken without a read, and no input is dropped (TCSANOW).
// Other streams (files, pipes, a terminal in canonical mode) are read as
// they are.
int lg_byte_after_esc(FILE *in)
{
    int fd = fileno(in);
    termios now;
    if (fd < 0 || tcgetattr(fd, &now) != 0 || (now.c_lflag & ICANON))
        return std::fgetc(in);
    termios timed = now;
    timed.c_cc[VMIN] = 0;
    timed.c_cc[VTIME] = ESC_WAIT_DS;
    tcsetattr(fd, TCSANOW, &timed);
    int c = std::fgetc(in);
    tcsetattr(fd, TCSANOW, &now);
    if (c == EOF && std::feof(in))
        std::clearerr(in);                      // the timer ran out: the input goes on
    return c;
}

} // namespace

int linux_getch()
{
    lg_out_sync();                              // the picture whole before a key is read
    FILE *in = lgbcio.in ? lgbcio.in : stdin;
    int c = std::fgetc(in);
    if (c == EOF)
        return -1;
    if (c != KEY_ESC)
        return (int)(signed char)c;
    int c2 = lg_byte_after_esc(in);
    if (c2 != '[' && c2 != 'O') {
        if (c2 != EOF)
            std::ungetc(c2, in);
        return KEY_ESC;
    }
    char buf[10];                               // ESC's successors: introducer + 7 bytes + NUL
    buf[0] = (char)c2;
    int n = 1;
    for (int i = 0; i < 7; ++i) {
        int b = std::fgetc(in);
        buf[n++] = (char)(b == EOF ? 0xFF : b); // end of input reads as 0xFF: never matches
        buf[n] = 0;
        for (const KeySeq &k : kKeys)
            if (std::strcmp(buf, k.seq) == 0)
                return k.code;
    }
    return -1;
}

//-----------------------------------------------------------------------------
// [SECTION] Page pause
//-----------------------------------------------------------------------------
// - lgspag()             wait for a key (or the timer); 0 when no key ended the wait
// - lg_line_end_within() the Enter that may follow a key, within a moment
// - lg_pause_prompt()    the message the pause prompts with

void lg_pause_prompt(int msg)
{
    lg_prompt_msg = msg > 0 ? msg : MSG_PAGE_PROMPT;
}

int lgspag()
{
    if (lggraf.batch || !lgdev->terminal)      // no keys but the terminal's
        return 0;
    lg_out_sync();                              // the page whole before the wait
    if (lggraf.auto_advance && !lggraf.last_page) {
        fd_set rd;
        FD_ZERO(&rd);
        FD_SET(0, &rd);
        struct timeval tv;
        tv.tv_sec = (time_t)(lggraf.wait_sec < 0 ? 0 : lggraf.wait_sec);
        long us = (long)(lggraf.wait_nsec / 1000);
        tv.tv_usec = us < 0 ? 0 : (us > 999999 ? 999999 : us);
        int r = select(1, &rd, nullptr, nullptr, &tv);
        if (r == 0)
            return 0;                           // the time ran out
        lggraf.auto_advance = 0;                // input (or a failed wait) ends timed advance
    }
    if (lggraf.prompt_mode)
        lgwmsg(lg_prompt_msg);
    if (lggraf.pause_notice)
        lgwmsg(MSG_PAGE_HELP);
    if (lgbcio.in == nullptr)
        lgbcio.in = stdin;
    lg_raw_mode mode;
    lg_raw_enter(&mode, lggraf.prompt_mode ? ECHO : 0);
    int key = linux_getch();
    lg_raw_leave(&mode);
    return key;
}

int lg_line_end_within(int ds)
{
    lg_out_sync();
    FILE *in = lgbcio.in ? lgbcio.in : stdin;
    lg_raw_mode mode;
    lg_raw_enter(&mode, lggraf.prompt_mode ? ECHO : 0, true);   // what was typed stays
    int c;
    if (mode.tty) {
        termios timed;                      // the raw mode with a read timer
        tcgetattr(0, &timed);
        timed.c_cc[VMIN] = 0;
        timed.c_cc[VTIME] = (cc_t)ds;
        tcsetattr(0, TCSANOW, &timed);
        c = std::fgetc(in);
        if (c == EOF && std::feof(in))
            std::clearerr(in);              // the time ran out: the input goes on
    } else {
        c = std::fgetc(in);                 // a file or a pipe: its next byte as it comes
        if (c != EOF && c != KEY_LF && c != KEY_CR) {
            std::ungetc(c, in);
            c = EOF;
        }
    }
    lg_raw_leave(&mode);
    if (c == EOF)
        return 0;
    return c == KEY_LF || c == KEY_CR ? 1 : -1;
}
