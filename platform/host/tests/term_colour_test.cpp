#include "platform/host/term_colour.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using pf::term::Colours;
using pf::term::colours_of;

TEST(TermColour, PcColoursToTerminalIndexes) {
    // PC: 0 black 1 blue 2 green 3 cyan 4 red 5 magenta 6 brown 7 grey, +8 bright.
    // Terminal: 0 black 1 red 2 green 3 yellow 4 blue 5 magenta 6 cyan 7 white.
    const int expected[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
    for (int pc = 0; pc < 16; ++pc) EXPECT_EQ(pf::term::ansi_index(pc), expected[pc]) << "PC colour " << pc;
}

TEST(TermColour, AttributeBitsWithBlinkOrBrightBackground) {
    struct Case {
        int attr;
        bool blink_mode;
        Colours want;
    };
    const Case cases[] = {
        {0x07, true, {7, 0, false}},    {0x1F, true, {15, 1, false}},
        {0xF1, true, {1, 7, true}},     {0xF1, false, {1, 15, false}},
        {0x87, true, {7, 0, true}},     {0x87, false, {7, 8, false}},
        {0x8F, false, {15, 8, false}},  {0x70, true, {0, 7, false}},
        {0xFF, true, {15, 7, true}},    {0x00, false, {0, 0, false}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(colours_of(static_cast<std::uint8_t>(c.attr), c.blink_mode), c.want)
            << "attr " << c.attr << " blink mode " << c.blink_mode;
    }
}

TEST(TermColour, SgrSequences) {
    const std::pair<Colours, std::string> cases[] = {
        {{7, 0, false}, "\x1b[0;37;40m"},
        {{15, 1, false}, "\x1b[0;97;44m"},      // white on blue: the viewer's status line
        {{1, 7, true}, "\x1b[0;34;47;5m"},      // attribute 241: the field cursor, blinking
        {{0, 8, false}, "\x1b[0;30;100m"},      // a dark grey title bar
        {{14, 4, false}, "\x1b[0;93;41m"},      // yellow on red
    };
    for (const auto& [colours, expected] : cases) {
        std::string out;
        pf::term::append_sgr(out, colours);
        EXPECT_EQ(out, expected);
    }
}

}  // namespace
