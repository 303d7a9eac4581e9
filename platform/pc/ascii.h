// ASCII upper case, as DOS compares names, drive letters and digits: a to z
// become A to Z, every other byte stays as it is. And text cut into fields.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace pf {

constexpr char ascii_upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

inline std::string ascii_upper(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = ascii_upper(c);
    return out;
}

// The fields of `text` between the separators: n separators give n + 1
// fields, empty ones included.
inline std::vector<std::string> split_at(std::string_view text, char sep) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        const auto at = text.find(sep, start);
        parts.emplace_back(text.substr(start, at - start));
        if (at == std::string_view::npos) return parts;
        start = at + 1;
    }
}

}  // namespace pf
