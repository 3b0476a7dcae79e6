// zolfa-gf-main.cpp -- the command line of the graphics-file assembler and
// dumper.
//
//   zolfa-gf asm SRC -o OUT     readable source (.gfs) to a graphics file
//   zolfa-gf dump FILE          any graphics file, also a damaged one, to source
//   zolfa-gf --help             the source format
//   zolfa-gf --version          the version
//
// A fault of the source ("FILE:LINE: what"), a layout over the limit or a
// file that cannot be read or written ends the tool with status 1. asm lays
// the file out under a temporary name beside OUT and renames it onto OUT
// when all of it is written (lg_out_open): a failure leaves OUT as it was.
// A device or a pipe as OUT gets the file only once it is complete (laid out
// in an unnamed temporary file first) and is never removed.
#include <cerrno>
#include <cstdio>
#include <algorithm>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <fstream>
#include <iostream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "core/outfil.h"
#include "zolfa-gf.h"

namespace {

// The output file, written in place by positioned writes; writes that
// follow each other are gathered into one.
struct FileSink : GfSink {
    int fd = -1;
    int64_t len = 0;                    // the file's size, the gathered bytes included
    int64_t pend_off = 0;               // where the gathered bytes go
    std::vector<uint8_t> pend;
    std::string name;

    [[noreturn]] void fault() { throw GfError("cannot write " + name + ": " + std::strerror(errno)); }

    void put(int64_t off, const uint8_t *p, size_t n)
    {
        size_t done = 0;
        while (done < n) {
            ssize_t w = pwrite(fd, p + done, n - done, (off_t)(off + (int64_t)done));
            if (w < 0 && errno == EINTR)
                continue;
            if (w <= 0)
                fault();
            done += (size_t)w;
        }
    }
    void flush()
    {
        if (!pend.empty())
            put(pend_off, pend.data(), pend.size());
        pend_off += (int64_t)pend.size();
        pend.clear();
    }

    void write_at(int64_t off, const uint8_t *p, size_t n) override
    {
        if (off != pend_off + (int64_t)pend.size()) {   // not where the last write ended
            flush();
            pend_off = off;
        }
        pend.insert(pend.end(), p, p + n);
        len = std::max(len, off + (int64_t)n);
        if (pend.size() >= 65536)
            flush();
    }
    int64_t size() const override { return len; }
    void resize(int64_t n) override
    {
        flush();
        if (ftruncate(fd, (off_t)n) != 0)
            fault();
        len = n;
        pend_off = n;
    }
};

// Copies the laid-out file from its start to a device or a pipe.
void copy_out(FILE *from, FILE *to, const std::string &name)
{
    std::rewind(from);
    static char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, from)) > 0)
        if (std::fwrite(buf, 1, n, to) != n)
            throw GfError("cannot write " + name + ": " + std::strerror(errno));
    if (std::ferror(from))
        throw GfError("cannot read the temporary file: " + std::string(std::strerror(errno)));
}

int assemble(const char *src, const char *dst)
{
    std::ifstream in(src, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "zolfa-gf: cannot read %s\n", src);
        return 1;
    }
    lg_outfile out;
    if (int e = lg_out_open(&out, dst)) {
        std::fprintf(stderr, "zolfa-gf: cannot write %s: %s\n", dst, std::strerror(e));
        return 1;
    }
    FILE *work = out.direct ? std::tmpfile() : out.f;   // a device takes the bytes in order
    if (!work) {
        std::fprintf(stderr, "zolfa-gf: cannot make a temporary file: %s\n", std::strerror(errno));
        lg_out_abandon(&out);
        return 1;
    }
    FileSink sink;
    sink.name = dst;
    sink.fd = fileno(work);
    try {
        gf_assemble(in, src, sink);
        sink.flush();
        if (out.direct)
            copy_out(work, out.f, dst);
    } catch (...) {
        if (out.direct)
            std::fclose(work);
        lg_out_abandon(&out);                   // the temporary file only
        throw;
    }
    if (out.direct)
        std::fclose(work);
    if (int e = lg_out_close(&out)) {
        std::fprintf(stderr, "zolfa-gf: cannot write %s: %s\n", dst, std::strerror(e));
        return 1;
    }
    return 0;
}

int dump(const char *file)
{
    struct stat st;
    if (stat(file, &st) == 0 && S_ISDIR(st.st_mode)) {
        std::fprintf(stderr, "zolfa-gf: %s is a directory\n", file);
        return 1;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "zolfa-gf: cannot read %s\n", file);
        return 1;
    }
    gf_dump(in, file, std::cout);
    std::cout.flush();
    if (!std::cout) {
        std::fprintf(stderr, "zolfa-gf: cannot write the dump\n");
        return 1;
    }
    if (in.bad()) {
        std::fprintf(stderr, "zolfa-gf: cannot read %s\n", file);
        return 1;
    }
    return 0;
}

// 0 when what went to standard output arrived, else 1 with a message.
int written(const char *what)
{
    if (std::fflush(stdout) == 0 && !std::ferror(stdout))
        return 0;
    std::fprintf(stderr, "zolfa-gf: cannot write %s: %s\n", what, std::strerror(errno));
    return 1;
}

int run(int argc, char **argv)
{
    std::string cmd = argc > 1 ? argv[1] : "";
    if (cmd == "--help" || cmd == "-h" || cmd == "help") {
        std::fputs(gf_usage, stdout);
        return written("the help text");
    }
    if (cmd == "--version") {
        std::printf("zolfa-gf (ZoLfA) %s\n", ZOLFA_VERSION);
        return written("the version");
    }
    if (cmd == "asm" && argc == 5 && std::string(argv[3]) == "-o")
        return assemble(argv[2], argv[4]);
    if (cmd == "dump" && argc == 3)
        return dump(argv[2]);
    std::fputs(gf_usage, stderr);
    return 2;
}

}  // namespace

// A fault of the source, and anything the standard library throws, ends the
// tool with a message instead of an abort.
int main(int argc, char **argv)
{
    std::ios::sync_with_stdio(false);
    try {
        return run(argc, argv);
    } catch (const GfError &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "zolfa-gf: %s\n", e.what());
        return 1;
    }
}
