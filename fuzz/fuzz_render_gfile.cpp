// fuzz_render_gfile.cpp -- arbitrary bytes as a graphics file, shown by the
// viewer's code into the picture device as zolfa-render shows it: every page
// in order (at most 16), at the screen's addresses or as reals, as its tiles
// or as one picture of its tiles, into SVG, PDF or PNG written to a stream
// that keeps nothing. Input: one option byte (bit 0 tiles, bit 1 one
// picture, bits 2-3 the kind: SVG, PDF, PNG, PNG at one pixel an address;
// bit 4 reals; bit 7 any identification), then the file. Errors all go on
// (severities cleared after loading); the renderer's bounds hold the work:
// 4 pages a run.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "fuzzsup.h"

#include "core/device.h"
#include "core/genrle.h"
#include "core/gfile.h"
#include "core/zolcmn.h"
#include "plot/genplt.h"
#include "render/render.h"
#include "viewer/zolint.h"

namespace {

void setup()
{
    for (lgbcer_ent &e : lgbcer.entries)
        e.control &= ~ERRW_SEV;           // every error goes on
    lggraf.batch = 1;
    lggraf.auto_advance = 0;
}

ssize_t discard(void *, const char *, size_t n) { return (ssize_t)n; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (!fz_input(size, 2, setup))
        return 0;
    static cookie_io_functions_t io = {nullptr, discard, nullptr, nullptr};
    static FILE *pages = fopencookie(nullptr, "w", io);
    uint8_t opt = data[0];
    ++data;
    --size;
    if (size >= GF_HDR_IDENT + GF_IDENT_LEN &&
        std::memcmp(data + GF_HDR_IDENT, zolhdr.gfile_ident, GF_IDENT_LEN) != 0 && !(opt & 0x80))
        return 0;                       // not a graphics file of this system
    FILE *f = fz_open(data, size);
    if (!f)
        return 0;
    bool tiles = opt & 1, whole = (opt >> 1) & 1;
    int kind = (opt >> 2) & 3;
    static const char *const names[] = {"fuzz.svg", "fuzz.pdf", "fuzz.png", "fuzz.png"};
    std::memset(&rndset, 0, sizeof rndset);
    std::snprintf(rndset.out, sizeof rndset.out, "%s", names[kind]);
    if (kind == 2)
        rndset.png_w = 128, rndset.png_h = 98;
    rndset.width = 1.25;
    rndset.every = 1;
    rndset.max_pages = rndset.max_files = 4;
    rndset.stream = pages;
    if (tiles || whole) {
        lgbccf.fit_mode = lgbccf.fit_mode < 0 ? -FIT_TILE : FIT_TILE;
        lgbccf.xform_ok = 0;
    }
    const lg_device *dev = nullptr;
    int flags = PIC_CALLER | (whole ? PIC_WHOLE : 0) | ((opt >> 4) & 1 ? PIC_FINE : 0);
    if (lg_pic_open(flags, &dev) != 0)
        std::abort();

    lgbcio.gfile = f;
    lgfile.next_block = 1;
    lglegf();
    lgbcfi.page_count = (int64_t)gf_load4(lgfile.block + GF_HDR_PAGES);
    lg_use_device(dev);
    lgpag(PAG_BIND);                    // the file's messages show as alpha text
    for (int n = 0; n < 16; ++n) {
        if (lg_page_header() < 0)
            break;
        int code = lgcflg();
        if (code <= 0 || code == GF_CMD_LAST || lg_stream_end() || rndstop())
            break;
    }
    lgpag(PAG_FLUSH);
    lg_use_device(nullptr);
    lgbcio.gfile = nullptr;
    rndcls();
    return 0;
}
