// The screen painter: top bars, StatusLine, document rows with marks and the
// found text, the FileWindow over long lines, and the Ruler.
#include "TAVIINCL/paintscr.h"

#include "SYSLIB/syslib.h"
#include "platform/pc/console.h"
#include "platform/pc/mouse.h"
#include "viewer_screen_fixture.h"

namespace viewer_test {
namespace {

using tavi::vs;

class Painter : public ViewerScreen {
protected:
    // Paints from the current TopLine, so a test sets the fields of vs() first and then calls this
    // to see their effect.
    void paint() { tavi::PAINTSCR(vs().TopLine); }
};

TEST_F(Painter, BarTextsAndTemplates) {
    EXPECT_EQ(tavi::key_bar(), kKeyBar);
    const std::string bar = tavi::mouse_bar();
    // The 70 characters of key names and the 10 of arrows and frame fill the row exactly.
    ASSERT_EQ(bar.size(), 80u);
    EXPECT_EQ(bar.substr(0, 70), "== [F1=Help] [Esc] [Alt-M] [Alt-B] [Alt-D] [PgUp] [PgDn] [Find] [F3]  ");
    EXPECT_EQ(bar.substr(70), "\x1b \x1a \x18 \x19 ==");
    // A field counts its two backslashes, so 27 blanks make a title of 29 characters and 12 make a
    // date of 14. With the numbers and the frame that comes to 80.
    EXPECT_EQ(tavi::status_format_with_date(),
              "==\\" + std::string(27, ' ') + "\\ \\" + std::string(12, ' ') + "\\ Line #####:##### Col ####:####===");
    EXPECT_EQ(tavi::status_format_without_date(), vs().StatusFormat);
}

// Three lines in the 23 document rows, 2 to 24, so the rows below the text must be cleared in the
// regular colours.
TEST_F(Painter, ShortDocumentLeavesBlankRowsAndShowsTheStatusLine) {
    load({"first", "", "third\tafter tab"});
    paint();
    EXPECT_EQ(row(1), kKeyBar);
    EXPECT_EQ(attr(1, 1), kStatusAttr);
    EXPECT_EQ(row(2), padded_row("first"));
    EXPECT_EQ(row(3), std::string(80, ' '));
    EXPECT_EQ(row(4), padded_row("third\tafter tab"));   // the tab stays one cell
    for (int r = 5; r <= 24; ++r) {
        EXPECT_EQ(row(r), std::string(80, ' ')) << r;
        EXPECT_EQ(attr(r, 40), kRegularAttr) << r;
    }
    EXPECT_EQ(attr(2, 1), kRegularAttr);
    // The title field is 44 wide: 13 characters of name and 31 blanks. The last number is the
    // widest line, 15, with the tab counted as one character.
    EXPECT_EQ(row(25), "==Test Document" + std::string(31, ' ') + " Line     1:    3 Col    1:  15===");
    EXPECT_EQ(attr(25, 1), kStatusAttr);
    // The painter must leave the regular colours set, not those of the status row it drew.
    EXPECT_EQ(pf::con::foreground(), 7);
    EXPECT_EQ(pf::con::background(), 1);
}

// No document is loaded, so the line count is 0 and the text rows stay blank. An empty title falls
// back to the document name. Without a date the title takes over its field and the blank between,
// 29 + 1 + 14 = 44.
TEST_F(Painter, StatusLineFields) {
    struct Case {
        const char* name;
        std::string title, date;
        std::int32_t widest;
        std::string expected;
    } cases[] = {
        {"no document", "", "", 0,
         "==Test Document" + std::string(31, ' ') + " Line     1:    0 Col    1:   0==="},
        {"title cut at 44", std::string(50, 'T'), "", 80, "==" + std::string(44, 'T') + " Line     1:    0 Col    1:  80==="},
        {"title cut at 29 with date", std::string(40, 'T'), "12-31-26 10:00", 80,
         "==" + std::string(29, 'T') + " 12-31-26 10:00 Line     1:    0 Col    1:  80==="},
        {"wide line", "X", "", 12345, "==X" + std::string(43, ' ') + " Line     1:    0 Col    1:%12345"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vs().Title = c.title;
        vs().DateText = vs().DocumentDate = c.date;
        // The format has to be switched together with the date, since it decides whether the row
        // has a date field at all.
        vs().StatusFormat = c.date.empty() ? tavi::status_format_without_date() : tavi::status_format_with_date();
        vs().WidestLine = c.widest;
        paint();
        // 12345 does not fit the four places of the last field, so it prints in full after a % and
        // pushes the closing frame towards the edge; only the part up to the number is compared.
        EXPECT_EQ(row(25).substr(0, c.expected.size()), c.expected);
        EXPECT_EQ(row(2), std::string(80, ' '));
    }
}

// A title (or a file name) with control bytes stays on its one row: each
// byte is one cell showing its picture, none acts (no line feed, return,
// backspace, tab or bell), and the field keeps its width.
TEST_F(Painter, ControlBytesInTheTitleShowAsPictures) {
    // The length is given because the text holds a NUL, at which the constructor would otherwise
    // stop. These 17 bytes plus 27 blanks fill the 44 places.
    const std::string controls("A\nB\rC\bD\tE\aF\x1b" "G\x7f" "H\0I", 17);
    struct Case {
        const char* name;
        std::string title, name_of_file, date;
        std::string field;   // the title field as shown
    } cases[] = {
        {"title", controls, "Test Document", "", controls + std::string(27, ' ')},
        {"file name", "", "X\nY", "", "X\nY" + std::string(41, ' ')},
        {"cut at 29 with date", std::string(40, '\n'), "Test Document", "12-31-26 10:00",
         std::string(29, '\n') + " 12-31-26 10:00"},
        {"cut at 44", std::string(50, '\r'), "Test Document", "", std::string(44, '\r')},
    };
    load({"first"});
    const std::string numbers = " Line     1:    1 Col    1:   5===";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vs().Title = c.title;
        // This name is shown only in the row whose title is empty.
        vs().DocumentName = c.name_of_file;
        vs().DateText = vs().DocumentDate = c.date;
        vs().StatusFormat = c.date.empty() ? tavi::status_format_without_date() : tavi::status_format_with_date();
        paint();
        EXPECT_EQ(row(25), "==" + c.field + numbers);
        EXPECT_EQ(attr(25, 80), kStatusAttr);
        // A line feed that acted on the last row could scroll the screen; row 24 still blank and
        // "first" still in row 2 show that nothing moved.
        EXPECT_EQ(row(24), std::string(80, ' '));
        EXPECT_EQ(row(2), padded_row("first"));
        EXPECT_EQ(pf::headless::bells(), 0);
    }
}

TEST_F(Painter, CutLinesLeftColumnAndMarks) {
    std::vector<std::string> lines = numbered_lines(60);
    lines[15] = std::string(79, 'a') + "bc";   // line 16: 81 characters
    lines[16] = "short";                        // line 17
    load(lines);
    vs().TopLine = 15;
    vs().MarkFirst = 10;
    vs().MarkLast = 20;
    paint();
    EXPECT_EQ(row(3), std::string(79, 'a') + "b");   // cut at column 80
    EXPECT_EQ(row(4 + 1), padded_row("Line 18"));
    for (int r = 2; r <= 24; ++r) {
        const int line = 15 + r - 2;
        EXPECT_EQ(attr(r, 1), line <= 20 ? kMarkedAttr : kRegularAttr) << line;
    }
    EXPECT_EQ(attr(2, 8), kRegularAttr);   // nothing is padded in the marked colours

    vs().LeftColumn = 7;
    paint();
    EXPECT_EQ(row(2), padded_row("5"));   // "Line 15" from column 7
    EXPECT_EQ(row(4), std::string(80, ' '));   // "short" ends before column 7
    // Six of the 81 characters lie left of column 7. The other 75, 73 times "a" and then "bc", now
    // all fit, with five blanks after them.
    EXPECT_EQ(row(3), std::string(73, 'a') + "bc" + std::string(5, ' '));
}

TEST_F(Painter, FoundText) {
    std::vector<std::string> lines = numbered_lines(30);
    // HELLO takes columns 78 to 82, so two of its letters lie beyond the right edge.
    lines[4] = std::string(77, '.') + "HELLO";
    lines[5] = "next";
    load(lines);
    // The hit is set by hand, without a search, so the test depends on the painter alone.
    vs().SearchText = "HELLO";
    vs().FoundLine = 5;
    vs().FoundColumn = 78;
    paint();
    // Highlighted in columns 78 to 80 only, nothing on the next row.
    EXPECT_EQ(row(6).substr(77), "HEL");
    for (int c = 76; c <= 80; ++c) EXPECT_EQ(attr(6, c), c >= 78 ? kFoundAttr : kRegularAttr) << c;
    EXPECT_EQ(row(7), padded_row("next"));
    EXPECT_EQ(attr(7, 1), kRegularAttr);

    vs().LeftColumn = 80;   // the hit begins left of the view: no highlight
    paint();
    EXPECT_EQ(row(6), padded_row("LLO"));
    EXPECT_EQ(attr(6, 1), kRegularAttr);

    // Moving the view two columns brings the whole hit in: columns 78 to 82 appear in cells 76 to
    // 80.
    vs().LeftColumn = 3;
    paint();
    EXPECT_EQ(attr(6, 76), kFoundAttr);
    EXPECT_EQ(attr(6, 80), kFoundAttr);
}

// In 50-row mode 48 lines of 500 bytes reach far beyond 6000 bytes: every
// line is still shown.
TEST_F(Painter, FileWindowCoversEveryLineOnTheScreen) {
    std::vector<std::string> lines;
    for (int i = 1; i <= 100; ++i) lines.push_back("L" + std::to_string(i) + std::string(500, '-'));
    load(lines);
    // The number of screen rows and RowMode are set together, before painting; the text then has
    // rows 2 to 49 and the status line row 50.
    pf::screen().set_rows(50);
    vs().RowMode = 45;
    vs().TopLine = 10;
    paint();
    for (int r = 2; r <= 49; ++r) {
        const std::string label = "L" + std::to_string(10 + r - 2) + "-";
        EXPECT_EQ(row(r).substr(0, label.size()), label) << r;
    }
    // The window starts ahead of the top line, not at it: 1000 bytes are taken off, and the 2
    // stands for the CR LF that ends a line.
    EXPECT_EQ(vs().WindowFirst, static_cast<std::int32_t>(vs().LineEndTable[9] + 2 - 1000));
    EXPECT_EQ(row(50).substr(0, 4), "==Te");
}

TEST_F(Painter, Ruler) {
    load(numbered_lines(3));
    vs().RulerOn = 1;
    // The point of each inch mark stands on its column: the one of "1.0" is in column 10. From
    // column 100 the view opens on the point of "10.0", its digits cut off at the left.
    struct Case {
        int left;
        std::string start;
    } cases[] = {
        {1, "\xd1\xd1\xd1\xd1\xd8\xd1\xd1\xd1" "1.0\xd1\xd1\xd1\xd8\xd1\xd1\xd1" "2.0"},
        {100, ".0\xd1\xd1\xd1\xd8\xd1\xd1" "11.0\xd1\xd1\xd1\xd8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.left);
        vs().LeftColumn = static_cast<std::int16_t>(c.left);
        paint();
        EXPECT_EQ(row(1).substr(0, c.start.size()), c.start);
        EXPECT_EQ(vs().RulerColumn, c.left);
        EXPECT_EQ(attr(1, 1), kStatusAttr);
    }
    // The point of "8.0" falls on column 80, so its zero is cut off.
    EXPECT_EQ(tavi::ruler_line(ruler_template(), 1).substr(78, 2), "8.");
}

// Both paints use the same document and mouse, so the ruler switch alone must hide the pointer and
// bring it back.
TEST_F(Painter, MousePointerShownOnlyWithoutTheRuler) {
    start({pf::Adapter::VGA, 2});
    load(numbered_lines(3));
    std::int16_t buttons = 0;
    tavi::MOUINIT(buttons);
    vs().RulerOn = 1;
    paint();
    EXPECT_FALSE(pf::mouse::visible());
    vs().RulerOn = 0;
    paint();
    EXPECT_TRUE(pf::mouse::visible());
}

}  // namespace
}  // namespace viewer_test
