// fuzz_gftool.cpp -- the graphics-file assembler and dumper in process.
// Input: one mode byte, then either a file (mode even: its dump must
// assemble to the same bytes) or a source (mode odd: a fault is a clean
// refusal; a file it assembles must come back from its dump, whose dump is
// the same text). The layout limit is 1 MB here, so that sources which ask
// for more are refused quickly.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "zolfa-gf.h"

namespace {

constexpr int64_t LIMIT = 1 << 20;

void expect(bool ok)
{
    if (!ok)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    std::vector<uint8_t> x(data + 1, data + size);
    if ((data[0] & 1) == 0) {
        std::string d = gf_dump(x);
        expect(gf_assemble(d, LIMIT) == x);
        return 0;
    }
    std::vector<uint8_t> f;
    try {
        f = gf_assemble(std::string(x.begin(), x.end()), LIMIT);
    } catch (const GfError &) {
        return 0;
    }
    std::string d = gf_dump(f);
    std::vector<uint8_t> again = gf_assemble(d, GF_LAYOUT_MAX);
    expect(again == f);
    expect(gf_dump(again) == d);
    return 0;
}
