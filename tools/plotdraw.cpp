// plotdraw.cpp -- zolfa-plot's options, and its pages laid out and drawn.
#include "plotdraw.h"

#include <algorithm>
#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/genrle.h"
#include "core/zolcmn.h"
#include "plot/genplt.h"
#include "zolfa.h"

namespace plot {

namespace {

const char kUsage[] =
    "usage: zolfa-plot [options] [FILE|-]...\n"
    "\n"
    "Plots columns of numbers or dates from text files (- or none: standard\n"
    "input) with axes, ticks and labels: on the terminal as a Tektronix 4010\n"
    "stream (xterm -t; a key ends it), or into a picture with -o.\n"
    "\n"
    "Input: fields separated by commas, tabs or blanks; # comment lines; a blank\n"
    "line breaks the line, two begin a new series, so does every file; NaN, ?,\n"
    "- and empty fields are missing values; a first line of names names the\n"
    "columns; ISO 8601 dates and times (2006-01-01, 2010/01/01 00:00,\n"
    "2010-01-01T06:30:00) are read as times.\n"
    "\n"
    "  -u X:Y[,X:Y...]  columns by number (from 1) or name; Y alone: against\n"
    "                   its index (default: column 1 against each other one)\n"
    "  --timefmt FMT    x columns are times in this layout (%Y %y %m %b %d %j\n"
    "                   %H %M %S)\n"
    "  -x LO:HI         x range (one side may be left out); -y LO:HI likewise\n"
    "  --log x|y|xy     logarithmic axes\n"
    "  --polar          polar: x the angle in degrees, y the radius\n"
    "  --grid           a dotted grid\n"
    "  -t TITLE         title; -X LABEL, -Y LABEL: axis titles\n"
    "  --key            a key of the series, where it covers the fewest points\n"
    "  --style S[,S...] per series in turn: l line, d dashes, m markers, lm, dm\n"
    "                   (the last one for the rest; default: l, then d)\n"
    "  --dash P         the dash pattern, as 3,-2 (mm drawn, gap)\n"
    "  --marker N[,N..] marker symbols 1..14 in turn; --msize S their size\n"
    "  --size WxH       page size in mm (default 256x195, the screen)\n"
    "  --pages          a page for each file\n"
    "  -o FILE          into FILE: .svg, .pdf, .png, .gf (a graphics file) or .tek\n"
    "                   (the stream)\n"
    "  -b               do not wait for a key at the end\n"
    "  --strict         a line that cannot be read is an error (status 2)\n"
    "  --help, --version\n"
    "\n"
    "Exit status: 0 drawn, 1 usage, 2 a file that cannot be read or written, or\n"
    "bad input under --strict. The data file comes from $ZOLFA, else the\n"
    "bundled one.\n";

int fail(const std::string &what)
{
    std::fprintf(stderr, "zolfa-plot: %s\n", what.c_str());
    return 1;
}

// The usage or the version on standard output: 0, or 2 and the reason when
// it cannot be written (a full disk, a closed pipe).
int tell(const std::string &text, const char *what)
{
    errno = 0;
    if (std::fputs(text.c_str(), stdout) < 0 || std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fprintf(stderr, "zolfa-plot: cannot write the %s: %s\n", what,
                     std::strerror(errno ? errno : EIO));
        return 2;
    }
    return 0;
}

//-----------------------------------------------------------------------------
// [SECTION] Options
//-----------------------------------------------------------------------------
bool number(const std::string &s, double *v) { return parse_number(s.data(), s.size(), v); }

// A side of a range: a number, a date, or nothing.
bool range_side(const std::string &s, bool *given, double *v)
{
    *given = !s.empty();
    return s.empty() || number(s, v) || parse_iso(s.data(), s.size(), v, nullptr);
}

bool parse_range(const std::string &s, Range *r)
{
    for (size_t k = s.find(':'); k != std::string::npos; k = s.find(':', k + 1))
        if (range_side(s.substr(0, k), &r->lo, &r->l) && range_side(s.substr(k + 1), &r->hi, &r->h))
            return !(r->lo && r->hi && !(r->l < r->h));
    return false;
}

bool parse_column(const std::string &s, Column *c)
{
    if (s.empty())
        return false;
    char *end;
    long n = std::strtol(s.c_str(), &end, 10);
    if (*end == 0 && s.find_first_not_of("0123456789") == std::string::npos) {
        if (n < 1 || n > 100000)
            return false;
        c->index = (int)n - 1;
    } else {
        c->name = s;
    }
    return true;
}

bool parse_columns(const std::string &s, std::vector<Pair> *pairs)
{
    size_t a = 0;
    while (a <= s.size()) {
        size_t b = s.find(',', a);
        std::string item = s.substr(a, b == std::string::npos ? std::string::npos : b - a);
        Pair p;
        size_t colon = item.find(':');
        if (colon == std::string::npos) {
            p.by_index = true;
            if (!parse_column(item, &p.y))
                return false;
        } else if (!parse_column(item.substr(0, colon), &p.x) || !parse_column(item.substr(colon + 1), &p.y)) {
            return false;
        }
        pairs->push_back(p);
        if (b == std::string::npos)
            break;
        a = b + 1;
    }
    return !pairs->empty() && pairs->size() <= PAIRS_MAX;
}

bool parse_ints(const std::string &s, std::vector<int> *v, int lo, int hi, size_t max)
{
    size_t a = 0;
    while (true) {
        size_t b = s.find(',', a);
        std::string item = s.substr(a, b == std::string::npos ? std::string::npos : b - a);
        char *end;
        long n = std::strtol(item.c_str(), &end, 10);
        if (item.empty() || *end || n < lo || n > hi || n == 0)
            return false;
        v->push_back((int)n);
        if (b == std::string::npos)
            break;
        a = b + 1;
    }
    return !v->empty() && v->size() <= max;
}

// A time layout as deftem takes it.
bool valid_layout(const std::string &v)
{
    if (v.empty() || v.size() >= LG_LAYOUT_LEN)
        return false;
    for (size_t i = 0; i < v.size(); ++i)
        if (v[i] == '%' && (i + 1 == v.size() || !std::strchr("YymbdjHMS%", v[++i])))
            return false;
    return true;
}

// 0 to go on, else the exit status.
} // namespace

int parse_options(int argc, char **argv, Options *o, bool *done)
{
    *done = false;
    bool files_only = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (files_only || a == "-" || a.empty() || a[0] != '-') {
            o->files.push_back(a);
            continue;
        }
        auto value = [&](std::string *v) {
            if (i + 1 >= argc)
                return false;
            *v = argv[++i];
            return true;
        };
        std::string v;
        if (a == "--") {
            files_only = true;
        } else if (a == "--help" || a == "-h") {
            *done = true;
            return tell(kUsage, "usage");
        } else if (a == "--version") {
            *done = true;
            return tell(std::string("zolfa-plot (ZoLfA) ") + ZOLFA_VERSION + "\n", "version");
        } else if (a == "-b") {
            o->batch = true;
        } else if (a == "--grid") {
            o->grid = true;
        } else if (a == "--key") {
            o->key = true;
        } else if (a == "--pages") {
            o->pages = true;
        } else if (a == "--polar") {
            o->polar = true;
        } else if (a == "--strict") {
            o->strict = true;
        } else if (!value(&v)) {
            if (a == "-u" || a == "-x" || a == "-y" || a == "--log" || a == "-t" || a == "-X" ||
                a == "-Y" || a == "--size" || a == "-o" || a == "--style" || a == "--dash" ||
                a == "--marker" || a == "--msize" || a == "--timefmt")
                return fail("missing value after " + a + " (see --help)");
            return fail("unknown option " + a + " (see --help)");
        } else if (a == "-u") {
            if (!parse_columns(v, &o->spec.pairs))
                return fail("-u wants X:Y[,X:Y...], columns by number from 1 or by name, at most 64: " + v);
        } else if (a == "-x" || a == "-y") {
            if (!parse_range(v, a == "-x" ? &o->x : &o->y))
                return fail(a + " wants LO:HI with LO below HI, numbers or dates: " + v);
        } else if (a == "--log") {
            if (v != "x" && v != "y" && v != "xy" && v != "yx")
                return fail("--log wants x, y or xy: " + v);
            o->logx = v.find('x') != std::string::npos;
            o->logy = v.find('y') != std::string::npos;
        } else if (a == "-t") {
            o->title = v;
        } else if (a == "-X") {
            o->xlabel = v;
        } else if (a == "-Y") {
            o->ylabel = v;
        } else if (a == "--size") {
            char x = 0, rest = 0;
            if (std::sscanf(v.c_str(), "%lf%c%lf%c", &o->width, &x, &o->height, &rest) != 3 ||
                (x != 'x' && x != 'X') || !(o->width >= 20 && o->width <= 10000) ||
                !(o->height >= 20 && o->height <= 10000))
                return fail("--size wants WxH in mm, each from 20 to 10000: " + v);
        } else if (a == "-o") {
            o->out = v;
        } else if (a == "--style") {
            size_t p = 0;
            while (true) {
                size_t q = v.find(',', p);
                std::string s = v.substr(p, q == std::string::npos ? std::string::npos : q - p);
                if (s != "l" && s != "d" && s != "m" && s != "lm" && s != "dm")
                    return fail("--style wants l, d, m, lm or dm, separated by commas: " + v);
                o->styles.push_back(s);
                if (q == std::string::npos)
                    break;
                p = q + 1;
            }
        } else if (a == "--dash") {
            if (!parse_ints(v, &o->dash, -127, 127, 10))
                return fail("--dash wants up to ten lengths, drawn > 0, gaps < 0, as 3,-2: " + v);
        } else if (a == "--marker") {
            if (!parse_ints(v, &o->markers, 1, 14, 64))
                return fail("--marker wants marker symbols 1..14, separated by commas: " + v);
        } else if (a == "--msize") {
            if (!number(v, &o->msize) || !(o->msize > 0 && o->msize <= 50))
                return fail("--msize wants a size above 0, at most 50 (mm a font unit): " + v);
        } else if (a == "--timefmt") {
            if (!valid_layout(v))
                return fail("--timefmt wants a layout of %Y %y %m %b %d %j %H %M %S and literals, "
                            "at most 31 characters: " + v);
            o->spec.timefmt = v;
        } else {
            return fail("unknown option " + a + " (see --help)");
        }
    }
    if (o->files.empty())
        o->files.push_back("-");
    if (o->polar && (o->logx || o->logy))
        return fail("--polar and --log do not go together");
    o->spec.drop_x = o->logx;
    o->spec.drop_y = o->logy;
    o->spec.drop_neg_y = o->polar;
    return 0;
}


namespace {

//-----------------------------------------------------------------------------
// [SECTION] The drawing
//-----------------------------------------------------------------------------
// The style of series k: the --style list in turn, its last one for the
// rest; without it the first series solid, the others dashed (each its own
// pattern), so that they differ also where pens do not.
std::string style_of(const Options &o, int k)
{
    if (o.styles.empty())
        return k == 0 ? "l" : "d";
    return o.styles[(size_t)std::min(k, (int)o.styles.size() - 1)];
}

const int kMarkers[] = {5, 6, 7, 2, 3, 8, 9, 4, 11, 12, 13, 14, 10, 1};

int marker_of(const Options &o, int k)
{
    if (!o.markers.empty())
        return o.markers[(size_t)k % o.markers.size()];
    return kMarkers[k % 14];
}

// Dash patterns in turn: the data file's, then these.
const int kDashes[][5] = {{0}, {1, -2, 0}, {6, -2, 1, -2, 0}, {5, -4, 0}, {2, -1, 0}};

void set_dash(const Options &o, int k, const int *file_dash)
{
    if (!o.dash.empty()) {
        int p[11] = {0};
        for (size_t i = 0; i < o.dash.size(); ++i)
            p[i] = o.dash[i];
        deftrt(p);
        return;
    }
    int d = (k + 4) % 5;                         // series 1 the data file's pattern
    deftrt(d == 0 ? file_dash : kDashes[d]);
}

double marker_size(const Options &o)
{
    return o.msize > 0 ? o.msize : lg_axis_size() * 0.8;
}

// The user point of a data point (polar: the radius first).
inline void user_of(const Options &o, const Point &p, double *u, double *v)
{
    *u = o.polar ? p.y : p.x;
    *v = o.polar ? p.x : p.y;
}

// The line through a run of points, dashed or solid. A solid line is drawn
// thinned: consecutive points that fall in one column of device addresses are
// drawn as the first, the lowest, the highest and the last of them, in their
// order. They light the same addresses (the Tek stream has no finer column;
// a picture or a graphics file keeps sixteenths, so there the columns are
// sixteenths) with a fraction of the vectors where the data is dense: four a
// column for ten million points. A
// dashed line keeps every point, for its pattern runs along them.
class Line {
public:
    Line(bool dashed, bool thin, double columns)
        : seg_(dashed ? uttrt : utseg), thin_(thin && !dashed), columns_(columns) {}
    void point(double u, double v);
    void gap();                                  // the run ends

private:
    struct P { double u, v, y; long i; };
    void draw(double u, double v)
    {
        if (up_)
            utmov(u, v);
        else
            seg_(u, v);
        up_ = false;
    }
    void flush();
    int (*seg_)(double, double);
    bool thin_;
    double columns_;                             // columns an address
    bool up_ = true, have_ = false;
    long run_ = 0, idx_ = 0, col_ = 0;
    double lu_ = 0, lv_ = 0;
    P first_{}, lo_{}, hi_{}, last_{};
};

void Line::point(double u, double v)
{
    ++run_;
    lu_ = u;
    lv_ = v;
    double gx, gy, X, Y;
    if (!thin_ || lgcvug(u, v, &gx, &gy) != 0) {
        flush();
        draw(u, v);
        return;
    }
    lgcvgf(gx, gy, &X, &Y);
    if (!(std::fabs(X) < 1e9 && std::fabs(Y) < 1e9)) {
        flush();
        draw(u, v);
        return;
    }
    long col = (long)std::floor(X * columns_ + 0.5);   // the address lgplof rounds to, or its part
    P p{u, v, Y, idx_++};
    if (have_ && col == col_) {
        if (Y < lo_.y)
            lo_ = p;
        if (Y > hi_.y)
            hi_ = p;
        last_ = p;
        return;
    }
    flush();
    draw(u, v);
    have_ = true;
    col_ = col;
    first_ = lo_ = hi_ = last_ = p;
}

void Line::flush()
{
    if (!have_)
        return;
    const P *a = &lo_, *b = &hi_;
    if (b->i < a->i)
        std::swap(a, b);
    long done = first_.i;                        // the first is drawn already
    const P *order[] = {a, b, &last_};
    for (const P *q : order)
        if (q->i > done) {
            seg_(q->u, q->v);
            done = q->i;
        }
    have_ = false;
}

void Line::gap()
{
    flush();
    if (run_ == 1)
        utseg(lu_, lv_);                         // a point alone: a dot
    up_ = true;
    run_ = 0;
}

void draw_series(const Options &o, const Series &s, int k, const int *file_dash)
{
    std::string st = style_of(o, k);
    penna(1 + k % 8);
    bool line = st[0] == 'l' || st[0] == 'd', dashed = st[0] == 'd';
    bool marks = st.find('m') != std::string::npos;
    if (line) {
        if (dashed)
            set_dash(o, k, file_dash);
        Line ln(dashed, o.thin, o.columns);
        for (size_t c = 0; c < s.pts.chunks(); ++c) {
            size_t n;
            const Point *p = s.pts.chunk(c, &n);
            for (size_t i = 0; i < n; ++i) {
                if (is_gap(p[i])) {
                    ln.gap();
                    continue;
                }
                double u, v;
                user_of(o, p[i], &u, &v);
                ln.point(u, v);
            }
        }
        ln.gap();
    }
    if (marks) {
        defsim(marker_of(o, k), marker_size(o), 0);
        for (size_t c = 0; c < s.pts.chunks(); ++c) {
            size_t n;
            const Point *p = s.pts.chunk(c, &n);
            for (size_t i = 0; i < n; ++i)
                if (!is_gap(p[i])) {
                    double u, v;
                    user_of(o, p[i], &u, &v);
                    utsim(u, v);
                }
        }
    }
}

// The data's range of one axis over the page's series: false when none.
bool data_range(const Page &pg, bool yaxis, double *lo, double *hi)
{
    *lo = HUGE_VAL;
    *hi = -HUGE_VAL;
    for (const Series *s : pg.series)
        if (s->valid) {
            *lo = std::min(*lo, yaxis ? s->ymin : s->xmin);
            *hi = std::max(*hi, yaxis ? s->ymax : s->xmax);
        }
    return *lo <= *hi;
}

// A range from the data and the options, rounded outwards to its ticks where
// the options leave it open. False: the options leave it empty.
bool axis_range(const Range &r, bool have, double dlo, double dhi, bool log, bool time, double length,
                bool yaxis, double *lo, double *hi)
{
    if (!have) {
        dlo = log ? 1 : 0;
        dhi = log ? 10 : 1;
    }
    double l = r.lo ? r.l : dlo, h = r.hi ? r.h : dhi;
    if (r.lo && !r.hi && h <= l)
        h = l;                                   // data below the given start: a range from it
    if (r.hi && !r.lo && l >= h)
        l = h;
    if (log && !(l > 0))
        return false;
    if (!(l <= h))
        return false;
    lg_tickset t;
    double rl, rh;
    int kind = TK_WIDEN | (log ? TK_LOG : 0) | (time ? lg_time_kind(yaxis) : 0);
    if (lg_ticks(l, h, lg_axis_wanted(length, yaxis), kind, &t, &rl, &rh) != 0)
        return false;
    *lo = r.lo ? r.l : rl;
    *hi = r.hi ? r.h : rh;
    if (!(*lo < *hi)) {                          // one side given, the rounding behind it
        *lo = rl;
        *hi = rh;
    }
    if (!std::isfinite(*hi - *lo)) {             // wider than the doubles: no scale maps it
        *lo = std::max(*lo, -DBL_MAX / 2);
        *hi = std::min(*hi, DBL_MAX / 2);
    }
    if (!log && !std::isfinite(length / (*hi - *lo))) {   // too narrow for a scale: as one value
        double m = *lo / 2 + *hi / 2, w = length * 1e-300;
        if (lg_ticks(m - w, m + w, lg_axis_wanted(length, yaxis), kind, &t, lo, hi) != 0)
            return false;
    }
    return *lo < *hi;
}

// The key: each series' sample and name in a box at the place inside the
// area that covers the fewest points of the page.
void draw_key(const Options &o, const Page &pg, const int *file_dash, lg_box *key)
{
    double s = lg_axis_size();
    double gap = 3 * s, row = 14 * s, sample = 32 * s;
    double wname = 0;
    for (const Series *x : pg.series)
        wname = std::max(wname, lg_text_width(x->name.c_str(), (int)x->name.size(), s));
    double w = gap + sample + 2 * gap + wname + gap, h = row * (double)pg.series.size() + gap;
    const double *a = lgbc2d.win[1];
    double m = 2 * s;
    if (w > a[1] - a[0] - 2 * m || h > a[3] - a[2] - 2 * m)
        return;                                  // no room for it (key stays all 0)
    // Where the points lie: a grid of counts over the area, each segment
    // counted along its length.
    const int G = 48;
    std::vector<double> cells(G * G, 0);
    double cw = (a[1] - a[0]) / G, ch = (a[3] - a[2]) / G;
    auto mark = [&](double gx, double gy) {
        double fi = std::floor((gx - a[0]) / cw), fj = std::floor((gy - a[2]) / ch);
        if (fi >= 0 && fi < G && fj >= 0 && fj < G)       // also not NaN
            cells[(size_t)((int)fj * G + (int)fi)] += 1;
    };
    for (const Series *x : pg.series) {
        bool have = false;
        double px = 0, py = 0;
        for (size_t c = 0; c < x->pts.chunks(); ++c) {
            size_t n;
            const Point *p = x->pts.chunk(c, &n);
            for (size_t i = 0; i < n; ++i) {
                double u, v, gx, gy;
                if (is_gap(p[i])) {
                    have = false;
                    continue;
                }
                user_of(o, p[i], &u, &v);
                if (lgcvug(u, v, &gx, &gy) != 0 || !std::isfinite(gx) || !std::isfinite(gy))
                    continue;
                if (have) {                      // along the segment, a cell at a time
                    double len = std::max(std::fabs(gx - px) / cw, std::fabs(gy - py) / ch);
                    int steps = (int)std::min(len, 64.0);
                    for (int k = 1; k < steps; ++k)
                        mark(px + (gx - px) * k / steps, py + (gy - py) * k / steps);
                }
                mark(gx, gy);
                px = gx;
                py = gy;
                have = true;
            }
        }
    }
    double xs[3] = {a[1] - m - w, a[0] + m, (a[0] + a[1] - w) / 2};
    double ys[3] = {a[3] - m - h, a[2] + m, (a[2] + a[3] - h) / 2};
    const int order[][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}, {2, 0}, {2, 1}, {0, 2}, {1, 2}};
    double best = HUGE_VAL, bx = xs[0], by = ys[0];
    // Points under the box count whole, points in a border of two gaps
    // round it a fifth: of two clear places the one farther from the data.
    auto covered = [&](double x0, double y0, double x1, double y1) {
        double sum = 0;
        for (int j = 0; j < G; ++j)
            for (int i = 0; i < G; ++i) {
                double cx0 = a[0] + i * cw, cy0 = a[2] + j * ch;
                double ox = std::min(cx0 + cw, x1) - std::max(cx0, x0);
                double oy = std::min(cy0 + ch, y1) - std::max(cy0, y0);
                if (ox > 0 && oy > 0)
                    sum += cells[(size_t)(j * G + i)] * (ox * oy) / (cw * ch);
            }
        return sum;
    };
    for (const auto &c : order) {
        double x0 = xs[c[0]], y0 = ys[c[1]];
        double inside = covered(x0, y0, x0 + w, y0 + h);
        double near = covered(x0 - 2 * gap, y0 - 2 * gap, x0 + w + 2 * gap, y0 + h + 2 * gap) - inside;
        double cover = inside + 0.2 * near;
        if (cover < best - 1e-9) {
            best = cover;
            bx = x0;
            by = y0;
        }
    }
    if (key)
        *key = {bx, bx + w, by, by + h};
    penna(1);
    grmov(bx, by);
    grseg(bx + w, by);
    grseg(bx + w, by + h);
    grseg(bx, by + h);
    grseg(bx, by);
    for (size_t k = 0; k < pg.series.size(); ++k) {
        int n = pg.number[k];
        std::string st = style_of(o, n);
        double yk = by + h - row * (double)(k + 1) + gap;     // the baseline of its name
        double ym = yk + 4 * s;                               // the middle of the text
        penna(1 + n % 8);
        if (st[0] == 'l' || st[0] == 'd') {
            grmov(bx + gap, ym);
            if (st[0] == 'd') {
                set_dash(o, n, file_dash);
                // Whole periods of the pattern, its last gap left out: the
                // sample ends with a stroke, not a stub before the name.
                double period = 0, last = 0;
                for (int i = 0; i < 11 && lgbcge.dash[i] != 0; ++i) {
                    period += std::abs(lgbcge.dash[i]);
                    last = lgbcge.dash[i] < 0 ? -lgbcge.dash[i] : 0;
                }
                double len = sample;
                if (period > 0 && std::floor((sample + last) / period) >= 1)
                    len = std::floor((sample + last) / period) * period - last;
                grtrt(bx + gap + len, ym);
            } else {
                grseg(bx + gap + sample, ym);
            }
        }
        if (st.find('m') != std::string::npos) {
            defsim(marker_of(o, n), marker_size(o), 0);
            grsim(bx + gap + sample / 2, ym);
        }
        penna(1);
        const std::string &name = pg.series[k]->name;
        grmov(bx + 3 * gap + sample, yk);
        stralf(name.c_str(), (int)name.size(), s, 0);
    }
}

} // namespace

bool draw_page(const Options &o, const Page &pg, const int *file_dash, lg_box *key)
{
    if (key)
        *key = {0, 0, 0, 0};
    double W = lgbc2d.win[0][1], H = lgbc2d.win[0][3];
    double s = lg_axis_size();
    double pad = 0.03 * std::min(W, H);
    double ts = 1.4 * s;
    double top = o.title.empty() ? 0 : (8 + 6) * ts;
    bool tx = !pg.series.empty(), ty = tx;
    for (const Series *x : pg.series) {
        tx = tx && (x->time_x || !x->valid);
        ty = ty && (x->time_y || !x->valid);
    }
    tx = tx && !o.logx && !o.polar;
    ty = ty && !o.logy && !o.polar;
    deftem('x', nullptr);
    deftem('y', nullptr);
    for (const Series *x : pg.series) {       // the layout of the first with points
        if (tx && x->valid && !x->layout_x.empty()) {
            deftem('x', x->layout_x.c_str());
            tx = false;
        }
        if (ty && x->valid && !x->layout_y.empty()) {
            deftem('y', x->layout_y.c_str());
            ty = false;
        }
    }
    bool timex = lgbcax.time[0], timey = lgbcax.time[1];
    double dxl, dxh, dyl, dyh;
    bool hx = data_range(pg, false, &dxl, &dxh), hy = data_range(pg, true, &dyl, &dyh);
    coord(o.polar ? 5 : o.logx && o.logy ? 4 : o.logx ? 2 : o.logy ? 3 : 1);
    double a[4] = {pad + 14 * s, W - pad - 4 * s, pad + 16 * s, H - pad - top - 4 * s};
    double w[4];
    if (o.polar) {
        // The radius from the centre, the whole turn.
        Range rr = o.y;
        if (!rr.lo) {
            rr.lo = true;
            rr.l = 0;
        }
        if (!axis_range(rr, hy, dyl, dyh, false, false, (a[3] - a[2]) / 2, false, &w[0], &w[1]))
            return false;
        w[2] = o.x.lo ? o.x.l : 0;               // the angles: -x, else the whole turn
        w[3] = o.x.hi ? o.x.h : 360;
        if (!(w[2] < w[3]))
            return false;
        double room[4];
        grarea(a[0], a[1], a[2], a[3]);
        utarea(w[0], w[1], w[2], w[3]);
        lg_frame_room(0, o.xlabel.c_str(), nullptr, room);
        double side = std::min(W - 2 * pad - room[0] - room[1], H - 2 * pad - top - room[2] - room[3]);
        if (!(side > 10 * s))
            side = 10 * s;
        double cx = (pad + room[0] + W - pad - room[1]) / 2, cy = (pad + room[2] + H - pad - top - room[3]) / 2;
        a[0] = cx - side / 2;
        a[1] = cx + side / 2;
        a[2] = cy - side / 2;
        a[3] = cy + side / 2;
        grarea(a[0], a[1], a[2], a[3]);
    } else {
        for (int pass = 0; pass < 2; ++pass) {
            if (!axis_range(o.x, hx, dxl, dxh, o.logx, timex, a[1] - a[0], false, &w[0], &w[1]) ||
                !axis_range(o.y, hy, dyl, dyh, o.logy, timey, a[3] - a[2], true, &w[2], &w[3]))
                return false;
            grarea(a[0], a[1], a[2], a[3]);
            utarea(w[0], w[1], w[2], w[3]);
            double room[4];
            lg_frame_room(0, o.xlabel.c_str(), o.ylabel.c_str(), room);
            double n[4] = {pad + room[0], W - pad - std::max(room[1], 2 * s), pad + room[2],
                           H - pad - top - std::max(room[3], 2 * s)};
            if (n[1] - n[0] < 20 * s || n[3] - n[2] < 20 * s)
                break;                           // a page too small for its labels: as it is
            std::copy(n, n + 4, a);
        }
        grarea(a[0], a[1], a[2], a[3]);
        utarea(w[0], w[1], w[2], w[3]);
    }
    utcorn(0, o.grid ? -1 : 0, o.xlabel.c_str(), o.ylabel.c_str());
    for (size_t k = 0; k < pg.series.size(); ++k)
        draw_series(o, *pg.series[k], pg.number[k], file_dash);
    penna(1);
    if (o.key && !pg.series.empty())
        draw_key(o, pg, file_dash, key);
    if (!o.title.empty()) {
        double tw = lg_text_width(o.title.c_str(), (int)o.title.size(), ts);
        double room[4];
        lg_frame_room(0, o.xlabel.c_str(), o.ylabel.c_str(), room);
        double y = std::min(a[3] + room[3] + 3 * s, H - pad - 8 * ts);
        double x = std::max(pad, (a[0] + a[1]) / 2 - tw / 2);
        grmov(x, y);
        stralf(o.title.c_str(), (int)o.title.size(), ts, 0);
    }
    return true;
}

std::vector<Page> make_pages(const Options &o, const std::vector<Series> &series)
{
    std::vector<Page> pages;
    for (size_t k = 0; k < series.size(); ++k) {
        size_t p = o.pages ? (size_t)series[k].file_index : 0;
        if (pages.size() <= p)
            pages.resize(p + 1);
        pages[p].series.push_back(&series[k]);
        pages[p].number.push_back(o.pages ? (int)pages[p].series.size() - 1 : (int)k);
    }
    if (pages.empty())
        pages.resize(1);
    return pages;
}

} // namespace plot
