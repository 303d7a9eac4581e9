// The PC text screen: text memory of 80 columns by 25, 43 or 50 rows, the
// cursor, the adapter class and the character font. This is the one truth
// of what is on the screen; the terminal only mirrors it.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace pf {

inline constexpr int kColumns = 80;
inline constexpr int kMaxRows = 50;

enum class Adapter { MDA, CGA, EGA, VGA };

struct Cell {
    std::uint8_t ch = 32;
    std::uint8_t attr = 7;
    bool operator==(const Cell&) const = default;
};

using Glyph = std::array<std::uint8_t, 16>;

class Screen {
public:
    Screen();

    // Video mode. 25 rows always works; 43 needs an EGA-class adapter,
    // 50 a VGA. A mode change clears the screen, as the BIOS does.
    int rows() const { return rows_; }
    bool set_rows(int rows);

    Adapter adapter() const { return adapter_; }
    void set_adapter(Adapter a);
    bool colour() const { return adapter_ != Adapter::MDA; }
    bool is_ega_class() const { return adapter_ == Adapter::EGA || adapter_ == Adapter::VGA; }
    bool is_vga() const { return adapter_ == Adapter::VGA; }

    // Attribute bit 7: blink (true, the BIOS default) or bright background.
    bool blink() const { return blink_; }
    void set_blink(bool on);

    // Cells, rows and columns counted from 0. Writes outside the page are dropped.
    Cell cell(int row, int col) const;
    void put(int row, int col, Cell c);
    void put_char(int row, int col, std::uint8_t ch);
    void put_attr(int row, int col, std::uint8_t attr);
    // Linear cell index 0 .. rows*80-1, as text memory is addressed.
    Cell cell_at(int index) const;
    void put_at(int index, Cell c);
    void fill(Cell c);
    // Scroll rows top..bottom (inclusive, from 0) up by one, the new row blank in attr.
    void scroll_up(int top, int bottom, std::uint8_t attr);

    // Cursor, from 0.
    int cursor_row() const { return cursor_row_; }
    int cursor_col() const { return cursor_col_; }
    void set_cursor(int row, int col);
    bool cursor_visible() const { return cursor_visible_; }
    void set_cursor_visible(bool on);

    // Font: 256 glyphs of 16 rows. Loaded glyphs replace the ROM ones
    // until the ROM font is reloaded.
    void load_glyph(std::uint8_t code, const Glyph& bits);
    void reload_rom_font();
    bool glyph_loaded(std::uint8_t code) const { return loaded_[code]; }
    const Glyph& glyph(std::uint8_t code) const { return glyphs_[code]; }
    int glyph_loads() const { return glyph_loads_; }
    int rom_reloads() const { return rom_reloads_; }

    // Counts the video mode sets (a row change, a reset), which the mouse
    // driver watches to give the pointer the whole new screen.
    std::uint64_t mode_sets() const { return mode_sets_; }

    // Counts the changes: each cell write that alters the cell, and each
    // fill, scroll, reset and setting of the cursor, rows, adapter, blink or
    // font. A cell write of what the cell already holds counts none.
    std::uint64_t generation() const { return generation_; }

    // The program has taken the screen (first key read or direct write).
    bool taken() const { return taken_; }
    void take();

    // Start afresh: 25 rows, blank in attribute 7, cursor home and shown, ROM font.
    void reset(Adapter a);

private:
    void changed() { ++generation_; }
    bool adapter_shows(int rows) const;
    int rows_ = 25;
    Adapter adapter_ = Adapter::VGA;
    bool blink_ = true;
    std::vector<Cell> cells_;
    int cursor_row_ = 0;
    int cursor_col_ = 0;
    bool cursor_visible_ = true;
    std::array<Glyph, 256> glyphs_{};
    std::array<bool, 256> loaded_{};
    int glyph_loads_ = 0;
    int rom_reloads_ = 0;
    std::uint64_t generation_ = 1;
    std::uint64_t mode_sets_ = 0;
    bool taken_ = false;
};

Screen& screen();

}  // namespace pf
