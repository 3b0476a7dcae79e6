// verdat.cpp -- checks of a data file before the program draws with it: the
// file's extent against its header (lg_check_extent) and the loaded values
// against the table of sane ranges (lg_check_values). A value outside its
// row would let the pipeline divide by zero, overflow a conversion or loop
// without end; the ranges are wide enough for any real device and page. No
// record is changed. Records read: zolhdr and the images passed in.
#include "core/verdat.h"

#include <cmath>
#include <cstring>

//-----------------------------------------------------------------------------
// [SECTION] The table of ranges
//-----------------------------------------------------------------------------
// Units: graphic (page units, the millimetre in the bundled file), device
// (Tektronix addresses 0..1023), user (the application's values).

namespace {

constexpr double GRA = 1e7;        // a graphic position: ten times the largest page
constexpr double DEV = 1e6;        // a device position off the screen
constexpr double USR = 1e30;       // a user value
constexpr double DER = 1e12;       // a derived coefficient or extent (recomputed when stale)
constexpr double TURN = 6.2832;    // a full turn in radians, rounded up
constexpr double FMIN = 0.001, FMAX = 1000;   // factors and resolutions

}  // namespace

#define ROW(k, r, rec, field, n, lo, hi) \
    {k, r, (uint16_t)offsetof(rec##_rec, field), n, lo, hi, #rec "." #field}
#define REAL(r, rec, field, n, lo, hi) ROW(CHK_REAL, r, rec, field, n, lo, hi)
#define INT(r, rec, field, n, lo, hi)  ROW(CHK_INT, r, rec, field, n, lo, hi)
#define RECT(r, rec, field)             ROW(CHK_RECT, r, rec, field, 4, 0, 0)

namespace zol {

const lg_range_row lg_ranges[] = {
    // constants: angle units, function-plot steps
    REAL(CHK_CS, lgbccs, pi, 1, 3.14, 3.15),
    REAL(CHK_CS, lgbccs, full_turn, 1, 6.28, 360),       // divisor of every angle
    REAL(CHK_CS, lgbccs, deg_to_rad, 1, 0.0174, 0.0175),
    REAL(CHK_CS, lgbccs, rad_to_deg, 1, 57.29, 57.30),
    REAL(CHK_CS, lgbccs, fstep, 21, 0.001, 1000),        // divides the plotted length

    // page limits, graphics-file resolution, dash pattern
    REAL(CHK_GE, lgbcge, page_wmax, 1, 1, 1e6),
    REAL(CHK_GE, lgbcge, page_hmax, 1, 1, 1e6),
    REAL(CHK_GE, lgbcge, gfile_res_x, 1, 0.001, 10000),  // divisor of every file value
    REAL(CHK_GE, lgbcge, gfile_res_y, 1, 0.001, 10000),
    INT(CHK_GE, lgbcge, dash, 11, -127, 127),            // lengths in graphic units

    // windows, current points, user scales, marker
    REAL(CHK_2D, lgbc2d, win, 8, -GRA, GRA),             // page limits and graphic area
    REAL(CHK_2D, lgbc2d, win[2], 4, -USR, USR),          // user window
    RECT(CHK_2D, lgbc2d, win[0]),
    RECT(CHK_2D, lgbc2d, win[1]),
    RECT(CHK_2D, lgbc2d, win[2]),
    REAL(CHK_2D, lgbc2d, tw, 4, -USR, USR),
    REAL(CHK_2D, lgbc2d, cur, 4, -GRA, GRA),             // graphic and graphic-area points
    REAL(CHK_2D, lgbc2d, cur[2], 2, -USR, USR),          // user point
    REAL(CHK_2D, lgbc2d, scale_x, 1, -USR, USR),
    REAL(CHK_2D, lgbc2d, scale_y, 1, -USR, USR),
    REAL(CHK_2D, lgbc2d, inv_scale_x, 1, -USR, USR),
    REAL(CHK_2D, lgbc2d, inv_scale_y, 1, -USR, USR),
    REAL(CHK_2D, lgbc2d, sym_size, 1, 0, 255),
    REAL(CHK_2D, lgbc2d, sym_angle, 1, 0, TURN),
    REAL(CHK_2D, lgbc2d, sym_cos, 1, -1, 1),
    REAL(CHK_2D, lgbc2d, sym_sin, 1, -1, 1),

    // text settings
    REAL(CHK_SA, lgbcsa, htab, 33, -GRA, GRA),
    REAL(CHK_SA, lgbcsa, vtab, 33, -GRA, GRA),
    REAL(CHK_SA, lgbcsa, char_lim, 1, 1, 255),           // divisor of the shape record
    REAL(CHK_SA, lgbcsa, slant_div, 1, 1, 1e6),          // divisor of the slant record
    REAL(CHK_SA, lgbcsa, text_size, 1, 1e-6, 255),
    REAL(CHK_SA, lgbcsa, text_angle, 1, 0, TURN),
    INT(CHK_SA, lgbcsa, char_pitch, 1, 7, 255),
    INT(CHK_SA, lgbcsa, line_pitch, 1, 14, 255),

    // text geometry
    REAL(CHK_SG, lgbcsg, size_steps, 21, 1e-9, 1e4),     // text scale per size index
    REAL(CHK_SG, lgbcsg, text_cos, 1, -1, 1),
    REAL(CHK_SG, lgbcsg, text_sin, 1, -1, 1),
    REAL(CHK_SG, lgbcsg, char_xf, 1, FMIN, FMAX),
    REAL(CHK_SG, lgbcsg, char_f, 1, FMIN, FMAX),
    REAL(CHK_SG, lgbcsg, char_slant, 1, -255, 255),
    REAL(CHK_SG, lgbcsg, shift_x, 1, -GRA, GRA),
    REAL(CHK_SG, lgbcsg, shift_y, 1, -GRA, GRA),
    REAL(CHK_SG, lgbcsg, margin, 4, -GRA, GRA),

    // device transform
    REAL(CHK_CF, lgbccf, scr_win, 4, 0, 1023),
    RECT(CHK_CF, lgbccf, scr_win),
    REAL(CHK_CF, lgbccf, dev_cx, 1, -DEV, DEV),
    REAL(CHK_CF, lgbccf, dev_cy, 1, -DEV, DEV),
    REAL(CHK_CF, lgbccf, base_x, 1, FMIN, FMAX),
    REAL(CHK_CF, lgbccf, base_y, 1, FMIN, FMAX),
    REAL(CHK_CF, lgbccf, kx, 1, -DER, DER),
    REAL(CHK_CF, lgbccf, ky, 1, -DER, DER),
    REAL(CHK_CF, lgbccf, grl_win, 4, -GRA, GRA),
    RECT(CHK_CF, lgbccf, grl_win),
    REAL(CHK_CF, lgbccf, ctr_x, 1, -GRA, GRA),
    REAL(CHK_CF, lgbccf, ctr_y, 1, -GRA, GRA),
    REAL(CHK_CF, lgbccf, fac_x, 1, FMIN, FMAX),
    REAL(CHK_CF, lgbccf, fac_y, 1, FMIN, FMAX),
    REAL(CHK_CF, lgbccf, tile_dx, 1, -GRA, GRA),
    REAL(CHK_CF, lgbccf, tile_dy, 1, -GRA, GRA),
    REAL(CHK_CF, lgbccf, ext_w, 1, -DER, DER),
    REAL(CHK_CF, lgbccf, ext_h, 1, -DER, DER),
    REAL(CHK_CF, lgbccf, dev_w_pic, 1, -DER, DER),
    REAL(CHK_CF, lgbccf, dev_h_pic, 1, -DER, DER),
    REAL(CHK_CF, lgbccf, fwd, 4, -DER, DER),
    REAL(CHK_CF, lgbccf, inv, 4, -DER, DER),
    REAL(CHK_CF, lgbccf, dash_from, 2, -GRA, GRA),
    REAL(CHK_CF, lgbccf, prev_dev, 2, -DEV, DEV),
    REAL(CHK_CF, lgbccf, last_sent, 2, 0, 1023),
    REAL(CHK_CF, lgbccf, rot_angle, 1, -TURN, TURN),
    REAL(CHK_CF, lgbccf, rot_cos, 1, -1, 1),
    REAL(CHK_CF, lgbccf, rot_sin, 1, -1, 1),
    ROW(CHK_UNIT, CHK_CF, lgbccf, rot_cos, 2, 1e-3, 0),  // the transform's determinant
    REAL(CHK_CF, lgbccf, dash_left, 1, -127, 127),
    REAL(CHK_CF, lgbccf, tile_step, 1, 0.02, 2),
    REAL(CHK_CF, lgbccf, pt_size, 1, 0, 255),
    REAL(CHK_CF, lgbccf, pt_angle, 1, 0, TURN),
    REAL(CHK_CF, lgbccf, pt_cos, 1, -1, 1),
    REAL(CHK_CF, lgbccf, pt_sin, 1, -1, 1),
    ROW(CHK_SIGN, CHK_CF, lgbccf, mirror_x, 1, 0, 0),
    ROW(CHK_SIGN, CHK_CF, lgbccf, mirror_y, 1, 0, 0),
    ROW(CHK_PREV, CHK_CF, lgbccf, prev_code, 1, 0, 0),

    // pens
    INT(CHK_PN, lgbcpn, pen_state, 1, -255, 255),

    // device and viewer
    REAL(CHK_GR, lggraf, scr_w, 1, 1, 1023),
    REAL(CHK_GR, lggraf, scr_h, 1, 1, 1023),
    REAL(CHK_GR, lggraf, dev_w, 1, 1, 1024),
    REAL(CHK_GR, lggraf, dev_h, 1, 1, 1024),
    REAL(CHK_GR, lggraf, dev_xres, 1, FMIN, FMAX),       // device units per graphic unit
    REAL(CHK_GR, lggraf, dev_yres, 1, FMIN, FMAX),
    REAL(CHK_GR, lggraf, dim_table, 20, 1, 1023),
    REAL(CHK_GR, lggraf, end_x, 1, -GRA, GRA),
    REAL(CHK_GR, lggraf, end_y, 1, -GRA, GRA),
    INT(CHK_GR, lggraf, tek_pen, 1, -256, 256),
};
const int LG_NRANGES = (int)(sizeof lg_ranges / sizeof lg_ranges[0]);

} // namespace zol

#undef RECT
#undef INT
#undef REAL
#undef ROW

//-----------------------------------------------------------------------------
// [SECTION] Checks
//-----------------------------------------------------------------------------
// - lg_range_ok()      one row of the table
// - lg_check_values()  every row
// - lg_check_extent()  the file's extent against its header

namespace {

const uint8_t *lg_image_base(const lg_data_images *im, lg_check_rec r)
{
    switch (r) {
    case CHK_CS: return (const uint8_t *)im->cs;
    case CHK_GE: return (const uint8_t *)im->ge;
    case CHK_2D: return (const uint8_t *)im->d2;
    case CHK_SA: return (const uint8_t *)im->sa;
    case CHK_SG: return (const uint8_t *)im->sg;
    case CHK_CF: return (const uint8_t *)im->cf;
    case CHK_PN: return (const uint8_t *)im->pn;
    case CHK_GR: return (const uint8_t *)im->gr;
    }
    return nullptr;
}

double lg_f64_at(const uint8_t *p, int i)
{
    double v;
    std::memcpy(&v, p + 8 * i, 8);
    return v;
}

int32_t lg_i32_at(const uint8_t *p, int i)
{
    int32_t v;
    std::memcpy(&v, p + 4 * i, 4);
    return v;
}

}  // namespace

int lg_range_ok(const lg_data_images *im, int k)
{
    const lg_range_row &r = lg_ranges[k];
    const uint8_t *p = lg_image_base(im, r.rec) + r.off;
    switch (r.kind) {
    case CHK_REAL:
        for (int i = 0; i < r.count; ++i) {
            double v = lg_f64_at(p, i);
            if (!(v >= r.lo && v <= r.hi))      // NaN fails too
                return 0;
        }
        return 1;
    case CHK_INT:
        for (int i = 0; i < r.count; ++i) {
            int32_t v = lg_i32_at(p, i);
            if (v < r.lo || v > r.hi)
                return 0;
        }
        return 1;
    case CHK_RECT:
        return lg_f64_at(p, 0) < lg_f64_at(p, 1) && lg_f64_at(p, 2) < lg_f64_at(p, 3);
    case CHK_UNIT: {
        double c = lg_f64_at(p, 0), s = lg_f64_at(p, 1);
        return std::fabs(c * c + s * s - 1) <= r.lo;
    }
    case CHK_SIGN:
        for (int i = 0; i < r.count; ++i) {
            double v = lg_f64_at(p, i);
            if (v != 1 && v != -1)
                return 0;
        }
        return 1;
    case CHK_PREV: {
        const lgbccf_rec *f = im->cf;
        double x = f->prev_dev[0], y = f->prev_dev[1];
        const double *w = f->scr_win;
        int code = (w[0] > x) | (x > w[1]) << 1 | (w[2] > y) << 2 | (y > w[3]) << 3;
        return f->prev_code == code;
    }
    }
    return 0;
}

int lg_check_values(const lg_data_images *im)
{
    for (int k = 0; k < LG_NRANGES; ++k)
        if (!lg_range_ok(im, k))
            return k + 1;
    return 0;
}

int lg_check_extent(FILE *f, const zolhdr_rec *h)
{
    if (f == nullptr || std::fseek(f, 0, SEEK_END) != 0)
        return 1;
    long end = std::ftell(f);
    if (end < (long)sizeof(zolhdr_rec))
        return 1;
    int64_t size = end;
    auto inside = [size](int64_t pos, int64_t len) { return pos >= 0 && pos <= size - len; };
    const struct { int64_t pos; size_t len; } im[] = {
        {h->lgbcer_pos, sizeof(lgbcer_rec)}, {h->lgbccs_pos, sizeof(lgbccs_rec)},
        {h->lgbcge_pos, sizeof(lgbcge_rec)}, {h->lgbc2d_pos, sizeof(lgbc2d_rec)},
        {h->lgbcsa_pos, sizeof(lgbcsa_rec)}, {h->lgbcsg_pos, sizeof(lgbcsg_rec)},
        {h->lgbccf_pos, sizeof(lgbccf_rec)}, {h->lgbcpn_pos, sizeof(lgbcpn_rec)},
        {h->lgbccr_pos, sizeof(lgbccr_rec)}, {h->lggraf_pos, sizeof(lggraf_rec)},
    };
    for (const auto &i : im)
        if (!inside(i.pos, (int64_t)i.len))
            return 1;
    int count = lg_msg_count(h);
    if (count < 0)
        return 1;
    uint8_t index[9 * LG_NMSG];
    size_t index_len = 9 * (size_t)count;
    if (!inside(h->msg_index_pos, (int64_t)index_len) || std::fseek(f, (long)h->msg_index_pos, SEEK_SET) != 0 ||
        std::fread(index, 1, index_len, f) != index_len)
        return 1;
    for (int n = 0; n < count; ++n) {
        int64_t pos;
        std::memcpy(&pos, index + 9 * n, 8);
        if (!inside(pos, LG_MSGREC))
            return 1;
    }
    return 0;
}
