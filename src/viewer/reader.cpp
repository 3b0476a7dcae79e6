// reader.cpp -- graphics-file block reader: blocks, command-stream bytes,
// compact values.
//
// A graphics file is read in 256-byte blocks; byte 0 of every block after the
// header is its flag, bytes 1..255 carry the command stream. lgcar fetches the
// next block only when the byte after byte 255 is asked for, so a page whose
// end code stands in byte 255 leaves the reader at the next block, where the
// next page begins.
//
// End of the stream: when a block read comes back short, lgfile.ended is set
// (1: the file ends at a block boundary, no error; 2: a partial block or a
// read error, error 51; a page that runs on past the end of the file is also
// 2). From then on lgcar returns 0 without touching lgfile.block and lgdcmp
// ends every list, so strings, point lists and the dispatcher all stop;
// lgdcom and lgtpag look at the flag. A full block read clears it.
// Records: lgbcio.gfile, lgfile, lgbcbc.run_end.
#include "viewer/zolint.h"

#include <cstdio>

#include "core/genrle.h"
#include "core/zolcmn.h"
#include "core/gfile.h"


//-----------------------------------------------------------------------------
// [SECTION] Blocks and bytes
//-----------------------------------------------------------------------------
// - lglegf()         read the next block; a short read ends the stream
// - lgcar()          the next command-stream byte; 0 once the stream has ended
// - lg_stream_end()  0 while the stream goes on, else how it ended

void lglegf()
{
    size_t n = 0;
    if (lgbcio.gfile)
        n = fread(lgfile.block, 1, GF_BLOCK, lgbcio.gfile);
    if (n == (size_t)GF_BLOCK) {
        lgfile.next_block += 1;
        lgfile.block_pos = GF_FIRST_BYTE;   // byte 0, the block flag, is skipped
        lgfile.ended = 0;
        return;
    }
    if (n == 0 && lgbcio.gfile && !ferror(lgbcio.gfile) && lgfile.next_block > 1) {
        lgfile.ended = 1;                   // the file ends here: no more blocks (a file
                                            // without even its header block is damaged)
        return;
    }
    lgfile.ended = 2;
    char text[24];
    snprintf(text, sizeof text, "%ld", (long)lgfile.next_block);
    lgerr(ERR_GFILE_DAMAGED, text);
}

int lgcar()
{
    if (lgfile.ended)
        return 0;
    int p = lgfile.block_pos;
    if (p > GF_LAST_BYTE || p < 0) {        // the block is used up: fetch the next
        lglegf();
        if (lgfile.ended) {
            if (lgfile.ended == 1) {        // a page runs on past the end of the file
                lgfile.ended = 2;
                char text[24];
                snprintf(text, sizeof text, "%ld", (long)lgfile.next_block);
                lgerr(ERR_GFILE_DAMAGED, text);
            }
            return 0;
        }
        p = lgfile.block_pos;
    }
    lgfile.block_pos = p + 1;
    return lgfile.block[p];
}

int lg_stream_end()
{
    return lgfile.ended;
}

//-----------------------------------------------------------------------------
// [SECTION] Compact values
//-----------------------------------------------------------------------------
// - lgdcmp()          one descriptor group of up to three values
// - lg_read_points()  the groups of a point list, a chunk at a time

namespace {

// Group read through lgcar: across a block boundary, at the end of the
// stream, or for more than three values.
[[gnu::noinline]] void lg_group_slow(double *values, int count);

} // namespace

void lgdcmp(double *values, int count)
{
    int p = lgfile.block_pos;
    if (count <= GF_GROUP_VALUES && p >= GF_FIRST_BYTE && p <= GF_GROUP_LAST && !lgfile.ended) {
        // The longest group lies in this block, and so does a four-byte load
        // at any value: read the buffer itself.
        const uint8_t *b = lgfile.block + p;
        unsigned d = *b++;
        if (d >= GF_LIST_END) {
            lgbcbc.run_end = 1;
            lgfile.block_pos = p + 1;
            return;
        }
        lgbcbc.run_end = 0;
        b = gf_values(b, d, count, values);
        lgfile.block_pos = (int32_t)(b - lgfile.block);
        return;
    }
    lg_group_slow(values, count);
}

namespace {

void lg_group_slow(double *values, int count)
{
    if (count > GF_GROUP_VALUES)
        lgerr(ERR_GFILE_GROUP);
    int d = lgcar();
    if (lgfile.ended) {                     // no stream left: the list ends here
        lgbcbc.run_end = 1;
        for (int i = 0; i < count; ++i)
            values[i] = 0;
        return;
    }
    lgbcbc.run_end = d >= GF_LIST_END;
    if (lgbcbc.run_end)
        return;
    for (int i = 0; i < count; ++i) {
        int n = gf_width((unsigned)d, i);
        long v = 0;
        for (int j = 0; j < n; ++j)
            v |= (long)lgcar() << (8 * j);
        values[i] = (double)v;
    }
    if (lgfile.ended)                       // cut inside the group
        lgbcbc.run_end = 1;
}

} // namespace

int lg_read_points(double *xs, double *ys, int max, double rx, double ry)
{
    int n = 0;
    while (n < max) {
        int p = lgfile.block_pos;
        if (p >= GF_FIRST_BYTE && p <= GF_GROUP_LAST && !lgfile.ended) {
            // The groups that lie wholly in this block, read from it as lgdcmp
            // reads one, without writing the position back for each.
            const uint8_t *blk = lgfile.block;
            bool end = false;
            while (n < max && p <= GF_GROUP_LAST) {
                unsigned d = blk[p];
                if (d >= GF_LIST_END) {
                    end = true;
                    ++p;
                    break;
                }
                uint32_t xy[2];
                const uint8_t *b = gf_values(blk + p + 1, d, 2, xy);
                xs[n] = (double)xy[0] / rx;
                ys[n] = (double)xy[1] / ry;
                ++n;
                p = (int)(b - blk);
            }
            lgfile.block_pos = p;
            lgbcbc.run_end = end;
            if (end)
                break;
            continue;
        }
        double v[2];
        lgdcmp(v, 2);                       // across the block's end, or at the end of the stream
        if (lgbcbc.run_end)
            break;
        xs[n] = v[0] / rx;
        ys[n] = v[1] / ry;
        ++n;
    }
    return n;
}
