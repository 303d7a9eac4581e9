#include "TAVIINCL/texthelp.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <utility>

#include "platform/pc/ascii.h"

namespace tavi {

namespace {

// Small letters of code page 850 and their capitals.
constexpr std::array<std::pair<unsigned char, unsigned char>, 32> kAccentedPairs{{
    {0x81, 0x9A}, {0x82, 0x90}, {0x83, 0xB6}, {0x84, 0x8E},
    {0x85, 0xB7}, {0x86, 0x8F}, {0x87, 0x80}, {0x88, 0xD2},
    {0x89, 0xD3}, {0x8A, 0xD4}, {0x8B, 0xD8}, {0x8C, 0xD7},
    {0x8D, 0xDE}, {0x91, 0x92}, {0x93, 0xE2}, {0x94, 0x99},
    {0x95, 0xE3}, {0x96, 0xEA}, {0x97, 0xEB}, {0x98, 0x59},
    {0x9B, 0x9D}, {0xA0, 0xB5}, {0xA1, 0xD6}, {0xA2, 0xE0},
    {0xA3, 0xE9}, {0xA4, 0xA5}, {0xA6, 0x41}, {0xA7, 0x4F},
    {0xC6, 0xC7}, {0xE4, 0xE5}, {0xE7, 0xE8}, {0xEC, 0xED},
}};

// Every byte's capital, made once from the pairs above.
constexpr std::array<unsigned char, 256> kCapitals = pf::capitals_table(kAccentedPairs);

}  // namespace

unsigned char upper_char(unsigned char c) { return kCapitals[c]; }

// A document is mostly ASCII: a to z are done eight bytes at a time, and
// the table goes over the text only when it holds a byte above 127.
void upper_in_place(std::string& text) {
    constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
    constexpr std::uint64_t kHigh = 0x80 * kOnes;
    std::uint64_t seen = 0;
    std::size_t i = 0;
    for (; i + 8 <= text.size(); i += 8) {
        std::uint64_t x = 0;
        std::memcpy(&x, text.data() + i, 8);
        seen |= x;
        // Bit 7 of each byte: at least 'a', and above 'z', from its low 7 bits.
        const std::uint64_t low7 = x & ~kHigh;
        const std::uint64_t from_a = low7 + (0x80 - 'a') * kOnes;
        const std::uint64_t past_z = low7 + (0x80 - 'z' - 1) * kOnes;
        const std::uint64_t small = from_a & ~past_z & ~x & kHigh;
        x ^= small >> 2;   // 0x20, the difference of a small letter and its capital
        std::memcpy(text.data() + i, &x, 8);
    }
    for (; i < text.size(); ++i) {
        const auto u = static_cast<unsigned char>(text[i]);
        seen |= u;
        if (u >= 'a' && u <= 'z') text[i] = static_cast<char>(u - ('a' - 'A'));
    }
    if (seen & kHigh)
        for (char& c : text) c = static_cast<char>(kCapitals[static_cast<unsigned char>(c)]);
}

std::string upper(std::string_view text) {
    std::string out(text);
    upper_in_place(out);
    return out;
}

std::string ltrim(std::string_view text) {
    const std::size_t first = text.find_first_not_of(' ');
    return first == std::string_view::npos ? std::string() : std::string(text.substr(first));
}

std::string rtrim(std::string_view text) {
    const std::size_t last = text.find_last_not_of(' ');
    return last == std::string_view::npos ? std::string() : std::string(text.substr(0, last + 1));
}

std::string trim(std::string_view text) { return rtrim(ltrim(text)); }

std::int16_t instr(std::string_view text, std::string_view find) {
    if (text.empty()) return 0;
    const std::size_t at = text.find(find);
    return at == std::string_view::npos ? 0 : static_cast<std::int16_t>(at + 1);
}

}  // namespace tavi
