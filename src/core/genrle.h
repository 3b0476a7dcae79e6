// genrle.h -- data file, message catalogue and error control.
// lg_open_data and lginit bring the records up from zolfa.dat; lgwmsg prints a
// catalogue message; lgerr raises a numbered error. Message and error
// arguments are NUL-terminated strings only; the count passed is known, so a
// text conversion beyond the arguments prints nothing.
#pragma once

#include "core/zolcmn.h"
#include "zolfa.h"

//-----------------------------------------------------------------------------
// [SECTION] Error-control words (lgbcer.entries[n - 1].control)
//-----------------------------------------------------------------------------
constexpr int32_t ERRW_MSG     = 0x07FF;  // bits 0-10: the message printed for the error
constexpr int32_t ERRW_ONCE    = 0x0800;  // clear ERRW_PRINT again after each raise
constexpr int32_t ERRW_COUNT   = 0x1000;  // count each raise
constexpr int32_t ERRW_PRINT   = 0x2000;  // print the message when the error is raised
constexpr int32_t ERRW_SEV     = 0xC000;  // bits 14-15: the severity, one of
constexpr int32_t ERRW_GO      = 0x0000;  //   go on (handled only with the switch on)
constexpr int32_t ERRW_COUNTED = 0x4000;  //   go on, fatal (status 2) past LG_ERR_LIMIT raises
constexpr int32_t ERRW_FATAL2  = 0x8000;  //   fatal, exit status 2
constexpr int32_t ERRW_FATAL3  = 0xC000;  //   fatal, exit status 3
constexpr int LG_ERR_LIMIT = 10;          // counted raises that still go on
constexpr int MSG_FATAL    = 45;          // the message after a fatal error

//-----------------------------------------------------------------------------
// [SECTION] Error numbers, named after their catalogue titles
//-----------------------------------------------------------------------------
// Titles that several errors share get a word of the error's text.
constexpr int ERR_PAGE_SIZE       = 2;    // "Page size" not accepted
constexpr int ERR_WINDOW          = 3;    // "Window" or area not inside the page
constexpr int ERR_GRAPHIC_AREA    = 4;    // "Graphic area" empty
constexpr int ERR_USER_WINDOW     = 5;    // "User window" empty
constexpr int ERR_LOG_SCALE       = 7;    // "Log scale": a window bound of 0 or less
constexpr int ERR_POLAR           = 8;    // "Polar": a negative smallest radius
constexpr int ERR_START           = 9;    // "Start": a drawing is already open
constexpr int ERR_DASH_PATTERN    = 12;   // "Dash pattern" longer than ten entries
constexpr int ERR_SYMBOL          = 13;   // "Symbol" number outside 1 to 255
constexpr int ERR_TEXT            = 14;   // "Text" starts outside the page
constexpr int ERR_ALPHABET        = 15;   // "Alphabet" number outside 1 to 7
constexpr int ERR_SIZE            = 16;   // "Size" out of range
constexpr int ERR_PEN             = 17;   // "Pen" number outside 1 to 255
constexpr int ERR_WINDOW_PAGE     = 18;   // "Window": a point outside the page
constexpr int ERR_WINDOW_AREA     = 19;   // "Window": a point outside the graphic area
constexpr int ERR_WINDOW_USER     = 20;   // "Window": a point outside the user window
constexpr int ERR_FUNCTION_PLOT   = 21;   // "Function plot" needs linear user coordinates
constexpr int ERR_LINE_STYLE      = 22;   // "Line style" outside 0 to 4
constexpr int ERR_MODE            = 23;   // "Mode": coordinate mode outside 0 to 2
constexpr int ERR_COORDINATES     = 24;   // "Coordinates": type outside 1 to 255, or not linear
constexpr int ERR_DENSITY         = 25;   // "Density" outside 1 to 21
constexpr int ERR_GFILE_MESSAGE   = 26;   // "Graphics file": a message record without an end
constexpr int ERR_GFILE_CODE      = 27;   // "Graphics file": an invalid command
constexpr int ERR_GFILE_START     = 28;   // "Graphics file": a page start inside a page
constexpr int ERR_SCREEN_WINDOW   = 29;   // "Screen window" empty, negative or too large
constexpr int ERR_GFILE_NO_START  = 30;   // "Graphics file": a page without its page start
constexpr int ERR_OPEN            = 31;   // "Open": the file cannot be opened (its name)
constexpr int ERR_CENTRE          = 32;   // "Centre" outside the page
constexpr int ERR_FACTOR          = 33;   // "Factor" not above 0
constexpr int ERR_FITTING         = 35;   // "Fitting" mode outside -2 to 2
constexpr int ERR_CHARACTERS      = 39;   // "Characters": pitch, shape or slant limited
constexpr int ERR_MARGINS         = 41;   // "Margins" empty or not inside the page
constexpr int ERR_TAB_STOPS       = 42;   // "Tab stops" too many, outside or out of order
constexpr int ERR_TEXT_CODE       = 43;   // "Text": an unknown or misplaced control code
constexpr int ERR_ERRORS_LIMIT    = 45;   // "Errors": never raised; its word names the
                                          //   message of the occurrence limit
constexpr int ERR_SUM             = 49;   // "Sum": no accumulator level left
constexpr int ERR_OPEN_FOREIGN    = 50;   // "Open": not a graphics file of this system (its name)
constexpr int ERR_GFILE_DAMAGED   = 51;   // "Graphics file" damaged: a block incomplete (its number)
constexpr int ERR_PAGE_COMMAND    = 52;   // "Page command": the number not understood
constexpr int ERR_PAGE_NOT_FOUND  = 53;   // "Page command": the page not found (its number)
constexpr int ERR_INPUT           = 54;   // "Input" not accepted: a number, a late page size
constexpr int ERR_GFILE_GROUP     = 55;   // "Graphics file": a group of more than three values
constexpr int ERR_POLAR_RADIUS    = 57;   // "Polar": a negative radius
constexpr int ERR_LOG_VALUE       = 58;   // "Log scale": the logarithm of a value of 0 or less
constexpr int ERR_ERRORS_NUMBER   = 60;   // "Errors": a number outside 1 to 81
constexpr int ERR_ERRORS_NO_MSG   = 61;   // "Errors": no message, can only be made fatal
constexpr int ERR_ERRORS_SILENT   = 62;   // "Errors": a fatal error without printing
constexpr int ERR_SCREEN_SIZE     = 77;   // "Screen size" number outside 1 to 10
constexpr int ERR_CURSOR          = 75;   // "Cursor": none, the output is no terminal (its name)
constexpr int ERR_OUT_LATE        = 76;   // "Output" chosen after inizio (the output's name)
constexpr int ERR_QUALITY         = 78;   // "Quality" outside the accepted range
constexpr int ERR_OUT_NAME        = 79;   // "Output": a name of no device (the name)
constexpr int ERR_ELLIPSE         = 81;   // "Ellipse": eccentricity outside 0 to below 1

//-----------------------------------------------------------------------------
// [SECTION] Routines
//-----------------------------------------------------------------------------
// Makes descriptors 0, 1 and 2 valid before any file is opened: each that is
// closed is opened on /dev/null (for reading, so that writing to a closed
// standard output or error still fails). Both entries call it first.
void lg_std_fds();

// Opens zolfa.dat in $ZOLFA (or the directory lg_data_dir finds when ZOLFA is
// unset) into lgbcio.data and reads the header. test_header != 0 (the library
// start) also reports a failed header read as message -2. A data file that
// cannot be opened is message -1 with a second line: the paths tried.
void lg_open_data(int test_header);

// Directory used when ZOLFA is unset: the first that holds a readable
// zolfa.dat of the installed share/zolfa beside the running program, the one
// beside the shared library this code runs in, the build tree's data
// directory (when the program or the library lies in the build tree) and the
// configured install directory; nullptr when none does. The paths tried go
// into tried (size bytes, ", " between them) when it is given.
const char *lg_data_dir(char *tried = nullptr, size_t size = 0);

// Copies the ten record images from the data file, rebuilds the pen map and
// binds the message streams to the standard ones.
void lginit();

// The end of the process after a fatal error (status 2 or 3). Core knows no
// terminal: the entry hands it its own step at start-up (the start-up door's:
// the page pause, the screen cleared, message 45, the exit). Without one, or
// when it returns, message 45 and the exit.
using lg_fatal_fn = void (*)(int status);
void lg_set_fatal(lg_fatal_fn fn);
[[noreturn]] void lg_fatal(int status);

// lgwmsg and lgerr with their string arguments as an array of argc.
void lgwmsg_v(int n, int argc, const char *const *argv);
void lgerr_v(int n, int argc, const char *const *argv);

// Prints catalogue message n (its kind decides the stream) with up to ten
// string arguments; n below 0 is a data-file failure: a complaint, exit 3.
template <class... A>
inline void lgwmsg(int n, A... a)
{
    static_assert(sizeof...(A) <= 10, "at most ten message arguments");
    const char *argv[sizeof...(A) + 1] = {a..., nullptr};
    lgwmsg_v(n, (int)sizeof...(A), argv);
}

// Raises error n with up to ten string arguments for its message; the
// error-control word decides whether it is counted, printed or fatal.
template <class... A>
inline void lgerr(int n, A... a)
{
    static_assert(sizeof...(A) <= 10, "at most ten message arguments");
    const char *argv[sizeof...(A) + 1] = {a..., nullptr};
    lgerr_v(n, (int)sizeof...(A), argv);
}

// The catalogue's formatter: writes fmt to f with %[flags][width][.prec]s
// conversions taking argv in order and "%%" as a percent sign. Conversions
// beyond argc print nothing; other conversion letters print as they stand.
// The arguments come from outside the catalogue (file names, typed lines,
// the texts of a graphics file): their control bytes print as '?'.
void lg_format_msg(FILE *f, const char *fmt, int argc, const char *const *argv);

// Hands core the entry's step before every message that is printed: it
// gets the text as it will be printed (the "ZoLfA - K - title: " head of an
// error kind included, without the final newline) and its length; only the
// first 1023 bytes are there for a longer one; after the text is printed it
// is called again with nullptr and 0. The viewer places its texts on the Tek
// screen with it; nullptr (the start, and the library) for none.
void lg_set_text_step(void (*step)(const char *text, size_t len));

// A control byte (0..255): C0, DEL or the 8-bit C1 set, whose 0x9B is a CSI.
// Sent as it stands, it would be a command to the user's terminal.
constexpr bool lg_ctl_byte(int c) { return c < 32 || (c >= 127 && c < 160); }
