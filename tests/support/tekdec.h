// tekdec.h -- a Tektronix 4010 stream decoder for the tests: what a terminal
// would draw from the bytes, as vectors, moves, clears and alpha text.
#pragma once

#include <string>
#include <vector>

struct TekVec {
    int x0, y0, x1, y1;   // a visible vector; a dot has x0 == x1 and y0 == y1
    bool operator==(const TekVec &o) const
    {
        return x0 == o.x0 && y0 == o.y0 && x1 == o.x1 && y1 == o.y1;
    }
};

struct TekEvent {
    enum Kind { MOVE, DRAW, CLEAR, TEXT, GIN } kind;
    int x, y;             // MOVE, DRAW: the address reached; TEXT: the beam where the
                          //   run began (where the text starts, after a move)
    std::string text;     // TEXT: the characters of one alpha run, up to the next GS
};

struct TekPic {
    std::vector<TekVec> vecs;                    // visible vectors in order
    std::vector<std::pair<int, int>> moves;      // dark-move targets in order
    int clears = 0;                              // ESC FF
    int gins = 0;                                // ESC SUB
    std::string text;                            // all alpha-mode characters
    std::vector<TekEvent> events;                // everything in order
    int bad = 0;                                 // bytes a terminal would not expect
    int beam_x = 0, beam_y = 0;                  // beam position at the end
};

TekPic tek_decode(const std::string &bytes);

// The vectors drawn after the last screen clear (the page that stays visible).
std::vector<TekVec> tek_last_page(const TekPic &p);

// The screens of a stream: the vectors after each clear. A dot where the
// vector before it ends or the next one begins shows nothing more; such
// dots are left out (the encoder sends one when the pen goes down without a
// move, as after a pen change, and a replay may move there first instead).
std::vector<std::vector<TekVec>> tek_screens(const std::string &bytes);

std::string tek_show(const TekVec &v);
