// zoldat.cpp -- the data-file compiler: readable sources in data/ to zolfa.dat.
//
//   zoldat -d DATADIR [--override FILE] [-v] -o OUT
//
// Reads DATADIR/records.txt (every field of the nine record images filled
// from it), DATADIR/errors.txt (the 81 error-control words), DATADIR/messages.txt
// (the catalogue: messages 0..105 and any up to 255) and DATADIR/font.txt (the stroke glyphs), checks
// every value it writes (also against the ranges the program loads) and
// writes the data file: header, ten images, message index, message records. Any fault stops it with "FILE:LINE: what" and exit 1,
// so a bad source fails the build. OUT is written only when everything is
// checked, under a temporary name renamed onto it (a device is written in
// place): a failure leaves the old file as it was. An --override file (tests) uses the syntax
// of records.txt and may also hold [errors], [messages] and [header] sections;
// a first line "!unchecked" lets it store values the checks would refuse (to
// make damaged data files for the tests): it then says "FILE: unchecked" in
// one line on standard output, and with -v lists each check it waived.
//
// The compiler fills the run-time's own record structs (src/core/zolcmn.h), so
// the images have exactly the layout the program reads.
#include <cerrno>
#include <cmath>
#include <cstdarg>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/genrle.h"
#include "core/outfil.h"
#include "core/verdat.h"
#include "core/zolcmn.h"

namespace {

//-----------------------------------------------------------------------------
// [SECTION] Diagnostics
//-----------------------------------------------------------------------------
bool g_unchecked = false;
bool g_verbose = false;
int  g_waived = 0;            // checks waived by an "!unchecked" override

[[noreturn]] void fail(const std::string &where, const char *fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    std::fprintf(stderr, "%s: ", where.c_str());
    std::vfprintf(stderr, fmt, ap);
    std::fprintf(stderr, "\n");
    va_end(ap);
    std::exit(1);
}

// A check the "!unchecked" overrides may waive.
void check(bool ok, const std::string &where, const std::string &what)
{
    if (ok)
        return;
    if (g_unchecked) {
        ++g_waived;
        if (g_verbose)
            std::printf("%s: waived: %s\n", where.c_str(), what.c_str());
        return;
    }
    fail(where, "%s", what.c_str());
}

//-----------------------------------------------------------------------------
// [SECTION] Record field table
//-----------------------------------------------------------------------------
enum FType { T_F64, T_I64, T_I32, T_U8, T_CHR };

struct Field {
    const char *rec;
    const char *name;
    FType type;
    int count;        // number of values (T_CHR: bytes including the NUL)
    size_t offset;
    double lo, hi;    // accepted range of every value
};

lgbccs_rec img_lgbccs;
lgbcge_rec img_lgbcge;
lgbc2d_rec img_lgbc2d;
lgbcsa_rec img_lgbcsa;
lgbcsg_rec img_lgbcsg;
lgbccf_rec img_lgbccf;
lgbcpn_rec img_lgbcpn;
lgbccr_rec img_lgbccr;
lggraf_rec img_lggraf;
lgbcer_rec img_lgbcer;

struct RecInfo {
    const char *name;
    void *img;
    size_t size;
};
const RecInfo kRecs[] = {
    {"lgbccs", &img_lgbccs, sizeof img_lgbccs}, {"lgbcge", &img_lgbcge, sizeof img_lgbcge},
    {"lgbc2d", &img_lgbc2d, sizeof img_lgbc2d}, {"lgbcsa", &img_lgbcsa, sizeof img_lgbcsa},
    {"lgbcsg", &img_lgbcsg, sizeof img_lgbcsg}, {"lgbccf", &img_lgbccf, sizeof img_lgbccf},
    {"lgbcpn", &img_lgbcpn, sizeof img_lgbcpn}, {"lggraf", &img_lggraf, sizeof img_lggraf},
    {"lgbcer", &img_lgbcer, sizeof img_lgbcer},
};

constexpr double BIG = 1e300;
constexpr double I32MAX = 2147483647.0, I32MIN = -2147483648.0;

#define FLD(r, f, t, n, lo, hi) {#r, #f, t, n, offsetof(r##_rec, f), lo, hi}
const Field kFields[] = {
    FLD(lgbccs, pi, T_F64, 1, 3.14, 3.15),
    FLD(lgbccs, full_turn, T_F64, 1, 6.28, 360),
    FLD(lgbccs, deg_to_rad, T_F64, 1, 0.0174, 0.0175),
    FLD(lgbccs, rad_to_deg, T_F64, 1, 57.29, 57.30),
    FLD(lgbccs, fstep, T_F64, 21, 1e-9, BIG),

    FLD(lgbcge, page_wmax, T_F64, 1, 1e-9, BIG),
    FLD(lgbcge, page_hmax, T_F64, 1, 1e-9, BIG),
    FLD(lgbcge, gfile_res_x, T_F64, 1, 1e-9, BIG),
    FLD(lgbcge, gfile_res_y, T_F64, 1, 1e-9, BIG),
    FLD(lgbcge, page, T_I32, 1, -1, 65535),
    FLD(lgbcge, dash, T_I32, 11, -127, 127),
    FLD(lgbcge, radians, T_U8, 1, 0, 1),
    FLD(lgbcge, err_switch, T_U8, 1, 0, 1),
    FLD(lgbcge, cur_pen, T_U8, 1, 0, 255),

    FLD(lgbc2d, win, T_F64, 12, -BIG, BIG),
    FLD(lgbc2d, tw, T_F64, 4, -BIG, BIG),
    FLD(lgbc2d, cur, T_F64, 6, -BIG, BIG),
    FLD(lgbc2d, scale_x, T_F64, 1, -BIG, BIG),
    FLD(lgbc2d, scale_y, T_F64, 1, -BIG, BIG),
    FLD(lgbc2d, inv_scale_x, T_F64, 1, -BIG, BIG),
    FLD(lgbc2d, inv_scale_y, T_F64, 1, -BIG, BIG),
    FLD(lgbc2d, sym_size, T_F64, 1, 0, 255),
    FLD(lgbc2d, sym_angle, T_F64, 1, 0, 6.2832),
    FLD(lgbc2d, sym_cos, T_F64, 1, -1, 1),
    FLD(lgbc2d, sym_sin, T_F64, 1, -1, 1),
    FLD(lgbc2d, out_err, T_I32, 3, 1, 81),
    FLD(lgbc2d, pos_code, T_I32, 3, 0, 15),
    FLD(lgbc2d, mode, T_U8, 1, 0, 2),
    FLD(lgbc2d, coord_type, T_U8, 1, 1, 255),
    FLD(lgbc2d, xform_ok, T_U8, 1, 0, 1),
    FLD(lgbc2d, sym_code, T_U8, 1, 1, 255),

    FLD(lgbcsa, htab, T_F64, 33, -BIG, BIG),
    FLD(lgbcsa, vtab, T_F64, 33, -BIG, BIG),
    FLD(lgbcsa, char_lim, T_F64, 1, 1, 255),
    FLD(lgbcsa, slant_div, T_F64, 1, 1e-9, BIG),
    FLD(lgbcsa, text_size, T_F64, 1, 1e-9, 255),
    FLD(lgbcsa, text_angle, T_F64, 1, 0, 6.2832),
    FLD(lgbcsa, char_pitch, T_I32, 1, 7, 255),
    FLD(lgbcsa, line_pitch, T_I32, 1, 14, 255),
    FLD(lgbcsa, alphabet_base, T_I32, 1, 0, 384),
    FLD(lgbcsa, cur_char, T_U8, 1, 0, 255),

    FLD(lgbcsg, size_steps, T_F64, 21, 1e-12, BIG),
    FLD(lgbcsg, text_cos, T_F64, 1, -1, 1),
    FLD(lgbcsg, text_sin, T_F64, 1, -1, 1),
    FLD(lgbcsg, char_xf, T_F64, 1, 1e-9, BIG),
    FLD(lgbcsg, char_f, T_F64, 1, 1e-9, BIG),
    FLD(lgbcsg, char_slant, T_F64, 1, -255, 255),
    FLD(lgbcsg, shift_x, T_F64, 1, -BIG, BIG),
    FLD(lgbcsg, shift_y, T_F64, 1, -BIG, BIG),
    FLD(lgbcsg, margin, T_F64, 4, -BIG, BIG),
    FLD(lgbcsg, size_index, T_I32, 1, 0, 20),
    FLD(lgbcsg, alphabet_set, T_I32, 8, 0, 255),
    FLD(lgbcsg, alphabet, T_I32, 1, 0, 384),
    FLD(lgbcsg, htab_index, T_I32, 1, 0, 32),
    FLD(lgbcsg, vtab_index, T_I32, 1, 0, 32),
    FLD(lgbcsg, text_pen, T_I32, 1, 0, 255),
    FLD(lgbcsg, case_shift, T_U8, 1, 0, 32),
    FLD(lgbcsg, horizontal, T_U8, 1, 0, 1),

    FLD(lgbccf, scr_win, T_F64, 4, 0, 1023),
    FLD(lgbccf, dev_cx, T_F64, 1, -BIG, BIG),
    FLD(lgbccf, dev_cy, T_F64, 1, -BIG, BIG),
    FLD(lgbccf, base_x, T_F64, 1, 1e-9, BIG),
    FLD(lgbccf, base_y, T_F64, 1, 1e-9, BIG),
    FLD(lgbccf, kx, T_F64, 1, -BIG, BIG),
    FLD(lgbccf, ky, T_F64, 1, -BIG, BIG),
    FLD(lgbccf, grl_win, T_F64, 4, -BIG, BIG),
    FLD(lgbccf, ctr_x, T_F64, 1, -BIG, BIG),
    FLD(lgbccf, ctr_y, T_F64, 1, -BIG, BIG),
    FLD(lgbccf, fac_x, T_F64, 1, 1e-9, BIG),
    FLD(lgbccf, fac_y, T_F64, 1, 1e-9, BIG),
    FLD(lgbccf, tile_dx, T_F64, 1, -BIG, BIG),
    FLD(lgbccf, tile_dy, T_F64, 1, -BIG, BIG),
    FLD(lgbccf, ext_w, T_F64, 1, -BIG, BIG),
    FLD(lgbccf, ext_h, T_F64, 1, -BIG, BIG),
    FLD(lgbccf, dev_w_pic, T_F64, 1, -BIG, BIG),
    FLD(lgbccf, dev_h_pic, T_F64, 1, -BIG, BIG),
    FLD(lgbccf, fwd, T_F64, 4, -BIG, BIG),
    FLD(lgbccf, inv, T_F64, 4, -BIG, BIG),
    FLD(lgbccf, dash_from, T_F64, 2, -BIG, BIG),
    FLD(lgbccf, prev_dev, T_F64, 2, -BIG, BIG),
    FLD(lgbccf, last_sent, T_F64, 2, -BIG, BIG),
    FLD(lgbccf, rot_angle, T_F64, 1, -6.2832, 6.2832),
    FLD(lgbccf, rot_cos, T_F64, 1, -1, 1),
    FLD(lgbccf, rot_sin, T_F64, 1, -1, 1),
    FLD(lgbccf, dash_left, T_F64, 1, -BIG, BIG),
    FLD(lgbccf, tile_step, T_F64, 1, 0.02, 2.0),
    FLD(lgbccf, pt_size, T_F64, 1, 0, 255),
    FLD(lgbccf, pt_angle, T_F64, 1, 0, 6.2832),
    FLD(lgbccf, pt_cos, T_F64, 1, -1, 1),
    FLD(lgbccf, pt_sin, T_F64, 1, -1, 1),
    FLD(lgbccf, mirror_x, T_F64, 1, -1, 1),
    FLD(lgbccf, mirror_y, T_F64, 1, -1, 1),
    FLD(lgbccf, prev_code, T_I32, 1, 0, 15),
    FLD(lgbccf, fit_mode, T_I32, 1, -5, 5),
    FLD(lgbccf, prev_mode, T_I32, 1, 0, 4),
    FLD(lgbccf, dash_idx, T_I32, 1, -1, 10),
    FLD(lgbccf, tiles_x, T_I32, 1, 1, 1000),
    FLD(lgbccf, tiles_y, T_I32, 1, 1, 1000),
    FLD(lgbccf, pt_code, T_I32, 1, 1, 255),
    FLD(lgbccf, xform_ok, T_U8, 1, 0, 1),

    FLD(lgbcpn, pen_state, T_I32, 1, -255, 255),
    FLD(lgbcpn, cur_lpen, T_I32, 1, 1, 255),
    FLD(lgbcpn, pen_hidden, T_U8, 1, 0, 1),

    FLD(lggraf, scr_w, T_F64, 1, 1, 1023),
    FLD(lggraf, scr_h, T_F64, 1, 1, 1023),
    FLD(lggraf, dev_w, T_F64, 1, 1, 1024),
    FLD(lggraf, dev_h, T_F64, 1, 1, 1024),
    FLD(lggraf, dev_xres, T_F64, 1, 1e-9, BIG),
    FLD(lggraf, dev_yres, T_F64, 1, 1e-9, BIG),
    FLD(lggraf, dim_table, T_F64, 20, 1, 1023),
    FLD(lggraf, end_x, T_F64, 1, -BIG, BIG),
    FLD(lggraf, end_y, T_F64, 1, -BIG, BIG),
    FLD(lggraf, wait_sec, T_I64, 1, 0, 86400),
    FLD(lggraf, wait_nsec, T_I64, 1, 0, 999999999),
    FLD(lggraf, mag_x, T_I32, 1, I32MIN, I32MAX),
    FLD(lggraf, mag_y, T_I32, 1, I32MIN, I32MAX),
    FLD(lggraf, pen_limit, T_I32, 1, 1, 255),
    FLD(lggraf, pen_count, T_I32, 1, 1, 255),
    FLD(lggraf, tek_pen, T_I32, 1, -256, 256),
    FLD(lggraf, dim_index, T_I32, 1, 0, 9),
    FLD(lggraf, out_len, T_I32, 1, 0, 59),
    FLD(lggraf, quality, T_I32, 1, I32MIN, I32MAX),
    FLD(lggraf, quality_min, T_I32, 1, I32MIN, I32MAX),
    FLD(lggraf, quality_max, T_I32, 1, I32MIN, I32MAX),
    FLD(lggraf, start_text, T_CHR, 20, 0, 0),
    FLD(lggraf, out_name, T_CHR, 60, 0, 0),
    FLD(lggraf, prompt_mode, T_U8, 1, 0, 1),
    FLD(lggraf, opt_prompt, T_U8, 1, 0, 1),
    FLD(lggraf, pause_notice, T_U8, 1, 0, 1),
    FLD(lggraf, spo, T_U8, 1, 0, 1),
    FLD(lggraf, end_park, T_U8, 1, 0, 1),
    FLD(lggraf, pt_symbol, T_U8, 1, 0, 1),
    FLD(lggraf, batch, T_U8, 1, 0, 1),
    FLD(lggraf, ansi_input, T_U8, 1, 0, 1),
    FLD(lggraf, auto_advance, T_U8, 1, 0, 1),
    FLD(lggraf, last_page, T_U8, 1, 0, 1),

    FLD(lgbcer, last_error, T_I32, 1, I32MIN, I32MAX),
};
#undef FLD

void *rec_image(const char *rec)
{
    for (const RecInfo &r : kRecs)
        if (std::strcmp(r.name, rec) == 0)
            return r.img;
    return nullptr;
}

const Field *find_field(const std::string &rec, const std::string &name)
{
    for (const Field &f : kFields)
        if (rec == f.rec && name == f.name)
            return &f;
    return nullptr;
}

//-----------------------------------------------------------------------------
// [SECTION] Lexing helpers
//-----------------------------------------------------------------------------
std::string strip_comment(const std::string &s)
{
    bool q = false;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '"' && (i == 0 || s[i - 1] != '\\'))
            q = !q;
        else if (s[i] == '#' && !q)
            return s.substr(0, i);
    }
    return s;
}

std::string trim(const std::string &s)
{
    size_t a = s.find_first_not_of(" \t\r\n");
    if (a == std::string::npos)
        return "";
    size_t b = s.find_last_not_of(" \t\r\n");
    return s.substr(a, b - a + 1);
}

bool parse_number(const std::string &tok, double *v)
{
    if (tok.empty())
        return false;
    char *end = nullptr;
    if (tok.size() > 2 && tok[0] == '0' && (tok[1] == 'x' || tok[1] == 'X')) {
        *v = (double)std::strtoll(tok.c_str(), &end, 16);
    } else {
        *v = std::strtod(tok.c_str(), &end);
    }
    return end && *end == 0 && std::isfinite(*v);
}

// Parses a quoted string with C escapes (\n \t \\ \" \xNN); returns the rest.
bool parse_quoted(const std::string &s, size_t *pos, std::string *out)
{
    size_t i = *pos;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t'))
        ++i;
    if (i >= s.size() || s[i] != '"')
        return false;
    ++i;
    out->clear();
    while (i < s.size() && s[i] != '"') {
        char c = s[i++];
        if (c == '\\' && i < s.size()) {
            char e = s[i++];
            switch (e) {
            case 'n': c = '\n'; break;
            case 't': c = '\t'; break;
            case '\\': c = '\\'; break;
            case '"': c = '"'; break;
            case 'x': {
                int v = 0, k = 0;
                while (k < 2 && i < s.size() && std::isxdigit((unsigned char)s[i])) {
                    v = v * 16 + (std::isdigit((unsigned char)s[i]) ? s[i] - '0'
                                                                      : (std::tolower(s[i]) - 'a' + 10));
                    ++i, ++k;
                }
                c = (char)v;
                break;
            }
            default: return false;
            }
        }
        out->push_back(c);
    }
    if (i >= s.size())
        return false;
    *pos = i + 1;
    return true;
}

std::vector<std::string> split_ws(const std::string &s)
{
    std::vector<std::string> v;
    std::istringstream in(s);
    std::string t;
    while (in >> t)
        v.push_back(t);
    return v;
}

std::vector<std::string> read_lines(const std::string &path, bool required)
{
    std::ifstream in(path);
    if (!in) {
        if (required)
            fail(path, "cannot open the source file");
        return {};
    }
    std::vector<std::string> lines;
    std::string l;
    while (std::getline(in, l))
        lines.push_back(l);
    return lines;
}

//-----------------------------------------------------------------------------
// [SECTION] Records: "field = values" per [record] section
//-----------------------------------------------------------------------------
std::set<std::string> g_assigned;   // "rec.field" set by the base sources

void assign_field(const std::string &where, const std::string &rec, const std::string &line, bool base)
{
    size_t eq = line.find('=');
    if (eq == std::string::npos)
        fail(where, "expected 'field = value'");
    std::string name = trim(line.substr(0, eq));
    std::string rest = line.substr(eq + 1);
    const Field *f = find_field(rec, name);
    if (!f)
        fail(where, "record %s has no field '%s'", rec.c_str(), name.c_str());
    std::string key = rec + "." + name;
    if (base && g_assigned.count(key))
        fail(where, "field %s given twice", key.c_str());
    g_assigned.insert(key);
    uint8_t *p = (uint8_t *)rec_image(f->rec) + f->offset;

    if (f->type == T_CHR) {
        std::string s;
        size_t pos = 0;
        if (!parse_quoted(rest, &pos, &s) || !trim(rest.substr(pos)).empty())
            fail(where, "%s wants one quoted text", key.c_str());
        check((int)s.size() < f->count, where,
              key + " holds at most " + std::to_string(f->count - 1) + " characters");
        std::memset(p, 0, f->count);
        std::memcpy(p, s.data(), std::min<size_t>(s.size(), f->count - 1));
        return;
    }
    std::vector<std::string> toks = split_ws(rest);
    if (toks.empty())
        fail(where, "%s has no value", key.c_str());
    if ((int)toks.size() > f->count)
        fail(where, "%s takes at most %d values, %zu given", key.c_str(), f->count, toks.size());
    for (int i = 0; i < f->count; ++i) {
        double v = 0;
        if (i < (int)toks.size() && !parse_number(toks[i], &v))
            fail(where, "%s: '%s' is not a number", key.c_str(), toks[i].c_str());
        check(v >= f->lo && v <= f->hi, where,
              key + ": value " + (i < (int)toks.size() ? toks[i] : std::string("0")) + " outside " +
                  std::to_string(f->lo) + " .. " + std::to_string(f->hi));
        bool integral = f->type != T_F64;
        if (integral)
            check(v == std::floor(v), where, key + ": whole numbers only");
        switch (f->type) {
        case T_F64: std::memcpy(p + 8 * i, &v, 8); break;
        case T_I64: { int64_t x = (int64_t)v; std::memcpy(p + 8 * i, &x, 8); break; }
        case T_I32: { int32_t x = (int32_t)(int64_t)v; std::memcpy(p + 4 * i, &x, 4); break; }
        case T_U8: p[i] = (uint8_t)(int64_t)v; break;
        case T_CHR: break;
        }
    }
}

//-----------------------------------------------------------------------------
// [SECTION] Messages: "N KIND "title" "text""
//-----------------------------------------------------------------------------
struct Msg {
    bool set = false;
    char kind = 0;
    std::string title, text;
};
Msg g_msg[LG_NMSG];
std::string g_ident = "ZOLGF1";

// Conversions of a catalogue text: only %[flags][width][.prec]s and %%.
int count_conversions(const std::string &t, const std::string &where)
{
    int n = 0;
    for (size_t i = 0; i < t.size(); ++i) {
        if (t[i] != '%')
            continue;
        ++i;
        if (i < t.size() && t[i] == '%')
            continue;
        while (i < t.size() && std::strchr("-+ #0", t[i]))
            ++i;
        while (i < t.size() && std::isdigit((unsigned char)t[i]))
            ++i;
        if (i < t.size() && t[i] == '.') {
            ++i;
            while (i < t.size() && std::isdigit((unsigned char)t[i]))
                ++i;
        }
        if (i >= t.size() || t[i] != 's')
            fail(where, "message texts take string conversions (%%s) and %%%% only");
        ++n;
    }
    return n;
}

void parse_message(const std::string &where, const std::string &line, bool base)
{
    std::istringstream in(line);
    long n;
    std::string kind;
    if (!(in >> n >> kind))
        fail(where, "expected 'NUMBER KIND \"title\" \"text\"'");
    if (n < 0 || n >= LG_NMSG)
        fail(where, "message number %ld outside 0 .. 255", n);
    if (kind.size() != 1)
        fail(where, "kind is one letter");
    check(std::strchr("CDEFITW", kind[0]) != nullptr, where, "kind must be one of C D E F I T W");
    if (base && g_msg[n].set)
        fail(where, "message %ld given twice", n);
    std::string rest;
    std::getline(in, rest);
    size_t pos = 0;
    std::string title, text;
    if (!parse_quoted(rest, &pos, &title) || !parse_quoted(rest, &pos, &text) ||
        !trim(rest.substr(pos)).empty())
        fail(where, "expected two quoted texts: title and text");
    check(title.size() <= 15, where, "a title holds at most 15 characters");
    check(text.size() <= 127, where, "a text holds at most 127 characters");
    count_conversions(text, where);
    g_msg[n] = {true, kind[0], title, text};
}

//-----------------------------------------------------------------------------
// [SECTION] Error-control words: "N msg M [print] [once] [count] [SEVERITY]"
//-----------------------------------------------------------------------------
bool g_err_set[LG_NERR + 1];

void parse_error(const std::string &where, const std::string &line, bool base)
{
    std::vector<std::string> t = split_ws(line);
    if (t.size() < 3 || t[1] != "msg")
        fail(where, "expected 'ERROR msg MESSAGE [print] [once] [count] [go|counted|fatal|fatal3]'");
    double dn, dm;
    if (!parse_number(t[0], &dn) || dn != std::floor(dn) || dn < 1 || dn > LG_NERR)
        fail(where, "error number outside 1 .. 81");
    if (!parse_number(t[2], &dm) || dm != std::floor(dm) || dm < 0 || dm > ERRW_MSG)
        fail(where, "message number must be 0 .. 2047");
    int n = (int)dn, m = (int)dm;
    check(m < LG_NMSG, where, "message number above 255");
    if (base && g_err_set[n])
        fail(where, "error %d given twice", n);
    g_err_set[n] = true;
    int32_t w = m;
    for (size_t i = 3; i < t.size(); ++i) {
        const std::string &k = t[i];
        if (k == "print") w |= ERRW_PRINT;
        else if (k == "once") w |= ERRW_ONCE;
        else if (k == "count") w |= ERRW_COUNT;
        else if (k == "go") w |= ERRW_GO;
        else if (k == "counted") w |= ERRW_COUNTED;
        else if (k == "fatal") w |= ERRW_FATAL2;
        else if (k == "fatal3") w |= ERRW_FATAL3;
        else fail(where, "unknown flag '%s'", k.c_str());
    }
    img_lgbcer.entries[n - 1].control = w;
    img_lgbcer.entries[n - 1].count = 0;
}

//-----------------------------------------------------------------------------
// [SECTION] Font: "glyph CODE OX OY" then tokens Mx,y / Dx,y
//-----------------------------------------------------------------------------
void compile_font(const std::string &path)
{
    std::vector<std::string> lines = read_lines(path, false);
    if (lines.empty()) {
        std::fprintf(stderr, "%s: warning: no font source; the glyph table stays empty\n", path.c_str());
        return;
    }
    std::map<int, std::vector<uint8_t>> strokes;
    std::map<int, uint8_t> origin;
    int cur = -1;
    std::string curwhere;
    for (size_t ln = 0; ln < lines.size(); ++ln) {
        std::string where = path + ":" + std::to_string(ln + 1);
        std::string l = trim(lines[ln]);
        // A '#' inside a quoted code ('#') is not a comment.
        size_t h = std::string::npos;
        for (size_t i = 0; i < l.size(); ++i)
            if (l[i] == '#' && !(i > 0 && l[i - 1] == '\'' && i + 1 < l.size() && l[i + 1] == '\'')) {
                h = i;
                break;
            }
        if (h != std::string::npos)
            l = trim(l.substr(0, h));
        if (l.empty())
            continue;
        if (l.rfind("glyph ' '", 0) == 0)        // the quoted space is code 32
            l = "glyph 32" + l.substr(9);
        std::vector<std::string> t = split_ws(l);
        if (t[0] == "glyph") {
            if (t.size() != 4)
                fail(where, "expected 'glyph CODE OX OY'");
            int code;
            if (t[1].size() == 3 && t[1][0] == '\'' && t[1][2] == '\'') {
                code = (unsigned char)t[1][1];
            } else {
                double d;
                if (!parse_number(t[1], &d) || d != std::floor(d))
                    fail(where, "glyph code must be a number or a quoted character");
                code = (int)d;
            }
            if (code < 1 || code > 255)
                fail(where, "glyph code %d outside 1 .. 255", code);
            if (strokes.count(code))
                fail(where, "glyph %d defined twice", code);
            double ox, oy;
            if (!parse_number(t[2], &ox) || !parse_number(t[3], &oy) || ox != std::floor(ox) ||
                oy != std::floor(oy) || ox < 0 || ox > 7 || oy < 0 || oy > 31)
                fail(where, "glyph origin must be x 0..7, y 0..31");
            cur = code;
            curwhere = where;
            strokes[code];
            origin[code] = (uint8_t)((int)ox | ((int)oy << 3));
            continue;
        }
        if (cur < 0)
            fail(where, "strokes before the first 'glyph' line");
        for (const std::string &tok : t) {
            int x, y;
            char c, comma;
            std::istringstream ts(tok);
            std::string extra;
            if (!(ts >> c >> x >> comma >> y) || (c != 'M' && c != 'D') || comma != ',' || (ts >> extra))
                fail(where, "bad stroke '%s': expected Mx,y or Dx,y", tok.c_str());
            if (x < 0 || x > 7 || y < 0 || y > 15)
                fail(where, "stroke '%s' outside the 8 x 16 grid", tok.c_str());
            strokes[cur].push_back((uint8_t)((c == 'D' ? LG_STROKE_DRAW : 0) | (y << 3) | x));
        }
    }
    size_t total = 0;
    for (auto &kv : strokes)
        total += kv.second.size();
    if (total > (size_t)LG_NSTROKE)
        fail(path, "the font needs %zu stroke bytes; the table holds %d", total, LG_NSTROKE);
    int32_t end = 0;
    img_lgbccr.glyph_end[0] = 0;
    for (int c = 1; c < 256; ++c) {
        auto it = strokes.find(c);
        if (it != strokes.end()) {
            if (!it->second.empty())
                std::memcpy(img_lgbccr.strokes + end, it->second.data(), it->second.size());
            end += (int32_t)it->second.size();
            img_lgbccr.glyph_origin[c - 1] = origin[c];
        }
        img_lgbccr.glyph_end[c] = end;
    }
}

//-----------------------------------------------------------------------------
// [SECTION] Source files with sections
//-----------------------------------------------------------------------------
void compile_sectioned(const std::string &path, bool base, const char *default_section)
{
    std::vector<std::string> lines = read_lines(path, true);
    std::string section = default_section ? default_section : "";
    for (size_t ln = 0; ln < lines.size(); ++ln) {
        std::string where = path + ":" + std::to_string(ln + 1);
        std::string raw = lines[ln];
        if (!base && ln == 0 && trim(raw) == "!unchecked") {
            g_unchecked = true;
            continue;
        }
        std::string l = trim(strip_comment(raw));
        if (l.empty())
            continue;
        if (l.front() == '[') {
            if (l.back() != ']')
                fail(where, "bad section line");
            section = l.substr(1, l.size() - 2);
            if (section != "errors" && section != "messages" && section != "header" && !rec_image(section.c_str()))
                fail(where, "unknown section [%s]", section.c_str());
            continue;
        }
        if (section.empty())
            fail(where, "value outside a [section]");
        if (section == "errors")
            parse_error(where, l, base);
        else if (section == "messages")
            parse_message(where, l, base);
        else if (section == "header") {
            size_t eq = l.find('=');
            size_t pos = eq == std::string::npos ? 0 : eq + 1;
            std::string v;
            if (eq == std::string::npos || trim(l.substr(0, eq)) != "gfile_ident" || !parse_quoted(l, &pos, &v))
                fail(where, "expected 'gfile_ident = \"XXXXXX\"'");
            check(v.size() == 6, where, "the identification has six characters");
            for (char c : v)
                check((unsigned char)c < 0x80, where, "the identification holds 7-bit characters");
            v.resize(6, 0);
            g_ident = v;
        } else
            assign_field(where, section, l, base);
    }
}

void check_complete()
{
    for (const Field &f : kFields) {
        std::string key = std::string(f.rec) + "." + f.name;
        if (std::strcmp(f.rec, "lgbcer") == 0)
            continue;
        if (!g_assigned.count(key))
            fail("records.txt", "field %s is not given", key.c_str());
    }
    for (int n = 1; n <= LG_NERR; ++n)
        if (!g_err_set[n])
            fail("errors.txt", "error %d has no control word", n);
    for (int n = 0; n < LG_NMSG_BASE; ++n)          // above 105 a number not given is empty
        if (!g_msg[n].set)
            fail("messages.txt", "message %d is missing", n);
}

// The arguments each fixed message receives; error messages receive what
// their raisers pass (errors 31, 50, 51, 53 one text; the limit message "10").
void check_arguments()
{
    static const std::map<int, int> fixed = {
        {45, 0}, {48, 0}, {50, 1}, {53, 0}, {54, 0}, {56, 1}, {58, 2}, {59, 6}, {60, 0}, {61, 0},
        {62, 0}, {63, 2}, {64, 1}, {69, 1}, {71, 0}, {72, 1}, {73, 0}, {74, 1}, {75, 1}, {76, 0}, {103, 0},
        {106, 0}, {107, 0}, {108, 0}, {109, 0}, {110, 0}, {111, 0}, {112, 0}, {113, 0},
        {114, 0}, {115, 0}, {116, 0}, {117, 0}, {118, 0}, {119, 0}, {120, 0},
        {121, 1}, {122, 1}, {123, 1}, {124, 1}, {125, 1}, {126, 1}, {127, 0}, {128, 0},
        {129, 2}, {130, 1}, {131, 1}, {140, 0}, {141, 2},
        {160, 1}, {161, 0}, {162, 1}, {163, 0}, {164, 1}};
    std::map<int, int> want;   // message -> most conversions allowed
    for (auto &kv : fixed)
        want[kv.first] = kv.second;
    for (int n = 1; n <= LG_NERR; ++n) {
        int m = img_lgbcer.entries[n - 1].control & ERRW_MSG;
        if (m >= LG_NMSG)
            continue;
        int args = (n == ERR_OPEN || n == ERR_OPEN_FOREIGN || n == ERR_GFILE_DAMAGED ||
                    n == ERR_PAGE_NOT_FOUND || n == ERR_ERRORS_LIMIT || n == ERR_CURSOR ||
                    n == ERR_OUT_LATE || n == ERR_OUT_NAME) ? 1 : 0;
        if (fixed.count(m))
            check(false, "errors.txt", "error " + std::to_string(n) + " uses the fixed message " +
                                           std::to_string(m));
        auto it = want.find(m);
        want[m] = it == want.end() ? args : std::min(it->second, args);
    }
    for (auto &kv : want) {
        int m = kv.first;
        int conv = count_conversions(g_msg[m].text, "messages.txt");
        bool isfixed = fixed.count(m) != 0;
        if (isfixed)
            check(conv == kv.second, "messages.txt",
                  "message " + std::to_string(m) + " must take exactly " + std::to_string(kv.second) +
                      " argument(s)");
        else
            check(conv <= kv.second, "messages.txt",
                  "message " + std::to_string(m) + " has more conversions than its error passes");
    }
}

// The program refuses a data file whose values leave the ranges it draws
// with (core/verdat.h): the compiler runs the same table over its images.
void check_loadable()
{
    const lg_data_images im = {&img_lgbccs, &img_lgbcge, &img_lgbc2d, &img_lgbcsa, &img_lgbcsg,
                       &img_lgbccf, &img_lgbcpn, &img_lggraf};
    for (int k = 0; k < LG_NRANGES; ++k) {
        const lg_range_row &r = lg_ranges[k];
        char what[160];
        if (r.kind == CHK_REAL || r.kind == CHK_INT)
            std::snprintf(what, sizeof what, "%s: a value outside %g .. %g, which the program refuses",
                          r.name, r.lo, r.hi);
        else
            std::snprintf(what, sizeof what, "%s: %s", r.name,
                          r.kind == CHK_RECT   ? "an empty rectangle, which the program refuses"
                          : r.kind == CHK_UNIT ? "not a cosine and sine pair, which the program refuses"
                          : r.kind == CHK_SIGN ? "not +1 or -1, which the program refuses"
                                               : "not the position code of prev_dev in scr_win");
        check(lg_range_ok(&im, k) != 0, "records.txt", what);
    }
}

//-----------------------------------------------------------------------------
// [SECTION] Writing the file
//-----------------------------------------------------------------------------
void write_file(const std::string &out)
{
    std::vector<uint8_t> f(256, 0);
    zolhdr_rec hdr;
    std::memset(&hdr, 0, sizeof hdr);
    hdr.unexamined_0[0] = 'Z';
    hdr.unexamined_0[1] = 'D';
    std::memcpy(hdr.gfile_ident, g_ident.data(), 6);
    auto put = [&](const void *p, size_t n) {
        int64_t pos = (int64_t)f.size();
        f.insert(f.end(), (const uint8_t *)p, (const uint8_t *)p + n);
        return pos;
    };
    hdr.lgbcer_pos = put(&img_lgbcer, sizeof img_lgbcer);
    hdr.lgbccs_pos = put(&img_lgbccs, sizeof img_lgbccs);
    hdr.lgbcge_pos = put(&img_lgbcge, sizeof img_lgbcge);
    hdr.lgbc2d_pos = put(&img_lgbc2d, sizeof img_lgbc2d);
    hdr.lgbcsa_pos = put(&img_lgbcsa, sizeof img_lgbcsa);
    hdr.lgbcsg_pos = put(&img_lgbcsg, sizeof img_lgbcsg);
    hdr.lgbccf_pos = put(&img_lgbccf, sizeof img_lgbccf);
    hdr.lgbcpn_pos = put(&img_lgbcpn, sizeof img_lgbcpn);
    hdr.lgbccr_pos = put(&img_lgbccr, sizeof img_lgbccr);
    hdr.lggraf_pos = put(&img_lggraf, sizeof img_lggraf);
    int count = LG_NMSG_BASE;                       // up to the highest message given
    for (int n = LG_NMSG_BASE; n < LG_NMSG; ++n)
        if (g_msg[n].set)
            count = n + 1;
    hdr.msg_count = count;
    hdr.msg_index_pos = (int64_t)f.size();
    f.resize(f.size() + 9 * (size_t)count, 0);
    for (int n = 0; n < count; ++n) {
        uint8_t rec[LG_MSGREC] = {0};
        std::memcpy(rec, g_msg[n].title.data(), std::min<size_t>(g_msg[n].title.size(), 15));
        std::memcpy(rec + 16, g_msg[n].text.data(), std::min<size_t>(g_msg[n].text.size(), 127));
        int64_t pos = put(rec, sizeof rec);
        std::memcpy(&f[hdr.msg_index_pos + 9 * n], &pos, 8);
        f[hdr.msg_index_pos + 9 * n + 8] = (uint8_t)(g_msg[n].set ? g_msg[n].kind : 'T');
    }
    std::memcpy(f.data(), &hdr, sizeof hdr);
    lg_outfile o;                                   // whole or not at all: a viewer
    if (int e = lg_out_open(&o, out.c_str()))       // reading the old file never sees half
        fail(out, "cannot write the data file: %s", std::strerror(e));
    if (std::fwrite(f.data(), 1, f.size(), o.f) != f.size()) {
        int e = errno;
        lg_out_abandon(&o);
        fail(out, "cannot write the data file: %s", std::strerror(e));
    }
    if (int e = lg_out_close(&o))
        fail(out, "cannot write the data file: %s", std::strerror(e));
}

} // namespace

int main(int argc, char **argv)
{
    std::string dir, out, ovr;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "-d" && i + 1 < argc) dir = argv[++i];
        else if (a == "-o" && i + 1 < argc) out = argv[++i];
        else if (a == "--override" && i + 1 < argc) ovr = argv[++i];
        else if (a == "-v") g_verbose = true;
        else {
            std::fprintf(stderr, "usage: zoldat -d DATADIR [--override FILE] [-v] -o OUT\n");
            return 2;
        }
    }
    if (dir.empty() || out.empty()) {
        std::fprintf(stderr, "usage: zoldat -d DATADIR [--override FILE] [-v] -o OUT\n");
        return 2;
    }
    compile_sectioned(dir + "/records.txt", true, nullptr);
    compile_sectioned(dir + "/errors.txt", true, "errors");
    compile_sectioned(dir + "/messages.txt", true, "messages");
    compile_font(dir + "/font.txt");
    check_complete();
    if (!ovr.empty())
        compile_sectioned(ovr, false, nullptr);
    check_arguments();
    check_loadable();
    write_file(out);
    if (g_unchecked) {
        std::string name = ovr.substr(ovr.find_last_of('/') + 1);   // npos + 1: all of it
        std::printf("%s: unchecked (%d check%s waived)\n", name.c_str(), g_waived, g_waived == 1 ? "" : "s");
    }
    return 0;
}
