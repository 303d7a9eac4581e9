#include "platform/host/term_colour.h"

#include <array>
#include <string_view>

namespace pf::term {

namespace {

constexpr std::array<std::uint32_t, 16> kVga = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

// The six levels of each axis of the 256-colour palette's cube.
constexpr int kCubeLevels[6] = {0, 95, 135, 175, 215, 255};

int channel(std::uint32_t rgb, int shift) { return static_cast<int>(rgb >> shift & 0xFF); }

long distance(std::uint32_t a, int r, int g, int b) {
    const long dr = channel(a, 16) - r, dg = channel(a, 8) - g, db = channel(a, 0) - b;
    return dr * dr + dg * dg + db * db;
}

// Each PC colour's nearest palette entry, worked out once.
const std::array<int, 16>& vga_in_256() {
    static const std::array<int, 16> table = [] {
        std::array<int, 16> t{};
        for (int pc = 0; pc < 16; ++pc) t[static_cast<std::size_t>(pc)] = nearest_256(kVga[static_cast<std::size_t>(pc)]);
        return t;
    }();
    return table;
}

void append_number(std::string& out, int n) {
    out += ';';
    out += std::to_string(n);
}

// 38 (foreground) or 48 (background), then the colour in the given depth.
void append_colour(std::string& out, int base, int pc, ColourDepth depth) {
    const std::uint32_t rgb = kVga[static_cast<std::size_t>(pc & 15)];
    append_number(out, base);
    if (depth == ColourDepth::Direct) {
        append_number(out, 2);
        for (int shift : {16, 8, 0}) append_number(out, channel(rgb, shift));
    } else {
        append_number(out, 5);
        append_number(out, vga_in_256()[static_cast<std::size_t>(pc & 15)]);
    }
}

}  // namespace

// COLORTERM is inherited by whatever runs below the terminal that set it
// (GNU screen, a console login, a terminal of 8 colours): it upgrades only
// a terminal whose description already has the 256-colour palette.
ColourDepth colour_depth(int terminfo_colours, const char* colorterm) {
    constexpr int kDirectColours = 1 << 24;   // a direct-colour description's count
    if (terminfo_colours >= kDirectColours) return ColourDepth::Direct;
    if (terminfo_colours < 256) return ColourDepth::Ansi16;
    const std::string_view ct = colorterm ? colorterm : "";
    return ct == "truecolor" || ct == "24bit" ? ColourDepth::Direct : ColourDepth::Indexed256;
}

int ansi_index(int pc_colour) {
    const int low = ((pc_colour & 1) << 2) | (pc_colour & 2) | ((pc_colour & 4) >> 2);
    return (pc_colour & 8) | low;
}

std::uint32_t vga_rgb(int pc_colour) { return kVga[static_cast<std::size_t>(pc_colour & 15)]; }

int nearest_256(std::uint32_t rgb) {
    int best = 16;
    long best_distance = -1;
    const auto consider = [&](int index, int r, int g, int b) {
        const long d = distance(rgb, r, g, b);
        if (best_distance < 0 || d < best_distance) {
            best = index;
            best_distance = d;
        }
    };
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
            for (int b = 0; b < 6; ++b)
                consider(16 + 36 * r + 6 * g + b, kCubeLevels[r], kCubeLevels[g], kCubeLevels[b]);
    for (int i = 0; i < 24; ++i) consider(232 + i, 8 + 10 * i, 8 + 10 * i, 8 + 10 * i);
    return best;
}

void append_sgr(std::string& out, const Colours& c, ColourDepth depth) {
    out += "\x1b[0";
    if (depth == ColourDepth::Ansi16) {
        const int fg = ansi_index(c.fg);
        const int bg = ansi_index(c.bg);
        append_number(out, fg < 8 ? 30 + fg : 90 + fg - 8);
        append_number(out, bg < 8 ? 40 + bg : 100 + bg - 8);
    } else {
        append_colour(out, 38, c.fg, depth);
        append_colour(out, 48, c.bg, depth);
    }
    if (c.blink) out += ";5";
    out += 'm';
}

}  // namespace pf::term
