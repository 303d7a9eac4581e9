/*
 * Searches the document file for a string in either direction and moves the view to the hit. The
 * search works on positions within the text, 1 being the byte after TextStart, and reads the file
 * in chunks cut at line ends where it can. A hit is then turned into a file position, looked up in
 * the line table by bisection, and stored as found line, column, top line and left column. When
 * nothing is found a message is shown and those fields stay as they were.
 */
#include "TAVIINCL/searchtx.h"

#include <algorithm>

#include "RINSTR/rinstr.h"
#include "SYSLIB/syslib.h"
#include "TAVIINCL/docread.h"
#include "TAVIINCL/texthelp.h"
#include "TAVIINCL/viewstate.h"
#include "TAVIINCL/waitkey.h"
#include "platform/pc/clock.h"
#include "platform/pc/screen.h"
#include "platform/pc/input.h"
#include "platform/dos/dos.h"

namespace tavi {

namespace {

constexpr char kForwardMark = 16, kBackwardMark = 17;
constexpr int kLinesAboveHit = 3;
constexpr int kMessageTenths = 20;
constexpr std::int32_t kMaxColumn = 32767;

// Length of the document text: the file behind TextStart, ending with the
// last line's terminator.
std::int64_t text_length() {
    const ViewState& s = vs();
    const std::int64_t in_file = pf::dos::length(kDocumentFile) - s.TextStart;
    const std::int64_t in_table =
        line_end(s.LineCount) + s.TerminatorLength - 1 - s.TextStart;
    return std::max<std::int64_t>(0, std::min(in_file, in_table));
}

std::string chunk_at(std::int64_t position, std::int64_t count) {
    return read_at(kDocumentFile, vs().TextStart + position, count);
}

char terminator_first() { return vs().TerminatorFirst.empty() ? '\n' : vs().TerminatorFirst[0]; }

// Bytes that a chunk without a line end shares with the next one, so that
// an occurrence in a line longer than the chunk is never cut in two.
std::int64_t overlap(const std::string& text, std::int64_t size) {
    // The cap at size - 1 makes the search advance by at least one byte even when the chunk is
    // shorter than the text.
    return std::min<std::int64_t>(static_cast<std::int64_t>(text.size()) - 1, size - 1);
}

// Returns the first hit beginning at p or later, 0 for none. A chunk that is not the last is cut
// at its last line end, and the next starts behind it: from p = 1 with the terminator at index
// 5980, the next p is 5982.
std::int64_t find_forward(const std::string& text, std::int64_t p, bool ignore_case) {
    const std::int64_t length = text_length();
    for (;;) {
        const std::int64_t remaining = length - p + 1;
        if (remaining <= 0) return 0;
        std::string chunk = chunk_at(p, std::min(remaining, kDocumentChunk));
        const auto size = static_cast<std::int64_t>(chunk.size());
        if (size == 0) return 0;
        const bool more = remaining > kDocumentChunk;
        std::int64_t next = p + size;
        if (more) {
            const auto k = chunk.rfind(terminator_first());
            if (k != std::string::npos) {
                chunk.resize(k);
                next = p + static_cast<std::int64_t>(k) + 1;
            } else {
                next = p + size - overlap(text, size);
            }
        }
        // The chunk alone is upper-cased, so with ignore_case the text must already be in upper
        // case.
        if (ignore_case) upper_in_place(chunk);
        const std::int16_t r = instr(chunk, text);
        if (r > 0) return p + r - 1;
        if (!more) return 0;
        p = next;
    }
}

std::int64_t find_backward(const std::string& text, std::int64_t last_begin, bool ignore_case) {
    if (last_begin < 1) return 0;
    // The range ends where a hit beginning at last_begin would end: 100 and a 5-character text
    // give 104.
    std::int64_t end = std::min(last_begin + static_cast<std::int64_t>(text.size()) - 1, text_length());
    for (;;) {
        if (end <= 0) return 0;
        const std::int64_t size = std::min(end, kDocumentChunk);
        const std::int64_t first = end - size + 1;
        std::string chunk = chunk_at(first, size);
        if (static_cast<std::int64_t>(chunk.size()) != size) return 0;
        const bool more = end > kDocumentChunk;
        std::int64_t compared_first = first;
        std::int64_t next_end = 0;
        if (more) {
            // The front of the chunk may be part of a line, so it is left for the next round. With
            // first = 1001 and the terminator at index 20, comparing starts at 1022 and the next
            // range ends at 1020, just before the terminator.
            const auto k = chunk.find(terminator_first());
            if (k != std::string::npos) {
                chunk.erase(0, k + 1);
                compared_first = first + static_cast<std::int64_t>(k) + 1;
                next_end = compared_first - 2;
            } else {
                next_end = first - 1 + overlap(text, size);
            }
        }
        if (ignore_case) upper_in_place(chunk);
        std::int16_t r = 0;
        // The last occurrence in the chunk is wanted, being the nearest one before the start.
        RINSTR(chunk, text, r);
        if (r > 0) return compared_first + r - 1;
        if (!more) return 0;
        end = next_end;
    }
}

void place_view(std::int64_t hit, int line, const std::string& text) {
    ViewState& s = vs();
    const std::int64_t h = s.TextStart + hit;
    s.FoundLine = static_cast<std::int16_t>(line);
    s.TopLine = static_cast<std::int16_t>(std::max(1, line - kLinesAboveHit));
    const std::int64_t column = h - line_end(line - 1) - s.TerminatorLength + 1;
    s.FoundColumn = static_cast<std::int16_t>(std::min<std::int64_t>(column, kMaxColumn));
    // Scrolls right just far enough to show the whole hit: 6 characters at column 95 give left
    // column 21, so the hit fills columns 75 to 80. A hit that fits in the first 80 columns gives
    // left column 1.
    const std::int64_t left = column + static_cast<std::int64_t>(text.size()) - pf::kColumns;
    s.LeftColumn = static_cast<std::int16_t>(std::clamp<std::int64_t>(left, 1, kMaxColumn));
    // Kept relative to the text, as the start positions are, and not as a file position.
    s.FoundPosition = static_cast<std::int32_t>(hit);
}

void say_not_found(const std::string& text) {
    pf::beep();
    use_colors(kStatus);
    show_message("String \"" + text + "\" not found");
    WAITKEY(kMessageTenths);
    show_message(" ");
    use_colors(kRegular);
}

}  // namespace

// The sign of start is the direction: positive searches forward from there, negative backward for
// hits that begin at -start or earlier. A start of 0 finds nothing.
std::int64_t find_in_document(const std::string& text, std::int64_t start, bool ignore_case) {
    if (text.empty()) return 0;
    return start > 0 ? find_forward(text, start, ignore_case) : find_backward(text, -start, ignore_case);
}

// Finds the first line whose line_end is not before file position h, so a terminator's first byte
// still counts to its line. low and high are hints: they are clamped to the table and widened when
// h lies outside them. The result is 0 for an empty table or a position past the last line.
int line_of_position(std::int64_t h, int low, int high) {
    const int n = vs().LineCount;
    if (n < 1 || line_end(n) < h) return 0;
    low = std::clamp(low, 1, n);
    high = std::clamp(high, low, n);
    if (h < line_end(low - 1) + vs().TerminatorLength) low = 1;
    if (line_end(high) < h) high = n;
    while (low < high) {
        const int mid = low + (high - low) / 2;
        if (line_end(mid) < h)
            low = mid + 1;
        else
            high = mid;
    }
    return low;
}

// Case is ignored for the value -1 and no other. The sign of start has the meaning it has in
// find_in_document.
void SEARCHTX(const std::string& text, std::int32_t start, std::int16_t ignore_case) {
    if (text.empty()) return;
    ViewState& s = vs();
    const int found_line = s.FoundLine;
    const std::string mark(1, start > 0 ? kForwardMark : kBackwardMark);
    // Bit 128 of a text attribute is the blink bit.
    FASTPRNT(mark, static_cast<std::int16_t>(status_row()), 80,
             static_cast<std::int16_t>(s.Colors[kStatus].Attribute | 128), 0, 1);
    pf::present();   // the mark stands while a long search runs

    const std::int64_t hit = find_in_document(text, start, ignore_case == -1);
    int line = 0;
    if (hit > 0) {
        const std::int64_t h = s.TextStart + hit;
        line = start > 0 ? line_of_position(h, start == 1 ? 1 : found_line, s.LineCount)
                         : line_of_position(h, 1, found_line);
    }
    // Covers both a search without a hit and a hit that the line table does not reach.
    if (line == 0) {
        say_not_found(text);
        return;
    }
    place_view(hit, line, text);
}

}  // namespace tavi
