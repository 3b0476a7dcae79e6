// fuzz_dialog.cpp -- arbitrary keys through the viewer's options dialogue,
// then a page drawn with what the dialogue set: factors, rotation, mirrors,
// screen window and size, fitting and tiling, pen map, point symbol.
// Input: one option byte (bit 0 the line editor, else the plain line reader;
// bit 1 prompts, else each line is echoed; bit 2 library angles in radians;
// bit 3 a tiling start), then the keys. The dialogue's own ends (the abort
// keys, the end of input) end the process: those exits are caught and the
// page is drawn only after FIN or Ctrl-Z.
#include <cstddef>
#include <cstdint>

#include "core/zolcmn.h"
#include "fuzzsup.h"
#include "viewer/zolint.h"
#include "zolfa.h"

namespace {

void dialogue(void *) { lgopz(); }
void draw(void *) { fz_show_pages(fz_page()); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (!fz_input(size, 1))
        return 0;
    uint8_t opt = data[0];
    lggraf.ansi_input = opt & 1;
    lggraf.opt_prompt = (opt >> 1) & 1;
    angoli((opt & 4) ? 0 : 1);
    if (opt & 8)
        lgbccf.fit_mode = -1;
    if (FILE *keys = fz_open(data + 1, size - 1))
        lgbcio.in = keys;                   // else /dev/null: no keys at all
    if (fz_call(dialogue, nullptr))
        fz_call(draw, nullptr);
    return 0;
}
