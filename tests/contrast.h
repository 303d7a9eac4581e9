// How readable one colour is on another: the WCAG contrast ratio, from 1
// (the same) to 21 (black on white), with the two palettes a PC colour may
// be drawn in: the VGA's own and xterm's default 16 colours.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace contrast {

// PC colour numbers 0-15 (0 black, 1 blue ... 7 light grey, 8 dark grey ... 15 white).
inline constexpr std::array<std::uint32_t, 16> kVga = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

// xterm's default colours for the PC colours, which it numbers with red
// and blue swapped (its 1 is red, its 4 blue).
inline constexpr std::array<std::uint32_t, 16> kXterm = {
    0x000000, 0x0000EE, 0x00CD00, 0x00CDCD, 0xCD0000, 0xCD00CD, 0xCDCD00, 0xE5E5E5,
    0x7F7F7F, 0x5C5CFF, 0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF,
};

inline double luminance(std::uint32_t rgb) {
    const auto linear = [](std::uint32_t v) {
        const double c = static_cast<double>(v & 0xFF) / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(rgb >> 16) + 0.7152 * linear(rgb >> 8) + 0.0722 * linear(rgb);
}

inline double ratio(std::uint32_t a, std::uint32_t b) {
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The lower of the two palettes' ratios for PC colours fg on bg.
inline double worst(int fg, int bg) {
    return std::min(ratio(kVga[fg & 15], kVga[bg & 15]), ratio(kXterm[fg & 15], kXterm[bg & 15]));
}

}  // namespace contrast
