// zolfa-gf.cpp -- graphics-file assembler and dumper (the routines of
// zolfa-gf.h; the command line is zolfa-gf-main.cpp).
//
// The assembler lays pages out as the viewer reads them: a 256-byte header
// block, then blocks of one flag byte and 255 bytes of command stream; every
// page starts at byte 1 of a block with its header (2, page number), numbers
// are packed in the compact value groups, and the block flags are computed
// from where each page begins and ends. A few directives (padto, flag, poke,
// length, raw, page ... start) build the damaged or unusual layouts the
// reader tests need. It reads one source line at a time and writes each
// block as soon as it is full (a page's flags are written back when the page
// ends), so memory stays small whatever the file's size; the layout limit is
// checked before each byte and each directive.
//
// The dumper decodes the stream with the viewer's own reading rules (a page
// ends at its end code or at an invalid code; a refused page-size record, a
// stray page start or an unterminated message are kept as raw bytes) and
// writes each line as soon as it has it. Every byte the assembler of the
// dump would lay out differently (a flag that the pages do not ask for, a
// byte after an end code, an unread header byte, the file's length) gets a
// flag, poke or length line, so that `asm` of a dump gives back the file
// byte for byte. Faults are printed as comments where they are found.
#include "zolfa-gf.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <iterator>
#include <sstream>

#include "text/string.h"
#include "core/gfile.h"

namespace {

//-----------------------------------------------------------------------------
// [SECTION] Source names
//-----------------------------------------------------------------------------
// The file layout, codes and groups are those of core/gfile.h.
constexpr int BLOCK   = GF_BLOCK;
constexpr int PAYLOAD = GF_PAYLOAD;
constexpr uint32_t VMAX = GF_VALUE_MAX;
constexpr long long NOP_MAX = 1 << 24;   // no-ops of one nop line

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
const char *const kUsageText =
"usage: zolfa-gf asm SRC -o OUT    assemble a graphics file\n"
"       zolfa-gf dump FILE         print any graphics file as source\n"
"       zolfa-gf --version         the version\n"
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
"with that code (and may begin here too); 0 a block inside a page.\n"
"\n"
"Limits: asm refuses a file larger than 268435456 bytes (256 MB) and a source\n"
"line longer than 1048576 bytes (continuations joined). dump reads any file\n"
"in a window of a few blocks; a command longer than 16384 bytes is dumped as\n"
"raw bytes.\n";

//-----------------------------------------------------------------------------
// [SECTION] Source lexer
//-----------------------------------------------------------------------------
// - Source::next()  the next logical line as tokens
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
    throw GfError(g_src + ":" + std::to_string(line) + ": " + what);
}

int ctl_code(const std::string &name)
{
    for (const CtlName &c : kCtl)
        if (name == c.name)
            return c.code;
    return -1;
}

// Tokens of one physical line appended to cur; true when it ends in '\'.
bool tokenize(const std::string &raw, int no, Line &cur)
{
    size_t i = 0;
    while (i < raw.size()) {
        char c = raw[i];
        if (c == ' ' || c == '\t' || c == '\r') { ++i; continue; }
        if (c == '#') break;
        if (c == '\\' && raw.find_first_not_of(" \t\r", i + 1) == std::string::npos)
            return true;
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
    return false;
}

// The source, one logical line at a time; a line longer than GF_LINE_MAX
// (continuations joined) is refused before it is stored whole.
class Source {
public:
    explicit Source(std::istream &in) : sb_(in.rdbuf()) {}

    bool next(Line &out)
    {
        Line cur;
        bool joining = false;
        size_t total = 0;
        std::string raw;
        while (physical(raw, joining ? total : 0)) {
            if (!joining) {
                cur = Line();
                cur.no = no_;
                total = 0;
            }
            total += raw.size();
            joining = tokenize(raw, no_, cur);
            if (!joining && !cur.toks.empty()) {
                out = std::move(cur);
                return true;
            }
        }
        if (joining && !cur.toks.empty()) {
            out = std::move(cur);
            return true;
        }
        return false;
    }

private:
    std::streambuf *sb_;
    int no_ = 0;

    bool physical(std::string &raw, size_t before)
    {
        raw.clear();
        if (!sb_)
            return false;
        int c = sb_->sbumpc();
        if (c == std::char_traits<char>::eof())
            return false;
        ++no_;
        while (c != std::char_traits<char>::eof() && c != '\n') {
            if (before + raw.size() >= GF_LINE_MAX)
                fail(no_, "a line longer than " + std::to_string(GF_LINE_MAX) + " bytes");
            raw.push_back((char)c);
            c = sb_->sbumpc();
        }
        return true;
    }
};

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
// - Asm::line()    one source line
// - Asm::finish()  the last block, the header, the layout directives
struct Asm {
    GfSink &out;
    int64_t limit;
    int64_t max_stream;                 // stream bytes that keep the file within the limit
    uint8_t header[BLOCK] = {};
    bool page_count_set = false;
    uint32_t npages = 0;
    uint8_t cur[BLOCK] = {};            // the block being filled: flag, then payload
    int64_t stream = 0;                 // stream bytes laid out
    int64_t written = 0;                // blocks after the header written out
    bool in_page = false;               // commands may follow
    bool page_open = false;             // a page without its end code yet
    int64_t begin = 0, last = 0;        // stream offsets of the open page's first and last byte
    std::vector<std::pair<long long, int>> flags;                 // block, value
    std::vector<std::pair<long long, std::vector<uint8_t>>> pokes;
    long long length = -1;
    int line = 0;
    bool counting = false;              // the first pass: sizes and faults only, nothing written

    Asm(GfSink &o, int64_t lim) : out(o), limit(lim)
    {
        max_stream = lim < BLOCK ? 0 : (lim - BLOCK) / BLOCK * PAYLOAD;
        std::memcpy(header + GF_HDR_IDENT, "ZOLGF1", GF_IDENT_LEN);
        header[GF_HDR_COUNT] = 1;
    }

    [[noreturn]] void too_large()
    {
        fail(line, "the file would be larger than " + std::to_string(limit) + " bytes");
    }

    void block_done()
    {
        if (stream % PAYLOAD != 0 || counting) return;
        out.write_at((int64_t)BLOCK * (1 + written), cur, BLOCK);
        ++written;
        std::memset(cur, 0, sizeof cur);
    }

    void emit(uint8_t b)
    {
        if (stream >= max_stream) too_large();
        cur[1 + stream % PAYLOAD] = b;
        ++stream;
        block_done();
    }

    void room(long long n)              // n more stream bytes must fit
    {
        if (n > max_stream - stream) too_large();
    }

    void emit_run(uint8_t b, long long n)   // n bytes b, a block at a time
    {
        room(n);
        while (n > 0) {
            long long k = std::min<long long>(n, PAYLOAD - stream % PAYLOAD);
            if (!counting) std::memset(cur + 1 + stream % PAYLOAD, b, (size_t)k);
            stream += k;
            n -= k;
            block_done();
        }
    }

    void put(uint8_t b) { emit(b); last = stream - 1; }
    void put_run(uint8_t b, long long n) { if (n > 0) { emit_run(b, n); last = stream - 1; } }

    void pad() { if (stream % PAYLOAD) emit_run(0, PAYLOAD - stream % PAYLOAD); }

    // Flag of stream block b (0 the first after the header): written back
    // when the block is out already.
    void set_flag(int64_t b, uint8_t v)
    {
        if (counting) return;
        if (b < written) out.write_at((int64_t)BLOCK * (1 + b), &v, 1);
        else cur[0] = v;
    }

    void end_page(int code)             // code -1: the page has no end command
    {
        int64_t b0 = begin / PAYLOAD, b1 = last / PAYLOAD;
        if (gf_is_end(code)) {
            if (b0 != b1) set_flag(b0, GF_CMD_START);
            set_flag(b1, (uint8_t)code);
        } else
            set_flag(b0, GF_CMD_START);
        page_open = false;
    }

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

    void command(const Line &l);
    void finish();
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

void Asm::command(const Line &l)
{
    Asm &a = *this;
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
        long long b = want_int(arg(1), l.no, 2, 1LL << 40);
        if (b > a.limit / BLOCK) a.too_large();   // the block lies past the limit
        a.flags.push_back({b, (int)want_int(arg(2), l.no, 0, 255)});
    } else if (cmd == "poke") {
        if (l.toks.size() < 3) fail(l.no, "poke takes an offset and bytes");
        std::vector<uint8_t> b;
        for (size_t i = 2; i < l.toks.size(); ++i) b.push_back((uint8_t)want_int(arg(i), l.no, 0, 255));
        long long off = want_int(arg(1), l.no, 0, 1LL << 40);
        if (off + (long long)b.size() > a.limit) a.too_large();
        a.pokes.push_back({off, b});
    } else if (cmd == "length") {
        want_args(l, 1, 1);
        a.length = want_int(arg(1), l.no, 0, 1LL << 40);
        if (a.length > a.limit) a.too_large();
    }
    // --- pages ---
    else if (cmd == "page") {
        if (l.toks.size() != 2 && !(l.toks.size() == 4 && arg(2).text == "start"))
            fail(l.no, "page takes a page number and optionally 'start C'");
        long long n = want_int(arg(1), l.no, 0, 65535);
        int start = l.toks.size() == 4 ? (int)want_int(arg(3), l.no, 0, 255) : GF_CMD_START;
        if (a.page_open) a.end_page(-1);
        a.pad();
        a.begin = a.stream;
        a.in_page = a.page_open = true;
        ++a.npages;
        a.put((uint8_t)start);
        a.put((uint8_t)n);
        a.put((uint8_t)(n >> 8));
    } else if (cmd == "end") {
        a.need_page("end");
        want_args(l, 0, 1);
        int c = l.toks.size() == 2 ? (int)want_int(arg(1), l.no, 0, 255) : GF_CMD_END;
        a.put((uint8_t)c);
        a.end_page(c);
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
        a.put_run(GF_CMD_NOP, (p - 1 - a.stream % PAYLOAD + PAYLOAD) % PAYLOAD);
    } else if (cmd == "size") {
        a.need_page("size");
        want_args(l, 2, 2);
        a.put(GF_CMD_SIZE);
        a.values({want_value(arg(1), l.no), want_value(arg(2), l.no)});
    } else if (cmd == "nop" || cmd == "keep") {
        a.need_page(cmd.c_str());
        want_args(l, 0, 1);
        long long n = l.toks.size() == 2 ? want_int(arg(1), l.no, 0, NOP_MAX) : 1;
        a.put_run(cmd == "nop" ? GF_CMD_NOP : GF_CMD_KEEP, n);
    } else if (cmd == "message" || cmd == "text") {
        a.need_page(cmd.c_str());
        want_args(l, 1, 1);
        if (!arg(1).str) fail(l.no, cmd + " takes a string");
        const std::string &s = arg(1).text;
        if (s.find('\0') != std::string::npos) fail(l.no, "a string cannot hold \\x00; use raw");
        if (cmd == "message" && s.size() > 127) fail(l.no, "a message holds at most 127 bytes; use raw");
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
            a.room(n);                            // a point takes a byte at least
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

// The last block, the header and the directives that apply after the layout.
void Asm::finish()
{
    if (page_open) end_page(-1);
    pad();
    if (counting) return;
    if (!page_count_set)
        gf_store4(header + GF_HDR_PAGES, npages);
    out.write_at(0, header, BLOCK);
    for (auto &f : flags) {
        int64_t off = (int64_t)(f.first - 1) * BLOCK;
        if (off >= out.size()) out.resize(off + BLOCK);
        uint8_t v = (uint8_t)f.second;
        out.write_at(off, &v, 1);
    }
    for (auto &p : pokes)
        out.write_at(p.first, p.second.data(), p.second.size());
    if (length >= 0) out.resize(length);
}

//-----------------------------------------------------------------------------
// [SECTION] Dumper
//-----------------------------------------------------------------------------
// - Reader         the file block by block, a window of its command stream
// - Dumper::run()  file bytes to canonical source, faults as comments

constexpr int64_t CMD_WINDOW = 16384;   // longest command dumped as itself; longer ones are raw
constexpr int RAW_PER_LINE = 24;        // bytes of one raw line
constexpr int POKE_PER_LINE = 16;       // bytes of one poke line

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

// The file as it is read: the header, then the command stream (bytes 1..255
// of every block from 2 on, a partial last block too) through a window that
// the dumper moves on, and the flag bytes of the blocks read.
class Reader {
public:
    explicit Reader(std::istream &in) : in_(in)
    {
        in_.read((char *)header_, BLOCK);
        header_len_ = (size_t)in_.gcount();
        size_ = (int64_t)header_len_;
        ended_ = header_len_ < (size_t)BLOCK;
    }

    size_t header_len() const { return header_len_; }
    uint8_t hdr(size_t i) const { return i < header_len_ ? header_[i] : 0; }
    uint32_t hdr32(size_t i) const
    {
        uint8_t b[4] = {hdr(i), hdr(i + 1), hdr(i + 2), hdr(i + 3)};
        return gf_load4(b);
    }

    // Stream byte q, or -1 past the end of the file. q is not before the window.
    int at(int64_t q)
    {
        while (q >= base_ + (int64_t)buf_.size() && !ended_)
            read_block();
        int64_t i = q - base_;
        return i >= 0 && i < (int64_t)buf_.size() ? buf_[(size_t)i] : -1;
    }

    // Stream bytes before q are not needed again.
    void drop(int64_t q)
    {
        int64_t n = q - base_;
        if (n > 65536 && n > (int64_t)buf_.size() / 2) {
            buf_.erase(buf_.begin(), buf_.begin() + n);
            base_ = q;
        }
    }

    // Flag byte of block b (2, 3, ...), -1 when the file has none there.
    // Blocks before the last one dropped are forgotten.
    int flag(int64_t b) const
    {
        int64_t i = b - flag_base_;
        return i >= 0 && i < (int64_t)flags_.size() ? flags_[(size_t)i] : -1;
    }
    void drop_flags(int64_t b)
    {
        while (flag_base_ < b && !flags_.empty()) {
            flags_.pop_front();
            ++flag_base_;
        }
    }
    int64_t last_block() const { return flag_base_ + (int64_t)flags_.size() - 1; }

    // Once at() has returned -1: the file's size, its stream's end and the
    // bytes of a partial last block (0 when none).
    int64_t size() const { return size_; }
    int64_t stream_end() const { return base_ + (int64_t)buf_.size(); }
    int partial() const { return partial_; }
    bool ended() const { return ended_; }

    void finish()
    {
        while (!ended_)
            read_block();
    }

private:
    std::istream &in_;
    uint8_t header_[BLOCK] = {};
    size_t header_len_ = 0;
    std::vector<uint8_t> buf_;
    int64_t base_ = 0;                  // stream offset of buf_[0]
    std::deque<uint8_t> flags_;
    int64_t flag_base_ = 2;             // block of flags_[0]
    int64_t size_ = 0;
    int partial_ = 0;
    bool ended_ = false;

    void read_block()
    {
        uint8_t b[BLOCK];
        in_.read((char *)b, BLOCK);
        size_t n = (size_t)in_.gcount();
        size_ += (int64_t)n;
        if (n < (size_t)BLOCK) {
            ended_ = true;
            partial_ = (int)n;
        }
        if (n == 0)
            return;
        flags_.push_back(b[0]);
        buf_.insert(buf_.end(), b + 1, b + n);
    }
};

struct Dumper {
    Reader rd;
    std::ostream &os;
    int64_t pokes = 0;                  // bytes kept by poke lines
    int64_t flag_checked = 2;           // blocks before this one have had their flag compared
    int64_t asm_blocks = 0;             // stream blocks the dump's pages lay out

    Dumper(std::istream &in, std::ostream &out) : rd(in), os(out) {}

    void line(const std::string &s) { os << s << '\n'; }
    void fault(const std::string &s) { line("# fault: " + s); }

    static int64_t block_of(int64_t q) { return q / PAYLOAD + GF_FIRST_PAGE; }
    static int64_t file_offset(int64_t q) { return (int64_t)BLOCK * (q / PAYLOAD + 1) + 1 + q % PAYLOAD; }

    // Raw lines for stream bytes [from, to), the note on the first.
    void raw_lines(int64_t from, int64_t to, const std::string &why)
    {
        bool first = true;
        while (from < to) {
            std::string s = "  raw";
            for (int k = 0; k < RAW_PER_LINE && from < to; ++k)
                s += " " + std::to_string(rd.at(from++));
            if (first && !why.empty()) s += "    # " + why;
            first = false;
            line(s);
        }
    }

    // Poke lines for the bytes of [from, to) that are not zero (the
    // assembler lays zeros there); offset(i) gives the file offset of byte i.
    template <class Byte, class Off>
    void poke_nonzero(int64_t from, int64_t to, Byte byte, Off offset)
    {
        for (int64_t i = from; i < to;) {
            int b = byte(i);
            if (b <= 0) { ++i; continue; }
            std::string s = "poke " + std::to_string(offset(i));
            int64_t j = i;
            while (j < to && j - i < POKE_PER_LINE && byte(j) > 0 && offset(j) == offset(i) + (j - i))
                s += " " + std::to_string(byte(j++));
            pokes += j - i;
            line(s);
            i = j;
        }
    }

    // Compares the flag f of block b (-1: the file has none) with what the
    // pages ask for.
    void check_flag(int64_t b, int f, int want)
    {
        if (f < 0 || f == want)
            return;
        line("flag " + std::to_string(b) + " " + std::to_string(f));
        fault("block " + std::to_string(b) + " has flag " + std::to_string(f) + ", the pages ask for " +
              std::to_string(want));
    }

    // Blocks of the page before the one of its last byte so far hold no
    // end or start: they get flag 0.
    void middle_blocks(int64_t b0, int64_t last)
    {
        int64_t cb = block_of(last);
        for (int64_t b = std::max(flag_checked, b0 + 1); b < cb; ++b)
            check_flag(b, rd.flag(b), 0);
        flag_checked = std::max(flag_checked, cb);
        rd.drop_flags(flag_checked);            // the page's first flag is kept by page()
    }

    // The flags of a page laid out from stream offset start to last (end
    // code ec, -1 when the page has none); f0 the flag of its first block.
    void page_flags(int64_t start, int f0, int64_t last, int ec)
    {
        int64_t b0 = block_of(start), b1 = block_of(last);
        for (int64_t b = std::max(flag_checked, b0 + 1); b < b1; ++b)
            check_flag(b, rd.flag(b), 0);
        if (gf_is_end(ec)) {
            check_flag(b0, f0, b0 != b1 ? GF_CMD_START : ec);
            if (b1 != b0) check_flag(b1, rd.flag(b1), ec);
        } else {
            check_flag(b0, f0, GF_CMD_START);
            if (b1 != b0) check_flag(b1, rd.flag(b1), 0);
        }
        flag_checked = b1 + 1;
        asm_blocks = b1 - 1;
        rd.drop_flags(flag_checked);
    }

    // Reads one compact group of n values at p; false when the stream runs out.
    bool group(int64_t &p, int n, uint32_t *v, bool *ended)
    {
        int d = rd.at(p);
        if (d < 0) return false;
        ++p;
        *ended = d >= GF_LIST_END;
        if (*ended) return true;
        for (int i = 0; i < n; ++i) {
            int w = gf_width((unsigned)d, i);
            uint32_t x = 0;
            for (int k = 0; k < w; ++k) {
                int b = rd.at(p);
                if (b < 0) return false;
                ++p;
                x |= (uint32_t)b << (8 * k);
            }
            v[i] = x;
        }
        return true;
    }

    enum Got { GOT_TEXT, GOT_RAW, GOT_EOF, GOT_LONG };

    // One command at p (the code already read at p - 1). Its canonical text
    // in *text (GOT_TEXT), or GOT_RAW when it has none (the note says why),
    // GOT_EOF when the stream runs out inside it (p at the stream's end),
    // GOT_LONG when it runs on past the window (p where reading stopped, at
    // the start of a byte or group).
    Got command(int code, int64_t at, int64_t &p, std::string *text, std::string *note)
    {
        uint32_t v[3] = {0, 0, 0};
        bool ended = false;
        auto eof = [&]() { p = rd.stream_end(); return GOT_EOF; };
        auto byte = [&](int *b) { *b = rd.at(p); if (*b < 0) return false; ++p; return true; };
        int b = 0;
        switch (code) {
        case GF_CMD_SIZE:
            if (!group(p, 2, v, &ended)) return eof();
            if (ended) { *note = "page size without values"; return GOT_RAW; }
            *text = "size " + std::to_string(v[0]) + " " + std::to_string(v[1]);
            return GOT_TEXT;
        case GF_CMD_KEEP: *text = "keep"; return GOT_TEXT;
        case GF_CMD_MESSAGE: {
            std::string s;
            for (int k = 0; k < GF_MSG_MAX; ++k) {
                if (!byte(&b)) return eof();
                if (b == 0) { *text = "message " + quote(s); return GOT_TEXT; }
                s += (char)b;
            }
            *note = "message without NUL in 128 bytes (error 26); the rest is read as commands";
            return GOT_RAW;
        }
        case GF_CMD_MOVE: case GF_CMD_LINE: case GF_CMD_DOTS: case GF_CMD_MARKS: case GF_CMD_DASH: {
            std::string s = kListName[code - GF_CMD_MOVE];
            int n = 0;
            for (;;) {
                if (p - at > CMD_WINDOW) return GOT_LONG;
                if (!group(p, 2, v, &ended)) return eof();
                if (ended) break;
                if (n && n % 8 == 0) s += " \\\n       ";
                s += " " + std::to_string(v[0]) + " " + std::to_string(v[1]);
                ++n;
            }
            *text = s;
            return GOT_TEXT;
        }
        case GF_CMD_LTYPE: {
            std::string s = "ltype";
            for (int k = 0; k < GF_LTYPE_MAX; ++k) {
                if (!byte(&b)) return eof();
                int m = b & GF_LTYPE_LEN;
                if (m == 0) { *text = s; return GOT_TEXT; }
                s += " " + std::to_string(b & GF_LTYPE_GAP ? -m : m);
            }
            *note = "line type of eleven values (error 12)";
            return GOT_RAW;
        }
        case GF_CMD_MARKER: {
            if (!byte(&b)) return eof();
            if (!group(p, 2, v, &ended)) return eof();
            if (ended) { *note = "marker without values"; return GOT_RAW; }
            *text = "marker " + std::to_string(b) + " " + std::to_string(v[0]) + " " + std::to_string(v[1]);
            return GOT_TEXT;
        }
        case GF_CMD_PEN: case GF_CMD_CPITCH: case GF_CMD_LPITCH:
            if (!byte(&b)) return eof();
            *text = std::string(code == GF_CMD_PEN ? "pen " : code == GF_CMD_CPITCH ? "cpitch " : "lpitch ") + std::to_string(b);
            return GOT_TEXT;
        case GF_CMD_TEXTSIZE:
            if (!group(p, 2, v, &ended)) return eof();
            if (ended) { *note = "text size without values"; return GOT_RAW; }
            *text = "textsize " + std::to_string(v[0]) + " " + std::to_string(v[1]);
            return GOT_TEXT;
        case GF_CMD_ALPHABET: {
            std::string s = "alphabet";
            for (int k = 0; k < GF_ALPHABET_LEN; ++k) {
                if (!byte(&b)) return eof();
                s += " " + std::to_string(b);
            }
            *text = s;
            return GOT_TEXT;
        }
        case GF_CMD_TEXT: {
            std::string s;
            for (;;) {
                if (p - at > CMD_WINDOW) return GOT_LONG;
                if (!byte(&b)) return eof();
                if (b == 0) { *text = "text " + quote(s); return GOT_TEXT; }
                s += (char)b;
            }
        }
        case GF_CMD_HTAB: case GF_CMD_VTAB: case GF_CMD_MARGINS: case GF_CMD_SLANT: case GF_CMD_SHAPE: {
            int n = code == GF_CMD_MARGINS ? 4 : (code == GF_CMD_SLANT || code == GF_CMD_SHAPE) ? 1 : 33;
            std::string s = code == GF_CMD_HTAB ? "htab" : code == GF_CMD_VTAB ? "vtab" : code == GF_CMD_MARGINS ? "margins"
                          : code == GF_CMD_SLANT ? "slant" : "shape";
            for (int k = 0; k < n; ++k) {
                if (!group(p, 1, v, &ended)) return eof();
                if (ended) { *note = "list end inside a fixed group"; return GOT_RAW; }
                s += " " + std::to_string(v[0]);
            }
            *text = s;
            return GOT_TEXT;
        }
        }
        return GOT_RAW;
    }

    // A text or point list longer than the window: raw lines from at, while
    // its end is found from p on. True when the stream ran out inside it.
    bool long_command(int code, int64_t at, int64_t &p)
    {
        std::string why = std::string(code == GF_CMD_TEXT ? "text" : kListName[code - GF_CMD_MOVE]) +
                          " longer than " + std::to_string(CMD_WINDOW) + " bytes";
        bool done = false, eof = false;
        while (!done) {
            int64_t q = p;
            for (int k = 0; k < RAW_PER_LINE * 64 && !done; ++k) {   // scan on a little
                if (code == GF_CMD_TEXT) {
                    int b = rd.at(q);
                    if (b < 0) { eof = done = true; break; }
                    ++q;
                    done = b == 0;
                } else {
                    uint32_t v[2];
                    bool ended = false;
                    if (!group(q, 2, v, &ended)) { q = rd.stream_end(); eof = done = true; break; }
                    done = ended;
                }
            }
            int64_t upto = done ? q : at + (q - at) / RAW_PER_LINE * RAW_PER_LINE;
            raw_lines(at, upto, why);
            why.clear();
            at = upto;
            p = q;
            rd.drop(at);
        }
        return eof;
    }

    // Canonical bytes of one command line, for the check that it re-assembles
    // to what the file holds.
    static std::vector<uint8_t> encode(const std::string &cmdline)
    {
        std::istringstream src("page 0\n" + cmdline + "\n");
        GfMemSink sink;
        try {
            Asm a(sink, GF_LAYOUT_MAX);
            Source lines(src);
            Line l;
            while (lines.next(l))
                a.command(l);
            a.finish();
        } catch (const GfError &) {
            return {};                  // no canonical form: the bytes are dumped raw
        }
        const std::vector<uint8_t> &f = sink.bytes;
        // stream of block 2 from byte 4 on, up to the last non-padding byte
        std::vector<uint8_t> s;
        for (size_t off = BLOCK; off < f.size(); off += BLOCK)
            s.insert(s.end(), f.begin() + off + 1, f.begin() + off + BLOCK);
        s.erase(s.begin(), s.begin() + GF_PAGE_HEADER);
        return s;
    }

    // One page from p (at a block's start); p ends past its last byte.
    void page(int64_t &p)
    {
        int64_t start = p;
        int64_t b0 = block_of(start);
        int sb = rd.at(p), n1 = rd.at(p + 1), n2 = rd.at(p + 2);
        uint32_t num = (n1 < 0 ? 0 : n1) | (n2 < 0 ? 0 : n2 << 8);
        std::string head = "page " + std::to_string(num);
        line("");
        if (sb != GF_CMD_START) {
            head += " start " + std::to_string(sb);
            fault("block " + std::to_string(b0) + ": byte 1 is " + std::to_string(sb) +
                  ", not the page start 2 (error 30)");
        }
        int f0 = rd.flag(b0);
        line(head + "    # block " + std::to_string(b0) + ", flag " + std::to_string(f0));
        if (n2 < 0) {
            fault("page header cut by the end of the file");
            p = rd.stream_end();
            page_flags(start, f0, start + GF_PAGE_HEADER - 1, -1);
            return;
        }
        p += GF_PAGE_HEADER;
        int prev = GF_CMD_START;
        int ec = -1;
        while (rd.at(p) >= 0) {
            rd.drop(p);
            int64_t at = p;
            int code = rd.at(p++);
            if (at % PAYLOAD == 0 && at != start)
                line("  # block " + std::to_string(block_of(at)) + ", flag " + std::to_string(rd.flag(block_of(at))));
            if (gf_is_end(code)) {
                line("  end " + std::to_string(code));
                ec = code;
                break;
            }
            bool valid = code == GF_CMD_SIZE || (code >= GF_CMD_NOP && code <= GF_CMD_KEEP) || code == GF_CMD_START;
            if (!valid) {
                line("  end " + std::to_string(code) + "    # invalid code: ends the page (error 27)");
                fault("stream offset " + std::to_string(at) + ": invalid code " + std::to_string(code) +
                      " ends the page (error 27)");
                ec = code;
                break;
            }
            if (code == GF_CMD_START || (code == GF_CMD_SIZE && prev != GF_CMD_SIZE && prev != GF_CMD_START && prev != GF_CMD_KEEP)) {
                raw_lines(at, p, code == GF_CMD_START ? "page start inside a page (error 28)"
                                                 : "page size after another command (error 54)");
                fault("stream offset " + std::to_string(at) + (code == GF_CMD_START ? ": page start inside a page (error 28)"
                      : ": page size refused (error 54); its operands are read as commands"));
                prev = code;
                middle_blocks(b0, p - 1);
                continue;
            }
            if (code == GF_CMD_NOP) {            // a run of no-ops: lines of at most NOP_MAX
                long long n = 1;
                while (rd.at(p) == GF_CMD_NOP) {
                    ++p, ++n;
                    if ((p & 0xFFFF) == 0)
                        rd.drop(p);
                    if (n == NOP_MAX) {
                        line("  nop " + std::to_string(n));
                        n = 0;
                        rd.drop(p);
                        middle_blocks(b0, p - 1);
                    }
                }
                if (n) line(n == 1 ? "  nop" : "  nop " + std::to_string(n));
                prev = code;
                middle_blocks(b0, p - 1);
                continue;
            }
            std::string text, note;
            Got got = command(code, at, p, &text, &note);
            bool eof = got == GOT_EOF;
            if (got == GOT_LONG) {
                eof = long_command(code, at, p);
            } else {
                if (got == GOT_TEXT) {
                    std::vector<uint8_t> canon = encode(text);
                    // the encoding is self-delimiting: equal leading bytes are enough
                    bool same = canon.size() >= (size_t)(p - at);
                    for (int64_t i = at; same && i < p; ++i)
                        same = canon[(size_t)(i - at)] == rd.at(i);
                    if (!same) {
                        note = "non-canonical encoding of: " + text.substr(0, std::min<size_t>(60, text.find(" \\")));
                        got = GOT_RAW;
                    }
                }
                if (got == GOT_TEXT) {
                    line("  " + text);
                } else {
                    raw_lines(at, p, note);
                    if (!note.empty() && note.rfind("non-canonical", 0) != 0)
                        fault("stream offset " + std::to_string(at) + ": " + note);
                }
            }
            if (eof) {
                fault("the file ends inside a command at stream offset " + std::to_string(at));
                page_flags(start, f0, p - 1, -1);
                return;
            }
            prev = code;
            middle_blocks(b0, p - 1);
        }
        if (ec < 0)
            fault("page " + std::to_string(num) + " has no end code: the file ends inside it");
        page_flags(start, f0, p - 1, ec);
    }

    void run(const std::string &name)
    {
        line("# " + name);
        std::string id(6, '\0');
        for (int k = 0; k < GF_IDENT_LEN; ++k) id[k] = (char)rd.hdr(GF_HDR_IDENT + k);
        line("ident " + quote(id));
        line("info " + std::to_string(rd.hdr(GF_HDR_INFO)) + " " + std::to_string(rd.hdr(GF_HDR_INFO + 1)));
        std::string d = "date";
        for (int k = 0; k < 6; ++k) d += " " + std::to_string(rd.hdr(GF_HDR_STAMP + k));
        line(d);
        line("count " + std::to_string(rd.hdr32(GF_HDR_COUNT)));
        line("pages " + std::to_string(rd.hdr32(GF_HDR_PAGES)));
        line("error " + std::to_string(rd.hdr(GF_HDR_ERROR) | rd.hdr(GF_HDR_ERROR + 1) << 8));
        if (rd.header_len() < (size_t)BLOCK) fault("the header block is cut short");
        auto unread = [&](int64_t i) {             // header bytes no header line lays out
            bool kept = (i >= GF_HDR_IDENT && i <= GF_HDR_INFO + 1) ||
                        (i >= GF_HDR_STAMP && i < GF_HDR_STAMP + 6) || i >= GF_HDR_COUNT;
            return kept ? 0 : (int)rd.hdr((size_t)i);
        };
        poke_nonzero(0, (int64_t)rd.header_len(), unread, [](int64_t i) { return i; });

        int pages = 0, last_seen = 0;
        int64_t p = 0;
        while (rd.at(p) >= 0) {
            int64_t block = block_of(p);
            int n1 = rd.at(p + 1), n2 = rd.at(p + 2);
            int pn = n2 >= 0 ? n1 | n2 << 8 : -1;
            if (pages && pn >= 0 && pn <= last_seen)
                fault("page " + std::to_string(pn) + " in block " + std::to_string(block) +
                      " does not follow page " + std::to_string(last_seen) + " in order");
            if (pn >= 0) last_seen = pn;
            page(p);
            ++pages;
            int64_t next = (p + PAYLOAD - 1) / PAYLOAD * PAYLOAD;   // next page: next block
            if (next == 0) next = PAYLOAD;
            poke_nonzero(p, next, [&](int64_t i) { return rd.at(i); }, file_offset);
            p = next;
            rd.drop(p);
        }
        rd.finish();
        for (int64_t b = flag_checked; b <= rd.last_block(); ++b)
            check_flag(b, rd.flag(b), 0);           // blocks no page lays out: a flag byte alone
        if (pages && rd.hdr32(GF_HDR_PAGES) != (uint32_t)pages)
            fault("the header counts " + std::to_string(rd.hdr32(GF_HDR_PAGES)) + " pages, the file holds " +
                  std::to_string(pages));
        int64_t nblocks = rd.size() / BLOCK;
        if (rd.partial())
            fault("block " + std::to_string(nblocks + 1) + " is partial (" + std::to_string(rd.partial()) +
                  " bytes): its read fails (error 51)");
        if (pokes)
            fault(std::to_string(pokes) + " bytes outside the commands (unread header bytes, "
                  "bytes after an end code) are not zero: kept by poke lines");
        // What the assembler of this dump lays out: the header, the pages'
        // blocks, and any block a flag line names.
        int64_t laid = (int64_t)BLOCK * (1 + asm_blocks);
        for (int64_t b = 2; b <= rd.last_block(); ++b)
            if (b > asm_blocks + 1 && rd.flag(b) > 0)
                laid = std::max(laid, (int64_t)BLOCK * b);
        if (laid != rd.size())
            line("\nlength " + std::to_string(rd.size()));
        line("# " + std::to_string(rd.size()) + " bytes, " + std::to_string(nblocks) + " full blocks");
    }
};

}  // namespace

const char *const gf_usage = kUsageText;

//-----------------------------------------------------------------------------
// [SECTION] Interface
//-----------------------------------------------------------------------------
// - gf_assemble()  source to file
// - gf_dump()      file to source

void GfMemSink::write_at(int64_t off, const uint8_t *p, size_t n)
{
    if ((size_t)off + n > bytes.size())
        bytes.resize((size_t)off + n, 0);
    std::memcpy(bytes.data() + off, p, n);
}

namespace {

void assemble_pass(std::istream &in, GfSink &out, int64_t limit, bool counting)
{
    Asm a(out, limit);
    a.counting = counting;
    Source lines(in);
    Line l;
    while (lines.next(l))
        a.command(l);
    a.finish();
}

}  // namespace

void gf_assemble(std::istream &src, const std::string &name, GfSink &out, int64_t limit)
{
    struct Name {                       // the dumper assembles inside a dump: keep the outer name
        std::string saved;
        explicit Name(const std::string &n) : saved(g_src) { g_src = n; }
        ~Name() { g_src = saved; }
    } named(name);
    // Two passes: the first finds every fault and the layout's size without
    // writing anything, so that a source that would lay out too much is
    // refused at once; the second writes. A source that cannot be read
    // again is held in memory for the second pass.
    std::istream *in = &src;
    std::istringstream held;
    std::streampos at = src.tellg();
    if (at == std::streampos(-1)) {
        held.str(std::string(std::istreambuf_iterator<char>(src), std::istreambuf_iterator<char>()));
        in = &held;
        at = 0;
    }
    assemble_pass(*in, out, limit, true);
    in->clear();
    in->seekg(at);
    assemble_pass(*in, out, limit, false);
}

std::vector<uint8_t> gf_assemble(const std::string &src, int64_t limit)
{
    std::istringstream in(src);
    GfMemSink out;
    gf_assemble(in, "(source)", out, limit);
    return std::move(out.bytes);
}

void gf_dump(std::istream &file, const std::string &name, std::ostream &out)
{
    Dumper d(file, out);
    d.run(name);
}

std::string gf_dump(const std::vector<uint8_t> &file)
{
    std::istringstream in(std::string(file.begin(), file.end()));
    std::ostringstream out;
    gf_dump(in, "(file)", out);
    return out.str();
}
