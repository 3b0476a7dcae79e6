// lined.cpp -- line input: the ANSI line editor with its history, plain line
// input, input without echo, the short entries' reader, and the text-screen
// clear.
// Keys come from lgbcio.in through linux_getch (stdin when lgbcio.in is null);
// echo, cursor sequences and the bell go to stdout. The raw readers switch
// descriptor 0 to c_lflag = 0 and back with lg_raw_enter and lg_raw_leave.
// Records: lginbf (history), lgbcio.in, lggraf.ansi_input.
#include "input/stpiot.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <unistd.h>

#include "core/device.h"
#include "core/zolcmn.h"

namespace {

constexpr int HIST_LINES = 16;    // lines kept in lginbf
constexpr int HIST_BYTES = 256;   // bytes of lginbf.text in use at most

void lg_bell()
{
    fputc(7, stdout);
}

// Typed characters: TAB and 32..125 (126 is never stored).
bool lg_typable(int key)
{
    return key == KEY_TAB || (key >= 32 && key <= 125);
}

// The input has ended: at end of file, or failing (a hung-up terminal reports
// a read error forever, which must end the line as well).
bool lg_input_gone()
{
    return feof(lgbcio.in) || ferror(lgbcio.in);
}

//-----------------------------------------------------------------------------
// [SECTION] History
//-----------------------------------------------------------------------------
// - lg_hist_store()  put a finished line in front, dropping old lines to fit

void lg_hist_store(const char *line, int len)
{
    if (len < 2 || len > HIST_BYTES - 1)
        return;
    int   ln = len + 1;                              // with its NUL
    char *base = lginbf.text;
    int   k = lginbf.count;
    char *new_end = base + ln;                       // (text_end is null while empty)
    if (k > 0) {
        new_end = lginbf.text_end + ln;
        while (k > HIST_LINES - 1 || new_end - base > HIST_BYTES) {
            --k;                                     // drop the oldest kept line
            new_end = lginbf.entry[k] + ln;
            if (k == 0)
                break;
        }
    }
    if (k == 0) {
        lginbf.entry[0] = base;
        memcpy(base, line, (size_t)ln);
        lginbf.text_end = base + ln;
        lginbf.count = 1;
        return;
    }
    memmove(base + ln, base, (size_t)(new_end - ln - base));   // the k kept lines
    for (int j = k; j >= 1; --j)
        lginbf.entry[j] = lginbf.entry[j - 1] + ln;
    memcpy(base, line, (size_t)ln);
    lginbf.entry[0] = base;
    lginbf.text_end = new_end;
    lginbf.count = k + 1;
}

} // namespace

//-----------------------------------------------------------------------------
// [SECTION] Line editor
//-----------------------------------------------------------------------------
// - lgrdst()  edit one line with echo, cursor keys and history recall

int lgrdst(char *line, int n, char *term)
{
    lg_out_sync();                              // the picture whole before the line
    fflush(stdout);
    if (!lgbcio.in)
        lgbcio.in = stdin;
    if (n < 2)
        return 0;

    lg_raw_mode mode;
    lg_raw_enter(&mode, 0);                          // no canonical mode, echo, signal keys
    line[0] = 0;
    int  end = 0, cursor = 0, pos = 0;
    bool insert = true, recalled = false, redraw = true;
    int  hist = -1;

    for (;;) {
        if (redraw) {
            if (cursor < pos)
                printf("\x1b[%dD%s", pos - cursor, line + cursor);
            else if (cursor > pos || cursor < end)
                printf("%s", line + pos);
            fputs("\x1b[K", stdout);
            if (cursor < end)
                printf("\x1b[%dD", end - cursor);
            pos = cursor;
        }
        redraw = true;
        fflush(stdout);
        int key = linux_getch();

        if (lg_typable(key)) {
            if (end == n - 1) {
                lg_bell();                           // buffer full: key dropped
            } else {
                if (cursor == end) {
                    line[end++] = (char)key;
                    line[end] = 0;
                } else if (insert) {
                    memmove(line + cursor + 1, line + cursor, (size_t)(end - cursor + 1));
                    line[cursor] = (char)key;
                    ++end;
                } else {
                    line[cursor] = (char)key;
                }
                ++cursor;
                recalled = false;
            }
            continue;
        }
        switch (key) {
        case KEY_TILDE:
            recalled = false;
            break;
        case KEY_BS:
        case KEY_DEL:
            if (cursor > 0) {
                --cursor;
                memmove(line + cursor, line + cursor + 1, (size_t)(end - cursor));
                --end;
            }
            recalled = false;
            break;
        case KEY_DELETE:
            if (cursor < end) {
                memmove(line + cursor, line + cursor + 1, (size_t)(end - cursor));
                --end;
            }
            recalled = false;
            break;
        case KEY_CTL_U:
        case KEY_CTL_X:
            end = cursor = 0;
            line[0] = 0;
            recalled = false;
            break;
        case KEY_HOME:
            cursor = 0;
            recalled = false;
            break;
        case KEY_END:
            cursor = end;
            recalled = false;
            break;
        case KEY_LEFT:
            if (cursor > 0) {
                --cursor;
                --pos;
                printf("\x1b[%dD", 1);
            }
            redraw = false;
            break;
        case KEY_RIGHT:
            if (cursor < end) {
                ++cursor;
                ++pos;
                printf("\x1b[%dC", 1);
            }
            redraw = false;
            break;
        case KEY_INSERT:
            insert = !insert;
            redraw = false;
            break;
        case KEY_UP:
            hist = hist + 1 < lginbf.count ? hist + 1 : 0;
            if (lginbf.count == 0) {
                hist = -1;
                lg_bell();
                break;
            }
            if (pos > 0)
                printf("\x1b[%dD", pos);
            strncpy(line, lginbf.entry[hist], (size_t)(n - 1));
            line[n - 1] = 0;                         // cut to the buffer
            end = cursor = (int)strlen(line);
            pos = 0;
            recalled = true;
            break;
        case KEY_CTL_D:
        case KEY_LF:
        case KEY_CR:
        case KEY_CTL_Z:
        case KEY_ESC:
            *term = (char)key;
            goto finish;
        case KEY_DOWN:
        case KEY_NONE:
            *term = (char)TERM_END;
            goto finish;
        default:
            lg_bell();
            redraw = false;
            break;
        }
    }

finish:
    if (!recalled)
        lg_hist_store(line, end);
    fputc('\n', stdout);
    fflush(stdout);
    lg_raw_leave(&mode);
    return end;
}

//-----------------------------------------------------------------------------
// [SECTION] Plain and silent line input
//-----------------------------------------------------------------------------
// - noansi_lgrdst()  one line through the terminal's own line discipline
// - lgrdne()         one line without echo (the graphics screen stays clean)
// - lg_read_entry()  a short answer, through the editor or the plain input
// - lgclrs()         clear the text screen

int noansi_lgrdst(char *line, int n, char *term)
{
    lg_out_sync();                              // the picture whole before the line
    if (!lgbcio.in)
        lgbcio.in = stdin;
    if (n <= 0)
        return 0;
    if (!fgets(line, n, lgbcio.in)) {
        line[0] = 0;
        *term = (char)TERM_END;                      // end of input, as lgrdst
        return 0;
    }
    int i = 0;
    for (; line[i]; ++i) {
        if (line[i] == '\n' || line[i] == '\r') {
            *term = line[i];
            line[i] = 0;
            return i;
        }
    }
    // No line end: the line was cut by the buffer (26, the rest follows), or
    // the input ended after its last characters (255).
    *term = (char)(feof(lgbcio.in) || ferror(lgbcio.in) ? TERM_END : TERM_CTL_Z);
    return i;
}

int lgrdne(char *line, int n, char *term)
{
    lg_out_sync();                              // the picture whole before the line
    if (n < 2)
        return 0;
    line[0] = 0;
    fflush(stdout);
    if (!lgbcio.in)
        lgbcio.in = stdin;
    lg_raw_mode mode;
    lg_raw_enter(&mode, 0);
    int len = 0;
    for (;;) {
        fflush(stdout);
        int key = linux_getch();
        if (lg_typable(key)) {
            if (len == n - 1) {
                lg_bell();
            } else {
                line[len++] = (char)key;
                line[len] = 0;
            }
            continue;
        }
        switch (key) {
        case KEY_TILDE:
            break;
        case KEY_BS:
        case KEY_DEL:
        case KEY_LEFT:
            if (len > 0)
                line[--len] = 0;
            break;
        case KEY_CTL_U:
        case KEY_CTL_X:
            len = 0;
            line[0] = 0;
            break;
        case KEY_LF:
        case KEY_CR:
        case KEY_CTL_Z:
        case KEY_ESC:
            *term = (char)key;
            fflush(stdout);
            lg_raw_leave(&mode);
            return len;
        default:
            if (key == KEY_NONE && lg_input_gone()) {
                *term = (char)TERM_END;
                fflush(stdout);
                lg_raw_leave(&mode);
                return len;
            }
            lg_bell();
            break;
        }
    }
}

int lg_read_entry(char *line, int n, char *term)
{
    if (lggraf.ansi_input)
        return lgrdst(line, n, term);
    if (n < 2)
        return 0;
    int len = noansi_lgrdst(line, n, term);
    FILE *in = lgbcio.in;
    if ((unsigned char)*term == TERM_CTL_Z && len == n - 1) {
        int c;                                       // cut by the buffer: drop the rest
        while ((c = fgetc(in)) != EOF && c != '\n' && c != '\r') {}
    }
    if (feof(in) && isatty(fileno(in)))
        clearerr(in);                                // Ctrl-D on a terminal ends this line only
    return len;
}

void lgclrs()
{
    lg_out_sync();                              // the picture whole before the line
    fflush(stdout);                                  // keep what was written before
    int rc = system("clear");
    (void)rc;
}
