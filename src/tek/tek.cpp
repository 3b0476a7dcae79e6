// tek.cpp -- Tektronix 4010 output: address encoding, output buffer, page actions.
// Nothing above this file knows a protocol byte: callers pass device units
// to lgpen/lgmov and page codes to lgpag. Standard output is the Tek stream
// from the start (until lgpag code 0 binds it), so an early flush is safe.
// Records: lgctek, lggraf.tek_pen, lgbcio.tek.
#include "tek/tek.h"

#include <cstdio>
#include <cstring>

#include "core/zolcmn.h"

//-----------------------------------------------------------------------------
// [SECTION] Addresses and pen
//-----------------------------------------------------------------------------
// - lgmov()  queue one short-form address (a move when a GS is pending)
// - lgpen()  lift the pen (GS before the next address) or settle it down

void lgmov(double x, double y)
{
    int xi = (int)x, yi = (int)y;               // truncated toward zero
    lgctek.last_x = xi;
    lgctek.last_y = yi;
    uint8_t hy = (uint8_t)(TEK_HI | ((yi >> 5) & 0x1F));
    uint8_t ly = (uint8_t)(TEK_LOY | (yi & 0x1F));
    uint8_t hx = (uint8_t)(TEK_HI | ((xi >> 5) & 0x1F));
    uint8_t lx = (uint8_t)(TEK_LOX | (xi & 0x1F));
    int n = lgctek.cmd_len;
    if (n < 0 || n > 5)                         // our own invariant: a few pending GS at most
        n = 5;
    if (hy != lgctek.sent_hi_y) {
        lgctek.cmd[n++] = hy;
        lgctek.sent_hi_y = hy;
    }
    if (hx != lgctek.sent_hi_x) {
        lgctek.cmd[n++] = ly;                   // Lo-Y always goes with a new Hi-X
        lgctek.sent_lo_y = ly;
        lgctek.cmd[n++] = hx;
        lgctek.sent_hi_x = hx;
    } else if (ly != lgctek.sent_lo_y) {
        lgctek.cmd[n++] = ly;
        lgctek.sent_lo_y = ly;
    }
    lgctek.cmd[n++] = lx;
    lgbuf(lgctek.cmd, n, 0);
    lgctek.sent_lo_x = lx;
    lgctek.cmd_len = 0;
    if (lggraf.tek_pen < 0)
        lggraf.tek_pen = -lggraf.tek_pen;       // once an address is queued the pen is down
}

void lgpen(int p)
{
    if (p == lggraf.tek_pen)
        return;
    lggraf.tek_pen = p;
    if (p < 0) {
        if (lgctek.cmd_len < 5)
            lgctek.cmd[lgctek.cmd_len++] = TEK_GS;
    } else {
        lgctek.cmd[0] = lgctek.sent_lo_x;       // a lone Lo-X is a zero-length vector: pen down
        lgbuf(lgctek.cmd, 1, 0);
    }
}

//-----------------------------------------------------------------------------
// [SECTION] Output buffer
//-----------------------------------------------------------------------------
// - lgbuf()   append bytes; write the buffer out first when they do not fit
// - lgsvuo()  write the buffer out, ended by US

void lgbuf(const uint8_t *bytes, int n, int flush)
{
    if (n > 0) {
        if (n > TEK_BUF_MAX - lgctek.buf_len)
            lgsvuo();
        if (n > TEK_BUF_MAX - lgctek.buf_len)   // callers pass a few bytes; never overrun
            n = TEK_BUF_MAX - lgctek.buf_len;
        std::memcpy(lgctek.out_buf + lgctek.buf_len, bytes, (size_t)n);
        lgctek.buf_len += n;
    }
    if (flush < 0)
        lgsvuo();
}

void lgsvuo()
{
    int n = lgctek.buf_len;
    if (n < 0 || n > TEK_BUF_MAX)
        n = 0;
    lgctek.out_buf[n] = TEK_US;
    lgctek.out_buf[n + 1] = 0;
    FILE *f = lgbcio.tek ? lgbcio.tek : stdout;
    std::fwrite(lgctek.out_buf, 1, (size_t)n + 1, f);   // up to the NUL
    std::fflush(f);
    lgctek.out_buf[0] = TEK_GS;                 // the next chunk re-enters graph mode
    lgctek.out_buf[1] = lgctek.sent_lo_x;       // at the current beam position
    lgctek.buf_len = 2;
}

//-----------------------------------------------------------------------------
// [SECTION] Page actions
//-----------------------------------------------------------------------------
// - lgpag()  new page, reset, end of picture, flush, load lggraf

void lgpag(int code)
{
    if (code >= 1) {
        lgbuf(lgctek.clear_seq, 2, -1);
    } else if (code == 0) {
        lgbcio.tek = stdout;
        lgctek.out_buf[0] = TEK_GS;
        std::memset(lgctek.out_buf + 1, TEK_US, TEK_BUF_MAX);
        lgctek.out_buf[TEK_BUF_MAX + 1] = 0;
    } else if (code == -1) {
        lgsvuo();
        lgbuf(lgctek.clear_seq, 2, -1);
        lgsvuo();
    } else if (code == -2) {
        lgsvuo();
    } else if (code == -3) {
        if (lgbcio.data == nullptr)
            return;
        std::fseek(lgbcio.data, (long)zolhdr.lggraf_pos, SEEK_SET);
        size_t got = std::fread(&lggraf, 1, sizeof lggraf, lgbcio.data);
        (void)got;                              // a short image keeps the rest
    }
}
