// fuzz_numin.cpp -- the number readers on arbitrary fields: the integer and
// real readers of number entry, the dialogue's value readers (lists of
// reals, pen map items, point symbol, yes/no) and the blank compaction. The
// field is copied into the middle of a buffer whose other bytes are
// poisoned, so a reader that looks outside text[start..end] is reported.
// Input: one option byte (start offset and list count), then the field.
// Every result must stay inside what the readers promise: a success is the
// field's length, a stop lies inside the field or just past it.
#include <sanitizer/asan_interface.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "fuzzsup.h"
#include "input/stpiot.h"
#include "viewer/zolint.h"

namespace {

constexpr int PAD = 64;                  // poisoned bytes before and after the field
constexpr int FIELD_MAX = 512;

uint8_t g_buf[PAD + FIELD_MAX + 1 + PAD];

// The field at g_buf + PAD, poisoned around; text such that text[start] is
// its first byte. extra: unpoisoned bytes after it (a NUL the caller owns).
char *place(const uint8_t *field, int len, int start, int extra)
{
    ASAN_UNPOISON_MEMORY_REGION(g_buf, sizeof g_buf);
    std::memset(g_buf, 0x55, sizeof g_buf);
    std::memcpy(g_buf + PAD, field, (size_t)len);
    if (extra)
        g_buf[PAD + len] = 0;
    ASAN_POISON_MEMORY_REGION(g_buf, PAD);
    ASAN_POISON_MEMORY_REGION(g_buf + PAD + len + extra, sizeof g_buf - PAD - len - extra);
    return (char *)g_buf + PAD - start;
}

void check(int r, int len)
{
    if (r > len || r < -len - 1)
        std::abort();                    // a result outside the field
}

// lgdlng's promise: > 0 only for the whole field.
void check_whole(int r, int len)
{
    check(r, len);
    if (r > 0 && r != len)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (!fz_input(size, 1))
        return 0;
    int start = data[0] & 31;                // where the field starts in the caller's text
    int count = 1 + ((data[0] >> 5) & 3);    // reals of a list
    const uint8_t *field = data + 1;
    int len = (int)(size - 1 > FIELD_MAX ? FIELD_MAX : size - 1);
    int end = start + len - 1;

    int64_t l;
    int32_t i;
    double d;
    float f;
    double list[4];
    char *t = place(field, len, start, 0);
    check_whole(lgdlng(t, start, end, &l), len);
    check_whole(lgdint(t, start, end, &i), len);
    check_whole(lgddbb(t, start, end, &d), len);
    check(lgddbl(t, start, end, &d), len);
    check(lgdrea(t, start, end, &f), len);
    check(lgdtbr(t, start, end, list, count), len);
    check(lgdpnu(t, start, end), len);
    check(lgdpun(t, start, end), len);
    if (len > 0)
        check(lgvrfs(t, start, (uint8_t *)&i), 1);
    if (len >= 4) {                          // an exponent taken from the field
        int32_t e;
        std::memcpy(&e, field, 4);
        (void)lgpow10(e);
    }
    t = place(field, len, 0, 1);             // the compaction writes its NUL after the field
    int w = lgelbl(t, len);
    if (w < 0 || w > len || t[w] != 0)
        std::abort();
    ASAN_UNPOISON_MEMORY_REGION(g_buf, sizeof g_buf);
    return 0;
}
