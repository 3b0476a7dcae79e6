// interp.cpp -- the page interpreter: command dispatcher and page display.
//
// lgcflg shows the page whose header the viewer has just read: it brings the
// device transform up to date, clears the screen, runs lgdcom over the page's
// commands, lifts the pen and flushes. In tiling mode (|fit_mode| FIT_TILE) a
// picture that does not fit is shown as a grid of tiles, one screen each, row
// by row from the lower left, with a page command between tiles; the page's
// commands are replayed for every tile.
//
// Tiling and the page size: the leading page-size records (codes 1 and 26
// before any other command) are applied before the transform is derived, so
// the tile grid is that of the page's own size; every tile then replays the
// page from the first command after them. The tile counts follow from the
// covered fractions and the overlap so that the tiles just cover the picture
// (kept in lgbccf.tiles_x/tiles_y). A page-size record later in a tiled page
// (after a stray page start) re-derives the transform at once and puts the
// tile's offset back. After the tiles the centre returns to the first tile's,
// so the next tiled page starts there again.
// Records: lgbccf (transform, tiles), lgfile, lgbcfi.page_pos, lgbcge.page,
// lggraf (tek_pen, end_park), lgbcpn.pen_state, lgbc2d.cur[0].
#include "viewer/zolint.h"

#include <cmath>
#include <cstdio>

#include "core/genrle.h"
#include "core/zolcmn.h"
#include "plot/genplt.h"
#include "tek/tek.h"
#include "core/gfile.h"

namespace {

constexpr int TILE_MAX = 1000;     // tiles per axis at most (absurd scale factors)

struct TileState {                 // the tile being drawn
    int    active;                 // 1 inside the tile loop
    int    col, row;               // its column and row
    double x0, y0;                 // centre of the first tile
};
TileState lg_tile;

// Puts the reader on byte pos of block blk (pos 256: the next block's byte 1).
void lg_restore_pos(int64_t blk, int pos)
{
    lgfile.next_block = blk;
    if (lgbcio.gfile)
        fseek(lgbcio.gfile, (long)((blk - 1) * GF_BLOCK), SEEK_SET);
    lglegf();
    if (!lg_stream_end())
        lgfile.block_pos = pos;
}

// Tiles along one axis: the first covers a fraction 2 (c - w0) / W of the
// window [w0, w1] from its lower edge, each next one lies a step further.
int lg_tile_count(double w0, double w1, double c, double step)
{
    double rest = (w1 - w0) - 2 * (c - w0);
    if (!(step > 0) || !(rest > 1e-9 * (w1 - w0)))
        return 1;
    double n = std::ceil(rest / step - 1e-9);
    return !(n < TILE_MAX) ? TILE_MAX : 1 + (int)n;   // a NaN is no count to convert
}

} // namespace

//-----------------------------------------------------------------------------
// [SECTION] Command dispatcher
//-----------------------------------------------------------------------------
// - lgdcom()  run the page's commands to the end code

int lgdcom()
{
    int prev = GF_CMD_START;        // the page header counts as a command 2
    for (;;) {
        int b = lgcar();
        if (lg_stream_end())
            return GF_CMD_LAST;     // no stream left: the page ends as the last one
        if (b >= GF_CMD_MOVE && b <= GF_CMD_DASH) {
            lgcnpn(b - GF_CMD_MOVE);
        } else if (b >= GF_CMD_CPITCH && b <= GF_CMD_SHAPE) {
            lgspm(b);
        } else {
            switch (b) {
            case GF_CMD_SIZE:
                if (prev != GF_CMD_SIZE && prev != GF_CMD_START && prev != GF_CMD_KEEP) {
                    lgerr(ERR_INPUT);       // its operands are read as commands
                    break;
                }
                lglepg();
                if (lg_tile.active) {           // keep this tile's offset
                    lgpfcv();
                    lg_tile.x0 = lgbccf.ctr_x;
                    lg_tile.y0 = lgbccf.ctr_y;
                    lgbccf.ctr_x += lg_tile.col * lgbccf.tile_dx;
                    lgbccf.ctr_y += lg_tile.row * lgbccf.tile_dy;
                }
                break;
            case GF_CMD_START:    lgerr(ERR_GFILE_START); break;
            case GF_CMD_END:
            case GF_CMD_LAST:
            case GF_CMD_FINAL:    return b;
            case GF_CMD_NOP:
            case GF_CMD_KEEP:     break;
            case GF_CMD_MESSAGE:  lgmes(); break;
            case GF_CMD_LTYPE:    lglmtr(); break;
            case GF_CMD_MARKER:   lgdfs(); break;
            case GF_CMD_PEN:      lglpen(); break;
            case GF_CMD_TEXTSIZE: lgldrs(); break;
            case GF_CMD_ALPHABET: lgsalf(); break;
            case GF_CMD_TEXT:     lgswan(); break;
            case GF_CMD_HTAB:
            case GF_CMD_VTAB:     lgtab(b); break;
            default:                            // 0, 4, 27..62, 64..255
                lgerr(ERR_GFILE_CODE);
                return b;
            }
        }
        prev = b;
    }
}

//-----------------------------------------------------------------------------
// [SECTION] Page display
//-----------------------------------------------------------------------------
// - lgcflg()  show the page once, or tile by tile

namespace {

// Shows the page on one screen: a new screen page (for a page number above
// 0), its commands from a first move on, the pen lifted and parked, the
// output written out. lgdcom's result.
int lg_show_once()
{
    lgpag(lgbcge.page);
    lgpen(-1);                      // the first address of the page is a move
    int rc = lgdcom();
    lg_lift_park();
    lgpag(PAG_FLUSH);
    return rc;
}

} // namespace

int lgcflg()
{
    if (std::abs(lgbccf.fit_mode) != FIT_TILE) {
        if (!lgbccf.xform_ok)
            lgpfcv();
        return lg_show_once();
    }

    // Tiling mode: the leading page-size records first, so that the grid is
    // derived from the page's own size.
    int64_t blk = lgfile.next_block - 1;
    int pos = lgfile.block_pos;
    for (;;) {
        int b = lgcar();
        if (lg_stream_end() || (b != GF_CMD_SIZE && b != GF_CMD_KEEP))
            break;
        if (b == GF_CMD_SIZE)
            lglepg();
        blk = lgfile.next_block - 1;
        pos = lgfile.block_pos;
    }
    if (!lg_stream_end())
        lg_restore_pos(blk, pos);   // back to the first other command
    if (!lgbccf.xform_ok)
        lgpfcv();

    const lgbccf_rec &f = lgbccf;
    double q = std::fmin((f.scr_win[1] - f.scr_win[0]) / f.dev_w_pic,
                         (f.scr_win[3] - f.scr_win[2]) / f.dev_h_pic);
    if (!(q < 1))                   // the picture fits: shown once
        return lg_show_once();

    lgbccf.tiles_x = lg_tile_count(f.grl_win[0], f.grl_win[1], f.ctr_x, f.tile_dx);
    lgbccf.tiles_y = lg_tile_count(f.grl_win[2], f.grl_win[3], f.ctr_y, f.tile_dy);
    lg_tile.active = 1;
    lg_tile.x0 = lgbccf.ctr_x;
    lg_tile.y0 = lgbccf.ctr_y;
    lgbcfi.page_pos = pos;
    int rc = 0;
    for (int i = 0; i < lgbccf.tiles_y; ++i) {
        for (int j = 0; j < lgbccf.tiles_x; ++j) {
            lg_tile.row = i;
            lg_tile.col = j;
            if (i != 0 || j != 0) {
                lg_place_band();    // the tile is on the screen: its texts in the band
                int r = lgppag();   // the page prompt between tiles
                if (r != ACT_NEXT) {
                    lgbccf.ctr_x = lg_tile.x0;
                    lgbccf.ctr_y = lg_tile.y0;
                    lg_tile.active = 0;
                    return r;
                }
                lg_place_beam();
                lg_restore_pos(blk, (int)lgbcfi.page_pos);
            }
            lgbccf.ctr_y = lg_tile.y0 + i * lgbccf.tile_dy;
            lgbccf.ctr_x = lg_tile.x0 + j * lgbccf.tile_dx;
            if (i != 0 || j != 0)
                lgpag(PAG_TILE);    // the screen cleared for the next tile of this page
            lgpag(lgbcge.page);
            rc = lgdcom();
            lg_lift();
            lgmov(lgbccf.scr_win[0], lgbccf.scr_win[2]);   // beam to the window's lower left
            lgpag(PAG_FLUSH);
        }
    }
    lgbccf.ctr_x = lg_tile.x0;      // the next tiled page starts at the first tile
    lgbccf.ctr_y = lg_tile.y0;
    lg_tile.active = 0;
    return rc;
}
