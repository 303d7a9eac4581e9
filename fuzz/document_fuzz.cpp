// Arbitrary bytes as the part of the viewer's file behind its load image:
// the reader must report damage as a result, and whatever it accepts must
// keep every line it describes inside the bytes it was given.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "TAVIINCL/appended.h"

namespace {

constexpr std::int64_t kImageEnd = 4096;

void require(bool ok) {
    if (!ok) __builtin_trap();
}

void check_accepted(const tavi::LoadedDocument& d, std::size_t size) {
    require(d.line_count >= 0 && d.line_count <= tavi::kMaxDocumentLines);
    require(d.line_ends.size() == static_cast<std::size_t>(d.line_count) + 1);
    require(d.terminator_length == 1 || d.terminator_length == 2);
    require(d.glyphs.glyphs.size() <= static_cast<std::size_t>(tavi::kMaxGlyphs));
    const std::int64_t file_end = kImageEnd + static_cast<std::int64_t>(size);
    require(d.text_start >= kImageEnd && d.text_start <= file_end);
    require(d.line_ends[0] == d.text_start + 1 - d.terminator_length);
    for (std::size_t k = 1; k < d.line_ends.size(); ++k) {
        // Line k: from entry(k-1) + terminator length, its terminator at entry(k).
        std::int64_t start = d.line_ends[k - 1] + d.terminator_length;
        std::int64_t last = d.line_ends[k] + d.terminator_length - 1;
        require(start >= d.text_start + 1 && start <= last + 1);
        require(last <= file_end);
    }
    tavi::split_logo_runs(d.logo_runs);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    tavi::ReadResult r = tavi::read_document(bytes, kImageEnd);
    if (r.error.ok)
        check_accepted(r.document, size);
    else
        require(!r.error.message.empty());
    tavi::read_glyph_block(bytes);
    return 0;
}
