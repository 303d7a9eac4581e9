/*
 * Drives the screen, keyboard and mouse calls against the headless backend, with no terminal
 * needed. Each test starts from a headless reset, so nothing from an earlier one carries over, and
 * a reset may also choose the adapter or the mouse buttons. Input is scripted through the headless
 * calls and read back through the calls a program uses.
 */
#include <gtest/gtest.h>

#include "platform/headless.h"
#include "platform/keyboard.h"
#include "platform/mouse.h"
#include "platform/screen.h"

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
        EXPECT_EQ(pf::screen().set_rows(43), c.rows43);
        EXPECT_EQ(pf::screen().set_rows(50), c.rows50);
        EXPECT_TRUE(pf::screen().set_rows(25));
    }
}

TEST(Screen, WritesOutsideThePageAreDropped) {
    pf::headless::reset();
    pf::screen().put(24, 79, {'X', 0x1F});
    pf::screen().put(25, 0, {'Y', 0x1F});
    // The page's offsets run from 0 to 25 * 80 - 1 = 1999, so 2000 is the first one past it.
    pf::screen().put_at(25 * 80, {'Z', 0x1F});
    EXPECT_EQ(pf::screen().cell(24, 79), (pf::Cell{'X', 0x1F}));
    EXPECT_EQ(pf::screen().cell(25, 0), pf::Cell{});
}

TEST(Screen, ScrollMovesRowsUpAndBlanksTheLast) {
    pf::headless::reset();
    pf::screen().put(1, 0, {'B', 7});
    pf::screen().scroll_up(0, 24, 0x17);
    EXPECT_EQ(pf::screen().cell(0, 0).ch, 'B');
    EXPECT_EQ(pf::screen().cell(24, 5), (pf::Cell{32, 0x17}));
}

TEST(Keyboard, ScriptedKeysComeInOrderAndTimeOutsTakeNoRealTime) {
    pf::headless::reset();
    pf::headless::keys("a");
    pf::headless::ext(pf::scan::F1);
    EXPECT_EQ(pf::kb::inkey(), "a");
    EXPECT_EQ(pf::kb::wait_key(1), pf::kb::ext(59));
    const double before = pf::headless::now();
    // Both scripted keys are used up, so the wait runs out: the result is empty and only the
    // headless clock moves, by the full 5.
    EXPECT_EQ(pf::kb::wait_key(5), "");
    EXPECT_DOUBLE_EQ(pf::headless::now() - before, 5);
}

TEST(Mouse, PixelsAndPressCounts) {
    pf::headless::reset();
    ASSERT_EQ(pf::mouse::reset(), 2);
    pf::headless::click(24, 79);
    pf::kb::inkey();
    int x = 0, y = 0;
    pf::mouse::position(x, y);
    // Positions are in pixels, 8 to a cell: column 79 covers 632 to 639, and 632 / 8 + 1 = 80.
    EXPECT_EQ(x / 8 + 1, 80);
    EXPECT_EQ(y / 8 + 1, 25);
    EXPECT_EQ(pf::mouse::presses(0), 1);
    // Reading the count clears it.
    EXPECT_EQ(pf::mouse::presses(0), 0);
    pf::mouse::move_to(43, 3);
    EXPECT_EQ(pf::mouse::cell_col(), 5);
    EXPECT_EQ(pf::mouse::cell_row(), 0);
}

TEST(Mouse, NoMouseResetsToZero) {
    pf::headless::reset({.mouse_buttons = 0});
    EXPECT_EQ(pf::mouse::reset(), 0);
}

}  // namespace
