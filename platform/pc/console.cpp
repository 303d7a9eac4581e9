#include "platform/pc/console.h"

#include <cstdint>

#include "platform/pc/backend.h"
#include "platform/pc/clock.h"
#include "platform/pc/cp437.h"
#include "platform/pc/screen.h"

namespace pf::con {

namespace {

constexpr char kBell = 7;
constexpr char kBackspace = 8;
constexpr char kTab = 9;
constexpr char kLineFeed = 10;
constexpr char kReturn = 13;
constexpr int kLastCol = kColumns - 1;
constexpr int kTabWidth = 8;

// The console's own registers: the colours in force and the wrap that a
// character written into the last column leaves pending. The wrap holds
// only while the cursor still stands where that character left it.
struct ConsoleState {
    int fg = 7;
    int bg = 0;
    bool wrap_pending = false;
    int wrap_row = 0;
};

ConsoleState& state() {
    static ConsoleState s;
    return s;
}

std::uint8_t attribute() {
    const ConsoleState& s = state();
    const bool bit7 = (s.fg & 16) != 0 || (s.bg & 8) != 0;
    return static_cast<std::uint8_t>((bit7 ? 0x80 : 0) | ((s.bg & 7) << 4) | (s.fg & 15));
}

bool to_stdout() { return backend().stdout_redirected() && !screen().taken(); }

bool wrap_pending() {
    const ConsoleState& s = state();
    const Screen& scr = screen();
    return s.wrap_pending && scr.cursor_row() == s.wrap_row && scr.cursor_col() == kLastCol;
}

void clear_wrap() { state().wrap_pending = false; }

void move_to(int row, int col) {
    clear_wrap();
    screen().set_cursor(row, col);
}

int bottom_row() { return screen().rows() - 1; }

void line_feed() {
    Screen& scr = screen();
    const int row = scr.cursor_row();
    const int col = scr.cursor_col();
    if (row < bottom_row()) {
        move_to(row + 1, col);
        return;
    }
    scr.scroll_up(0, bottom_row(), attribute());
    move_to(row, col);
}

// A printable byte at the cursor. Past the last column it goes to the next
// row, except on the bottom row, where it is dropped rather than scrolling
// a full status line away.
void put_printable(char ch) {
    Screen& scr = screen();
    int row = scr.cursor_row();
    int col = scr.cursor_col();
    if (wrap_pending()) {
        if (row == bottom_row()) return;
        ++row;
        col = 0;
    }
    scr.put(row, col, Cell{static_cast<std::uint8_t>(ch), attribute()});
    if (col < kLastCol) {
        move_to(row, col + 1);
        return;
    }
    move_to(row, col);
    state().wrap_pending = true;
    state().wrap_row = row;
}

// The column the cursor stands at, counting a pending wrap as one past the end.
int logical_col() { return wrap_pending() ? kColumns : screen().cursor_col(); }

void tab() {
    const int blanks = kTabWidth - logical_col() % kTabWidth;
    for (int i = 0; i < blanks; ++i) put_printable(' ');
}

void backspace() {
    if (wrap_pending()) {
        clear_wrap();
        return;
    }
    const Screen& scr = screen();
    move_to(scr.cursor_row(), scr.cursor_col() > 0 ? scr.cursor_col() - 1 : 0);
}

void put_on_screen(char ch) {
    switch (ch) {
    case kReturn: move_to(screen().cursor_row(), 0); return;
    case kLineFeed: line_feed(); return;
    case kBell: beep(); return;
    case kBackspace: backspace(); return;
    case kTab: tab(); return;
    default: put_printable(ch); return;
    }
}

// Text for a redirected standard output: lines end in "\n" alone, tabs
// stay, and the other control bytes (bell, backspace, escape ...) are left
// out, since they only mean something on a screen. The rest is host text
// (an Ü typed in an argument comes back as the host wrote it).
std::string stdout_form(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        const auto byte = static_cast<unsigned char>(ch);
        if (byte >= 32 || ch == kTab || ch == kLineFeed) out.push_back(ch);
    }
    return cp437_to_host(out);
}

bool is_control(char ch) {
    const auto byte = static_cast<unsigned char>(ch);
    return byte < 32 || byte == 127;
}

// The pictures of the control bytes for standard output: their characters
// under a UTF-8 locale, else "?" (a blank for byte 0); the rest as host text.
std::string stdout_pictures(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        if (!is_control(ch)) out += cp437_to_host(std::string_view(&ch, 1));
        else if (host_text_is_utf8()) append_utf8(out, cp437_to_unicode(static_cast<std::uint8_t>(ch)));
        else out.push_back(ch == 0 ? ' ' : '?');
    }
    return out;
}

}  // namespace

void print_glyphs(std::string_view text) {
    if (to_stdout()) {
        backend().write_stdout(stdout_pictures(text));
    } else {
        for (char ch : text) put_printable(ch);
    }
}

void print_glyphs_line(std::string_view text) {
    print_glyphs(text);
    new_line();
}

void print(std::string_view text) {
    if (to_stdout()) {
        backend().write_stdout(stdout_form(text));
        return;
    }
    for (char ch : text) put_on_screen(ch);
}

void new_line() { print("\r\n"); }

void print_line(std::string_view text) {
    print(text);
    new_line();
}

void print_number(double value) { print(number_text(value)); }

void print_using(std::string_view tmpl, const std::vector<Value>& values) {
    print(format_using(tmpl, values));
}

void cls() {
    move_to(0, 0);
    // Before the program takes the screen while output is redirected, the
    // text memory is still blank and not shown: clearing it would take the
    // terminal away from the redirected output.
    if (to_stdout()) return;
    screen().fill(Cell{32, attribute()});
}

void locate(int row, int col) { move_to(row - 1, col - 1); }

void color(int fg, int bg) {
    state().fg = fg & 31;
    state().bg = bg & 15;
}

int foreground() { return state().fg; }
int background() { return state().bg; }
int csrlin() { return screen().cursor_row() + 1; }
int pos() { return screen().cursor_col() + 1; }

void reset() { state() = ConsoleState{}; }

}  // namespace pf::con
