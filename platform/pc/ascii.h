// ASCII upper case, as DOS compares names, drive letters and digits: a to z
// become A to Z, every other byte stays as it is; a capitals table that
// adds the code page's letters to it. And text cut into fields.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pf {

constexpr char ascii_upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

inline std::string ascii_upper(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = ascii_upper(c);
    return out;
}

// Every byte's capital: a to z as in ASCII, each small letter of `pairs`
// its capital there; every other byte itself.
template <std::size_t N>
constexpr std::array<unsigned char, 256> capitals_table(
    const std::array<std::pair<unsigned char, unsigned char>, N>& pairs) {
    std::array<unsigned char, 256> t{};
    for (int c = 0; c < 256; ++c) t[c] = static_cast<unsigned char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    for (const auto& [small, capital] : pairs) t[small] = capital;
    return t;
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
