/*
 * Builds the byte layout of a document appended behind a program's load image, and reads it back
 * with each length checked before it is followed. encode_document starts with the glyph block and
 * adds the logo block, the header, the line offsets and the text, while find_terminator and
 * split_document prepare its lines. read_document walks the same blocks by their stored lengths,
 * and read_header and read_entries turn the stored offsets into file positions. Problems travel in
 * a DocumentError, so error.ok has to be looked at before the rest of a result. AppendedBytes
 * hides the source, so the same checks serve an open file and bytes in memory.
 */
#include "TAVIINCL/appended.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>

namespace tavi {
namespace {

// In-memory line ends are signed 32-bit file positions, so the writer and the reader both measure
// sizes in 64 bits against this limit.
constexpr std::int64_t kMaxFilePosition = std::numeric_limits<std::int32_t>::max();

DocumentError fail(std::string message) { return {false, std::move(message)}; }

std::int32_t get_i32(std::string_view bytes, std::size_t at) {
    return static_cast<std::int32_t>(get_u32(bytes, at));
}

// A logo-run format break other than the first byte: a byte 0 with no
// attribute byte after it, at the very end of the runs.
bool logo_runs_cut_short(std::string_view runs) {
    // The bytes 0, 7, 'H', 'i', 0 are cut short, as the 0 at index 4 has nothing behind it. The
    // bytes 0, 0 are complete: the second 0 is skipped as an attribute.
    for (std::size_t i = 0; i < runs.size(); ++i) {
        if (runs[i] != 0) continue;
        if (i + 1 == runs.size()) return true;
        ++i;  // the attribute byte, whatever its value
    }
    return false;
}

DocumentError check_source(const DocumentSource& s) {
    if (s.lines.size() > static_cast<std::size_t>(kMaxDocumentLines))
        return fail("The document has " + std::to_string(s.lines.size()) +
                    " lines; at most " + std::to_string(kMaxDocumentLines) + " fit.");
    if (s.terminator.empty() || s.terminator.size() > 2 ||
        s.terminator.find(' ') != std::string::npos)
        return fail("The line terminator must be one or two bytes and hold no blank.");
    if (!s.logo_runs.empty() && s.logo_runs[0] != 0)
        return fail("The logo screen must open with a byte 0 and an attribute byte.");
    if (logo_runs_cut_short(s.logo_runs))
        return fail("The logo screen ends in a byte 0 without an attribute byte.");
    for (std::size_t k = 0; k < s.lines.size(); ++k) {
        if (s.lines[k].find(s.terminator) != std::string::npos)
            return fail("Line " + std::to_string(k + 1) + " holds the line terminator.");
    }
    return {};
}

}  // namespace

// Low byte first, read as one word.
std::uint32_t get_u32(std::string_view bytes, std::size_t at) {
    // The caller guarantees four bytes at `at`; nothing is checked here. memcpy works at any
    // alignment.
    std::uint32_t v = 0;
    std::memcpy(&v, bytes.data() + at, sizeof v);
    if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap32(v);
    return v;
}

std::uint16_t get_u16(std::string_view bytes, std::size_t at) {
    // char may be signed, so each byte passes through uint8_t: the bytes 80 01 (hex) give 0x0180,
    // where a sign-extended low byte would fill the high byte with ones.
    return static_cast<std::uint16_t>(static_cast<std::uint8_t>(bytes[at]) |
                                      (static_cast<std::uint8_t>(bytes[at + 1]) << 8));
}

void put_u32(std::string& out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

void put_u16(std::string& out, std::uint16_t value) {
    out.push_back(static_cast<char>(value & 0xFF));
    out.push_back(static_cast<char>(value >> 8));
}

std::string find_terminator(std::string_view text) {
    const std::size_t end = text.find_first_of("\r\n");
    // The pair is tested before the single byte, so the CR of a CR LF is not taken for a
    // terminator of its own.
    if (end == std::string_view::npos || text.substr(end, 2) == "\r\n") return "\r\n";
    return std::string(1, text[end]);
}

SplitResult split_document(std::string_view text, std::string_view terminator) {
    SplitResult r;
    // An empty terminator would be found at `start` itself, and the loop below would never
    // advance.
    if (terminator.empty()) {
        r.error = fail("The line terminator must be one or two bytes and hold no blank.");
        return r;
    }
    std::size_t start = 0;
    // After the last terminator `start` equals the text's size, so no empty line is added there:
    // "a\n\nb\n" split at LF gives "a", "" and "b", and an empty text gives no lines.
    while (start < text.size()) {
        const std::size_t end = text.find(terminator, start);
        if (end == std::string_view::npos) {
            r.error = fail("Line " + std::to_string(r.lines.size() + 1) +
                           " does not end in the document's line terminator; the last line needs one too.");
            r.lines.clear();
            return r;
        }
        r.lines.emplace_back(text.substr(start, end - start));
        start = end + terminator.size();
    }
    return r;
}

EncodeResult encode_glyph_block(const GlyphSet& g) {
    EncodeResult r;
    if (g.glyphs.size() > static_cast<std::size_t>(kMaxGlyphs)) {
        r.error = fail("The glyph block has " + std::to_string(g.glyphs.size()) +
                       " glyphs; at most 5 fit.");
        return r;
    }
    if (g.logo_text.size() > static_cast<std::size_t>(kMaxLogoText)) {
        r.error = fail("The logo text has " + std::to_string(g.logo_text.size()) +
                       " bytes; at most 255 fit.");
        return r;
    }
    // Two glyphs and 10 bytes of logo text give 6 + 17 x 2 + 10 = 50. The length counts its own
    // four bytes, so in a whole document it is also the offset of the logo block, and
    // read_document uses it as that.
    std::size_t length = kGlyphBlockHead + kGlyphEntrySize * g.glyphs.size() + g.logo_text.size();
    put_u32(r.bytes, static_cast<std::uint32_t>(length));
    // The two limits tested above let both counts fit in one byte each.
    r.bytes.push_back(static_cast<char>(g.logo_text.size()));
    r.bytes.push_back(static_cast<char>(g.glyphs.size()));
    for (const GlyphEntry& e : g.glyphs) {
        r.bytes.push_back(static_cast<char>(e.code));
        for (std::uint8_t row : e.rows) r.bytes.push_back(static_cast<char>(row));
    }
    r.bytes += g.logo_text;
    return r;
}

EncodeResult encode_document(const DocumentSource& s) {
    // The glyph block is already in r.bytes when check_source or the length test refuses, so bytes
    // being present does not mean that the document is good.
    EncodeResult r = encode_glyph_block(s.glyphs);
    if (!r.error.ok) return r;
    r.error = check_source(s);
    if (!r.error.ok) return r;

    put_u32(r.bytes, static_cast<std::uint32_t>(kLogoBlockHead + s.logo_runs.size()));
    r.bytes += s.logo_runs;

    const std::int64_t n = static_cast<std::int64_t>(s.lines.size());
    const std::int64_t term = static_cast<std::int64_t>(s.terminator.size());
    std::vector<std::int64_t> ends;
    ends.push_back(1 - term);
    std::int64_t widest = 0;
    for (const std::string& line : s.lines) {
        std::int64_t len = static_cast<std::int64_t>(line.size());
        widest = std::max(widest, len);
        ends.push_back(ends.back() + term + len);
    }
    // Tested before the casts to 32 bits below. The entries rise from line to line, so the last
    // one bounds them all.
    if (ends.back() + term > kMaxFilePosition) {
        r.error = fail("The document text is too long for 32-bit line offsets.");
        return r;
    }

    put_u32(r.bytes, static_cast<std::uint32_t>(kDocumentHeaderHead + 4 * (n + 1)));
    put_u16(r.bytes, static_cast<std::uint16_t>(n));
    put_u32(r.bytes, static_cast<std::uint32_t>(widest));
    r.bytes += s.terminator;
    // Keeps the terminator field two bytes wide, so the offsets begin at byte 12 of the header.
    if (term == 1) r.bytes.push_back(' ');
    for (std::int64_t e : ends) put_u32(r.bytes, static_cast<std::uint32_t>(e));
    for (const std::string& line : s.lines) r.bytes += line + s.terminator;
    return r;
}

namespace {

// The glyphs and LogoText behind a GlyphBlock's head (t, g): `body` holds
// the 17 x g glyph bytes and then the t bytes of LogoText.
GlyphSet glyphs_of(std::string_view body, std::size_t g, std::size_t t) {
    GlyphSet set;
    std::size_t at = 0;
    for (std::size_t i = 0; i < g; ++i) {
        GlyphEntry e;
        e.code = static_cast<std::uint8_t>(body[at]);
        for (int row = 0; row < kGlyphRows; ++row)
            e.rows[row] = static_cast<std::uint8_t>(body[at + 1 + row]);
        set.glyphs.push_back(e);
        at += kGlyphEntrySize;
    }
    set.logo_text = std::string(body.substr(at, t));
    return set;
}

}  // namespace

AppendedBytes appended_in(std::string_view bytes) {
    AppendedBytes a;
    a.size = static_cast<std::int64_t>(bytes.size());
    // Both lambdas hold a view and not a copy, so the bytes must outlive the AppendedBytes.
    a.read = [bytes](std::int64_t at, std::size_t count, std::string& out) {
        // The negative test precedes the unsigned cast, and the bytes left are found by
        // subtracting once `at` is known to lie inside, so a huge count cannot wrap round the
        // check.
        if (at < 0 || static_cast<std::uint64_t>(at) > bytes.size() ||
            count > bytes.size() - static_cast<std::size_t>(at))
            return false;
        out.assign(bytes.substr(static_cast<std::size_t>(at), count));
        return true;
    };
    a.read_into = [bytes](std::int64_t at, std::size_t count, char* out) {
        if (at < 0 || static_cast<std::uint64_t>(at) > bytes.size() ||
            count > bytes.size() - static_cast<std::size_t>(at))
            return false;
        bytes.copy(out, count, static_cast<std::size_t>(at));
        return true;
    };
    return a;
}

GlyphResult read_glyph_block(const AppendedBytes& appended, std::int64_t at) {
    GlyphResult r;
    std::string head;
    if (at < 0 || appended.size - at < kGlyphBlockHead || !appended.read(at, kGlyphBlockHead, head)) {
        r.error = fail("The glyph block is cut short.");
        return r;
    }
    const std::size_t t = static_cast<std::uint8_t>(head[4]);
    const std::size_t g = static_cast<std::uint8_t>(head[5]);
    if (g > static_cast<std::size_t>(kMaxGlyphs)) {
        r.error = fail("The glyph block holds more than 5 glyphs.");
        return r;
    }
    // The counts bound this at 17 x 5 + 255 = 340 bytes, whatever the length field says.
    const std::size_t body_size = kGlyphEntrySize * g + t;
    std::string body;
    if (appended.size - at - kGlyphBlockHead < static_cast<std::int64_t>(body_size) ||
        !appended.read(at + kGlyphBlockHead, body_size, body)) {
        r.error = fail("The glyph block is cut short.");
        return r;
    }
    r.glyphs = glyphs_of(body, g, t);
    return r;
}

GlyphResult read_glyph_block(std::string_view bytes) { return read_glyph_block(appended_in(bytes), 0); }

LogoRuns split_logo_runs(std::string_view runs) {
    LogoRuns out;
    if (runs.empty()) return out;
    if (runs[0] != 0) {
        out.first_byte_bad = true;
        return out;
    }
    std::size_t i = 0;
    // Here i stands on the 0 that opens a run. For 0, 7, "Hi", 0, 4, "!" the first run ends at
    // index 4, where the second one starts. A lone 0 at the very end ends the loop and makes no
    // run.
    while (i + 1 < runs.size()) {
        LogoRun run;
        run.attribute = static_cast<std::uint8_t>(runs[i + 1]);
        // The search starts behind the attribute, which may itself be 0. As i + 2 is at most the
        // size, substr stays valid and a run's text may be empty.
        std::size_t next = runs.find('\0', i + 2);
        if (next == std::string_view::npos) next = runs.size();
        run.text = std::string(runs.substr(i + 2, next - (i + 2)));
        out.runs.push_back(std::move(run));
        i = next;
    }
    return out;
}

namespace {

// The offsets behind the header, read into `stored_bytes` (the table's own
// memory, sized) and made the table's entries.
DocumentError read_entries(const AppendedBytes& appended, std::int64_t at, std::int64_t image_end,
                           std::int64_t header_length, const std::string& head, char* stored_bytes,
                           LoadedDocument& d);

// The DocumentHeader and the offsets, from `at` within the appended part.
// The header's length field is not used: the line count says how many
// offsets follow.
DocumentError read_header(const AppendedBytes& appended, std::int64_t at, std::int64_t image_end,
                          LoadedDocument& d) {
    std::string head;
    if (appended.size - at < kDocumentHeaderHead || !appended.read(at, kDocumentHeaderHead, head))
        return fail("The document header is cut short.");
    // Taken as signed, so a stored FFFF (hex) becomes -1 and is refused like a count above the
    // limit.
    const std::int16_t n = static_cast<std::int16_t>(get_u16(head, 4));
    if (n < 0 || n > kMaxDocumentLines) return fail("The document's line count is out of range.");
    const std::int64_t offsets_size = 4 * (static_cast<std::int64_t>(n) + 1);
    const std::int64_t header_length = kDocumentHeaderHead + offsets_size;
    if (appended.size - at < header_length) return fail("The line offsets are cut short.");
    // The stored offsets are read into the table's own memory and made
    // entries in place; a document found damaged keeps no table.
    d.line_ends.assign(static_cast<std::size_t>(n) + 1, 0);
    char* const stored_bytes = reinterpret_cast<char*>(d.line_ends.data());
    const DocumentError error = read_entries(appended, at, image_end, header_length, head, stored_bytes, d);
    if (!error.ok) d.line_ends.clear();
    return error;
}

// stored_bytes is the storage of d.line_ends, which read_header has already sized to N + 1
// entries, after checking that the offsets lie inside the appended part. On an error read_header
// empties the table, but other fields of `d` may have been set.
DocumentError read_entries(const AppendedBytes& appended, std::int64_t at, std::int64_t image_end,
                           std::int64_t header_length, const std::string& head, char* stored_bytes, LoadedDocument& d) {
    const std::int64_t offsets_size = header_length - kDocumentHeaderHead;
    const std::int16_t n = static_cast<std::int16_t>(d.line_ends.size() - 1);
    if (appended.read_into) {
        if (!appended.read_into(at + kDocumentHeaderHead, static_cast<std::size_t>(offsets_size), stored_bytes))
            return fail("The line offsets are cut short.");
    } else {
        std::string offsets;
        if (!appended.read(at + kDocumentHeaderHead, static_cast<std::size_t>(offsets_size), offsets))
            return fail("The line offsets are cut short.");
        offsets.copy(stored_bytes, offsets.size());
    }
    const std::string_view offsets(stored_bytes, static_cast<std::size_t>(offsets_size));

    // The terminator follows the header length (4 bytes), the line count (2) and the widest line
    // (4).
    std::string term = head.substr(10, 2);
    while (!term.empty() && term.back() == ' ') term.pop_back();
    if (term.empty()) return fail("The document has no line terminator.");

    // With the image ending at 1000, the header at 60 and three offsets (12 + 12 = 24 bytes), the
    // text starts at file offset 1084.
    const std::int64_t text_start = image_end + at + header_length;
    const std::int64_t text_length = appended.size - at - header_length;
    const std::int64_t tl = static_cast<std::int64_t>(term.size());
    d.line_count = n;
    d.widest_line = get_i32(head, 6);
    d.terminator = term;
    d.terminator_length = static_cast<std::int16_t>(tl);
    d.text_start = static_cast<std::int32_t>(text_start);
    if (d.widest_line < 0 || d.widest_line > text_length)
        return fail("The document's widest line is out of range.");

    std::int64_t previous = 0;
    for (std::size_t k = 0; k <= static_cast<std::size_t>(n); ++k) {
        const std::int64_t stored = get_i32(offsets, 4 * k);   // read before its place is written
        // Two line ends lie at least one terminator apart, and exactly that far for an empty line:
        // with CR LF, 3 may be followed by 5 but not by 4.
        const bool good = k == 0 ? stored == 1 - tl : stored >= previous + tl;
        if (!good) return fail("The line offsets are out of order.");
        previous = stored;
        // With the text at 1084, a stored 3 becomes 1087 and entry 0, stored as -1, becomes 1083.
        d.line_ends[k] = static_cast<std::int32_t>(stored + text_start);
    }
    // The offsets rise, so testing the last covers them all. For "ab" and "c" with CR LF, 6 + 2 -
    // 1 = 7 is the exact size of the text; bytes behind it are accepted.
    if (previous + tl - 1 > text_length) return fail("The document text is cut short.");
    return {};
}

}  // namespace

ReadResult read_document(const AppendedBytes& appended, std::int64_t image_end) {
    ReadResult r;
    // Keeps every offset inside the file within 32 bits, which text_start needs. The limit is
    // reduced by image_end rather than the two being added, so the test itself cannot overflow.
    if (image_end < 0 || appended.size < 0 || appended.size > kMaxFilePosition - image_end) {
        r.error = fail("The program file is too large for a document.");
        return r;
    }
    if (appended.size == 0) {
        r.error = fail("No document is appended to this program.");
        return r;
    }
    GlyphResult g = read_glyph_block(appended, 0);
    if (!g.error.ok) {
        r.error = g.error;
        return r;
    }
    r.document.glyphs = std::move(g.glyphs);
    std::string field;
    if (!appended.read(0, 4, field)) {   // the file cut short since the block was read
        r.error = fail("The glyph block is cut short.");
        return r;
    }
    const std::int64_t at = get_u32(field, 0);   // L1: where the logo screen block starts

    // `at` comes from the file and may be as large as 4294967295; in 64 bits the difference then
    // turns negative and the block is refused.
    if (appended.size - at < kLogoBlockHead || !appended.read(at, kLogoBlockHead, field)) {
        r.error = fail("The logo screen block is cut short.");
        return r;
    }
    const std::int64_t l2 = get_u32(field, 0);
    // L2 counts its own four bytes, so a smaller value would make the read length negative, and
    // exactly 4 leaves the runs empty.
    if (l2 < kLogoBlockHead || appended.size - at < l2 ||
        !appended.read(at + kLogoBlockHead, static_cast<std::size_t>(l2 - kLogoBlockHead), r.document.logo_runs)) {
        r.error = fail("The logo screen block's length is out of range.");
        return r;
    }
    // A wrong first byte is let through here, as split_logo_runs flags it when the runs are taken
    // apart.
    if (logo_runs_cut_short(r.document.logo_runs)) {
        r.error = fail("The logo screen ends in a byte 0 without an attribute byte.");
        return r;
    }
    r.error = read_header(appended, at + l2, image_end, r.document);
    return r;
}

ReadResult read_document(std::string_view appended, std::int64_t image_end) {
    return read_document(appended_in(appended), image_end);
}

}  // namespace tavi
