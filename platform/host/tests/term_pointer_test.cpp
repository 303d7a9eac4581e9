#include "platform/host/term_pointer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using pf::Event;
using pf::term::PointerMap;
using pf::term::View;

Event report(int row, int col, bool left, bool right = false) { return Event::mouse(row, col, left, right); }

struct Step {
    const char* what;
    Event in;
    int row, col;   // on the screen
    bool left, right;
};

void run(const View& view, int screen_rows, const std::vector<Step>& steps) {
    PointerMap map;
    for (const Step& s : steps) {
        Event e = s.in;
        map.place(e, view, screen_rows);
        EXPECT_EQ(e.row, s.row) << s.what;
        EXPECT_EQ(e.col, s.col) << s.what;
        EXPECT_EQ(e.left, s.left) << s.what;
        EXPECT_EQ(e.right, s.right) << s.what;
    }
}

// A 25-row screen in a terminal of 120 rows and 300 columns: beyond its
// 80 columns and 25 rows the pointer stops at the edge, and a press there
// presses nothing.
TEST(PointerMap, BeyondTheScreenInALargerTerminalIsNoPress) {
    const View view{.term_rows = 120, .term_cols = 300};
    run(view, 25,
        {
            {"press on the screen", report(3, 5, true), 3, 5, true, false},
            {"let go", report(3, 5, false), 3, 5, false, false},
            {"press right of it", report(0, 200, true), 0, 79, false, false},
            {"dragged onto it", report(0, 50, true), 0, 50, false, false},
            {"let go on it", report(0, 50, false), 0, 50, false, false},
            {"press below it", report(60, 10, true, true), 24, 10, false, false},
            {"let go below it", report(60, 10, false), 24, 10, false, false},
            {"press above the window", report(-4, 10, true), 0, 10, false, false},
            {"let go", report(-4, 10, false), 0, 10, false, false},
            {"press on column 80", report(2, 79, true), 2, 79, true, false},
            {"dragged out, still held", report(2, 85, true), 2, 79, true, false},
            {"right pressed out there", report(2, 85, true, true), 2, 79, true, false},
            {"both let go out there", report(2, 85, false, false), 2, 79, false, false},
            {"right pressed on the screen", report(1, 1, false, true), 1, 1, false, true},
            {"huge cell, still held", report(899999, 899999, false, true), 24, 79, false, true},
        });
}

// A 25-row screen shown from its row 2 on a terminal of 24 rows and 79
// columns: the terminal's row 0 is screen row 1; the hidden first row and
// column 80 are beyond what the user can point at.
TEST(PointerMap, AShorterTerminalShowsPartOfTheScreen) {
    const View view{.term_rows = 24, .term_cols = 79, .first_row = 1};
    run(view, 25,
        {
            {"press on the top row", report(0, 4, true), 1, 4, true, false},
            {"let go", report(0, 4, false), 1, 4, false, false},
            {"press on the bottom row", report(23, 78, true), 24, 78, true, false},
            {"let go", report(23, 78, false), 24, 78, false, false},
            {"press above the window", report(-1, 4, true), 1, 4, false, false},
            {"let go", report(-1, 4, false), 1, 4, false, false},
            {"press right of the window", report(5, 79, true), 6, 78, false, false},
        });
}

}  // namespace
