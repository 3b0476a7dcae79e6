// numin.cpp -- number readers over a field of a buffer, powers of ten, blank
// compaction, and the prompted entries with a default.
// Reader result for text[start..end]: > 0 the number filled the field (its
// length); <= 0 reading stopped at text[start - r]; an empty field gives
// end - start. No reader looks outside the field. The prompted entries print
// on stdout, read with lg_read_entry (the line editor or the terminal's own
// line input) and raise error 54 for a bad answer.
// Records: lggraf.ansi_input (through lg_read_entry; lgerr for error 54).
#include "input/stpiot.h"

#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/device.h"
#include "core/genrle.h"

namespace {

constexpr int LABEL_MAX   = 60;   // label characters shown in a prompt
constexpr int INT_LINE    = 10;   // answer buffer of an integer entry
constexpr int REAL_LINE   = 40;   // answer buffer of a real entry

bool lg_is_digit(char c) { return c >= '0' && c <= '9'; }
bool lg_is_sign(char c) { return c == '+' || c == '-'; }

// Field character at p, or NUL past the end of the field.
char lg_field_char(const char *text, int p, int end) { return p <= end ? text[p] : 0; }

int lg_magnitude(int r) { return r < 0 ? -r : r; }

// Steps *p over the blanks of the field and a sign after them; the character
// that stood there (the sign, if any).
char lg_lead(const char *text, int *p, int end)
{
    while (*p <= end && text[*p] == ' ')
        ++*p;
    char s = lg_field_char(text, *p, end);
    if (lg_is_sign(s))
        ++*p;
    return s;
}

// Copies the label, cut to LABEL_MAX characters, into lab[LABEL_MAX + 1].
void lg_cut_label(const char *label, char *lab)
{
    int i = 0;
    if (label)
        for (; i < LABEL_MAX && label[i]; ++i)
            lab[i] = label[i];
    lab[i] = 0;
}

} // namespace

//-----------------------------------------------------------------------------
// [SECTION] Readers
//-----------------------------------------------------------------------------
// - lgdlng()  integer, 64 bits
// - lgdint()  integer, low 32 bits
// - lgddbb()  a run of digits as a real
// - lgddbl()  real with fraction and exponent (letter E, e, D, d, or a sign alone)
// - lgdrea()  real narrowed to float

int lgdlng(const char *text, int start, int end, int64_t *value)
{
    *value = 0;
    if (end < start)
        return end - start;
    int p = start;
    char s = lg_lead(text, &p, end);
    if (p > end)
        return p - start;                            // blanks or a lone sign read as 0
    // Unsigned so that an overlong number wraps instead of overflowing.
    uint64_t v = 0;
    int r = 0;
    for (; p <= end; ++p) {
        if (!lg_is_digit(text[p])) {
            r = start - p;
            break;
        }
        v = v * 10u + (uint64_t)(text[p] - '0');
    }
    if (p > end)
        r = p - start;
    if (s == '-')
        v = 0u - v;
    *value = (int64_t)v;
    return r;
}

int lgdint(const char *text, int start, int end, int32_t *value)
{
    int64_t v;
    int r = lgdlng(text, start, end, &v);
    *value = (int32_t)(uint32_t)(uint64_t)v;         // the low 32 bits
    return r;
}

int lgddbb(const char *text, int start, int end, double *value)
{
    *value = 0.0;
    if (end < start)
        return end - start;
    for (int p = start; p <= end; ++p) {
        if (!lg_is_digit(text[p]))
            return start - p;
        *value = *value * 10.0 + (text[p] - '0');
    }
    return end - start + 1;
}

int lgddbl(const char *text, int start, int end, double *value)
{
    *value = 0.0;
    if (end < start)
        return end - start;
    int p = start;
    char s = lg_lead(text, &p, end);
    bool ok = false;
    if (p <= end) {                                  // else blanks or a lone sign: fails at p
        int r = lgddbb(text, p, end, value);
        p += lg_magnitude(r);
        ok = r > 0;
        bool exponent = !ok;
        if (!ok && text[p] == '.') {
            ++p;
            if (p > end) {
                ok = true;                           // "12." is 12
                exponent = false;
            } else {
                double f;
                int rf = lgddbb(text, p, end, &f);
                if (rf != 0) {
                    int m = lg_magnitude(rf);
                    *value += f * lgpow10(-m);
                    p += m;
                    ok = rf > 0;
                    exponent = !ok;
                }
            }
        }
        if (exponent) {
            char c = text[p];                        // p <= end here
            if (c != ' ' && c != '\t') {
                if (c == 'E' || c == 'e' || c == 'D' || c == 'd')
                    ++p;
                if (p <= end) {                      // else a letter with no digits
                    int32_t e;
                    int re = lgdint(text, p, end, &e);
                    if (re != 0) {
                        *value *= lgpow10(e);
                        p += lg_magnitude(re);
                        ok = re > 0;
                    }
                }
            }
        }
    }
    if (s == '-')
        *value = -*value;
    return ok ? p - start : start - p;
}

int lgdrea(const char *text, int start, int end, float *value)
{
    double v;
    int r = lgddbl(text, start, end, &v);
    *value = (float)v;
    return r;
}

//-----------------------------------------------------------------------------
// [SECTION] Powers of ten and blank compaction
//-----------------------------------------------------------------------------
// - lgpow10()  10^n by repeated multiplication or division
// - lgelbl()   TAB to blank, runs of blanks to one, trailing blanks removed

double lgpow10(int n)
{
    double r = 1.0;
    if (n > 0) {
        for (int i = 0; i < n; ++i) {
            r *= 10.0;
            if (std::isinf(r))
                break;                               // stays infinite: no need to go on
        }
    } else {
        for (int i = n; i < 0; ++i) {
            r /= 10.0;
            if (r == 0.0)
                break;                               // stays zero
        }
    }
    return r;
}

int lgelbl(char *text, int n)
{
    if (n <= 0)
        return 0;
    int  w = 0;
    bool after_blank = false;
    for (int i = 0; i < n; ++i) {
        char c = text[i] == '\t' ? ' ' : text[i];
        if (c == ' ' && after_blank)
            continue;
        text[w++] = c;
        after_blank = c == ' ';
    }
    while (w > 0 && text[w - 1] == ' ')
        --w;
    text[w] = 0;
    return w;
}

//-----------------------------------------------------------------------------
// [SECTION] Prompted entry
//-----------------------------------------------------------------------------
// - lgldln()  integer with a default, asked again until valid or empty
// - lgldin()  the same for a 32-bit integer
// - lglddb()  real with a default
// - lgldre()  the same for a float

namespace {

// The default as the prompt shows it, and the reader of an answer, by type.
void lg_show_default(char *num, size_t n, int64_t v) { snprintf(num, n, "%" PRId64, v); }
void lg_show_default(char *num, size_t n, double v) { snprintf(num, n, "%e", v); }
int lg_read_number(const char *t, int end, int64_t *v) { return lgdlng(t, 0, end, v); }
int lg_read_number(const char *t, int end, double *v) { return lgddbl(t, 0, end, v); }

// The prompted entry of both kinds: "label (default) : ", an answer of at
// most LINE - 1 characters, asked again until it is a number or empty.
template <int LINE, class T>
int lg_prompted(const char *label, T *value)
{
    char lab[LABEL_MAX + 1];
    lg_cut_label(label, lab);
    for (;;) {
        char num[64];
        lg_show_default(num, sizeof num, *value);
        lg_out_sync();                               // the picture before the prompt
        printf("%s (%s) : ", lab, num);
        char line[LINE], term;
        int len = lg_read_entry(line, LINE, &term);
        if (len <= 0)
            return 0;                                // empty: the default stands
        T v;
        int r = lg_read_number(line, len - 1, &v);
        if (r > 0) {
            *value = v;
            return r;
        }
        lgerr(ERR_INPUT);
        fputc('\n', stdout);
    }
}

} // namespace

int lgldln(const char *label, int64_t *value)
{
    return lg_prompted<INT_LINE>(label, value);
}

int lgldin(const char *label, int32_t *value)
{
    int64_t v = *value;
    int r = lgldln(label, &v);
    *value = (int32_t)(uint32_t)(uint64_t)v;
    return r;
}

int lglddb(const char *label, double *value)
{
    return lg_prompted<REAL_LINE>(label, value);
}

int lgldre(const char *label, float *value)
{
    double v = *value;
    int r = lglddb(label, &v);
    *value = (float)v;
    return r;
}
