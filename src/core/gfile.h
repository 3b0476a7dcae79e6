// gfile.h -- the graphics-file format: blocks, header block, block flags,
// page header, command codes, record sizes and the compact value groups.
// The one home of the format: the library's writer, the block reader, the
// page search, the interpreter and its decoders, the opening checks, the
// assembler and dumper (tools/zolfa-gf), the fuzzer, the benchmarks and the
// tests all include it. It sits in core, below everything that reads or
// writes the format, and depends on nothing: constants and inline routines
// only, so that the tools use it without the library.
#pragma once

#include <cstdint>

//-----------------------------------------------------------------------------
// [SECTION] Blocks and the header block
//-----------------------------------------------------------------------------
// A file is a run of 256-byte blocks, counted from 1. Block 1 is the header
// block; in every later block byte 0 is the block flag and bytes 1..255 carry
// the command stream, which runs on from one block into the next.
constexpr int GF_BLOCK       = 256;   // bytes per block
constexpr int GF_FIRST_BYTE  = 1;     // first stream byte of a block (byte 0: its flag)
constexpr int GF_LAST_BYTE   = 255;   // last stream byte of a block
constexpr int GF_PAYLOAD     = 255;   // stream bytes per block
constexpr int GF_FIRST_PAGE  = 2;     // block in which the first page begins

// Byte offsets in the header block.
constexpr int GF_HDR_IDENT    = 2;    // 2..7 identification, as zolfa.dat's gfile_ident
constexpr int GF_IDENT_LEN    = 6;    // bytes of the identification
constexpr int GF_HDR_INFO     = 8;    // 8, 9 two numbers shown on opening (program, format)
constexpr int GF_PROGRAM_LIBRARY = 1; // byte 8: the library's writer made the file
constexpr int GF_FORMAT       = 1;    // byte 9: the format this header describes
constexpr int GF_HDR_STAMP    = 32;   // 32..37 day, month, year, hour, minute, second
constexpr int GF_HDR_STAMP_YY = 34;   // the year byte: above 99 it counts from 1900
constexpr int GF_HDR_COUNT    = 246;  // u32: a count; 0 means "not to be accepted"
constexpr int GF_HDR_PAGES    = 250;  // u32: number of pages
constexpr int GF_HDR_ERROR    = 254;  // u16: error reported while the file was written

// Block flags: the flag of a block repeats the code of what happens in it.
constexpr int GF_FLAG_INSIDE = 0;     // a block inside a page
constexpr int GF_FLAG_START  = 2;     // a page begins here and goes on
constexpr int GF_FLAG_END    = 3;     // a page ends here (and may begin here too)
constexpr int GF_FLAG_LAST   = 7;     // the file's last page ends here
constexpr int GF_FLAG_FINAL  = 63;    // a last page for the search; reading goes on

//-----------------------------------------------------------------------------
// [SECTION] Pages and command codes
//-----------------------------------------------------------------------------
// A page begins at byte 1 of a block with its header, the page-start code
// and the page number (low byte, then high byte), and ends with an end code
// (3, 7 or 63). Operands follow their code as bytes, strings ended by 0, or
// compact groups.
constexpr int GF_CMD_SIZE     = 1;    // page size: one group of two values
constexpr int GF_CMD_START    = 2;    // page start (page header only)
constexpr int GF_CMD_END      = 3;    // end of a page
constexpr int GF_CMD_NOP      = 5;    // no operation
constexpr int GF_CMD_MESSAGE  = 6;    // message for the user: a string of at most 127 bytes
constexpr int GF_CMD_LAST     = 7;    // end of the file's last page
constexpr int GF_CMD_MOVE     = 8;    // point lists 8..12: groups of x, y, then a list end
constexpr int GF_CMD_LINE     = 9;    //   polyline
constexpr int GF_CMD_DOTS     = 10;   //   dots
constexpr int GF_CMD_MARKS    = 11;   //   markers
constexpr int GF_CMD_DASH     = 12;   //   dashed polyline
constexpr int GF_CMD_LTYPE    = 13;   // line type: value bytes, 0-ended
constexpr int GF_CMD_MARKER   = 14;   // marker: a byte, then a group of size and angle
constexpr int GF_CMD_PEN      = 15;   // pen: a byte
constexpr int GF_CMD_TEXTSIZE = 16;   // text size and direction: a group of two values
constexpr int GF_CMD_ALPHABET = 17;   // alphabet set: eight bytes
constexpr int GF_CMD_TEXT     = 18;   // text to draw: a string
constexpr int GF_CMD_HTAB     = 19;   // horizontal tab stops: 33 groups of one value
constexpr int GF_CMD_VTAB     = 20;   // vertical tab stops: the same
constexpr int GF_CMD_CPITCH   = 21;   // character pitch: a byte
constexpr int GF_CMD_LPITCH   = 22;   // line pitch: a byte
constexpr int GF_CMD_MARGINS  = 23;   // text margins: four groups of one value
constexpr int GF_CMD_SLANT    = 24;   // character slant: a group of one value
constexpr int GF_CMD_SHAPE    = 25;   // character shape ratio: a group of one value
constexpr int GF_CMD_KEEP     = 26;   // no operation that keeps a page size allowed
constexpr int GF_CMD_FINAL    = 63;   // end of a last page for the search

constexpr int GF_PAGE_HEADER = 3;     // bytes of a page header
constexpr int GF_PAGE_BODY   = GF_FIRST_BYTE + GF_PAGE_HEADER;   // block byte of a page's
                                      // first command
constexpr int GF_MSG_MAX     = 128;   // bytes of a message record, its 0 included
constexpr int GF_LTYPE_MAX   = 11;    // bytes of a line type read at most (ten values, 0)
constexpr int GF_LTYPE_GAP   = 0x80;  // line-type byte: bit 7 set for a gap,
constexpr int GF_LTYPE_LEN   = 0x7F;  //   bits 0-6 the length (0 ends the record)
constexpr int GF_ALPHABET_LEN = 8;    // bytes of an alphabet-set record
constexpr int GF_NTAB        = 33;    // groups of a tab record
constexpr int GF_NMARGIN     = 4;     // groups of a margin record
constexpr double GF_FIXED    = 0.0001220703125;   // 1 / 8192: sizes and angles of 14, 16

// Whether code is one of a page's end codes.
constexpr bool gf_is_end(int code)
{
    return code == GF_CMD_END || code == GF_CMD_LAST || code == GF_CMD_FINAL;
}

//-----------------------------------------------------------------------------
// [SECTION] Compact value groups
//-----------------------------------------------------------------------------
// - gf_width()    bytes of value i of a descriptor
// - gf_width_of() bytes the assembler gives a value
// - gf_load2(), gf_load4(), gf_store4()   little-endian integers
// - gf_values()   the values of a group read straight from a buffer
//
// A group is a descriptor byte and up to three unsigned values: bits 2i and
// 2i+1 of the descriptor give the byte count (0..3) of value i, whose bytes
// follow, low byte first. A descriptor of 64 or more ends a point or tab list
// (the assembler writes 255).
constexpr int      GF_LIST_END      = 64;     // descriptors from here up end a list
constexpr uint8_t  GF_LIST_END_BYTE = 0xFF;   // the list end the assembler writes
constexpr uint32_t GF_VALUE_MAX     = 0xFFFFFF;   // largest value (three bytes)
constexpr int      GF_GROUP_VALUES  = 3;      // values of one group at most
constexpr int      GF_GROUP_MAX     = 10;     // bytes of the longest group
// A group whose descriptor stands at block byte GF_GROUP_LAST or before lies
// in the block, and so does a four-byte load at any of its values.
constexpr int      GF_GROUP_LAST    = GF_BLOCK - 1 - GF_GROUP_MAX;

// Bytes of value i (0..2) of the group with descriptor d.
constexpr int gf_width(unsigned d, int i)
{
    return (int)((d >> (2 * i)) & 3);
}

// Bytes the assembler gives the value v: none for 0, else as few as hold it.
constexpr int gf_width_of(uint32_t v)
{
    return v == 0 ? 0 : v <= 0xFF ? 1 : v <= 0xFFFF ? 2 : 3;
}

// Unsigned little-endian integers of two and four bytes, and the four bytes of one.
inline uint32_t gf_load2(const uint8_t *p)
{
    return (uint32_t)p[0] | (uint32_t)p[1] << 8;
}

inline uint32_t gf_load4(const uint8_t *p)
{
    return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
}

inline void gf_store4(uint8_t *p, uint32_t v)
{
    for (int k = 0; k < 4; ++k)
        p[k] = (uint8_t)(v >> (8 * k));
}

inline constexpr uint32_t GF_WIDTH_MASK[4] = {0, 0xFF, 0xFFFF, 0xFFFFFF};   // by width

// The count values (at most three) of the group whose descriptor d (below
// GF_LIST_END) stood just before b, into v (integers or reals); the byte
// after the group. Each value is loaded as four bytes and masked to its
// width, without a branch: b[0] .. b[GF_GROUP_MAX - 1] must lie in the
// caller's buffer.
template <class T>
inline const uint8_t *gf_values(const uint8_t *b, unsigned d, int count, T *v)
{
    for (int i = 0; i < count; ++i) {
        unsigned n = d & 3;
        v[i] = (T)(gf_load4(b) & GF_WIDTH_MASK[n]);
        b += n;
        d >>= 2;
    }
    return b;
}
