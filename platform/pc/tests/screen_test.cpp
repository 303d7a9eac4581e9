/*
 * Drives the screen, keyboard, mouse and clock through the headless platform, with scripted input
 * and a clock of its own. State is shared between calls, so each test starts with headless::reset.
 * Scripted keys and mouse reports queue up until a keyboard call takes them, which is why mouse
 * tests call inkey before they look at the pointer. Time passes in wait_key and not in inkey.
 */
#include <gtest/gtest.h>

#include "platform/pc/clock.h"
#include "platform/pc/headless.h"
#include "platform/pc/keyboard.h"
#include "platform/pc/mouse.h"
#include "platform/pc/screen.h"

namespace {

TEST(Screen, ModesFollowTheAdapter) {
    struct Case {
        pf::Adapter adapter;
        bool rows43, rows50;
    } cases[] = {{pf::Adapter::MDA, false, false},
                 {pf::Adapter::CGA, false, false},
                 {pf::Adapter::EGA, true, false},
                 {pf::Adapter::VGA, true, true}};
    for (const auto& c : cases) {
        pf::headless::reset({.adapter = c.adapter});
        // set_rows answers whether the adapter has the mode: EGA takes 43 and refuses 50.
        EXPECT_EQ(pf::screen().set_rows(43), c.rows43);
        EXPECT_EQ(pf::screen().set_rows(50), c.rows50);
        EXPECT_TRUE(pf::screen().set_rows(25));
    }
}

TEST(Screen, WritesOutsideThePageAreDropped) {
    pf::headless::reset();
    pf::screen().put(24, 79, {'X', 0x1F});
    pf::screen().put(25, 0, {'Y', 0x1F});
    // Index 2000 is one past the last cell, 24 * 80 + 79 = 1999.
    pf::screen().put_at(25 * 80, {'Z', 0x1F});
    EXPECT_EQ(pf::screen().cell(24, 79), (pf::Cell{'X', 0x1F}));
    EXPECT_EQ(pf::screen().cell(25, 0), pf::Cell{});
}

TEST(Screen, ScrollMovesRowsUpAndBlanksTheLast) {
    pf::headless::reset();
    pf::screen().put(1, 0, {'B', 7});
    // Both row bounds are included, and 0x17 is the attribute given to the row that comes free.
    pf::screen().scroll_up(0, 24, 0x17);
    EXPECT_EQ(pf::screen().cell(0, 0).ch, 'B');
    EXPECT_EQ(pf::screen().cell(24, 5), (pf::Cell{32, 0x17}));
}

TEST(Keyboard, ScriptedKeysComeInOrderAndTimeOutsTakeNoRealTime) {
    pf::headless::reset();
    pf::headless::keys("a");
    pf::headless::ext(pf::scan::F1);
    EXPECT_EQ(pf::kb::inkey(), "a");
    // The scan code is written out as 59, so the F1 constant is checked as well.
    EXPECT_EQ(pf::kb::wait_key(1), pf::kb::ext(59));
    const double before = pf::headless::now();
    EXPECT_EQ(pf::kb::wait_key(5), "");
    EXPECT_DOUBLE_EQ(pf::headless::now() - before, 5);
}

TEST(Keyboard, PollAndDiscardNeverWaitAndTakeOnlyTheKeysAlreadyThere) {
    pf::headless::reset();
    pf::headless::keys("ab");
    // Puts "c" one second later in the script than "a" and "b".
    pf::headless::pause(1);
    pf::headless::keys("c");
    const double start = pf::headless::now();
    EXPECT_EQ(pf::kb::inkey(), "a");
    pf::kb::discard();                  // "b" waits, "c" comes later
    EXPECT_EQ(pf::kb::inkey(), "");
    EXPECT_EQ(pf::headless::now(), start);
    // Half of the one-second gap passes here. The next wait gets "c" after the other half, not
    // after its full second, so the total is 1.
    EXPECT_EQ(pf::kb::wait_key(0.5), "");
    EXPECT_EQ(pf::kb::wait_key(1), "c");
    EXPECT_DOUBLE_EQ(pf::headless::now() - start, 1);
}

TEST(Screen, ModeSetClearsTheScreenAndHomesTheCursor) {
    pf::headless::reset();
    pf::screen().put(3, 3, {'X', 0x1F});
    pf::screen().set_cursor(10, 10);
    ASSERT_TRUE(pf::screen().set_rows(50));
    EXPECT_EQ(pf::screen().cell(3, 3), pf::Cell{});
    EXPECT_EQ(pf::screen().cursor_row(), 0);
    EXPECT_EQ(pf::screen().cursor_col(), 0);
    // An adapter that cannot show the mode brings the screen back to 25 rows.
    pf::screen().set_adapter(pf::Adapter::EGA);
    // EGA could show 43 rows, but the fallback from 50 is 25, not the nearest mode.
    EXPECT_EQ(pf::screen().rows(), 25);
}

TEST(Mouse, PixelsAndPressCounts) {
    pf::headless::reset();
    ASSERT_EQ(pf::mouse::reset(), 2);
    pf::headless::click(24, 79);
    pf::kb::inkey();
    int x = 0, y = 0;
    pf::mouse::position(x, y);
    // Column 79 starts at pixel 632, and 632 / 8 + 1 = 80, counted from 1.
    EXPECT_EQ(x / 8 + 1, 80);
    EXPECT_EQ(y / 8 + 1, 25);
    EXPECT_EQ(pf::mouse::presses(0), 1);
    // Asking for the presses also clears their count.
    EXPECT_EQ(pf::mouse::presses(0), 0);
    pf::mouse::move_to(43, 3);
    EXPECT_EQ(pf::mouse::cell_col(), 5);
    EXPECT_EQ(pf::mouse::cell_row(), 0);
}

TEST(Mouse, CellOfAPixelPosition) {
    // Eight pixels to a cell across and down, from the top-left pixel.
    struct Case {
        int x, y, row, col;   // cells from 0
    } cases[] = {{0, 0, 0, 0}, {7, 7, 0, 0}, {8, 8, 1, 1}, {632, 192, 24, 79}, {43, 3, 0, 5}};
    pf::headless::reset();
    ASSERT_EQ(pf::mouse::reset(), 2);
    // Pixel 7 is the last of cell 0 and pixel 8 the first of cell 1, so the cases cover both sides
    // of an edge.
    for (const Case& c : cases) {
        pf::mouse::move_to(c.x, c.y);
        // Starts at -1, which no case expects, so a position left unwritten fails.
        int x = -1, y = -1;
        pf::mouse::position(x, y);
        EXPECT_EQ(x, c.x);
        EXPECT_EQ(y, c.y);
        EXPECT_EQ(pf::mouse::cell_row(), c.row) << c.x << "," << c.y;
        EXPECT_EQ(pf::mouse::cell_col(), c.col) << c.x << "," << c.y;
    }
}

// The pointer shows while the counter is 0. From -1 after a reset the calls give 0, 0, -1, -2, -1,
// 0. Without the stop at 0, the second show would reach 1 and the first hide would leave the
// pointer visible.
TEST(Mouse, VisibilityCounter) {
    pf::headless::reset();
    pf::mouse::reset();
    EXPECT_FALSE(pf::mouse::visible());   // a reset hides the pointer
    pf::mouse::show();
    EXPECT_TRUE(pf::mouse::visible());
    pf::mouse::show();                    // the counter stops at 0
    pf::mouse::hide();
    EXPECT_FALSE(pf::mouse::visible());
    pf::mouse::hide();
    pf::mouse::show();
    EXPECT_FALSE(pf::mouse::visible());   // two hides need two shows
    pf::mouse::show();
    EXPECT_TRUE(pf::mouse::visible());
    pf::mouse::reset();
    EXPECT_FALSE(pf::mouse::visible());
}

TEST(Mouse, PressCountsPerButtonAndQuery) {
    pf::headless::reset();
    pf::mouse::reset();
    pf::headless::click(3, 3);
    pf::headless::click(3, 3);
    pf::headless::mouse(3, 3, false, true);
    pf::headless::mouse(3, 3, true, true);   // left pressed, right still held
    // One inkey takes in all the mouse reports waiting, not just the first.
    pf::kb::inkey();
    // Button bits add up: 1 for left and 2 for right.
    EXPECT_EQ(pf::mouse::buttons(), 3);
    EXPECT_EQ(pf::mouse::presses(1), 1);
    // Two clicks and the last report make three. A press counts when a button goes down, so the
    // right button, held over two reports, counts once.
    EXPECT_EQ(pf::mouse::presses(0), 3);     // the right query left the left count alone
    EXPECT_EQ(pf::mouse::presses(0), 0);
    EXPECT_EQ(pf::mouse::presses(1), 0);
}

TEST(Mouse, LimitsClampMovesAndReports) {
    pf::headless::reset();
    pf::mouse::reset();
    pf::mouse::set_x_limits(640, 1);   // given either way round
    pf::mouse::set_y_limits(1, 200);
    pf::mouse::move_to(0, 500);
    int x = 0, y = 0;
    pf::mouse::position(x, y);
    EXPECT_EQ(x, 1);
    EXPECT_EQ(y, 200);
    pf::mouse::set_y_limits(16, 23);   // the pointer inside the new range at once
    pf::mouse::position(x, y);
    EXPECT_EQ(y, 23);
    // Row 24 would be pixel 192. The limit holds it at 23, and 23 / 8 gives row 2.
    pf::headless::mouse(24, 0);
    pf::kb::inkey();
    EXPECT_EQ(pf::mouse::cell_row(), 2);
    EXPECT_EQ(pf::mouse::cell_col(), 0);
    // A reset gives back the whole screen.
    pf::mouse::reset();
    pf::mouse::move_to(10000, 10000);
    pf::mouse::position(x, y);
    // The last pixels of 80 columns and 25 rows: 80 * 8 - 1 and 25 * 8 - 1.
    EXPECT_EQ(x, 639);
    EXPECT_EQ(y, 199);
}

TEST(Mouse, ModeSetGivesThePointerTheWholeNewScreen) {
    pf::headless::reset();
    ASSERT_EQ(pf::mouse::reset(), 2);   // at 25 rows
    ASSERT_TRUE(pf::screen().set_rows(50));
    pf::headless::mouse(40, 10);
    pf::kb::inkey();
    // Row 40 starts at pixel 320, so under the 25-row limit of 199 this would be row 24.
    EXPECT_EQ(pf::mouse::cell_row(), 40);
    // Limits set in a mode hold until the next mode set.
    pf::mouse::set_y_limits(1, 200);
    pf::headless::mouse(40, 10);
    pf::kb::inkey();
    // The report is held at pixel 200, and 200 / 8 = 25.
    EXPECT_EQ(pf::mouse::cell_row(), 25);
    ASSERT_TRUE(pf::screen().set_rows(25));
    ASSERT_TRUE(pf::screen().set_rows(43));
    pf::headless::mouse(42, 10);
    pf::kb::inkey();
    EXPECT_EQ(pf::mouse::cell_row(), 42);
    ASSERT_TRUE(pf::screen().set_rows(25));
    int x = 0, y = 0;
    pf::mouse::position(x, y);
    // No mouse report comes after the mode set, so the mode set itself must move the pointer up
    // from row 42.
    EXPECT_EQ(y, 199);   // back inside the 25-row screen
}

TEST(Clock, ReadingsStayWithinTheDayAcrossMidnight) {
    pf::headless::reset({.timer_start = 86399.5});
    EXPECT_FLOAT_EQ(pf::clk::timer(), 86399.5f);
    // Single precision must not round the day's last moments up to 86400.
    pf::headless::set_timer(86399.999);
    // Floats of this size lie 1/128 apart, so plain rounding would turn 86399.999 into 86400.
    EXPECT_LT(pf::clk::timer(), 86400.0f);
    EXPECT_GE(pf::clk::timer(), 0.0f);
    pf::headless::set_timer(86399.5);
    EXPECT_EQ(pf::kb::wait_key(1), "");
    // The wait passes midnight: 86399.5 + 1 - 86400 = 0.5.
    EXPECT_NEAR(pf::clk::timer(), 0.5f, 0.01f);
}

TEST(Mouse, NoMouseResetsToZero) {
    pf::headless::reset({.mouse_buttons = 0});
    // The result is the number of buttons, so 0 means there is no mouse.
    EXPECT_EQ(pf::mouse::reset(), 0);
}

}  // namespace
