/*
 * Holds the text page as one row-by-row array and turns each edit into a bounds check, a store and
 * a step of the generation counter, by which an observer can tell that something changed. Writes
 * by row and column end in put_at(), which, like fill() and scroll_up(), first calls take() so
 * that the backend hears of the first write. Row and adapter changes go through adapter_shows(),
 * which keeps the row count to one the adapter has.
 */
#include "platform/pc/screen.h"

#include <algorithm>

#include "platform/pc/backend.h"

namespace pf {

Screen::Screen() { reset(Adapter::VGA); }

void Screen::reset(Adapter a) {
    adapter_ = a;
    rows_ = 25;
    blink_ = true;
    // The array has room for the tallest page, so set_rows() never resizes it and an index below
    // rows_ * kColumns is in range.
    cells_.assign(static_cast<std::size_t>(kMaxRows) * kColumns, Cell{});
    cursor_row_ = cursor_col_ = 0;
    cursor_visible_ = true;
    glyphs_ = {};
    loaded_ = {};
    glyph_loads_ = rom_reloads_ = 0;
    taken_ = false;
    // Unlike the font counters, this and the generation are not zeroed: a watcher comparing with
    // an older count still sees the reset.
    ++mode_sets_;
    changed();
}

bool Screen::adapter_shows(int rows) const {
    switch (rows) {
        case 25: return true;
        case 43: return is_ega_class();
        case 50: return is_vga();
        default: return false;
    }
}

bool Screen::set_rows(int rows) {
    if (!adapter_shows(rows)) return false;
    rows_ = rows;
    std::fill(cells_.begin(), cells_.end(), Cell{});
    cursor_row_ = cursor_col_ = 0;
    ++mode_sets_;
    changed();
    return true;
}

void Screen::set_adapter(Adapter a) {
    adapter_ = a;
    // The new adapter is already stored, as adapter_shows() reads it. A 50-row page on EGA falls
    // back to 25 rows and is cleared; a page that still fits keeps its cells.
    if (!adapter_shows(rows_)) set_rows(25);
    changed();
}

void Screen::set_blink(bool on) {
    blink_ = on;
    changed();
}

Cell Screen::cell(int row, int col) const {
    if (row < 0 || row >= rows_ || col < 0 || col >= kColumns) return Cell{};
    return cells_[static_cast<std::size_t>(row) * kColumns + col];
}

void Screen::put(int row, int col, Cell c) {
    // The column needs its own test: row 0, column 80 would otherwise become index 80, the first
    // cell of row 1.
    if (row < 0 || row >= rows_ || col < 0 || col >= kColumns) return;
    put_at(row * kColumns + col, c);
}

void Screen::put_char(int row, int col, std::uint8_t ch) {
    Cell c = cell(row, col);
    c.ch = ch;
    put(row, col, c);
}

void Screen::put_attr(int row, int col, std::uint8_t attr) {
    Cell c = cell(row, col);
    c.attr = attr;
    put(row, col, c);
}

Cell Screen::cell_at(int index) const {
    if (index < 0 || index >= rows_ * kColumns) return Cell{};
    return cells_[static_cast<std::size_t>(index)];
}

void Screen::put_at(int index, Cell c) {
    if (index < 0 || index >= rows_ * kColumns) return;
    // Comes before the comparison, so even a write that alters nothing takes the screen.
    take();
    Cell& slot = cells_[static_cast<std::size_t>(index)];
    if (slot == c) return;
    slot = c;
    changed();
}

void Screen::fill(Cell c) {
    take();
    std::fill(cells_.begin(), cells_.begin() + rows_ * kColumns, c);
    changed();
}

void Screen::scroll_up(int top, int bottom, std::uint8_t attr) {
    top = std::max(top, 0);
    bottom = std::min(bottom, rows_ - 1);
    if (top > bottom) return;
    take();
    auto first = cells_.begin() + top * kColumns;
    auto last = cells_.begin() + (bottom + 1) * kColumns;
    // For rows 0 to 24, cells 80..1999 move to 0..1919 and 1920..1999 are blanked. With top equal
    // to bottom nothing moves and the row is just blanked.
    std::move(first + kColumns, last, first);
    std::fill(last - kColumns, last, Cell{32, attr});
    changed();
}

void Screen::set_cursor(int row, int col) {
    cursor_row_ = std::clamp(row, 0, rows_ - 1);
    cursor_col_ = std::clamp(col, 0, kColumns - 1);
    changed();
}

void Screen::set_cursor_visible(bool on) {
    cursor_visible_ = on;
    changed();
}

void Screen::load_glyph(std::uint8_t code, const Glyph& bits) {
    glyphs_[code] = bits;
    loaded_[code] = true;
    ++glyph_loads_;
    changed();
}

void Screen::reload_rom_font() {
    glyphs_ = {};
    loaded_ = {};
    ++rom_reloads_;
    changed();
}

void Screen::take() {
    if (taken_) return;
    // Set before the call, so that a write made from within screen_taken() would not call it
    // again.
    taken_ = true;
    backend().screen_taken();
}

Screen& screen() {
    static Screen s;
    return s;
}

}  // namespace pf
