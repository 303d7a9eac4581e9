/*
 * Copies a run of document lines, byte for byte, from the open document file to a file or device.
 * WRITERNG turns line numbers into byte positions with line_end, opens the target, puts printer
 * strings around the bytes when the target is the printer port, and ends by closing or abandoning
 * it. A document must be loaded and open as kDocumentFile first.
 */
#include "TAVIINCL/writerng.h"

#include <algorithm>

#include "TAVIINCL/docread.h"
#include "TAVIINCL/viewstate.h"
#include "platform/dos/dos.h"

namespace tavi {

namespace {

constexpr std::int32_t kNarrowest = 80;

int open_target(const std::string& target, const std::string& mode) {
    if (is_device(target)) return pf::dos::open(kTargetFile, target + "BIN", pf::dos::Mode::Output);
    return pf::dos::open(kTargetFile, target, mode == "O" ? pf::dos::Mode::Output : pf::dos::Mode::Append);
}

void show_copying(std::int64_t count, const std::string& target) {
    show_message("Copying " + std::to_string(count) + " bytes to " + target);
}

bool write_lines(std::int64_t start, std::int64_t count) {
    while (count > 0) {
        const std::int64_t n = std::min(count, kDocumentChunk);
        const std::string piece = read_at(kDocumentFile, start, n);
        if (static_cast<std::int64_t>(piece.size()) != n) return false;
        if (pf::dos::write(kTargetFile, piece) != pf::dos::Ok) return false;
        start += n;
        count -= n;
    }
    return true;
}

bool write_text(const std::string& bytes) { return bytes.empty() || pf::dos::write(kTargetFile, bytes) == pf::dos::Ok; }

}  // namespace

bool is_device(const std::string& target) { return !target.empty() && target.back() == ':'; }

bool WRITERNG(std::int16_t first_line, std::int16_t last_line, const std::string& target,
              const std::string& write_mode) {
    const ViewState& s = vs();
    if (first_line < 1) return false;
    const int last = std::min(last_line, s.LineCount);
    const std::int64_t start = line_end(first_line - 1) + s.TerminatorLength;
    const std::int64_t end = last >= first_line ? line_end(last) + s.TerminatorLength - 1 : start - 1;
    if (open_target(target, write_mode) != pf::dos::Ok) return false;
    // A first line past the document gives count 0; the target is still opened.
    const std::int64_t count = end - start + 1;
    show_copying(count, target);

    const bool printer = target == s.PrinterPort;
    // Compared with the uncut last_line: asking for 1 to 23 of a 10-line document is partial.
    const bool full = first_line == 1 && last_line == s.LineCount;
    bool ok = true;
    if (printer) ok = write_text(s.WidestLine > kNarrowest ? s.InitWide : s.InitNarrow);
    ok = ok && write_lines(start, count);
    if (printer) ok = ok && write_text(full ? s.AfterFull : s.AfterPartial);

    // A write that did not finish leaves the target as it was.
    if (!ok) {
        pf::dos::abandon(kTargetFile);
        return false;
    }
    return pf::dos::close(kTargetFile) == pf::dos::Ok;
}

}  // namespace tavi
