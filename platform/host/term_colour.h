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

Colours colours_of(std::uint8_t attr, bool blink_mode);
// The terminal's colour index for a PC colour: the two orders of red and
// blue differ (PC 1 is blue, the terminal's 1 is red).
int ansi_index(int pc_colour);
// The SGR sequence that sets these colours from scratch.
void append_sgr(std::string& out, const Colours& c);

}  // namespace pf::term
