// genrle.cpp -- data file, start-up loading, message catalogue, error control.
// The data file is opened by both entries (lg_open_data), its ten record
// images are copied into the records (lginit), and every message is fetched
// from it by number when printed (lgwmsg). lgerr raises a numbered error and lets the
// error-control table decide what follows. Records: zolhdr, lgbcio, lgbcms,
// lgbcer, the ten images.
#include "core/genrle.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include <dlfcn.h>
#include <fcntl.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/device.h"
#include "core/verdat.h"

constexpr int MSG_NO_DATA      = -1;     // zolfa.dat cannot be opened, or is no regular file
constexpr int MSG_BAD_HEADER   = -2;     // its header cannot be read
constexpr int MSG_BAD_IMAGE    = -3;     // a record image cannot be read, or is damaged
constexpr int MSG_ERRORS_OFF   = 48;     // errsta with reporting switched off
constexpr int MSG_ERRORS_TOTAL = 50;     // errsta's total
constexpr int MSG_ERRORS_LINE  = 102;    // errsta's line per counted error

#ifndef ZOLFA_BUILD_TREE
#define ZOLFA_BUILD_TREE ""
#endif
#ifndef ZOLFA_BUILD_DATA_DIR
#define ZOLFA_BUILD_DATA_DIR "."
#endif
#ifndef ZOLFA_INSTALL_DATA_DIR
#define ZOLFA_INSTALL_DATA_DIR "/usr/local/share/zolfa"
#endif
#ifndef ZOLFA_BIN_TO_DATA
#define ZOLFA_BIN_TO_DATA "../share/zolfa"   // the installed data directory, from the
#endif                                       // directory of the installed programs
#ifndef ZOLFA_LIB_TO_DATA
#define ZOLFA_LIB_TO_DATA "../share/zolfa"   // and from that of the installed libraries
#endif

//-----------------------------------------------------------------------------
// [SECTION] Opening the data file and loading the records
//-----------------------------------------------------------------------------
// - lg_data_dir()   directory of zolfa.dat when ZOLFA is unset: beside the
//                   program, beside libzolfa.so, the build tree, the install
// - lg_open_data()  open $ZOLFA/zolfa.dat (a regular file), read the header
// - lginit()        copy the ten images, rebuild the pen map, check, bind the streams

namespace {

// Appends text to the list of paths tried (cut off when it is full).
void lg_note(char *tried, size_t size, const char *text)
{
    size_t at = std::strlen(tried);
    std::snprintf(tried + at, size - at, "%s%s", at > 0 ? ", " : "", text);
}

// dir holds a readable zolfa.dat; the path is noted in tried either way.
bool lg_data_in(const char *dir, char *tried, size_t size)
{
    char path[PATH_MAX + 16];
    int len = std::snprintf(path, sizeof path, "%s/zolfa.dat", dir);
    if (len <= 0 || len >= (int)sizeof path)
        return false;
    lg_note(tried, size, path);
    return access(path, R_OK) == 0;
}

// Into dir: the directory of file (an absolute path), then "/" and rel.
bool lg_beside(char *dir, size_t size, const char *file, const char *rel)
{
    const char *slash = std::strrchr(file, '/');
    if (file[0] != '/' || slash == nullptr)
        return false;
    int len = std::snprintf(dir, size, "%.*s/%s", (int)(slash - file), file, rel);
    return len > 0 && len < (int)size;
}

// path opened for reading when it is a regular file, else null. The open
// does not block: a FIFO would wait for a writer for ever.
FILE *lg_open_regular(const char *path)
{
    int fd = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return nullptr;
    struct stat st;
    FILE *f = nullptr;
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) == 0)
        f = fdopen(fd, "rb");
    if (f == nullptr)
        close(fd);
    return f;
}

// file lies inside the build tree.
bool lg_in_build_tree(const char *file)
{
    const char *tree = ZOLFA_BUILD_TREE;
    size_t tl = std::strlen(tree);
    return tl > 0 && std::strncmp(file, tree, tl) == 0 && file[tl] == '/';
}

} // namespace

const char *lg_data_dir(char *tried, size_t size)
{
    static char dir[PATH_MAX + 16];
    char none[1];
    if (tried == nullptr || size == 0) {
        tried = none;
        size = sizeof none;
    }
    tried[0] = 0;

    char exe[PATH_MAX] = "";           // the running program
    ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    exe[n > 0 ? n : 0] = 0;
    char lib[PATH_MAX] = "";           // the shared library holding this routine, if any
    Dl_info info;
    link_map *map = nullptr;
    if (dladdr1((void *)&lg_data_dir, &info, (void **)&map, RTLD_DL_LINKMAP) == 0 ||
        map == nullptr || map->l_name == nullptr || map->l_name[0] == 0 ||
        realpath(map->l_name, lib) == nullptr)
        lib[0] = 0;                    // linked into the program itself

    if (lg_beside(dir, sizeof dir, exe, ZOLFA_BIN_TO_DATA) && lg_data_in(dir, tried, size))
        return dir;
    if (lg_beside(dir, sizeof dir, lib, ZOLFA_LIB_TO_DATA) && lg_data_in(dir, tried, size))
        return dir;
    if ((lg_in_build_tree(exe) || lg_in_build_tree(lib)) &&
        lg_data_in(ZOLFA_BUILD_DATA_DIR, tried, size))
        return ZOLFA_BUILD_DATA_DIR;
    if (lg_data_in(ZOLFA_INSTALL_DATA_DIR, tried, size))
        return ZOLFA_INSTALL_DATA_DIR;
    return nullptr;
}

void lg_open_data(int test_header)
{
    char tried[4 * (PATH_MAX + 16)];
    const char *env = std::getenv("ZOLFA");
    const char *dir = env != nullptr ? env : lg_data_dir(tried, sizeof tried);
    char path[PATH_MAX + 16] = "";
    int len = dir != nullptr ? std::snprintf(path, sizeof path, "%s/zolfa.dat", dir) : 0;
    lgbcio.data = (len > 0 && len < (int)sizeof path) ? lg_open_regular(path) : nullptr;
    if (lgbcio.data == nullptr) {
        char note[sizeof tried + 96];  // the complaint's second line
        if (env != nullptr)
            std::snprintf(note, sizeof note, "ZoLfA - tried %s (ZOLFA=%s)", path, env);
        else
            std::snprintf(note, sizeof note,
                          "ZoLfA - tried %s (ZOLFA is unset; it names the directory of zolfa.dat)",
                          tried);
        lgwmsg(MSG_NO_DATA, note);
    }
    size_t got = std::fread(&zolhdr, 1, sizeof zolhdr, lgbcio.data);
    (void)got;                                  // a short header is not detected here
    if (test_header && std::ferror(lgbcio.data))
        lgwmsg(MSG_BAD_HEADER);
}

namespace {

void lg_load_image(int64_t pos, void *rec, size_t size)
{
    std::fseek(lgbcio.data, (long)pos, SEEK_SET);   // results are not tested here:
    size_t got = std::fread(rec, 1, size, lgbcio.data);   // lginit checks the file's
    (void)got;                                      // extent after the last image
}

} // namespace

void lginit()
{
    lg_load_image(zolhdr.lgbcer_pos, &lgbcer, sizeof lgbcer);
    lg_load_image(zolhdr.lgbccs_pos, &lgbccs, sizeof lgbccs);
    lg_load_image(zolhdr.lgbcge_pos, &lgbcge, sizeof lgbcge);
    lg_load_image(zolhdr.lgbc2d_pos, &lgbc2d, sizeof lgbc2d);
    lg_load_image(zolhdr.lgbcsa_pos, &lgbcsa, sizeof lgbcsa);
    lg_load_image(zolhdr.lgbcsg_pos, &lgbcsg, sizeof lgbcsg);
    lg_load_image(zolhdr.lgbccf_pos, &lgbccf, sizeof lgbccf);
    lg_load_image(zolhdr.lgbcpn_pos, &lgbcpn, sizeof lgbcpn);
    lg_load_image(zolhdr.lgbccr_pos, &lgbccr, sizeof lgbccr);
    lg_load_image(zolhdr.lggraf_pos, &lggraf, sizeof lggraf);

    int pc = lggraf.pen_count < 1 ? 1 : lggraf.pen_count;   // a positive divisor
    for (int p = 1; p <= 255; ++p)
        lgbcpn.pen_map[p] = ((p - 1) % pc) + 1;
    // (The pipeline's own start values, the fitting mode among them, are set
    // by its start step, lg_plot_start, which the start-up door runs next.)

    // Index fields of a damaged file must not lead a routine outside its tables.
    if (lgbc2d.mode >= std::size(lgbc2d.win)) lgbc2d.mode = 0;   // a mode has a window
    if (lgbcsg.size_index < 0 || lgbcsg.size_index > 20) lgbcsg.size_index = 10;
    if (lgbcsg.htab_index < 0 || lgbcsg.htab_index > 32) lgbcsg.htab_index = 0;
    if (lgbcsg.vtab_index < 0 || lgbcsg.vtab_index > 32) lgbcsg.vtab_index = 0;
    if (lgbccf.dash_idx < -1 || lgbccf.dash_idx > 10) lgbccf.dash_idx = -1;
    if (lggraf.dim_index < 0 || lggraf.dim_index > 9) lggraf.dim_index = 0;
    lggraf.start_text[sizeof lggraf.start_text - 1] = 0;
    lggraf.out_name[sizeof lggraf.out_name - 1] = 0;

    // A read error, a file shorter than its header says, or a value that
    // would take drawing outside its ranges: refused before anything is drawn.
    const lg_data_images loaded = {&lgbccs, &lgbcge, &lgbc2d, &lgbcsa, &lgbcsg, &lgbccf, &lgbcpn, &lggraf};
    if (std::ferror(lgbcio.data) || lg_check_extent(lgbcio.data, &zolhdr) != 0 || lg_check_values(&loaded) != 0)
        lgwmsg(MSG_BAD_IMAGE);
    lgbcio.in = stdin;
    lgbcio.err = stderr;
    lgbcio.out = stdout;
}

//-----------------------------------------------------------------------------
// [SECTION] Standard descriptors
//-----------------------------------------------------------------------------
// - lg_std_fds()  descriptors 0, 1 and 2 open, /dev/null where they were closed
// A file opened while one of them is closed would become that descriptor:
// the data file read as keys, the picture written into a file. /dev/null is
// opened for reading only: a closed standard input reads as its end, and the
// picture or a message written to a closed standard output or error fails
// as it would have (the Tek output then ends the program with its message).
// Without /dev/null nothing can be made safe: the program ends, status 3.

void lg_std_fds()
{
    for (int fd = 0; fd <= 2; ++fd) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF)
            continue;
        int n = open("/dev/null", O_RDONLY);    // the lowest free descriptor: fd
        if (n != fd && n >= 0) {
            dup2(n, fd);
            close(n);
        }
        if (n < 0 || fcntl(fd, F_GETFD) == -1)
            std::exit(3);
    }
}

//-----------------------------------------------------------------------------
// [SECTION] Message catalogue
//-----------------------------------------------------------------------------
// - lg_format_msg()   substitute string arguments into a catalogue text
// - lg_read_msg()     fetch one catalogue entry into lgbcms
// - lgwmsg_v()        fetch message n and print it by its kind
// - lg_set_text_step() the entry's step before every message

namespace {

// Where a formatted text goes: a stream, a buffer that keeps what fits (and
// counts all of it), or (dev) the device's alpha text in pieces of buf.
struct lg_sink {
    FILE  *f;
    char  *buf;
    size_t size, len;
    bool   dev = false;
    void put(int c)
    {
        if (f) {
            std::fputc(c, f);
        } else if (dev) {
            buf[len++] = (char)c;
            if (len == size)
                flush();
        } else {
            if (len + 1 < size)
                buf[len] = (char)c;
            ++len;
        }
    }
    void flush()                   // dev: the pieces held to the device
    {
        if (dev && len > 0)
            lg_alpha(buf, len);
        len = 0;
    }
};

// Writes len bytes of a text from outside the catalogue, control bytes as '?'.
void lg_put_text(lg_sink *o, const char *s, size_t len)
{
    for (size_t i = 0; i < len; ++i) {
        int c = (unsigned char)s[i];
        o->put(lg_ctl_byte(c) ? '?' : c);
    }
}

void lg_put_text(FILE *f, const char *s, size_t len)
{
    lg_sink o{f, nullptr, 0, 0};
    lg_put_text(&o, s, len);
}

void lg_format_to(lg_sink *o, const char *fmt, int argc, const char *const *argv)
{
    int next = 0;
    for (const char *p = fmt; *p; ++p) {
        if (*p != '%') {
            o->put(*p);
            continue;
        }
        const char *start = p++;
        if (*p == '%') {
            o->put('%');
            continue;
        }
        bool left = false;
        while (*p && std::strchr("-+ #0", *p)) {
            if (*p == '-')
                left = true;
            ++p;
        }
        int width = 0, prec = -1;
        while (*p >= '0' && *p <= '9') {
            if (width < 1000)
                width = width * 10 + (*p - '0');
            ++p;
        }
        if (*p == '.') {
            prec = 0;
            ++p;
            while (*p >= '0' && *p <= '9') {
                if (prec < 1000)
                    prec = prec * 10 + (*p - '0');
                ++p;
            }
        }
        if (*p != 's') {                        // not a string conversion: print it as it stands
            for (const char *q = start; q < p; ++q)
                o->put(*q);
            if (*p == 0)
                break;
            o->put(*p);
            continue;
        }
        if (next >= argc) {                     // beyond the arguments passed: nothing
            continue;
        }
        const char *s = argv[next++];
        if (s == nullptr)
            s = "";
        size_t len = std::strlen(s);
        if (prec >= 0 && (size_t)prec < len)
            len = (size_t)prec;
        int pad = width > (int)len ? width - (int)len : 0;
        if (!left)
            for (int i = 0; i < pad; ++i)
                o->put(' ');
        lg_put_text(o, s, len);
        if (left)
            for (int i = 0; i < pad; ++i)
                o->put(' ');
    }
}

// The step the entry handed in (lg_set_text_step); none in the library.
void (*lg_text_step)(const char *text, size_t len) = nullptr;

} // namespace

void lg_format_msg(FILE *f, const char *fmt, int argc, const char *const *argv)
{
    lg_sink o{f, nullptr, 0, 0};
    lg_format_to(&o, fmt, argc, argv);
}

void lg_set_text_step(void (*step)(const char *text, size_t len))
{
    lg_text_step = step;
}

namespace {

// Fetches catalogue entry n (below the index's count) into lgbcms: its index entry, then its
// record. A damaged catalogue leaves what could be read, always terminated.
void lg_read_msg(int n)
{
    std::memset(&lgbcms, 0, sizeof lgbcms);
    std::fseek(lgbcio.data, (long)(zolhdr.msg_index_pos + 9 * (int64_t)n), SEEK_SET);
    size_t got = std::fread(&lgbcms.msg_pos, 1, 8, lgbcio.data);
    got += std::fread(&lgbcms.msg_kind, 1, 1, lgbcio.data);
    std::fseek(lgbcio.data, (long)lgbcms.msg_pos, SEEK_SET);
    got += std::fread(lgbcms.msg_title, 1, sizeof lgbcms.msg_title, lgbcio.data);
    got += std::fread(lgbcms.msg_text, 1, sizeof lgbcms.msg_text, lgbcio.data);
    (void)got;
    lgbcms.msg_title[sizeof lgbcms.msg_title - 1] = 0;
    lgbcms.msg_text[sizeof lgbcms.msg_text - 1] = 0;
}

} // namespace

void lgwmsg_v(int n, int argc, const char *const *argv)
{
    lg_out_sync();                              // the picture so far before any text
    if (n < 0) {
        std::fprintf(stderr, "ZoLfA - File ZOLFA.DAT ? err : %d\n", n);
        for (int i = 0; i < argc; ++i) {          // lines that say what was tried
            lg_put_text(stderr, argv[i], std::strlen(argv[i]));
            std::fputc('\n', stderr);
        }
        std::exit(3);
    }
    FILE *err = lgbcio.err ? lgbcio.err : stderr;
    if (n >= lg_msg_count(&zolhdr)) {                 // also before the header is read: 106
        std::fprintf(err, "ZOL-lgwmsg : %d ?\n", n);
        return;
    }
    if (lgbcio.data == nullptr)
        return;
    lg_read_msg(n);

    char k = lgbcms.msg_kind;
    bool shown = k == 'C' || k == 'E' || k == 'F' || k == 'I' || k == 'W' || k == 'T' || k == 'D';
    if (lg_text_step && shown) {            // the text as it will be printed, for the step
        char text[1024];
        lg_sink o{nullptr, text, sizeof text, 0};
        if (k != 'T' && k != 'D') {
            const char head[] = {'Z', 'o', 'L', 'f', 'A', ' ', '-', ' ', k, ' ', '-', ' ', 0};
            for (const char *h = head; *h; ++h)
                o.put(*h);
            for (const char *h = lgbcms.msg_title; *h; ++h)
                o.put(*h);
            o.put(':');
            o.put(' ');
        }
        lg_format_to(&o, lgbcms.msg_text, argc, argv);
        text[o.len < sizeof text ? o.len : sizeof text - 1] = 0;
        lgbcms_rec entry = lgbcms;          // the step may print a message of its own
        lg_text_step(text, o.len);
        lgbcms = entry;
    }
    switch (k) {
    case 'C': case 'E': case 'F': case 'I': case 'W':
        lg_out_sync();                          // (the step may have moved the beam)
        std::fflush(lgbcio.out ? lgbcio.out : stdout);   // keep the two streams in order
        std::fprintf(err, "ZoLfA - %c - ", k);
        std::fputs(lgbcms.msg_title, err);
        std::fputs(": ", err);
        lg_format_msg(err, lgbcms.msg_text, argc, argv);
        std::fputc('\n', err);
        std::fflush(err);
        break;
    case 'T':                                   // text and prompts: the device's alpha text
    case 'D': {
        char piece[256];
        lg_sink out{nullptr, piece, sizeof piece, 0, true};
        lg_format_to(&out, lgbcms.msg_text, argc, argv);
        if (k == 'T')
            out.put('\n');
        out.flush();
        break;
    }
    default:
        break;                                  // any other kind is silent
    }
    if (lg_text_step && shown)
        lg_text_step(nullptr, 0);               // the text printed: the step may go on
}

//-----------------------------------------------------------------------------
// [SECTION] Error control
//-----------------------------------------------------------------------------
// - lgerr_v()       raise error n: count, print, end the process when fatal
// - lg_set_fatal()  the entry's end after a fatal error
// - lg_fatal()      that end: the entry's step, else message 45 and the exit
// - errsta()   print the total of the counters, optionally reset them
// - numerr()   counter of one error
// - ulterr()   the last error raised

void lgerr_v(int n, int argc, const char *const *argv)
{
    lgbcer.last_error = n;
    if (n < 1 || n > LG_NERR) {
        lg_out_sync();
        std::fprintf(lgbcio.err ? lgbcio.err : stderr, "ZOL-lgerr : %d ?", n);
        return;
    }
    lgbcer_ent &e = lgbcer.entries[n - 1];
    int32_t w = e.control;
    int32_t s = w & ERRW_SEV;
    if ((s == ERRW_GO || s == ERRW_COUNTED) && lgbcge.err_switch == 0)
        return;
    if (w & ERRW_COUNT)
        e.count += e.count < INT32_MAX ? 1 : 0;
    int status = 0;
    switch (s) {
    case ERRW_FATAL2: e.control |= ERRW_PRINT; status = 2; break;
    case ERRW_FATAL3: e.control |= ERRW_PRINT; status = 3; break;
    case ERRW_COUNTED:
        if (e.count > LG_ERR_LIMIT) {
            e.control |= ERRW_PRINT;
            const char *lim[] = {"10"};
            lgwmsg_v(lgbcer.entries[ERR_ERRORS_LIMIT - 1].control & ERRW_MSG, 1, lim);
            status = 2;
        }
        break;
    default: break;
    }
    if (lgbcge.err_switch != 0 && (e.control & ERRW_PRINT))
        lgwmsg_v(e.control & ERRW_MSG, argc, argv);
    if (e.control & ERRW_ONCE)
        e.control &= ~ERRW_PRINT;
    if (status != 0)
        lg_fatal(status);
}

namespace {

lg_fatal_fn lg_fatal_step = nullptr;   // the entry's end; set at start-up

} // namespace

void lg_set_fatal(lg_fatal_fn fn)
{
    lg_fatal_step = fn;
}

void lg_fatal(int status)
{
    if (lg_fatal_step != nullptr)
        lg_fatal_step(status);                  // pause, clear, message 45, exit
    lgwmsg(MSG_FATAL);                          // no entry's step, or it came back
    std::exit(status);
}

extern "C" void errsta(int reset)
{
    if (lgbcge.err_switch == 0) {
        lgwmsg(MSG_ERRORS_OFF);
        return;
    }
    long long total = 0;
    for (int n = 1; n <= LG_NERR; ++n) {
        int c = lgbcer.entries[n - 1].count;
        total += c;
        if (c != 0) {                           // one line per counted error: title and count
            int m = lgbcer.entries[n - 1].control & ERRW_MSG;
            char title[16] = "";
            if (m < lg_msg_count(&zolhdr) && lgbcio.data != nullptr) {
                lg_read_msg(m);
                std::memcpy(title, lgbcms.msg_title, sizeof title);
            }
            char num[24], what[40];
            std::snprintf(num, sizeof num, "%d", c);
            std::snprintf(what, sizeof what, "%d %s", n, title);
            lgwmsg(MSG_ERRORS_LINE, what, num);
        }
    }
    char txt[24];
    std::snprintf(txt, sizeof txt, "%lld", total);
    lgwmsg(MSG_ERRORS_TOTAL, txt);
    if (reset)
        for (int n = 1; n <= LG_NERR; ++n)
            lgbcer.entries[n - 1].count = 0;
}

extern "C" int numerr(int n)
{
    if (n < 1 || n > LG_NERR)
        return -1;
    return lgbcer.entries[n - 1].count;
}

extern "C" int ulterr(void)
{
    return lgbcer.last_error;
}
