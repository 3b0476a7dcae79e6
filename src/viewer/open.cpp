// open.cpp -- opening a graphics file: identification check, header
// messages, the user's confirmation; and the byte-group conversions of the
// file's little-endian integers.
// The driver calls lgapre after every options dialogue that left no file in
// use and repeats the dialogue on results 1 to 3.
// Records: lgbcfi (name, page count, open flag), lgbcio.gfile, lgfile
// (block 1 lands in lgfile.block), zolhdr.gfile_ident, lgbcer.entries.
#include "viewer/zolint.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/genrle.h"
#include "core/zolcmn.h"
#include "input/stpiot.h"
#include "core/gfile.h"

//-----------------------------------------------------------------------------
// [SECTION] Messages
//-----------------------------------------------------------------------------
constexpr int MSG_OPENED   = 56;
constexpr int MSG_INFO     = 58;
constexpr int MSG_STAMP    = 59;
constexpr int MSG_NO_COUNT = 60;
constexpr int MSG_ASK      = 61;
constexpr int MSG_HAD_ERR  = 62;
constexpr int MSG_PAGES    = 63;
constexpr int MSG_ERR_UNKNOWN = 104; // the header names an error number we do not know
constexpr int MSG_CANNOT_OPEN = 129; // at the start: the file cannot be opened, and why
constexpr int MSG_REASON      = 130; // after error 31: the system's reason
constexpr int MSG_NOT_REGULAR = 131; // the file is a pipe, a device or a directory

//-----------------------------------------------------------------------------
// [SECTION] Byte groups
//-----------------------------------------------------------------------------
// - lg2cti()  unsigned 16-bit little-endian to int
// - lg4ctl()  unsigned 32-bit little-endian to a 64-bit int (never negative)
// - lgit2c()  int to two bytes: remainder, then quotient by 256
// - lgli4c()  64-bit int to four bytes the same way
// Quotient and remainder truncate toward zero (-1 gives FF 00, -256 gives
// 00 FF); the magnitude is worked in unsigned arithmetic so that no input
// overflows.

int lg2cti(const uint8_t *p)
{
    return (int)gf_load2(p);
}

int64_t lg4ctl(const uint8_t *p)
{
    return (int64_t)gf_load4(p);
}

namespace {

// Writes k bytes of n: byte i is the remainder of the i-th truncating
// division by 256, reduced to its low 8 bits.
void lg_put_bytes(uint64_t mag, bool neg, uint8_t *p, int k)
{
    for (int i = 0; i < k; ++i) {
        uint64_t r = mag % 256u;
        mag /= 256u;
        p[i] = (uint8_t)(neg ? 0u - r : r);   // -r modulo 256 for a negative n
    }
}

} // namespace

void lgit2c(int n, uint8_t *p)
{
    bool neg = n < 0;
    uint64_t mag = neg ? 0u - (uint64_t)(int64_t)n : (uint64_t)n;
    lg_put_bytes(mag, neg, p, 2);
}

void lgli4c(int64_t n, uint8_t *p)
{
    bool neg = n < 0;
    uint64_t mag = neg ? 0u - (uint64_t)n : (uint64_t)n;
    lg_put_bytes(mag, neg, p, 4);
}

//-----------------------------------------------------------------------------
// [SECTION] Opening
//-----------------------------------------------------------------------------
// - lgapre()          open the named file: one of the OPEN_ results
// - lg_gfile_check()  say at the start that the named file will not open
// The block reader seeks to the pages it looks for, so a graphics file must be
// a regular file: a pipe would hand out the wrong blocks after a search, and
// opening a pipe that no one writes would wait for ever. Anything else is
// refused before it is opened (and once more after, when it changed between).

namespace {

bool lg_regular(const struct stat &st)
{
    return S_ISREG(st.st_mode);
}

// Error 31 and what it does not say: the reason, or that the file is no
// regular file (reason nullptr). OPEN_FAILED.
int lg_open_failed(const char *reason)
{
    lgerr(ERR_OPEN, lgbcfi.file_name);
    if (reason)
        lgwmsg(MSG_REASON, reason);
    else
        lgwmsg(MSG_NOT_REGULAR, lgbcfi.file_name);
    return OPEN_FAILED;
}

// The named file opened for reading as a regular file, or nullptr with
// *reason the system's (nullptr: it is no regular file). Opened without
// waiting, so that a pipe found only now is refused, not waited for.
FILE *lg_open_regular(const char *name, const char **reason)
{
    struct stat st;
    *reason = nullptr;
    if (stat(name, &st) == 0 && !lg_regular(st))
        return nullptr;
    int fd = open(name, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        *reason = std::strerror(errno);
        return nullptr;
    }
    int flags = fcntl(fd, F_GETFL);
    if (fstat(fd, &st) != 0 || !lg_regular(st) || flags < 0 ||
        fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        close(fd);
        return nullptr;
    }
    FILE *f = fdopen(fd, "rb");
    if (!f) {
        *reason = std::strerror(errno);
        close(fd);
        return nullptr;
    }
    static char buf[1 << 16];                    // one file open at a time: a large file in
    std::setvbuf(f, buf, _IOFBF, sizeof buf);    //   few reads (a seek in it reads nothing)
    return f;
}

// Closes the graphics file, whether it was accepted or only left open.
void lg_close_gfile()
{
    if (lgbcio.gfile)
        fclose(lgbcio.gfile);
    lgbcio.gfile = nullptr;
    lgbcfi.file_open = 0;
}

// Identification check: the six bytes must repeat the data file's, as
// 7-bit characters (a byte of 0x80 or above never matches).
bool lg_ident_ok(const uint8_t *hdr)
{
    for (int i = 0; i < GF_IDENT_LEN; ++i) {
        uint8_t b = hdr[GF_HDR_IDENT + i];
        if (b >= 0x80 || b != (uint8_t)zolhdr.gfile_ident[i])
            return false;
    }
    return true;
}

} // namespace

int lgapre()
{
    char t1[12], t2[12], t3[12], t4[12], t5[12], t6[12];

    lg_close_gfile();
    const char *reason;
    lgbcio.gfile = lg_open_regular(lgbcfi.file_name, &reason);
    if (!lgbcio.gfile)
        return lg_open_failed(reason);
    lgfile.next_block = 1;
    lgfile.block_pos = 1;
    std::memset(lgfile.block, 0, sizeof lgfile.block);   // a short file leaves no stale header
    lgwmsg(MSG_OPENED, lgbcfi.file_name);

    lglegf();
    const uint8_t *hdr = lgfile.block;
    if (!lg_ident_ok(hdr)) {
        lgerr(ERR_OPEN_FOREIGN, lgbcfi.file_name);
        lg_close_gfile();
        return OPEN_FOREIGN;
    }

    snprintf(t1, sizeof t1, "%d", hdr[GF_HDR_INFO]);
    snprintf(t2, sizeof t2, "%d", hdr[GF_HDR_INFO + 1]);
    lgwmsg(MSG_INFO, t1, t2);

    int yy = hdr[GF_HDR_STAMP_YY];
    if (yy > 99)
        yy -= 100;
    snprintf(t1, sizeof t1, "%d", hdr[GF_HDR_STAMP]);
    snprintf(t2, sizeof t2, "%d", hdr[GF_HDR_STAMP + 1]);
    snprintf(t3, sizeof t3, "%02d", yy);
    snprintf(t4, sizeof t4, "%02d", hdr[GF_HDR_STAMP + 3]);
    snprintf(t5, sizeof t5, "%02d", hdr[GF_HDR_STAMP + 4]);
    snprintf(t6, sizeof t6, "%02d", hdr[GF_HDR_STAMP + 5]);
    lgwmsg(MSG_STAMP, t1, t2, t3, t4, t5, t6);

    int64_t count = lg4ctl(hdr + GF_HDR_COUNT);
    lgbcfi.page_count = lg4ctl(hdr + GF_HDR_PAGES);   // also when not accepted: page commands need it
    if (count == 0) {
        lgwmsg(MSG_NO_COUNT);
        return OPEN_NO_COUNT;                       // stays open, not accepted
    }

    lgwmsg(MSG_ASK);
    char answer[4] = {0};
    char term = 0;
    lg_read_entry(answer, (int)sizeof answer, &term);
    uint8_t yes = 0;
    if (lgvrfs(answer, 0, &yes) < 0 || !yes) {
        lg_close_gfile();
        return OPEN_DECLINED;
    }

    snprintf(t1, sizeof t1, "%lld", (long long)lgbcfi.page_count);
    snprintf(t2, sizeof t2, "%lld", (long long)count);
    lgwmsg(MSG_PAGES, t1, t2);

    int e = lg2cti(hdr + GF_HDR_ERROR);
    if (e >= 1 && e <= LG_NERR) {
        lgwmsg(MSG_HAD_ERR);
        lgwmsg(lgbcer.entries[e - 1].control & ERRW_MSG);
    } else if (e > LG_NERR) {
        snprintf(t1, sizeof t1, "%d", e);
        lgwmsg(MSG_ERR_UNKNOWN, t1);       // no table entry: say so, with the number
    }

    lgbcfi.file_open = 1;
    return OPEN_OK;
}

void lg_gfile_check()
{
    const char *name = lgbcfi.file_name;
    struct stat st;
    if (stat(name, &st) != 0 || access(name, R_OK) != 0)
        lgwmsg(MSG_CANNOT_OPEN, name, std::strerror(errno));
    else if (!lg_regular(st))
        lgwmsg(MSG_NOT_REGULAR, name);
}
