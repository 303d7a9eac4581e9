/*
 * Finds the bytes behind a program file's load image and loads the document from them.
 * appended_part wraps the open file in read callbacks, read_program_document passes these to
 * read_document, and copy_document moves a loaded document into the ViewState.
 */
#include "TAVIINCL/docfile.h"

#include <algorithm>

#include "TAVIINCL/docread.h"
#include "platform/dos/dos.h"

namespace tavi {

std::optional<ProgramPart> appended_part(int file_number) {
    const std::optional<std::uint64_t> end = pf::dos::load_image_end(file_number);
    const std::int64_t length = pf::dos::length(file_number);
    // Compared unsigned: a damaged header may name an end past any signed size.
    if (!end || length < 0 || *end > static_cast<std::uint64_t>(length)) return std::nullopt;
    ProgramPart part;
    part.image_end = static_cast<std::int64_t>(*end);
    part.bytes.size = length - part.image_end;
    // The callbacks keep their own copy of this offset and of the file number, so they outlast
    // `part`, but the file must stay open while they are used.
    const std::int64_t base = part.image_end;
    part.bytes.read = [file_number, base](std::int64_t at, std::size_t count, std::string& out) {
        // read_at counts positions from 1, hence the + 1. A short read shows in the size and
        // becomes a failure.
        out = read_at(file_number, base + at + 1, static_cast<std::int64_t>(count));
        return out.size() == count;
    };
    part.bytes.read_into = [file_number, base](std::int64_t at, std::size_t count, char* out) {
        const auto want = static_cast<std::int64_t>(count);
        // This platform read counts from 0, so nothing is added.
        return at >= 0 && pf::dos::read_at(file_number, base + at, out, want) == want;
    };
    return part;
}

DocumentError unreadable_program() { return {false, "The program file cannot be read."}; }

ReadResult read_program_document(int file_number) {
    const std::optional<ProgramPart> part = appended_part(file_number);
    if (!part) {
        ReadResult r;
        r.error = unreadable_program();
        return r;
    }
    return read_document(part->bytes, part->image_end);
}

void copy_document(const LoadedDocument& d, ViewState& s) {
    s.LineCount = d.line_count;
    s.WidestLine = d.widest_line;
    s.Terminator = d.terminator;
    s.TerminatorFirst = d.terminator.substr(0, 1);
    s.TerminatorLength = d.terminator_length;
    s.TextStart = d.text_start;
    // Clears the entries that a longer document copied earlier would leave behind.
    s.LineEndTable.fill(0);
    std::size_t count = std::min(d.line_ends.size(), s.LineEndTable.size());
    std::copy_n(d.line_ends.begin(), count, s.LineEndTable.begin());
}

std::string damaged_document_message(const DocumentError& e) {
    return "The help document in this program is damaged or missing: " + e.message;
}

}  // namespace tavi
