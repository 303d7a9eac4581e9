#include "platform/host/term_mirror.h"
#include "platform/host/term_glyph.h"

#include <gtest/gtest.h>

#include "platform/pc/screen.h"

namespace {

using pf::Cell;
using pf::Screen;
using pf::term::Mirror;
using pf::term::View;

// A mirror that has already sent the whole screen once.
struct MirrorTest : ::testing::Test {
    Screen screen;
    Mirror mirror;
    View view;
    void SetUp() override {
        screen.reset(pf::Adapter::VGA);
        const std::string first = mirror.update(screen, view);
        ASSERT_NE(first.find("\x1b[2J"), std::string::npos);
    }
};

TEST_F(MirrorTest, NothingChangedSendsNothing) {
    EXPECT_EQ(mirror.update(screen, view), "");
}

TEST_F(MirrorTest, OneChangedCellSendsOnlyThatCell) {
    screen.put(3, 10, Cell{'A', 0x1F});
    EXPECT_EQ(mirror.update(screen, view), "\x1b[4;11H\x1b[0;97;44mA\x1b[1;1H");
    // The colours in force are remembered, and a neighbour needs no move.
    screen.put(3, 10, Cell{'B', 0x1F});
    screen.put(3, 11, Cell{'C', 0x1F});
    EXPECT_EQ(mirror.update(screen, view), "\x1b[4;11HBC\x1b[1;1H");
}

TEST_F(MirrorTest, BytesShowAsCodePageCharactersAndLoadedGlyphsAsBlocks) {
    screen.put(0, 0, Cell{1, 7});
    screen.put(0, 1, Cell{0xCD, 7});
    EXPECT_EQ(mirror.update(screen, view), "☺═\x1b[1;1H");
    pf::Glyph top{};
    for (int r = 0; r < 8; ++r) top[r] = 0xFF;
    // The pen stands on the unchanged smiley: writing it again is cheaper
    // than moving over it.
    screen.load_glyph(0xCD, top);
    EXPECT_EQ(mirror.update(screen, view), "☺▀\x1b[1;1H");
    screen.reload_rom_font();
    EXPECT_EQ(mirror.update(screen, view), "☺═\x1b[1;1H");
}

TEST_F(MirrorTest, ShortUnchangedGapsInThePensColoursAreWrittenOver) {
    for (int c = 0; c < 40; ++c) screen.put(5, c, Cell{'a', 7});
    mirror.update(screen, view);
    struct Case {
        const char* name;
        int second;          // column of the second change; the first is column 0
        std::uint8_t gap_attr;
        const char* sent;
    };
    const Case cases[] = {
        {"a gap of four cells is written over", 5, 7, "\x1b[6;1HXaaaaX\x1b[1;1H"},
        {"a gap of ten cells is moved over", 11, 7, "\x1b[6;1HX\x1b[6;12HX\x1b[1;1H"},
        {"a gap in other colours is moved over", 3, 0x1F, "\x1b[6;1H\x1b[0;37;40mX\x1b[6;4HX\x1b[1;1H"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int col = 1; col < c.second; ++col) screen.put(5, col, Cell{'a', c.gap_attr});
        mirror.update(screen, view);
        screen.put(5, 0, Cell{'X', 7});
        screen.put(5, c.second, Cell{'X', 7});
        EXPECT_EQ(mirror.update(screen, view), c.sent);
        screen.put(5, 0, Cell{'a', 7});
        screen.put(5, c.second, Cell{'a', 7});
        for (int col = 1; col < c.second; ++col) screen.put(5, col, Cell{'a', 7});
        mirror.update(screen, view);
    }
}

// A terminal of 256 colours or direct colour is sent the VGA's own shades,
// and everything is sent again when the depth changes.
TEST_F(MirrorTest, ColoursInTheTerminalsDepth) {
    screen.put(0, 0, Cell{'K', 0x7F});   // white on light grey
    mirror.set_colour_depth(pf::term::ColourDepth::Indexed256);
    std::string out = mirror.update(screen, view);
    EXPECT_NE(out.find("\x1b[2J"), std::string::npos);
    EXPECT_NE(out.find("\x1b[0;38;5;231;48;5;248mK"), std::string::npos);
    mirror.set_colour_depth(pf::term::ColourDepth::Direct);
    out = mirror.update(screen, view);
    EXPECT_NE(out.find("\x1b[0;38;2;255;255;255;48;2;170;170;170mK"), std::string::npos);
}

TEST_F(MirrorTest, PointerIsTheCellInverted) {
    view.pointer_row = 5;
    view.pointer_col = 5;
    EXPECT_EQ(mirror.update(screen, view), "\x1b[6;6H\x1b[0;30;47m \x1b[1;1H");
    // Moving on restores the old cell and inverts the new one.
    view.pointer_col = 6;
    EXPECT_EQ(mirror.update(screen, view), "\x1b[6;6H\x1b[0;37;40m \x1b[0;30;47m \x1b[1;1H");
}

TEST_F(MirrorTest, BlinkSwitchResendsTheCellsWithBitSeven) {
    screen.put(2, 0, Cell{'x', 0x8F});
    EXPECT_EQ(mirror.update(screen, view), "\x1b[3;1H\x1b[0;97;40;5mx\x1b[1;1H");
    screen.set_blink(false);
    EXPECT_EQ(mirror.update(screen, view), "\x1b[3;1H\x1b[0;97;100mx\x1b[1;1H");
}

TEST_F(MirrorTest, CursorHiddenAndShown) {
    screen.set_cursor_visible(false);
    EXPECT_EQ(mirror.update(screen, view), "\x1b[?25l");
    screen.set_cursor(24, 79);
    EXPECT_EQ(mirror.update(screen, view), "");
    screen.set_cursor_visible(true);
    EXPECT_EQ(mirror.update(screen, view), "\x1b[25;80H\x1b[?25h");
}

TEST_F(MirrorTest, ShortTerminalShowsTheRowsBelowItsTop) {
    view.term_rows = 24;
    view.first_row = 1;
    mirror.update(screen, view);   // a new size sends everything again
    screen.put(1, 0, Cell{'Y', 7});
    screen.put(0, 0, Cell{'Z', 7});   // out of view: not sent
    screen.set_cursor(1, 0);   // row 0 was out of view: the cursor comes back
    EXPECT_EQ(mirror.update(screen, view), "\x1b[1;1HY\x1b[1;1H\x1b[?25h");
}

TEST_F(MirrorTest, NarrowTerminalGetsOnlyItsColumns) {
    view.term_cols = 40;
    mirror.update(screen, view);
    screen.put(0, 50, Cell{'Q', 7});
    EXPECT_EQ(mirror.update(screen, view), "");
}

// A larger terminal, or a repaint after a resize: every cell is sent and
// only the terminal's cells beside and below the screen are cleared; the
// whole terminal is cleared only where its content is not the mirror's.
TEST_F(MirrorTest, ARepaintSendsEveryCellAndClearsOnlyBeyondTheScreen) {
    screen.put(24, 79, Cell{'E', 7});
    screen.put(0, 0, Cell{'S', 7});
    view.term_rows = 30;
    view.term_cols = 100;
    for (int pass = 0; pass < 2; ++pass) {   // the second finds the terminal as the first left it
        mirror.repaint();
        const std::string out = mirror.update(screen, view);
        EXPECT_EQ(out.find("\x1b[2J"), std::string::npos) << pass;
        for (int r = 1; r <= 25; ++r)
            EXPECT_NE(out.find("\x1b[" + std::to_string(r) + ";81H\x1b[K"), std::string::npos) << pass << " row " << r;
        EXPECT_NE(out.find("\x1b[26;1H\x1b[J"), std::string::npos) << pass;
        EXPECT_NE(out.find("\x1b[25;1H" + std::string(79, ' ') + "E"), std::string::npos) << pass;
        EXPECT_NE(out.find("\x1b[1;1H\x1b[0;37;40mS"), std::string::npos) << pass;
    }
    // A screen of 50 rows, then 25 again: the rows it gave up are cleared.
    ASSERT_TRUE(screen.set_rows(50));
    mirror.update(screen, view);
    ASSERT_TRUE(screen.set_rows(25));
    EXPECT_NE(mirror.update(screen, view).find("\x1b[26;1H\x1b[J"), std::string::npos);
    mirror.invalidate();
    EXPECT_NE(mirror.update(screen, view).find("\x1b[H\x1b[2J"), std::string::npos);
}

TEST(MirrorView, FirstRowKeepsTheCursorInView) {
    struct Case {
        int screen_rows, term_rows, cursor_row, first;
    };
    const Case cases[] = {
        {25, 25, 24, 0}, {25, 30, 10, 0}, {25, 24, 24, 1}, {25, 24, 3, 1},
        {25, 24, 0, 0},  {50, 25, 40, 25}, {50, 25, 10, 10}, {43, 40, 1, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pf::term::first_row_shown(c.screen_rows, c.term_rows, c.cursor_row), c.first)
            << c.screen_rows << " on " << c.term_rows << ", cursor " << c.cursor_row;
}

TEST(MirrorView, PointerAttributeAsTheMouseDriverDrawsIt) {
    EXPECT_EQ(pf::term::pointer_attr(0x07), 0x70);
    EXPECT_EQ(pf::term::pointer_attr(0x1F), 0x60);   // white on blue: black on brown, no bright
    EXPECT_EQ(pf::term::pointer_attr(0x70), 0x07);
}

}  // namespace

namespace {

TEST(GlyphBlocks, HalfLitQuadrantsShowAndAThinGlyphNeverVanishes) {
    struct Case {
        const char* name;
        pf::Glyph bits;
        const char32_t block;
    };
    pf::Glyph empty{};
    pf::Glyph full{};
    full.fill(0xFF);
    pf::Glyph left_half{};
    left_half.fill(0xF0);
    // A thin "7": a bar along the top and a one-pixel stroke down the right.
    pf::Glyph seven{};
    seven[1] = seven[2] = 0x7E;
    for (int r = 3; r < 14; ++r) seven[r] = 0x04;
    const Case cases[] = {
        {"empty", empty, U' '},
        {"full", full, U'█'},
        {"left half", left_half, U'▌'},
        {"thin seven", seven, U'▝'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(pf::term::block_for_glyph(c.bits), c.block);
    }
}

}  // namespace

namespace {

// ISO-8859-1: every character up to U+00FF is its own byte.
pf::term::Charset latin1() {
    return pf::term::Charset::eight_bit([](char32_t ch) { return ch <= 0xFF ? static_cast<int>(ch) : -1; });
}

// A terminal of an 8-bit character set: one byte a cell, never a byte of
// a UTF-8 form (0x80 to 0x9F are C1 controls there). The set's own letters
// as its bytes, the box drawing as the terminal's line drawing (G1, shifted
// in and back out within the update), the rest as ASCII stand-ins.
TEST(MirrorCharset, AnEightBitTerminalGetsOneByteACell) {
    const struct {
        const char* name;
        std::uint8_t cp437;
        const char* sent;
    } cases[] = {
        {"an accented letter in the set", 0x82, "\xe9"},
        {"a pound sign in the set", 0x9C, "\xa3"},
        {"a blank of byte 255", 0xFF, "\xa0"},
        {"a corner", 0xDA, "\x0el\x0f"},
        {"a double line as a single one", 0xCD, "\x0eq\x0f"},
        {"a double T", 0xCB, "\x0ew\x0f"},
        {"a full block", 0xDB, "\x0e" "a\x0f"},
        {"a greater-or-equal sign", 0xF2, "\x0ez\x0f"},
        {"an arrow", 0x18, "^"},
        {"a triangle", 0x10, ">"},
        {"a letter the set lacks", 0xE9, "?"},
        {"a face", 0x01, "?"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Screen screen;
        screen.reset(pf::Adapter::VGA);
        Mirror mirror;
        mirror.set_charset(latin1());
        View view;
        const std::string first = mirror.update(screen, view);
        EXPECT_NE(first.find("\x1b)0"), std::string::npos);
        screen.put(0, 0, Cell{c.cp437, 7});
        EXPECT_EQ(mirror.update(screen, view), std::string(c.sent) + "\x1b[1;1H");
    }
}

TEST(MirrorCharset, ARunOfLinesIsShiftedOnce) {
    Screen screen;
    screen.reset(pf::Adapter::VGA);
    Mirror mirror;
    mirror.set_charset(latin1());
    View view;
    mirror.update(screen, view);
    const std::uint8_t row[] = {0xC9, 0xCD, 0xCD, 0xBB, 'A', 0xB3};
    for (int c = 0; c < 6; ++c) screen.put(0, c, Cell{row[c], 7});
    EXPECT_EQ(mirror.update(screen, view), "\x0elqqk\x0f" "A\x0ex\x0f\x1b[1;1H");
    // Every cell of a whole frame is one byte and none is a C1 control.
    for (int b = 0; b < 256; ++b) screen.put(1 + b / 80, b % 80, Cell{static_cast<std::uint8_t>(b), 7});
    mirror.invalidate();
    const std::string all = mirror.update(screen, view);
    for (const char ch : all) {
        const auto u = static_cast<unsigned char>(ch);
        EXPECT_FALSE(u >= 0x80 && u <= 0x9F) << int(u);
    }
}

}  // namespace
