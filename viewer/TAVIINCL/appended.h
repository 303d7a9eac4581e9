// The appended document: the blocks that the packaging step writes behind
// the viewer's load image and that the viewer reads back from its own file.
//
//   GlyphBlock       length L1 (32 bits, counts itself), LogoText length t,
//                    glyph count g, g x (code + 16 bitmap rows), LogoText
//   LogoScreenBlock  length L2 (32 bits, counts itself, 4 = no logo screen),
//                    runs: byte 0, attribute byte, text up to the next 0
//   DocumentHeader   header length 12 + 4 x (N + 1) (written so, not read),
//                    line count N (16 bits),
//                    widest line (32 bits), terminator (2 bytes, a one-byte
//                    terminator padded with a blank), N + 1 line offsets
//   text             the N lines, each followed by the terminator
//
// Numbers are little-endian two's complement. Stored line offset k (1..N) is
// the 1-based position within the text of line k's first terminator byte;
// offset 0 is 1 - terminator length. In memory each entry is shifted by the
// 0-based file offset of the first text byte (TextStart), so entry k is the
// 1-based file position of that terminator byte.
//
// The writer (the packaging step) and the reader (the viewer) share this one
// definition; both keep the limits below, and the reader reports a damaged
// document as a result instead of reading past its end.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tavi {

inline constexpr int kMaxDocumentLines = 16000;
inline constexpr int kMaxGlyphs = 5;
inline constexpr int kMaxLogoText = 255;
inline constexpr int kGlyphRows = 16;
inline constexpr int kGlyphBlockHead = 6;                    // L1, t, g
inline constexpr int kGlyphEntrySize = 1 + kGlyphRows;
inline constexpr int kLogoBlockHead = 4;                     // L2
inline constexpr int kDocumentHeaderHead = 12;               // before the offsets

struct GlyphEntry {
    std::uint8_t code = 0;
    std::array<std::uint8_t, kGlyphRows> rows{};   // top row first, bit 7 leftmost
};

struct GlyphSet {
    std::vector<GlyphEntry> glyphs;   // at most kMaxGlyphs
    std::string logo_text;            // at most kMaxLogoText bytes
};

// One coloured piece of the logo screen.
struct LogoRun {
    std::uint8_t attribute = 7;
    std::string text;
};

// What the packaging step puts behind the load image.
struct DocumentSource {
    GlyphSet glyphs;
    std::string logo_runs;                 // the LogoScreenBlock's runs; empty = no logo screen
    std::string terminator = "\r\n";       // 1 or 2 bytes, no blanks
    std::vector<std::string> lines;        // without terminators, none holding one
};

// A document as the viewer holds it, with the in-memory line-end entries.
struct LoadedDocument {
    GlyphSet glyphs;
    std::string logo_runs;                 // raw runs, empty = no logo screen
    std::int16_t line_count = 0;
    std::int32_t widest_line = 0;
    std::string terminator;                // trailing blanks removed
    std::int16_t terminator_length = 0;
    std::int32_t text_start = 0;           // 0-based file offset of the first text byte
    std::vector<std::int32_t> line_ends;   // entries 0..N, each stored entry + text_start
};

// A result: ok, or a message naming what is wrong.
struct DocumentError {
    bool ok = true;
    std::string message;
};

struct EncodeResult {
    DocumentError error;
    std::string bytes;
};

struct ReadResult {
    DocumentError error;
    LoadedDocument document;
};

struct GlyphResult {
    DocumentError error;
    GlyphSet glyphs;
};

// ---- Writing ----------------------------------------------------------------

// The line terminator a text uses: that of its first line end (CR LF, LF or
// a CR alone); CR LF for a text without any.
std::string find_terminator(std::string_view text);

struct SplitResult {
    DocumentError error;
    std::vector<std::string> lines;
};
// The lines of a text in which every line ends in `terminator`, bytes as
// they are (a CR or LF that is no part of the terminator stays in its
// line). Refused, naming the line, when the last line has no terminator.
SplitResult split_document(std::string_view text, std::string_view terminator);

// The GlyphBlock alone (also the layout of the development glyph file).
EncodeResult encode_glyph_block(const GlyphSet& glyphs);
// The whole appended document. Refuses anything beyond the format's limits.
EncodeResult encode_document(const DocumentSource& source);

// ---- Reading ----------------------------------------------------------------

// Where the reader finds the appended part: its size, and a read of `count`
// bytes at an offset within it (false unless all of them were read). The
// reader asks only for the blocks, the header and the line offsets, never
// for the text.
struct AppendedBytes {
    std::int64_t size = 0;
    std::function<bool(std::int64_t at, std::size_t count, std::string& out)> read;
    // The same into memory of the caller's (the line-end table is read
    // straight into its place); without it `read` serves.
    std::function<bool(std::int64_t at, std::size_t count, char* out)> read_into;
};
// Over bytes in memory.
AppendedBytes appended_in(std::string_view bytes);

// A GlyphBlock from the first bytes of `bytes` (more may follow). Its
// length field is not used: the counts say what the block holds.
GlyphResult read_glyph_block(std::string_view bytes);
// The GlyphBlock at `at` within the appended part.
GlyphResult read_glyph_block(const AppendedBytes& appended, std::int64_t at);

// The appended document, the bytes from the end of the load image to the
// end of the file; `image_end` is that end's file offset, from which
// TextStart is counted. Every block, the header and every line offset are
// checked to lie inside the appended part; the text is not read.
ReadResult read_document(const AppendedBytes& appended, std::int64_t image_end);
ReadResult read_document(std::string_view appended, std::int64_t image_end);

// The logo screen's runs. `first_byte_bad` is set (and nothing returned) when
// the runs do not open with a byte 0, which the viewer reports on the screen.
struct LogoRuns {
    bool first_byte_bad = false;
    std::vector<LogoRun> runs;
};
LogoRuns split_logo_runs(std::string_view runs);

// Little-endian fields, shared by both sides.
std::uint32_t get_u32(std::string_view bytes, std::size_t at);
std::uint16_t get_u16(std::string_view bytes, std::size_t at);
void put_u32(std::string& out, std::uint32_t value);
void put_u16(std::string& out, std::uint16_t value);

}  // namespace tavi
