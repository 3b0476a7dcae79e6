// tekrd.cpp -- the terminal model: Tektronix 4010 bytes to moves, vectors,
// characters and clears.
// Graph mode (after GS): Hi-Y, Lo-Y, Hi-X, Lo-X short-form addresses whose
// registers keep the bytes not sent (also across a clear); a Hi byte after a
// Lo-Y is Hi-X, otherwise Hi-Y; Lo-X completes an address. The first address
// after GS is a dark move, the following ones are vectors from the beam.
// Alpha mode (after US, CR or a clear): characters at the beam in cells of
// 14 x 22 addresses, the line wrapping at the right edge and the screen at
// the bottom (no scrolling). ESC FF clears; any other ESC pair (the graphic
// input request ESC SUB among them) is passed over.
// Records: rndtrm.
#include "render/render.h"

#include "core/genrle.h"
#include "tek/tek.h"

namespace {

constexpr uint8_t TEK_BS = 0x08, TEK_HT = 0x09, TEK_LF = 0x0A,
                  TEK_VT = 0x0B, TEK_CR = 0x0D;
constexpr uint8_t TEK_TAG = 0x60;   // tag bits of a graph-mode byte: TEK_HI, TEK_LOX, TEK_LOY

void rndlf()
{
    rndtrm.by -= RND_CELL_H;
    if (rndtrm.by < 0)
        rndtrm.by = RND_HOME_Y;     // the screen wraps to its top line
}

void rndalpha(uint8_t b)
{
    switch (b) {
    case TEK_CR: rndtrm.bx = 0; return;
    case TEK_LF: rndlf(); return;
    case TEK_VT:
        rndtrm.by += RND_CELL_H;
        if (rndtrm.by > RND_HOME_Y)
            rndtrm.by = RND_HOME_Y;
        return;
    case TEK_BS:
        rndtrm.bx = rndtrm.bx >= RND_CELL_W ? rndtrm.bx - RND_CELL_W : 0;
        return;
    case TEK_HT:
        b = ' ';                    // a space that writes nothing
        break;
    default:
        break;
    }
    if (lg_ctl_byte(b))
        return;                     // BEL and the other controls show nothing
    if (rndtrm.bx + RND_CELL_W > RND_SCREEN_W) {
        rndtrm.bx = 0;
        rndlf();
    }
    if (b != ' ')
        rndchr(b, rndtrm.bx, rndtrm.by);
    rndtrm.bx += RND_CELL_W;
}

void rndgraph(uint8_t b)
{
    switch (b & TEK_TAG) {
    case TEK_HI:
        if (rndtrm.after_loy)
            rndtrm.hx = b & 0x1F;
        else
            rndtrm.hy = b & 0x1F;
        rndtrm.after_loy = 0;
        return;
    case TEK_LOY:
        rndtrm.ly = b & 0x1F;
        rndtrm.after_loy = 1;
        return;
    case TEK_LOX: {
        int x = rndtrm.hx * 32 + (b & 0x1F), y = rndtrm.hy * 32 + rndtrm.ly;
        if (rndtrm.dark)
            rndmov(x, y);
        else
            rndseg(rndtrm.bx, rndtrm.by, x, y);
        rndtrm.dark = 0;
        rndtrm.after_loy = 0;
        rndtrm.bx = x;
        rndtrm.by = y;
        return;
    }
    default:                        // a control (tag bits 0)
        if (b == TEK_CR) {          // CR leaves graph mode at the left margin
            rndtrm.graph = 0;
            rndtrm.bx = 0;
        }
        return;                     // other controls are passed over
    }
}

} // namespace

//-----------------------------------------------------------------------------
// [SECTION] The byte stream
//-----------------------------------------------------------------------------
// - rndtek()  feed bytes to the terminal model
// - rndalp()  alpha text at the alpha cursor, whatever the mode

void rndtek(const uint8_t *bytes, size_t n)
{
    for (size_t i = 0; i < n; ++i) {
        uint8_t b = bytes[i];
        if (rndtrm.esc) {
            rndtrm.esc = 0;
            if (b == TEK_FF) {
                rndtrm.graph = 0;
                rndtrm.bx = 0;      // the alpha cursor goes home
                rndtrm.by = RND_HOME_Y;
                rndclr();
            }
            continue;               // ESC SUB (graphic input) and the rest: passed over
        }
        if (b == TEK_ESC) {
            rndtrm.esc = 1;
        } else if (b == TEK_GS) {
            rndtrm.graph = 1;
            rndtrm.dark = 1;
            rndtrm.after_loy = 0;
        } else if (b == TEK_US) {
            rndtrm.graph = 0;       // the alpha cursor stands at the beam
        } else if (rndtrm.graph) {
            rndgraph(b);
        } else {
            rndalpha(b);
        }
    }
}

void rndalp(const uint8_t *bytes, size_t n)
{
    for (size_t i = 0; i < n; ++i)
        rndalpha(bytes[i]);
}
