// zolfa-gf.h -- the graphics-file assembler and dumper as routines, for the
// command line (zolfa-gf-main.cpp) and for tests and fuzzers in process.
//
// gf_assemble reads source line by line and writes the file through a sink
// as it lays it out: its memory does not grow with the file, and a layout
// larger than the limit is refused before any of it is written. gf_dump
// reads any file block by block and writes source as it goes: its memory is
// bounded by a window of a few blocks, whatever the file's size (a command
// longer than the window is dumped as raw bytes). asm(dump(x)) == x for
// every file x within the limit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <istream>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

constexpr int64_t GF_LAYOUT_MAX = (int64_t)256 << 20;   // largest file asm lays out: 256 MB
constexpr size_t  GF_LINE_MAX   = (size_t)1 << 20;      // longest source line, continuations joined

// A fault of a source ("NAME:LINE: what") or of the output.
struct GfError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Where the assembler writes the file: positioned writes (a write past the
// end extends the file with zeros), its size, and a cut or zero extension.
struct GfSink {
    virtual ~GfSink() = default;
    virtual void    write_at(int64_t off, const uint8_t *p, size_t n) = 0;
    virtual int64_t size() const = 0;
    virtual void    resize(int64_t n) = 0;
};

struct GfMemSink : GfSink {
    std::vector<uint8_t> bytes;
    void    write_at(int64_t off, const uint8_t *p, size_t n) override;
    int64_t size() const override { return (int64_t)bytes.size(); }
    void    resize(int64_t n) override { bytes.resize((size_t)n, 0); }
};

// Assembles the source read from src (NAME in messages) into out. Throws
// GfError for a fault of the source or a layout larger than limit bytes.
void gf_assemble(std::istream &src, const std::string &name, GfSink &out, int64_t limit = GF_LAYOUT_MAX);
std::vector<uint8_t> gf_assemble(const std::string &src, int64_t limit = GF_LAYOUT_MAX);

// Dumps the file read from file (NAME in the first line) as source to out.
void gf_dump(std::istream &file, const std::string &name, std::ostream &out);
std::string gf_dump(const std::vector<uint8_t> &file);

extern const char *const gf_usage;
