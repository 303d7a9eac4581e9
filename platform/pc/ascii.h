// ASCII upper case, as DOS compares names, drive letters and digits: a to z
// become A to Z, every other byte stays as it is.
#pragma once

#include <string>
#include <string_view>

namespace pf {

constexpr char ascii_upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

inline std::string ascii_upper(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = ascii_upper(c);
    return out;
}

}  // namespace pf
