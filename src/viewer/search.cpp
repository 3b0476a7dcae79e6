// search.cpp -- page commands and the page search.
//
// lgppag waits through the page pause and turns the key into the viewer's
// next-action code; for "+", "-" and "=" it reads a page number and lgtpag
// locates that page. The file has no page index: lgtpag reads only the block
// flags and page headers, block after block, and leaves the reader at the
// first block of the page found, or back where the search began. A file that
// ends without a last page ends the search as not found.
// The page headers are read here for the search and for the viewer loop.
// Records: lgfile, lgbcfi (page_count, back_block), lgbcge.page, lggraf
// (prompt_mode, auto_advance).
#include "viewer/zolint.h"

#include <cstdint>
#include <cstdio>

#include "core/genrle.h"
#include "core/zolcmn.h"
#include "input/stpiot.h"
#include "core/gfile.h"

namespace {

constexpr int MSG_LEAVING    = 76;
constexpr int ADVANCE_KEY_DS = 10;   // tenths of a second an Enter after "a" may take

void lg_seek_block()
{
    if (lgbcio.gfile)
        fseek(lgbcio.gfile, (long)((lgfile.next_block - 1) * GF_BLOCK), SEEK_SET);
}

} // namespace

//-----------------------------------------------------------------------------
// [SECTION] Page headers
//-----------------------------------------------------------------------------
// - lg_page_number()  the page header at the reader's position
// - lg_page_header()  the header of the page that begins at the next block

int lg_page_number()
{
    if (lgcar() != GF_CMD_START)
        lgerr(ERR_GFILE_NO_START);
    int lo = lgcar();
    return lo + 256 * lgcar();
}

int lg_page_header()
{
    lgfile.page_block = lgfile.next_block;
    lglegf();
    if (lg_stream_end())
        return -1;                  // the file has ended (a short block raised its 51)
    lgbcge.page = lg_page_number();
    return lgbcge.page;
}

//-----------------------------------------------------------------------------
// [SECTION] Page commands
//-----------------------------------------------------------------------------
// - lgppag()  the page pause and the key's next-action code

int lgppag()
{
    int k = lgspag() & 0xFF;        // special keys whose low byte is ESC act as ESC
    switch (k) {
    case KEY_CTL_D: case KEY_CTL_Z: case KEY_ESC:
    case 'E': case 'F': case 'Q': case 'e': case 'f': case 'q':
        if (lggraf.prompt_mode)
            lgwmsg(MSG_LEAVING);
        return ACT_QUIT;
    case 'O': case 'o':
        if (lggraf.prompt_mode)
            lgwmsg(MSG_LEAVING);
        return ACT_OPTIONS;
    case 'A': case 'C': case 'a': case 'c':
        // An Enter typed just after the key belongs to it ("a" and Enter);
        // any other key then stops the advance, as it would in its wait.
        lggraf.auto_advance = lg_line_end_within(ADVANCE_KEY_DS) >= 0;
        return ACT_NEXT;
    case '+': case '-': case '=':
        break;
    default:
        return ACT_NEXT;
    }

    char line[12];
    char term = 0;
    int len = lggraf.prompt_mode ? lg_read_entry(line, (int)sizeof line, &term)
                                 : lgrdne(line, (int)sizeof line, &term);
    int32_t m = lgbcge.page;
    if (len > 0 && lgdint(line, 0, len - 1, &m) < 0) {
        lgerr(ERR_PAGE_COMMAND);
        return ACT_REFUSED;
    }
    int64_t n = k == '-' ? (int64_t)lgbcge.page - m : k == '+' ? (int64_t)lgbcge.page + m : (int64_t)m;
    if (n > lgbcfi.page_count || n < 1 || n > INT32_MAX || lgtpag((int)n) == ACT_REFUSED) {
        char text[24];
        snprintf(text, sizeof text, "%lld", (long long)n);
        lgerr(ERR_PAGE_NOT_FOUND, text);
        return ACT_REFUSED;
    }
    return ACT_PAGE;
}

//-----------------------------------------------------------------------------
// [SECTION] Page search
//-----------------------------------------------------------------------------
// - lgtpag()  locate page n by the block flags and page headers

int lgtpag(int n)
{
    if (n < 1)
        return ACT_REFUSED;
    if (n == lgbcge.page) {
        lgfile.next_block = lgfile.page_block;
        lg_seek_block();
        return ACT_PAGE;
    }
    lgbcfi.back_block = lgfile.next_block;
    if (n < lgbcge.page)
        lgfile.next_block = GF_FIRST_PAGE;   // backwards: from the first page
    lg_seek_block();
    bool inside = false;
    for (;;) {
        lglegf();
        if (lg_stream_end())            // end of the file (or a short read)
            break;
        lgfile.block_pos = 0;           // the flag
        int f = lgcar();
        if (inside) {
            if (f == GF_FLAG_END)
                inside = false;         // the page ends here; a page begins next
            else if (f == GF_FLAG_START)
                lgerr(ERR_GFILE_START);
            else if (f == GF_FLAG_LAST || f == GF_FLAG_FINAL)
                break;
            continue;
        }
        if (f != GF_FLAG_START && f != GF_FLAG_END && f != GF_FLAG_LAST && f != GF_FLAG_FINAL)
            continue;                   // a block inside a page
        int p = lg_page_number();
        if (p == n) {
            lgfile.next_block -= 1;     // back to this block
            lg_seek_block();
            return ACT_PAGE;
        }
        if (f == GF_FLAG_LAST || f == GF_FLAG_FINAL)
            break;
        inside = f == GF_FLAG_START;
    }
    lgfile.next_block = lgbcfi.back_block;
    lg_seek_block();
    return ACT_REFUSED;
}
