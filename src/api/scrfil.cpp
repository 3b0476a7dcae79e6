// scrfil.cpp -- the graphics-file writer: the library's drawing as a graphics
// file, written block by block through the FILE * it is given.
//
// Pages begin at byte 1 of a block with their header; the block flags follow
// from where each page begins and ends, so that every block is written once,
// when it is full and the page goes on or when the next page begins; the
// block holding a page's end code waits until then, and the last one gets
// the end code of the file's last page at the close. The header block is
// written first with a size of 0 and completed at the close.
//
// Drawing becomes point lists: a solid or dashed line, dots or markers run
// on in one list while the calls continue it (the reader then draws them
// exactly as the library did: a dashed line keeps its phase), and a move is
// written only when something is drawn from a point the reader does not
// stand at. Points are rounded to the file's units (lgbcge.gfile_res_x, _y);
// what leaves the units' range (below 0, above GF_VALUE_MAX) is clipped. A
// string becomes a text record with the settings records it needs when the
// reader, drawing it from the values the records can carry (its start on the
// grid, sizes in 1/8192, the slant in 1/slant_div ...), puts every stroke
// within three quarters of a file unit of the library's, on each axis (a
// stroke written as a line is within a half); otherwise its strokes are
// written as lines.
//
// Nothing here allocates; a point costs a few comparisons and its group.
// Records: lgscri; read: lgbcge, lgbc2d, lgbcpn, lgbccf, lggraf, lgbcsa,
// lgbcsg, lgbccr, lgbccs, zolhdr and, once at the opening, the data file's
// images of the angle unit, the full turn and the alphabet offset.
#include "api/scrfil.h"

#include <cerrno>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <utility>

#include <fcntl.h>

#include "core/genrle.h"
#include "core/zolcmn.h"
#include "plot/genplt.h"
#include "text/string.h"

lgscri_rec zol::lgscri;

namespace {

constexpr double VMAX      = GF_VALUE_MAX;
constexpr double FIXED_ONE = 8192;      // the fixed-point unit of sizes and angles (1 / GF_FIXED)
constexpr double TEXT_TOL  = 0.75;      // file units a text record's stroke may stray by
constexpr double DASH_TOL  = 0.5;       // file units a dashed list's phase may drift by

//-----------------------------------------------------------------------------
// [SECTION] Blocks
//-----------------------------------------------------------------------------
// - lg_gf_fail()   stop the writer with a result
// - lg_gf_write()  bytes at the stream's position, checked
// - lg_gf_flush()  the block out with its flag; a fresh block
// - lg_gf_put()    one stream byte; a full block goes out first
// - lg_gf_group()  one compact group of one to three values

int lg_gf_fail(int result, int err)
{
    if (lgscri.status == 0) {
        lgscri.status = result;
        lgscri.err_no = err;
    }
    return lgscri.status;
}

bool lg_gf_write(const uint8_t *p, size_t n)
{
    errno = 0;
    if (std::fwrite(p, 1, n, lgscri.out) == n)
        return true;
    lg_gf_fail(GFW_WRITE, errno ? errno : EIO);
    return false;
}

// Whether the stream can take no more: a write failed or it cannot be positioned.
inline bool lg_gf_broken()
{
    return lgscri.status == GFW_WRITE || lgscri.status == GFW_SEEK;
}

void lg_gf_flush(uint8_t flag)
{
    lgscri_rec &w = lgscri;
    w.block[0] = flag;
    if (!lg_gf_broken() && lg_gf_write(w.block, GF_BLOCK))
        w.blocks += 1;
    std::memset(w.block, 0, sizeof w.block);
    w.pos = GF_FIRST_BYTE;
    w.first_block = 0;
}

inline void lg_gf_put(int b)
{
    lgscri_rec &w = lgscri;
    if (w.pos > GF_LAST_BYTE)                   // the page goes on past this block
        lg_gf_flush(w.first_block ? GF_FLAG_START : GF_FLAG_INSIDE);
    w.block[w.pos++] = (uint8_t)b;
}

void lg_gf_group(const uint32_t *v, int n)
{
    unsigned d = 0;
    for (int i = 0; i < n; ++i)
        d |= (unsigned)gf_width_of(v[i]) << (2 * i);
    lg_gf_put((int)d);
    for (int i = 0; i < n; ++i)
        for (int k = 0; k < gf_width_of(v[i]); ++k)
            lg_gf_put((int)(v[i] >> (8 * k)) & 0xFF);
}

inline void lg_gf_group1(uint32_t a) { lg_gf_group(&a, 1); }

inline void lg_gf_group2(uint32_t a, uint32_t b)
{
    uint32_t v[2] = {a, b};
    lg_gf_group(v, 2);
}

// The held block of the last page ended, written out with end code code.
void lg_gf_release(int code)
{
    lgscri_rec &w = lgscri;
    if (!w.held)
        return;
    w.block[w.held_end] = (uint8_t)code;
    w.held = 0;
    lg_gf_flush((uint8_t)code);
}

//-----------------------------------------------------------------------------
// [SECTION] Values
//-----------------------------------------------------------------------------
// - lg_gf_value()  a real as a file value, rounded; false outside 0..GF_VALUE_MAX
// - lg_gf_angle()  an angle in radians as the reader's angle unit, fixed point

bool lg_gf_value(double v, uint32_t *out)
{
    double r = std::floor(v + 0.5);
    if (!(r >= 0 && r <= VMAX))                 // also NaN
        return false;
    *out = (uint32_t)r;
    return true;
}

uint32_t lg_gf_fixed(double v)
{
    uint32_t r = 0;
    return lg_gf_value(v * FIXED_ONE, &r) ? r : (uint32_t)VMAX;
}

uint32_t lg_gf_angle(double rad)
{
    double a = lgscri.rd_radians ? rad : rad * lgbccs.rad_to_deg;
    uint32_t v = 0;
    lg_gf_value(a * FIXED_ONE, &v);             // angles in [0, one turn): always a value
    return v;
}

// The angle in radians that the reader takes from the fixed-point value v,
// as defdrs reduces it.
double lg_gf_reader_angle(uint32_t v)
{
    double t = lgscri.rd_full_turn;
    double a = std::fmod(v * GF_FIXED, t);
    if (!(a < t))
        a = 0;
    return lgscri.rd_radians ? a : a * lgbccs.deg_to_rad;
}

//-----------------------------------------------------------------------------
// [SECTION] Records
//-----------------------------------------------------------------------------
// - lg_gf_record()   before any record of a page: its size record
// - lg_gf_end_list() the open point list ended
// - lg_gf_pen()      the pen record when the reader holds another pen
// - lg_gf_dash()     the line-type record when it holds another pattern (true: written)
// - lg_gf_marker()   the marker record when it holds another marker

void lg_gf_record()
{
    lgscri_rec &w = lgscri;
    if (w.sized)
        return;
    w.sized = 1;
    uint32_t v[2] = {1, 1};
    for (int k = 0; k < 2; ++k) {               // whole graphic units, at least 1
        uint32_t r;
        if (lg_gf_value(lgbc2d.win[0][2 * k + 1], &r) && r > 0)
            v[k] = r;
    }
    lg_gf_put(GF_CMD_SIZE);
    lg_gf_group(v, 2);
}

void lg_gf_end_list()
{
    if (lgscri.list) {
        lg_gf_put(GF_LIST_END_BYTE);
        lgscri.list = 0;
    }
}

// Opens a point list of code, ending the one open.
void lg_gf_list(int code)
{
    lg_gf_end_list();
    lg_gf_record();
    lg_gf_put(code);
    lgscri.list = (uint8_t)code;
}

void lg_gf_pen()
{
    int p = lgbcpn.cur_lpen;
    lgscri_page &r = lgscri.rd;
    if (p == r.pen || p < 1 || p > 255)         // a pen penna refuses is not written
        return;
    lg_gf_end_list();
    lg_gf_record();
    lg_gf_put(GF_CMD_PEN);
    lg_gf_put(p);
    r.pen = p;
}

// The dash pattern as the line-type record carries it: entries up to the
// first 0, each reduced modulo 128 with its sign as deftrt reduces them.
void lg_gf_dash_pattern(int32_t *out)
{
    int k = 0;
    for (; k < GF_LTYPE_MAX - 1; ++k) {
        int32_t e = lgbcge.dash[k] % 128;
        out[k] = e;
        if (e == 0)
            break;
    }
    for (; k < GF_LTYPE_MAX; ++k)
        out[k] = 0;
}

bool lg_gf_dash()
{
    lgscri_page &r = lgscri.rd;
    int32_t d[GF_LTYPE_MAX];
    lg_gf_dash_pattern(d);
    if (r.dash_ok && std::memcmp(d, r.dash, sizeof d) == 0)
        return false;
    lg_gf_end_list();
    lg_gf_record();
    lg_gf_put(GF_CMD_LTYPE);
    for (int k = 0; k < GF_LTYPE_MAX && d[k] != 0; ++k)
        lg_gf_put(d[k] < 0 ? GF_LTYPE_GAP | -d[k] : d[k]);
    lg_gf_put(0);
    std::memcpy(r.dash, d, sizeof d);
    r.dash_ok = 1;
    return true;
}

// The marker record for glyph code, size and angle (radians); false when
// the glyph is 0, which draws nothing.
bool lg_gf_marker(int code, double size, double angle)
{
    code &= 0xFF;
    if (code == 0)
        return false;
    lgscri_page &r = lgscri.rd;
    uint32_t s = lg_gf_fixed(size), a = lg_gf_angle(angle);
    if (r.mark_ok && r.mark_code == (uint32_t)code && r.mark_size == s && r.mark_angle == a)
        return true;
    lg_gf_end_list();
    lg_gf_record();
    lg_gf_put(GF_CMD_MARKER);
    lg_gf_put(code);
    lg_gf_group2(s, a);
    r.mark_code = (uint32_t)code;
    r.mark_size = s;
    r.mark_angle = a;
    r.mark_ok = 1;
    return true;
}

//-----------------------------------------------------------------------------
// [SECTION] Points and segments
//-----------------------------------------------------------------------------
// - lg_gf_units()    a graphic point in file units (reals)
// - lg_gf_clip()     a segment in file units cut to the units' range
// - lg_gf_move_to()  the reader's current point set, when it stands elsewhere
// - lg_gf_segment()  a solid or dashed segment in its list
// - lg_gf_single()   a dot or a marker in its list

inline void lg_gf_units(double x, double y, double *u)
{
    u[0] = x * lgbcge.gfile_res_x;
    u[1] = y * lgbcge.gfile_res_y;
}

inline bool lg_gf_inside(const double *u)
{
    return u[0] >= 0 && u[0] <= VMAX && u[1] >= 0 && u[1] <= VMAX;   // NaN is outside
}

// Cuts the segment p0-p1 (file units) to 0..GF_VALUE_MAX on both axes;
// false when nothing of it lies there.
bool lg_gf_clip(double *p0, double *p1)
{
    double t0 = 0, t1 = 1;
    double d[2] = {p1[0] - p0[0], p1[1] - p0[1]};
    for (int k = 0; k < 2; ++k) {
        double lo = -p0[k], hi = VMAX - p0[k];  // d * t must stay in [lo, hi]
        if (!std::isfinite(d[k]) || !std::isfinite(p0[k]))
            return false;
        if (d[k] == 0) {
            if (lo > 0 || hi < 0)
                return false;
            continue;
        }
        double ta = lo / d[k], tb = hi / d[k];
        if (ta > tb)
            std::swap(ta, tb);
        t0 = std::fmax(t0, ta);
        t1 = std::fmin(t1, tb);
        if (t0 > t1)
            return false;
    }
    double a[2] = {p0[0] + d[0] * t0, p0[1] + d[1] * t0};
    double b[2] = {p0[0] + d[0] * t1, p0[1] + d[1] * t1};
    for (int k = 0; k < 2; ++k) {               // rounding kept inside the range
        p0[k] = std::fmin(std::fmax(a[k], 0.0), VMAX);
        p1[k] = std::fmin(std::fmax(b[k], 0.0), VMAX);
    }
    return true;
}

inline void lg_gf_round(const double *u, uint32_t *q)
{
    q[0] = (uint32_t)std::floor(u[0] + 0.5);
    q[1] = (uint32_t)std::floor(u[1] + 0.5);
}

inline bool lg_gf_at(const uint32_t *q)
{
    const lgscri_page &r = lgscri.rd;
    return r.cur_ok && r.cur[0] == q[0] && r.cur[1] == q[1];
}

inline void lg_gf_set_cur(const uint32_t *q)
{
    lgscri_page &r = lgscri.rd;
    r.cur[0] = q[0];
    r.cur[1] = q[1];
    r.cur_ok = 1;
}

// A move record to q unless the reader stands there; ends the open list.
void lg_gf_move_to(const uint32_t *q)
{
    if (lg_gf_at(q))
        return;
    lg_gf_end_list();
    lg_gf_record();
    lg_gf_put(GF_CMD_MOVE);
    lg_gf_group2(q[0], q[1]);
    lg_gf_put(GF_LIST_END_BYTE);
    lg_gf_set_cur(q);
}

// The length in graphic units of the segment p0-p1 (file units).
inline double lg_gf_length(double x0, double y0, double x1, double y1)
{
    double dx = (x1 - x0) / lgbcge.gfile_res_x, dy = (y1 - y0) / lgbcge.gfile_res_y;
    return std::sqrt(dx * dx + dy * dy);
}

// The period of the reader's pattern (graphic units); 0 for none.
double lg_gf_period()
{
    double p = 0;
    for (int k = 0; k < GF_LTYPE_MAX && lgscri.rd.dash[k] != 0; ++k)
        p += std::abs(lgscri.rd.dash[k]);
    return p;
}

// Point q as the next of the open list.
inline void lg_gf_point(const uint32_t *q)
{
    lg_gf_group2(q[0], q[1]);
    lg_gf_set_cur(q);
}

// A dashed segment from u0 to u1 (file units; q0, q1 their grid points).
// The reader's pattern runs on along its list over the lengths between the
// grid points, the library's over the true ones, and a long curve's grid
// points are longer together: a dotted circle would drift by some
// addresses. So the writer follows both phases, and when they part by more
// than half a file unit it ends the list at the library's next start of a
// period in the segment and begins a new list there, where the reader's
// pattern starts afresh too. The library's phase is not known after a new
// pattern in the middle of its line (its dashes go on into the new one)
// until its next line.
void lg_gf_dash_segment(const double *u0, const double *u1, const uint32_t *q0, const uint32_t *q1, bool keep)
{
    lgscri_rec &w = lgscri;
    if (!keep)
        w.dash_lib = 0;                         // the library's pattern starts afresh
    if (lg_gf_dash() && keep)
        w.dash_lib = -1;
    if (!(w.list == GF_CMD_DASH && keep && !w.dash_split && lg_gf_at(q0))) {
        lg_gf_move_to(q0);
        lg_gf_list(GF_CMD_DASH);
        w.dash_rd = 0;                          // so does the reader's
        w.dash_split = 0;
    }
    double len = lg_gf_length(u0[0], u0[1], u1[0], u1[1]), rlen = lg_gf_length(q0[0], q0[1], q1[0], q1[1]);
    double period = lg_gf_period();
    const double tol = DASH_TOL / std::fmax(lgbcge.gfile_res_x, lgbcge.gfile_res_y);
    if (period > 0 && w.dash_lib >= 0) {
        double part = std::fmod(w.dash_rd + rlen - (w.dash_lib + len), period);   // the phases apart
        if (part > period / 2)
            part -= period;
        else if (part < -period / 2)
            part += period;
        double s = std::floor((w.dash_lib + len) / period) * period - w.dash_lib;   // the last start
        if (std::fabs(part) > tol && s > 0) {   // of a period in the segment, s along it
            double f = s / len, u[2] = {u0[0] + (u1[0] - u0[0]) * f, u0[1] + (u1[1] - u0[1]) * f};
            uint32_t qs[2];
            lg_gf_round(u, qs);
            if (qs[0] == q1[0] && qs[1] == q1[1]) {   // at the end: the next segment begins anew
                lg_gf_point(q1);
                w.dash_split = 1;
                w.dash_lib += len;
                w.dash_rd += rlen;
                return;
            }
            if (!lg_gf_at(qs))
                lg_gf_point(qs);
            lg_gf_list(GF_CMD_DASH);            // both patterns start at qs
            lg_gf_point(q1);
            w.dash_lib = len - s;
            w.dash_rd = lg_gf_length(qs[0], qs[1], q1[0], q1[1]);
            return;
        }
    }
    lg_gf_point(q1);
    w.dash_lib += len;
    w.dash_rd += rlen;
}

// The segment from a to b (graphic units) in a list of code (a solid or a
// dashed polyline); keep says that a dashed line goes on with its phase.
void lg_gf_segment(int code, double ax, double ay, double bx, double by, bool keep)
{
    double u0[2], u1[2];
    lg_gf_units(ax, ay, u0);
    lg_gf_units(bx, by, u1);
    if (!(lg_gf_inside(u0) && lg_gf_inside(u1)) && !lg_gf_clip(u0, u1))
        return;
    uint32_t q0[2], q1[2];
    lg_gf_round(u0, q0);
    lg_gf_round(u1, q1);
    lg_gf_pen();
    if (code == GF_CMD_DASH) {
        lg_gf_dash_segment(u0, u1, q0, q1, keep);
        return;
    }
    if (!(lgscri.list == code && lg_gf_at(q0))) {
        lg_gf_move_to(q0);
        lg_gf_list(code);
    }
    lg_gf_point(q1);
}

// A dot (code 10) or a marker (code 11) at (x, y); nothing outside the units' range.
void lg_gf_single(int code, double x, double y)
{
    double u[2];
    lg_gf_units(x, y, u);
    if (!lg_gf_inside(u))
        return;
    uint32_t q[2];
    lg_gf_round(u, q);
    lg_gf_pen();
    if (lgscri.list != code)
        lg_gf_list(code);
    lg_gf_group2(q[0], q[1]);
    lg_gf_set_cur(q);
}

int lg_gf_ready()
{
    if (lgscri.status)
        return lgscri.status;
    return lgscri.open && lgscri.in_page ? 0 : GFW_ORDER;
}

} // namespace

//-----------------------------------------------------------------------------
// [SECTION] File and pages
//-----------------------------------------------------------------------------
// - lg_gf_open()      the header block, the reader's defaults
// - lg_gf_page()      the next page's header
// - lg_gf_end_page()  its end code, held for the close
// - lg_gf_close()     the last end code, the completed header
// - lg_gf_report()    the message of a result

namespace {

// n (at most 8) bytes at offset off of the data file's image at pos into
// dst; dst unchanged when they cannot be read.
void lg_gf_image(int64_t pos, size_t off, void *dst, size_t n)
{
    uint8_t b[8];
    if (!lgbcio.data || pos <= 0 || n > sizeof b ||
        std::fseek(lgbcio.data, (long)(pos + (int64_t)off), SEEK_SET) != 0)
        return;
    if (std::fread(b, 1, n, lgbcio.data) == n)
        std::memcpy(dst, b, n);
}

} // namespace

int lg_gf_open(FILE *f, time_t when, int utc)
{
    lgscri_rec &w = lgscri;
    std::memset(&w, 0, sizeof w);
    w.out = f;
    w.pos = GF_FIRST_BYTE;
    w.last_action = PL_MOVE;
    w.base = f ? (int64_t)ftello(f) : -1;
    if (w.base < 0 || fseeko(f, (off_t)w.base, SEEK_SET) != 0)
        return lg_gf_fail(GFW_SEEK, errno);
    int fl = fcntl(fileno(f), F_GETFL);
    if (fl == -1 || (fl & O_APPEND))            // every write would land at the end
        return lg_gf_fail(GFW_SEEK, errno);

    // The reader draws with the data file's angle unit and alphabet, which
    // angoli and alfbet may since have changed here.
    w.rd_radians = lgbcge.radians;
    w.rd_full_turn = lgbccs.full_turn;
    w.rd_alphabet = lgbcsa.alphabet_base;
    lg_gf_image(zolhdr.lgbcge_pos, offsetof(lgbcge_rec, radians), &w.rd_radians, 1);
    lg_gf_image(zolhdr.lgbccs_pos, offsetof(lgbccs_rec, full_turn), &w.rd_full_turn, sizeof(double));
    lg_gf_image(zolhdr.lgbcsa_pos, offsetof(lgbcsa_rec, alphabet_base), &w.rd_alphabet, sizeof(int32_t));
    if (!(w.rd_full_turn > 0))
        w.rd_full_turn = w.rd_radians ? 2 * lgbccs.pi : 360;

    uint8_t *h = w.header;
    std::memcpy(h + GF_HDR_IDENT, zolhdr.gfile_ident, GF_IDENT_LEN);
    h[GF_HDR_INFO] = GF_PROGRAM_LIBRARY;
    h[GF_HDR_INFO + 1] = GF_FORMAT;
    struct tm t;
    if (utc ? gmtime_r(&when, &t) : localtime_r(&when, &t)) {
        int yy = t.tm_year >= 0 && t.tm_year <= 255 ? t.tm_year : 100 + ((t.tm_year % 100) + 100) % 100;
        uint8_t stamp[6] = {(uint8_t)t.tm_mday, (uint8_t)(t.tm_mon + 1), (uint8_t)yy,
                            (uint8_t)t.tm_hour, (uint8_t)t.tm_min, (uint8_t)t.tm_sec};
        std::memcpy(h + GF_HDR_STAMP, stamp, sizeof stamp);
    }
    if (lg_gf_write(h, GF_BLOCK))
        w.blocks = 1;
    w.open = 1;
    return w.status;
}

int lg_gf_page()
{
    lgscri_rec &w = lgscri;
    if (w.status)
        return w.status;
    if (!w.open)
        return GFW_ORDER;
    if (w.in_page)
        lg_gf_end_page();
    if (w.pages >= GFW_PAGE_MAX)                // the pages so far stay, the last one held
        return lg_gf_fail(GFW_PAGES, 0);
    lg_gf_release(GF_CMD_END);
    w.pages += 1;
    w.pos = GF_FIRST_BYTE;
    w.block[w.pos++] = GF_CMD_START;
    w.block[w.pos++] = (uint8_t)(w.pages & 0xFF);
    w.block[w.pos++] = (uint8_t)(w.pages >> 8);
    w.first_block = 1;
    w.in_page = 1;
    w.sized = 0;
    w.list = 0;
    std::memset(&w.rd, 0, sizeof w.rd);
    w.rd.pen = -1;
    w.rd.cpitch = w.rd.lpitch = -1;
    w.rd.slant = w.rd.shape = -1;
    w.rd.htab_index = w.rd.vtab_index = -1;
    return w.status;
}

int lg_gf_end_page()
{
    lgscri_rec &w = lgscri;
    if (int rc = lg_gf_ready())
        return rc;
    lg_gf_end_list();
    lg_gf_record();
    if (w.pos == GF_LAST_BYTE)                  // an end code in byte 255 would make a
        lg_gf_put(GF_CMD_NOP);                  // reader that reads ahead miss the next page
    lg_gf_put(GF_CMD_END);
    w.held_end = w.pos - 1;
    w.held = 1;
    w.in_page = 0;
    return w.status;
}

int lg_gf_close(int error)
{
    lgscri_rec &w = lgscri;
    if (!w.open)
        return w.status ? w.status : GFW_ORDER;
    if (w.in_page)
        lg_gf_end_page();
    lg_gf_release(GF_CMD_LAST);
    w.open = 0;
    if (lg_gf_broken())
        return w.status;
    uint8_t *h = w.header;
    int64_t size = w.blocks > 0xFFFFFFFFLL ? 0xFFFFFFFFLL : w.blocks;
    gf_store4(h + GF_HDR_COUNT, (uint32_t)size);
    gf_store4(h + GF_HDR_PAGES, (uint32_t)w.pages);
    h[GF_HDR_ERROR] = (uint8_t)(error & 0xFF);
    h[GF_HDR_ERROR + 1] = (uint8_t)((error >> 8) & 0xFF);
    errno = 0;
    if (std::fflush(w.out) != 0 || fseeko(w.out, (off_t)w.base, SEEK_SET) != 0)
        return lg_gf_fail(GFW_WRITE, errno ? errno : EIO);
    if (!lg_gf_write(h, GF_BLOCK))
        return w.status;
    errno = 0;
    if (std::fflush(w.out) != 0 || fseeko(w.out, (off_t)(w.base + w.blocks * GF_BLOCK), SEEK_SET) != 0)
        return lg_gf_fail(GFW_WRITE, errno ? errno : EIO);
    return w.status;                            // GFW_PAGES: the pages it holds are complete
}

void lg_gf_report(int result)
{
    if (result == GFW_WRITE) {
        lgwmsg(result, std::strerror(lgscri.err_no ? lgscri.err_no : EIO));
    } else if (result == GFW_PAGES) {
        char t[16];
        std::snprintf(t, sizeof t, "%d", GFW_PAGE_MAX + 1);
        lgwmsg(result, t);
    } else if (result != 0) {
        lgwmsg(result);
    }
}

//-----------------------------------------------------------------------------
// [SECTION] Drawing
//-----------------------------------------------------------------------------
// - lg_gf_act()       one lgploi action
// - lg_gf_polyline()  a run of segments

int lg_gf_act(int action, double x, double y)
{
    if (int rc = lg_gf_ready())
        return rc;
    if (lgbcpn.pen_hidden)                      // lgploi draws nothing and changes nothing
        return 0;
    lgscri_rec &w = lgscri;
    switch (action) {
    case PL_MOVE:
        break;
    case PL_LINE:
        lg_gf_segment(GF_CMD_LINE, w.pen[0], w.pen[1], x, y, true);
        break;
    case PL_DASH:
        lg_gf_segment(GF_CMD_DASH, w.from[0], w.from[1], x, y, w.last_action == PL_DASH);
        break;
    case PL_POINT:
        if (!lggraf.pt_symbol)
            lg_gf_single(GF_CMD_DOTS, x, y);
        else if (lg_gf_marker(lgbccf.pt_code, lgbccf.pt_size, lgbccf.pt_angle))
            lg_gf_single(GF_CMD_MARKS, x, y);
        break;
    case PL_MARK:
        if (lg_gf_marker(lgbc2d.sym_code, lgbc2d.sym_size, lgbc2d.sym_angle))
            lg_gf_single(GF_CMD_MARKS, x, y);
        break;
    default:                                    // no action of lgploi: nothing drawn
        break;
    }
    w.pen[0] = w.from[0] = x;
    w.pen[1] = w.from[1] = y;
    w.last_action = (uint8_t)action;
    return w.status;
}

int lg_gf_polyline(const double *xs, const double *ys, int n)
{
    for (int i = 0; i < n; ++i)
        if (int rc = lg_gf_act(PL_LINE, xs[i], ys[i]))
            return rc;
    return lg_gf_ready();
}

//-----------------------------------------------------------------------------
// [SECTION] Text
//-----------------------------------------------------------------------------
// - lg_gf_walk()  a string walked as stralf draws it: compared with the
//                 reader's drawing of its record, or written as strokes
// - lg_gf_text()  a text record where it carries the string, else strokes

namespace {

// What stralf draws a string with: the settings, and the state that the
// control codes and the glyphs change.
struct lg_gf_tstate {
    const double *steps, *margin, *htab, *vtab;
    double cs, sn, xf, f, slant;
    int pitch, lpitch;
    bool horizontal;
    int size_index, htab_index, vtab_index;    // tab index -1: not known
    int alphabet, base, case_shift;
    double cx, cy, sx, sy;                     // current point, raise/lower shift
    double px, py;                             // where the pen stands
};

// Whether control code c acts (lgcntr raises error 43 for the others and
// does nothing).
bool lg_gf_ctl_acts(int c, bool horizontal)
{
    if (c >= TXT_TAB && c <= TXT_NL)
        return horizontal;
    return (c >= TXT_END && c <= TXT_ALF2) || c == TXT_UPPER || c == TXT_LOWER || c == TXT_SMALL ||
           c == TXT_BIG;
}

void lg_gf_raise(lg_gf_tstate &s, double d)
{
    double a = d * s.f * LG_RAISE_UNITS;
    double b = a * s.slant;
    double dx = b * s.cs - a * s.sn, dy = b * s.sn + a * s.cs;
    s.cx += dx;
    s.cy += dy;
    s.sx += dx;
    s.sy += dy;
}

// Control code c (one that acts) as lgcntr does it; false when it needs a
// tab index that is not known.
bool lg_gf_control(lg_gf_tstate &s, int c)
{
    int si = s.size_index;
    double k = s.steps[si];
    switch (c) {
    case TXT_END:
        s.alphabet = s.base;
        s.case_shift = 0;
        s.size_index = LG_SIZE_NORMAL;
        s.cx -= s.sx;
        s.cy -= s.sy;
        s.sx = s.sy = 0;
        break;
    case TXT_SUP:
    case TXT_SUB:
        s.size_index = si = si + 1 > LG_SIZE_MAX ? LG_SIZE_MAX : si + 1;
        lg_gf_raise(s, c == TXT_SUP ? s.steps[si] : -s.steps[si]);
        break;
    case TXT_UP:
        lg_gf_raise(s, k);
        break;
    case TXT_DOWN:
        lg_gf_raise(s, -k);
        break;
    case TXT_ESUB:
    case TXT_ESUP:
        lg_gf_raise(s, c == TXT_ESUB ? k : -k);
        s.size_index = si - 1 < 0 ? 0 : si - 1;
        break;
    case TXT_BS: {
        double p = k * s.pitch * s.xf;
        s.cx -= p * s.cs;
        s.cy -= p * s.sn;
        break;
    }
    case TXT_TAB:
        if (s.htab_index < 0)
            return false;
        s.cx = s.htab[s.htab_index];
        s.htab_index = s.htab_index + 1 > LG_TAB_LAST ? LG_TAB_LAST : s.htab_index + 1;
        break;
    case TXT_VTAB:
        if (s.vtab_index < 0)
            return false;
        s.cy = s.vtab[s.vtab_index];
        s.vtab_index = s.vtab_index + 1 > LG_TAB_LAST ? LG_TAB_LAST : s.vtab_index + 1;
        break;
    case TXT_LF:
        s.cy -= s.lpitch * k;
        break;
    case TXT_RLF:
        s.cy += s.lpitch * k;
        break;
    case TXT_HOME:
        s.cx = s.margin[0];
        s.cy = s.margin[3];
        s.htab_index = s.vtab_index = 0;
        break;
    case TXT_CR:
        s.cx = s.margin[0];
        s.htab_index = 0;
        break;
    case TXT_NL:
        s.cx = s.margin[0];
        s.cy -= s.lpitch * k;
        s.htab_index = 0;
        break;
    case TXT_ALF0:
    case TXT_ALF1:
    case TXT_ALF2:
        s.alphabet = (c - TXT_ALF0) * 64;
        break;
    case TXT_UPPER:
    case TXT_LOWER:
        s.case_shift = c == TXT_LOWER ? 32 : 0;
        break;
    case TXT_SMALL:
        s.size_index = si + 1 > LG_SIZE_MAX ? LG_SIZE_MAX : si + 1;
        break;
    case TXT_BIG:
        s.size_index = si - 1 < 0 ? 0 : si - 1;
        break;
    default:
        break;
    }
    return true;
}

// The glyph code of character c (>= 32) as lg_glyph_code maps it in s.
int lg_gf_glyph(const lg_gf_tstate &s, int c)
{
    int g = c & 0xFF;
    if (g >= 64 && g <= 127)
        g = (g + (s.alphabet & 0xFF)) & 0xFF;
    if ((g & 32) == 0)
        g = (g + s.case_shift) & 0xFF;
    return g;
}

// The strokes of glyph g, as lgsim finds them: none for glyph 0 and for a
// damaged range.
void lg_gf_strokes(int g, int *first, int *end, int *ox, int *oy)
{
    *first = *end = 0;
    *ox = *oy = 0;
    if (g < 1)
        return;
    int a = lgbccr.glyph_end[g - 1], b = lgbccr.glyph_end[g];
    if (a < 0 || b > LG_NSTROKE || a > b)
        return;
    *first = a;
    *end = b;
    *ox = lgbccr.glyph_origin[g - 1] & 7;
    *oy = lgbccr.glyph_origin[g - 1] >> 3;
}

// Stroke byte sb of a character glyph drawn at s's current point.
void lg_gf_stroke(const lg_gf_tstate &s, int sb, int ox, int oy, double *x, double *y)
{
    double k = s.steps[s.size_index];
    double b = k * s.cs, c = k * s.sn;
    double dy = (((sb >> 3) & 15) - oy) * s.f;
    double dx = ((sb & 7) - ox) * s.xf + dy * s.slant;
    *x = s.cx + b * dx - c * dy;
    *y = s.cy + c * dx + b * dy;
}

// The current point after glyph g: advanced along the baseline for a character.
void lg_gf_advance(lg_gf_tstate &s, int g)
{
    if (g >= LG_GLYPH_CHAR) {
        double k = s.steps[s.size_index], p = s.pitch * s.xf;
        s.cx += p * k * s.cs;
        s.cy += p * k * s.sn;
    }
    s.px = s.cx;                                // lgsim ends with a move to it
    s.py = s.cy;
}

bool lg_gf_near(double ax, double ay, double bx, double by)
{
    return std::fabs(bx - ax) <= TEXT_TOL / lgbcge.gfile_res_x &&
           std::fabs(by - ay) <= TEXT_TOL / lgbcge.gfile_res_y;
}

// The n bytes of text walked in state a as stralf draws them, then control
// code 1. With b (the reader's state, which first takes the alphabet code
// prefix, when not 0): whether every stroke of b lies within the tolerance of
// a's, and b ends where a does. Without b: a's strokes written as moves and
// lines.
bool lg_gf_walk(lg_gf_tstate &a, lg_gf_tstate *b, int prefix, const uint8_t *text, int n)
{
    if (b && prefix)
        lg_gf_control(*b, prefix);
    for (int i = 0; i <= n; ++i) {
        int c = i < n ? text[i] : TXT_END;
        if (c < TXT_CHAR) {
            if (!lg_gf_ctl_acts(c, a.horizontal))
                continue;
            if (!lg_gf_control(a, c) || (b && !lg_gf_control(*b, c)))
                return false;
            continue;
        }
        int g = lg_gf_glyph(a, c);
        if (b && lg_gf_glyph(*b, c) != g)
            return false;
        int first, end, ox, oy;
        lg_gf_strokes(g, &first, &end, &ox, &oy);
        for (int k = first; k < end; ++k) {
            int sb = lgbccr.strokes[k];
            double x, y;
            lg_gf_stroke(a, sb, ox, oy, &x, &y);
            if (b) {
                double u, v;
                lg_gf_stroke(*b, sb, ox, oy, &u, &v);
                if (!lg_gf_near(x, y, u, v))
                    return false;
            } else if (sb & LG_STROKE_DRAW) {
                lg_gf_segment(GF_CMD_LINE, lgscri.pen[0], lgscri.pen[1], x, y, true);
            }
            if (!b) {
                lgscri.pen[0] = x;
                lgscri.pen[1] = y;
            }
        }
        lg_gf_advance(a, g);
        if (b)
            lg_gf_advance(*b, g);
        else {
            lgscri.pen[0] = a.px;
            lgscri.pen[1] = a.py;
        }
    }
    return !b || lg_gf_near(a.cx, a.cy, b->cx, b->cy);
}

// The library's text state as stralf begins its loop.
lg_gf_tstate lg_gf_library_text()
{
    const lgbcsg_rec &g = lgbcsg;
    const lgbcsa_rec &t = lgbcsa;
    lg_gf_tstate s;
    s.steps = g.size_steps;
    s.margin = g.margin;
    s.htab = t.htab;
    s.vtab = t.vtab;
    s.cs = g.text_cos;
    s.sn = g.text_sin;
    s.xf = g.char_xf;
    s.f = g.char_f;
    s.slant = g.char_slant;
    s.pitch = t.char_pitch;
    s.lpitch = t.line_pitch;
    s.horizontal = g.horizontal;
    int si = g.size_index;
    s.size_index = si < 0 ? 0 : si > LG_SIZE_MAX ? LG_SIZE_MAX : si;
    s.htab_index = g.htab_index;
    s.vtab_index = g.vtab_index;
    s.base = s.alphabet = t.alphabet_base;
    s.case_shift = g.case_shift;
    s.cx = lgbc2d.cur[0][0];
    s.cy = lgbc2d.cur[0][1];
    s.sx = g.shift_x;
    s.sy = g.shift_y;
    s.px = lgscri.pen[0];
    s.py = lgscri.pen[1];
    return s;
}

// The values the text records carry for the library's settings, and the
// reader's state after them. False when a value has no record value.
struct lg_gf_tvalues {
    uint32_t size, angle, margin[4], htab[GF_NTAB], vtab[GF_NTAB], start[2];
    int64_t slant, shape;
    double steps[21], rmargin[4], rhtab[GF_NTAB], rvtab[GF_NTAB];
};

bool lg_gf_carry(const lg_gf_tstate &lib, bool margins, bool htabs, bool vtabs, lg_gf_tvalues &v,
                 lg_gf_tstate &rd)
{
    const double rx = lgbcge.gfile_res_x, ry = lgbcge.gfile_res_y;
    const double lim = lgbcsa.char_lim, div = lgbcsa.slant_div;
    double u[2] = {lib.cx * rx, lib.cy * ry};
    if (!lg_gf_inside(u) || lib.pitch < 0 || lib.pitch > 255 || lib.lpitch < 0 || lib.lpitch > 255)
        return false;
    lg_gf_round(u, v.start);
    uint32_t t;
    if (!lg_gf_value(lgbcsa.text_size * FIXED_ONE, &v.size) || v.size == 0)
        return false;
    v.angle = lg_gf_angle(lgbcsa.text_angle);
    if (!lg_gf_value(lib.f * lim, &t) || t == 0)
        return false;
    v.shape = t;
    if (!lg_gf_value((lib.slant + lim) * div, &t))
        return false;
    v.slant = t;
    for (int k = 0; k < 4; ++k)
        if (margins && !lg_gf_value(lib.margin[k] * (k < 2 ? rx : ry), &v.margin[k]))
            return false;
    for (int k = 0; k < GF_NTAB; ++k) {
        if (htabs && !lg_gf_value(lib.htab[k] * rx, &v.htab[k]))
            return false;
        if (vtabs && !lg_gf_value(lib.vtab[k] * ry, &v.vtab[k]))
            return false;
    }

    // The reader's settings from these values, as its decoders and defdrs set them.
    double s = v.size * GF_FIXED;
    v.steps[LG_SIZE_NORMAL] = s;
    for (int k = LG_SIZE_NORMAL + 1; k <= LG_SIZE_MAX; ++k)
        v.steps[k] = LG_SIZE_RATIO * v.steps[k - 1];
    for (int k = LG_SIZE_NORMAL - 1; k >= 0; --k)
        v.steps[k] = v.steps[k + 1] / LG_SIZE_RATIO;
    double a = lg_gf_reader_angle(v.angle);
    for (int k = 0; k < 4; ++k)
        v.rmargin[k] = v.margin[k] / (k < 2 ? rx : ry);
    for (int k = 0; k < GF_NTAB; ++k) {
        v.rhtab[k] = v.htab[k] / rx;
        v.rvtab[k] = v.vtab[k] / ry;
    }
    const lgscri_page &r = lgscri.rd;
    rd = lib;
    rd.steps = v.steps;
    rd.margin = v.rmargin;
    rd.htab = v.rhtab;
    rd.vtab = v.rvtab;
    rd.cs = std::cos(a);
    rd.sn = std::sin(a);
    rd.horizontal = a == 0;
    rd.f = v.shape / lim;
    rd.xf = 1.0 / rd.f;
    rd.slant = v.slant / div - lim;
    rd.size_index = LG_SIZE_NORMAL;                // the reader's text state: ended by code 1
    rd.htab_index = r.htab_index;
    rd.vtab_index = r.vtab_index;
    rd.base = rd.alphabet = lgscri.rd_alphabet;
    rd.case_shift = 0;
    rd.cx = v.start[0] / rx;
    rd.cy = v.start[1] / ry;
    rd.sx = rd.sy = 0;
    return true;
}

// The settings records the text record needs, where the reader holds other values.
void lg_gf_text_settings(const lg_gf_tstate &lib, const lg_gf_tvalues &v, bool lpitch, bool margins,
                         bool htabs, bool vtabs)
{
    lgscri_page &r = lgscri.rd;
    if (!r.size_ok || r.size != v.size || r.angle != v.angle) {
        lg_gf_put(GF_CMD_TEXTSIZE);
        lg_gf_group2(v.size, v.angle);
        r.size = v.size;
        r.angle = v.angle;
        r.size_ok = 1;
    }
    if (r.cpitch != lib.pitch) {
        lg_gf_put(GF_CMD_CPITCH);
        lg_gf_put(lib.pitch);
        r.cpitch = lib.pitch;
    }
    if (r.shape != v.shape) {
        lg_gf_put(GF_CMD_SHAPE);
        lg_gf_group1((uint32_t)v.shape);
        r.shape = v.shape;
    }
    if (r.slant != v.slant) {
        lg_gf_put(GF_CMD_SLANT);
        lg_gf_group1((uint32_t)v.slant);
        r.slant = v.slant;
    }
    if (lpitch && r.lpitch != lib.lpitch) {
        lg_gf_put(GF_CMD_LPITCH);
        lg_gf_put(lib.lpitch);
        r.lpitch = lib.lpitch;
    }
    if (margins && !(r.margin_ok && std::memcmp(r.margin, v.margin, sizeof v.margin) == 0)) {
        lg_gf_put(GF_CMD_MARGINS);
        for (int k = 0; k < GF_NMARGIN; ++k)
            lg_gf_group1(v.margin[k]);
        std::memcpy(r.margin, v.margin, sizeof v.margin);
        r.margin_ok = 1;
    }
    for (int h = 0; h < 2; ++h) {
        bool used = h == 0 ? htabs : vtabs;
        uint8_t &ok = h == 0 ? r.htab_ok : r.vtab_ok;
        uint32_t *held = h == 0 ? r.htab : r.vtab;
        const uint32_t *want = h == 0 ? v.htab : v.vtab;
        if (!used || (ok && std::memcmp(held, want, sizeof r.htab) == 0))
            continue;
        lg_gf_put(h == 0 ? GF_CMD_HTAB : GF_CMD_VTAB);
        for (int k = 0; k < GF_NTAB; ++k)
            lg_gf_group1(want[k]);
        std::memcpy(held, want, sizeof r.htab);
        ok = 1;
    }
}

} // namespace

int lg_gf_text(const char *text, int len)
{
    if (int rc = lg_gf_ready())
        return rc;
    if (lgbcpn.pen_hidden)                      // every stroke of it returns at once
        return 0;
    const uint8_t *t = (const uint8_t *)text;
    int n = 0;
    while (n < len && t[n] != 0)
        ++n;

    lg_gf_tstate lib = lg_gf_library_text();
    bool glyphs = false, lpitch = false, margins = false, htabs = false, vtabs = false;
    for (int i = 0; i < n; ++i) {
        int c = t[i];
        if (c >= TXT_CHAR)
            glyphs = true;
        else if (lg_gf_ctl_acts(c, lib.horizontal)) {
            lpitch |= c == TXT_LF || c == TXT_RLF || c == TXT_NL;
            margins |= c == TXT_HOME || c == TXT_CR || c == TXT_NL;
            htabs |= c == TXT_TAB;
            vtabs |= c == TXT_VTAB;
        }
    }
    if (!glyphs)                                // nothing drawn; the pen stays
        return 0;

    // The reader begins with the alphabet offset of the data file: a control
    // code gives it the library's where one exists.
    int want = lib.base & 0xFF, prefix = 0;
    if (want != (lgscri.rd_alphabet & 0xFF) && want != 192)
        prefix = TXT_ALF0 + want / 64;

    lg_gf_tvalues v{};
    lg_gf_tstate rd, probe = lib;
    bool record = lg_gf_carry(lib, margins, htabs, vtabs, v, rd) && lg_gf_walk(probe, &rd, prefix, t, n);
    if (!record) {
        lg_gf_walk(lib, nullptr, 0, t, n);
        return lgscri.status;
    }

    lgscri_page &r = lgscri.rd;
    lg_gf_end_list();
    lg_gf_record();
    if (!r.text_reset) {                        // size step, case, alphabet, raise: undone
        lg_gf_put(GF_CMD_TEXT);
        lg_gf_put(TXT_END);
        lg_gf_put(0);
        r.text_reset = 1;
    }
    lg_gf_pen();
    lg_gf_text_settings(lib, v, lpitch, margins, htabs, vtabs);
    lg_gf_move_to(v.start);
    lg_gf_put(GF_CMD_TEXT);
    if (prefix)
        lg_gf_put(prefix);
    for (int i = 0; i < n; ++i)
        if (t[i] >= TXT_CHAR || lg_gf_ctl_acts(t[i], lib.horizontal))
            lg_gf_put(t[i]);
    lg_gf_put(TXT_END);
    lg_gf_put(0);
    r.cur_ok = 0;                               // the text ends off the grid
    r.htab_index = rd.htab_index;
    r.vtab_index = rd.vtab_index;
    lgscri.pen[0] = probe.px;
    lgscri.pen[1] = probe.py;
    return lgscri.status;
}
