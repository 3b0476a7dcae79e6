// svgread.cpp -- the picture writers' SVG read back (see svgread.h): path
// data in sixteenths of a unit, y down in the view box; "M x y" then
// relative steps for lines, "M x y" and two arcs for a dot.
#include "svgread.h"

#include <cstdlib>
#include <cstring>

namespace {

// The number after name=" in the element that begins at `at`.
double attr(const std::string &s, size_t at, const char *name)
{
    size_t end = s.find('>', at);
    size_t p = s.find(std::string(name) + "=\"", at);
    if (p == std::string::npos || p > end)
        return 0;
    return std::strtod(s.c_str() + p + std::strlen(name) + 2, nullptr);
}

// The numbers and letters of a path's data.
struct PathData {
    const char *p;
    bool letter(char *c)
    {
        while (*p == ' ' || *p == '\n')
            ++p;
        if ((*p >= 'a' && *p <= 'z') || (*p >= 'A' && *p <= 'Z')) {
            *c = *p++;
            return true;
        }
        return false;
    }
    bool number(double *v)
    {
        while (*p == ' ' || *p == '\n')
            ++p;
        char *end;
        *v = std::strtod(p, &end);
        if (end == p)
            return false;
        p = end;
        return true;
    }
};

} // namespace

int SvgPic::steps() const
{
    int n = 0;
    for (const std::vector<double> &l : lines)
        n += (int)l.size() / 2 - 1;
    return n;
}

SvgPic svg_read(const std::string &s)
{
    SvgPic pic;
    size_t svg = s.find("<svg ");
    if (svg == std::string::npos)
        return pic;
    pic.w_pt = attr(s, svg, "width");
    pic.h_pt = attr(s, svg, "height");
    size_t vb = s.find("viewBox=\"0 0 ", svg);
    if (vb == std::string::npos)
        return pic;
    char *end;
    double w16 = std::strtod(s.c_str() + vb + 13, &end), h16 = std::strtod(end, nullptr);
    pic.w = w16 / 16, pic.h = h16 / 16;
    auto x_of = [](double v) { return v / 16; };
    auto y_of = [h16](double v) { return (h16 - v) / 16; };
    for (size_t p = s.find("<path ", svg); p != std::string::npos; p = s.find("<path ", p + 1)) {
        size_t d = s.find(" d=\"", p);
        if (d == std::string::npos)
            break;
        bool lines = s.compare(p, 17, "<path fill=\"none\"") == 0;
        PathData pd{s.c_str() + d + 4};
        char c;
        double x = 0, y = 0, a, b;
        while (pd.letter(&c)) {
            if (c == 'M' && pd.number(&x) && pd.number(&y)) {
                if (lines)
                    pic.lines.push_back({x_of(x), y_of(y)});
            } else if (c == 'l' && lines) {
                while (pd.number(&a) && pd.number(&b)) {
                    x += a, y += b;
                    pic.lines.back().push_back(x_of(x));
                    pic.lines.back().push_back(y_of(y));
                }
            } else if (c == 'a' && !lines) {      // rx ry rot large sweep dx dy: two arcs a dot
                double v[7];
                for (double &k : v)
                    pd.number(&k);
                pic.dots.push_back(x_of(x + v[0]));
                pic.dots.push_back(y_of(y));
                pd.letter(&c);                    // the second arc
                for (double &k : v)
                    pd.number(&k);
                pd.letter(&c);                    // z
            } else {
                break;
            }
        }
    }
    for (size_t p = s.find("<text ", svg); p != std::string::npos; p = s.find("<text ", p + 1)) {
        size_t a = s.find('>', p), b = s.find("</text>", p);
        if (a != std::string::npos && b != std::string::npos && b > a)
            pic.text += s.substr(a + 1, b - a - 1);
    }
    pic.ok = true;
    return pic;
}
