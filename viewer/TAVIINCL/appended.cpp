#include "TAVIINCL/appended.h"

#include <algorithm>
#include <limits>

namespace tavi {
namespace {

constexpr std::int64_t kMaxFilePosition = std::numeric_limits<std::int32_t>::max();

DocumentError fail(std::string message) { return {false, std::move(message)}; }

std::int32_t get_i32(std::string_view bytes, std::size_t at) {
    return static_cast<std::int32_t>(get_u32(bytes, at));
}

// A logo-run format break other than the first byte: a byte 0 with no
// attribute byte after it, at the very end of the runs.
bool logo_runs_cut_short(std::string_view runs) {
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
        if (s.lines[k].find(s.terminator[0]) != std::string::npos)
            return fail("Line " + std::to_string(k + 1) + " holds a line terminator byte.");
    }
    return {};
}

}  // namespace

std::uint32_t get_u32(std::string_view bytes, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<std::uint8_t>(bytes[at + i]);
    return v;
}

std::uint16_t get_u16(std::string_view bytes, std::size_t at) {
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

std::vector<std::string> split_lines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t lf = text.find('\n', start);
        std::size_t end = lf == std::string_view::npos ? text.size() : lf;
        std::size_t cut = end;
        if (lf != std::string_view::npos && cut > start && text[cut - 1] == '\r') --cut;
        lines.emplace_back(text.substr(start, cut - start));
        if (lf == std::string_view::npos) break;
        start = lf + 1;
    }
    return lines;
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
    std::size_t length = kGlyphBlockHead + kGlyphEntrySize * g.glyphs.size() + g.logo_text.size();
    put_u32(r.bytes, static_cast<std::uint32_t>(length));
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
    if (ends.back() + term > kMaxFilePosition) {
        r.error = fail("The document text is too long for 32-bit line offsets.");
        return r;
    }

    put_u32(r.bytes, static_cast<std::uint32_t>(kDocumentHeaderHead + 4 * (n + 1)));
    put_u16(r.bytes, static_cast<std::uint16_t>(n));
    put_u32(r.bytes, static_cast<std::uint32_t>(widest));
    r.bytes += s.terminator;
    if (term == 1) r.bytes.push_back(' ');
    for (std::int64_t e : ends) put_u32(r.bytes, static_cast<std::uint32_t>(e));
    for (const std::string& line : s.lines) r.bytes += line + s.terminator;
    return r;
}

GlyphResult read_glyph_block(std::string_view bytes) {
    GlyphResult r;
    if (bytes.size() < static_cast<std::size_t>(kGlyphBlockHead)) {
        r.error = fail("The glyph block is cut short.");
        return r;
    }
    std::uint32_t length = get_u32(bytes, 0);
    std::size_t t = static_cast<std::uint8_t>(bytes[4]);
    std::size_t g = static_cast<std::uint8_t>(bytes[5]);
    if (g > static_cast<std::size_t>(kMaxGlyphs)) {
        r.error = fail("The glyph block holds more than 5 glyphs.");
        return r;
    }
    std::size_t expected = kGlyphBlockHead + kGlyphEntrySize * g + t;
    if (length != expected || bytes.size() < expected) {
        r.error = fail("The glyph block's length does not match its contents.");
        return r;
    }
    std::size_t at = kGlyphBlockHead;
    for (std::size_t i = 0; i < g; ++i) {
        GlyphEntry e;
        e.code = static_cast<std::uint8_t>(bytes[at]);
        for (int row = 0; row < kGlyphRows; ++row)
            e.rows[row] = static_cast<std::uint8_t>(bytes[at + 1 + row]);
        r.glyphs.glyphs.push_back(e);
        at += kGlyphEntrySize;
    }
    r.glyphs.logo_text = std::string(bytes.substr(at, t));
    return r;
}

LogoRuns split_logo_runs(std::string_view runs) {
    LogoRuns out;
    if (runs.empty()) return out;
    if (runs[0] != 0) {
        out.first_byte_bad = true;
        return out;
    }
    std::size_t i = 0;
    while (i + 1 < runs.size()) {
        LogoRun run;
        run.attribute = static_cast<std::uint8_t>(runs[i + 1]);
        std::size_t next = runs.find('\0', i + 2);
        if (next == std::string_view::npos) next = runs.size();
        run.text = std::string(runs.substr(i + 2, next - (i + 2)));
        out.runs.push_back(std::move(run));
        i = next;
    }
    return out;
}

namespace {

// The DocumentHeader and the offsets, from `at` within `appended`.
DocumentError read_header(std::string_view appended, std::size_t at, std::int64_t image_end,
                          LoadedDocument& d) {
    if (appended.size() - at < static_cast<std::size_t>(kDocumentHeaderHead))
        return fail("The document header is cut short.");
    std::uint32_t header_length = get_u32(appended, at);
    std::int16_t n = static_cast<std::int16_t>(get_u16(appended, at + 4));
    if (n < 0 || n > kMaxDocumentLines) return fail("The document's line count is out of range.");
    std::size_t offsets = 4 * (static_cast<std::size_t>(n) + 1);
    if (header_length != kDocumentHeaderHead + offsets)
        return fail("The document header's length does not match its line count.");
    if (appended.size() - at < header_length) return fail("The line offsets are cut short.");

    std::string term(appended.substr(at + 10, 2));
    while (!term.empty() && term.back() == ' ') term.pop_back();
    if (term.empty()) return fail("The document has no line terminator.");

    const std::int64_t text_start = image_end + static_cast<std::int64_t>(at + header_length);
    const std::int64_t text_length = static_cast<std::int64_t>(appended.size() - at - header_length);
    const std::int64_t tl = static_cast<std::int64_t>(term.size());
    d.line_count = n;
    d.widest_line = get_i32(appended, at + 6);
    d.terminator = term;
    d.terminator_length = static_cast<std::int16_t>(tl);
    d.text_start = static_cast<std::int32_t>(text_start);
    if (d.widest_line < 0 || d.widest_line > text_length)
        return fail("The document's widest line is out of range.");

    std::int64_t previous = 0;
    for (std::size_t k = 0; k <= static_cast<std::size_t>(n); ++k) {
        std::int64_t stored = get_i32(appended, at + kDocumentHeaderHead + 4 * k);
        bool good = k == 0 ? stored == 1 - tl : stored >= previous + tl;
        if (!good) return fail("The line offsets are out of order.");
        previous = stored;
        d.line_ends.push_back(static_cast<std::int32_t>(stored + text_start));
    }
    if (previous + tl - 1 > text_length) return fail("The document text is cut short.");
    return {};
}

}  // namespace

ReadResult read_document(std::string_view appended, std::int64_t image_end) {
    ReadResult r;
    if (image_end < 0 ||
        image_end + static_cast<std::int64_t>(appended.size()) > kMaxFilePosition) {
        r.error = fail("The program file is too large for a document.");
        return r;
    }
    if (appended.empty()) {
        r.error = fail("No document is appended to this program.");
        return r;
    }
    GlyphResult g = read_glyph_block(appended);
    if (!g.error.ok) {
        r.error = g.error;
        return r;
    }
    r.document.glyphs = std::move(g.glyphs);
    std::size_t at = get_u32(appended, 0);

    if (appended.size() - at < static_cast<std::size_t>(kLogoBlockHead)) {
        r.error = fail("The logo screen block is cut short.");
        return r;
    }
    std::uint32_t l2 = get_u32(appended, at);
    if (l2 < static_cast<std::uint32_t>(kLogoBlockHead) || appended.size() - at < l2) {
        r.error = fail("The logo screen block's length is out of range.");
        return r;
    }
    r.document.logo_runs = std::string(appended.substr(at + kLogoBlockHead, l2 - kLogoBlockHead));
    if (logo_runs_cut_short(r.document.logo_runs)) {
        r.error = fail("The logo screen ends in a byte 0 without an attribute byte.");
        return r;
    }
    r.error = read_header(appended, at + l2, image_end, r.document);
    return r;
}

}  // namespace tavi
