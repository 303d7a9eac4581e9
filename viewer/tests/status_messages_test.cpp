// The status-row messages that quote what the user typed or named: the
// search text, the copy's target, the printer port. Each byte of the quoted
// text is one cell showing its character, a control byte its code-page
// picture; none of them moves the cursor, rings or clears, and the message
// keeps its one field of 80 columns.
#include <functional>

#include "TAVIINCL/copydlg.h"
#include "TAVIINCL/searchtx.h"
#include "TAVIINCL/writerng.h"
#include "viewer_screen_fixture.h"

namespace viewer_test {
namespace {

using tavi::vs;
namespace hl = pf::headless;

class StatusMessages : public ViewerScreen {};

// Row r (from 1) of a screen's text as headless::screen_text gives it: rows
// of 80 bytes, each followed by a line feed (which a row may hold as well).
std::string row_of(const std::string& screen, int r) {
    return screen.substr(static_cast<std::size_t>(r - 1) * 81, 80);
}

TEST_F(StatusMessages, ControlBytesInTheQuotedTextShowAsPictures) {
    const std::string controls("A\nB\rC\bD\tE\aF\x1b" "G\x7f" "H\0I\x0c", 18);
    struct Case {
        const char* name;
        std::function<void()> act;
        bool waits;            // the message stands while the program waits; else it stays after
        std::string message;   // as the status row shows it
        int bells;
    } cases[] = {
        {"a search text not found",
         [&] {
             vs().SearchText = controls;
             tavi::SEARCHTX(vs().SearchText, 1, 0);
         },
         true, "String \"" + controls + "\" not found", 1},
        {"a search text longer than the row",
         [&] {
             vs().SearchText = std::string(90, '\n');
             tavi::SEARCHTX(vs().SearchText, 1, 0);
         },
         true, "String \"" + std::string(72, '\n'), 1},
        {"the copy's target", [&] { ASSERT_TRUE(tavi::WRITERNG(1, 3, "C:\\A\aB\tC.TXT", "O")); }, false,
         "Copying 24 bytes to C:\\A\aB\tC.TXT", 0},
        {"a target that cannot be written",
         [&] {
             vs().PrinterPort = "C:\\NO\\" + controls;
             hl::key("F");
             tavi::COPYDLG("PRINT");
         },
         true, "Cannot write to C:\\NO\\" + controls, 1},
        {"a printer port that is no device",
         [&] {
             vs().PrinterPort = "X\a\n\r:";
             hl::key("F");
             tavi::COPYDLG("PRINT");
         },
         true, "Cannot write to X\a\n\r:", 1},
    };
    load(numbered_lines(30));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pf::con::cls();
        pf::con::locate(24, 1);
        pf::con::print("row 24 stays");
        const std::string above = row(24);
        const int bells = hl::bells();
        hl::pause(0);   // the screen is taken afresh at the next wait past the script
        c.act();
        const std::string shown = c.waits ? hl::screen_when_input_ran_out() : hl::screen_text();
        EXPECT_EQ(row_of(shown, 25), padded_row(c.message));
        EXPECT_EQ(row_of(shown, 24), above);
        EXPECT_EQ(row_of(shown, 23), std::string(80, ' '));
        EXPECT_EQ(hl::bells() - bells, c.bells);
    }
}

}  // namespace
}  // namespace viewer_test
