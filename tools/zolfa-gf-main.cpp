// zolfa-gf-main.cpp -- the command line of the graphics-file assembler and
// dumper.
//
//   zolfa-gf asm SRC -o OUT     readable source (.gfs) to a graphics file
//   zolfa-gf dump FILE          any graphics file, also a damaged one, to source
//   zolfa-gf --help             the source format
//
// A fault of the source ("FILE:LINE: what"), a layout over the limit or a
// file that cannot be read or written ends the tool with status 1; asm then
// leaves no output file behind.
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

int assemble(const char *src, const char *dst)
{
    std::ifstream in(src, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "zolfa-gf: cannot read %s\n", src);
        return 1;
    }
    FileSink out;
    out.name = dst;
    out.fd = open(dst, O_WRONLY | O_CREAT | O_TRUNC, 0666);
    if (out.fd < 0) {
        std::fprintf(stderr, "zolfa-gf: cannot write %s\n", dst);
        return 1;
    }
    try {
        gf_assemble(in, src, out);
        out.flush();
    } catch (...) {
        close(out.fd);
        unlink(dst);                            // no half-written file
        throw;
    }
    if (close(out.fd) != 0) {
        std::fprintf(stderr, "zolfa-gf: cannot write %s\n", dst);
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

int run(int argc, char **argv)
{
    std::string cmd = argc > 1 ? argv[1] : "";
    if (cmd == "--help" || cmd == "-h" || cmd == "help") {
        std::fputs(gf_usage, stdout);
        return 0;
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
