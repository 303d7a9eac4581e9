// The bytes a terminal (xterm) sends for keys and mouse actions.
#pragma once

#include <string>

namespace e2e::keys {

std::string up();
std::string down();
std::string left();
std::string right();
std::string home();
std::string end();
std::string page_up();
std::string page_down();
std::string insert();
std::string del();
std::string f(int n);          // F1 .. F12
std::string alt_f(int n);
std::string shift_tab();
std::string ctrl_left();
std::string ctrl_right();
std::string ctrl_page_up();
std::string ctrl_page_down();
std::string alt(char c);       // ESC before the key
std::string ctrl(char letter); // 1 .. 26
std::string esc();
std::string enter();
std::string backspace();
std::string tab();

// Mouse reports in the SGR 1006 form, cells from 0; button 0 left, 2 right.
std::string mouse_move(int row, int col);
std::string mouse_drag(int row, int col, int button = 0);   // a move with the button held
std::string mouse_press(int row, int col, int button = 0);
std::string mouse_release(int row, int col, int button = 0);
std::string click(int row, int col, int button = 0);

}  // namespace e2e::keys
