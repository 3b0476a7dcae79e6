// fuzz_render_gfile.cpp -- arbitrary bytes as a graphics file, shown by the
// viewer's code into the renderer as zolfa-render shows it: every page in
// order (at most 16), at the screen's size, as its tiles or as one picture
// of its tiles, into SVG, PDF or PNG written to a stream that keeps nothing.
// Input: one option byte (bit 0 tiles, bit 1 one picture, bits 2-3 the kind:
// SVG, PDF, PNG, PNG at one pixel an address; bit 7 any identification),
// then the file. Errors all go on (severities cleared after loading); the
// renderer's bounds hold the work: 4 pages a run.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "fuzzsup.h"

// The command's own routines (the stream into the renderer, the placing of
// tiles in one picture, the page shown as the viewer shows it), not its entry.
#define main zolfa_render_main
#include "zolfa-render.cpp"
#undef main

namespace {

void setup()
{
    for (lgbcer_ent &e : lgbcer.entries)
        e.control &= ~ERRW_SEV;           // every error goes on
    lggraf.batch = 1;
    lggraf.auto_advance = 0;
}

ssize_t discard(void *, const char *, size_t n) { return (ssize_t)n; }

FILE *cookie(cookie_write_function_t *w)
{
    cookie_io_functions_t io = {nullptr, w, nullptr, nullptr};
    return fopencookie(nullptr, "w", io);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (!fz_input(size, 2, setup))
        return 0;
    static FILE *pages = cookie(discard), *tek = cookie(tek_write);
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
    if (whole)
        rndset.on_clear = whole_clear;
    if (rndopn() != 0)
        std::abort();

    lgbcio.gfile = f;
    lgfile.next_block = 1;
    lglegf();
    lgbcfi.page_count = (int64_t)gf_load4(lgfile.block + GF_HDR_PAGES);
    FILE *saved = stdout;
    stdout = tek;
    lgpag(PAG_BIND);
    lggraf.tek_pen = TEK_PEN_UNKNOWN;
    lgbcio.out = tek;                   // the file's messages show as alpha text
    for (int n = 0; n < 16; ++n) {
        int code = show_page(whole);
        if (code <= 0 || code == GF_CMD_LAST || lg_stream_end() || rndstop())
            break;
    }
    lgpag(PAG_FLUSH);
    std::fflush(tek);
    stdout = saved;
    lgbcio.gfile = nullptr;
    rndcls();
    return 0;
}
