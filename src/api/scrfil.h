// scrfil.h -- the graphics-file writer: the library's drawing recorded as a
// graphics file that the viewer pages and the renderer draws.
//
// The writer sits under an output device: the device hands it what lgploi
// does (the action and its point in graphic units), the strings of stralf,
// and the page changes; the writer takes the settings in force from the
// records when something is drawn (the logical pen, the dash pattern, the
// marker and the point symbol, the text settings, the page limits) and
// writes the records that carry them. Every routine returns 0 or one of the
// GFW_ results, each the number of the catalogue message that says what
// failed; a failure stops the writer, and every later call returns it again.
#pragma once

#include <cstdint>
#include <cstdio>
#include <ctime>

#include "core/gfile.h"

//-----------------------------------------------------------------------------
// [SECTION] Results
//-----------------------------------------------------------------------------
constexpr int GFW_WRITE    = 160;  // a write failed ("... cannot be written: %s", the error)
constexpr int GFW_SEEK     = 161;  // the stream cannot be positioned (a pipe, a terminal, appending)
constexpr int GFW_PAGES    = 162;  // more pages than a page header can number ("%s", the page)
constexpr int GFW_ORDER    = 163;  // not open, or nothing drawn outside a page

constexpr int GFW_PAGE_MAX = 65535;   // pages a file can number (u16 page headers)

//-----------------------------------------------------------------------------
// [SECTION] The writer's record
//-----------------------------------------------------------------------------
// What the reader holds on the page being written, as the writer's records
// have set it: the writer writes a setting only where the reader does not
// hold it already. Every page starts with nothing known, because the viewer
// shows pages in any order and keeps the settings of the page shown before.
struct lgscri_page {
    int32_t  pen;                 // logical pen of the last pen record, -1 none
    uint8_t  cur_ok;              // 1 when cur is the reader's current point
    uint8_t  dash_ok;             // 1 when dash holds the last line-type record
    uint8_t  mark_ok;             // 1 when mark_* hold the last marker record
    uint8_t  text_reset;          // 1 when a text record has ended the text state
    uint32_t cur[2];              // the reader's current point, file units
    int32_t  dash[11];            // line type as the reader decodes it
    uint32_t mark_code, mark_size, mark_angle;   // marker record values
    uint8_t  size_ok, margin_ok, htab_ok, vtab_ok;
    uint32_t size, angle;         // text size and direction record values
    int32_t  cpitch, lpitch;      // character and line pitch records, -1 none
    int64_t  slant, shape;        // slant and shape records, -1 none
    uint32_t margin[4];           // margin record values
    uint32_t htab[33], vtab[33];  // tab-stop record values
    int32_t  htab_index;          // the reader's next tab stops, -1 not known
    int32_t  vtab_index;
};

struct lgscri_rec {               // the graphics-file writer (memory only)
    FILE    *out;                 // the stream it writes, block 1 at base
    int64_t  base;                // offset of block 1 in out
    int64_t  blocks;              // blocks written, the header block included
    int32_t  status;              // 0, or the GFW_ result that stopped the writer
    int32_t  err_no;              // errno of a failed write
    int32_t  pages;               // pages begun
    int32_t  pos;                 // index in block of the next byte, 1..256
    uint8_t  open;                // 1 from lg_gf_open to lg_gf_close
    uint8_t  in_page;             // 1 from lg_gf_page to the page's end
    uint8_t  held;                // 1 while block holds the last page's end code
    uint8_t  first_block;         // 1 while the page's header is in block
    uint8_t  sized;               // 1 once the page's size record is written
    uint8_t  list;                // command code of the open point list, 0 none
    uint8_t  last_action;         // lgploi action of the last drawing call
    uint8_t  rd_radians;          // the data file's angle unit, which the reader uses
    double   rd_full_turn;        // its full turn
    int32_t  rd_alphabet;         // the data file's alphabet offset
    int32_t  held_end;            // index in block of the held end code
    double   pen[2];              // where the library's pen stands, graphic units
    double   from[2];             // where the last lgploi action acted: dashes start there
    double   dash_lib;            // the library's dashed line: its length since its pattern
                                  //   began (graphic units), -1 not known
    double   dash_rd;             // the open dashed list: the reader's length since it began
    uint8_t  dash_split;          // 1: the next dashed segment begins a new list
    uint8_t  header[GF_BLOCK];    // the header block, written again at the close
    uint8_t  block[GF_BLOCK];     // the block being filled: flag, then stream bytes
    lgscri_page rd;               // what the reader holds on this page
};

namespace zol {
extern lgscri_rec lgscri;        // in namespace zol, as the other records
}
using zol::lgscri;

//-----------------------------------------------------------------------------
// [SECTION] Routines
//-----------------------------------------------------------------------------
// Starts a graphics file on f, which must be positioned at the file's start,
// seekable and not opened for appending: the header block (the data file's identification, program
// and format numbers, the date and time of when in local time, in UTC with
// utc), with a size of 0 until lg_gf_close completes it, so that a file left
// unfinished is refused by the viewer.
int lg_gf_open(FILE *f, time_t when, int utc = 0);
// Begins the next page (numbered from 1), ending the open one. Its size
// record carries the page limits (lgbc2d.win[0]) as they stand when the
// page's first record is written.
int lg_gf_page();
int lg_gf_end_page();
// What lgploi does with action (PL_) at the graphic point (x, y), with the
// settings in force. Nothing is written while the pen is hidden.
int lg_gf_act(int action, double x, double y);
// PL_LINE at each of the n points in turn.
int lg_gf_polyline(const double *xs, const double *ys, int n);
// The string that stralf is about to draw from lgbc2d.cur[0] (its first len
// bytes up to a 0), with the text settings as stralf holds them: a text
// record where one carries what the library draws, else its strokes.
int lg_gf_text(const char *text, int len);
// Ends the open page as the file's last, completes the header (pages, size,
// error, the number of an error reported while the file was written or 0)
// and flushes; the stream stays open and is left at the file's end.
int lg_gf_close(int error);
// Prints the catalogue message of a GFW_ result.
void lg_gf_report(int result);
