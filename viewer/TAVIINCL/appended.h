// The appended document: the blocks that the packaging step writes behind
// the viewer's load image and that the viewer reads back from its own file.
//
//   GlyphBlock       length L1 (32 bits, counts itself), LogoText length t,
//                    glyph count g, g x (code + 16 bitmap rows), LogoText
//   LogoScreenBlock  length L2 (32 bits, counts itself, 4 = no logo screen),
//                    runs: byte 0, attribute byte, text up to the next 0
//   DocumentHeader   header length 12 + 4 x (N + 1), line count N (16 bits),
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
    std::vector<std::string> lines;        // without terminators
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

// The lines of a text with LF or CR LF line ends; a last line without a line
// end still counts, and a final line end adds no empty line.
std::vector<std::string> split_lines(std::string_view text);

// The GlyphBlock alone (also the layout of the development glyph file).
EncodeResult encode_glyph_block(const GlyphSet& glyphs);
// The whole appended document. Refuses anything beyond the format's limits.
EncodeResult encode_document(const DocumentSource& source);

// ---- Reading ----------------------------------------------------------------

// A GlyphBlock from the first bytes of `bytes` (more may follow).
GlyphResult read_glyph_block(std::string_view bytes);

// The appended document from `appended`, the bytes from the end of the load
// image to the end of the file; `image_end` is that end's file offset, from
// which TextStart is counted. Never reads outside `appended`.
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
