// verdat.h -- what a data file must hold before the program draws with it.
// lg_check_extent checks that the file is as long as its header says (every
// image and the message index with its records inside it); lg_check_values
// checks the loaded values against the table lg_ranges: every value that
// scales, divides or bounds drawing is finite and inside its range, windows
// are not empty, the rotation is a rotation. lginit refuses a file that
// fails either with message -3. The data-file compiler runs the same table
// over its images.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "core/zolcmn.h"

// The images a check reads: the run-time records, or a compiler's copies.
struct lg_data_images {
    const lgbccs_rec *cs;
    const lgbcge_rec *ge;
    const lgbc2d_rec *d2;
    const lgbcsa_rec *sa;
    const lgbcsg_rec *sg;
    const lgbccf_rec *cf;
    const lgbcpn_rec *pn;
    const lggraf_rec *gr;
};

enum lg_check_kind : uint8_t {
    CHK_REAL,    // count f64: finite, lo <= v <= hi
    CHK_INT,     // count i32: lo <= v <= hi
    CHK_RECT,    // f64 xmin, xmax, ymin, ymax: xmin < xmax, ymin < ymax
    CHK_UNIT,    // f64 cosine, sine: |c*c + s*s - 1| <= lo
    CHK_SIGN,    // count f64: each +1 or -1
    CHK_PREV,    // lgbccf.prev_code is the position of prev_dev against scr_win
};

enum lg_check_rec : uint8_t { CHK_CS, CHK_GE, CHK_2D, CHK_SA, CHK_SG, CHK_CF, CHK_PN, CHK_GR };

struct lg_range_row {
    lg_check_kind kind;
    lg_check_rec  rec;
    uint16_t      off;       // byte offset of the first value in the image
    uint8_t       count;     // values (CHK_REAL, CHK_INT, CHK_SIGN)
    double        lo, hi;
    const char   *name;      // record.field as the sources name it
};

namespace zol {                  // beside the records (zolcmn.h)
extern const lg_range_row lg_ranges[];
extern const int          LG_NRANGES;
} // namespace zol
using zol::lg_ranges, zol::LG_NRANGES;

// 1 when row k of lg_ranges holds for the images.
int lg_range_ok(const lg_data_images *im, int k);
// 0 when every row holds, else 1 + the index of the first row that fails.
int lg_check_values(const lg_data_images *im);
// 0 when the file holds the header, every image the header places, the
// message index and every message record it names; else 1. Reads the
// file's size and the message index; leaves the stream anywhere.
int lg_check_extent(FILE *f, const zolhdr_rec *h);
