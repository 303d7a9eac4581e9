// The search: forward and backward, case, where the view moves, the
// not-found message, and hits at chunk boundaries and in lines longer than a
// chunk.
#include "TAVIINCL/searchtx.h"

#include "viewer_screen_fixture.h"

namespace viewer_test {
namespace {

using tavi::vs;

class Search : public ViewerScreen {
protected:
    // A new search as the key loop starts it.
    void search(const std::string& t, bool ignore_case = false) {
        vs().SearchText = t;
        vs().IgnoreCase = ignore_case ? -1 : 0;
        vs().FoundPosition = 1;
        vs().FoundLine = 1;
        tavi::SEARCHTX(vs().SearchText, vs().FoundPosition, vs().IgnoreCase);
    }
    void f3() { tavi::SEARCHTX(vs().SearchText, vs().FoundPosition + 1, vs().IgnoreCase); }
    void f9() { tavi::SEARCHTX(vs().SearchText, -(vs().FoundPosition - 1), vs().IgnoreCase); }
    // Position in the text of the n-th occurrence (from 1) of t.
    std::int32_t nth(const std::string& t, int n) const {
        std::size_t at = std::string::npos;
        for (int i = 0; i < n; ++i) at = text().find(t, at == std::string::npos ? 0 : at + 1);
        return static_cast<std::int32_t>(at + 1);
    }
};

TEST_F(Search, NewSearchPlacesTheView) {
    std::vector<std::string> lines = numbered_lines(116);
    lines[1] = "second line holds a needle";
    lines[99] = "hundredth line holds a pin";
    lines[49] = std::string(74, '.') + "TENLETTERS tail";
    lines[59] = "..TENLETTERS";
    load(lines);
    struct Case {
        const char* text;
        int found_line, top, found_column, left;
    } cases[] = {
        {"needle", 2, 1, 21, 1},
        {"pin", 100, 97, 24, 1},
        {"TENLETTERS", 50, 47, 75, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        search(c.text);
        EXPECT_EQ(vs().FoundLine, c.found_line);
        EXPECT_EQ(vs().TopLine, c.top);
        EXPECT_EQ(vs().FoundColumn, c.found_column);
        EXPECT_EQ(vs().LeftColumn, c.left);
        EXPECT_EQ(vs().FoundPosition, nth(c.text, 1));
    }
    // The next hit lies in column 3: the view returns to column 1.
    f3();
    EXPECT_EQ(vs().FoundLine, 60);
    EXPECT_EQ(vs().FoundColumn, 3);
    EXPECT_EQ(vs().LeftColumn, 1);
    EXPECT_EQ(pf::headless::bells(), 0);
    // The direction mark stays on the status row until the next redraw.
    EXPECT_EQ(cell(25, 80).ch, 16);
    EXPECT_EQ(attr(25, 80), kStatusAttr | 128);
}

// The screen is shown with the mark before the document is read, so that a
// long search has its mark on the terminal while it runs.
TEST_F(Search, TheMarkIsShownBeforeTheSearchRuns) {
    load({"alpha", "beta", "gamma beta"});
    std::vector<int> marks_shown;
    pf::headless::on_present([&] { marks_shown.push_back(cell(25, 80).ch); });
    search("beta");
    vs().FoundPosition += 1;
    tavi::SEARCHTX(vs().SearchText, -vs().FoundPosition, vs().IgnoreCase);
    pf::headless::on_present({});
    ASSERT_GE(marks_shown.size(), 2u);
    EXPECT_EQ(marks_shown[0], 16);
    EXPECT_EQ(marks_shown.back(), 17);
}

TEST_F(Search, CaseAndNotFoundMessage) {
    load({"a Copy here", "and COPY there", "nothing"});
    search("COPY", true);
    EXPECT_EQ(vs().FoundLine, 1);
    f3();
    EXPECT_EQ(vs().FoundLine, 2);

    struct Case {
        const char* typed;
        bool ignore_case;
        const char* message;
    } cases[] = {
        {"copy", false, "String \"copy\" not found"},
        {"ZEBRA", true, "String \"ZEBRA\" not found"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const int bells = pf::headless::bells();
        const double before = pf::headless::now();
        vs().TopLine = 2;
        vs().FoundColumn = 9;
        search(c.typed, c.ignore_case);
        EXPECT_EQ(pf::headless::bells(), bells + 1);
        EXPECT_NEAR(pf::headless::now() - before, 2.0, 0.05);
        // The view stays; FoundPosition and FoundLine keep the new search's 1.
        EXPECT_EQ(vs().TopLine, 2);
        EXPECT_EQ(vs().FoundLine, 1);
        EXPECT_EQ(vs().FoundPosition, 1);
        EXPECT_EQ(vs().FoundColumn, 9);
        // The message is gone again: the row is blank in the status colours.
        EXPECT_EQ(row(25), std::string(80, ' '));
        EXPECT_EQ(attr(25, 1), kStatusAttr);
    }
}

TEST_F(Search, MessageStandsForTwoSecondsAndAKeyEndsItEarly) {
    load({"one", "two"});
    pf::headless::pause(0.5);
    pf::headless::key("x");
    search("three");
    EXPECT_NEAR(pf::headless::now(), 0.5, 0.05);
    EXPECT_TRUE(pf::headless::script_empty());
}

TEST_F(Search, WalksHitsBothWaysAndStopsAtTheEnds) {
    load({"ab x ab", "no", "x ab ab"});
    search("ab");
    const std::int32_t hits[] = {nth("ab", 1), nth("ab", 2), nth("ab", 3), nth("ab", 4)};
    EXPECT_EQ(vs().FoundPosition, hits[0]);
    for (int i = 1; i < 4; ++i) {
        f3();
        EXPECT_EQ(vs().FoundPosition, hits[i]);
    }
    EXPECT_EQ(vs().FoundLine, 3);
    // F3 on the last hit: bell and message, everything stays.
    f3();
    EXPECT_EQ(pf::headless::bells(), 1);
    EXPECT_EQ(vs().FoundPosition, hits[3]);
    EXPECT_EQ(vs().FoundLine, 3);
    for (int i = 2; i >= 0; --i) {
        f9();
        EXPECT_EQ(vs().FoundPosition, hits[i]);
        EXPECT_EQ(cell(25, 80).ch, 17);
    }
    EXPECT_EQ(vs().FoundLine, 1);
    f9();
    EXPECT_EQ(pf::headless::bells(), 2);
    EXPECT_EQ(vs().FoundPosition, hits[0]);
}

TEST_F(Search, BackwardFindsThePreviousHitWhateverTheLength) {
    struct Case {
        const char* line;
        const char* find;
    } cases[] = {
        {"a a a", "a"},
        {"xx abab abab", "abab"},      // overlapping hits at 4 and 6
        {"ababab", "abab"},
        {"longer text, longer text", "longer text"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        start({});
        load({c.line});
        search(c.find);
        const std::int32_t first = vs().FoundPosition;
        f3();
        ASSERT_GT(vs().FoundPosition, first);
        f9();
        EXPECT_EQ(vs().FoundPosition, first);
        EXPECT_EQ(pf::headless::bells(), 0);
    }
}

TEST_F(Search, TextAcrossALineEndIsNotFound) {
    load({"first half", "second"});
    search("halfsecond");
    EXPECT_EQ(pf::headless::bells(), 1);
}

TEST_F(Search, EmptyTextDoesNothing) {
    load({"one"});
    const std::string before = pf::headless::screen_text();
    tavi::SEARCHTX("", 1, 0);
    tavi::SEARCHTX("", -1, 0);
    EXPECT_EQ(pf::headless::bells(), 0);
    EXPECT_EQ(pf::headless::screen_text(), before);
    EXPECT_EQ(vs().FoundLine, 0);
}

// Lines of 59 bytes plus CR LF: the 6000th byte of a search from the start
// lies in line 99, and the one counted back from the end in line 102 of 200.
TEST_F(Search, FindsHitsInTheLinesThatHoldAChunkBoundary) {
    for (int line : {99, 100, 101, 102}) {
        for (int column : {1, 28, 55}) {
            SCOPED_TRACE(testing::Message() << "line " << line << " column " << column);
            std::vector<std::string> lines(200, std::string(59, '-'));
            lines[static_cast<std::size_t>(line - 1)].replace(static_cast<std::size_t>(column - 1), 5, "HERE!");
            start({});
            load(lines);
            search("HERE!");
            EXPECT_EQ(vs().FoundLine, line);
            EXPECT_EQ(vs().FoundColumn, column);
            // Backward from the end of the text.
            tavi::SEARCHTX("HERE!", -static_cast<std::int32_t>(text().size()), 0);
            EXPECT_EQ(vs().FoundLine, line);
            EXPECT_EQ(vs().FoundColumn, column);
            EXPECT_EQ(pf::headless::bells(), 0);
        }
    }
}

// Line 2 is longer than three chunks and holds no terminator. The columns
// are chosen so that hits straddle the chunk ends of the forward walk (first
// set) and of the backward walk (second set).
TEST_F(Search, FindsEveryHitInALineLongerThanTheChunk) {
    const std::vector<int> column_sets[] = {{1, 5999, 11997, 17995, 19996}, {1, 2002, 8000, 13998, 19996}};
    for (const std::vector<int>& expected : column_sets) {
        SCOPED_TRACE(expected[1]);
        std::string longline(20000, 'x');
        for (int c : expected) longline.replace(static_cast<std::size_t>(c - 1), 5, "FOUND");
        start({});
        load({"start", longline, "end"});
        search("FOUND");
        std::vector<int> columns{vs().FoundColumn};
        for (;;) {
            const std::int32_t before = vs().FoundPosition;
            f3();
            if (vs().FoundPosition == before) break;
            columns.push_back(vs().FoundColumn);
        }
        EXPECT_EQ(columns, expected);
        std::vector<int> back{vs().FoundColumn};
        for (;;) {
            const std::int32_t before = vs().FoundPosition;
            f9();
            if (vs().FoundPosition == before) break;
            back.insert(back.begin(), vs().FoundColumn);
        }
        EXPECT_EQ(back, expected);
    }
}

TEST_F(Search, OneByteTerminator) {
    std::vector<std::string> lines(300, std::string(40, 'y'));
    lines[150] = "the word is here";
    load(lines, "\n");
    search("WORD", true);
    EXPECT_EQ(vs().FoundLine, 151);
    EXPECT_EQ(vs().FoundColumn, 5);
    tavi::SEARCHTX("word", -static_cast<std::int32_t>(text().size()), 0);
    EXPECT_EQ(vs().FoundLine, 151);
}

}  // namespace
}  // namespace viewer_test
