// dialog.cpp -- the viewer's options dialogue: keyword lines read one at a
// time and carried out at once.
// A line is KEY, a separator (":", "=" or a blank, each with blanks around
// it), and a value. A refused line is shown again with a marker: full stops
// and "?" under the offending character. Settings made by a refused line
// stay only for the PEN items before the fault.
// Angles are typed in degrees (optionally with G) or in radians with R, and
// reach defrot and defpun in the library's current angle unit.
// Records: lggraf (switches and viewer settings), lgbccf (factors, mirror,
// fitting, tiling; xform_ok cleared by every change the device transform
// derives from), lgbcpn.pen_map, lgbcfi (file name), lgtopz (keywords).
#include "viewer/zolint.h"

#include <cassert>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/genrle.h"
#include "core/zolcmn.h"
#include "input/stpiot.h"
#include "plot/genplt.h"
#include "zolfa.h"

constexpr int OPZ_LINE = 80;        // 79 characters and the NUL

constexpr int MSG_PROMPT = 71;
constexpr int MSG_ECHO   = 72;
constexpr int MSG_ABORT  = 73;
constexpr int MSG_BADLN  = 74;
constexpr int MSG_NOKEYS = 103;
constexpr int MSG_LIST_FIRST = 107; // the keyword list: a heading and 27 lines,
constexpr int MSG_LIST_LAST  = 120; //   two lines a message
static_assert(MSG_LIST_LAST - MSG_LIST_FIRST + 1 == (1 + LGTOPZ_NKEY + 1) / 2,
              "the list has a line for every keyword");

enum OpzKey {
    K_FIN = 1, K_FAT, K_FTX, K_FTY, K_PUN, K_SCH, K_SVR, K_STR, K_FIL, K_OUT,
    K_ABO, K_ROT, K_OPZ, K_PEN, K_SPO, K_BAT, K_MGX, K_MGY, K_DIM, K_XFI,
    K_YFI, K_SMX, K_SMY, K_PNS, K_SEC, K_ANI, K_QLT,
};
static_assert(K_QLT == LGTOPZ_NKEY, "one name per dialogue keyword");

//-----------------------------------------------------------------------------
// [SECTION] Value readers
//-----------------------------------------------------------------------------
// - lgvrfs()  yes/no character
// - lgdtbr()  a list of reals
// - lgdpnu()  pen map items p:d and p-q:d
// - lgdpun()  point symbol: flag[,symbol[,size[,angle[R|G]]]]
// Results: >= 0 success (characters used); -k stopped at offset k from the
// value start. A fault at the first character is reported as -1, since -0
// would read as success.

int lgvrfs(const char *text, int pos, uint8_t *flag)
{
    switch (text[pos]) {
    case '0': case 'F': case 'N': case 'f': case 'n':
        *flag = 0;
        return 1;
    case '1': case 'S': case 'T': case 'V': case 'Y':
    case 's': case 't': case 'v': case 'y':
        *flag = 1;
        return 1;
    default:
        *flag = 0;
        return -1;
    }
}

namespace {

// Why a line is refused: each reason is a catalogue message that prints the
// marker and the reason after it.
enum OpzWhy {
    WHY_KEYWORD   = 121,   // no such keyword
    WHY_SEPARATOR = 122,   // no blank, ":" or "=" after the keyword
    WHY_VALUE     = 123,   // the value is not of the keyword's form
    WHY_RANGE     = 124,   // a number outside the keyword's range
    WHY_NEVER     = 125,   // OPZ, which is never accepted
    WHY_LENGTH    = 126,   // a name missing or too long
};

OpzWhy lg_why = WHY_VALUE;   // the reason of the last fault found

int lg_fail_at(int off)
{
    lg_why = WHY_VALUE;
    return off > 0 ? -off : -1;
}

// The same for a number that was read but lies outside its range.
int lg_range_at(int off)
{
    lg_fail_at(off);
    lg_why = WHY_RANGE;
    return off > 0 ? -off : -1;
}

// Whether the number at text[from..to) has a digit before its exponent:
// blanks, a sign, then digits and a point. The number readers take a value
// without one ("x", "+", ".", "e5", blanks) for 0; the dialogue refuses it.
bool lg_has_digit(const char *text, int from, int to)
{
    int i = from;
    while (i < to && text[i] == ' ')
        ++i;
    if (i < to && (text[i] == '+' || text[i] == '-'))
        ++i;
    for (; i < to && ((text[i] >= '0' && text[i] <= '9') || text[i] == '.'); ++i)
        if (text[i] != '.')
            return true;
    return false;
}

// One number of a list at text[*p..end]: the reader result r (> 0: it ran to
// the end), *p advanced past what it used. False, *p unchanged, past the end
// of the value or when the number has no digit.
bool lg_next_int(const char *text, int *p, int end, int32_t *v, int *r)
{
    if (*p > end)
        return false;
    *r = lgdint(text, *p, end, v);
    int used = *r > 0 ? *r : -*r;
    if (!lg_has_digit(text, *p, *p + used))
        return false;
    *p += used;
    return true;
}

bool lg_next_real(const char *text, int *p, int end, double *v, int *r)
{
    if (*p > end)
        return false;
    *r = lgddbl(text, *p, end, v);
    int used = *r > 0 ? *r : -*r;
    if (!lg_has_digit(text, *p, *p + used))
        return false;
    *p += used;
    return true;
}

bool lg_is_sep(char c)
{
    return c == ',' || c == ' ';
}

// The field's character at p, NUL past its end: a reader may stop just past
// the field, and what lies there is not the field's.
char lg_char_at(const char *text, int p, int end)
{
    return p <= end ? text[p] : 0;
}

} // namespace

// Reals separated by a comma or a blank (a blank on either side of a comma
// is allowed); exactly count of them, nothing after the last. A fault is
// reported at the character where a number or a separator was wanted.
int lgdtbr(const char *text, int start, int end, double *values, int count)
{
    int p = start;
    for (int i = 0; i < count; ++i) {
        if (i > 0) {
            int q = p;
            if (q <= end && text[q] == ' ')
                ++q;
            if (q <= end && text[q] == ',')
                ++q;
            if (q == p || q > end)
                return lg_fail_at(q - start);
            p = q;
        }
        int r;
        if (!lg_next_real(text, &p, end, &values[i], &r))
            return lg_fail_at(p - start);
        if (r > 0 && i < count - 1)
            return lg_fail_at(p - start); // the list ended early
    }
    if (p <= end)
        return lg_fail_at(p - start);     // something after the last number
    return p - start;
}

int lgdpnu(const char *text, int start, int end)
{
    int p = start;
    for (;;) {
        int32_t lo, hi, dev;
        int r, at = p;
        if (!lg_next_int(text, &p, end, &lo, &r))
            return lg_fail_at(at - start);
        if (lo < 1 || lo > 255)
            return lg_range_at(p - start);
        if (r > 0)
            return p - start;             // a lone pen number: nothing to map
        hi = lo;
        if (lg_char_at(text, p, end) == '-') {
            at = ++p;
            if (!lg_next_int(text, &p, end, &hi, &r))
                return lg_fail_at(at - start);
            if (hi < lo || hi > 255)
                return lg_range_at(p - start);
            if (r > 0)
                return p - start;
        }
        if (lg_char_at(text, p, end) != ':')
            return lg_fail_at(p - start);
        at = ++p;
        if (!lg_next_int(text, &p, end, &dev, &r))
            return lg_fail_at(at - start);
        if (dev > lggraf.pen_limit)
            return lg_range_at(p - start);
        if (dev <= 0)
            dev = lggraf.pen_limit + 1;   // the pen is not drawn
        for (int i = lo; i <= hi; ++i)
            lgbcpn.pen_map[i] = dev;
        if (r > 0)
            return p - start;
        if (!lg_is_sep(lg_char_at(text, p, end)))
            return lg_fail_at(p - start);
        ++p;
    }
}

namespace {

// The angle unit of the library's angle arguments.
double lg_from_deg(double deg)
{
    return lgbcge.radians ? deg * lgbccs.deg_to_rad : deg;
}

double lg_from_rad(double rad)
{
    return lgbcge.radians ? rad : rad * lgbccs.rad_to_deg;
}

} // namespace

int lgdpun(const char *text, int start, int end)
{
    uint8_t yes;
    if (start > end || lgvrfs(text, start, &yes) < 0)   // an empty field holds no flag
        return lg_fail_at(0);
    lggraf.pt_symbol = yes;
    if (!yes)
        return 1;

    int32_t sym = 1;
    double size = 1.0, angle = 0.0;
    int p = start + 1, r, at;
    char unit;
    if (p > end)
        goto done;

    if (!lg_is_sep(lg_char_at(text, p, end)))
        return lg_fail_at(p - start);
    at = ++p;
    if (!lg_next_int(text, &p, end, &sym, &r))
        return lg_fail_at(at - start);
    if (sym < 1 || sym > 255)
        return lg_range_at(p - start);
    if (r > 0)
        goto done;

    if (!lg_is_sep(lg_char_at(text, p, end)))
        return lg_fail_at(p - start);
    at = ++p;
    if (!lg_next_real(text, &p, end, &size, &r))
        return lg_fail_at(at - start);
    if (r > 0)
        goto done;

    if (!lg_is_sep(lg_char_at(text, p, end)))
        return lg_fail_at(p - start);
    at = ++p;
    if (!lg_next_real(text, &p, end, &angle, &r))
        return lg_fail_at(at - start);
    unit = lg_char_at(text, p, end);
    if (r >= 0) {                         // as read: degrees
        angle = lg_from_deg(angle);
    } else if (unit == 'R' || unit == 'r') {
        angle = lg_from_rad(angle);
        ++p;                              // what follows the letter is ignored
    } else if (unit == 'G' || unit == 'g') {
        angle = lg_from_deg(angle);
        ++p;
    } else {
        return lg_fail_at(p - start);
    }
    defpun(sym, size, angle);
    return p - start;

done:
    defpun(sym, size, lg_from_deg(angle));
    return p - start;
}

//-----------------------------------------------------------------------------
// [SECTION] The dialogue
//-----------------------------------------------------------------------------
// - lgopz()  read and carry out keyword lines until FIN or Ctrl-Z

namespace {

// Whether the line asks for the keyword list: "?" or "HELP" (the first three
// letters are upper case already).
bool lg_opz_help(const char *line, int L)
{
    return (L == 1 && line[0] == '?') ||
           (L == 4 && std::memcmp(line, "HEL", 3) == 0 && (line[3] == 'P' || line[3] == 'p'));
}

// The keyword list, from the top left of a cleared screen.
void lg_opz_list()
{
    lg_place_list(true);
    for (int m = MSG_LIST_FIRST; m <= MSG_LIST_LAST; ++m)
        lgwmsg(m);
    lg_place_list(false);
}

// Where the value starts, from the separator after the keyword; -1 for a
// separator that is none.
int lg_value_start(const char *line)
{
    char c3 = line[3], c4 = line[4];
    if (c3 == 0)
        return 3;
    if (c3 == ':' || c3 == '=')
        return c4 == ' ' ? 5 : 4;
    if (c3 == ' ') {
        if (c4 == ':' || c4 == '=')
            return line[5] == ' ' ? 6 : 5;
        return 4;
    }
    return -1;
}

int lg_keyword(const char *line)
{
    for (int k = 0; k < LGTOPZ_NKEY; ++k)
        if (std::memcmp(lgtopz.key[k], line, 3) == 0)
            return k + 1;
    return 0;
}

// Message 74 with the line, then the marker under position pos with the
// reason after it (one message per reason).
void lg_opz_refuse(char *line, int pos, OpzWhy why)
{
    lgwmsg(MSG_BADLN, line);
    char mark[OPZ_LINE + 48];             // the position may lie past the line's end
    assert(pos >= 0 && pos <= (int)sizeof mark - 2);   // lg_opz_line's positions stay near it
    std::memset(mark, '.', (size_t)pos);
    mark[pos] = '?';
    mark[pos + 1] = 0;
    lgwmsg(why, mark);
}

// The dialogue's own end of the viewer: status 0, or 1 when nothing was
// shown and the last file tried failed.
[[noreturn]] void lg_opz_end(int msg)
{
    lgwmsg(msg);
    exit(lg_exit_status());
}

// Ends the process for the abort terminators; true for Ctrl-Z.
bool lg_opz_term(unsigned char t)
{
    if (t == TERM_CTL_D || t == TERM_ESC)
        lg_opz_end(MSG_ABORT);
    if (t == TERM_END)
        lg_opz_end(MSG_NOKEYS);
    return t == TERM_CTL_Z;
}

// A yes/no value at vs; false (and *err set) when it is not one.
bool lg_opz_yes_no(const char *line, int vs, uint8_t *flag, int *err)
{
    if (lgvrfs(line, vs, flag) < 0) {
        *err = vs + 1;
        lg_why = WHY_VALUE;
        return false;
    }
    return true;
}

// An error position with its reason.
int lg_opz_fault(int pos, OpzWhy why)
{
    lg_why = why;
    return pos;
}

// The value as a number filling it (lgddbl, lgdint) into *v, the reader's
// result in *r: -1, or the error position: the value's start when no digit
// was read (an empty value, "x", "+", "."), else where the reader stopped.
int lg_opz_real(const char *line, int vs, int end, double *v, int *r)
{
    *r = lgddbl(line, vs, end, v);
    lg_why = WHY_VALUE;
    if (!lg_has_digit(line, vs, vs + (*r > 0 ? *r : -*r)))
        return vs;
    return *r < 0 ? vs - *r : -1;
}

int lg_opz_int(const char *line, int vs, int end, int32_t *v, int *r)
{
    *r = lgdint(line, vs, end, v);
    lg_why = WHY_VALUE;
    if (!lg_has_digit(line, vs, vs + (*r > 0 ? *r : -*r)))
        return vs;
    return *r < 0 ? vs - *r : -1;
}

// Carries out one keyword line; returns -1 when done, -2 when the dialogue
// ends (FIN), or the error position.
int lg_opz_line(int key, char *line, int vs, int L)
{
    int end = L - 1, r, err = -1;
    int32_t n;
    double v;
    uint8_t f;

    switch (key) {
    case K_FIN:
        if (vs < L) {
            if (!lg_opz_yes_no(line, vs, &f, &err))
                return err;
            lggraf.end_park = f;
        }
        return -2;
    case K_FAT: case K_FTX: case K_FTY:
        if ((err = lg_opz_real(line, vs, end, &v, &r)) >= 0)
            return err;
        if (!(v > 0))
            return lg_opz_fault(vs + r, WHY_RANGE);
        if (key == K_FAT)
            deffat(v);
        else if (key == K_FTX)
            defftx(v);
        else
            deffty(v);
        return -1;
    case K_PUN:
        r = lgdpun(line, vs, end);
        return r < 0 ? vs - r : -1;
    case K_SCH: {
        double w[4];
        r = lgdtbr(line, vs, end, w, 4);
        if (r < 0)
            return vs - r;
        defsch(w[0], w[1], w[2], w[3]);
        return -1;
    }
    case K_SVR:
        if ((err = lg_opz_int(line, vs, end, &n, &r)) >= 0)
            return err;
        if (n < 0 || n > 99)
            return lg_opz_fault(vs + r, WHY_RANGE);
        lgbccf.tile_step = 2.0 - 0.02 * n;
        lgbccf.xform_ok = 0;
        return -1;
    case K_STR: {
        if (!lg_opz_yes_no(line, vs, &f, &err))
            return err;
        int m = f ? FIT_TILE : FIT_SHRINK;
        lgbccf.fit_mode = lgbccf.fit_mode < 0 ? -m : m;
        lgbccf.xform_ok = 0;
        return -1;
    }
    case K_FIL:
        if (L > 63)
            return lg_opz_fault(vs + 64, WHY_LENGTH);
        lgcpst(vs < L ? line + vs : "", lgbcfi.file_name, (int)sizeof lgbcfi.file_name);
        if (lgbcio.gfile)
            fclose(lgbcio.gfile);
        lgbcio.gfile = nullptr;
        lgbcfi.file_open = 0;
        return -1;
    case K_OUT: {
        int len = L - vs;
        if (L < 5 || L > 64 || len >= (int)sizeof lggraf.out_name)
            return lg_opz_fault(L, WHY_LENGTH);
        lggraf.out_len = lgcpst(line + vs, lggraf.out_name, (int)sizeof lggraf.out_name);
        return -1;
    }
    case K_ABO:
        lg_opz_end(MSG_ABORT);
    case K_ROT: {
        r = lgddbl(line, vs, end, &v);
        if (!lg_has_digit(line, vs, vs + (r > 0 ? r : -r)))
            return lg_opz_fault(vs, WHY_VALUE);   // "ROT R" is no angle
        if (r > 0) {
            defrot(lg_from_deg(v));
            return -1;
        }
        char c = line[vs - r];
        if (c == 'R' || c == 'r')
            defrot(lg_from_rad(v));
        else if (c == 'G' || c == 'g')
            defrot(lg_from_deg(v));
        else
            return lg_opz_fault(vs - r, WHY_VALUE);
        return -1;
    }
    case K_OPZ:
        return lg_opz_fault(vs, WHY_NEVER);
    case K_PEN:
        r = lgdpnu(line, vs, end);
        return r < 0 ? vs - r : -1;
    case K_SPO: case K_BAT: case K_SMX: case K_SMY: case K_ANI:
        if (!lg_opz_yes_no(line, vs, &f, &err))
            return err;
        if (key == K_SPO)
            lggraf.spo = f;
        else if (key == K_BAT)
            lggraf.batch = f;
        else if (key == K_ANI)
            lggraf.auto_advance = f;
        else {
            (key == K_SMX ? lgbccf.mirror_x : lgbccf.mirror_y) = f ? -1.0 : 1.0;
            lgbccf.xform_ok = 0;
        }
        return -1;
    case K_MGX: case K_MGY: case K_PNS: case K_QLT:
        if ((err = lg_opz_int(line, vs, end, &n, &r)) >= 0)
            return err;
        if (key == K_MGX)
            lggraf.mag_x = n;
        else if (key == K_MGY)
            lggraf.mag_y = n;
        else if (key == K_PNS)
            defpns(n);
        else
            defqlt(n);
        return -1;
    case K_DIM:
        if ((err = lg_opz_int(line, vs, end, &n, &r)) >= 0)
            return err;
        if (n < 1 || n > 10)
            return lg_opz_fault(vs + r, WHY_RANGE);
        lggraf.dim_index = n - 1;
        lggraf.scr_w = lggraf.dim_table[n - 1].w;
        lggraf.scr_h = lggraf.dim_table[n - 1].h;
        lgbccf.xform_ok = 0;
        return -1;
    case K_XFI: case K_YFI:
        if ((err = lg_opz_real(line, vs, end, &v, &r)) >= 0)
            return err;
        (key == K_XFI ? lggraf.end_x : lggraf.end_y) = v;
        return -1;
    case K_SEC:
        if ((err = lg_opz_real(line, vs, end, &v, &r)) >= 0)
            return err;
        if (!(v >= 0 && v < 2147483648.0))   // a wait select can take; no overflowing conversion
            return lg_opz_fault(vs + r, WHY_RANGE);
        lggraf.wait_sec = (int64_t)v;
        lggraf.wait_nsec = (int64_t)(std::fmod(v, 1.0) * 1000000000.0);
        return -1;
    }
    return lg_opz_fault(3, WHY_KEYWORD);
}

} // namespace

void lgopz()
{
    char line[OPZ_LINE];
    for (;;) {
        if (lggraf.opt_prompt)
            lgwmsg(MSG_PROMPT);
        std::memset(line, 0, sizeof line);   // bytes past the line read as NUL
        char term = 0;
        int len = lggraf.ansi_input ? lgrdst(line, OPZ_LINE, &term)
                                    : noansi_lgrdst(line, OPZ_LINE, &term);
        unsigned char t = (unsigned char)term;
        if (len <= 0) {
            if (lg_opz_term(t))
                return;
            continue;
        }
        if (len > OPZ_LINE - 1)
            len = OPZ_LINE - 1;
        int L = lgelbl(line, len);
        std::memset(line + L, 0, sizeof line - (size_t)L);
        for (int i = 0; i < 3; ++i)
            if (line[i] >= 'a' && line[i] <= 'z')
                line[i] = (char)(line[i] - 'a' + 'A');

        int err = -1, vs = lg_value_start(line);
        if (lg_opz_help(line, L)) {
            lg_opz_list();
        } else if (vs < 0) {
            err = lg_opz_fault(4, lg_keyword(line) ? WHY_SEPARATOR : WHY_KEYWORD);
        } else {
            if (!lggraf.opt_prompt)
                lgwmsg(MSG_ECHO, line);
            int key = lg_keyword(line);
            if (key == 0)
                err = lg_opz_fault(3, WHY_KEYWORD);
            else {
                err = lg_opz_line(key, line, vs, L);
                if (err == -2)
                    return;
            }
        }
        if (err >= 0)
            lg_opz_refuse(line, err, lg_why);
        if (lg_opz_term(t))
            return;
    }
}
