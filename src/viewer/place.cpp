// place.cpp -- where the viewer's texts stand on the Tek screen.
// A Tek screen keeps what is written on it, and text that runs past its
// bottom line goes on at the top of its right half, over the picture. So the
// viewer puts its texts at fixed places itself, through the step that core
// calls before every message (lg_set_text_step):
//   - while a page (or a tile) is drawn and while it is on the screen, until
//     the next one is drawn or the dialogue opens, every message and prompt
//     starts at the left edge of a line of the band: the first at its first
//     line, each further one on the next line; when the band is used up the
//     next one starts at its first line again. A text raised in the middle
//     of the drawing leaves a dark move back to the point the drawing stands
//     at, so that the next stroke starts there;
//   - the dialogue after a page, and the keyword list, start at the top left
//     of a cleared screen; the list comes a screenful at a time;
//   - text on a screen without a picture (the dialogue, the opening) runs
//     down line by line; when the screen is full it is cleared, and the text
//     goes on at its top left.
// Text lines are those of the terminal's line feed, PLACE_LINE_H addresses
// apart from the bottom line (y 0) up to the top line (PLACE_TOP_Y); the
// band's last line lies above the bottom line, so that the line feed after it
// stays on the screen. Records: lggraf.tek_pen (through lgpen, lgmov, lgpag),
// lgctek.last_x and last_y (the point the drawing stands at).
#include "viewer/zolint.h"

#include <cstdio>
#include <cstdlib>

#include <unistd.h>

#include "core/genrle.h"
#include "core/zolcmn.h"
#include "input/stpiot.h"
#include "tek/tek.h"

namespace {

constexpr int PLACE_LINE_H  = 22;    // addresses from one text line to the next
constexpr int PLACE_COLS    = 73;    // characters a line holds (14 addresses each)
constexpr int PLACE_TOP_Y   = 748;   // the top text line, where a clear leaves the cursor
constexpr int PLACE_BAND    = 4;     // lines of the band
constexpr int PLACE_BAND_Y  = PLACE_BAND * PLACE_LINE_H;   // its first line; its last is y 22
constexpr int PLACE_SCREEN  = PLACE_TOP_Y / PLACE_LINE_H + 1;   // 35 text lines
constexpr int PLACE_LIST    = PLACE_SCREEN - 2;   // text lines a screen: the "more" or the
                                                  //   prompt below them, its line feed too
constexpr int MSG_MORE = 127;        // "More: a key" between two screens of the list

enum PlaceMode {
    PLACE_FLOW,                      // no picture: the text runs down, a clear when full
    PLACE_BEAM,                      // a page is being drawn: in the band, the beam brought back
    PLACE_BAND_ON,                   // a page is on the screen: in the band
    PLACE_LIST_ON,                   // the keyword list: a key between two screens
};

struct PlaceState {
    PlaceMode mode;                  // where the next text goes
    int       line;                  // band: its next line (0 first); flow and list:
                                     //   the lines used on the screen
    bool      busy;                  // the step is printing a text of its own
    bool      back;                  // a device other than the Tek encoder: the move
    double    back_x, back_y;        //   back to the drawing's point, made once the
    int       back_pen;              //   text is printed, and the pen state then
};
PlaceState lg_place = {PLACE_FLOW, 0, false, false, 0, 0, 0};   // the start: top left

// Screen lines the text takes: each of its lines, wrapped at PLACE_COLS.
int lg_place_lines(const char *text, size_t len)
{
    int lines = 0;
    size_t col = 0;
    for (size_t i = 0; i < len; ++i) {
        char c = i < 1023 ? text[i] : 'x';     // past the step's buffer: counted only
        if (c == '\n') {
            lines += col == 0 ? 1 : (int)((col + PLACE_COLS - 1) / PLACE_COLS);
            col = 0;
        } else {
            ++col;
        }
    }
    return lines + (col == 0 ? 1 : (int)((col + PLACE_COLS - 1) / PLACE_COLS));
}

// The beam, lifted, to the start of the text line at y: what follows is
// written from there.
void lg_place_at(int y)
{
    int p = lggraf.tek_pen == 0 ? TEK_PEN_UNKNOWN : std::abs(lggraf.tek_pen);
    lgpen(-p);                       // the pen state stays: the address brings it back
    lgmov(0, y);
    lgpag(PAG_FLUSH);
}

// The same while a page is being drawn: what was drawn so far goes out, the
// text stands at the line, and a dark move back to the last point sent waits
// in the buffer, to be sent after the text, with the pen state as it was (a
// move pending stays pending).
void lg_place_return(double x0, double y0, int pen)
{
    lgpen(-std::abs(lggraf.tek_pen));
    lgmov(x0, y0);
    if (pen < 0)
        lgpen(pen);
    else
        lggraf.tek_pen = pen;
}

// Another device takes the move at once, before the text: it is made when the
// text has been printed (lg_place_text's second call).
void lg_place_aside(int y)
{
    int pen = lggraf.tek_pen;
    if (!lgdev->tek) {
        lg_dev_at(&lg_place.back_x, &lg_place.back_y);
        lg_place.back = lg_place.back_x >= 0;
        lg_place.back_pen = pen;
        lg_place_at(y);
        return;
    }
    int x0 = lgctek.last_x, y0 = lgctek.last_y;
    lg_place_at(y);
    lg_place_return(x0, y0, pen);
}

// The list's pause between two screens: a key (not from a pipe: a script's
// next lines are no answer).
void lg_place_more()
{
    FILE *in = lgbcio.in ? lgbcio.in : stdin;
    if (!isatty(fileno(in)))
        return;
    lgbcio.in = in;
    lgwmsg(MSG_MORE);
    lg_raw_mode m;
    lg_raw_enter(&m, 0);
    linux_getch();
    lg_raw_leave(&m);
}

// Core's step before every message, and after it (text null).
void lg_place_text(const char *text, size_t len)
{
    if (text == nullptr) {
        if (lg_place.back && !lg_place.busy) {
            lg_place.back = false;
            lg_place_return(lg_place.back_x, lg_place.back_y, lg_place.back_pen);
        }
        return;
    }
    FILE *tek = lgbcio.tek ? lgbcio.tek : stdout;
    if (lg_place.busy || std::ferror(tek))   // a Tek output that failed: its message only
        return;
    lg_place.busy = true;
    int n = lg_place_lines(text, len);
    if (lg_place.mode == PLACE_BAND_ON || lg_place.mode == PLACE_BEAM) {
        if (lg_place.line + n > PLACE_BAND)
            lg_place.line = 0;       // the band is used up: from its first line again
        int y = PLACE_BAND_Y - lg_place.line * PLACE_LINE_H;
        if (lg_place.mode == PLACE_BEAM)
            lg_place_aside(y);
        else
            lg_place_at(y);
        lg_place.line += n;
    } else {
        if (lg_place.line > 0 && lg_place.line + n > PLACE_LIST) {
            PlaceMode mode = lg_place.mode;
            if (mode == PLACE_LIST_ON)
                lg_place_more();
            lg_place_home();         // the screen is full: on at the top left
            lg_place.mode = mode;
        }
        lg_place.line += n;
    }
    lg_place.busy = false;
}

} // namespace

//-----------------------------------------------------------------------------
// [SECTION] Places
//-----------------------------------------------------------------------------
// - lg_place_start()  core's step set: the viewer's texts are placed from now on
// - lg_place_band()   a page is on the screen: its texts in the band, after
//                     those of its drawing
// - lg_place_beam()   a page is being drawn: texts from the band's first line,
//                     the beam brought back after each
// - lg_place_flow()   no picture on the screen: the texts run on
// - lg_place_home()   the screen cleared, the texts from its top left
// - lg_place_list()   a list begins (on) or has ended (off) at the top left

void lg_place_start()
{
    lg_set_text_step(lg_place_text);
}

void lg_place_band()
{
    if (lg_place.mode != PLACE_BEAM)
        lg_place.line = 0;           // the drawing's own texts stay counted
    lg_place.mode = PLACE_BAND_ON;
}

void lg_place_beam()
{
    lg_place.mode = PLACE_BEAM;
    lg_place.line = 0;               // a new screen is being drawn
}

void lg_place_flow()
{
    if (lg_place.mode != PLACE_FLOW) {   // after a page numbered 0: its lines unknown
        lg_place.mode = PLACE_FLOW;
        lg_place.line = 0;
    }
}

void lg_place_home()
{
    lgpag(PAG_CLEAR);
    lg_place_at(PLACE_TOP_Y);
    lg_place.mode = PLACE_FLOW;
    lg_place.line = 0;
}

void lg_place_list(bool on)
{
    if (on) {
        lg_place_home();
        lg_place.mode = PLACE_LIST_ON;
    } else {
        lg_place.mode = PLACE_FLOW;  // the lines it used stay counted
    }
}
