// zolcmn.h -- the global records of ZoLfA.
//
// The global records: alive for the whole process, read and written directly by
// every routine. lginit copies ten of them from zolfa.dat byte for byte; the
// others start as below. One thread; no routine locks or allocates.
//
// The ten image records (lgbcer, lgbccs, lgbcge, lgbc2d, lgbcsa, lgbcsg,
// lgbccf, lgbcpn, lgbccr, lggraf) are the binary layout of the data file:
// every field sits at the offset given in its table, reserved bytes are named
// by their offset and never touched. Sizes and offsets are pinned below.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

//-----------------------------------------------------------------------------
// [SECTION] Sizes and counts
//-----------------------------------------------------------------------------
constexpr int LG_NERR      = 81;    // error numbers 1..81
constexpr int LG_NMSG_BASE = 106;   // message numbers 0..105: every data file has them
constexpr int LG_NMSG      = 256;   // message numbers 0..255 at most (zolhdr.msg_count)
constexpr int LG_MSGREC    = 144;   // bytes of one message record
constexpr int LG_NSTROKE   = 2104;  // stroke bytes of the glyph table
constexpr int LGTOPZ_NKEY  = 27;    // keywords of the options dialogue

//-----------------------------------------------------------------------------
// [SECTION] Image records (data file)
//-----------------------------------------------------------------------------

struct lgbcer_ent {
    int32_t control;              // control word: message, flags, severity
    int32_t count;                // occurrences counted so far
};
struct lgbcer_rec {               // error-control table; 652-byte image
    int32_t    last_error;        //   0 number of the last error raised
    lgbcer_ent entries[LG_NERR];  //   4 entry of error n at 4 + 8(n-1)
};
static_assert(sizeof(lgbcer_rec) == 652);
static_assert(offsetof(lgbcer_rec, entries) == 4);

struct lgbccs_rec {               // constants; 200-byte image
    double pi;                    //   0 pi
    double full_turn;             //   8 a full turn in the angle unit: 2pi or 360
    double deg_to_rad;            //  16 radians per degree
    double rad_to_deg;            //  24 degrees per radian
    double fstep[21];             //  32 function-plot step for density 1..21
};
static_assert(sizeof(lgbccs_rec) == 200);
static_assert(offsetof(lgbccs_rec, full_turn) == 8 && offsetof(lgbccs_rec, deg_to_rad) == 16 &&
              offsetof(lgbccs_rec, rad_to_deg) == 24 && offsetof(lgbccs_rec, fstep) == 32);

struct lgbcge_rec {               // general settings; 104-byte image
    double  page_wmax;            //   0 widest page defpag accepts (graphic units)
    double  page_hmax;            //   8 highest page defpag accepts
    uint8_t res_16[16];           //  16 reserved
    double  gfile_res_x;          //  32 graphics-file units per graphic unit, x
    double  gfile_res_y;          //  40 the same along y
    int32_t page;                 //  48 page counter; < 0 no drawing open
    uint8_t res_52[4];            //  52 reserved
    int32_t dash[11];             //  56 dash pattern, 0-ended; > 0 drawn, < 0 gap
    uint8_t radians;              // 100 angle unit: 1 radians, 0 degrees
    uint8_t res_101;              // 101 reserved
    uint8_t err_switch;           // 102 error reporting switch
    uint8_t cur_pen;              // 103 logical pen last selected by penna
};
static_assert(sizeof(lgbcge_rec) == 104);
static_assert(offsetof(lgbcge_rec, page_hmax) == 8 && offsetof(lgbcge_rec, gfile_res_x) == 32 &&
              offsetof(lgbcge_rec, gfile_res_y) == 40 && offsetof(lgbcge_rec, page) == 48 &&
              offsetof(lgbcge_rec, dash) == 56 && offsetof(lgbcge_rec, radians) == 100 &&
              offsetof(lgbcge_rec, err_switch) == 102 && offsetof(lgbcge_rec, cur_pen) == 103);

struct lgbc2d_rec {               // 2-D drawing state, indexed by mode; 312-byte image
    double  win[3][4];            //   0 page limits, graphic area, user window
    double  tw[4];                //  96 user window after the coordinate transform
    double  cur[3][2];            // 128 current point per mode
    uint8_t res_176[16];          // 176 reserved
    double  scale_x;              // 192 graphic units per transformed user unit, x
    double  scale_y;              // 200 the same along y
    double  inv_scale_x;          // 208 1 / scale_x
    double  inv_scale_y;          // 216 1 / scale_y
    double  sym_size;             // 224 marker size
    double  sym_angle;            // 232 marker angle
    double  sym_cos;              // 240 cosine of sym_angle
    double  sym_sin;              // 248 sine of sym_angle
    int32_t out_err[3];           // 256 error raised for a point outside each window
    uint8_t res_268[24];          // 268 reserved
    int32_t pos_code[3];          // 292 position code of cur against win, per mode
    uint8_t res_304[4];           // 304 reserved
    uint8_t mode;                 // 308 coordinate mode of the last drawing call
    uint8_t coord_type;           // 309 1 lin, 2 log x, 3 log y, 4 log-log, 5 polar
    uint8_t xform_ok;             // 310 1 while tw and the scales hold; coord, utarea,
                                  //     grarea, defpag clear it; lgprcv sets it
    uint8_t sym_code;             // 311 marker number
};
static_assert(sizeof(lgbc2d_rec) == 312);
static_assert(offsetof(lgbc2d_rec, tw) == 96 && offsetof(lgbc2d_rec, cur) == 128 &&
              offsetof(lgbc2d_rec, scale_x) == 192 && offsetof(lgbc2d_rec, scale_y) == 200 &&
              offsetof(lgbc2d_rec, inv_scale_x) == 208 && offsetof(lgbc2d_rec, inv_scale_y) == 216 &&
              offsetof(lgbc2d_rec, sym_size) == 224 && offsetof(lgbc2d_rec, sym_angle) == 232 &&
              offsetof(lgbc2d_rec, sym_cos) == 240 && offsetof(lgbc2d_rec, sym_sin) == 248 &&
              offsetof(lgbc2d_rec, out_err) == 256 && offsetof(lgbc2d_rec, pos_code) == 292 &&
              offsetof(lgbc2d_rec, mode) == 308 && offsetof(lgbc2d_rec, coord_type) == 309 &&
              offsetof(lgbc2d_rec, xform_ok) == 310 && offsetof(lgbc2d_rec, sym_code) == 311);

struct lgbcsa_rec {               // text settings; 576-byte image
    double  htab[33];             //   0 horizontal tab stops, graphic x
    double  vtab[33];             // 264 vertical tab stops, graphic y
    double  char_lim;             // 528 limit of shape ratio and slant; shape divisor
    double  slant_div;            // 536 divisor of the slant record
    double  text_size;            // 544 text size last accepted by defdrs
    double  text_angle;           // 552 text direction last accepted by defdrs
    int32_t char_pitch;           // 560 horizontal pitch, font units
    int32_t line_pitch;           // 564 line pitch, font units
    int32_t alphabet_base;        // 568 alphabet offset restored at every string
    uint8_t cur_char;             // 572 character code being drawn
    uint8_t res_573[3];           // 573 reserved
};
static_assert(sizeof(lgbcsa_rec) == 576);
static_assert(offsetof(lgbcsa_rec, vtab) == 264 && offsetof(lgbcsa_rec, char_lim) == 528 &&
              offsetof(lgbcsa_rec, slant_div) == 536 && offsetof(lgbcsa_rec, text_size) == 544 &&
              offsetof(lgbcsa_rec, text_angle) == 552 && offsetof(lgbcsa_rec, char_pitch) == 560 &&
              offsetof(lgbcsa_rec, line_pitch) == 564 && offsetof(lgbcsa_rec, alphabet_base) == 568 &&
              offsetof(lgbcsa_rec, cur_char) == 572);

struct lgbcsg_rec {               // text geometry and state; 312-byte image
    double  size_steps[21];       //   0 text scale for size index 0..20
    double  text_cos;             // 168 cosine of the text direction
    double  text_sin;             // 176 sine of it
    double  char_xf;              // 184 1 / char_f
    double  char_f;               // 192 character shape factor
    double  char_slant;           // 200 character slant
    double  shift_x;              // 208 displacement of raise/lower codes, x
    double  shift_y;              // 216 the same along y
    double  margin[4];            // 224 text margins, graphic units
    int32_t size_index;           // 256 current size index, 10 = normal
    int32_t alphabet_set[8];      // 260 last alphabet-set record of a graphics file
    int32_t alphabet;             // 292 current alphabet offset
    int32_t htab_index;           // 296 next horizontal tab stop
    int32_t vtab_index;           // 300 next vertical tab stop
    int32_t text_pen;             // 304 logical pen for text records, 0 keep
    uint8_t case_shift;           // 308 0 or 32
    uint8_t horizontal;           // 309 1 when the text direction is exactly 0
    uint8_t res_310[2];           // 310 reserved
};
static_assert(sizeof(lgbcsg_rec) == 312);
static_assert(offsetof(lgbcsg_rec, text_cos) == 168 && offsetof(lgbcsg_rec, text_sin) == 176 &&
              offsetof(lgbcsg_rec, char_xf) == 184 && offsetof(lgbcsg_rec, char_f) == 192 &&
              offsetof(lgbcsg_rec, char_slant) == 200 && offsetof(lgbcsg_rec, shift_x) == 208 &&
              offsetof(lgbcsg_rec, shift_y) == 216 && offsetof(lgbcsg_rec, margin) == 224 &&
              offsetof(lgbcsg_rec, size_index) == 256 && offsetof(lgbcsg_rec, alphabet_set) == 260 &&
              offsetof(lgbcsg_rec, alphabet) == 292 && offsetof(lgbcsg_rec, htab_index) == 296 &&
              offsetof(lgbcsg_rec, vtab_index) == 300 && offsetof(lgbcsg_rec, text_pen) == 304 &&
              offsetof(lgbcsg_rec, case_shift) == 308 && offsetof(lgbcsg_rec, horizontal) == 309);

struct lgbccf_rec {               // device transform; 424-byte image
    double  scr_win[4];           //   0 screen window, device units
    double  dev_cx;               //  32 device x of the picture centre
    double  dev_cy;               //  40 device y of it
    double  base_x;               //  48 base factor x
    double  base_y;               //  56 base factor y
    double  kx;                   //  64 device units per graphic unit after fitting
    double  ky;                   //  72 the same along y
    double  grl_win[4];           //  80 graphic window
    double  ctr_x;                // 112 graphic x mapped to the picture centre
    double  ctr_y;                // 120 graphic y of it
    double  fac_x;                // 128 scale factor x
    double  fac_y;                // 136 scale factor y
    double  tile_dx;              // 144 step between tile centres, x
    double  tile_dy;              // 152 the same along y
    double  ext_w;                // 160 width of the rotated, scaled window (tiling: fraction)
    double  ext_h;                // 168 height of it
    double  dev_w_pic;            // 176 device width of the picture
    double  dev_h_pic;            // 184 device height of the picture
    double  fwd[4];               // 192 graphic-to-device coefficients a, b, d, e
    double  inv[4];               // 224 device-to-graphic coefficients
    double  dash_from[2];         // 256 where the last dashed piece ended
    double  prev_dev[2];          // 272 device point of the previous pen motion
    double  last_sent[2];         // 288 device point last sent
    double  rot_angle;            // 304 picture rotation
    double  rot_cos;              // 312 its cosine
    double  rot_sin;              // 320 its sine
    double  dash_left;            // 328 length still to run of the dash entry
    double  tile_step;            // 336 tile step factor
    double  pt_size;              // 344 size of the point symbol
    double  pt_angle;             // 352 its angle
    double  pt_cos;               // 360 cosine of pt_angle
    double  pt_sin;               // 368 sine of pt_angle
    double  mirror_x;             // 376 +1 or -1
    double  mirror_y;             // 384 +1 or -1
    int32_t prev_code;            // 392 position code of prev_dev against scr_win
    int32_t fit_mode;             // 396 fitting mode, -5..5
    int32_t prev_mode;            // 400 action of the previous polyline call
    int32_t dash_idx;             // 404 index of the dash entry, -1 none yet
    int32_t tiles_x;              // 408 tiles along x
    int32_t tiles_y;              // 412 tiles along y
    int32_t pt_code;              // 416 glyph code of the point symbol
    uint8_t xform_ok;             // 420 0 stale; else fwd and inv hold, and it says where
                                  //     the point path takes its points: 1 the Tek
                                  //     encoder's inline way, 2 the device's entries.
                                  //     The setters clear it, lgpfcv sets it,
                                  //     lg_use_device turns 1 and 2 into each other
    uint8_t res_421[3];           // 421 reserved
};
static_assert(sizeof(lgbccf_rec) == 424);
static_assert(offsetof(lgbccf_rec, dev_cx) == 32 && offsetof(lgbccf_rec, dev_cy) == 40 &&
              offsetof(lgbccf_rec, base_x) == 48 && offsetof(lgbccf_rec, base_y) == 56 &&
              offsetof(lgbccf_rec, kx) == 64 && offsetof(lgbccf_rec, ky) == 72 &&
              offsetof(lgbccf_rec, grl_win) == 80 && offsetof(lgbccf_rec, ctr_x) == 112 &&
              offsetof(lgbccf_rec, ctr_y) == 120 && offsetof(lgbccf_rec, fac_x) == 128 &&
              offsetof(lgbccf_rec, fac_y) == 136 && offsetof(lgbccf_rec, tile_dx) == 144 &&
              offsetof(lgbccf_rec, tile_dy) == 152 && offsetof(lgbccf_rec, ext_w) == 160 &&
              offsetof(lgbccf_rec, ext_h) == 168 && offsetof(lgbccf_rec, dev_w_pic) == 176 &&
              offsetof(lgbccf_rec, dev_h_pic) == 184 && offsetof(lgbccf_rec, fwd) == 192 &&
              offsetof(lgbccf_rec, inv) == 224 && offsetof(lgbccf_rec, dash_from) == 256 &&
              offsetof(lgbccf_rec, prev_dev) == 272 && offsetof(lgbccf_rec, last_sent) == 288 &&
              offsetof(lgbccf_rec, rot_angle) == 304 && offsetof(lgbccf_rec, rot_cos) == 312 &&
              offsetof(lgbccf_rec, rot_sin) == 320 && offsetof(lgbccf_rec, dash_left) == 328 &&
              offsetof(lgbccf_rec, tile_step) == 336 && offsetof(lgbccf_rec, pt_size) == 344 &&
              offsetof(lgbccf_rec, pt_angle) == 352 && offsetof(lgbccf_rec, pt_cos) == 360 &&
              offsetof(lgbccf_rec, pt_sin) == 368 && offsetof(lgbccf_rec, mirror_x) == 376 &&
              offsetof(lgbccf_rec, mirror_y) == 384 && offsetof(lgbccf_rec, prev_code) == 392 &&
              offsetof(lgbccf_rec, fit_mode) == 396 && offsetof(lgbccf_rec, prev_mode) == 400 &&
              offsetof(lgbccf_rec, dash_idx) == 404 && offsetof(lgbccf_rec, tiles_x) == 408 &&
              offsetof(lgbccf_rec, tiles_y) == 412 && offsetof(lgbccf_rec, pt_code) == 416 &&
              offsetof(lgbccf_rec, xform_ok) == 420);

struct lgbcpn_rec {               // pens; 1032-byte image
    union {
        int32_t pen_state;        //   0 signed device pen of the next motion: < 0 lifted,
                                  //     > 0 down, 0 track only
        int32_t pen_map[256];     //   4 device pen of logical pen p at offset 4p,
                                  //     written pen_map[p], p = 1..255; rebuilt at start
    };
    int32_t cur_lpen;             // 1024 logical pen of the last visible selection
    uint8_t pen_hidden;           // 1028 1 when the selected pen maps to no device pen
    uint8_t res_1029[3];          // 1029 reserved
};
static_assert(sizeof(lgbcpn_rec) == 1032);
static_assert(offsetof(lgbcpn_rec, pen_state) == 0 && offsetof(lgbcpn_rec, pen_map) + 4 * 1 == 4 &&
              offsetof(lgbcpn_rec, cur_lpen) == 1024 && offsetof(lgbcpn_rec, pen_hidden) == 1028);

constexpr uint8_t LG_STROKE_DRAW = 0x80;   // stroke byte: bit 7 draw (else move), bits 3-6 y,
                                           //   bits 0-2 x, in the glyph's 8 x 16 grid
constexpr int     LG_GLYPH_CHAR  = 32;     // glyph codes from here up are characters

struct lgbccr_rec {               // stroke glyphs; 3384-byte image
    int32_t glyph_end[256];       //    0 glyph c owns strokes glyph_end[c-1] .. glyph_end[c]-1
    uint8_t glyph_origin[256];    // 1024 origin of glyph c at c-1: bits 0-2 x, 3-7 y
    uint8_t strokes[LG_NSTROKE];  // 1280 bit 7 draw/move, bits 3-6 y, bits 0-2 x
};
static_assert(sizeof(lgbccr_rec) == 3384);
static_assert(offsetof(lgbccr_rec, glyph_origin) == 1024 && offsetof(lgbccr_rec, strokes) == 1280);

struct lggraf_dim {
    double w;                     // usable width, device units
    double h;                     // usable height
};
struct lggraf_rec {               // device and viewer settings; 456-byte image
    double     scr_w;             //   0 usable screen width, device units
    double     scr_h;             //   8 usable screen height
    double     dev_w;             //  16 full device width
    double     dev_h;             //  24 full device height
    double     dev_xres;          //  32 device units per graphic unit, x
    double     dev_yres;          //  40 the same along y
    lggraf_dim dim_table[10];     //  48 the ten screen sizes of defdim and DIM
    double     end_x;             // 208 x of the parking point
    double     end_y;             // 216 y of the parking point
    int64_t    wait_sec;          // 224 whole seconds of the timed advance
    int64_t    wait_nsec;         // 232 fraction of a second, nanoseconds
    uint8_t    res_240[16];       // 240 reserved
    int32_t    mag_x;             // 256 option MGX (stored only)
    int32_t    mag_y;             // 260 option MGY (stored only)
    int32_t    pen_limit;         // 264 highest device pen that is drawn
    int32_t    pen_count;         // 268 number of device pens, divisor of the pen map
    int32_t    tek_pen;           // 272 terminal pen state: 256 undefined, < 0 lifted
    int32_t    dim_index;         // 276 index 0..9 of the current screen size
    uint8_t    res_280[12];       // 280 reserved
    int32_t    out_len;           // 292 length of out_name
    int32_t    quality;           // 296 output quality (stored only)
    int32_t    quality_min;       // 300 lowest accepted quality
    int32_t    quality_max;       // 304 highest accepted quality
    uint8_t    res_308[52];       // 308 reserved
    char       start_text[20];    // 360 text of the viewer's start message
    char       out_name[60];      // 380 name given with OUT
    uint8_t    prompt_mode;       // 440 1 page prompts and key echo
    uint8_t    opt_prompt;        // 441 1 dialogue prompts; 0 it echoes each line
    uint8_t    pause_notice;      // 442 1 the page pause prints its notice
    uint8_t    spo;               // 443 option SPO (stored only)
    uint8_t    end_park;          // 444 1 park the pen at every page end
    uint8_t    res_445;           // 445 reserved
    uint8_t    pt_symbol;         // 446 1 points drawn with the point symbol
    uint8_t    batch;             // 447 1 never pause between pages
    uint8_t    ansi_input;        // 448 1 dialogues use the ANSI line editor
    uint8_t    res_449;           // 449 reserved
    uint8_t    auto_advance;      // 450 1 timed page advance on
    uint8_t    last_page;         // 451 1 the next pause waits for a key anyway
    uint8_t    res_452[4];        // 452 reserved
};
static_assert(sizeof(lggraf_rec) == 456);
static_assert(offsetof(lggraf_rec, scr_h) == 8 && offsetof(lggraf_rec, dev_w) == 16 &&
              offsetof(lggraf_rec, dev_h) == 24 && offsetof(lggraf_rec, dev_xres) == 32 &&
              offsetof(lggraf_rec, dev_yres) == 40 && offsetof(lggraf_rec, dim_table) == 48 &&
              offsetof(lggraf_rec, end_x) == 208 && offsetof(lggraf_rec, end_y) == 216 &&
              offsetof(lggraf_rec, wait_sec) == 224 && offsetof(lggraf_rec, wait_nsec) == 232 &&
              offsetof(lggraf_rec, mag_x) == 256 && offsetof(lggraf_rec, mag_y) == 260 &&
              offsetof(lggraf_rec, pen_limit) == 264 && offsetof(lggraf_rec, pen_count) == 268 &&
              offsetof(lggraf_rec, tek_pen) == 272 && offsetof(lggraf_rec, dim_index) == 276 &&
              offsetof(lggraf_rec, out_len) == 292 && offsetof(lggraf_rec, quality) == 296 &&
              offsetof(lggraf_rec, quality_min) == 300 && offsetof(lggraf_rec, quality_max) == 304 &&
              offsetof(lggraf_rec, start_text) == 360 && offsetof(lggraf_rec, out_name) == 380 &&
              offsetof(lggraf_rec, prompt_mode) == 440 && offsetof(lggraf_rec, opt_prompt) == 441 &&
              offsetof(lggraf_rec, pause_notice) == 442 && offsetof(lggraf_rec, spo) == 443 &&
              offsetof(lggraf_rec, end_park) == 444 && offsetof(lggraf_rec, pt_symbol) == 446 &&
              offsetof(lggraf_rec, batch) == 447 && offsetof(lggraf_rec, ansi_input) == 448 &&
              offsetof(lggraf_rec, auto_advance) == 450 && offsetof(lggraf_rec, last_page) == 451);

//-----------------------------------------------------------------------------
// [SECTION] Data-file header
//-----------------------------------------------------------------------------
struct zolhdr_rec {               // first 256 bytes of zolfa.dat
    uint8_t unexamined_0[2];      //   0 not examined
    char    gfile_ident[6];       //   2 identification every graphics file repeats
    uint8_t unexamined_8[48];     //   8 not examined
    int64_t msg_index_pos;        //  56 message index: msg_count entries of 9 bytes
    int64_t lgbccs_pos;           //  64
    int64_t lgbcge_pos;           //  72
    int64_t lgbc2d_pos;           //  80
    int64_t lgbcsa_pos;           //  88
    int64_t res_96;               //  96 reserved, not read
    int64_t lgbccf_pos;           // 104
    int64_t lgbcpn_pos;           // 112
    int64_t lgbcsg_pos;           // 120
    int64_t lgbccr_pos;           // 128
    int64_t res_136;              // 136 reserved, not read
    int64_t lgbcer_pos;           // 144
    int64_t msg_count;            // 152 entries of the message index, 106..256;
                                  //     0 (files before the catalogue grew): 106
    int64_t res_160;              // 160 reserved, not read
    int64_t lggraf_pos;           // 168
    uint8_t unexamined_176[80];   // 176 not examined
};
static_assert(sizeof(zolhdr_rec) == 256);

// Entries of the message index that header h describes: msg_count, or 106
// for a header that leaves it 0; -1 for a count outside 106..256.
inline int lg_msg_count(const zolhdr_rec *h)
{
    if (h->msg_count == 0)
        return LG_NMSG_BASE;
    return h->msg_count >= LG_NMSG_BASE && h->msg_count <= LG_NMSG ? (int)h->msg_count : -1;
}
static_assert(offsetof(zolhdr_rec, gfile_ident) == 2 && offsetof(zolhdr_rec, msg_index_pos) == 56 &&
              offsetof(zolhdr_rec, lgbccs_pos) == 64 && offsetof(zolhdr_rec, lgbcge_pos) == 72 &&
              offsetof(zolhdr_rec, lgbc2d_pos) == 80 && offsetof(zolhdr_rec, lgbcsa_pos) == 88 &&
              offsetof(zolhdr_rec, lgbccf_pos) == 104 && offsetof(zolhdr_rec, lgbcpn_pos) == 112 &&
              offsetof(zolhdr_rec, lgbcsg_pos) == 120 && offsetof(zolhdr_rec, lgbccr_pos) == 128 &&
              offsetof(zolhdr_rec, lgbcer_pos) == 144 && offsetof(zolhdr_rec, msg_count) == 152 &&
              offsetof(zolhdr_rec, lggraf_pos) == 168);

//-----------------------------------------------------------------------------
// [SECTION] Run-time records (memory only)
//-----------------------------------------------------------------------------
struct lgbcms_rec {               // the message being printed
    int64_t msg_pos;              // position of the message record
    char    msg_kind;             // kind letter
    char    msg_title[16];        // title, NUL-terminated
    char    msg_text[128];        // format text, NUL-terminated
};

struct lgbcio_rec {               // streams
    FILE *in;                     // keyboard input (lginit: stdin)
    FILE *out;                    // messages of kinds D and T (lginit: stdout)
    FILE *err;                    // messages C, E, F, I, W and complaints (lginit: stderr)
    FILE *data;                   // the data file, open for the whole process
    FILE *gfile;                  // the open graphics file (lgapre)
    FILE *tek;                    // the Tektronix byte stream (lgpag code 0)
};

struct lgbcfi_rec {               // graphics-file bookkeeping
    int64_t page_count;           // pages of the open file, from its header
    int64_t back_block;           // block saved by the page search
    int64_t page_pos;             // position in the first block of the page's first command
    char    file_name[256];       // name of the graphics file to open
    uint8_t mute_messages;        // 1 text records are not shown
    uint8_t file_open;            // 1 a graphics file is open and accepted
};

struct lgfile_rec {               // graphics-file block reader
    int64_t next_block;           // block the next lglegf fetches
    int64_t page_block;           // block in which the current page begins
    int32_t block_pos;            // index of the next byte in block
    uint8_t block[256];           // the last block read
    uint8_t ended;                // 0 the stream goes on; 1 the file ended at a block
                                  //   boundary; 2 a short read broke it (error 51).
                                  //   lglegf sets it, a full block read clears it
};

struct lgbcbc_rec {               // decoded graphics-file data
    double  pts_x[200];           // points of the current chunk
    double  pts_y[200];
    char    text[128];            // text of a message record
    uint8_t run_end;              // 1 the last descriptor ended the list
    uint8_t sort_points;          // (set to 0 at start, not used)
};

struct lginbf_rec {               // line-editor history; 400 bytes
    char   *entry[16];            // stored lines, entry[0] the newest at text
    char   *text_end;             // one past the last byte in use
    int32_t count;                // stored lines 0..16
    char    text[260];            // the lines, NUL-terminated, newest first
};
static_assert(sizeof(lginbf_rec) == 400);

struct lgtopz_rec {               // keyword table of the options dialogue; 81 bytes
    char key[LGTOPZ_NKEY][3];
};
static_assert(sizeof(lgtopz_rec) == 81);

//-----------------------------------------------------------------------------
// [SECTION] The records
//-----------------------------------------------------------------------------
// The records live in namespace zol, so that a program linked with the
// static library keeps these short names for its own; the using-declarations
// below let every routine name them plainly.
namespace zol {
extern lgbcer_rec lgbcer;         // error control (image)
extern lgbccs_rec lgbccs;         // constants (image)
extern lgbcge_rec lgbcge;         // general settings (image); program image: page = -1
extern lgbc2d_rec lgbc2d;         // 2-D drawing state (image)
extern lgbcsa_rec lgbcsa;         // text settings (image)
extern lgbcsg_rec lgbcsg;         // text geometry and state (image)
extern lgbccf_rec lgbccf;         // device transform (image)
extern lgbcpn_rec lgbcpn;         // pens (image)
extern lgbccr_rec lgbccr;         // stroke glyphs (image)
extern lggraf_rec lggraf;         // device and viewer settings (image)
extern zolhdr_rec zolhdr;         // the data file's header
extern lgbcms_rec lgbcms;         // the message being printed
extern lgbcio_rec lgbcio;         // streams
extern lgbcfi_rec lgbcfi;         // graphics-file bookkeeping
extern lgfile_rec lgfile;         // graphics-file block reader
extern lgbcbc_rec lgbcbc;         // decoded graphics-file data
extern lginbf_rec lginbf;         // line-editor history
extern const lgtopz_rec lgtopz;   // dialogue keywords; program image, never changed
extern double sump[65];           // work area of the array sum
} // namespace zol
using zol::lgbcer, zol::lgbccs, zol::lgbcge, zol::lgbc2d, zol::lgbcsa, zol::lgbcsg, zol::lgbccf,
    zol::lgbcpn, zol::lgbccr, zol::lggraf, zol::zolhdr, zol::lgbcms, zol::lgbcio, zol::lgbcfi,
    zol::lgfile, zol::lgbcbc, zol::lginbf, zol::lgtopz, zol::sump;

// Puts every record of this file back to its program-image value (zero but
// for the few initial values above). The process starts this way; tests call
// it between cases (the start-up door's lg_reset_run resets the records of
// the other modules with it).
void lg_reset_records();
