/*
 * Keeps the single ViewState, built on the first call of vs(), and the small colour, message and
 * screen-height helpers that work from it.
 */
#include "TAVIINCL/viewstate.h"

#include "SYSLIB/syslib.h"
#include "platform/pc/console.h"

namespace tavi {

ViewState& vs() {
    static ViewState state;
    return state;
}

// Assigns into the same object, so references already taken from vs() stay valid and see the fresh
// values.
void reset_view_state() { vs() = ViewState{}; }

void use_colors(ColorSetIndex pair) {
    const ColorSet& c = vs().Colors[pair];
    pf::con::color(c.Foreground, c.Background);
}

void show_message(std::string_view text) {
    pf::con::locate(status_row(), 1);
    pf::con::print_glyphs(pf::con::format_using(vs().MessageFormat, {pf::con::Value(text)}));
}

const RowModeRow& row_mode_row(std::int16_t row_mode) {
    for (const RowModeRow& row : kRowModes)
        if (row.RowMode == row_mode) return row;
    return kRowModes[0];
}

std::int16_t tallest_row_mode() { return ISVGA() != 0 ? 45 : ISEGA() != 0 ? 38 : 20; }

}  // namespace tavi
