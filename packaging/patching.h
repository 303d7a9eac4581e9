// Filling the viewer's patch fields in a built program: each field is found
// by its markers and only its value characters are overwritten, so the
// program keeps its length and layout.
#pragma once

#include <string>

namespace textcomp {

// The value as it is stored: blanks after a short text; the default
// switches are filled up with a word of "*" characters instead, which the
// viewer skips. Empty when the value does not fit the slot.
std::string fill_value(int slot, const std::string& value);

// Writes `value` (code page 437, as the program shows it) into slot `slot`
// of `image` (the bytes before the load image's end). Returns an empty
// text on success, else the reason (in the host's text): the value does
// not fit, or the field's marker is missing or found twice.
std::string patch_field(std::string& image, int slot, const std::string& value);

// The value of a slot in a program image, cut out by its markers; empty
// when the slot is not found exactly once.
std::string find_field_value(const std::string& image, int slot);

}  // namespace textcomp
