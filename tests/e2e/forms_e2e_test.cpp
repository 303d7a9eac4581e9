// The forms toolkit end to end: a form program in a pseudo-terminal, a
// check box clicked with the mouse, the changed box read off the screen.
#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/harness.h"
#include "tests/e2e/keys.h"

namespace {

namespace keys = e2e::keys;

// The demo's form stands at row 2, column 10; its check box "[ ] Tick me"
// at inner row 1, column 2: screen row 4, columns 13 to 23.
constexpr int kBoxRow = 4, kBoxCol = 13;

e2e::Launch demo() {
    e2e::Launch l;
    l.program = e2e::program_path("forms_demo");
    l.unset = {"SEVENQ_MOUSE", "SEVENQ_ADAPTER"};
    return l;
}

TEST(FormsE2E, MouseClickTicksTheCheckBoxOnTheScreen) {
    e2e::Terminal t(demo());
    ASSERT_TRUE(t.started());
    ASSERT_TRUE(t.wait_row(kBoxRow, "[ ] Tick me"));
    EXPECT_TRUE(t.alt_screen());
    EXPECT_NE(t.mouse_mode(), 0);
    // The title bar is dark grey.
    EXPECT_EQ(t.cell(2, 20).bg, 8);

    t.send(keys::click(kBoxRow, kBoxCol + 6));   // on the caption
    ASSERT_TRUE(t.wait_row(kBoxRow, "[X] Tick me"));
    // The focus is on the box: the cursor stands in its mark.
    EXPECT_EQ(t.cursor_row(), kBoxRow);
    EXPECT_EQ(t.cursor_col(), kBoxCol + 1);

    t.send(keys::click(kBoxRow, kBoxCol + 1));   // on the mark: clear again
    ASSERT_TRUE(t.wait_row(kBoxRow, "[ ] Tick me"));

    t.send(keys::esc());   // the Cancel button ends the program
    EXPECT_EQ(t.wait_exit(), 0);
}

}  // namespace
