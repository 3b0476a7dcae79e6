// stpiot.h -- terminal input: key decoding, line editors, page pause,
// number parsing and prompted entry.
#pragma once

#include <cstdint>
#include <termios.h>

// Keys of one byte that the readers act on, as linux_getch returns them.
constexpr int KEY_NONE  = -1;      // end of input, or a sequence not recognised
constexpr int KEY_CTL_D = 4;
constexpr int KEY_BS    = 8;
constexpr int KEY_TAB   = 9;
constexpr int KEY_LF    = 10;
constexpr int KEY_CR    = 13;
constexpr int KEY_CTL_U = 21;
constexpr int KEY_CTL_X = 24;
constexpr int KEY_CTL_Z = 26;
constexpr int KEY_ESC   = 27;
constexpr int KEY_TILDE = 126;
constexpr int KEY_DEL   = 127;

// Line terminators the line readers store in *term (read it as unsigned char).
constexpr int TERM_CTL_D = KEY_CTL_D;   // Ctrl-D
constexpr int TERM_LF    = KEY_LF;      // line feed
constexpr int TERM_CR    = KEY_CR;      // carriage return
constexpr int TERM_CTL_Z = KEY_CTL_Z;   // Ctrl-Z; from noansi_lgrdst also a line cut by
                                        //   the buffer (the rest follows)
constexpr int TERM_ESC   = KEY_ESC;     // ESC
constexpr int TERM_END   = 255;         // cursor down, or the end of the input

// Key codes of the recognised escape sequences (low byte ESC, high byte the key).
constexpr int KEY_F1 = 0x4A1B, KEY_F2 = 0x4B1B, KEY_F3 = 0x4C1B, KEY_F4 = 0x4D1B;
constexpr int KEY_SF1 = 0x401B, KEY_SF2 = 0x411B, KEY_SF3 = 0x421B, KEY_SF4 = 0x431B;
constexpr int KEY_F5 = 0x4E1B, KEY_F6 = 0x4F1B, KEY_F7 = 0x501B, KEY_F8 = 0x511B;
constexpr int KEY_F9 = 0x521B, KEY_F10 = 0x531B;
constexpr int KEY_SF5 = 0x441B, KEY_SF6 = 0x041B, KEY_SF7 = 0x461B, KEY_SF8 = 0x471B;
constexpr int KEY_SF9 = 0x481B, KEY_SF10 = 0x491B;
constexpr int KEY_HOME = 0x551B, KEY_END = 0x581B, KEY_INSERT = 0x541B;
constexpr int KEY_PGUP = 0x561B, KEY_DELETE = 0x571B, KEY_PGDN = 0x591B;
constexpr int KEY_UP = 0x5A1B, KEY_LEFT = 0x5B1B, KEY_DOWN = 0x5C1B, KEY_RIGHT = 0x5D1B;
constexpr int KEY_BACKTAB = 0x5E09;

// Raw keyboard mode of descriptor 0, the one resource rule of the input:
// the terminal's attributes are saved before every raw read and restored
// after it, both with TCSAFLUSH. When descriptor 0 is not a terminal nothing
// is switched and the input is read as it is. In between, SIGINT, SIGTERM,
// SIGQUIT and SIGHUP restore the attributes and then end the process as
// they would; SIGTSTP restores them before the process stops, SIGCONT puts
// the raw mode back (raw.cpp; signals at their default action only).
struct lg_raw_mode {
    termios saved;                 // the attributes before the switch
    bool    tty;                   // they could be read: there is something to restore
};
// Saves the attributes and sets c_lflag to lflag; the input typed ahead is
// dropped, the kernel's by TCSAFLUSH and what stdio already holds of it too,
// unless keep asks for it to stay (TCSANOW: a key that belongs to the last).
void lg_raw_enter(lg_raw_mode *m, tcflag_t lflag, bool keep = false);
// Restores the saved attributes; drop also drops what stdio holds of the
// input that came after the read.
void lg_raw_leave(const lg_raw_mode *m, bool drop = false);
namespace zol {
// Tests only (null in the programs): the stop handler calls it when the
// process has gone on after SIGTSTP, once the handler is in place for the
// next stop; a test stops the process again from here.
extern void (*lg_raw_resumed)();
} // namespace zol
using zol::lg_raw_resumed;

int  linux_getch();                        // the next key code; KEY_NONE at the end

// Line input: the line's length; *term the terminator (TERM_), n the buffer.
int  lgrdst(char *line, int n, char *term);         // the line editor, with history
int  noansi_lgrdst(char *line, int n, char *term);  // the terminal's own line discipline
int  lgrdne(char *line, int n, char *term);         // raw, without echo
// A short answer (the opening question, a page number, a prompted number):
// lgrdst when lggraf.ansi_input is set, else noansi_lgrdst, whose line is cut
// to the buffer with the rest of it dropped; a Ctrl-D on a terminal ends the
// answer, not the input.
int  lg_read_entry(char *line, int n, char *term);
void lgclrs();                             // clear the text screen

int  lgspag();                             // the page pause: the key, 0 when none ended it
void lg_pause_prompt(int msg);             // its prompt: message msg, 0 the page prompt (53)
// After a key of the page pause: whether the next key, typed within ds
// tenths of a second, ends a line (CR or LF, then taken): 1 it does, 0 none
// came, -1 another key came (taken). Input that is not a terminal gives its
// next byte at once: a line end is taken, any other byte stays for the next
// reader (0).
int  lg_line_end_within(int ds);

// Number readers over text[start..end]: > 0 the number filled the field (its
// length), <= 0 it stopped at text[start - r].
int    lgdlng(const char *text, int start, int end, int64_t *value);   // integer
int    lgdint(const char *text, int start, int end, int32_t *value);   // its low 32 bits
int    lgddbb(const char *text, int start, int end, double *value);    // digits as a real
int    lgddbl(const char *text, int start, int end, double *value);    // real, exponent too
int    lgdrea(const char *text, int start, int end, float *value);     // narrowed to float
double lgpow10(int n);                     // 10^n by repeated steps
int    lgelbl(char *text, int n);          // blanks folded, trailing ones cut; the length
// Prompted entry: label and default shown, asked again (error 54) until the
// answer is a number or empty (the default stands, result 0).
int    lgldln(const char *label, int64_t *value);
int    lgldin(const char *label, int32_t *value);
int    lglddb(const char *label, double *value);
int    lgldre(const char *label, float *value);
