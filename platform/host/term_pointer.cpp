#include "platform/host/term_pointer.h"

#include <algorithm>

#include "platform/pc/screen.h"

namespace pf::term {

namespace {

// A button as the program is told of it: held while the terminal holds it,
// from a press the terminal reported over a shown cell.
bool held_for_program(bool reported, bool& reported_before, bool held_before, bool on_screen) {
    const bool pressed = reported && !reported_before;
    reported_before = reported;
    return reported && (held_before || (pressed && on_screen));
}

}  // namespace

void PointerMap::place(Event& e, const View& view, int screen_rows) {
    // The terminal's cells that show screen cells.
    const int shown_rows = std::max(1, std::min(view.term_rows, screen_rows - view.first_row));
    const int shown_cols = std::max(1, std::min(view.term_cols, kColumns));
    const bool on_screen = e.row >= 0 && e.row < shown_rows && e.col >= 0 && e.col < shown_cols;
    left_ = held_for_program(e.left, reported_left_, left_, on_screen);
    right_ = held_for_program(e.right, reported_right_, right_, on_screen);
    e.left = left_;
    e.right = right_;
    e.row = std::clamp(e.row, 0, shown_rows - 1) + view.first_row;
    e.col = std::clamp(e.col, 0, shown_cols - 1);
}

}  // namespace pf::term
