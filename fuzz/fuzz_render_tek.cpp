// fuzz_render_tek.cpp -- arbitrary bytes as a recorded Tek stream through the
// renderer: the terminal model, the pages, the text held by place, the
// bounds. Input: one option byte (bits 0-1 the kind: SVG, PDF, PNG, PNG at
// one pixel an address; bit 2 every clear a page; bit 3 dark; bits 4-6 only
// that page when not 0), then the stream. The pages go into a stream that
// keeps nothing; at most 4 pages a run.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "render/render.h"

namespace {

ssize_t discard(void *, const char *, size_t n) { return (ssize_t)n; }

FILE *sink()
{
    static FILE *f = [] {
        cookie_io_functions_t io = {nullptr, discard, nullptr, nullptr};
        return fopencookie(nullptr, "w", io);
    }();
    return f;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    uint8_t opt = data[0];
    static const char *const names[] = {"fuzz.svg", "fuzz.pdf", "fuzz.png", "fuzz.png"};
    std::memset(&rndset, 0, sizeof rndset);
    std::snprintf(rndset.out, sizeof rndset.out, "%s", names[opt & 3]);
    if ((opt & 3) == 2)
        rndset.png_w = 128, rndset.png_h = 98;
    rndset.every = (opt >> 2) & 1;
    rndset.dark = (opt >> 3) & 1;
    rndset.page = (opt >> 4) & 7;
    rndset.width = 1.25;
    rndset.max_pages = rndset.max_files = 4;
    rndset.stream = sink();
    if (rndopn() != 0)
        std::abort();
    rndtek(data + 1, size - 1);
    rndcls();
    return 0;
}
