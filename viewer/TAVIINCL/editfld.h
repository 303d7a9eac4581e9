// EDITFLD: the one-line field editor in which every prompt of the viewer
// takes its answer, on the status row.
#pragma once

#include <cstdint>
#include <string>

namespace tavi {

// Edits a field of `width` cells at (row, column), starting from `initial`
// (shorter than width), in the colours fg on bg. Enter gives the field's
// text without trailing blanks, Esc the initial text. Waits for keys without
// a time limit. Leaves the console colours at (fg, bg).
std::string EDITFLD(std::int16_t column, std::int16_t row, const std::string& initial,
                    std::int16_t width, std::int16_t fg, std::int16_t bg);

}  // namespace tavi
