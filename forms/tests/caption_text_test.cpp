// Captions with access keys, wrapping within a width, message line breaks.
#include "forms/caption_text.h"

#include <gtest/gtest.h>

namespace forms {
namespace {

TEST(CaptionText, AccessKeys) {
    struct Case {
        const char* caption;
        const char* shown;
        int pos;
        char key;
    };
    // Positions count in the shown text: "Fish && &Chips" becomes "Fish & Chips" with its key at
    // 7. Of two marked letters the first is the key, a single "&" at the end stays as text, and
    // keys are reported in upper case.
    const Case cases[] = {
        {"G&O", "GO", 1, 'O'},
        {"&4. /T No. of tracks", "4. /T No. of tracks", 0, '4'},
        {"1. /D&D Double density", "1. /DD Double density", 5, 'D'},
        {"Read 7Q info", "Read 7Q info", -1, 0},
        {"Fish && &Chips", "Fish & Chips", 7, 'C'},
        {"trailing &", "trailing &", -1, 0},
        {"&a&b", "ab", 0, 'A'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        const ShownCaption sc = shown_caption(c.caption);
        EXPECT_EQ(sc.text, c.shown);
        EXPECT_EQ(sc.key_pos, c.pos);
        EXPECT_EQ(access_key(c.caption), c.key);
    }
}

TEST(CaptionText, WrapWithinWidth) {
    using Rows = std::vector<std::string>;
    EXPECT_EQ(wrap_text("7Q BRAMLOCK Shell version 1.0", 18), (Rows{"7Q BRAMLOCK Shell", "version 1.0"}));
    EXPECT_EQ(wrap_text("short", 18), (Rows{"short"}));
    // A word longer than the width is cut into full rows. Its rest, "ij", stays alone because "ij
    // klm" needs 6 cells.
    EXPECT_EQ(wrap_text("abcdefghij klm", 4), (Rows{"abcd", "efgh", "ij", "klm"}));
    EXPECT_EQ(wrap_text("exactly four", 12), (Rows{"exactly four"}));
    // Empty text still gives one row.
    EXPECT_EQ(wrap_text("", 5), (Rows{""}));
}

TEST(CaptionText, MessageLinesBreakAtPairsAndLoneEnds) {
    using Lines = std::vector<std::string>;
    EXPECT_EQ(message_lines("a\r\nb"), (Lines{"a", "b"}));
    EXPECT_EQ(message_lines("a\n\rb"), (Lines{"a", "b"}));
    EXPECT_EQ(message_lines("a\rb\nc"), (Lines{"a", "b", "c"}));
    // Two equal characters are not a pair, so they end two lines.
    EXPECT_EQ(message_lines("a\n\nb"), (Lines{"a", "", "b"}));
    EXPECT_EQ(message_lines("a\r\n\r\nb"), (Lines{"a", "", "b"}));
    // Three characters make one pair and one lone end, whichever way they are grouped.
    EXPECT_EQ(message_lines("a\n\r\nb"), (Lines{"a", "", "b"}));
    EXPECT_EQ(message_lines("one line"), (Lines{"one line"}));
}

}  // namespace
}  // namespace forms
