// plotread.cpp -- zolfa-plot's reader: fields, numbers, dates, series.
// One pass over the bytes: each line is split where it lies in the block
// read (only a line cut by the block's end is copied), its fields parsed with
// std::from_chars, its points appended to their series.
#include "plotread.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

#include "api/axes.h"

namespace plot {

void Points::grow()
{
    if (chunks_.empty()) {
        chunks_.emplace_back(new Point[64]);
        cap_ = 64;
    } else if (cap_ < CHUNK) {                   // the first block, doubled
        std::unique_ptr<Point[]> big(new Point[cap_ * 2]);
        std::memcpy(big.get(), chunks_[0].get(), n_ * sizeof(Point));
        chunks_[0] = std::move(big);
        cap_ *= 2;
    } else {
        chunks_.emplace_back(new Point[CHUNK]);
        cap_ += CHUNK;
    }
}

void Points::gap()
{
    if (n_ > 0 && !is_gap((*this)[n_ - 1]))
        push(NAN, NAN);
}

namespace {

inline bool blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; }
inline bool digit(char c) { return c >= '0' && c <= '9'; }

// k digits at s[i] (exactly k when exact, else 1..k) into v; the digits read, 0 none.
size_t digits(const char *s, size_t n, size_t i, size_t k, bool exact, int *v)
{
    size_t j = 0;
    int r = 0;
    while (j < k && i + j < n && digit(s[i + j])) {
        r = r * 10 + (s[i + j] - '0');
        ++j;
    }
    if (j == 0 || (exact && j != k))
        return 0;
    *v = r;
    return j;
}

int days_in(long long y, int m)
{
    static const int d[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    return m == 2 && leap ? 29 : d[m - 1];
}

// The seconds of a date and time that are checked to be one.
bool civil(long long y, int mo, int d, int h, int mi, double sec, double *t)
{
    if (y < 0 || y > 9999 || mo < 1 || mo > 12 || d < 1 || d > days_in(y, mo) || h < 0 || h > 24 ||
        mi < 0 || mi > 59 || !(sec >= 0 && sec < 60) || (h == 24 && (mi != 0 || sec != 0)))
        return false;
    *t = (double)lg_days_from_civil(y, mo, d) * 86400 + h * 3600 + mi * 60 + sec;
    return true;
}

// Seconds' decimals after s[i] (a point or comma and digits); i moves past them.
double fraction(const char *s, size_t n, size_t *i)
{
    double f = 0, w = 0.1;
    if (*i < n && (s[*i] == '.' || s[*i] == ',') && *i + 1 < n && digit(s[*i + 1])) {
        ++*i;
        for (; *i < n && digit(s[*i]); ++*i, w *= 0.1)
            f += (s[*i] - '0') * w;
    }
    return f;
}

bool missing(const char *s, size_t n)
{
    return n == 0 || (n == 1 && (*s == '?' || *s == '-')) ||
           (n == 3 && (s[0] | 32) == 'n' && (s[1] | 32) == 'a' && (s[2] | 32) == 'n');
}

// The time of day HH:MM[:SS[.f]] at s[i]; i past it.
bool clock(const char *s, size_t n, size_t *i, int *h, int *mi, double *sec, std::string *lay)
{
    size_t k = digits(s, n, *i, 2, true, h);
    if (!k || *i + 2 >= n || s[*i + 2] != ':')
        return false;
    *i += 3;
    if (!digits(s, n, *i, 2, true, mi))
        return false;
    *i += 2;
    *sec = 0;
    if (lay)
        *lay += "%H:%M";
    if (*i < n && s[*i] == ':') {
        int ss;
        if (!digits(s, n, *i + 1, 2, true, &ss))
            return false;
        *i += 3;
        *sec = ss + fraction(s, n, i);
        if (lay)
            *lay += ":%S";
    }
    return true;
}

} // namespace

bool parse_number(const char *s, size_t n, double *v)
{
    if (n > 0 && *s == '+') {
        ++s;
        --n;
        if (n > 0 && *s == '-')
            return false;
    }
    if (n == 0)
        return false;
    auto r = std::from_chars(s, s + n, *v, std::chars_format::general);
    return r.ec == std::errc() && r.ptr == s + n && std::isfinite(*v);
}

bool parse_iso(const char *s, size_t n, double *t, std::string *layout)
{
    std::string lay;
    std::string *l = layout ? &lay : nullptr;
    size_t i = 0;
    int y, mo, d = 1, h = 0, mi = 0;
    double sec = 0;
    if (n >= 5 && digit(s[0]) && digit(s[1]) && s[2] == ':') {    // a time of day alone
        if (!clock(s, n, &i, &h, &mi, &sec, l))
            return false;
        y = 1970, mo = 1;
    } else {
        if (!digits(s, n, 0, 4, true, &y) || n < 7 || (s[4] != '-' && s[4] != '/'))
            return false;
        char sep = s[4];
        if (!digits(s, n, 5, 2, true, &mo))
            return false;
        i = 7;
        lay = std::string("%Y") + sep + "%m";
        if (i < n && s[i] == sep) {
            if (!digits(s, n, i + 1, 2, true, &d))
                return false;
            i += 3;
            lay += std::string(1, sep) + "%d";
            if (i < n && (s[i] == 'T' || blank(s[i]))) {
                lay += s[i] == 'T' ? "T" : " ";
                ++i;
                while (i < n && blank(s[i]))
                    ++i;
                if (!clock(s, n, &i, &h, &mi, &sec, l))
                    return false;
            }
        }
    }
    if (i < n && s[i] == 'Z')
        ++i;
    if (i != n || !civil(y, mo, d, h, mi, sec, t))
        return false;
    if (layout)
        *layout = lay;
    return true;
}

bool parse_time(const char *fmt, const char *s, size_t n, double *t)
{
    static const char months[] = "janfebmaraprmayjunjulaugsepoctnovdec";
    long long y = 1970;
    int mo = 1, d = 1, h = 0, mi = 0, yday = 0;
    double sec = 0;
    size_t i = 0;
    for (const char *f = fmt; *f; ++f) {
        if (blank(*f)) {
            if (i >= n || !blank(s[i]))
                return false;
            while (i < n && blank(s[i]))
                ++i;
            continue;
        }
        if (*f != '%' || !f[1]) {
            if (i >= n || s[i] != *f)
                return false;
            ++i;
            continue;
        }
        int v = 0;
        size_t k = 0;
        switch (*++f) {
        case 'Y': k = digits(s, n, i, 4, false, &v); y = v; break;
        case 'y': k = digits(s, n, i, 2, true, &v); y = v < 69 ? 2000 + v : 1900 + v; break;
        case 'm': k = digits(s, n, i, 2, false, &mo); break;
        case 'd': k = digits(s, n, i, 2, false, &d); break;
        case 'j': k = digits(s, n, i, 3, false, &yday); break;
        case 'H': k = digits(s, n, i, 2, false, &h); break;
        case 'M': k = digits(s, n, i, 2, false, &mi); break;
        case 'S':
            k = digits(s, n, i, 2, false, &v);
            if (k) {
                i += k;
                sec = v + fraction(s, n, &i);
                k = 0;
                continue;
            }
            return false;
        case 'b':
            if (i + 3 > n)
                return false;
            for (int m = 0; m < 12 && !k; ++m)
                if ((s[i] | 32) == months[3 * m] && (s[i + 1] | 32) == months[3 * m + 1] &&
                    (s[i + 2] | 32) == months[3 * m + 2]) {
                    mo = m + 1;
                    k = 3;
                }
            break;
        case '%':
            k = i < n && s[i] == '%' ? 1 : 0;
            break;
        default:
            return false;
        }
        if (!k)
            return false;
        i += k;
    }
    if (i != n)
        return false;
    if (yday > 0) {                              // the day of the year instead of month and day
        if (yday > (days_in(y, 2) == 29 ? 366 : 365))
            return false;
        mo = 1;
        d = 1;
        if (!civil(y, mo, d, h, mi, sec, t))
            return false;
        *t += (yday - 1) * 86400.0;
        return true;
    }
    return civil(y, mo, d, h, mi, sec, t);
}

//-----------------------------------------------------------------------------
// [SECTION] The reader
//-----------------------------------------------------------------------------

void Reader::begin(const std::string &file)
{
    rep_ = Report();
    rep_.file = file;
    carry_.clear();
    skipping_ = false;
    seen_data_ = false;
    ready_ = false;
    ++file_index_;
    block_ = 0;
    blanks_ = 0;
    names_.clear();
    pairs_.clear();
    cur_.clear();
    counter_.clear();
    time_col_.clear();
    layout_col_.clear();
    is_x_.clear();
    fmt_parts_ = 1;
    if (spec_.pairs.empty())                     // the x column before the header is read
        is_x_.assign(1, !spec_.timefmt.empty());
    for (const Pair &p : spec_.pairs)
        if (!p.by_index && p.x.index >= 0 && !spec_.timefmt.empty()) {
            if (is_x_.size() <= (size_t)p.x.index)
                is_x_.resize((size_t)p.x.index + 1, 0);
            is_x_[(size_t)p.x.index] = 1;
        }
    if (!spec_.timefmt.empty()) {                // blank-separated parts of the format
        bool in = false;
        fmt_parts_ = 0;
        for (char c : spec_.timefmt) {
            if (!blank(c) && !in)
                ++fmt_parts_;
            in = !blank(c);
        }
        if (fmt_parts_ == 0)
            fmt_parts_ = 1;
    }
}

void Reader::bad(const char *why)
{
    if (rep_.bad++ == 0) {
        rep_.first_bad = rep_.lines;
        rep_.why = why;
    }
}

void Reader::feed(const char *p, size_t n)
{
    const char *end = p + n;
    while (p < end && rep_.error.empty()) {
        const char *nl = (const char *)std::memchr(p, '\n', (size_t)(end - p));
        if (!nl) {                               // the line goes on in the next block
            if (!skipping_) {
                if (carry_.size() + (size_t)(end - p) > LINE_LIMIT) {
                    skipping_ = true;
                    carry_.clear();
                } else {
                    carry_.append(p, (size_t)(end - p));
                }
            }
            return;
        }
        if (skipping_) {
            skipping_ = false;
            ++rep_.lines;
            bad("a line longer than 65,536 bytes");
        } else if (!carry_.empty()) {
            if (carry_.size() + (size_t)(nl - p) > LINE_LIMIT) {
                ++rep_.lines;
                bad("a line longer than 65,536 bytes");
            } else {
                carry_.append(p, (size_t)(nl - p));
                line(carry_.data(), carry_.size());
            }
            carry_.clear();
        } else if ((size_t)(nl - p) > LINE_LIMIT) {   // as long in one block as across two
            ++rep_.lines;
            bad("a line longer than 65,536 bytes");
        } else {
            line(p, (size_t)(nl - p));
        }
        p = nl + 1;
    }
}

void Reader::end()
{
    if (skipping_) {
        ++rep_.lines;
        bad("a line longer than 65,536 bytes");
    } else if (!carry_.empty() && rep_.error.empty()) {
        std::string last;
        last.swap(carry_);
        line(last.data(), last.size());
    }
    carry_.clear();
    skipping_ = false;
    // A column's kind may have been decided after its series began.
    for (Series &s : out_) {
        if (s.file_index != file_index_ || s.pair >= (int)pairs_.size())
            continue;
        const Pair &p = pairs_[(size_t)s.pair];
        if (!p.by_index && p.x.index < (int)time_col_.size() && time_col_[(size_t)p.x.index] == 1) {
            s.time_x = true;
            s.layout_x = spec_.timefmt.empty() ? layout_col_[(size_t)p.x.index] : spec_.timefmt;
        }
        if (p.y.index < (int)time_col_.size() && time_col_[(size_t)p.y.index] == 1) {
            s.time_y = true;
            s.layout_y = layout_col_[(size_t)p.y.index];
        }
    }
}

// Splits the line into fields_: at commas, else tabs, else runs of blanks
// (a date and a time of day beside it, or the parts of the time format in an
// x column, are one field). False when a quote is left open.
bool Reader::split(const char *p, size_t n)
{
    fields_.clear();
    auto push = [&](const char *a, const char *b) {
        while (a < b && blank(*a))
            ++a;
        while (b > a && blank(b[-1]))
            --b;
        if (b - a >= 2 && *a == '"' && b[-1] == '"') {
            ++a;
            --b;
        }
        fields_.push_back({a, (size_t)(b - a)});
    };
    const char *end = p + n;
    char sep = std::memchr(p, ',', n) ? ',' : std::memchr(p, '\t', n) ? '\t' : 0;
    if (sep) {
        const char *a = p;
        for (const char *q = p; q <= end; ++q)
            if (q == end || *q == sep) {
                push(a, q);
                a = q + 1;
            }
        return true;
    }
    const char *q = p;
    while (q < end) {
        while (q < end && blank(*q))
            ++q;
        if (q == end)
            break;
        const char *a = q;
        while (q < end && !blank(*q))
            ++q;
        size_t col = fields_.size();
        size_t parts = 1;
        if (fmt_parts_ > 1 && col < is_x_.size() && is_x_[col])
            parts = fmt_parts_;
        else if (q - a == 10 && (a[4] == '-' || a[4] == '/') && digit(a[0]) && a[7] == a[4]) {
            // a date; the time of day after it belongs to it
            const char *r = q;
            while (r < end && blank(*r))
                ++r;
            if (end - r >= 5 && digit(r[0]) && digit(r[1]) && r[2] == ':')
                parts = 2;
        }
        for (size_t k = 1; k < parts && q < end; ++k) {
            while (q < end && blank(*q))
                ++q;
            while (q < end && !blank(*q))
                ++q;
        }
        push(a, q);
    }
    return true;
}

// The first line of a file: its names when one field is neither a number,
// a date nor a missing value.
bool Reader::header(const std::vector<Field> &f)
{
    for (const Field &x : f) {
        double v;
        const char *s = x.p, *e = x.p + x.n;
        if (s < e && *s == '+')
            ++s;
        if (missing(x.p, x.n) || std::from_chars(s, e, v).ec != std::errc::invalid_argument ||
            parse_iso(x.p, x.n, &v, nullptr))
            continue;                            // something like a number is no name
        if (!spec_.timefmt.empty() && parse_time(spec_.timefmt.c_str(), x.p, x.n, &v))
            continue;
        names_.clear();
        for (const Field &g : f)
            names_.emplace_back(g.p, g.n);
        return true;
    }
    return false;
}

// The columns of the pairs, from the first data line's fields.
bool Reader::setup(size_t nfields)
{
    pairs_.clear();
    if (spec_.pairs.empty()) {
        if (nfields == 1) {
            Pair p;
            p.by_index = true;
            p.y.index = 0;
            pairs_.push_back(p);
        } else {
            for (size_t k = 1; k < nfields && pairs_.size() < PAIRS_MAX; ++k) {
                Pair p;
                p.x.index = 0;
                p.y.index = (int)k;
                pairs_.push_back(p);
            }
        }
    } else {
        for (Pair p : spec_.pairs) {
            if (pairs_.size() == PAIRS_MAX)
                break;
            for (Column *c : {&p.x, &p.y}) {
                if (c == &p.x && p.by_index)
                    continue;
                if (c->index >= 0)
                    continue;
                for (size_t k = 0; k < names_.size() && c->index < 0; ++k)
                    if (names_[k] == c->name)
                        c->index = (int)k;
                if (c->index < 0) {
                    rep_.error = "no column named \"" + c->name + "\"";
                    return false;
                }
            }
            pairs_.push_back(p);
        }
    }
    need_ = 0;
    for (const Pair &p : pairs_) {
        if (!p.by_index)
            need_ = std::max(need_, (size_t)p.x.index + 1);
        need_ = std::max(need_, (size_t)p.y.index + 1);
    }
    time_col_.assign(need_, -1);
    layout_col_.assign(need_, std::string());
    is_x_.assign(need_, 0);
    if (!spec_.timefmt.empty())
        for (const Pair &p : pairs_)
            if (!p.by_index)
                is_x_[(size_t)p.x.index] = 1;
    cur_.assign(pairs_.size(), -1);
    counter_.assign(pairs_.size(), 0);
    ready_ = true;
    return true;
}

// The value of a column of the line; false when it cannot be read.
bool Reader::value(size_t col, bool x, double *v, bool *miss)
{
    const Field &f = fields_[col];
    *miss = missing(f.p, f.n);
    if (*miss)
        return true;
    int8_t &kind = time_col_[col];
    if (x && is_x_[col]) {
        kind = 1;
        return parse_time(spec_.timefmt.c_str(), f.p, f.n, v);
    }
    if (kind == 0)
        return parse_number(f.p, f.n, v);
    if (kind == 1)
        return parse_iso(f.p, f.n, v, nullptr);
    if (parse_number(f.p, f.n, v)) {
        kind = 0;
        return true;
    }
    if (parse_iso(f.p, f.n, v, &layout_col_[col])) {
        kind = 1;
        return true;
    }
    return false;
}

int Reader::series_of(size_t k)
{
    if (cur_[k] >= 0)
        return cur_[k];
    if (out_.size() >= SERIES_MAX)
        return -1;
    const Pair &p = pairs_[k];
    Series s;
    s.file = rep_.file;
    s.block = block_;
    s.file_index = file_index_;
    s.pair = (int)k;
    size_t yc = (size_t)p.y.index;
    if (yc < names_.size() && !names_[yc].empty())
        s.name = names_[yc];
    else if (pairs_.size() > 1)
        s.name = "column " + std::to_string(yc + 1);
    else
        s.name = rep_.file == "-" ? "stdin" : rep_.file;
    if (block_ > 0)
        s.name += " (" + std::to_string(block_ + 1) + ")";
    out_.push_back(std::move(s));
    cur_[k] = (int)out_.size() - 1;
    return cur_[k];
}

void Reader::line(const char *p, size_t n)
{
    ++rep_.lines;
    if (rep_.lines == 1 && n >= 3 && (uint8_t)p[0] == 0xEF && (uint8_t)p[1] == 0xBB && (uint8_t)p[2] == 0xBF) {
        p += 3;                                  // the byte-order mark
        n -= 3;
    }
    size_t k = 0;
    while (k < n && blank(p[k]))
        ++k;
    if (k == n) {
        ++blanks_;
        return;
    }
    if (p[k] == '#')
        return;
    // Spaces and a CR round the line go; tabs stay, where they may end an
    // empty field.
    while (n > 0 && (p[n - 1] == ' ' || p[n - 1] == '\r'))
        --n;
    while (n > 0 && *p == ' ') {
        ++p;
        --n;
    }
    if (std::memchr(p, 0, n)) {
        bad("a NUL byte");
        return;
    }
    split(p, n);
    if (!seen_data_) {
        seen_data_ = true;
        if (header(fields_))
            return;
    }
    if (!ready_ && !setup(fields_.size()))
        return;
    if (fields_.size() < need_) {
        bad("too few fields");
        return;
    }
    // Every value first: a line that cannot be read adds nothing.
    struct Val { double x, y; bool gap; bool dropped; };
    Val vals[PAIRS_MAX];
    size_t np = pairs_.size();
    for (size_t k = 0; k < np; ++k) {
        const Pair &pr = pairs_[k];
        bool mx = false, my = false;
        double x = 0, y = 0;
        if (pr.by_index) {
            x = (double)(counter_[k] + 1);
        } else if (!value((size_t)pr.x.index, true, &x, &mx)) {
            bad(time_col_[(size_t)pr.x.index] == 1 ? "not a date" : "not a number");
            return;
        }
        if (!value((size_t)pr.y.index, false, &y, &my)) {
            bad(time_col_[(size_t)pr.y.index] == 1 ? "not a date" : "not a number");
            return;
        }
        bool drop = !mx && !my && ((spec_.drop_x && !(x > 0)) || (spec_.drop_y && !(y > 0)) ||
                                   (spec_.drop_neg_y && y < 0));
        vals[k] = {x, y, mx || my || drop, drop};
    }
    if (blanks_ >= 2 && std::any_of(cur_.begin(), cur_.end(), [](int c) { return c >= 0; })) {
        ++block_;                                // two blank lines: new series
        std::fill(cur_.begin(), cur_.end(), -1);
        std::fill(counter_.begin(), counter_.end(), 0);
    } else if (blanks_ == 1) {
        for (int c : cur_)
            if (c >= 0)
                out_[(size_t)c].pts.gap();
    }
    for (size_t k = 0; k < np; ++k)
        if (series_of(k) < 0) {
            bad("more than 1024 series");
            return;
        }
    blanks_ = 0;
    for (size_t k = 0; k < np; ++k) {
        ++counter_[k];
        Series &s = out_[(size_t)cur_[k]];
        const Val &v = vals[k];
        if (v.dropped)
            ++rep_.dropped;
        if (v.gap) {
            s.pts.gap();
            continue;
        }
        s.pts.push(v.x, v.y);
        ++s.valid;
        if (v.x < s.xmin) s.xmin = v.x;
        if (v.x > s.xmax) s.xmax = v.x;
        if (v.y < s.ymin) s.ymin = v.y;
        if (v.y > s.ymax) s.ymax = v.y;
    }
}

} // namespace plot
