/*
 * Checks the reading of numbers from text and the rounding helpers. val reads as much of the text
 * as makes a number and gives 0 when nothing does, so the tables pair texts with the value of
 * their longest usable start. The rounding tests look at ties, signed zeros and the sizes where a
 * double runs out of fraction bits.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/pc/val.h"

namespace {

struct ValCase {
    std::string text;
    double value;
};

// Takes a pointer range, last not included, so tables of different lengths share one loop.
void expect_values(const ValCase* first, const ValCase* last) {
    for (const ValCase* c = first; c != last; ++c)
        EXPECT_DOUBLE_EQ(pf::val(c->text), c->value) << '"' << c->text << '"';
}

// D marks an exponent just as E does: 2D-1 is 0.2. An exponent without digits is ignored, so 1e+
// is 1.
TEST(Val, DecimalNumbers) {
    const ValCase cases[] = {
        {"82", 82},        {"-5", -5},       {"+7", 7},      {"1.5", 1.5},
        {".25", 0.25},     {"3.", 3},        {"-.5", -0.5},  {"8e1", 80},
        {"8E1", 80},       {"2d2", 200},     {"2D-1", 0.2},  {"5e+2", 500},
        {"1e", 1},         {"1e+", 1},       {"0", 0},       {"007", 7},
    };
    expect_values(std::begin(cases), std::end(cases));
}

TEST(Val, BlanksAreSkippedInsideDecimalNumbers) {
    const ValCase cases[] = {
        {" 82", 82},      {"8 2", 82},   {"\t8\r\n2", 82}, {"- 5", -5},
        {"1 . 5", 1.5},   {"8 e 1", 80}, {"82 ", 82},      {"  ", 0},
    };
    expect_values(std::begin(cases), std::end(cases));
}

// A second point, sign or exponent ends the number: 4e1e2 stops after 4e1 and gives 40.
TEST(Val, ReadingStopsAtTheFirstCharacterThatCannotContinue) {
    const ValCase cases[] = {
        {"82abc", 82},  {"82.5", 82.5}, {"1.2.3", 1.2}, {"12-3", 12},
        {"4e1e2", 40},  {"3,5", 3},     {"9x9", 9},     {"--5", 0},
    };
    expect_values(std::begin(cases), std::end(cases));
}

TEST(Val, NonNumbersReadAsZero) {
    const ValCase cases[] = {
        {"", 0}, {"abc", 0}, {"-", 0}, {".", 0}, {"e5", 0}, {"+.e1", 0}, {"&", 0}, {"&H", 0},
    };
    expect_values(std::begin(cases), std::end(cases));
}

// Blanks are skipped before the & but end the number after it, unlike in decimal: &H1 0 is 1.
// Without a letter the digits are octal, so &18 stops at the 8.
TEST(Val, HexAndOctalForms) {
    const ValCase cases[] = {
        {"&H1F", 31},   {"&h1f", 31},  {"&HFFFF", 65535}, {"&H20", 32}, {"&O17", 15},
        {"&o17", 15},   {"&17", 15},   {"&18", 1},        {"&H1G", 1},  {"&O8", 0},
        {"  &H10", 16}, {"&H 10", 0},  {"&H1 0", 1},      {"&O1 7", 1}, {"& 17", 0},
    };
    expect_values(std::begin(cases), std::end(cases));
}

TEST(Val, NumbersBeyondADoubleSaturate) {
    EXPECT_TRUE(std::isinf(pf::val("1e999")));
    EXPECT_GT(pf::val("1e999"), 0);
    EXPECT_LT(pf::val("-1e999"), 0);
    EXPECT_DOUBLE_EQ(pf::val("1e-999"), 0);
    EXPECT_TRUE(std::isinf(pf::val(std::string(400, '9'))));
    // Too small whatever way it is written: no exponent, or a negative
    // exponent on a long mantissa; and too large with a negative exponent.
    EXPECT_DOUBLE_EQ(pf::val("0." + std::string(400, '0') + "1"), 0);
    EXPECT_DOUBLE_EQ(pf::val("-0." + std::string(400, '0') + "1"), 0);
    // The value is 1e395, above the largest double of about 1.8e308, even after the negative
    // exponent.
    EXPECT_TRUE(std::isinf(pf::val("1" + std::string(400, '0') + "e-5")));
    // A double could hold this as a subnormal, but val gives 0 below the normal range.
    EXPECT_DOUBLE_EQ(pf::val("1e-320"), 0);
}

TEST(Val, WholeNumbersRoundHalfToEven) {
    const struct {
        double value, whole;
    } cases[] = {
        {0.5, 0},  {1.5, 2},   {2.5, 2},    {3.5, 4},   {-0.5, 0}, {-1.5, -2},
        {-2.5, -2}, {2.4, 2},  {2.6, 3},    {-2.6, -3}, {82, 82},  {82.5, 82},
        {83.5, 84}, {0, 0},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(pf::round_half_even(c.value), c.whole) << c.value;
    // From 2 to the power 52 upwards every double is whole and must come back unchanged.
    EXPECT_DOUBLE_EQ(pf::round_half_even(9007199254740993.0), 9007199254740993.0);
    // A tie between ...495 and ...496, which goes to the even one.
    EXPECT_DOUBLE_EQ(pf::round_half_even(4503599627370495.5), 4503599627370496.0);
}

// The whole part and rounding half away from zero, as the C library's
// trunc and round give them, sign of a zero included.
TEST(Val, WholePartAndRoundingHalfAwayFromZero) {
    const double cases[] = {0.0,  -0.0, 0.25, -0.25, 0.5,  -0.5, 0.49999999999999994, -0.49999999999999994,
                            1.5,  -1.5, 2.5,  -2.5,  7.75, -7.75, 1e15 + 0.5, -1e15 - 0.5, 4503599627370495.5,
                            9007199254740993.0, 1e300, -1e300, HUGE_VAL, -HUGE_VAL};
    // 0.49999999999999994 is the double just below 0.5. Adding 0.5 to it rounds up to 1, so
    // rounding by adding and cutting off would give 1 instead of 0.
    for (double v : cases) {
        EXPECT_EQ(pf::whole_part(v), std::trunc(v)) << v;
        // 0.0 and -0.0 compare equal, so the sign needs its own check.
        EXPECT_EQ(std::signbit(pf::whole_part(v)), std::signbit(std::trunc(v))) << v;
        EXPECT_EQ(pf::round_half_away(v), std::round(v)) << v;
        EXPECT_EQ(std::signbit(pf::round_half_away(v)), std::signbit(std::round(v))) << v;
    }
    EXPECT_TRUE(std::isnan(pf::whole_part(NAN)));
    EXPECT_TRUE(std::isnan(pf::round_half_away(NAN)));
}

}  // namespace
