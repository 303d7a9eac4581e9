/*
 * Checks how a PC text attribute becomes a terminal escape sequence. An attribute byte is split
 * into foreground, background and blink, and append_sgr turns those into text: 16-colour codes, an
 * index in the 256-colour palette, or direct RGB values, depending on the colour depth. The tests
 * take each step separately with literal expected values, so a failure points at the step that
 * broke. They share no state and can run in any order.
 */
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
    // Bit 7 has two meanings. With blink mode on it sets blink and leaves three background bits,
    // so 0xF1 gives background 7, blinking; with it off it is the background's bright bit, giving
    // 15 and no blink.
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
    // Each sequence starts with 0, a reset, so blink from an earlier sequence does not linger.
    // Bright colours use the 90 and 100 ranges: PC 15 is 97, and PC 8 as a background is 100.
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

TEST(TermColour, DepthFromTheDescriptionAndColorterm) {
    using pf::term::ColourDepth;
    struct Case {
        int colours;
        const char* colorterm;
        ColourDepth want;
    };
    // COLORTERM raises the depth only from 256 colours, and only for the exact words truecolor and
    // 24bit; 0x1000000 colours give Direct without it.
    const Case cases[] = {
        {8, nullptr, ColourDepth::Ansi16},        {16, "", ColourDepth::Ansi16},
        {88, nullptr, ColourDepth::Ansi16},       {256, nullptr, ColourDepth::Indexed256},
        {0x1000000, "", ColourDepth::Direct},     {0x1000000, nullptr, ColourDepth::Direct},
        {256, "truecolor", ColourDepth::Direct},  {256, "24bit", ColourDepth::Direct},
        {256, "yes", ColourDepth::Indexed256},    {0, "truecolour", ColourDepth::Ansi16},
        // Inherited by a terminal of fewer colours, or one with no description.
        {8, "truecolor", ColourDepth::Ansi16},    {16, "24bit", ColourDepth::Ansi16},
        {0, "truecolor", ColourDepth::Ansi16},    {88, "truecolor", ColourDepth::Ansi16},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pf::term::colour_depth(c.colours, c.colorterm), c.want)
            << c.colours << " " << (c.colorterm ? c.colorterm : "(unset)");
    }
}

// The PC colours as a VGA shows them, and the nearest entries of the
// 256-colour palette (cube levels 0, 95, 135, 175, 215, 255; greys 8 + 10n).
TEST(TermColour, VgaValuesAndTheirNearest256) {
    struct Case {
        int pc;
        std::uint32_t rgb;
        int index;
    };
    // Greys can beat the cube: 0xAA is 170, nearer to grey 168 (entry 232 + 16 = 248) than to cube
    // level 175.
    const Case cases[] = {
        {0, 0x000000, 16},  {1, 0x0000AA, 19},  {2, 0x00AA00, 34},  {3, 0x00AAAA, 37},
        {4, 0xAA0000, 124}, {5, 0xAA00AA, 127}, {6, 0xAA5500, 130}, {7, 0xAAAAAA, 248},
        {8, 0x555555, 240}, {9, 0x5555FF, 63},  {10, 0x55FF55, 83}, {11, 0x55FFFF, 87},
        {12, 0xFF5555, 203}, {13, 0xFF55FF, 207}, {14, 0xFFFF55, 227}, {15, 0xFFFFFF, 231},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pf::term::vga_rgb(c.pc), c.rgb) << "PC colour " << c.pc;
        EXPECT_EQ(pf::term::nearest_256(c.rgb), c.index) << "PC colour " << c.pc;
    }
}

TEST(TermColour, SgrSequencesIn256ColoursAndDirectColour) {
    using pf::term::ColourDepth;
    struct Case {
        Colours colours;
        ColourDepth depth;
        std::string want;
    };
    const Case cases[] = {
        {{15, 7, false}, ColourDepth::Indexed256, "\x1b[0;38;5;231;48;5;248m"},
        {{1, 7, true}, ColourDepth::Indexed256, "\x1b[0;38;5;19;48;5;248;5m"},
        {{15, 7, false}, ColourDepth::Direct, "\x1b[0;38;2;255;255;255;48;2;170;170;170m"},
        {{6, 8, true}, ColourDepth::Direct, "\x1b[0;38;2;170;85;0;48;2;85;85;85;5m"},
    };
    for (const Case& c : cases) {
        std::string out;
        pf::term::append_sgr(out, c.colours, c.depth);
        EXPECT_EQ(out, c.want);
    }
}

}  // namespace
