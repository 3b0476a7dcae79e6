// zolint.h -- the viewer and the graphics-file reader and interpreter.
// The file format itself is core/gfile.h.
#pragma once

#include <cstdint>

// Next-action codes of the viewer loop: the results of the page commands
// (lgppag, lgtpag) and of the page display (lgcflg between tiles).
constexpr int ACT_QUIT    = -1;    // end the viewer
constexpr int ACT_OPTIONS = -2;    // the options dialogue (and the opening step)
constexpr int ACT_PAGE    = -3;    // a page has been located: read and show it
constexpr int ACT_REFUSED = -4;    // the request was refused: ask for a page command again
constexpr int ACT_NEXT    = -5;    // the next page (or the next tile)

// Results of the opening step lgapre.
constexpr int OPEN_OK       = 0;   // the file is accepted and in use
constexpr int OPEN_FAILED   = 1;   // the file cannot be opened (error 31)
constexpr int OPEN_FOREIGN  = 2;   // not a graphics file of this system (error 50)
constexpr int OPEN_DECLINED = 3;   // the user declined to show it
constexpr int OPEN_NO_COUNT = 4;   // its count is 0: left open, not accepted

// The viewer's exit statuses of its own (2 and 3 are the fatal errors' and
// the data file's).
constexpr int EXIT_NORMAL  = 0;    // a normal end
constexpr int EXIT_NOTHING = 1;    // nothing was shown, and the last file tried
                                   //   could not be opened or was not ours

// How lg_show_file shows a graphics file.
struct lg_show_how {
    int32_t page;                  // 0 every page; n only page n, found by the page search
    uint8_t tiles;                 // 1 natural size, a large page as its tiles (STR Y)
    int   (*stop)();               // asked after each page: not 0 ends the showing; may be null
};
constexpr int SHOW_NO_PAGE = -1;   // lg_show_file: the page asked for is not there (error 53)

// Viewer driver, options dialogue, opening files.
int     zolfa_main(int argc, char **argv);   // the viewer's main; never returns
// The viewer's pages of the graphics file path into the current device, in
// batch mode, without the dialogue (show.cpp); the run-time is up (lg_start).
// OPEN_OK when shown, an OPEN_ result when the file was refused, or
// SHOW_NO_PAGE.
int     lg_show_file(const char *path, const lg_show_how *how);
int     lg_exit_status();                  // the status the viewer ends with now
int     lgcpst(const char *src, char *dst, int n);   // bounded copy; the length copied
void    lgopz();                           // the options dialogue, to FIN or Ctrl-Z
int     lgvrfs(const char *text, int pos, uint8_t *flag);   // yes/no character; 1 or -1
// Dialogue values at text[start..end]: >= 0 the characters used, -k a fault
// at offset k.
int     lgdtbr(const char *text, int start, int end, double *values, int count);  // reals
int     lgdpnu(const char *text, int start, int end);   // pen map items
int     lgdpun(const char *text, int start, int end);   // the point symbol
int     lgapre();                          // open the named graphics file: an OPEN_ result
void    lg_gfile_check();                  // at the start: say so when it will not open
int     lg2cti(const uint8_t *p);          // u16 little-endian
int64_t lg4ctl(const uint8_t *p);          // u32 little-endian, never negative
void    lgit2c(int n, uint8_t *p);         // two bytes of n, truncating division
void    lgli4c(int64_t n, uint8_t *p);     // four bytes of n, the same way

// Where the viewer's texts stand on the Tek screen (place.cpp).
void    lg_place_start();                  // the texts are placed from now on
void    lg_place_band();                   // a page is on the screen: texts in its band
void    lg_place_beam();                   // a page is being drawn: texts in the band too
void    lg_place_flow();                   // no picture: texts run down, a clear when full
void    lg_place_home();                   // clear the screen; texts from its top left
void    lg_place_list(bool on);            // a list from the top left, a screenful at a time

// Block reader, page search, interpreter and record decoders.
void lglegf();                             // read the next block
int  lgcar();                              // the next stream byte; 0 once it has ended
// 0 while the command stream goes on; 1 the file has ended at a block
// boundary (where the next page would begin: no more pages, no error); 2 a
// short read or a page cut by the end of the file (error 51 raised). Once it
// is not 0, lgcar returns 0 and every reading loop ends; a full block read
// (after a seek) clears it. Same as lgfile.ended.
int  lg_stream_end();
void lgdcmp(double *values, int count);    // one group of count values; lgbcbc.run_end
// Reads the groups of a point list on to its end, at most max points: x and y
// over rx and ry into xs and ys. The number read; lgbcbc.run_end is 1 when the
// list (or the stream) ended behind them.
int  lg_read_points(double *xs, double *ys, int max, double rx, double ry);
int  lgppag();                             // the page command after a pause: an ACT_ code
int  lgtpag(int n);                        // locate page n: ACT_PAGE or ACT_REFUSED
// The page header at the reader's position: the page-start code (error 30
// when it is another) and the page number, which it returns.
int  lg_page_number();
// The viewer's page-header step: the page that begins at the next block
// (lgfile.page_block), its number into lgbcge.page and returned; -1 when the
// file holds no block there.
int  lg_page_header();
int  lgdcom();                             // run the page's commands; the end code
int  lgcflg();                             // show the page (or its tiles); the end code or ACT_
// Record decoders, each called with its command code read.
void lglepg();                             // 1 page size
void lgmes();                              // 6 message
void lgcnpn(int mode);                     // 8..12 point list, mode the lgploi action
void lglmtr();                             // 13 line type
void lgdfs();                              // 14 marker
void lglpen();                             // 15 pen
void lgldrs();                             // 16 text size and direction
void lgsalf();                             // 17 alphabet set
void lgswan();                             // 18 text
void lgtab(int code);                      // 19, 20 tab stops
void lgspm(int code);                      // 21..25 pitches, margins, slant, shape
