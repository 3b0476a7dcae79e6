// svgout.cpp -- SVG pages: the head, path elements of lines and of dots,
// text elements, the end; everything through one buffer of RP_BUF_SIZE bytes
// written out when it runs full.
// The view box counts sixteenths of a unit with y downwards, so every
// coordinate is an integer: a polyline is "M x y" and then relative steps
// ("l dx dy dx dy ..."), which are short and exact.
// Records: rpsvg.
#include "render/svgout.h"

#include "render/picfmt.h"
#include "render/picfont.h"

#include <cmath>

namespace {

// The "M" advance and "H" height of a monospaced face, per unit of size (the
// viewer's face is not known here: these are the common one's).
constexpr double FONT_ADV = 0.60, FONT_CAP = 0.73;

enum SvgOpen { SO_NONE, SO_LINES, SO_DOTS, SO_TEXT };

struct rpsvg_rec {                // the page being written
    FILE   *f;
    int32_t h16;                  // the page's height, sixteenths (y is flipped)
    int32_t open;                 // SvgOpen: the element or group being filled
    int32_t run;                  // points in the open path element
    uint8_t fail;                 // 1 a write failed
    uint8_t page;                 // 1 between begin and end
    char    ink[8];               // "#rrggbb"
    char    width[32];            // the stroke width, sixteenths
    char    disc[96];             // a dot's path after its "M x y": two arcs
    int32_t dot_r;                // a dot's radius, sixteenths (rounded)
    double  font_size, font_kx;   // sixteenths: the size; the group's horizontal scale
    RpBuf   b;
};
rpsvg_rec rpsvg;

void sv_flush()
{
    rpsvg_rec &s = rpsvg;
    if (s.b.n && std::fwrite(s.b.data, 1, s.b.n, s.f) != s.b.n)
        s.fail = 1;
    s.b.n = 0;
}

inline void sv_room()
{
    if (!rp_room(rpsvg.b))
        sv_flush();
}

void sv_colour(char *dst, uint32_t c)
{
    static const char hex[] = "0123456789abcdef";
    dst[0] = '#';
    for (int i = 0; i < 6; ++i)
        dst[1 + i] = hex[(c >> (20 - 4 * i)) & 15];
    dst[7] = 0;
}

void sv_close()
{
    rpsvg_rec &s = rpsvg;
    sv_room();
    if (s.open == SO_LINES || s.open == SO_DOTS)
        rp_str(s.b, "\"/>\n");
    else if (s.open == SO_TEXT)
        rp_str(s.b, "</g>\n");
    s.open = SO_NONE;
    s.run = 0;
}

// Opens the element for `kind` unless it is open with room for one more point.
void sv_want(int kind)
{
    rpsvg_rec &s = rpsvg;
    if (s.open == kind && (kind == SO_TEXT || s.run < RP_SVG_RUN))
        return;
    sv_close();
    sv_room();
    if (kind == SO_LINES) {
        rp_str(s.b, "<path fill=\"none\" stroke=\"");
        rp_str(s.b, s.ink);
        rp_str(s.b, "\" stroke-width=\"");
        rp_str(s.b, s.width);
        rp_str(s.b, "\" stroke-linecap=\"round\" stroke-linejoin=\"round\" d=\"");
    } else if (kind == SO_DOTS) {
        rp_str(s.b, "<path fill=\"");
        rp_str(s.b, s.ink);
        rp_str(s.b, "\" d=\"");
    } else {
        rp_str(s.b, "<g font-family=\"monospace\" font-size=\"");
        rp_dec(s.b, s.font_size);
        rp_str(s.b, "\" fill=\"");
        rp_str(s.b, s.ink);
        rp_str(s.b, "\" transform=\"scale(");
        rp_dec(s.b, s.font_kx);
        rp_str(s.b, " 1)\">\n");
    }
    s.open = kind;
}

// Opens a subpath at (x, y), in a new path element when the open one is full.
void sv_move(int32_t x, int32_t y)
{
    rpsvg_rec &s = rpsvg;
    sv_want(SO_LINES);
    sv_room();
    rp_chr(s.b, 'M');
    rp_int(s.b, x);
    rp_chr(s.b, ' ');
    rp_int(s.b, y);
    rp_chr(s.b, 'l');
    ++s.run;
}

} // namespace

//-----------------------------------------------------------------------------
// [SECTION] The page
//-----------------------------------------------------------------------------
// - rp_svg_begin()  the head and the paper
// - rp_svg_line()   a polyline: M, then relative steps
// - rp_svg_dot()    a disc
// - rp_svg_text()   a character in its cell
// - rp_svg_end()    the end of the file

int rp_svg_begin(FILE *f, double w, double h, double scale, uint32_t paper, uint32_t ink, double width)
{
    rpsvg_rec &s = rpsvg;
    s.f = f;
    s.b.n = 0;
    s.fail = 0;
    s.open = SO_NONE;
    s.run = 0;
    s.page = 1;
    if (!(w > 0 && w < 1e6))
        w = 1;
    if (!(h > 0 && h < 1e6))
        h = 1;
    if (!(scale > 0 && scale < 1e6))
        scale = 1;
    if (!(width > 0 && width < 1e6))
        width = 1;
    int32_t w16 = rp_sixteenths(w);
    s.h16 = rp_sixteenths(h);
    sv_colour(s.ink, ink);
    char pap[8];
    sv_colour(pap, paper);
    RpBuf &b = s.b;
    b.n = 0;
    rp_dec(b, width * 16);
    std::memcpy(s.width, b.data, b.n);
    s.width[b.n] = 0;
    double r = RP_SVG_DOT * width * 16;          // "a r r 0 1 0 2r 0 a r r 0 1 0 -2r 0 z", from x - r
    s.dot_r = (int32_t)std::lrint(r);
    b.n = 0;
    rp_str(b, "a");
    rp_dec(b, r);
    rp_chr(b, ' ');
    rp_dec(b, r);
    rp_str(b, " 0 1 0 ");
    rp_dec(b, 2 * r);
    rp_str(b, " 0a");
    rp_dec(b, r);
    rp_chr(b, ' ');
    rp_dec(b, r);
    rp_str(b, " 0 1 0 ");
    rp_dec(b, -2 * r);
    rp_str(b, " 0z");
    std::memcpy(s.disc, b.data, b.n);
    s.disc[b.n] = 0;
    b.n = 0;
    s.font_size = 0;                             // set by the first character's cell

    rp_str(b, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"");
    rp_dec(b, w * scale);
    rp_str(b, "pt\" height=\"");
    rp_dec(b, h * scale);
    rp_str(b, "pt\" viewBox=\"0 0 ");
    rp_int(b, w16);
    rp_chr(b, ' ');
    rp_int(b, s.h16);
    rp_str(b, "\">\n<rect width=\"");
    rp_int(b, w16);
    rp_str(b, "\" height=\"");
    rp_int(b, s.h16);
    rp_str(b, "\" fill=\"");
    rp_str(b, pap);
    rp_str(b, "\"/>\n");
    return 0;
}

void rp_svg_line(const double *xy, int n)
{
    rpsvg_rec &s = rpsvg;
    if (!s.page || n < 2)
        return;
    RpBuf &b = s.b;
    int32_t px = rp_sixteenths(xy[0]), py = s.h16 - rp_sixteenths(xy[1]);
    sv_move(px, py);
    for (int i = 1; i < n; ++i) {
        int32_t x = rp_sixteenths(xy[2 * i]), y = s.h16 - rp_sixteenths(xy[2 * i + 1]);
        if (s.run >= RP_SVG_RUN)
            sv_move(px, py);                     // the element is full: go on in the next
        sv_room();
        rp_int(b, (int64_t)x - px);
        rp_chr(b, ' ');
        rp_int(b, (int64_t)y - py);
        rp_chr(b, (++s.run & 15) ? ' ' : '\n');
        px = x, py = y;
    }
}

void rp_svg_dot(double x, double y)
{
    rpsvg_rec &s = rpsvg;
    if (!s.page)
        return;
    sv_want(SO_DOTS);
    sv_room();
    RpBuf &b = s.b;
    rp_chr(b, 'M');
    rp_int(b, (int64_t)rp_sixteenths(x) - s.dot_r);
    rp_chr(b, ' ');
    rp_int(b, s.h16 - rp_sixteenths(y));
    rp_str(b, s.disc);
    rp_chr(b, (++s.run & 7) ? ' ' : '\n');
}

void rp_svg_text(int c, double x, double y, double cw, double ch)
{
    rpsvg_rec &s = rpsvg;
    c &= 255;
    if (!s.page || c <= 0x20 || (c >= 0x7F && c < 0xA0) || !(cw > 0 && ch > 0 && cw < 1e6 && ch < 1e6))
        return;                                  // controls and blanks show nothing
    double size = RP_TEXT_CAP * ch / FONT_CAP * 16, kx = RP_TEXT_ADV * cw * 16 / (FONT_ADV * size);
    if (s.open == SO_TEXT && (std::fabs(size - s.font_size) > 1e-6 || std::fabs(kx - s.font_kx) > 1e-6))
        sv_close();                              // another cell size: a group of its own
    s.font_size = size;
    s.font_kx = kx;
    sv_want(SO_TEXT);
    sv_room();
    RpBuf &b = s.b;
    rp_str(b, "<text x=\"");                     // at the cell's left, on its baseline
    rp_dec(b, rp_sixteenths(x) / kx);
    rp_str(b, "\" y=\"");
    rp_int(b, (int64_t)s.h16 - rp_sixteenths(y + RP_TEXT_BASE * ch));
    rp_str(b, "\">");
    if (c == '&')
        rp_str(b, "&amp;");
    else if (c == '<')
        rp_str(b, "&lt;");
    else if (c == '>')
        rp_str(b, "&gt;");
    else if (c < 0x80)
        rp_chr(b, (char)c);
    else {                                       // Latin-1 as UTF-8
        rp_chr(b, (char)(0xC0 | (c >> 6)));
        rp_chr(b, (char)(0x80 | (c & 0x3F)));
    }
    rp_str(b, "</text>\n");
}

int rp_svg_end()
{
    rpsvg_rec &s = rpsvg;
    if (!s.page)
        return RP_SVG_E_WRITE;
    sv_close();
    rp_str(s.b, "</svg>\n");
    sv_flush();
    s.page = 0;
    if (std::fflush(s.f) != 0 || std::ferror(s.f))
        s.fail = 1;
    return s.fail ? RP_SVG_E_WRITE : 0;
}
