// tekdec.cpp -- Tektronix 4010 stream decoder for the tests.
// Graph mode (after GS): Hi-Y, Lo-Y, Hi-X, Lo-X short-form addresses; a Hi byte
// after a Lo-Y is Hi-X, otherwise Hi-Y; Lo-X completes an address. The first
// address after GS is a dark move, the following ones are vectors. US leaves
// graph mode; ESC FF clears the screen; ESC SUB asks for the cross-hair.
#include <cstdio>

#include "tek/tek.h"
#include "tekdec.h"

TekPic tek_decode(const std::string &bytes)
{
    TekPic p;
    bool graph = false, dark = false, after_loy = false;
    int hy = 0, ly = 0, hx = 0;
    std::string run;
    int run_x = 0, run_y = 0;               // the beam where the run began
    auto flush_text = [&]() {
        if (!run.empty()) {
            p.events.push_back({TekEvent::TEXT, run_x, run_y, run});
            run.clear();
        }
    };
    for (size_t i = 0; i < bytes.size(); ++i) {
        unsigned char b = (unsigned char)bytes[i];
        if (b == TEK_ESC && i + 1 < bytes.size()) {
            unsigned char n = (unsigned char)bytes[i + 1];
            if (n == TEK_FF) {
                flush_text();
                ++p.clears;
                p.events.push_back({TekEvent::CLEAR, 0, 0, ""});
                graph = false;
                ++i;
                continue;
            }
            if (n == TEK_SUB) {
                flush_text();
                ++p.gins;
                p.events.push_back({TekEvent::GIN, 0, 0, ""});
                ++i;
                continue;
            }
        }
        if (b == TEK_GS) {
            flush_text();
            graph = true;
            dark = true;
            after_loy = false;
            continue;
        }
        if (b == TEK_US) {
            graph = false;
            continue;
        }
        if (!graph) {
            if (b >= 0x20 || b == '\n' || b == '\r' || b == '\t' || b == 7) {
                if (run.empty())
                    run_x = p.beam_x, run_y = p.beam_y;
                run.push_back((char)b), p.text.push_back((char)b);
            }
            else
                ++p.bad;
            continue;
        }
        int tag = (b >> 5) & 3;     // 1 Hi-Y/Hi-X, 2 Lo-X, 3 Lo-Y, 0 control byte
        switch (tag) {
        case 1:
            if (after_loy)
                hx = b & 0x1F;
            else
                hy = b & 0x1F;
            after_loy = false;
            break;
        case 3:
            ly = b & 0x1F;
            after_loy = true;
            break;
        case 2: {
            int x = hx * 32 + (b & 0x1F), y = hy * 32 + ly;
            if (dark) {
                p.moves.push_back({x, y});
                p.events.push_back({TekEvent::MOVE, x, y, ""});
                dark = false;
            } else {
                p.vecs.push_back({p.beam_x, p.beam_y, x, y});
                p.events.push_back({TekEvent::DRAW, x, y, ""});
            }
            p.beam_x = x;
            p.beam_y = y;
            after_loy = false;
            break;
        }
        default:
            if (b != '\r' && b != '\n')
                ++p.bad;
            break;
        }
    }
    flush_text();
    return p;
}

std::vector<TekVec> tek_last_page(const TekPic &p)
{
    size_t start = 0;                          // the first event after the last clear
    for (size_t i = 0; i < p.events.size(); ++i)
        if (p.events[i].kind == TekEvent::CLEAR)
            start = i + 1;
    int bx = 0, by = 0;                        // the beam where that page begins
    for (size_t i = 0; i < start; ++i)
        if (p.events[i].kind == TekEvent::MOVE || p.events[i].kind == TekEvent::DRAW)
            bx = p.events[i].x, by = p.events[i].y;
    std::vector<TekVec> v;
    for (size_t i = start; i < p.events.size(); ++i) {
        const TekEvent &e = p.events[i];
        if (e.kind == TekEvent::DRAW)
            v.push_back({bx, by, e.x, e.y});
        if (e.kind == TekEvent::MOVE || e.kind == TekEvent::DRAW)
            bx = e.x, by = e.y;
    }
    return v;
}

std::vector<std::vector<TekVec>> tek_screens(const std::string &bytes)
{
    std::vector<std::vector<TekVec>> out;
    TekPic p = tek_decode(bytes);
    size_t at = 0;
    for (const TekEvent &e : p.events) {
        if (e.kind == TekEvent::CLEAR)
            out.emplace_back();
        else if (e.kind == TekEvent::DRAW && !out.empty())
            out.back().push_back(p.vecs[at]);
        if (e.kind == TekEvent::DRAW)
            ++at;
    }
    for (std::vector<TekVec> &v : out) {
        std::vector<TekVec> kept;
        for (size_t i = 0; i < v.size(); ++i) {
            const TekVec &d = v[i];
            bool dot = d.x0 == d.x1 && d.y0 == d.y1;
            bool on_next = i + 1 < v.size() && v[i + 1].x0 == d.x0 && v[i + 1].y0 == d.y0;
            bool on_prev = !kept.empty() && kept.back().x1 == d.x0 && kept.back().y1 == d.y0;
            if (!(dot && (on_next || on_prev)))
                kept.push_back(d);
        }
        v = kept;
    }
    return out;
}

std::string tek_show(const TekVec &v)
{
    char b[64];
    std::snprintf(b, sizeof b, "(%d,%d)-(%d,%d)", v.x0, v.y0, v.x1, v.y1);
    return b;
}
