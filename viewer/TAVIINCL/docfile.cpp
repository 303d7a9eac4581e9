#include "TAVIINCL/docfile.h"

#include <algorithm>

#include "platform/dos/dos.h"

namespace tavi {

bool read_appended_part(int file_number, const std::string& host_path, std::string& appended,
                        std::int64_t& image_end) {
    std::optional<std::uint64_t> end = pf::dos::load_image_end(host_path);
    std::int64_t length = pf::dos::length(file_number);
    // Compared unsigned: a damaged header may name an end past any signed size.
    if (!end || length < 0 || *end > static_cast<std::uint64_t>(length)) return false;
    image_end = static_cast<std::int64_t>(*end);
    appended.assign(static_cast<std::size_t>(length - image_end), '\0');
    if (!pf::dos::seek(file_number, image_end)) return false;
    std::int64_t got = pf::dos::read(file_number, appended.data(),
                                     static_cast<std::int64_t>(appended.size()));
    return got == static_cast<std::int64_t>(appended.size());
}

ReadResult read_program_document(int file_number, const std::string& host_path) {
    std::string appended;
    std::int64_t image_end = 0;
    if (!read_appended_part(file_number, host_path, appended, image_end)) {
        ReadResult r;
        r.error = {false, "The program file cannot be read."};
        return r;
    }
    return read_document(appended, image_end);
}

void copy_document(const LoadedDocument& d, ViewState& s) {
    s.LineCount = d.line_count;
    s.WidestLine = d.widest_line;
    s.Terminator = d.terminator;
    s.TerminatorFirst = d.terminator.substr(0, 1);
    s.TerminatorLength = d.terminator_length;
    s.TextStart = d.text_start;
    s.LineEndTable.fill(0);
    std::size_t count = std::min(d.line_ends.size(), s.LineEndTable.size());
    std::copy_n(d.line_ends.begin(), count, s.LineEndTable.begin());
}

std::string damaged_document_message(const DocumentError& e) {
    return "The help document in this program is damaged or missing: " + e.message;
}

}  // namespace tavi
