// Printer strings as written in switches: plain characters, "&H" followed by
// pairs of hexadecimal digits up to a blank, and "\ddd" decimal codes.
#pragma once

#include <string>

namespace tavi {

// The bytes of the value; NULL in any case gives the empty string. A bad
// hexadecimal or decimal code ends the program with exit code 255.
std::string PRNSTR(const std::string& value);

}  // namespace tavi
