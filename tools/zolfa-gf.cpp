// zolfa-gf.cpp -- graphics-file assembler and dumper.
//
//   zolfa-gf asm SRC -o OUT     readable source (.gfs) to a graphics file
//   zolfa-gf dump FILE          any graphics file, also a damaged one, to source
//   zolfa-gf --help             the source format
//
// The assembler lays pages out as the viewer reads them: a 256-byte header
// block, then blocks of one flag byte and 255 bytes of command stream; every
// page starts at byte 1 of a block with its header (2, page number), numbers
// are packed in the compact value groups, and the block flags are computed
// from where each page begins and ends. A few directives (padto, flag, poke,
// length, raw, page ... start) build the damaged or unusual layouts the
// reader tests need.
//
// The dumper decodes the stream with the viewer's own reading rules (a page
// ends at its end code or at an invalid code; a refused page-size record, a
// stray page start or an unterminated message are kept as raw bytes), then
// assembles its own output again and adds flag/poke/length lines for every
// byte that still differs, so that `asm` of a dump gives back the file byte
// for byte. Faults are printed as comments. Any fault in a source stops the
// assembler with "FILE:LINE: what" and exit status 1.
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "text/string.h"
#include "viewer/gfile.h"

namespace {

//-----------------------------------------------------------------------------
// [SECTION] Source names
//-----------------------------------------------------------------------------
// The file layout, codes and groups are those of viewer/gfile.h.
constexpr int BLOCK   = GF_BLOCK;
constexpr int PAYLOAD = GF_PAYLOAD;
constexpr uint32_t VMAX = GF_VALUE_MAX;

// Point-list commands, codes 8..12.
const char *const kListName[5] = {"move", "line", "dots", "marks", "dash"};

// Named escapes of the text control codes (\{name} in strings).
struct CtlName { int code; const char *name; };
const CtlName kCtl[] = {
    {TXT_END, "end"},     {TXT_SUP, "sup"},     {TXT_SUB, "sub"},     {TXT_UP, "up"},
    {TXT_DOWN, "down"},   {TXT_ESUB, "esub"},   {TXT_ESUP, "esup"},   {TXT_BS, "bs"},
    {TXT_TAB, "tab"},     {TXT_LF, "lf"},       {TXT_VTAB, "vtab"},   {TXT_HOME, "home"},
    {TXT_CR, "cr"},       {TXT_RLF, "rlf"},     {TXT_NL, "nl"},       {TXT_ALF0, "alf0"},
    {TXT_ALF1, "alf1"},   {TXT_ALF2, "alf2"},   {TXT_UPPER, "upper"}, {TXT_LOWER, "lower"},
    {TXT_SMALL, "small"}, {TXT_BIG, "big"},
};

const char *kUsage =
"usage: zolfa-gf asm SRC -o OUT    assemble a graphics file\n"
"       zolfa-gf dump FILE         print any graphics file as source\n"
"\n"
"Source format: one command per line; '#' starts a comment; a line ending\n"
"in '\\' goes on on the next line. Numbers are decimal or 0x hex. Strings are\n"
"in double quotes with the escapes \\\\ \\\" \\xNN and the named control codes\n"
"\\{end} 1, \\{sup} 2 (smaller, raised: exponent), \\{sub} 3 (smaller, lowered:\n"
"index), \\{up} 4, \\{down} 5, \\{esub} 6 (raise, larger: ends an index),\n"
"\\{esup} 7 (lower, larger: ends an exponent), \\{bs} 8, \\{tab} 9, \\{lf} 10,\n"
"\\{vtab} 11, \\{home} 12, \\{cr} 13, \\{rlf} 14, \\{nl} 15, \\{alf0} 16,\n"
"\\{alf1} 17, \\{alf2} 18, \\{upper} 24, \\{lower} 25, \\{small} 30, \\{big} 31.\n"
"\n"
"Header (block 1), anywhere in the file:\n"
"  ident \"ZOLGF1\"        identification, bytes 2-7 (default ZOLGF1)\n"
"  info A B              the two numbers of bytes 8 and 9\n"
"  date A B C D E F      date stamp, bytes 32-37\n"
"  count N               the count of bytes 246-249 (default 1)\n"
"  pages N               page count, bytes 250-253 (default: pages in the file)\n"
"  error N               error number of bytes 254-255 (default 0)\n"
"\n"
"Pages: 'page N [start C]' starts page N at byte 1 of the next block (start\n"
"byte C instead of 2 makes a broken header). Commands of a page (values are\n"
"the file's unsigned integers, 0 to 16777215; coordinates in file units):\n"
"  size W H              1  page size, graphic units\n"
"  nop [N]               5  no operation (N of them)\n"
"  message \"text\"        6  message for the user\n"
"  move|line|dots|marks|dash X Y X Y ...   8-12 point lists\n"
"  move|line|... @N X0 Y0 DX DY           N generated points X0+i*DX, Y0+i*DY\n"
"  ltype V ...           13 line type: up to 10 values 1..127, negative = gap\n"
"  marker N S A          14 marker N, size S/8192, angle A/8192\n"
"  pen N                 15 pen\n"
"  textsize S A          16 text size S/8192, direction A/8192\n"
"  alphabet B*8          17 alphabet set, 8 bytes\n"
"  text \"text\"           18 text to draw\n"
"  htab V ...            19 up to 33 horizontal tab stops (rest 0)\n"
"  vtab V ...            20 up to 33 vertical tab stops (rest 0)\n"
"  cpitch B              21 character pitch\n"
"  lpitch B              22 line pitch\n"
"  margins A B C D       23 text margins xmin xmax ymin ymax\n"
"  slant V               24 character slant\n"
"  shape V               25 character shape ratio\n"
"  keep                  26 no operation that keeps a page size allowed\n"
"  raw B|\"str\" ...       bytes as they stand\n"
"  padto P               no-ops until the next byte lands at byte P (1-255)\n"
"                        of a block (padto 255 then end: end code in byte 255)\n"
"  end [C]               end of page, code 3 (default), 7 or 63 (any byte)\n"
"\n"
"Layout, anywhere in the file (applied after the pages are laid out):\n"
"  flag BLOCK V          set the flag byte of block BLOCK (2, 3, ...)\n"
"  poke OFFSET B ...     set file bytes from OFFSET on\n"
"  length N              cut the file to N bytes (or extend it with zeros)\n"
"\n"
"Block flags: 2 a page begins here and goes on; 3, 7, 63 a page ends here\n"
"with that code (and may begin here too); 0 a block inside a page.\n";

//-----------------------------------------------------------------------------
// [SECTION] Source lexer
//-----------------------------------------------------------------------------
struct Tok {
    bool str = false;
    std::string text;       // word, number text, or decoded string bytes
};

struct Line {
    int no = 0;
    std::vector<Tok> toks;
};

std::string g_src;          // name of the source for messages

[[noreturn]] void fail(int line, const std::string &what)
{
    std::fprintf(stderr, "%s:%d: %s\n", g_src.c_str(), line, what.c_str());
    std::exit(1);
}

int ctl_code(const std::string &name)
{
    for (const CtlName &c : kCtl)
        if (name == c.name)
            return c.code;
    return -1;
}

std::vector<Line> lex(const std::string &text)
{
    std::vector<Line> out;
    std::istringstream in(text);
    std::string raw;
    int no = 0;
    Line cur;
    bool joining = false;
    while (std::getline(in, raw)) {
        ++no;
        if (!joining) {
            cur = Line();
            cur.no = no;
        }
        joining = false;
        size_t i = 0;
        while (i < raw.size()) {
            char c = raw[i];
            if (c == ' ' || c == '\t' || c == '\r') { ++i; continue; }
            if (c == '#') break;
            if (c == '\\' && raw.find_first_not_of(" \t\r", i + 1) == std::string::npos) {
                joining = true;
                break;
            }
            Tok t;
            if (c == '"') {
                t.str = true;
                ++i;
                bool closed = false;
                while (i < raw.size()) {
                    char d = raw[i++];
                    if (d == '"') { closed = true; break; }
                    if (d != '\\') { t.text += d; continue; }
                    if (i >= raw.size()) fail(no, "escape at end of line");
                    char e = raw[i++];
                    if (e == '\\' || e == '"') t.text += e;
                    else if (e == 'x') {
                        if (i + 2 > raw.size() || !isxdigit((unsigned char)raw[i]) ||
                            !isxdigit((unsigned char)raw[i + 1]))
                            fail(no, "\\x needs two hex digits");
                        t.text += (char)std::stoi(raw.substr(i, 2), nullptr, 16);
                        i += 2;
                    } else if (e == '{') {
                        size_t close = raw.find('}', i);
                        if (close == std::string::npos) fail(no, "unclosed \\{name}");
                        int code = ctl_code(raw.substr(i, close - i));
                        if (code < 0) fail(no, "unknown control name \\{" + raw.substr(i, close - i) + "}");
                        t.text += (char)code;
                        i = close + 1;
                    } else
                        fail(no, std::string("unknown escape \\") + e);
                }
                if (!closed) fail(no, "unclosed string");
            } else {
                size_t j = i;
                while (j < raw.size() && raw[j] != ' ' && raw[j] != '\t' && raw[j] != '\r' &&
                       raw[j] != '#' && raw[j] != '"')
                    ++j;
                t.text = raw.substr(i, j - i);
                i = j;
            }
            cur.toks.push_back(t);
        }
        if (!joining && !cur.toks.empty())
            out.push_back(cur);
    }
    if (joining && !cur.toks.empty())
        out.push_back(cur);
    return out;
}

bool parse_int(const std::string &s, long long *v)
{
    if (s.empty()) return false;
    const char *p = s.c_str();
    char *end = nullptr;
    errno = 0;
    long long r = std::strtoll(p, &end, 0);
    if (errno || *end) return false;
    *v = r;
    return true;
}

//-----------------------------------------------------------------------------
// [SECTION] Assembler
//-----------------------------------------------------------------------------
// - assemble()  source text to file bytes
struct PageInfo {
    size_t begin = 0;       // stream offset of the page header
    size_t last = 0;        // stream offset of the last byte written
    int end_code = -1;      // end code written, -1 none
};

struct Asm {
    uint8_t header[BLOCK] = {};
    std::vector<uint8_t> stream;
    std::vector<PageInfo> pages;
    bool in_page = false;
    bool page_count_set = false;
    std::vector<std::pair<long long, int>> flags;                 // block, value
    std::vector<std::pair<long long, std::vector<uint8_t>>> pokes;
    long long length = -1;
    int line = 0;

    void put(uint8_t b) { stream.push_back(b); pages.back().last = stream.size() - 1; }

    void need_page(const char *what)
    {
        if (!in_page) fail(line, std::string(what) + " outside a page (after 'end' or before 'page')");
    }

    void values(const std::vector<uint32_t> &v)      // one compact group, 1..3 values
    {
        uint8_t d = 0;
        uint8_t bytes[9];
        int n = 0;
        for (size_t i = 0; i < v.size(); ++i) {
            uint32_t x = v[i];
            int w = gf_width_of(x);
            d |= (uint8_t)(w << (2 * i));
            for (int k = 0; k < w; ++k) bytes[n++] = (uint8_t)(x >> (8 * k));
        }
        put(d);
        for (int k = 0; k < n; ++k) put(bytes[k]);
    }
};

uint32_t want_value(const Tok &t, int line)
{
    long long v;
    if (t.str || !parse_int(t.text, &v) || v < 0 || v > (long long)VMAX)
        fail(line, "'" + t.text + "' is not a value 0..16777215");
    return (uint32_t)v;
}

long long want_int(const Tok &t, int line, long long lo, long long hi)
{
    long long v;
    if (t.str || !parse_int(t.text, &v) || v < lo || v > hi)
        fail(line, "'" + t.text + "' is not a number " + std::to_string(lo) + ".." + std::to_string(hi));
    return v;
}

void want_args(const Line &l, size_t lo, size_t hi)
{
    size_t n = l.toks.size() - 1;
    if (n < lo || n > hi) {
        if (lo == hi) fail(l.no, "'" + l.toks[0].text + "' takes " + std::to_string(lo) + " operands");
        fail(l.no, "'" + l.toks[0].text + "' takes " + std::to_string(lo) + " to " + std::to_string(hi) + " operands");
    }
}

std::vector<uint8_t> assemble(const std::string &text)
{
    Asm a;
    std::memcpy(a.header + GF_HDR_IDENT, "ZOLGF1", GF_IDENT_LEN);
    a.header[GF_HDR_COUNT] = 1;
    for (const Line &l : lex(text)) {
        a.line = l.no;
        const std::string &cmd = l.toks[0].text;
        if (l.toks[0].str) fail(l.no, "a line starts with a command word, not a string");
        auto arg = [&](size_t i) -> const Tok & { return l.toks[i]; };

        // --- header and layout ---
        if (cmd == "ident") {
            want_args(l, 1, 1);
            if (!arg(1).str || arg(1).text.size() != GF_IDENT_LEN) fail(l.no, "ident takes a string of 6 bytes");
            std::memcpy(a.header + GF_HDR_IDENT, arg(1).text.data(), GF_IDENT_LEN);
        } else if (cmd == "info") {
            want_args(l, 2, 2);
            a.header[GF_HDR_INFO] = (uint8_t)want_int(arg(1), l.no, 0, 255);
            a.header[GF_HDR_INFO + 1] = (uint8_t)want_int(arg(2), l.no, 0, 255);
        } else if (cmd == "date") {
            want_args(l, 6, 6);
            for (int k = 0; k < 6; ++k) a.header[GF_HDR_STAMP + k] = (uint8_t)want_int(arg(k + 1), l.no, 0, 255);
        } else if (cmd == "count") {
            want_args(l, 1, 1);
            gf_store4(a.header + GF_HDR_COUNT, (uint32_t)want_int(arg(1), l.no, 0, 0xFFFFFFFFLL));
        } else if (cmd == "pages") {
            want_args(l, 1, 1);
            gf_store4(a.header + GF_HDR_PAGES, (uint32_t)want_int(arg(1), l.no, 0, 0xFFFFFFFFLL));
            a.page_count_set = true;
        } else if (cmd == "error") {
            want_args(l, 1, 1);
            long long v = want_int(arg(1), l.no, 0, 65535);
            a.header[GF_HDR_ERROR] = (uint8_t)v;
            a.header[GF_HDR_ERROR + 1] = (uint8_t)(v >> 8);
        } else if (cmd == "flag") {
            want_args(l, 2, 2);
            a.flags.push_back({want_int(arg(1), l.no, 2, 1LL << 22), (int)want_int(arg(2), l.no, 0, 255)});
        } else if (cmd == "poke") {
            if (l.toks.size() < 3) fail(l.no, "poke takes an offset and bytes");
            std::vector<uint8_t> b;
            for (size_t i = 2; i < l.toks.size(); ++i) b.push_back((uint8_t)want_int(arg(i), l.no, 0, 255));
            a.pokes.push_back({want_int(arg(1), l.no, 0, 1LL << 30), b});
        } else if (cmd == "length") {
            want_args(l, 1, 1);
            a.length = want_int(arg(1), l.no, 0, 1LL << 30);
        }
        // --- pages ---
        else if (cmd == "page") {
            if (l.toks.size() != 2 && !(l.toks.size() == 4 && arg(2).text == "start"))
                fail(l.no, "page takes a page number and optionally 'start C'");
            long long n = want_int(arg(1), l.no, 0, 65535);
            int start = l.toks.size() == 4 ? (int)want_int(arg(3), l.no, 0, 255) : GF_CMD_START;
            while (a.stream.size() % PAYLOAD) a.stream.push_back(0);
            a.pages.push_back(PageInfo());
            a.pages.back().begin = a.stream.size();
            a.in_page = true;
            a.put((uint8_t)start);
            a.put((uint8_t)n);
            a.put((uint8_t)(n >> 8));
        } else if (cmd == "end") {
            a.need_page("end");
            want_args(l, 0, 1);
            int c = l.toks.size() == 2 ? (int)want_int(arg(1), l.no, 0, 255) : GF_CMD_END;
            a.put((uint8_t)c);
            a.pages.back().end_code = c;
            a.in_page = false;
        } else if (cmd == "raw") {
            a.need_page("raw");
            for (size_t i = 1; i < l.toks.size(); ++i) {
                if (arg(i).str) for (char c : arg(i).text) a.put((uint8_t)c);
                else a.put((uint8_t)want_int(arg(i), l.no, 0, 255));
            }
        } else if (cmd == "padto") {
            a.need_page("padto");
            want_args(l, 1, 1);
            long long p = want_int(arg(1), l.no, 1, PAYLOAD);
            while ((long long)(a.stream.size() % PAYLOAD) + 1 != p) a.put(GF_CMD_NOP);
        } else if (cmd == "size") {
            a.need_page("size");
            want_args(l, 2, 2);
            a.put(GF_CMD_SIZE);
            a.values({want_value(arg(1), l.no), want_value(arg(2), l.no)});
        } else if (cmd == "nop" || cmd == "keep") {
            a.need_page(cmd.c_str());
            want_args(l, 0, 1);
            long long n = l.toks.size() == 2 ? want_int(arg(1), l.no, 0, 1 << 24) : 1;
            for (long long i = 0; i < n; ++i) a.put(cmd == "nop" ? GF_CMD_NOP : GF_CMD_KEEP);
        } else if (cmd == "message" || cmd == "text") {
            a.need_page(cmd.c_str());
            want_args(l, 1, 1);
            if (!arg(1).str) fail(l.no, cmd + " takes a string");
            const std::string &s = arg(1).text;
            if (s.find('\0') != std::string::npos) fail(l.no, "a string cannot hold \\x00; use raw");
            if (cmd == "message" && s.size() > GF_MSG_MAX - 1) fail(l.no, "a message holds at most 127 bytes; use raw");
            a.put(cmd == "message" ? GF_CMD_MESSAGE : GF_CMD_TEXT);
            for (char c : s) a.put((uint8_t)c);
            a.put(0);
        } else if (cmd == "move" || cmd == "line" || cmd == "dots" || cmd == "marks" || cmd == "dash") {
            a.need_page(cmd.c_str());
            int mode = 0;
            while (cmd != kListName[mode]) ++mode;
            a.put((uint8_t)(GF_CMD_MOVE + mode));
            if (l.toks.size() >= 2 && !arg(1).str && arg(1).text[0] == '@') {
                want_args(l, 5, 5);
                Tok nt = arg(1);
                nt.text = nt.text.substr(1);
                long long n = want_int(nt, l.no, 0, 10000000);
                long long v[4];
                for (int k = 0; k < 4; ++k) v[k] = want_int(arg(k + 2), l.no, -(long long)VMAX, VMAX);
                for (long long i = 0; i < n; ++i) {
                    long long x = v[0] + i * v[2], y = v[1] + i * v[3];
                    if (x < 0 || y < 0 || x > VMAX || y > VMAX) fail(l.no, "a generated point leaves 0..16777215");
                    a.values({(uint32_t)x, (uint32_t)y});
                }
            } else {
                if ((l.toks.size() - 1) % 2) fail(l.no, cmd + " takes x y pairs");
                for (size_t i = 1; i + 1 < l.toks.size(); i += 2)
                    a.values({want_value(arg(i), l.no), want_value(arg(i + 1), l.no)});
            }
            a.put(GF_LIST_END_BYTE);
        } else if (cmd == "ltype") {
            a.need_page("ltype");
            want_args(l, 0, GF_LTYPE_MAX - 1);
            a.put(GF_CMD_LTYPE);
            for (size_t i = 1; i < l.toks.size(); ++i) {
                long long v = want_int(arg(i), l.no, -127, 127);
                if (v == 0) fail(l.no, "a line-type value is not 0 (0 ends the record)");
                a.put((uint8_t)(v < 0 ? GF_LTYPE_GAP | -v : v));
            }
            a.put(0);
        } else if (cmd == "marker") {
            a.need_page("marker");
            want_args(l, 3, 3);
            a.put(GF_CMD_MARKER);
            a.put((uint8_t)want_int(arg(1), l.no, 0, 255));
            a.values({want_value(arg(2), l.no), want_value(arg(3), l.no)});
        } else if (cmd == "pen" || cmd == "cpitch" || cmd == "lpitch") {
            a.need_page(cmd.c_str());
            want_args(l, 1, 1);
            a.put(cmd == "pen" ? GF_CMD_PEN : cmd == "cpitch" ? GF_CMD_CPITCH : GF_CMD_LPITCH);
            a.put((uint8_t)want_int(arg(1), l.no, 0, 255));
        } else if (cmd == "textsize") {
            a.need_page("textsize");
            want_args(l, 2, 2);
            a.put(GF_CMD_TEXTSIZE);
            a.values({want_value(arg(1), l.no), want_value(arg(2), l.no)});
        } else if (cmd == "alphabet") {
            a.need_page("alphabet");
            want_args(l, GF_ALPHABET_LEN, GF_ALPHABET_LEN);
            a.put(GF_CMD_ALPHABET);
            for (int k = 1; k <= GF_ALPHABET_LEN; ++k) a.put((uint8_t)want_int(arg(k), l.no, 0, 255));
        } else if (cmd == "htab" || cmd == "vtab") {
            a.need_page(cmd.c_str());
            want_args(l, 0, GF_NTAB);
            a.put(cmd == "htab" ? GF_CMD_HTAB : GF_CMD_VTAB);
            for (size_t k = 1; k <= GF_NTAB; ++k)
                a.values({k < l.toks.size() ? want_value(arg(k), l.no) : 0u});
        } else if (cmd == "margins") {
            a.need_page("margins");
            want_args(l, GF_NMARGIN, GF_NMARGIN);
            a.put(GF_CMD_MARGINS);
            for (int k = 1; k <= GF_NMARGIN; ++k) a.values({want_value(arg(k), l.no)});
        } else if (cmd == "slant" || cmd == "shape") {
            a.need_page(cmd.c_str());
            want_args(l, 1, 1);
            a.put(cmd == "slant" ? GF_CMD_SLANT : GF_CMD_SHAPE);
            a.values({want_value(arg(1), l.no)});
        } else
            fail(l.no, "unknown command '" + cmd + "'");
    }

    // Lay out the blocks and compute their flags.
    while (a.stream.size() % PAYLOAD) a.stream.push_back(0);
    size_t nblocks = a.stream.size() / PAYLOAD;
    if (!a.page_count_set) {
        uint32_t n = (uint32_t)a.pages.size();
        gf_store4(a.header + GF_HDR_PAGES, n);
    }
    std::vector<uint8_t> out(a.header, a.header + BLOCK);
    std::vector<uint8_t> flag(nblocks, 0);
    for (const PageInfo &p : a.pages) {
        size_t b0 = p.begin / PAYLOAD, b1 = p.last / PAYLOAD;
        if (gf_is_end(p.end_code)) {
            if (b0 != b1) flag[b0] = GF_FLAG_START;
            flag[b1] = (uint8_t)p.end_code;   // the flag repeats the end code
        } else
            flag[b0] = GF_FLAG_START;
    }
    for (size_t b = 0; b < nblocks; ++b) {
        out.push_back(flag[b]);
        out.insert(out.end(), a.stream.begin() + b * PAYLOAD, a.stream.begin() + (b + 1) * PAYLOAD);
    }
    for (auto &f : a.flags) {
        size_t off = (size_t)(f.first - 1) * BLOCK;
        if (off >= out.size()) out.resize(off + BLOCK, 0);
        out[off] = (uint8_t)f.second;
    }
    for (auto &p : a.pokes) {
        size_t off = (size_t)p.first;
        if (off + p.second.size() > out.size()) out.resize(off + p.second.size(), 0);
        std::copy(p.second.begin(), p.second.end(), out.begin() + off);
    }
    if (a.length >= 0) out.resize((size_t)a.length, 0);
    return out;
}

//-----------------------------------------------------------------------------
// [SECTION] Dumper
//-----------------------------------------------------------------------------
// - dump()  file bytes to canonical source, faults as comments
std::string quote(const std::string &s)
{
    std::string r = "\"";
    for (unsigned char c : s) {
        if (c == '\\') r += "\\\\";
        else if (c == '"') r += "\\\"";
        else if (c >= 32 && c < 127) r += (char)c;
        else {
            const char *name = nullptr;
            for (const CtlName &n : kCtl) if (n.code == c) name = n.name;
            char buf[16];
            if (name) std::snprintf(buf, sizeof buf, "\\{%s}", name);
            else std::snprintf(buf, sizeof buf, "\\x%02X", c);
            r += buf;
        }
    }
    return r + "\"";
}

struct Dumper {
    const std::vector<uint8_t> &file;
    std::vector<uint8_t> stream;      // bytes 1..255 of every block from 2 on (partial block too)
    size_t full_stream = 0;           // stream bytes that lie in complete blocks
    std::string out;
    std::vector<std::string> faults;

    explicit Dumper(const std::vector<uint8_t> &f) : file(f)
    {
        for (size_t off = BLOCK; off < file.size(); off += BLOCK) {
            size_t end = std::min(off + BLOCK, file.size());
            if (end - off == BLOCK) full_stream += PAYLOAD;
            for (size_t i = off + 1; i < end; ++i) stream.push_back(file[i]);
        }
    }

    uint8_t hdr(size_t i) const { return i < file.size() ? file[i] : 0; }
    uint32_t hdr32(size_t i) const
    {
        uint8_t b[4] = {hdr(i), hdr(i + 1), hdr(i + 2), hdr(i + 3)};
        return gf_load4(b);
    }

    // Reads one compact group of n values at p; false when the stream runs out.
    bool group(size_t &p, int n, uint32_t *v, bool *ended) const
    {
        if (p >= stream.size()) return false;
        uint8_t d = stream[p++];
        *ended = d >= GF_LIST_END;
        if (*ended) return true;
        for (int i = 0; i < n; ++i) {
            int w = gf_width(d, i);
            uint32_t x = 0;
            for (int k = 0; k < w; ++k) {
                if (p >= stream.size()) return false;
                x |= (uint32_t)stream[p++] << (8 * k);
            }
            v[i] = x;
        }
        return true;
    }

    void line(const std::string &s) { out += s; out += '\n'; }

    void raw_line(size_t from, size_t to, const std::string &why)
    {
        std::string s = "  raw";
        for (size_t i = from; i < to; ++i) {
            if (i > from && (i - from) % 24 == 0) s += " \\\n      ";
            s += " " + std::to_string(stream[i]);
        }
        if (!why.empty()) s += "    # " + why;
        line(s);
    }

    // One command at p (the code already read at p - 1). Returns its canonical
    // text, or "" when it has no canonical form (then it is dumped raw).
    // Sets *eof when the stream runs out inside it.
    std::string command(int code, size_t &p, bool *eof, std::string *note)
    {
        *eof = false;
        uint32_t v[3] = {0, 0, 0};
        bool ended = false;
        auto need = [&](size_t n) { if (p + n > stream.size()) { *eof = true; p = stream.size(); return false; } return true; };
        switch (code) {
        case GF_CMD_SIZE:
            if (!group(p, 2, v, &ended)) { *eof = true; return ""; }
            if (ended) { *note = "page size without values"; return ""; }
            return "size " + std::to_string(v[0]) + " " + std::to_string(v[1]);
        case GF_CMD_NOP: return "nop";
        case GF_CMD_KEEP: return "keep";
        case GF_CMD_MESSAGE: {
            std::string s;
            for (int k = 0; k < GF_MSG_MAX; ++k) {
                if (!need(1)) return "";
                uint8_t c = stream[p++];
                if (c == 0) return "message " + quote(s);
                s += (char)c;
            }
            *note = "message without NUL in 128 bytes (error 26); the rest is read as commands";
            return "";
        }
        case GF_CMD_MOVE: case GF_CMD_LINE: case GF_CMD_DOTS: case GF_CMD_MARKS: case GF_CMD_DASH: {
            std::string s = kListName[code - GF_CMD_MOVE];
            int n = 0;
            for (;;) {
                if (!group(p, 2, v, &ended)) { *eof = true; return ""; }
                if (ended) break;
                if (n && n % 8 == 0) s += " \\\n       ";
                s += " " + std::to_string(v[0]) + " " + std::to_string(v[1]);
                ++n;
            }
            return s;
        }
        case GF_CMD_LTYPE: {
            std::string s = "ltype";
            for (int k = 0; k < GF_LTYPE_MAX; ++k) {
                if (!need(1)) return "";
                uint8_t b = stream[p++];
                int m = b & GF_LTYPE_LEN;
                if (m == 0) return s;
                s += " " + std::to_string(b & GF_LTYPE_GAP ? -m : m);
            }
            *note = "line type of eleven values (error 12)";
            return "";
        }
        case GF_CMD_MARKER: {
            if (!need(1)) return "";
            int n = stream[p++];
            if (!group(p, 2, v, &ended)) { *eof = true; return ""; }
            if (ended) { *note = "marker without values"; return ""; }
            return "marker " + std::to_string(n) + " " + std::to_string(v[0]) + " " + std::to_string(v[1]);
        }
        case GF_CMD_PEN: case GF_CMD_CPITCH: case GF_CMD_LPITCH:
            if (!need(1)) return "";
            return std::string(code == GF_CMD_PEN ? "pen " : code == GF_CMD_CPITCH ? "cpitch " : "lpitch ") +
                   std::to_string(stream[p++]);
        case GF_CMD_TEXTSIZE:
            if (!group(p, 2, v, &ended)) { *eof = true; return ""; }
            if (ended) { *note = "text size without values"; return ""; }
            return "textsize " + std::to_string(v[0]) + " " + std::to_string(v[1]);
        case GF_CMD_ALPHABET: {
            if (!need(GF_ALPHABET_LEN)) return "";
            std::string s = "alphabet";
            for (int k = 0; k < GF_ALPHABET_LEN; ++k) s += " " + std::to_string(stream[p++]);
            return s;
        }
        case GF_CMD_TEXT: {
            std::string s;
            for (;;) {
                if (!need(1)) return "";
                uint8_t c = stream[p++];
                if (c == 0) return "text " + quote(s);
                s += (char)c;
            }
        }
        case GF_CMD_HTAB: case GF_CMD_VTAB: case GF_CMD_MARGINS: case GF_CMD_SLANT: case GF_CMD_SHAPE: {
            int n = code == GF_CMD_MARGINS ? GF_NMARGIN : (code == GF_CMD_SLANT || code == GF_CMD_SHAPE) ? 1 : GF_NTAB;
            std::string s = code == GF_CMD_HTAB ? "htab" : code == GF_CMD_VTAB ? "vtab" : code == GF_CMD_MARGINS ? "margins"
                          : code == GF_CMD_SLANT ? "slant" : "shape";
            for (int k = 0; k < n; ++k) {
                if (!group(p, 1, v, &ended)) { *eof = true; return ""; }
                if (ended) { *note = "list end inside a fixed group"; return ""; }
                s += " " + std::to_string(v[0]);
            }
            return s;
        }
        }
        return "";
    }

    // Canonical bytes of one command line, for the check that it re-assembles
    // to what the file holds.
    static std::vector<uint8_t> encode(const std::string &cmdline)
    {
        std::string src = "page 0\n" + cmdline + "\n";
        std::vector<uint8_t> f = assemble(src);
        // stream of block 2 behind the page header
        std::vector<uint8_t> s;
        for (size_t off = BLOCK; off < f.size(); off += BLOCK)
            s.insert(s.end(), f.begin() + off + 1, f.begin() + off + BLOCK);
        s.erase(s.begin(), s.begin() + GF_PAGE_HEADER);
        return s;
    }

    void page(size_t &p, int block)
    {
        size_t start = p;
        int sb = stream[p];
        uint32_t num = (p + 1 < stream.size() ? stream[p + 1] : 0) | (p + 2 < stream.size() ? stream[p + 2] << 8 : 0);
        std::string head = "page " + std::to_string(num);
        if (sb != GF_CMD_START) {
            head += " start " + std::to_string(sb);
            faults.push_back("block " + std::to_string(block) + ": byte 1 is " + std::to_string(sb) +
                             ", not the page start 2 (error 30)");
        }
        line("");
        char fl[64];
        std::snprintf(fl, sizeof fl, "    # block %d, flag %d", block, file[(size_t)(block - 1) * BLOCK]);
        line(head + fl);
        if (p + GF_PAGE_HEADER > stream.size()) {
            faults.push_back("page header cut by the end of the file");
            p = stream.size();
            return;
        }
        p += GF_PAGE_HEADER;
        int prev = GF_CMD_START;
        while (p < stream.size()) {
            size_t at = p;
            int code = stream[p++];
            if (at % PAYLOAD == 0 && at != start) {
                char b[64];
                std::snprintf(b, sizeof b, "  # block %zu, flag %d", at / PAYLOAD + GF_FIRST_PAGE,
                              file[(at / PAYLOAD + 1) * BLOCK]);
                line(b);
            }
            if (gf_is_end(code)) {
                line("  end " + std::to_string(code));
                return;
            }
            bool valid = code == GF_CMD_SIZE || (code >= GF_CMD_NOP && code <= GF_CMD_KEEP) || code == GF_CMD_START;
            if (!valid) {
                line("  end " + std::to_string(code) + "    # invalid code: ends the page (error 27)");
                faults.push_back("stream offset " + std::to_string(at) + ": invalid code " + std::to_string(code) +
                                 " ends the page (error 27)");
                return;
            }
            if (code == GF_CMD_START || (code == GF_CMD_SIZE && prev != GF_CMD_SIZE && prev != GF_CMD_START && prev != GF_CMD_KEEP)) {
                raw_line(at, p, code == GF_CMD_START ? "page start inside a page (error 28)"
                                                : "page size after another command (error 54)");
                faults.push_back("stream offset " + std::to_string(at) + (code == GF_CMD_START ? ": page start inside a page (error 28)"
                                 : ": page size refused (error 54); its operands are read as commands"));
                prev = code;
                continue;
            }
            if (code == GF_CMD_NOP) {            // a run of no-ops is one line
                size_t n = 1;
                while (p < stream.size() && stream[p] == GF_CMD_NOP) ++p, ++n;
                line(n == 1 ? "  nop" : "  nop " + std::to_string(n));
                prev = code;
                continue;
            }
            bool eof = false;
            std::string note;
            std::string text = command(code, p, &eof, &note);
            if (!text.empty()) {
                std::vector<uint8_t> want(stream.begin() + at, stream.begin() + p);
                std::vector<uint8_t> canon = encode(text);
                // the encoding is self-delimiting: equal leading bytes are enough
                if (canon.size() < want.size() || !std::equal(want.begin(), want.end(), canon.begin()))
                    note = "non-canonical encoding of: " + text.substr(0, std::min<size_t>(60, text.find(" \\"))),
                    text.clear();
            }
            if (text.empty()) {
                raw_line(at, p, note);
                if (!note.empty() && note.rfind("non-canonical", 0) != 0)
                    faults.push_back("stream offset " + std::to_string(at) + ": " + note);
            } else
                line("  " + text);
            if (eof) {
                faults.push_back("the file ends inside a command at stream offset " + std::to_string(at));
                return;
            }
            prev = code;
        }
        faults.push_back("page " + std::to_string(num) + " has no end code: the file ends inside it");
    }

    std::string run(const std::string &name)
    {
        char b[256];
        size_t nblocks = file.size() / BLOCK;
        std::snprintf(b, sizeof b, "# %s: %zu bytes, %zu full blocks", name.c_str(), file.size(), nblocks);
        line(b);
        std::string id(6, '\0');
        for (int k = 0; k < GF_IDENT_LEN; ++k) id[k] = (char)hdr(GF_HDR_IDENT + k);
        line("ident " + quote(id));
        line("info " + std::to_string(hdr(GF_HDR_INFO)) + " " + std::to_string(hdr(GF_HDR_INFO + 1)));
        std::string d = "date";
        for (int k = 0; k < 6; ++k) d += " " + std::to_string(hdr(GF_HDR_STAMP + k));
        line(d);
        line("count " + std::to_string(hdr32(GF_HDR_COUNT)));
        line("pages " + std::to_string(hdr32(GF_HDR_PAGES)));
        line("error " + std::to_string(hdr(GF_HDR_ERROR) | hdr(GF_HDR_ERROR + 1) << 8));
        if (file.size() < BLOCK) faults.push_back("the header block is cut short");
        if (file.size() % BLOCK)
            faults.push_back("block " + std::to_string(nblocks + 1) + " is partial (" +
                             std::to_string(file.size() % BLOCK) + " bytes): its read fails (error 51)");
        int pages = 0, last_seen = 0;
        size_t p = 0;
        while (p < stream.size()) {
            int block = (int)(p / PAYLOAD) + GF_FIRST_PAGE;
            int pn = (p + 2 < stream.size()) ? stream[p + 1] | stream[p + 2] << 8 : -1;
            if (pages && pn >= 0 && pn <= last_seen)
                faults.push_back("page " + std::to_string(pn) + " in block " + std::to_string(block) +
                                 " does not follow page " + std::to_string(last_seen) + " in order");
            if (pn >= 0) last_seen = pn;
            page(p, block);
            ++pages;
            p = (p + PAYLOAD - 1) / PAYLOAD * PAYLOAD;   // next page: next block
            if (p == 0) p = PAYLOAD;
        }
        if (pages && hdr32(GF_HDR_PAGES) != (uint32_t)pages)
            faults.push_back("the header counts " + std::to_string(hdr32(GF_HDR_PAGES)) + " pages, the file holds " +
                             std::to_string(pages));

        // Re-assemble and fix up every byte that still differs.
        std::vector<uint8_t> again = assemble(out);
        std::string fix;
        if (again.size() != file.size()) fix += "length " + std::to_string(file.size()) + "\n";
        again.resize(file.size(), 0);
        int flag_fixes = 0;
        for (size_t off = BLOCK; off < file.size(); off += BLOCK)
            if (again[off] != file[off]) {
                fix += "flag " + std::to_string(off / BLOCK + 1) + " " + std::to_string(file[off]) + "\n";
                faults.push_back("block " + std::to_string(off / BLOCK + 1) + " has flag " + std::to_string(file[off]) +
                                 ", the pages ask for " + std::to_string(again[off]));
                again[off] = file[off];
                ++flag_fixes;
            }
        size_t poked = 0;
        for (size_t i = 0; i < file.size();) {
            if (again[i] == file[i]) { ++i; continue; }
            size_t j = i;
            std::string s = "poke " + std::to_string(i);
            while (j < file.size() && again[j] != file[j] && j - i < 16) s += " " + std::to_string(file[j++]);
            poked += j - i;
            fix += s + "\n";
            i = j;
        }
        if (poked) faults.push_back(std::to_string(poked) + " bytes outside the commands (unread header bytes, "
                                    "bytes after an end code) are not zero: kept by poke lines");
        (void)flag_fixes;
        if (!fix.empty()) out += "\n" + fix;
        std::string res;
        for (const std::string &f : faults) res += "# fault: " + f + "\n";
        return out.substr(0, out.find('\n') + 1) + res + out.substr(out.find('\n') + 1);
    }
};

bool read_file(const std::string &name, std::vector<uint8_t> *out)
{
    std::ifstream in(name, std::ios::binary);
    if (!in) return false;
    out->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

} // namespace

//-----------------------------------------------------------------------------
// [SECTION] Command line
//-----------------------------------------------------------------------------
namespace {

int run(int argc, char **argv)
{
    std::string cmd = argc > 1 ? argv[1] : "";
    if (cmd == "--help" || cmd == "-h" || cmd == "help") {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (cmd == "asm" && argc == 5 && std::string(argv[3]) == "-o") {
        g_src = argv[2];
        std::ifstream in(argv[2], std::ios::binary);
        if (!in) { std::fprintf(stderr, "zolfa-gf: cannot read %s\n", argv[2]); return 1; }
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::vector<uint8_t> bytes = assemble(text);
        std::ofstream out(argv[4], std::ios::binary | std::ios::trunc);
        out.write((const char *)bytes.data(), (std::streamsize)bytes.size());
        if (!out) { std::fprintf(stderr, "zolfa-gf: cannot write %s\n", argv[4]); return 1; }
        return 0;
    }
    if (cmd == "dump" && argc == 3) {
        std::vector<uint8_t> bytes;
        if (!read_file(argv[2], &bytes)) { std::fprintf(stderr, "zolfa-gf: cannot read %s\n", argv[2]); return 1; }
        g_src = "(dump)";
        Dumper d(bytes);
        std::fputs(d.run(argv[2]).c_str(), stdout);
        return 0;
    }
    std::fputs(kUsage, stderr);
    return 2;
}

} // namespace

// Anything the standard library throws (a directory named as a file, a layout
// too large to build) ends the tool with a message instead of an abort.
int main(int argc, char **argv)
{
    try {
        return run(argc, argv);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "zolfa-gf: %s\n", e.what());
        return 1;
    }
}
