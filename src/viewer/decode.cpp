// decode.cpp -- record decoders of the graphics file, one per command code.
//
// lgdcom has read the command code; each decoder reads exactly its operands
// with lgcar and lgdcmp, converts them (coordinates: file units over
// lgbcge.gfile_res_x/y; sizes and angles of codes 14 and 16: v / 8192) and
// hands them to the library's setters and drawing routines or stores them
// directly. Point lists are read in chunks of 200 points (lg_read_points) and
// drawn through lgploi, solid polylines through lg_polyline. Once the stream
// has ended (lg_stream_end) every loop here stops: strings end at the 0 that
// lgcar then returns, lists end because the reader reports the end of the list.
// Message text from the file has its control characters replaced by '?'
// before it is printed, so that a file cannot send terminal sequences.
// Records: lgbcbc, lgbc2d.cur[0], lgbcge.dash, lgbcsa, lgbcsg, lgbcpn.cur_lpen,
// lgbcfi.mute_messages.
#include "viewer/zolint.h"

#include "core/genrle.h"
#include "core/zolcmn.h"
#include "plot/genplt.h"
#include "text/string.h"
#include "core/gfile.h"
#include "zolfa.h"

namespace {

constexpr int CHUNK = 200;                     // points per chunk of a list

constexpr int MSG_FILE_TEXT = 69;

} // namespace

//-----------------------------------------------------------------------------
// [SECTION] Page and message records
//-----------------------------------------------------------------------------
// - lglepg()  code 1: page size
// - lgmes()   code 6: message for the user

void lglepg()
{
    double v[2];
    lgdcmp(v, 2);
    if (lgbcbc.run_end)             // no values (or no stream): nothing to set
        return;
    defpag(v[0], v[1]);
}

void lgmes()
{
    for (int i = 0; i < GF_MSG_MAX; ++i) {
        int c = lgcar();
        if (lg_stream_end())        // the stream ended inside the message
            return;
        if (c == 0) {
            lgbcbc.text[i] = 0;
            if (!lgbcfi.mute_messages)
                lgwmsg(MSG_FILE_TEXT, lgbcbc.text);
            return;
        }
        // control characters would reach the user's terminal as they stand
        lgbcbc.text[i] = lg_ctl_byte(c) ? '?' : (char)c;
    }
    lgbcbc.text[GF_MSG_MAX - 1] = 0;
    lgerr(ERR_GFILE_MESSAGE);
}

//-----------------------------------------------------------------------------
// [SECTION] Point lists
//-----------------------------------------------------------------------------
// - lgcnpn()  codes 8..12: move, polyline, dots, markers, dashed polyline

// The point-list codes 8..12 are the lgploi actions from GF_CMD_MOVE on.
static_assert(GF_CMD_MOVE + PL_MOVE == GF_CMD_MOVE && GF_CMD_MOVE + PL_LINE == GF_CMD_LINE &&
              GF_CMD_MOVE + PL_POINT == GF_CMD_DOTS && GF_CMD_MOVE + PL_MARK == GF_CMD_MARKS &&
              GF_CMD_MOVE + PL_DASH == GF_CMD_DASH);

void lgcnpn(int mode)
{
    const double rx = lgbcge.gfile_res_x, ry = lgbcge.gfile_res_y;
    bool first = true;
    for (;;) {
        int n = lg_read_points(lgbcbc.pts_x, lgbcbc.pts_y, CHUNK, rx, ry);
        if (n == 0)
            return;                 // current point unchanged
        if (mode == PL_MOVE) {
            lgbc2d.cur[0][0] = lgbcbc.pts_x[n - 1];
            lgbc2d.cur[0][1] = lgbcbc.pts_y[n - 1];
        } else {
            if (first && (mode == PL_LINE || mode == PL_DASH))
                lgploi(PL_MOVE);    // the polyline starts at the current point
            if (mode == PL_LINE) {
                lg_polyline(lgbcbc.pts_x, lgbcbc.pts_y, n);
            } else {
                for (int i = 0; i < n; ++i) {
                    lgbc2d.cur[0][0] = lgbcbc.pts_x[i];
                    lgbc2d.cur[0][1] = lgbcbc.pts_y[i];
                    lgploi(mode);
                }
            }
        }
        if (lgbcbc.run_end)
            return;                 // cur[0] holds the list's last point
        first = false;
    }
}

//-----------------------------------------------------------------------------
// [SECTION] Line, marker, pen and alphabet records
//-----------------------------------------------------------------------------
// - lglmtr()  code 13: line type
// - lgdfs()   code 14: marker definition
// - lglpen()  code 15: pen
// - lgldrs()  code 16: text size and direction
// - lgsalf()  code 17: alphabet set (kept, not used)

void lglmtr()
{
    for (int k = 0; k < GF_LTYPE_MAX; ++k) {
        int b = lgcar();
        int v = b & GF_LTYPE_LEN;
        if (v == 0) {
            lgbcge.dash[k] = 0;
            return;
        }
        lgbcge.dash[k] = (b & GF_LTYPE_GAP) ? -v : v;
    }
    lgbcge.dash[GF_LTYPE_MAX - 1] = 0;   // keeps its first ten values
    lgerr(ERR_DASH_PATTERN);
}

void lgdfs()
{
    int n = lgcar();
    double v[2];
    lgdcmp(v, 2);
    if (lgbcbc.run_end)
        return;
    defsim(n, v[0] * GF_FIXED, v[1] * GF_FIXED);
}

void lglpen()
{
    int n = lgcar();
    if (lg_stream_end())
        return;
    penna(n);
}

void lgldrs()
{
    double v[2];
    lgdcmp(v, 2);
    if (lgbcbc.run_end)
        return;
    defdrs(v[0] * GF_FIXED, v[1] * GF_FIXED);
}

void lgsalf()
{
    for (int k = 0; k < GF_ALPHABET_LEN; ++k)
        lgbcsg.alphabet_set[k] = lgcar();
}

//-----------------------------------------------------------------------------
// [SECTION] Text records
//-----------------------------------------------------------------------------
// - lgswan()  code 18: text drawn in the stroke font
// - lgtab()   codes 19, 20: tab stops
// - lgspm()   codes 21..25: pitches, margins, slant, shape

void lgswan()
{
    int saved = 0;
    if (lgbcsg.text_pen != 0) {
        saved = lgbcpn.cur_lpen;
        penna(lgbcsg.text_pen);
    }
    for (;;) {
        int c = lgcar();
        lgbcsa.cur_char = (uint8_t)c;
        if (c == 0)                 // also when the stream has ended
            break;
        if (c < TXT_CHAR) {
            lgcntr();
        } else {
            lgbcsa.cur_char = (uint8_t)lg_glyph_code(c);
            lgsim(SIM_CHAR);
        }
    }
    if (lgbcsg.text_pen != 0)
        penna(saved);
}

void lgtab(int code)
{
    if (code != GF_CMD_HTAB && code != GF_CMD_VTAB) {
        lgerr(ERR_GFILE_CODE);
        return;
    }
    double *stops = code == GF_CMD_HTAB ? lgbcsa.htab : lgbcsa.vtab;
    double res = code == GF_CMD_HTAB ? lgbcge.gfile_res_x : lgbcge.gfile_res_y;
    for (int k = 0; k < GF_NTAB; ++k) {
        double v;
        lgdcmp(&v, 1);
        if (lg_stream_end())
            return;
        if (!lgbcbc.run_end)
            stops[k] = v / res;
    }
}

void lgspm(int code)
{
    double v[GF_NMARGIN] = {0, 0, 0, 0};
    switch (code) {
    case GF_CMD_CPITCH:
    case GF_CMD_LPITCH: {
        int b = lgcar();
        if (lg_stream_end())
            return;
        (code == GF_CMD_CPITCH ? lgbcsa.char_pitch : lgbcsa.line_pitch) = b;
        return;
    }
    case GF_CMD_MARGINS:
        for (int k = 0; k < GF_NMARGIN; ++k) {
            lgdcmp(&v[k], 1);
            if (lg_stream_end())
                return;
        }
        lgbcsg.margin[0] = v[0] / lgbcge.gfile_res_x;
        lgbcsg.margin[1] = v[1] / lgbcge.gfile_res_x;
        lgbcsg.margin[2] = v[2] / lgbcge.gfile_res_y;
        lgbcsg.margin[3] = v[3] / lgbcge.gfile_res_y;
        return;
    case GF_CMD_SLANT:
        lgdcmp(v, 1);
        if (lgbcbc.run_end)
            return;
        lgbcsg.char_slant = v[0] / lgbcsa.slant_div - lgbcsa.char_lim;
        return;
    case GF_CMD_SHAPE:
        lgdcmp(v, 1);
        if (lgbcbc.run_end)
            return;
        lgbcsg.char_f = v[0] / lgbcsa.char_lim;
        lgbcsg.char_xf = 1.0 / lgbcsg.char_f;
        return;
    default:
        lgerr(ERR_GFILE_CODE);
        return;
    }
}
