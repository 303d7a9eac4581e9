// The mirror: what the terminal shows of the screen, and the bytes that
// bring it up to date. It remembers every cell it has sent, so an update
// sends only the cells that differ; after invalidate() it sends them all.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/pc/screen.h"
#include "platform/host/term_charset.h"
#include "platform/host/term_colour.h"

namespace pf::term {

// How the screen lies on the terminal.
struct View {
    int term_rows = 25;
    int term_cols = 80;
    int first_row = 0;        // screen row shown on the terminal's top row
    int pointer_row = -1;     // screen cell drawn as the mouse pointer, -1: none
    int pointer_col = -1;
    bool operator==(const View&) const = default;
};

// The screen row shown on the top terminal row: a terminal shorter than the
// screen shows the bottom rows, unless that would hide the cursor's row.
int first_row_shown(int screen_rows, int term_rows, int cursor_row);

// The mouse pointer on a text screen: the cell's colours inverted.
std::uint8_t pointer_attr(std::uint8_t attr);

class Mirror {
public:
    // The terminal's content is not the mirror's (another program wrote
    // there): it is cleared and everything is sent again.
    void invalidate() { valid_ = false; }
    // The terminal keeps what the mirror sent, but a change of its size may
    // have cut or moved it: every cell is sent again and the terminal's
    // cells beside and below the screen are cleared, without clearing the
    // whole terminal, which some terminals (tmux, VTE) first copy into their
    // scrollback, one copy of the screen for every resize.
    void repaint() { repaint_ = true; }
    // How colours are sent from now on (everything is sent again).
    void set_colour_depth(ColourDepth depth) {
        depth_ = depth;
        valid_ = false;
    }
    // How characters are sent from now on (everything is sent again).
    void set_charset(Charset charset) {
        charset_ = std::move(charset);
        valid_ = false;
    }
    // The bytes that make the terminal show `screen` as `view` lays it out.
    // Nothing changed since the last update (the screen's generation and the
    // view): nothing to compare, nothing sent.
    std::string update(const Screen& screen, const View& view);

private:
    struct Shown {
        char32_t ch = 0;
        Colours colours;
        bool operator==(const Shown&) const = default;
    };
    void move_to(std::string& out, int row, int col);
    void put(std::string& out, int row, int col, const Shown& s);
    bool worth_bridging(const Shown* want, const Shown* have, int row, int col, int cols) const;

    void clear_beyond_screen(std::string& out, const View& view) const;

    bool valid_ = false;
    bool repaint_ = false;
    ColourDepth depth_ = ColourDepth::Ansi16;
    Charset charset_;
    bool shifted_ = false;    // the terminal stands in G1 (within an update only)
    const Screen* shown_screen_ = nullptr;
    std::uint64_t shown_generation_ = 0;
    View shown_view_;
    int rows_ = 0;
    int cols_ = 0;
    std::vector<Shown> shown_;
    int pen_row_ = -1;        // where the terminal's cursor is, -1: unknown
    int pen_col_ = -1;
    bool pen_colours_known_ = false;
    Colours pen_colours_;
    int cursor_state_ = -1;   // cursor shown (1), hidden (0), unknown (-1)
};

}  // namespace pf::term
