// tek.h -- Tektronix 4010 output and graphic cursor.
// Nothing above this module knows a protocol byte: the Tek stream is an
// output device (core/device.h) to which the pipeline passes device units
// through lgpen/lgmov and page codes through lgpag; lg_tek_device makes it.
#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "core/device.h"
#include "core/zolcmn.h"

constexpr uint8_t TEK_ESC = 0x1B;  // ESC FF clears, ESC SUB enters GIN mode
constexpr uint8_t TEK_FF  = 0x0C;  // with ESC: clear the screen
constexpr uint8_t TEK_SUB = 0x1A;  // with ESC: graphic input (cross-hair)
constexpr uint8_t TEK_GS  = 0x1D;  // graph mode; next address is a dark move
constexpr uint8_t TEK_US  = 0x1F;  // alpha mode; ends every chunk
constexpr uint8_t TEK_HI  = 0x20;  // Hi-Y, Hi-X: TEK_HI | (v >> 5)
constexpr uint8_t TEK_LOX = 0x40;  // Lo-X: completes an address
constexpr uint8_t TEK_LOY = 0x60;  // Lo-Y: TEK_LOY | (y & 0x1F)

constexpr int TEK_ADDR_MAX = 1023;  // device addresses 0..1023 on each axis
constexpr int TEK_BUF_MAX = 504;   // content bytes of lgctek.out_buf between flushes

//-----------------------------------------------------------------------------
// [SECTION] The encoder's record
//-----------------------------------------------------------------------------
struct lgctek_rec {               // Tektronix encoder state and output buffer
    int32_t last_x, last_y;       // device point of the last address, truncated
    int32_t buf_len;              // bytes held in out_buf
    int32_t cmd_len;              // bytes held in cmd
    uint8_t clear_seq[2];         // ESC FF
    uint8_t sent_hi_y;            // last Hi-Y sent
    uint8_t sent_lo_y;            // last Lo-Y sent
    uint8_t sent_hi_x;            // last Hi-X sent
    uint8_t sent_lo_x;            // last Lo-X sent
    uint8_t cmd[10];              // address being assembled: pending GS, then address
    uint8_t out_buf[506];         // at most 504 bytes, then US and NUL when written
};
// Program image: ESC FF, and the four sent bytes of the terminal's own start
// (address 0, 0); everything else zero. In namespace zol with the records.
namespace zol {
extern lgctek_rec lgctek;
} // namespace zol
using zol::lgctek;
void lg_tek_reset();               // lgctek back to its program image, no chunk held

//-----------------------------------------------------------------------------
// [SECTION] The Tek 4010 stream device
//-----------------------------------------------------------------------------
// The device writes the stream to f (standard output when f is null): a
// binding (lgpag PAG_BIND) makes f lgbcio.tek. Its entries:
//   move, draw, dot  lg_tek_addr: queue the short-form address (a move when
//                    a GS is pending, else a vector; a dot is a vector to
//                    where the beam stands)
//   pen              lg_tek_pen: a GS before the next address when lifted,
//                    a lone Lo-X (a vector of no length) when set down
//   page             lg_tek_page: ESC FF for a new page, the buffer written
//                    out, the binding
//   text             the messages to lgbcio.out, flushed
const lg_device *lg_tek_device(FILE *f);
void lg_tek_addr(double x, double y);      // queue the address of device point (x, y)
void lg_tek_pen(int p);                    // the bytes of pen state p (lgpen has set it)
void lg_tek_page(int code);                // page action: one of the PAG_ codes
void lgbuf(const uint8_t *bytes, int n, int flush);   // append bytes; flush < 0 writes out
void lgsvuo();                             // write the output buffer out, ended by US
                                           //   (held with the chunks before it)
void lg_tek_drain();                       // the chunks held written to their stream
// Writes n bytes of the Tek output to f and flushes it. A write that fails
// or falls short ends the program with message 105 naming the error and
// status 2 (the picture is lost); a broken pipe ends it as SIGPIPE does,
// also when that signal is ignored.
void lg_tek_write(FILE *f, const void *bytes, size_t n);

int  lgcur(double *x, double *y);          // graphic cursor: the key, the point in device units
int  lgzoom(double *x0, double *x1, double *y0, double *y1);   // the whole device; key CR

//-----------------------------------------------------------------------------
// [SECTION] The address encoder of the point path
//-----------------------------------------------------------------------------
// - lg_tek_addr()   the four address bytes of a device point
// - lg_mov_addr()   queue them as lgmov does
// - lg_mov_down()   lgmov of a point already truncated, the pen known down
//
// The Tek device's address after the truncation, inline for the point path
// (lgplof and the polyline run hold the rounded point as integers already,
// and call it while the Tek stream is the device, lgbccf.xform_ok 1): the
// common case, nothing pending and room in the buffer, here; every other
// case in lg_mov_queue (tek.cpp).

// The Hi and Lo byte of every 10-bit coordinate, the Hi byte low: Hi-Y and
// Lo-Y of y (TEK_HI | v >> 5, TEK_LOY | v & 0x1F), Hi-X and Lo-X of x.
// Only the low ten bits of a coordinate reach its bytes.
struct lg_tek_pairs {
    uint16_t y[1024];
    uint16_t x[1024];
};

constexpr lg_tek_pairs lg_make_tek_pairs()
{
    lg_tek_pairs t{};
    for (int v = 0; v < 1024; ++v) {
        t.y[v] = (uint16_t)((TEK_HI | v >> 5) | (TEK_LOY | (v & 0x1F)) << 8);
        t.x[v] = (uint16_t)((TEK_HI | v >> 5) | (TEK_LOX | (v & 0x1F)) << 8);
    }
    return t;
}

namespace zol {                  // beside the records (zolcmn.h)
inline constexpr lg_tek_pairs LG_TEK_PAIRS = lg_make_tek_pairs();
} // namespace zol
using zol::LG_TEK_PAIRS;

// Hi-Y, Lo-Y, Hi-X and Lo-X of (xi, yi), from the low byte up: the order of
// lgctek.sent_hi_y .. sent_lo_x.
[[gnu::always_inline]] inline uint32_t lg_tek_addr(int xi, int yi)
{
    return LG_TEK_PAIRS.y[yi & 1023] | (uint32_t)LG_TEK_PAIRS.x[xi & 1023] << 16;
}

static_assert(offsetof(lgctek_rec, sent_lo_y) == offsetof(lgctek_rec, sent_hi_y) + 1 &&
              offsetof(lgctek_rec, sent_hi_x) == offsetof(lgctek_rec, sent_hi_y) + 2 &&
              offsetof(lgctek_rec, sent_lo_x) == offsetof(lgctek_rec, sent_hi_y) + 3,
              "the sent bytes lie in address order");

void lg_mov_queue(uint32_t addr);          // lg_mov_addr with pending bytes or a full buffer

// Queues the address addr (lg_tek_addr) as lgmov does, but for the pen:
// Hi-Y when it changed, Lo-Y when it or Hi-X changed, Hi-X when it changed,
// Lo-X always; the sent bytes become addr.
[[gnu::always_inline]] inline void lg_mov_addr(uint32_t addr)
{
    lgctek_rec &t = lgctek;
    // Nothing pending and room for all four (a buf_len below 0 reads as
    // large). Each length is loaded as it was stored, four bytes: a wider
    // load over the buf_len just stored would wait for the store.
    uint32_t len32 = (uint32_t)t.buf_len;
    if ((t.cmd_len != 0) | (len32 > (uint32_t)(TEK_BUF_MAX - 4))) {
        lg_mov_queue(addr);
        return;
    }
    size_t len = len32;
    uint32_t sent;
    std::memcpy(&sent, &t.sent_hi_y, 4);
    uint32_t d = addr ^ sent;
    unsigned new_hy = (d & 0xFF) != 0;
    unsigned new_hx = (d & 0xFF0000) != 0;
    unsigned send_ly = new_hx | ((d & 0xFF00) != 0);   // Lo-Y always goes with a new Hi-X
    // Three stores, each overwriting what the one before put where a byte
    // is not sent: Hi-Y at 0, then Lo-Y and Hi-X after the Hi-Y sent, then
    // Lo-X after the bytes sent. (What lands past the new buf_len is no
    // content; the buffer has room for it.)
    uint8_t *o = t.out_buf + len;
    unsigned k1 = new_hy, k3 = k1 + send_ly + new_hx;
    uint16_t mid = (uint16_t)(addr >> 8);
    o[0] = (uint8_t)addr;
    std::memcpy(o + k1, &mid, 2);
    o[k3] = (uint8_t)(addr >> 24);
    t.buf_len = (int32_t)(len + k3 + 1);
    std::memcpy(&t.sent_hi_y, &addr, 4);
}

// lgmov of the device point (xi, yi), already truncated, when lggraf.tek_pen
// is above 0 already (so lgmov would leave it): the point path after lgpen
// with a positive pen.
[[gnu::always_inline]] inline void lg_mov_down(int xi, int yi)
{
    assert(lggraf.tek_pen > 0);
    assert(xi >= 0 && xi <= TEK_ADDR_MAX && yi >= 0 && yi <= TEK_ADDR_MAX);   // as lgmov's
    lgctek.last_x = xi;
    lgctek.last_y = yi;
    lg_mov_addr(lg_tek_addr(xi, yi));
}
