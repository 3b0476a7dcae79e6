// plotread.h -- the data-file reader of zolfa-plot: lines of numbers and
// dates into series of points, streamed once.
//
// A line holds fields separated by commas (when it has one), else by tabs
// (when it has one), else by runs of blanks; blanks round a field are not
// part of it and a field in double quotes loses them. Lines beginning with #
// are comments; a blank line breaks the line of every series (a gap), two or
// more begin new series (a block). NaN, ?, - and an empty field are missing
// values (a gap in that series). CRLF line ends and a UTF-8 byte-order mark
// are read. The first line of a file that is not all numbers, dates and
// missing values holds the columns' names. A line that cannot be read (a
// field that is no number, or no date in a date column; too few fields; a
// line over LINE_LIMIT bytes) is skipped and counted, the first one's number
// kept. Numbers are read by std::from_chars (no locale); a column whose first
// value is an ISO 8601 date or time (2006-01-01, 2006-01, 2010/01/01 00:00,
// 2010-01-01T06:30:00, with seconds' decimals and a Z) is a date column read
// as seconds since 1970-01-01 00:00, its layout noted for the axis labels;
// with a time format (--timefmt) the x columns are read by it.
//
// Points are kept in blocks of 65,536: 16 bytes a point (two doubles; a gap
// is a point whose x is NaN), nothing copied as they grow beyond the first
// block. At most 64 series a block (-u pairs, or the columns after the
// first) and 1024 in all; a line that would begin one more is skipped.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace plot {

struct Point { double x, y; };
static_assert(sizeof(Point) == 16, "16 bytes a point");

class Points {
public:
    static constexpr size_t CHUNK = 65536;
    void push(double x, double y)
    {
        if (n_ == cap_)
            grow();
        chunks_.back()[n_ & (CHUNK - 1)] = {x, y};
        ++n_;
    }
    void gap();                                  // a gap, unless the last point is one (or none is)
    size_t size() const { return n_; }
    const Point &operator[](size_t i) const { return chunks_[i / CHUNK][i & (CHUNK - 1)]; }
    size_t chunks() const { return chunks_.size(); }
    const Point *chunk(size_t k, size_t *n) const
    {
        *n = k + 1 < chunks_.size() ? CHUNK : n_ - k * CHUNK;
        return chunks_[k].get();
    }

private:
    void grow();                                 // the first block doubles up to CHUNK, then whole ones
    std::vector<std::unique_ptr<Point[]>> chunks_;
    size_t n_ = 0, cap_ = 0;
};

inline bool is_gap(const Point &p) { return p.x != p.x; }

// A column: by number (0-based) or by its name in the header.
struct Column {
    int index = -1;
    std::string name;
};

struct Pair {
    Column x, y;
    bool by_index = false;                       // y alone: against its index (1, 2, ...)
};

struct Spec {
    std::vector<Pair> pairs;                     // none: column 1 against each other one
    std::string timefmt;                         // the x columns read by this format
    bool drop_x = false, drop_y = false;         // values <= 0 left out (a logarithmic axis)
    bool drop_neg_y = false;                     // values < 0 left out (a radius)
};

struct Series {
    std::string name;                            // the column's name, or the file's
    std::string file;
    int block = 0;                               // 0 the first block of its file
    int file_index = 0;
    int pair = 0;                                // the column pair it comes from
    bool time_x = false, time_y = false;
    std::string layout_x, layout_y;              // the layout of a date column
    Points pts;
    size_t valid = 0;                            // points that are not gaps
    double xmin = HUGE_VAL, xmax = -HUGE_VAL, ymin = HUGE_VAL, ymax = -HUGE_VAL;
};

struct Report {
    std::string file;
    long lines = 0;                              // lines read
    long bad = 0;                                // lines skipped
    long first_bad = 0;                          // the first one's number
    std::string why;                             // and what was wrong with it
    long dropped = 0;                            // values the axis cannot show
    std::string error;                           // a fault that ends the reading (a column not found)
};

constexpr size_t LINE_LIMIT = 65536;               // longer lines are skipped
constexpr size_t PAIRS_MAX  = 64;                // series of one block at most
constexpr size_t SERIES_MAX = 1024;              // series in all

// Seconds since 1970-01-01 00:00 of an ISO 8601 date or time; its layout
// (%Y-%m-%d %H:%M ...) into layout when that is not null.
bool parse_iso(const char *s, size_t n, double *t, std::string *layout);
// The same by a layout of %Y %y %m %b %d %j %H %M %S %% and literals (a blank
// matches one or more blanks; seconds may have decimals).
bool parse_time(const char *fmt, const char *s, size_t n, double *t);
// A number as from_chars reads it (a leading + allowed), nothing after it;
// not finite or out of range: false.
bool parse_number(const char *s, size_t n, double *v);

class Reader {
public:
    Reader(const Spec &spec, std::vector<Series> &out) : spec_(spec), out_(out) {}
    void begin(const std::string &file);         // a file begins
    void feed(const char *p, size_t n);          // its next bytes, cut anywhere
    void end();                                  // it ends
    const Report &report() const { return rep_; }

private:
    struct Field { const char *p; size_t n; };
    void line(const char *p, size_t n);
    void bad(const char *why);
    bool split(const char *p, size_t n);
    bool header(const std::vector<Field> &f);
    bool setup(size_t nfields);
    int  series_of(size_t k);
    bool value(size_t col, bool x, double *v, bool *missing);

    const Spec spec_;                            // a copy: the reader outlives no caller's
    std::vector<Series> &out_;
    Report rep_;
    std::string carry_;                          // a line cut by the end of a block
    bool skipping_ = false;                      // inside a line over LINE_LIMIT
    bool first_bytes_ = true;                    // a byte-order mark may come
    bool seen_data_ = false;                     // the first data line has come
    bool ready_ = false;                         // the columns are known
    int  file_index_ = -1;
    int  block_ = 0, blanks_ = 0;
    std::vector<std::string> names_;
    std::vector<Field> fields_;
    std::vector<Pair> pairs_;                    // resolved: indexes
    std::vector<int> cur_;                       // the series of each pair in this block
    std::vector<long> counter_;                  // the index of each pair's next point
    std::vector<int8_t> time_col_;               // per column: -1 unknown, 0 number, 1 date
    std::vector<std::string> layout_col_;
    size_t need_ = 0;                            // fields a line must have
    size_t fmt_parts_ = 1;                       // blank-separated parts of the time format
    std::vector<char> is_x_;                     // per column: read by the time format
};

} // namespace plot
