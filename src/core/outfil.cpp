// outfil.cpp -- files written whole or not at all (see outfil.h).
// The kind of the name is asked of stat, which follows every link (also the
// kernel's own, such as /dev/stdout): a directory is refused, anything that
// is not a regular file is opened for writing as it stands. A regular file
// and a name not there yet get a temporary file ".NAME.XXXXXX" beside the
// name that the symlinks lead to, with the mode the file would have had:
// an existing file's mode and owner, else 0666 less the umask.
#include "core/outfil.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int LG_OUT_HOPS = 40;        // symlinks followed before ELOOP
constexpr int LG_OUT_BASE = 200;       // bytes of the name kept in the temporary name
constexpr int LG_OUT_TRIES = 100;      // looks at a name that other writers keep replacing

// Copies the first n bytes of s and a NUL to dst of size bytes; false when
// they do not fit.
bool lg_out_copy(char *dst, size_t size, const char *s, size_t n)
{
    if (n >= size)
        return false;
    std::memcpy(dst, s, n);
    dst[n] = 0;
    return true;
}

// The name that path stands for: each symlink of its last part followed, a
// relative target read from the link's directory. 0 or an errno value.
int lg_out_follow(const char *path, char *dst, size_t size)
{
    if (!lg_out_copy(dst, size, path, std::strlen(path)))
        return ENAMETOOLONG;
    for (int hops = 0;; ++hops) {
        struct stat st;
        if (lstat(dst, &st) != 0)
            return errno == ENOENT ? 0 : errno;   // a name not there yet
        if (!S_ISLNK(st.st_mode))
            return 0;
        if (hops == LG_OUT_HOPS)
            return ELOOP;
        char link[4096];
        ssize_t n = readlink(dst, link, sizeof link);
        if (n < 0)
            return errno;
        if ((size_t)n >= sizeof link)
            return ENAMETOOLONG;
        const char *slash = std::strrchr(dst, '/');
        size_t keep = (link[0] == '/' || !slash) ? 0 : (size_t)(slash - dst) + 1;
        if (keep + (size_t)n >= size)
            return ENAMETOOLONG;
        std::memcpy(dst + keep, link, (size_t)n);
        dst[keep + n] = 0;
    }
}

// The mode a file made now gets: 0666 less the process's umask.
mode_t lg_out_new_mode()
{
    mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

// Opens the temporary file for o->path; st is the existing file, or null.
int lg_out_temp(lg_outfile *o, const struct stat *st)
{
    const char *slash = std::strrchr(o->path, '/');
    size_t dir = slash ? (size_t)(slash - o->path) + 1 : 0;
    const char *base = o->path + dir;
    size_t blen = std::strlen(base);
    if (blen == 0)
        return EISDIR;                       // "dir/": no file name
    if (blen > LG_OUT_BASE)
        blen = LG_OUT_BASE;
    if (dir + 1 + blen + 8 >= sizeof o->tmp)
        return ENAMETOOLONG;
    std::memcpy(o->tmp, o->path, dir);
    o->tmp[dir] = '.';
    std::memcpy(o->tmp + dir + 1, base, blen);
    std::memcpy(o->tmp + dir + 1 + blen, ".XXXXXX", 8);
    int fd = mkostemp(o->tmp, O_CLOEXEC);
    if (fd < 0) {
        int e = errno;
        o->tmp[0] = 0;
        return e;
    }
    if (st) {
        if (st->st_uid != geteuid() || st->st_gid != getegid())
            (void)!fchown(fd, st->st_uid, st->st_gid);   // kept where we may
        (void)!fchmod(fd, st->st_mode & 07777);
    } else {
        (void)!fchmod(fd, lg_out_new_mode());             // mkstemp's is 0600
    }
    o->f = fdopen(fd, "wb");
    if (!o->f) {
        int e = errno;
        close(fd);
        unlink(o->tmp);
        o->tmp[0] = 0;
        return e;
    }
    return 0;
}

// Opens a device or a pipe in place: no creation, no truncation.
int lg_out_direct(lg_outfile *o, const char *path)
{
    if (!lg_out_copy(o->path, sizeof o->path, path, std::strlen(path)))
        return ENAMETOOLONG;
    int fd = open(path, O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    struct stat st;
    if (fstat(fd, &st) != 0 || S_ISREG(st.st_mode) || S_ISDIR(st.st_mode)) {
        close(fd);                           // replaced under us by a file: not ours to write over
        return EBUSY;
    }
    o->f = fdopen(fd, "wb");
    if (!o->f) {
        int e = errno;
        close(fd);
        return e;
    }
    o->direct = 1;
    return 0;
}

} // namespace

//-----------------------------------------------------------------------------
// [SECTION] Routines
//-----------------------------------------------------------------------------
// - lg_out_open()     the stream for a name: a temporary file, or the device
// - lg_out_close()    the file complete under its name
// - lg_out_abandon()  the file given up, the old one left as it was
// - lg_out_rename()   the file being written to go under another name

int lg_out_open(lg_outfile *o, const char *path)
{
    std::memset(o, 0, sizeof *o);
    if (!path || !*path)
        return ENOENT;
    // Another writer may rename its file onto the name between the looks:
    // then the name is looked at again.
    for (int tries = 0;; ++tries) {
        struct stat st;
        bool exists = stat(path, &st) == 0;
        if (!exists && errno != ENOENT)
            return errno;
        if (exists && S_ISDIR(st.st_mode))
            return EISDIR;
        if (exists && !S_ISREG(st.st_mode))
            return lg_out_direct(o, path);
        int e = lg_out_follow(path, o->path, sizeof o->path);
        if (e)
            return e;
        if (exists) {                        // the name found must be the file stat saw
            struct stat at;
            if (lstat(o->path, &at) != 0)
                return ENOENT;               // e.g. a deleted file behind /dev/stdout
            if (at.st_dev != st.st_dev || at.st_ino != st.st_ino) {
                if (tries < LG_OUT_TRIES)
                    continue;                // replaced meanwhile
                return EBUSY;
            }
        }
        return lg_out_temp(o, exists ? &st : nullptr);
    }
}

int lg_out_close(lg_outfile *o)
{
    if (!o->f)
        return EBADF;
    int err = 0;
    errno = 0;
    if (std::fflush(o->f) != 0 || std::ferror(o->f))
        err = errno ? errno : EIO;
    if (!err && !o->direct && fsync(fileno(o->f)) != 0)
        err = errno;
    if (std::fclose(o->f) != 0 && !err)
        err = errno ? errno : EIO;
    o->f = nullptr;
    if (!o->direct) {
        if (!err && std::rename(o->tmp, o->path) != 0)
            err = errno;
        if (err)
            unlink(o->tmp);
        o->tmp[0] = 0;
    }
    return err;
}

void lg_out_abandon(lg_outfile *o)
{
    if (o->f)
        std::fclose(o->f);
    o->f = nullptr;
    if (!o->direct && o->tmp[0])
        unlink(o->tmp);
    o->tmp[0] = 0;
}

// The temporary file of the new name is made as lg_out_open makes it (its
// mode and owner those of the file it replaces); in the same directory ours
// takes its place under its name, elsewhere (a link into another directory,
// a device, a pipe) our bytes are copied into it.
int lg_out_rename(lg_outfile *o, const char *path)
{
    if (!o->f || o->direct)
        return EBADF;
    lg_outfile n;
    int e = lg_out_open(&n, path);
    if (e) {
        lg_out_abandon(o);
        return e;
    }
    const char *a = std::strrchr(o->tmp, '/'), *b = std::strrchr(n.tmp, '/');
    size_t da = a ? (size_t)(a - o->tmp) : 0, db = b ? (size_t)(b - n.tmp) : 0;
    struct stat want, have;
    if (!n.direct && da == db && std::memcmp(o->tmp, n.tmp, da) == 0 && fstat(fileno(n.f), &want) == 0 &&
        fstat(fileno(o->f), &have) == 0) {
        if (want.st_uid != have.st_uid || want.st_gid != have.st_gid)
            (void)!fchown(fileno(o->f), want.st_uid, want.st_gid);
        (void)!fchmod(fileno(o->f), want.st_mode & 07777);
        if (std::rename(o->tmp, n.tmp) == 0) {   // n's empty file goes with its stream
            std::fclose(n.f);
            std::memcpy(o->path, n.path, sizeof o->path);
            std::memcpy(o->tmp, n.tmp, sizeof o->tmp);
            return 0;
        }
    }
    e = 0;
    errno = 0;
    if (std::fflush(o->f) != 0)
        e = errno ? errno : EIO;
    char buf[65536];
    for (off_t at = 0; !e;) {
        ssize_t k = pread(fileno(o->f), buf, sizeof buf, at);
        if (k < 0)
            e = errno;
        if (k <= 0)
            break;
        if (std::fwrite(buf, 1, (size_t)k, n.f) != (size_t)k)
            e = errno ? errno : EIO;
        at += k;
    }
    lg_out_abandon(o);
    if (e) {
        lg_out_abandon(&n);
        return e;
    }
    *o = n;
    return 0;
}
