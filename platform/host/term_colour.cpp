#include "platform/host/term_colour.h"

namespace pf::term {

Colours colours_of(std::uint8_t attr, bool blink_mode) {
    Colours c;
    c.fg = attr & 0x0F;
    c.bg = blink_mode ? (attr >> 4) & 0x07 : (attr >> 4) & 0x0F;
    c.blink = blink_mode && (attr & 0x80) != 0;
    return c;
}

int ansi_index(int pc_colour) {
    const int low = ((pc_colour & 1) << 2) | (pc_colour & 2) | ((pc_colour & 4) >> 2);
    return (pc_colour & 8) | low;
}

void append_sgr(std::string& out, const Colours& c) {
    const int fg = ansi_index(c.fg);
    const int bg = ansi_index(c.bg);
    out += "\x1b[0;";
    out += std::to_string(fg < 8 ? 30 + fg : 90 + fg - 8);
    out += ';';
    out += std::to_string(bg < 8 ? 40 + bg : 100 + bg - 8);
    if (c.blink) out += ";5";
    out += 'm';
}

}  // namespace pf::term
