// PC text attributes in the terminal's colours: bits 0-3 foreground, 4-6
// background, bit 7 blink or bright background as the screen is switched.
#pragma once

#include <cstdint>
#include <string>

namespace pf::term {

struct Colours {
    int fg = 7;          // PC colour numbers 0-15
    int bg = 0;
    bool blink = false;
    bool operator==(const Colours&) const = default;
};

// How the terminal is told a colour: one of its 16 (whose shades it picks
// itself), the nearest of the 256-colour palette, or red, green and blue.
enum class ColourDepth { Ansi16, Indexed256, Direct };

// What the terminal can show: direct colour where its description has
// 2^24 colours, or 256 or more and COLORTERM says so ("truecolor" or
// "24bit"); the 256-colour palette where it has 256 or more; else the 16.
ColourDepth colour_depth(int terminfo_colours, const char* colorterm);

// The colours of a PC attribute byte (in blink mode its high bit blinks).
inline Colours colours_of(std::uint8_t attr, bool blink_mode) {
    Colours c;
    c.fg = attr & 0x0F;
    c.bg = blink_mode ? (attr >> 4) & 0x07 : (attr >> 4) & 0x0F;
    c.blink = blink_mode && (attr & 0x80) != 0;
    return c;
}
// The terminal's colour index for a PC colour: the two orders of red and
// blue differ (PC 1 is blue, the terminal's 1 is red).
int ansi_index(int pc_colour);
// A PC colour as the VGA palette shows it, 0xRRGGBB.
std::uint32_t vga_rgb(int pc_colour);
// The entry of the 256-colour palette (its colour cube and grey ramp,
// 16-255) nearest to 0xRRGGBB.
int nearest_256(std::uint32_t rgb);
// The SGR sequence that sets these colours from scratch.
void append_sgr(std::string& out, const Colours& c, ColourDepth depth = ColourDepth::Ansi16);

}  // namespace pf::term
