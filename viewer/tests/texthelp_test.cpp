/*
 * Checks the text helpers against small tables of inputs and known results. The upper-casing test
 * first pins down upper_char, through its table and a count of changed bytes, and then uses it as
 * the measure for upper_in_place on longer texts. The tests share no state, so they can run in any
 * order.
 */
#include <gtest/gtest.h>

#include <string>

#include "RINSTR/rinstr.h"
#include "TAVIINCL/texthelp.h"

namespace {

using namespace tavi;

TEST(TextHelp, UpperCasing) {
    struct Case {
        unsigned char in, out;
    } cases[] = {{'a', 'A'}, {'z', 'Z'}, {'A', 'A'}, {'1', '1'},  {'{', '{'},  {0x81, 0x9A},
                 {0xA4, 0xA5}, {0x98, 'Y'}, {0xA6, 'A'}, {0xA7, 'O'}, {0x87, 0x80}, {0xEC, 0xED},
                 {0x9A, 0x9A}, {0xA5, 0xA5}, {0x80, 0x80}, {0xFF, 0xFF}, {0x00, 0x00}};
    for (const auto& c : cases) EXPECT_EQ(upper_char(c.in), c.out) << int(c.in);
    // Exactly a-z and the 32 pairs change.
    int changed = 0;
    for (int c = 0; c < 256; ++c) changed += upper_char(static_cast<unsigned char>(c)) != c;
    // The table above would miss a stray extra mapping; the total of 58 changed bytes does not.
    EXPECT_EQ(changed, 26 + 32);
    EXPECT_EQ(upper("ab\x81z\t"), "AB\x9AZ\t");
    EXPECT_EQ(upper("needle in {hay} `z@"), "NEEDLE IN {HAY} `Z@");
    // A whole text of every byte, in place, as byte by byte.
    std::string all;
    for (int c = 255; c >= 0; --c) all += static_cast<char>(c);
    std::string expected;
    for (char c : all) expected += static_cast<char>(upper_char(static_cast<unsigned char>(c)));
    upper_in_place(all);
    EXPECT_EQ(all, expected);
    // ASCII alone, every byte at every place of an eight-byte step.
    for (std::size_t shift = 0; shift < 8; ++shift) {
        // The dots move byte 0 to offsets 0 to 7, and the lengths of 128 to 135 leave a tail of 0
        // to 7 bytes.
        std::string ascii(shift, '.');
        for (int c = 0; c < 128; ++c) ascii += static_cast<char>(c);
        std::string want;
        for (char c : ascii) want += static_cast<char>(upper_char(static_cast<unsigned char>(c)));
        upper_in_place(ascii);
        EXPECT_EQ(ascii, want) << shift;
    }
}

TEST(TextHelp, TrimmingRemovesBlanksOnly) {
    struct Case {
        std::string in, left, right, both;
    } cases[] = {{"\t  ", "\t  ", "\t", "\t"},
                 {"  a b  ", "a b  ", "  a b", "a b"},
                 {"", "", "", ""},
                 {"   ", "", "", ""},
                 {" \tx\t ", "\tx\t ", " \tx\t", "\tx\t"}};
    for (const auto& c : cases) {
        EXPECT_EQ(ltrim(c.in), c.left);
        EXPECT_EQ(rtrim(c.in), c.right);
        EXPECT_EQ(trim(c.in), c.both);
    }
}

// Positions count from 1, and 0 means not found. Matches may overlap: AA in AAA is first at 1 and
// last at 2. An empty search text is last found at length plus one, 4 for ABC.
TEST(TextHelp, OccurrenceSearch) {
    struct Case {
        std::string text, find;
        std::int16_t first, last;
    } cases[] = {{"A\\B\\C", "\\", 2, 4}, {"ABC", "X", 0, 0},   {"ABC", "", 1, 4},
                 {"", "", 0, 0},         {"", "A", 0, 0},      {"ABAB", "AB", 1, 3},
                 {"AAA", "AA", 1, 2},    {"AB", "ABC", 0, 0},  {"ABC", "ABC", 1, 1}};
    for (const auto& c : cases) {
        EXPECT_EQ(instr(c.text, c.find), c.first) << c.text << " / " << c.find;
        // No search gives -7, so an expected 0 proves that RINSTR stored it.
        std::int16_t position = -7;
        RINSTR(c.text, c.find, position);
        EXPECT_EQ(position, c.last) << c.text << " / " << c.find;
    }
}

}  // namespace
