/*
 * Keeps one highlighted cell on the screen and remembers in the ViewState where it is and which
 * attribute it covered. A highlight at row 0, column 0 stands for none. A move puts the old cell's
 * attribute back, records the new position, saves the attribute found there and then paints the
 * new colours.
 */
#include "TAVIINCL/paintcel.h"

#include <cstdlib>

#include "SYSLIB/syslib.h"
#include "TAVIINCL/viewstate.h"
#include "platform/pc/screen.h"

namespace tavi {

namespace {
void restore(ViewState& s, std::int16_t page) {
    PAINTBOX(s.HighlightRow, s.HighlightColumn, s.HighlightRow, s.HighlightColumn, s.HighlightSaved,
             page, 0);
}
}  // namespace

void PAINTCEL(std::int16_t column, std::int16_t row, std::int16_t background,
              std::int16_t foreground, std::int16_t page) {
    ViewState& s = vs();
    if (column == s.HighlightColumn && row == s.HighlightRow) return;
    const bool highlighted = s.HighlightColumn + s.HighlightRow > 0;
    if (column >= 1 && highlighted) {
        restore(s, page);
        s.HighlightColumn = column;
        s.HighlightRow = row;
    } else {
        if (highlighted) restore(s, page);
        s.HighlightColumn = static_cast<std::int16_t>(std::abs(column));
        s.HighlightRow = static_cast<std::int16_t>(std::abs(row));
        if (s.HighlightColumn == 0) {
            s.HighlightRow = 0;
            return;
        }
    }
    // Saved before the paint below, or the next restore would put back the highlight colours. The
    // position is 1-based, cell() counts from 0.
    s.HighlightSaved = pf::screen().cell(s.HighlightRow - 1, s.HighlightColumn - 1).attr;
    // Background 12 becomes 4.
    const auto bg = static_cast<std::int16_t>(background > 7 ? background - 8 : background);
    PAINTBOX(s.HighlightRow, s.HighlightColumn, s.HighlightRow, s.HighlightColumn,
             ATTRBYTE(foreground, bg), 0, 0);
    if (vs().MouseButtons != 0) MOUMOVE(s.HighlightRow, s.HighlightColumn);
}

}  // namespace tavi
