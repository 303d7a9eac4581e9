// The field editor, the timed wait and the cell highlight.
#include "TAVIINCL/editfld.h"

#include "SYSLIB/syslib.h"
#include "TAVIINCL/paintcel.h"
#include "TAVIINCL/waitkey.h"
#include "platform/pc/clock.h"
#include "platform/pc/input.h"
#include "platform/pc/keyboard.h"
#include "platform/pc/mouse.h"
#include "viewer_screen_fixture.h"

namespace viewer_test {
namespace {

using tavi::vs;
namespace hl = pf::headless;
namespace sc = pf::scan;

// An attribute byte is background times 16 plus foreground, so 15 on 1 is 1 * 16 + 15 = 31.
constexpr int kFieldAttr = 31;    // 15 on 1
// The field's colours exchanged give 15 * 16 + 1 = 241. A background of 15 sets bit 7 of the byte,
// which is the blink bit.
constexpr int kCursorAttr = 241;  // 1 on 15: blinks

class FieldEditor : public ViewerScreen {
protected:
    // Edits the width-5 field at column 18 of row 25 in 15 on 1.
    static std::string edit(const std::vector<std::string>& keys, std::int16_t width = 5) {
        // The keys are queued before the call, and EDITFLD then reads them until Enter or Esc. A
        // case has to end with one of these two, or the edit would still be waiting when the queue
        // is empty.
        for (const std::string& k : keys) hl::key(k);
        return tavi::EDITFLD(18, 25, "", width, 15, 1);
    }
    static std::string ext(int scan) { return pf::kb::ext(scan); }
};

// Skipped cells count as blanks, so Right, Right, 7 gives two blanks and the 7. Leading and inner
// blanks are part of the result, while blanks at the end are cut: " a b " comes back as " a b".
TEST_F(FieldEditor, Keys) {
    // In a full field the cursor stays on the last cell, which is why a sixth character replaces
    // the fifth. In the insert case Home does nothing, and four Lefts go from cell 5 to cell 1. X
    // and Y then push abcde right, and d and e fall off the end, leaving XYabc.
    struct Case {
        const char* name;
        std::vector<std::string> keys;
        std::string result;
    } cases[] = {
        {"five characters", {"1", "2", "3", "4", "5", "\r"}, "12345"},
        {"a sixth replaces the fifth", {"1", "2", "3", "4", "5", "6", "\r"}, "12346"},
        {"insert pushes right", {"a", "b", "c", "d", "e", ext(sc::Home), ext(sc::Left), ext(sc::Left),
                                 ext(sc::Left), ext(sc::Left), ext(sc::Ins), "X", "Y", "\r"},
         "XYabc"},
        {"a second Ins keeps inserting", {"a", "b", ext(sc::Left), ext(sc::Ins), ext(sc::Ins), "X", "\r"}, "aXb"},
        {"Right twice then 7", {ext(sc::Right), ext(sc::Right), "7", "\r"}, "  7"},
        {"Right stops at the last cell", {ext(sc::Right), ext(sc::Right), ext(sc::Right), ext(sc::Right),
                                          ext(sc::Right), ext(sc::Right), "9", "\r"},
         "    9"},
        {"Backspace on the first cell", {"\b", "a", "\r"}, "a"},
        {"Backspace deletes left", {"a", "b", "c", "\b", "\r"}, "ab"},
        {"Backspace inside", {"a", "b", "c", ext(sc::Left), "\b", "\r"}, "ac"},
        {"Del on the last cell", {"1", "2", "3", "4", "5", ext(sc::Del), "\r"}, "1234"},
        {"Del inside", {"a", "b", "c", ext(sc::Left), ext(sc::Left), ext(sc::Del), "\r"}, "ac"},
        {"keys without use", {"a", ext(sc::Home), ext(sc::End), "\t", ext(sc::F1), "\x01", "b", "\r"}, "ab"},
        {"leading and inner blanks stay", {" ", "a", " ", "b", " ", "\r"}, " a b"},
        {"Esc gives the initial text", {"a", "b", "\x1b"}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(edit(c.keys), c.result);
    }
}

// The end of the edit leaves the whole field in the field colours, the
// cursor cell included, and the console colours at the field's.
TEST_F(FieldEditor, ColoursAtTheEnd) {
    hl::keys("123");
    hl::key("\r");
    EXPECT_EQ(tavi::EDITFLD(18, 25, "", 5, 15, 1), "123");
    // The row text counts from 0 and the columns from 1, so index 17 is column 18, the field's
    // first cell.
    EXPECT_EQ(row(25).substr(17, 5), "123  ");
    for (int c = 18; c <= 22; ++c) EXPECT_EQ(attr(25, c), kFieldAttr) << c;
    EXPECT_EQ(attr(25, 23), 7);   // nothing beyond the field
    EXPECT_EQ(pf::screen().cursor_col(), 20);
    EXPECT_EQ(pf::con::foreground(), 15);
    EXPECT_EQ(pf::con::background(), 1);
    // Foreground 1 on background 15 must keep bit 7 in the byte, or the cursor cell would not
    // blink.
    EXPECT_EQ(tavi::ATTRBYTE(1, 15), kCursorAttr);
}

// The edit runs on the last row of a 50-row screen with the pointer showing. Afterwards the
// pointer must be visible again, at its old place, and free to move over the whole screen.
TEST_F(FieldEditor, MouseComesBackAndReachesEveryRow) {
    start({pf::Adapter::VGA, 2});
    std::int16_t buttons = 0;
    tavi::MOUINIT(buttons);
    pf::screen().set_rows(50);
    vs().RowMode = 45;
    tavi::MOUMOVE(3, 10);
    tavi::MOUSHOW();
    hl::key("\r");
    tavi::EDITFLD(18, 50, "", 5, 15, 1);
    EXPECT_TRUE(pf::mouse::visible());
    std::int16_t r = 0, c = 0;
    tavi::MOUPOS(r, c);
    EXPECT_EQ(r, 3);
    EXPECT_EQ(c, 10);
    // The far corner tests the pointer's range: had the edit left it at 25 rows, the row read back
    // would be less than 50.
    tavi::MOUMOVE(50, 80);
    tavi::MOUPOS(r, c);
    EXPECT_EQ(r, 50);
    EXPECT_EQ(c, 80);
}

class TimedWait : public ViewerScreen {};

// Times are measured on the simulated clock, so even the wait of 6000 seconds costs no real time.
// A key typed before the call is dropped, but a button press made before it ends the wait at once
// with "X".
TEST_F(TimedWait, EndsWithAKeyAPressOrTheTime) {
    struct Case {
        const char* name;
        int tenths;
        int mouse_buttons;
        // Seconds since midnight. From 86399.5 a wait of 2 seconds passes midnight after half a
        // second, where the timer falls back to 0.
        double timer_start;
        void (*script)();
        std::string result;
        double seconds;
    } cases[] = {
        {"time runs out", 20, 0, 36000, [] {}, "", 2.0},
        {"0 stands for 6000 seconds", 0, 0, 36000, [] {}, "", 6000.0},
        {"a key", 20, 0, 36000, [] { hl::pause(0.5); hl::key("a"); }, "a", 0.5},
        {"an extended key", 20, 0, 36000, [] { hl::pause(0.3); hl::ext(sc::F3); }, pf::kb::ext(sc::F3), 0.3},
        {"a click", 50, 2, 36000, [] { hl::pause(1.0); hl::click(4, 4); }, "X", 1.0},
        {"a key waiting before the call is dropped", 20, 0, 36000, [] { hl::key("a"); }, "", 2.0},
        {"a press just before the call counts", 20, 2, 36000, [] { hl::click(4, 4); }, "X", 0.0},
        {"across midnight", 20, 0, 86399.5, [] {}, "", 2.0},
        {"a key after midnight", 50, 0, 86399.5, [] { hl::pause(1.0); hl::key("k"); }, "k", 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start({pf::Adapter::VGA, c.mouse_buttons, false, c.timer_start});
        std::int16_t buttons = 0;
        tavi::MOUINIT(buttons);
        vs().MouseButtons = buttons;
        // The script queues its input before the wait starts. What follows a pause in it arrives
        // that much later, during the wait.
        c.script();
        const double before = hl::now();
        EXPECT_EQ(tavi::WAITKEY(c.tenths), c.result);
        EXPECT_NEAR(hl::now() - before, c.seconds, 0.05);
    }
}

// Five seconds after 86399 the timer reads 4, and 4 - 86399 + 86400 gives the 5 expected. The
// scripted pause of 3 seconds lies within the 5 that next_event lets pass.
TEST_F(TimedWait, TimerElapsedAcrossMidnight) {
    hl::set_timer(86399.0);
    const float start = pf::clk::timer();
    hl::pause(3);
    pf::next_event(5);
    EXPECT_NEAR(tavi::timer_elapsed(start), 5.0, 0.01);
}

class CellHighlight : public ViewerScreen {};

TEST_F(CellHighlight, MovesAndRestores) {
    // put_attr counts rows and columns from 0, while attr and PAINTCEL count from 1: (2, 4) here
    // is row 3, column 5 below. The two cells get different colours so that a restore from the
    // wrong cell would show.
    pf::screen().put_attr(2, 4, 0x1E);
    pf::screen().put_attr(2, 5, 0x2F);
    tavi::PAINTCEL(5, 3, 7, 0, 0);   // column 5, row 3: 0 on 7
    EXPECT_EQ(attr(3, 5), 0x70);
    tavi::PAINTCEL(5, 3, 4, 14, 0);  // the same cell: nothing
    EXPECT_EQ(attr(3, 5), 0x70);
    // 12 without its high bit is 4, so 15 on 12 becomes 0x4F. The cell left behind gets back its
    // own 0x1E, not the highlight's colours.
    tavi::PAINTCEL(6, 3, 12, 15, 0); // a background above 7 loses its high bit
    EXPECT_EQ(attr(3, 5), 0x1E);
    EXPECT_EQ(attr(3, 6), 0x4F);
    tavi::PAINTCEL(0, 0, 7, 0, 0);   // off
    EXPECT_EQ(attr(3, 6), 0x2F);
    EXPECT_EQ(vs().HighlightColumn, 0);
    // Column -2 and row -4 stand for column 2 and row 4.
    tavi::PAINTCEL(-2, -4, 7, 0, 0); // absolute values
    EXPECT_EQ(attr(4, 2), 0x70);
}

}  // namespace
}  // namespace viewer_test
