// verdat.h -- what a data file must hold before the program draws with it.
// lgvfil checks that the file is as long as its header says (every image
// and the message index with its records inside it); lgvdat checks the
// loaded values against the table lgvtab: every value that scales, divides
// or bounds drawing is finite and inside its range, windows are not empty,
// the rotation is a rotation. lginit refuses a file that fails either with
// message -3. The data-file compiler runs the same table over its images.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "core/zolcmn.h"

// The images a check reads: the run-time records, or a compiler's copies.
struct lgvimg {
    const lgbccs_rec *cs;
    const lgbcge_rec *ge;
    const lgbc2d_rec *d2;
    const lgbcsa_rec *sa;
    const lgbcsg_rec *sg;
    const lgbccf_rec *cf;
    const lgbcpn_rec *pn;
    const lggraf_rec *gr;
};

enum lgvkind : uint8_t {
    LGV_REAL,    // count f64: finite, lo <= v <= hi
    LGV_INT,     // count i32: lo <= v <= hi
    LGV_RECT,    // f64 xmin, xmax, ymin, ymax: xmin < xmax, ymin < ymax
    LGV_UNIT,    // f64 cosine, sine: |c*c + s*s - 1| <= lo
    LGV_SIGN,    // count f64: each +1 or -1
    LGV_PREV,    // lgbccf.prev_code is the position of prev_dev against scr_win
};

enum lgvrec : uint8_t { LGV_CS, LGV_GE, LGV_2D, LGV_SA, LGV_SG, LGV_CF, LGV_PN, LGV_GR };

struct lgvrow {
    lgvkind     kind;
    lgvrec      rec;
    uint16_t    off;         // byte offset of the first value in the image
    uint8_t     count;       // values (LGV_REAL, LGV_INT, LGV_SIGN)
    double      lo, hi;
    const char *name;        // record.field as the sources name it
};

extern const lgvrow lgvtab[];
extern const int    LGV_NROW;

// 1 when row k of lgvtab holds for the images.
int lgvrok(const lgvimg *im, int k);
// 0 when every row holds, else 1 + the index of the first row that fails.
int lgvdat(const lgvimg *im);
// 0 when the file holds the header, every image the header places, the
// message index and every message record it names; else 1. Reads the
// file's size and the message index; leaves the stream anywhere.
int lgvfil(FILE *f, const zolhdr_rec *h);
