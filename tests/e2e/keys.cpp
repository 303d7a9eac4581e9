/*
 * Turns key names and screen cells into escape sequences. The functions keep no state and return
 * plain strings, so results can be joined into one send. Cursor and editing keys wrap a fixed body
 * in csi(); mouse actions reach it through mouse().
 */
#include "tests/e2e/keys.h"

namespace e2e::keys {

namespace {
std::string csi(const std::string& body) { return "\x1b[" + body; }
// Reports count cells from 1, column first: a left press at row 5, col 10 becomes ESC [<0;11;6M.
std::string mouse(int code, int row, int col, char final) {
    return csi("<" + std::to_string(code) + ';' + std::to_string(col + 1) + ';' + std::to_string(row + 1) + final);
}
// xterm's function keys: F1-F4 as SS3 P-S, the rest by number.
const char* const kFunctionNumbers[12] = {"", "", "", "", "15", "17", "18", "19", "20", "21", "23", "24"};
}  // namespace

std::string up() { return csi("A"); }
std::string down() { return csi("B"); }
std::string right() { return csi("C"); }
std::string left() { return csi("D"); }
std::string home() { return csi("H"); }
std::string end() { return csi("F"); }
std::string page_up() { return csi("5~"); }
std::string page_down() { return csi("6~"); }
std::string insert() { return csi("2~"); }
std::string del() { return csi("3~"); }
std::string shift_tab() { return csi("Z"); }
std::string ctrl_left() { return csi("1;5D"); }
std::string ctrl_right() { return csi("1;5C"); }
std::string ctrl_page_up() { return csi("5;5~"); }
std::string ctrl_page_down() { return csi("6;5~"); }

std::string f(int n) {
    // Keeps n - 1 inside the table; other numbers yield an empty string.
    if (n < 1 || n > 12) return "";
    if (n <= 4) return std::string("\x1bO") + static_cast<char>('P' + n - 1);
    return csi(std::string(kFunctionNumbers[n - 1]) + "~");
}

std::string alt_f(int n) {
    if (n < 1 || n > 12) return "";
    // Modifier 3 means Alt: n = 1 gives ESC [1;3P, n = 5 gives ESC [15;3~.
    if (n <= 4) return csi(std::string("1;3") + static_cast<char>('P' + n - 1));
    return csi(std::string(kFunctionNumbers[n - 1]) + ";3~");
}

std::string alt(char c) { return std::string("\x1b") + c; }
// The low five bits ignore case: c (0x63) and C (0x43) both give 3.
std::string ctrl(char letter) { return std::string(1, static_cast<char>(letter & 0x1F)); }
std::string esc() { return "\x1b"; }
std::string enter() { return "\r"; }
std::string backspace() { return "\x7f"; }
std::string tab() { return "\t"; }

// 35 is 32 for motion plus 3 for no button.
std::string mouse_move(int row, int col) { return mouse(35, row, col, 'M'); }
std::string mouse_drag(int row, int col, int button) { return mouse(32 + button, row, col, 'M'); }
std::string mouse_press(int row, int col, int button) { return mouse(button, row, col, 'M'); }
// The lower-case m alone tells this from a press, as the button code is the same.
std::string mouse_release(int row, int col, int button) { return mouse(button, row, col, 'm'); }
std::string click(int row, int col, int button) {
    return mouse_press(row, col, button) + mouse_release(row, col, button);
}

}  // namespace e2e::keys
