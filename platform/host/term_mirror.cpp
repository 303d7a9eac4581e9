#include "platform/host/term_mirror.h"

#include <algorithm>

#include "platform/pc/cp437.h"
#include "platform/host/term_glyph.h"

namespace pf::term {

int first_row_shown(int screen_rows, int term_rows, int cursor_row) {
    if (term_rows >= screen_rows) return 0;
    const int first = screen_rows - term_rows;
    return std::clamp(cursor_row, 0, first);
}

std::uint8_t pointer_attr(std::uint8_t attr) {
    // As the mouse driver's default text pointer: keep the colour bits, then invert them.
    return static_cast<std::uint8_t>((attr & 0x77) ^ 0x77);
}

void Mirror::move_to(std::string& out, int row, int col) {
    if (row == pen_row_ && col == pen_col_) return;
    out += "\x1b[" + std::to_string(row + 1) + ';' + std::to_string(col + 1) + 'H';
    pen_row_ = row;
    pen_col_ = col;
}

void Mirror::put(std::string& out, int row, int col, const Shown& s) {
    move_to(out, row, col);
    if (!pen_colours_known_ || !(pen_colours_ == s.colours)) {
        append_sgr(out, s.colours, depth_);
        pen_colours_ = s.colours;
        pen_colours_known_ = true;
    }
    charset_.append(out, s.ch, shifted_);
    // Autowrap is off: the last column keeps the cursor where it is.
    if (pen_col_ < cols_ - 1) ++pen_col_;
    else pen_row_ = pen_col_ = -1;
}

// An unchanged cell right at the pen, followed closely by a change in the
// pen's colours, is cheaper to write again than to move over: text between
// two changed words costs a byte or so a cell, a cursor move six or more.
bool Mirror::worth_bridging(const Shown* want, const Shown* have, int row, int col, int cols) const {
    constexpr std::size_t kMoveBytes = 6;
    if (row != pen_row_ || col != pen_col_ || !pen_colours_known_) return false;
    std::size_t bytes = 0;
    for (int c = col; c < cols; ++c) {
        if (!(want[c] == have[c])) return true;
        if (!(want[c].colours == pen_colours_)) return false;
        bytes += charset_.bytes(want[c].ch);
        if (bytes >= kMoveBytes) return false;
    }
    return false;
}

// The rows and columns of the terminal beyond those that show the screen.
void Mirror::clear_beyond_screen(std::string& out, const View& view) const {
    if (view.term_cols > cols_)
        for (int r = 0; r < rows_; ++r) out += "\x1b[" + std::to_string(r + 1) + ';' + std::to_string(cols_ + 1) + "H\x1b[K";
    if (view.term_rows > rows_) out += "\x1b[" + std::to_string(rows_ + 1) + ";1H\x1b[J";
}

std::string Mirror::update(const Screen& screen, const View& view) {
    std::string out;
    if (valid_ && !repaint_ && &screen == shown_screen_ && screen.generation() == shown_generation_ &&
        view == shown_view_)
        return out;
    shown_screen_ = &screen;
    shown_generation_ = screen.generation();
    shown_view_ = view;
    const int rows = std::min(view.term_rows, screen.rows());
    const int cols = std::min(view.term_cols, kColumns);
    if (!valid_ || repaint_ || rows != rows_ || cols != cols_) {
        rows_ = rows;
        cols_ = cols;
        shown_.assign(static_cast<std::size_t>(rows) * cols, Shown{});
        // Rows and columns of a larger terminal stay blank beside and below
        // the screen.
        out += "\x1b[0m";
        if (valid_) {
            clear_beyond_screen(out, view);
            pen_row_ = pen_col_ = -1;
        } else {
            out += "\x1b[H\x1b[2J";
            pen_row_ = pen_col_ = 0;
        }
        out += charset_.setup();
        pen_colours_known_ = false;
        cursor_state_ = -1;
        valid_ = true;
        repaint_ = false;
    }
    // A whole frame is a few bytes a cell: room for one at once.
    out.reserve(out.size() + static_cast<std::size_t>(rows) * cols * 3);
    const bool blink = screen.blink();
    std::vector<Shown> row(static_cast<std::size_t>(cols));
    for (int r = 0; r < rows; ++r) {
        const int srow = r + view.first_row;
        for (int c = 0; c < cols; ++c) {
            const Cell cell = screen.cell(srow, c);
            std::uint8_t attr = cell.attr;
            if (srow == view.pointer_row && c == view.pointer_col) attr = pointer_attr(attr);
            Shown& want = row[static_cast<std::size_t>(c)];
            want.ch = screen.glyph_loaded(cell.ch) ? block_for_glyph(screen.glyph(cell.ch))
                                                   : cp437_to_unicode(cell.ch);
            want.colours = colours_of(attr, blink);
        }
        Shown* have = &shown_[static_cast<std::size_t>(r) * cols];
        for (int c = 0; c < cols; ++c) {
            if (have[c] == row[c] && !worth_bridging(row.data(), have, r, c, cols)) continue;
            put(out, r, c, row[c]);
            have[c] = row[c];
        }
    }
    // Every update leaves the terminal in G0, as another program expects it.
    if (shifted_) {
        out += '\x0f';
        shifted_ = false;
    }
    const int crow = screen.cursor_row() - view.first_row;
    const bool cursor_on = screen.cursor_visible() && crow >= 0 && crow < rows && screen.cursor_col() < cols;
    if (cursor_on) move_to(out, crow, screen.cursor_col());
    if (cursor_state_ != (cursor_on ? 1 : 0)) {
        out += cursor_on ? "\x1b[?25h" : "\x1b[?25l";
        cursor_state_ = cursor_on ? 1 : 0;
    }
    return out;
}

}  // namespace pf::term
