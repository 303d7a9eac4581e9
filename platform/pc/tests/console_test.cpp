/*
 * Drives the console's printing on the headless platform and reads the result back as screen rows,
 * cells, cursor position, bell count or captured standard output. Tests that touch the screen
 * reset the platform first, so none depends on what an earlier one printed; those of number_text
 * and format_using only compare returned strings. Rows and columns are 1-based for locate, csrlin
 * and pos, but 0-based for row_text and cell, so row 25 is read as row_text(24).
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/pc/console.h"
#include "platform/pc/cp437.h"
#include "platform/pc/headless.h"
#include "platform/pc/screen.h"

namespace {

using pf::headless::row_text;

// Each doubled backslash is one character of the template, and a text field spans both its
// backslashes. Here the title gets 29 columns and the date 14, with a blank between; the template
// below gives the title all 44. Both lines come to 80 columns as long as every number fits.
constexpr const char* kStatusWithDate =
    "==\\                           \\ \\            \\ Line #####:##### Col ####:####===";
constexpr const char* kStatusWithoutDate =
    "==\\                                          \\ Line #####:##### Col ####:####===";

std::string blank_row() { return std::string(80, ' '); }

// A row of 80 distinct-looking characters, so a shifted row shows.
std::string full_row(char first) {
    std::string s;
    // From 'A' the row is three alphabets and then "AB", so its last character is 'B', and a shift
    // by one column changes every cell.
    for (int i = 0; i < 80; ++i) s.push_back(static_cast<char>(first + i % 26));
    return s;
}

// The text may hold at most 80 characters, as the subtraction is unsigned and would wrap for a
// longer one.
std::string padded(const std::string& s) { return s + std::string(80 - s.size(), ' '); }

// A fresh screen with a marker on row 1, which shows whether it scrolled,
// and the cursor at the start of the given row.
void marked_screen_at(int row) {
    // The reset must come first, as it clears the screen the marker is printed on; `row` is
    // 1-based.
    pf::headless::reset();
    pf::con::print("top");
    pf::con::locate(row, 1);
}

// Means something only after marked_screen_at, and only while the test itself writes nothing on
// row 1.
bool scrolled() { return row_text(0) != padded("top"); }

TEST(ConsoleWrap, LongTextWrapsToTheNextRow) {
    pf::headless::reset();
    // 83 characters: 80 fill row 1 and three go to row 2, which leaves the cursor in column 4.
    pf::con::print(full_row('A') + "xyz");
    EXPECT_EQ(row_text(0), full_row('A'));
    EXPECT_EQ(row_text(1), padded("xyz"));
    EXPECT_EQ(pf::con::csrlin(), 2);
    EXPECT_EQ(pf::con::pos(), 4);
}

TEST(ConsoleWrap, FullRowLeavesTheCursorInTheLastColumnUntilTheNextCharacter) {
    pf::headless::reset();
    pf::con::locate(6, 1);
    pf::con::print(full_row('a'));
    EXPECT_EQ(pf::con::csrlin(), 6);
    EXPECT_EQ(pf::con::pos(), 80);
    // Index 6 is row 7, the one below the printed row: the wrap is still pending, so nothing may
    // be there yet.
    EXPECT_EQ(row_text(6), blank_row());

    // The line end after a full row gives one new row, not two.
    pf::con::print_line("");
    EXPECT_EQ(pf::con::csrlin(), 7);
    EXPECT_EQ(pf::con::pos(), 1);
}

TEST(ConsoleWrap, PlacingTheCursorCancelsThePendingWrap) {
    pf::headless::reset();
    pf::con::locate(3, 1);
    pf::con::print(full_row('a'));
    // The cursor already reports row 3, column 80, so a locate that skipped an unchanged position
    // would leave the wrap pending and put the "Z" on row 4.
    pf::con::locate(3, 80);
    pf::con::print("Z");
    EXPECT_EQ(row_text(2).substr(79), "Z");
    EXPECT_EQ(row_text(3), blank_row());
}

TEST(ConsoleWrap, WrapFromTheRowAboveTheBottomLandsOnTheBottomWithoutScrolling) {
    // Row 24 is the last one with a row below it: the wrap may use row 25, but must not move the
    // marker on row 1.
    marked_screen_at(24);
    pf::con::print(full_row('A') + "end");
    EXPECT_FALSE(scrolled());
    EXPECT_EQ(row_text(24), padded("end"));
}

TEST(ConsoleWrap, FullBottomRowNeverScrollsAndTextPastItIsDropped) {
    marked_screen_at(25);
    pf::con::print(full_row('A'));
    EXPECT_EQ(pf::con::csrlin(), 25);
    EXPECT_EQ(pf::con::pos(), 80);
    // The wrap is pending, but there is no row below to take it. The text must neither scroll the
    // screen nor overwrite column 80.
    pf::con::print("dropped");
    EXPECT_FALSE(scrolled());
    EXPECT_EQ(row_text(24), full_row('A'));
    EXPECT_EQ(row_text(23), blank_row());

    // A line end then scrolls once.
    pf::con::new_line();
    EXPECT_EQ(row_text(23), full_row('A'));
    EXPECT_EQ(row_text(24), blank_row());
    EXPECT_EQ(pf::con::csrlin(), 25);
    EXPECT_EQ(pf::con::pos(), 1);
}

TEST(ConsoleWrap, BottomRowFollowsTheRowMode) {
    pf::headless::reset();
    // An ASSERT, because without the 50-row mode the checks on rows 49 and 50 would mean nothing.
    ASSERT_TRUE(pf::screen().set_rows(50));
    pf::con::locate(50, 1);
    pf::con::print(full_row('A') + "dropped");
    EXPECT_EQ(row_text(49), full_row('A'));
    EXPECT_EQ(row_text(48), blank_row());
    pf::con::new_line();
    EXPECT_EQ(row_text(48), full_row('A'));
}

TEST(ConsoleScroll, LineFeedOnTheBottomRowScrollsInTheColoursInForce) {
    pf::headless::reset();
    pf::con::print_line("first");
    pf::con::color(14, 1);
    pf::con::locate(25, 5);
    pf::con::print("last\n");
    EXPECT_EQ(row_text(0), blank_row());
    EXPECT_EQ(row_text(23), padded("    last"));
    // The row scrolled in is blank in colour 14 on 1: background 1 in the high four bits and
    // foreground 14 in the low four give 0x1E.
    EXPECT_EQ(pf::screen().cell(24, 0), (pf::Cell{' ', 0x1E}));
    // A line feed alone keeps the column.
    EXPECT_EQ(pf::con::csrlin(), 25);
    // "last" starts in column 5 and takes four columns, so the cursor stays in column 9 of the new
    // row.
    EXPECT_EQ(pf::con::pos(), 9);
}

// A carriage return goes to column 1 and a line feed keeps the column, so "cd" after "ab\n" starts
// in column 3. Backspace moves left without erasing and stops at column 1. Tab stops lie 8 columns
// apart: after seven characters a tab writes one blank, after eight it writes eight, so "b" lands
// in column 17 and the cursor in 18. Codes 1, 27 and 12 print as characters.
TEST(ConsoleControl, CharactersActAsOnTheDosConsole) {
    struct Case {
        const char* text;
        const char* row0;
        const char* row1;
        int row, col;   // cursor afterwards, 1-based
        int bells;
    } cases[] = {
        {"ab\rc", "cb", "", 1, 2, 0},
        {"ab\ncd", "ab", "  cd", 2, 5, 0},
        {"ab\r\ncd", "ab", "cd", 2, 3, 0},
        {"a\ab\a", "ab", "", 1, 3, 2},
        {"abc\b\bX", "aXc", "", 1, 3, 0},
        {"\b\bX", "X", "", 1, 2, 0},
        {"a\tb", "a       b", "", 1, 10, 0},
        {"\tb", "        b", "", 1, 10, 0},
        {"1234567\tb", "1234567 b", "", 1, 10, 0},
        {"12345678\tb", "12345678        b", "", 1, 18, 0},
        {"\x01\x1b\x0c", "\x01\x1b\x0c", "", 1, 4, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        pf::headless::reset();
        pf::con::print(c.text);
        EXPECT_EQ(row_text(0), padded(c.row0));
        EXPECT_EQ(row_text(1), padded(c.row1));
        EXPECT_EQ(pf::con::csrlin(), c.row);
        EXPECT_EQ(pf::con::pos(), c.col);
        EXPECT_EQ(pf::headless::bells(), c.bells);
    }
}

TEST(ConsoleControl, TabAndBackspaceAtThePendingWrap) {
    pf::headless::reset();
    pf::con::print(full_row('A') + "\bZ");
    // The backspace only cancels the pending wrap and leaves the cursor in column 80; had it also
    // moved left, the "Z" would be at index 78.
    EXPECT_EQ(row_text(0).substr(79), "Z");
    EXPECT_EQ(row_text(1), blank_row());

    pf::headless::reset();
    pf::con::print(full_row('A') + "\tb");
    EXPECT_EQ(row_text(0), full_row('A'));
    // The tab carries out the pending wrap first, then runs from column 1 to column 9 of the next
    // row.
    EXPECT_EQ(row_text(1), padded("        b"));
}

TEST(ConsoleControl, TabWritesBlanksInTheColoursInForce) {
    pf::headless::reset();
    pf::con::print("abc");
    pf::con::color(0, 7);
    pf::con::print("\t");
    // The tab goes from column 4 to column 9, so indexes 3 to 7 become blanks in 0 on 7 (0x70),
    // while index 8 keeps the colour of the reset.
    EXPECT_EQ(pf::screen().cell(0, 3), (pf::Cell{' ', 0x70}));
    EXPECT_EQ(pf::screen().cell(0, 7), (pf::Cell{' ', 0x70}));
    EXPECT_EQ(pf::screen().cell(0, 8), (pf::Cell{' ', 0x07}));
}

// The foreground's low four bits and the background shifted left by four make the attribute, and
// 16 added to the foreground sets the top bit: 20 on 1 is 0x04 + 0x10 + 0x80 = 0x94. Bit 3 of the
// background lands on that same top bit, so 7 on 8 gives 0x87. The getters still return the
// numbers as given.
TEST(ConsoleColour, AttributeOfThePrintedCells) {
    struct Case {
        int fg, bg;
        std::uint8_t attr;
    } cases[] = {
        {7, 0, 0x07}, {15, 1, 0x1F}, {14, 3, 0x3E}, {16 + 4, 1, 0x94},
        {31, 7, 0xFF}, {7, 8, 0x87}, {1, 15, 0xF1},
    };
    for (const auto& c : cases) {
        pf::headless::reset();
        pf::con::color(c.fg, c.bg);
        EXPECT_EQ(pf::con::foreground(), c.fg);
        EXPECT_EQ(pf::con::background(), c.bg);
        pf::con::print("x");
        EXPECT_EQ(pf::screen().cell(0, 0), (pf::Cell{'x', c.attr})) << c.fg << " on " << c.bg;
    }
}

TEST(ConsoleColour, ClsClearsInTheColoursInForceAndHomesTheCursor) {
    pf::headless::reset();
    pf::con::print("text");
    pf::con::locate(12, 40);
    pf::con::color(16 + 14, 1);
    pf::con::cls();
    for (int r = 0; r < 25; ++r) {
        // ASSERT stops at the first wrong cell instead of reporting up to 2000 of them.
        for (int c = 0; c < 80; ++c) ASSERT_EQ(pf::screen().cell(r, c), (pf::Cell{' ', 0x9E}));
    }
    EXPECT_EQ(pf::con::csrlin(), 1);
    EXPECT_EQ(pf::con::pos(), 1);
}

TEST(ConsoleColour, FreshPlatformPrintsLightGreyOnBlack) {
    pf::headless::reset();
    // Colours other than the defaults are set first, so that the second reset has something to
    // undo.
    pf::con::color(15, 4);
    pf::headless::reset();
    EXPECT_EQ(pf::con::foreground(), 7);
    EXPECT_EQ(pf::con::background(), 0);
}

TEST(ConsoleRedirect, TextGoesToStandardOutputUntilTheScreenIsTaken) {
    pf::headless::reset({.stdout_redirected = true});
    pf::con::cls();
    pf::con::print_line("Usage:");
    pf::con::print("\ta\a\bb\x1b\r\n");
    pf::con::print_number(-3);
    pf::con::print_using("[##]", {42});
    // The clear, bell, backspace, escape and carriage return leave no trace, while tab and line
    // feed pass through. The backspace does not take back the "a" before it. The blank after -3 is
    // the number's own trailing one.
    EXPECT_EQ(pf::headless::stdout_text(), "Usage:\n\tab\n-3 [42]");
    EXPECT_FALSE(pf::screen().taken());
    EXPECT_EQ(pf::headless::bells(), 0);
    EXPECT_EQ(row_text(0), blank_row());

    pf::screen().take();
    pf::con::print("on screen");
    EXPECT_EQ(row_text(0), padded("on screen"));
    EXPECT_EQ(pf::headless::stdout_text(), "Usage:\n\tab\n-3 [42]");
}

// Redirected text is host text: the code page's letters in the locale's
// UTF-8 (as bytes under any other locale), the control bytes of a quoted
// name as their pictures.
TEST(ConsoleRedirect, TextReachesStandardOutputAsHostText) {
    // The text mode is shared by the whole process, so it is saved here and put back after the
    // loop; a failed EXPECT does not leave the test early, so the last line is still reached.
    const bool utf8 = pf::host_text_is_utf8();
    const struct Case {
        bool utf8;
        const char* printed;
        const char* glyphs;
    } cases[] = {
        {true, "Unexpected parameter \"/\xC3\x9C\"\n", "Init file A\xE2\x98\xBA\xC3\xBC.INI\n"},
        {false, "Unexpected parameter \"/\x9A\"\n", "Init file A?\x81.INI\n"},
    };
    for (const Case& c : cases) {
        pf::set_host_text_utf8(c.utf8);
        pf::headless::reset({.stdout_redirected = true});
        pf::con::print_line("Unexpected parameter \"/\x9A\"");
        EXPECT_EQ(pf::headless::stdout_text(), c.printed) << c.utf8;
        pf::headless::reset({.stdout_redirected = true});
        // Byte 0x01 is printed as its code page picture, a face, which has no single-byte form
        // outside UTF-8 and becomes "?" there.
        pf::con::print_glyphs_line("Init file A\x01\x81.INI");
        EXPECT_EQ(pf::headless::stdout_text(), c.glyphs) << c.utf8;
    }
    pf::set_host_text_utf8(utf8);
}

TEST(ConsoleRedirect, NotRedirectedOutputLandsOnTheScreen) {
    pf::headless::reset();
    pf::con::print_line("hello");
    EXPECT_EQ(pf::headless::stdout_text(), "");
    EXPECT_EQ(row_text(0), padded("hello"));
    // Printing is enough to take the screen when output is not redirected; no call of take() is
    // needed.
    EXPECT_TRUE(pf::screen().taken());
}

// The leading blank stands where a minus would, and negative zero gets the blank too. A fraction
// below 1 loses its leading zero: 0.5 is " .5 ".
TEST(ConsoleNumber, BlankOrMinusDigitsAndOneTrailingBlank) {
    struct Case {
        double value;
        const char* text;
    } cases[] = {
        {5, " 5 "},           {-2.5, "-2.5 "},          {0, " 0 "},
        {-0.0, " 0 "},        {0.5, " .5 "},            {-0.25, "-.25 "},
        {150, " 150 "},       {2147483647.0, " 2147483647 "}, {-2147483648.0, "-2147483648 "},
        {3.125, " 3.125 "},   {1e20, " 1E+20 "},        {0.1, " .1 "},
    };
    for (const auto& c : cases) EXPECT_EQ(pf::con::number_text(c.value), c.text) << c.value;
}

TEST(ConsoleUsing, StatusLineWithDate) {
    const std::string line =
        pf::con::format_using(kStatusWithDate, {"HELP", "05/21/95", 1, 250, 1, 78});
    EXPECT_EQ(line, "==HELP                          05/21/95       Line     1:  250 Col    1:  78===");
    EXPECT_EQ(line.size(), 80u);
}

TEST(ConsoleUsing, StatusLineWithoutDateCutsTheTitleAndMarksAWideValue) {
    const std::string line = pf::con::format_using(
        kStatusWithoutDate, {"THE USER GUIDE OF THE DISKETTE FORMATTER SHELLS", 120, 16000, 81, 12345});
    EXPECT_EQ(line, "==THE USER GUIDE OF THE DISKETTE FORMATTER SHE Line   120:16000 Col   81:%12345===");
}

TEST(ConsoleUsing, OverflowingStatusLineOnTheBottomRowIsCutAndNeverScrolls) {
    marked_screen_at(25);
    pf::con::print_using(kStatusWithDate, {"HELP", "05/21/95", 1, 250, 1, 12345});
    // The line is again 82 characters long, so two of its three closing "=" fall past column 80
    // and are dropped.
    EXPECT_EQ(row_text(24), "==HELP                          05/21/95       Line     1:  250 Col    1:%12345=");
    EXPECT_FALSE(scrolled());
    EXPECT_EQ(row_text(23), blank_row());
}

// A text field is as wide as its two backslashes and the blanks between them, so an empty string
// in the last case gives five blanks. A minus takes one of a number's places: -5 fits "##", -10
// does not. 2.5 rounds up to 3 rather than to the even 2, and -0.4 becomes 0 without a sign.
TEST(ConsoleUsing, FieldsAndTemplateReuse) {
    struct Case {
        const char* tmpl;
        std::vector<pf::con::Value> values;
        const char* text;
    } cases[] = {
        {"## ", {1, 2, 3}, " 1  2  3 "},                // reused while values remain
        {"A## B## C", {7}, "A 7 B"},                    // stops at a field with no value
        {"plain", {1, 2}, "plain"},                     // no field: printed once
        {"[\\\\]", {"abc"}, "[ab]"},                     // two backslashes: 2 wide
        {"[\\ \\]", {"a"}, "[a  ]"},
        {"[##]", {-10}, "[%-10]"},
        {"[##]", {-5}, "[-5]"},
        {"[###]", {2.5}, "[  3]"},
        {"[###]", {-0.4}, "[  0]"},
        {"[\\ \\ #]", {12, "x"}, "[12  x]"},             // mismatched kinds print as they are
        {"a\\b", {1}, "a\\b"},                           // a lone backslash is literal
        {"\\   \\", {""}, "     "},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(pf::con::format_using(c.tmpl, c.values), c.text) << c.tmpl;
    }
}

TEST(ConsoleUsing, MessageFormatFillsTheBottomRowWithoutScrolling) {
    // The field is 80 wide, 78 blanks and two backslashes, so printing the padded message ends
    // exactly in column 80 of the bottom row.
    const std::string message_format = "\\" + std::string(78, ' ') + "\\";
    marked_screen_at(25);
    pf::con::color(15, 1);
    pf::con::print_using(message_format, {"String \"x\" not found"});
    EXPECT_EQ(row_text(24), padded("String \"x\" not found"));
    // The last column is checked for its colour, 15 on 1, to show that the padding was really
    // written and not left over from the reset.
    EXPECT_EQ(pf::screen().cell(24, 79), (pf::Cell{' ', 0x1F}));
    EXPECT_FALSE(scrolled());
}

}  // namespace
