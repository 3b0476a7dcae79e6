// fuzz_gfile.cpp -- arbitrary bytes as a graphics file through the viewer's
// road: the identification check, every page in order through lgcflg (tiled
// or not), then page searches. Input: one option byte, then the file. Errors
// all go on (severities cleared after loading), batch mode, every stream on
// /dev/null. The records are put back from a snapshot before every input.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "core/genrle.h"
#include "core/zolcmn.h"
#include "fuzzsup.h"
#include "core/gfile.h"
#include "viewer/zolint.h"

namespace {

void setup()
{
    for (lgbcer_ent &e : lgbcer.entries)
        e.control &= ~ERRW_SEV;           // every error goes on
    lggraf.batch = 1;
    lggraf.auto_advance = 0;
}

// Reads and shows the page at the next block as the viewer does; its code,
// or 0 when the file holds no page there.
int show_page()
{
    if (lg_page_header() < 0)
        return 0;
    return lgcflg();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (!fz_input(size, 2, setup))
        return 0;
    uint8_t opt = data[0];
    ++data;
    --size;
    if (size >= GF_HDR_IDENT + GF_IDENT_LEN &&
        std::memcmp(data + GF_HDR_IDENT, zolhdr.gfile_ident, GF_IDENT_LEN) != 0 && !(opt & 0x80))
        return 0;                       // not a graphics file of this system
    FILE *f = fz_open(data, size);
    if (!f)
        return 0;
    lgbcio.gfile = f;
    if (opt & 1)
        lgbccf.fit_mode = -1;           // tiling
    lggraf.end_park = (opt >> 1) & 1;
    lgbcfi.mute_messages = (opt >> 2) & 1;

    lgfile.next_block = 1;
    lglegf();
    const uint8_t *h = lgfile.block;
    lgbcfi.page_count = (int64_t)gf_load4(h + GF_HDR_PAGES);
    for (int pages = 0; pages < 64; ++pages) {
        int r = show_page();
        if (r <= 0 || r == GF_CMD_LAST || lg_stream_end())
            break;
    }
    for (int n : {1, (opt >> 3) & 15, 2}) {   // searches from wherever the reader stands
        if (lgtpag(n) == ACT_PAGE)
            show_page();
    }
    lgbcio.gfile = nullptr;
    return 0;
}
