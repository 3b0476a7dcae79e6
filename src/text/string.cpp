// string.cpp -- stroke text: size and direction, strings, control codes,
// alphabets and the glyph mapping.
// A string is drawn at the graphic current point lgbc2d.cur[0] and leaves it
// after its last character; control code 1 ends every string and undoes the
// size steps, case shift and raise/lower displacement. The glyphs themselves
// are drawn by lgsim(SIM_CHAR) (plot/genplt.cpp).
// Records: lgbcsa (settings), lgbcsg (geometry and state), lgbc2d.cur[0].
#include "text/string.h"

#include <cassert>
#include <cmath>
#include <cstdlib>

#include "api/kept.h"
#include "core/device.h"
#include "core/genrle.h"
#include "core/zolcmn.h"
#include "plot/genplt.h"

//-----------------------------------------------------------------------------
// [SECTION] Size, direction and alphabet
//-----------------------------------------------------------------------------
// - defdrs()         text size and direction; the 21 size steps
// - alfbet()         default alphabet 1..7
// - lg_glyph_code()  glyph code of a printable character code

constexpr double LG_TEXT_MAXSZ  = 255;    // largest text size

extern "C" int defdrs(double size, double angle)
{
    if (lg_keep_d(K_DEFDRS, size, angle))
        return 0;
    if (size == lgbcsa.text_size && angle == lgbcsa.text_angle)
        return 0;
    int r = 0;
    if (!(size > 0 && size <= LG_TEXT_MAXSZ)) {   // !(...) also refuses NaN
        lgerr(ERR_SIZE);
        r = ERR_SIZE;
    }
    double s = std::fabs(size);
    if (s == 0)
        s = 1;
    else if (!(s <= LG_TEXT_MAXSZ))
        s = LG_TEXT_MAXSZ;
    lgbcsa.text_size = s;

    double t = lgbccs.full_turn;
    double a = std::fmod(angle, t);
    if (a < 0)
        a += t;
    if (!(a < t))                                // -1e-20 + 360 rounds to a full turn
        a = 0;
    if (!lgbcge.radians)
        a *= lgbccs.deg_to_rad;
    lgbcsa.text_angle = a;

    double *st = lgbcsg.size_steps;
    st[LG_SIZE_NORMAL] = s;
    for (int k = LG_SIZE_NORMAL + 1; k <= LG_SIZE_MAX; ++k)
        st[k] = LG_SIZE_RATIO * st[k - 1];
    for (int k = LG_SIZE_NORMAL - 1; k >= 0; --k)
        st[k] = st[k + 1] / LG_SIZE_RATIO;
    lgbcsg.text_cos = std::cos(a);
    lgbcsg.text_sin = std::sin(a);
    lgbcsg.horizontal = a == 0;
    return r;
}

extern "C" void alfbet(int n)
{
    if (lg_keep(K_ALFBET, n))
        return;
    if (n < 1 || n > 7) {
        lgerr(ERR_ALPHABET);
        return;
    }
    lgbcsa.alphabet_base = (n - 1) * 64;
    lgbcsg.alphabet = (n - 1) * 64;
}

int lg_glyph_code(int c)
{
    int g = c & 0xFF;
    if (g >= 64 && g <= 127)
        g = (g + (lgbcsg.alphabet & 0xFF)) & 0xFF;
    if ((g & 32) == 0)
        g = (g + lgbcsg.case_shift) & 0xFF;
    return g;
}

//-----------------------------------------------------------------------------
// [SECTION] Control codes
//-----------------------------------------------------------------------------
// - lgcntr()  act on the control code in lgbcsa.cur_char

namespace {

inline int lg_size_index()
{
    int i = lgbcsg.size_index;
    assert(i >= 0 && i <= LG_SIZE_MAX);      // lginit and lgcntr keep it in the table
    return i;
}

// Moves the current point d (signed text scale) ten font units up the
// glyph's slanted y axis, and remembers the displacement for code 1.
void lg_raise(double d)
{
    double a = d * lgbcsg.char_f * LG_RAISE_UNITS;
    double b = a * lgbcsg.char_slant;
    double dx = b * lgbcsg.text_cos - a * lgbcsg.text_sin;
    double dy = b * lgbcsg.text_sin + a * lgbcsg.text_cos;
    lgbc2d.cur[0][0] += dx;
    lgbc2d.cur[0][1] += dy;
    lgbcsg.shift_x += dx;
    lgbcsg.shift_y += dy;
}

// The next stop of tab at *index; the index steps on, and stays at the last stop.
double lg_next_tab(const double *tab, int32_t *index)
{
    int i = *index;
    assert(i >= 0 && i <= LG_TAB_LAST);      // lginit and this routine keep it in the table
    *index = i + 1 > LG_TAB_LAST ? LG_TAB_LAST : i + 1;
    return tab[i];
}

} // namespace

void lgcntr()
{
    lgbcsg_rec &g = lgbcsg;
    double *cur = lgbc2d.cur[0];
    int c = lgbcsa.cur_char;
    int si = lg_size_index();
    double k = g.size_steps[si];

    if (c >= TXT_TAB && c <= TXT_NL && !g.horizontal) {   // tabs, margins, lines: horizontal only
        lgerr(ERR_TEXT_CODE);
        return;
    }
    switch (c) {
    case TXT_END:
        g.alphabet = lgbcsa.alphabet_base;
        g.case_shift = 0;
        g.size_index = LG_SIZE_NORMAL;
        cur[0] -= g.shift_x;
        cur[1] -= g.shift_y;
        lgbcpn.pen_state = -std::abs(lggraf.tek_pen);
        g.shift_x = 0;
        g.shift_y = 0;
        break;
    case TXT_SUP:
    case TXT_SUB:
        si = si + 1 > LG_SIZE_MAX ? LG_SIZE_MAX : si + 1;
        g.size_index = si;
        lg_raise(c == TXT_SUP ? g.size_steps[si] : -g.size_steps[si]);
        break;
    case TXT_UP:
        lg_raise(k);
        break;
    case TXT_DOWN:
        lg_raise(-k);
        break;
    case TXT_ESUB:                               // raised at this size, then larger
    case TXT_ESUP:
        lg_raise(c == TXT_ESUB ? k : -k);
        g.size_index = si - 1 < 0 ? 0 : si - 1;
        break;
    case TXT_BS: {
        double p = k * lgbcsa.char_pitch * g.char_xf;
        cur[0] -= p * g.text_cos;
        cur[1] -= p * g.text_sin;
        break;
    }
    case TXT_TAB:
        cur[0] = lg_next_tab(lgbcsa.htab, &g.htab_index);
        break;
    case TXT_LF:
        cur[1] -= lgbcsa.line_pitch * k;
        break;
    case TXT_VTAB:
        cur[1] = lg_next_tab(lgbcsa.vtab, &g.vtab_index);
        break;
    case TXT_HOME:
        cur[0] = g.margin[0];
        cur[1] = g.margin[3];
        g.htab_index = 0;
        g.vtab_index = 0;
        break;
    case TXT_CR:
        cur[0] = g.margin[0];
        g.htab_index = 0;
        break;
    case TXT_RLF:
        cur[1] += lgbcsa.line_pitch * k;
        break;
    case TXT_NL:
        cur[0] = g.margin[0];
        cur[1] -= lgbcsa.line_pitch * k;
        g.htab_index = 0;
        break;
    case TXT_ALF0:
        g.alphabet = 0;
        break;
    case TXT_ALF1:
        g.alphabet = 64;
        break;
    case TXT_ALF2:
        g.alphabet = 128;
        break;
    case TXT_UPPER:
        g.case_shift = 0;
        break;
    case TXT_LOWER:
        g.case_shift = 32;
        break;
    case TXT_SMALL:
        g.size_index = si + 1 > LG_SIZE_MAX ? LG_SIZE_MAX : si + 1;
        break;
    case TXT_BIG:
        g.size_index = si - 1 < 0 ? 0 : si - 1;
        break;
    default:
        lgerr(ERR_TEXT_CODE);
        break;
    }
}

//-----------------------------------------------------------------------------
// [SECTION] Strings
//-----------------------------------------------------------------------------
// - stralf()  draw a string with control codes at the graphic current point

extern "C" int stralf(const char *text, int len, double size, double angle)
{
    int r = defdrs(size, angle);
    lgbc2d_rec &d = lgbc2d;
    int m = d.mode < LG_NMODE ? d.mode : MODE_GRAPHIC;
    if (d.pos_code[m] != 0) {
        lgagrn(MODE_GRAPHIC);
        d.mode = MODE_GRAPHIC;
        if (d.pos_code[0] != 0) {
            lgerr(ERR_TEXT);
            return ERR_TEXT;
        }
        lgplot(PL_MOVE, d.cur[0][0], d.cur[0][1]);
    }
    lgbcsg.alphabet = lgbcsa.alphabet_base;
    if (lg_gr_on && !lgbcpn.pen_hidden) {       // the string as it stands, for its record
        int n = 0;
        while (text && n < len && text[n] != 0)
            ++n;
        lg_gr_send(GR_TEXT, d.cur[0][0], d.cur[0][1], text, n);
    }
    for (int i = 0; text && i < len && text[i] != 0; ++i) {   // a null text is empty
        int c = (uint8_t)text[i];
        lgbcsa.cur_char = (uint8_t)c;
        if (c < TXT_CHAR) {
            lgcntr();
        } else {
            lgbcsa.cur_char = (uint8_t)lg_glyph_code(c);
            lgsim(SIM_CHAR);
        }
    }
    lgbcsa.cur_char = TXT_END;
    lgcntr();
    lgbcsa.cur_char = 0;
    return r;
}
