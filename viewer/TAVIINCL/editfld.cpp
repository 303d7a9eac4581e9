/*
 * Runs a one-line input field on the screen until Enter or Esc. EDITFLD builds a Field, draws it
 * and passes each key to apply_key, which edits the text, moves the cursor within the field and
 * redraws. The cursor is a cell painted in swapped colours, so a move has to restore the cell it
 * leaves. A mouse pointer is hidden during the edit and put back afterwards.
 */
#include "TAVIINCL/editfld.h"

#include <algorithm>

#include "SYSLIB/syslib.h"
#include "TAVIINCL/keycode.h"
#include "TAVIINCL/texthelp.h"
#include "TAVIINCL/viewstate.h"
#include "platform/pc/console.h"
#include "platform/pc/keyboard.h"
#include "platform/pc/screen.h"

namespace tavi {

namespace {

constexpr int kBackspace = 8;
constexpr int kLeft = extended(pf::scan::Left), kRight = extended(pf::scan::Right);
constexpr int kIns = extended(pf::scan::Ins), kDel = extended(pf::scan::Del);

struct Field {
    std::int16_t column, row, width;
    std::int16_t field_attr, cursor_attr;
    std::string text;
    std::int16_t cursor;   // screen column
    bool insert = false;

    // The 1-based place in the text: a field at column 30 with the cursor at 32 gives 3, which is
    // text[2].
    int place() const { return cursor - column + 1; }

    void reprint() const {
        pf::con::locate(row, column);
        pf::con::print(text);
    }
    void paint_field() const { PAINTBOX(row, column, row, column + width - 1, field_attr, 0, 1); }
    void paint_cursor() const {
        pf::con::locate(row, cursor);
        PAINTBOX(row, cursor, row, cursor, cursor_attr, 0, 1);
    }
};

// A printable character at the cursor, pushing the rest right in insert mode.
void type_char(Field& f, char c) {
    if (f.insert) INSCHAR(f.text, static_cast<std::int16_t>(f.place()));
    f.text[static_cast<std::size_t>(f.place() - 1)] = c;
    f.reprint();
    // In the last cell the cursor stays put, so more typing replaces the last character.
    if (f.place() < f.width) ++f.cursor;
    f.paint_cursor();
}

void move_cursor(Field& f, int step) {
    f.cursor = static_cast<std::int16_t>(f.cursor + step);
    // Painting the whole field first removes the old cursor cell's colours; the other order would
    // wipe out the new cursor. Callers have checked that the step stays inside the field.
    f.paint_field();
    f.paint_cursor();
}

// Applies one key; true when the edit ends (Enter or Esc).
bool apply_key(Field& f, int code) {
    if (code == kEnter || code == kEsc) return true;
    if (code >= 32 && code <= 126) {
        type_char(f, static_cast<char>(code));
    } else if (code == kBackspace && f.place() > 1) {
        // Deletes the character before the cursor and then steps back onto its place. In the first
        // cell the test above fails and the key does nothing.
        DELCHAR(f.text, static_cast<std::int16_t>(f.place() - 1));
        --f.cursor;
        f.reprint();
        f.paint_field();
        f.paint_cursor();
    } else if (code == kLeft && f.place() > 1) {
        move_cursor(f, -1);
    } else if (code == kRight && f.place() < f.width) {
        move_cursor(f, 1);
    } else if (code == kIns) {
        f.insert = true;
    } else if (code == kDel) {
        DELCHAR(f.text, static_cast<std::int16_t>(f.place()));
        f.reprint();
        f.paint_cursor();
    }
    return false;
}

}  // namespace

std::string EDITFLD(std::int16_t column, std::int16_t row, const std::string& initial,
                    std::int16_t width, std::int16_t fg, std::int16_t bg) {
    // Leaves before the mouse or the screen is touched; the padding below needs a positive width.
    if (width < 1) return initial;
    const bool mouse = vs().MouseButtons != 0;
    std::int16_t mouse_row = 0, mouse_col = 0;
    if (mouse) {
        MOUPOS(mouse_row, mouse_col);
        MOUHIDE();
    }

    // The text is padded or cut to exactly `width`. The cursor starts behind the initial text but
    // inside the field: at column 30 with width 40, "abc" puts it at 33 and a 45-byte text at 69.
    Field f{column, row, width, ATTRBYTE(fg, bg), ATTRBYTE(bg, fg),
            (initial + std::string(static_cast<std::size_t>(width), ' ')).substr(0, static_cast<std::size_t>(width)),
            static_cast<std::int16_t>(column + std::min<int>(static_cast<int>(initial.size()), width - 1))};
    pf::con::color(fg, bg);
    f.reprint();
    f.paint_field();
    f.paint_cursor();

    int code = 0;
    do {
        code = key_code(pf::kb::wait_key(-1));
    } while (!apply_key(f, code));

    PAINTBOX(row, f.cursor, row, f.cursor, f.field_attr, 0, 0);
    if (mouse) {
        // The pointer may reach every cell of the screen in the current mode.
        MOULIMIT(1, 1, pf::kColumns * 8 - 1, static_cast<std::int16_t>(pf::screen().rows() * 8 - 1));
        MOUMOVE(mouse_row, mouse_col);
        MOUSHOW();
    }
    // Esc gives back `initial` as it came, so a caller cannot tell it from Enter on the same text.
    return code == kEnter ? rtrim(f.text) : initial;
}

}  // namespace tavi
