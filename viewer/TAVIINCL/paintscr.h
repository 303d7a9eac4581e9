// PAINTSCR: the whole viewer screen from the ViewState: the top bar (KeyBar,
// MouseBar or Ruler) on row 1, the document rows, the StatusLine on the
// bottom row. Also the texts of the top bars and the StatusLine templates.
#pragma once

#include <cstdint>
#include <string>

namespace tavi {

// The top bar without a mouse, and with one (80 characters each).
std::string key_bar();
std::string mouse_bar();
// The StatusLine templates: with the 14-wide date field and a 29-wide
// title, or without a date and a 44-wide title.
std::string status_format_with_date();
std::string status_format_without_date();

// The 80 Ruler characters for a left column, cut from the 89-character
// template and labelled with the tens.
std::string ruler_line(const std::string& ruler_template, int left_column);

// Redraws the whole screen for this top line (every caller passes TopLine).
// Expects the regular colours in force and leaves them so.
void PAINTSCR(std::int16_t top_line);

}  // namespace tavi
