/*
 * Draws the viewer's screen from the ViewState: bar, status line, then the document rows. The rows
 * come from a stretch of the file read into WindowText and cut into lines by the table behind
 * line_end, not by looking for terminators. line_end(m) is the position just after line m's text,
 * so the next line starts TerminatorLength bytes further on. Marks and the last search hit are
 * laid over the rows as they are painted, and the ruler text is kept until the left column
 * changes.
 */
#include "TAVIINCL/paintscr.h"

#include <algorithm>

#include "SYSLIB/syslib.h"
#include "TAVIINCL/docread.h"
#include "TAVIINCL/viewstate.h"
#include "platform/pc/console.h"
#include "platform/pc/screen.h"

namespace tavi {

namespace {

constexpr std::int64_t kWindowBefore = 1000;

// The width counts both backslashes: 29 gives 27 blanks between them. It must be at least 2, since
// a negative count would turn into a huge size.
std::string text_field(int width) { return "\\" + std::string(static_cast<std::size_t>(width - 2), ' ') + "\\"; }

// These 34 characters follow 2 for "==" and 44 of text fields (29 + 1 + 14, or 44 alone), which
// makes 80 in both templates.
const char* const kNumbers = " Line #####:##### Col ####:####===";

void draw_top_bar(ViewState& s) {
    const std::int16_t attr = s.Colors[kStatus].Attribute;
    if (s.RulerOn == 0) {
        FASTPRNT(s.TopBarText, 1, 1, attr, 0, 1);
        return;
    }
    if (s.RulerColumn != s.LeftColumn) {
        s.RulerLine = ruler_line(s.RulerTemplate, s.LeftColumn);
        s.RulerColumn = s.LeftColumn;
    }
    FASTPRNT(s.RulerLine, 1, 1, attr, 0, 1);
}

void draw_status_line(const ViewState& s) {
    pf::con::locate(status_row(), 1);
    std::vector<pf::con::Value> values;
    // The values fill the template's fields in order. StatusFormat must therefore have a date
    // field exactly when DateText is not empty, or the numbers land in the wrong fields.
    values.emplace_back(std::string_view(s.Title.empty() ? s.DocumentName : s.Title));
    if (!s.DateText.empty()) values.emplace_back(std::string_view(s.DocumentDate));
    values.emplace_back(static_cast<int>(s.TopLine));
    values.emplace_back(static_cast<int>(s.LineCount));
    values.emplace_back(static_cast<int>(s.LeftColumn));
    values.emplace_back(static_cast<double>(s.WidestLine));
    // The title (or the file name) is shown on this one row: a control
    // byte in it shows as its picture and never moves the cursor.
    pf::con::print_glyphs(pf::con::format_using(s.StatusFormat, values));
}

// The FileWindow reaches from 1000 bytes before the top line to the end of
// the last line on the screen, and is never shorter than 6000 bytes.
void fill_window(ViewState& s, std::int64_t top_first, int last_line) {
    s.WindowFirst = static_cast<std::int32_t>(std::max<std::int64_t>(1, top_first - kWindowBefore));
    const std::int64_t needed = line_end(last_line) + s.TerminatorLength - s.WindowFirst;
    s.WindowText = read_at(kDocumentFile, s.WindowFirst, std::max(kDocumentChunk, needed));
}

// A MarkFirst of 0 means that nothing is marked; both end lines belong to the marks.
bool in_marks(const ViewState& s, int m) { return s.MarkFirst != 0 && s.MarkFirst <= m && m <= s.MarkLast; }

void draw_found(const ViewState& s, const std::string& line, int row) {
    // Screen column of the hit: found at 95 with left column 21 gives 75, which leaves room for 6
    // characters. The caller has checked that the hit does not begin left of the screen.
    const int column = s.FoundColumn - s.LeftColumn + 1;
    if (column > pf::kColumns || s.FoundColumn < 1) return;
    const auto from = static_cast<std::size_t>(s.FoundColumn - 1);
    if (from >= line.size()) return;
    const std::size_t count = std::min(s.SearchText.size(), static_cast<std::size_t>(pf::kColumns - column + 1));
    FASTPRNT(line.substr(from, count), static_cast<std::int16_t>(row), static_cast<std::int16_t>(column),
             s.Colors[kFound].Attribute, 0, 1);
}

void draw_line(const ViewState& s, int m, const std::string& line, int row) {
    const auto left = static_cast<std::size_t>(std::max<int>(1, s.LeftColumn) - 1);
    if (left < line.size()) {
        const std::int16_t attr = in_marks(s, m) ? s.Colors[kMarked].Attribute : s.Colors[kRegular].Attribute;
        FASTPRNT(line.substr(left, pf::kColumns), static_cast<std::int16_t>(row), 1, attr, 0, 1);
    }
    if (m == s.FoundLine && s.LeftColumn <= s.FoundColumn) draw_found(s, line, row);
}

void draw_document(ViewState& s, int top) {
    if (top < 1 || s.LineCount < 1) return;
    top = std::min<int>(top, s.LineCount);
    const int last = std::min<int>(bottom_line(top), s.LineCount);
    // With line_end(top - 1) at 11 and a 2-byte terminator the top line starts at 13; if its own
    // line_end is 18, its length is 18 - 11 - 2 = 5.
    const std::int64_t top_first = line_end(top - 1) + s.TerminatorLength;
    fill_window(s, top_first, last);
    std::int64_t q = top_first - s.WindowFirst;   // 0-based index in WindowText
    for (int m = top; m <= last; ++m) {
        const std::int64_t n = line_end(m) - line_end(m - 1) - s.TerminatorLength;
        if (n > 0) {
            std::string line;
            // substr throws when it starts past the end, so a window that was read short gives an
            // empty line here.
            if (q < static_cast<std::int64_t>(s.WindowText.size()))
                line = s.WindowText.substr(static_cast<std::size_t>(q), static_cast<std::size_t>(n));
            draw_line(s, m, line, m - top + 2);
        }
        q += n + s.TerminatorLength;
    }
}

}  // namespace

std::string key_bar() { return "== Press F1 for Help, PgDn, PgUp, Esc to Quit " + std::string(34, '='); }

std::string mouse_bar() {
    std::string bar = "== [F1=Help] [Esc] [Alt-M] [Alt-B] [Alt-D] [PgUp] [PgDn] [Find] [F3]  ";
    // Code page 437 shows these control codes as the left, right, up and down arrows.
    for (char arrow : {'\x1b', '\x1a', '\x18', '\x19'}) {
        bar += arrow;
        bar += ' ';
    }
    return bar + "==";
}

std::string status_format_with_date() { return "==" + text_field(29) + " " + text_field(14) + kNumbers; }
std::string status_format_without_date() { return "==" + text_field(44) + kNumbers; }

// The template is entered at the left column's place within its ten, 0 to 9, which is why 89
// characters are enough for 80. A label ends one column before the column it names: with left
// column 25, column 30 stands at screen column 6 and its "3" goes into column 5. A label that
// would begin left of the screen is dropped, as for column 30 when the left column is 30.
std::string ruler_line(const std::string& ruler_template, int left_column) {
    const auto from = static_cast<std::size_t>((left_column - 1) % 10);
    std::string line = ruler_template.substr(std::min(from, ruler_template.size()), pf::kColumns);
    line.resize(pf::kColumns, ' ');
    const int base = 10 * ((left_column - 1) / 10) + 10;
    for (int f = base; f <= base + 70; f += 10) {
        const std::string label = std::to_string(f / 10);
        const int last_column = f - left_column;
        const int first_column = last_column - static_cast<int>(label.size()) + 1;
        if (first_column >= 1) line.replace(static_cast<std::size_t>(first_column - 1), label.size(), label);
    }
    return line;
}

// The status line shows s.TopLine while the rows follow top_line, so the two must agree. The
// screen is cleared first because empty lines, and lines that end left of the view, paint nothing.
void PAINTSCR(std::int16_t top_line) {
    ViewState& s = vs();
    pf::con::cls();
    use_colors(kStatus);
    draw_top_bar(s);
    draw_status_line(s);
    if (s.MouseButtons != 0 && s.RulerOn == 0) {
        MOUSHOW();
        std::int16_t row = 0, col = 0;
        MOUPOS(row, col);
        MOUMOVE(row, col);
    }
    use_colors(kRegular);
    draw_document(s, top_line);
}

}  // namespace tavi
