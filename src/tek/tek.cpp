// tek.cpp -- Tektronix 4010 output: address encoding, output buffer, page
// actions; the Tek stream device.
// Nothing above this file knows a protocol byte: callers pass device units
// to lgpen/lgmov and page codes to lgpag, which hand them to this device
// while it is the current one. Standard output is the Tek stream until a
// binding (lgpag code 0) makes the device's stream lgbcio.tek, so an early
// flush is safe. Chunks are exactly as they always were, but they are held
// in one buffer of up to TEK_HELD_MAX bytes and written together: when it is
// full, at every page end (lgpag's flush, end and binding codes), and
// whenever anything else is written or read (lg_out_sync, core/device.h),
// also at the process's exit. A chunk that cannot be written ends the
// program (status 2, or SIGPIPE). Records: lgctek, lgtekh (the chunks held),
// lggraf.tek_pen, lgbcio.tek, lgbcio.out.
#include "tek/tek.h"

#include <cassert>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/genrle.h"
#include "core/zolcmn.h"

//-----------------------------------------------------------------------------
// [SECTION] The encoder's record
//-----------------------------------------------------------------------------
// - lg_tek_reset()  lgctek back to its program image, no chunk held

namespace zol {
lgctek_rec lgctek = {0, 0, 0, 0, {TEK_ESC, TEK_FF}, TEK_HI, TEK_LOY, TEK_HI, TEK_LOX, {0}, {0}};
} // namespace zol

static void lg_tek_drop();        // (below, with the chunks held)

void lg_tek_reset()
{
    lg_tek_drop();
    std::memset(&lgctek, 0, sizeof lgctek);
    lgctek.clear_seq[0] = TEK_ESC;
    lgctek.clear_seq[1] = TEK_FF;
    lgctek.sent_hi_y = TEK_HI;                  // the terminal's own start: address 0, 0
    lgctek.sent_lo_y = TEK_LOY;
    lgctek.sent_hi_x = TEK_HI;
    lgctek.sent_lo_x = TEK_LOX;
}

//-----------------------------------------------------------------------------
// [SECTION] Addresses and pen
//-----------------------------------------------------------------------------
// - lg_tek_addr()  queue one short-form address (a move when a GS is pending);
//                  its common case is lg_mov_addr (tek.h)
// - lg_tek_pen()   lift the pen (GS before the next address) or settle it down

// The general case of lgmov: pending bytes before the address (a GS, or a
// repeated Lo-X), or an output buffer without room for them all (it is
// written out first). The command goes straight into the output buffer, as
// lgbuf would copy it.
void lg_mov_queue(uint32_t addr)
{
    uint8_t hy = (uint8_t)addr, ly = (uint8_t)(addr >> 8);
    uint8_t hx = (uint8_t)(addr >> 16), lx = (uint8_t)(addr >> 24);
    int pend = lgctek.cmd_len;
    assert(pend >= 0 && pend <= 5);             // lgpen queues a few bytes at most
    int new_hy = hy != lgctek.sent_hi_y;
    int new_hx = hx != lgctek.sent_hi_x;        // Lo-Y always goes with a new Hi-X
    int send_ly = new_hx | (ly != lgctek.sent_lo_y);
    int n = pend + new_hy + new_hx + send_ly + 1;
    if (n > TEK_BUF_MAX - lgctek.buf_len)       // the command does not fit: write out first
        lgsvuo();
    uint8_t *o = lgctek.out_buf + lgctek.buf_len;
    for (int i = 0; i < pend; ++i)
        *o++ = lgctek.cmd[i];
    if (new_hy)
        *o++ = hy;
    if (send_ly)
        *o++ = ly;
    if (new_hx)
        *o++ = hx;
    *o++ = lx;
    lgctek.buf_len = (int32_t)(o - lgctek.out_buf);
    std::memcpy(&lgctek.sent_hi_y, &addr, 4);
    lgctek.cmd_len = 0;
}

void lg_tek_addr(double x, double y)
{
    // Inside the device by construction: the screen window lies inside it
    // (the data file's checks, defsch, lgpfcv) and lgplof sends only points
    // inside the window, clipped ones clamped onto it.
    assert(x >= 0 && x < TEK_ADDR_MAX + 1 && y >= 0 && y < TEK_ADDR_MAX + 1);
    int xi = (int)x, yi = (int)y;               // truncated toward zero
    lgctek.last_x = xi;
    lgctek.last_y = yi;
    lg_mov_addr(lg_tek_addr(xi, yi));
}

void lg_tek_pen(int p)
{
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
// - lgbuf()          append bytes; write the buffer out first when they do not fit
// - lgsvuo()         write the buffer out, ended by US (into the chunks held)
// - lg_tek_write()   write and flush, or end the program: the picture is lost
// - lg_tek_drain()   the chunks held written out

namespace {

constexpr size_t TEK_HELD_MAX = 65536;     // bytes of whole chunks written at once

struct lgtekh_rec {               // the chunks written out but not yet written
    FILE    *f;                   // the stream they go to
    uint32_t n;                   // bytes held
    uint8_t  bytes[TEK_HELD_MAX];
};
lgtekh_rec lgtekh;
bool lg_tek_exit_set = false;     // the exit handler is registered

void lg_tek_at_exit()
{
    lg_out_exiting();                           // a write that fails now ends at once
    lg_tek_drain();
}

// Holds a whole chunk for f; what is held for another stream, or what would
// not leave room, is written first.
void lg_tek_hold(FILE *f, const uint8_t *bytes, size_t n)
{
    lgtekh_rec &h = lgtekh;
    if (h.n && (h.f != f || h.n + n > TEK_HELD_MAX))
        lg_tek_drain();
    std::memcpy(h.bytes + h.n, bytes, n);
    h.n += (uint32_t)n;
    h.f = f;
    lg_out_held = lg_tek_drain;
    if (!lg_tek_exit_set) {
        lg_tek_exit_set = true;
        std::atexit(lg_tek_at_exit);
    }
}

} // namespace

static void lg_tek_drop()
{
    lgtekh.n = 0;
    lg_out_held = nullptr;
}

void lg_tek_drain()
{
    lgtekh_rec &h = lgtekh;
    lg_out_held = nullptr;
    if (!h.n)
        return;
    size_t n = h.n;
    h.n = 0;                                    // a write that fails holds nothing more
    lg_tek_write(h.f, h.bytes, n);
}

void lg_tek_write(FILE *f, const void *bytes, size_t n)
{
    errno = 0;
    if (std::fwrite(bytes, 1, n, f) == n && std::fflush(f) == 0)
        return;
    int e = errno != 0 ? errno : EIO;           // a short write that named no error
    if (e == EPIPE) {                           // the reader has gone: end as SIGPIPE does
        std::signal(SIGPIPE, SIG_DFL);
        sigset_t pipe;
        sigemptyset(&pipe);
        sigaddset(&pipe, SIGPIPE);
        sigprocmask(SIG_UNBLOCK, &pipe, nullptr);
        raise(SIGPIPE);
    }
    lg_out_lost(std::strerror(e));
}

void lgbuf(const uint8_t *bytes, int n, int flush)
{
    if (n > 0) {
        if (n > TEK_BUF_MAX - lgctek.buf_len)
            lgsvuo();
        assert(n <= TEK_BUF_MAX - lgctek.buf_len);   // callers pass a few bytes: our invariant
        std::memcpy(lgctek.out_buf + lgctek.buf_len, bytes, (size_t)n);
        lgctek.buf_len += n;
    }
    if (flush < 0)
        lgsvuo();
}

void lgsvuo()
{
    int n = lgctek.buf_len;
    assert(n >= 0 && n <= TEK_BUF_MAX);         // lgbuf and lgmov keep it so
    lgctek.out_buf[n] = TEK_US;
    lgctek.out_buf[n + 1] = 0;
    lg_tek_hold(lgbcio.tek ? lgbcio.tek : stdout, lgctek.out_buf, (size_t)n + 1);   // up to the NUL
    lgctek.out_buf[0] = TEK_GS;                 // the next chunk re-enters graph mode
    lgctek.out_buf[1] = lgctek.sent_lo_x;       // at the current beam position
    lgctek.buf_len = 2;
}

//-----------------------------------------------------------------------------
// [SECTION] Page actions
//-----------------------------------------------------------------------------
// - lg_tek_page()  new page, binding, end of picture, flush

namespace {

FILE *lg_tek_to = stdout;          // the device's stream, which a binding makes lgbcio.tek

} // namespace

void lg_tek_page(int code)
{
    if (code >= PAG_NEW) {
        lgbuf(lgctek.clear_seq, 2, -1);
    } else if (code == PAG_BIND) {
        lg_tek_drain();                         // to the stream bound before
        lgbcio.tek = lg_tek_to;
        lgctek.out_buf[0] = TEK_GS;
        std::memset(lgctek.out_buf + 1, TEK_US, TEK_BUF_MAX);
        lgctek.out_buf[TEK_BUF_MAX + 1] = 0;
    } else if (code == PAG_CLEAR) {
        lgsvuo();
        lgbuf(lgctek.clear_seq, 2, -1);
        lgsvuo();
        lg_tek_drain();
    } else if (code == PAG_FLUSH) {
        lgsvuo();
        lg_tek_drain();                         // a page's end: the terminal shows it whole
    }
}

//-----------------------------------------------------------------------------
// [SECTION] The device
//-----------------------------------------------------------------------------
// - lg_tek_device()  the Tek stream to a stream of the caller's

namespace {

// The messages and prompts: the terminal's alpha mode, between chunks.
void lg_tek_text(const char *s, size_t n)
{
    lg_tek_drain();
    FILE *out = lgbcio.out ? lgbcio.out : stdout;
    std::fwrite(s, 1, n, out);
    std::fflush(out);
}

const lg_device lg_tek_dev = {
    "Tek", 1, 1, 0,
    lg_tek_addr, lg_tek_addr, lg_tek_addr, lg_tek_pen, lg_tek_page, lg_tek_text,
    nullptr, nullptr,
};

} // namespace

const lg_device *lg_tek_device(FILE *f)
{
    lg_tek_to = f != nullptr ? f : stdout;
    return &lg_tek_dev;
}
