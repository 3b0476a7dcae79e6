// fuzz_lined.cpp -- arbitrary key bytes through the line readers: the line
// editor lgrdst with its history, the plain reader noansi_lgrdst and the
// silent reader lgrdne, one line after another until the keys run out.
// Input: one option byte (the buffer size, 1 to 64, and the reader: bits 6
// and 7), then the keys. After every line: the line fits its buffer, is
// terminated where its length says, holds only typable characters (the
// editors), and the history of lgrdst keeps its shape: at most 16 lines,
// newest first at the start of the text, packed without gaps, each of 2 to
// 255 characters, all within 256 bytes; the line just read is the newest
// entry unless it was recalled unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/zolcmn.h"
#include "fuzzsup.h"
#include "input/stpiot.h"

namespace {

void expect(bool ok)
{
    if (!ok)
        std::abort();
}

void check_history()
{
    const lginbf_rec &h = lginbf;
    expect(h.count >= 0 && h.count <= 16);
    if (h.count == 0)
        return;
    expect(h.entry[0] == h.text);
    const char *p = h.text;
    for (int j = 0; j < h.count; ++j) {
        expect(h.entry[j] == p);
        size_t room = (size_t)(h.text + 256 - p);
        size_t n = strnlen(p, room);
        expect(n < room && n >= 2 && n <= 255);
        p += n + 1;
    }
    expect(h.text_end == p && h.text_end - h.text <= 256);
}

// A line of the editor that is not stored is a recalled entry, whole or cut
// to the buffer.
bool in_history(const char *line, int len)
{
    for (int j = 0; j < lginbf.count; ++j)
        if (std::strncmp(lginbf.entry[j], line, (size_t)len) == 0 &&
            (lginbf.entry[j][len] == 0 || line[len] == 0))
            return true;
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (!fz_input(size, 1))
        return 0;
    int n = 1 + (data[0] & 63);
    int reader = data[0] >> 6;               // 0, 1 the editor; 2 plain; 3 silent
    FILE *keys = fz_open(data + 1, size - 1);
    if (!keys)
        return 0;
    lgbcio.in = keys;
    for (int lines = 0; lines < 256 && !feof(keys) && !ferror(keys); ++lines) {
        std::vector<char> buf((size_t)n);    // exactly n bytes: ASan sees a byte more
        char *line = buf.data();
        char term = 0;
        int len = reader == 2 ? noansi_lgrdst(line, n, &term)
                : reader == 3 ? lgrdne(line, n, &term)
                              : lgrdst(line, n, &term);
        if (n < 2 && reader != 2) {
            expect(len == 0);
            break;                           // nothing is read: the keys would never run out
        }
        expect(len >= 0 && len <= n - 1);
        expect(line[len] == 0);
        if (reader == 2)
            continue;                        // the plain reader keeps what fgets read
        expect(std::strlen(line) == (size_t)len);
        for (int k = 0; k < len; ++k)
            expect(line[k] == '\t' || (line[k] >= 32 && line[k] <= 125));
        if (reader <= 1) {
            check_history();
            if (len >= 2 && len <= 255)
                expect(std::strcmp(lginbf.entry[0], line) == 0 || in_history(line, len));
        }
    }
    return 0;
}
