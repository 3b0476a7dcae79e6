// device.h -- the output device: what the pipeline may ask of an output, and
// the device that the run draws on.
//
// Below clipping the pipeline hands the current device its pen motions in
// device units (move, draw, dot, pen change), the page actions (lgpag's
// codes) and the alpha text of the messages and prompts. A device is a table
// of functions; a new device is a new table, not a new test in the pipeline.
// The devices: the Tek 4010 stream (tek/tek.cpp), the picture (SVG, PDF,
// PNG: render/picdev.cpp) and the graphics file, which takes the drawing at
// the graphic level (the table's optional gr entry). Which device a run uses
// is chosen above (api/output.cpp) and bound at start-up (lg_use_device).
//
// The generic routines here keep what every device shares, the output's pen
// state lggraf.tek_pen: lgpen changes it and tells the device; lgmov is a
// move while the pen is lifted (then the pen counts as down), a draw (a dot
// at the point reached last) while it is down; lgpag(PAG_BIND) makes the pen
// state unknown. Records: lggraf.tek_pen, lgbccf.xform_ok (see lg_use_device).
#pragma once

#include <cstddef>
#include <cstdint>

//-----------------------------------------------------------------------------
// [SECTION] Vocabulary
//-----------------------------------------------------------------------------
// Codes of lgpag.
constexpr int PAG_NEW   = 1;       // 1 and up (a page number): a new page; the screen cleared
constexpr int PAG_BIND  = 0;       // bind the device's output, the pen state unknown
constexpr int PAG_CLEAR = -1;      // the end of the picture: written out, the screen cleared
constexpr int PAG_FLUSH = -2;      // write the output out (the end of a page's drawing)
                                   // -3 and below: nothing, but
constexpr int PAG_TILE  = -4;      // the new page that follows is the next tile of the page
                                   //   shown (the viewer's tiles): a device that shows
                                   //   a page whole joins them

constexpr int TEK_PEN_UNKNOWN = 256;   // lggraf.tek_pen before any pen state is sent

// Graphic-level actions (lg_gr_act.action): lgploi's (PL_MOVE .. PL_DASH,
// plot/genplt.h), and these.
constexpr int GR_TEXT = 16;        // a string drawn by stralf
constexpr int GR_PAGE = 17;        // the page size set (defpag, also inizio's default page)

// One graphic-level action: what the library draws, in graphic units, with
// the settings that it is drawn with. Every other setting in force is in the
// records as they stand at the call (text: lgbcsa, lgbcsg; pens: lgbcpn).
struct lg_gr_act {
    int32_t        action;      // PL_ action, GR_TEXT or GR_PAGE
    double         x, y;        // the graphic point it acts at (lgbc2d.cur[0]): a
                                //   segment's end, its start being the point of the
                                //   action before; GR_PAGE: width and height
    int32_t        lpen;        // logical pen in force (lgbcge.cur_pen; 0: none chosen)
    int32_t        dpen;        // device pen it draws with (|lggraf.tek_pen|)
    const int32_t *dash;        // PL_DASH: the pattern, 0-ended (lgbcge.dash); else null
    int32_t        symbol;      // PL_MARK: the marker (lgbc2d.sym_code); PL_POINT: the
                                //   point symbol (lgbccf.pt_code) when points are drawn
                                //   with it (lggraf.pt_symbol), else 0: a dot
    double         size;        // PL_MARK, PL_POINT with a symbol: its size; GR_TEXT:
                                //   the text size (lgbcsa.text_size)
    double         angle;       // the same's angle, radians (GR_TEXT: lgbcsa.text_angle)
    const char    *text;        // GR_TEXT: the bytes stralf was given, control codes
    int32_t        len;         //   included, and their number (to the first NUL)
};

//-----------------------------------------------------------------------------
// [SECTION] The table
//-----------------------------------------------------------------------------
struct lg_device {                         // what the pipeline may ask of an output
    const char *name;                      // "Tek", "SVG", "PDF", "PNG", "graphics file"
    uint8_t terminal;                      // 1 the user's terminal: pauses, keys, the cursor
    uint8_t tek;                           // 1 the Tek encoder: the point path queues its
                                           //   addresses inline (tek.h), lgbccf.xform_ok 1
    uint8_t fine;                          // 1 takes device points unrounded, as reals; 0
                                           //   whole addresses, as the terminal shows them
    void (*move)(double x, double y);      // a dark move to (x, y), device units
    void (*draw)(double x, double y);      // a vector from the current point to (x, y)
    void (*dot)(double x, double y);       // a vector of no length at (x, y)
    void (*pen)(int p);                    // pen state p: < 0 lifted, > 0 down; |p| the pen
    void (*page)(int code);                // a PAG_ code
    void (*text)(const char *s, size_t n); // alpha text, the messages of kinds D and T
    void (*gr)(const lg_gr_act *a);        // graphic-level actions; null: not wanted
    // The run ends (fine, the process's exit): keep 1 finishes what was
    // written, 0 abandons it (a fatal end). 0 or an errno value; null: nothing to do.
    int  (*end)(int keep);
};

//-----------------------------------------------------------------------------
// [SECTION] The current device and the generic routines
//-----------------------------------------------------------------------------
// The device the run draws on; at start the "no device", which draws and
// shows nothing (drawing before the start-up door is outside the contract).
namespace zol {                            // beside the records (zolcmn.h)
extern const lg_device *lgdev;
extern const lg_device lg_no_device;
extern uint8_t lg_gr_on;                   // 1 while lgdev has a gr entry (lg_use_device)
} // namespace zol
using zol::lgdev, zol::lg_no_device, zol::lg_gr_on;

// Makes d the current device. The mapping of the device transform does not
// depend on the device, but where the point path takes its points does:
// lgbccf.xform_ok, when valid, becomes 1 for the Tek encoder, 2 for another.
void lg_use_device(const lg_device *d);

void lgpen(int p);                         // pen state p: < 0 lifted, > 0 down
void lgmov(double x, double y);            // to device point (x, y): a move when lifted
void lgpag(int code);                      // page action: one of the PAG_ codes
void lg_alpha(const char *s, size_t n);    // alpha text to the device
// The point lgmov reached last (-1, -1 before any): where a device other than
// the Tek encoder stands (the encoder's inline way keeps lgctek.last_x, last_y).
void lg_dev_at(double *x, double *y);
void lg_gr_pass(const lg_gr_act *a);       // to the device's gr entry, when it has one

// The run's output ends: the device's end entry (keep 1 finishes what was
// written, 0 abandons it), then no device. 0 or the errno value it reports.
int lg_end_device(int keep);
// What an output holds unwritten (the Tek stream's chunks, gathered into
// large writes) is written out now; no byte is added, so a call is never
// wrong. Called before anything else is written or read (messages, prompts,
// keys, the cursor), before every pause and timed wait, at a device's end
// and at the process's exit: what a terminal shows, and when, is what each
// chunk written at once would show. lg_out_held is the holder's routine
// while it holds bytes (the Tek device sets and clears it), else null.
namespace zol {
extern void (*lg_out_held)();
} // namespace zol
using zol::lg_out_held;
inline void lg_out_sync()
{
    if (lg_out_held)
        lg_out_held();
}

// The output cannot be written: message 105 with why, what was being
// written abandoned (a file never left behind as if whole), status 2. An
// exit handler that writes again meanwhile ends the process at once.
[[noreturn]] void lg_out_lost(const char *why);
// The name of the file the output goes to, for message 105 when the reason
// does not name it (a recorded Tek stream); nullptr: the terminal.
void lg_out_named(const char *name);
// The process is ending (an exit handler runs): a lost output ends it at once.
void lg_out_exiting();
