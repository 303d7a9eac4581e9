// The programs on terminals of other sizes than their screen, and the
// mouse where the terminal reaches beyond it: the real programs in a
// pseudo-terminal.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>

#include "tests/e2e/harness.h"
#include "tests/e2e/keys.h"

namespace {

namespace fs = std::filesystem;
namespace keys = e2e::keys;
using e2e::Terminal;

const std::string kKeyBar = "== Press F1 for Help, PgDn, PgUp, Esc to Quit " + std::string(34, '=');
const std::string kMouseBar =
    "== [F1=Help] [Esc] [Alt-M] [Alt-B] [Alt-D] [PgUp] [PgDn] [Find] [F3]  \x1b \x1a \x18 \x19 ==";

// An SGR mouse report with its column and row as given (from 1, as the
// terminal counts; a drag out of the window may take them below 1).
std::string sgr_report(int code, int row, int col, char final) {
    return "\x1b[<" + std::to_string(code) + ';' + std::to_string(col) + ';' + std::to_string(row) + final;
}

// The top line the viewer's StatusLine on screen row 25 tells, 0 when it
// shows none.
int top_line(const Terminal& t) {
    const std::string row = t.row_text(24);
    const std::size_t at = row.find(" Line ");
    return at == std::string::npos ? 0 : std::atoi(row.c_str() + at + 6);
}

// Where these code page 437 bytes first stand on the screen.
std::pair<int, int> find_on_screen(const Terminal& t, const std::string& bytes) {
    for (int r = 0; r < t.rows(); ++r) {
        const std::size_t at = t.row_bytes(r).find(bytes);
        if (at != std::string::npos) return {r, static_cast<int>(at)};
    }
    return {-1, -1};
}

class SizesE2E : public ::testing::Test {
protected:
    void SetUp() override { dir_ = e2e::make_temp_dir(); }
    void TearDown() override { fs::remove_all(dir_); }

    e2e::Launch program(const std::string& name, int rows, int cols, bool mouse = false) const {
        e2e::Launch l;
        l.program = e2e::program_path(name);
        l.env = {{"COMSPEC", "/bin/false"}};
        if (!mouse) l.env.push_back({"SEVENQ_MOUSE", "off"});
        l.unset = {"TAVI", "SEVENQ_ADAPTER", "SEVENQ_CURRENT_DRIVE", "SEVENQ_DRIVE_C"};
        if (mouse) l.unset.push_back("SEVENQ_MOUSE");
        l.cwd = dir_.string();
        l.rows = rows;
        l.cols = cols;
        return l;
    }
    // The viewer's first screen: its top bar and, on screen row 25, the
    // StatusLine at line 1.
    static bool viewer_shown(Terminal& t, const std::string& bar) {
        return t.wait_for([&] { return t.row_bytes(0) == bar && t.row_text(24).find(" Line     1:") != std::string::npos; });
    }

    fs::path dir_;
};

// A terminal too narrow for the screen is asked to widen, never to lose
// rows it has: a 40 x 50 terminal becomes 80 x 50, not 80 x 25.
TEST_F(SizesE2E, ANarrowTallTerminalIsWidenedAndKeepsItsHeight) {
    struct Case {
        const char* program;
        const char* shown;   // text of its first screen
    };
    for (const Case& c : {Case{"7QF12HLP", "7QF Shell 1.2 (7QFSHELL)"}, Case{"7QFSHELL", "7QF Shell 1.2 for 7Q"}}) {
        Terminal t(program(c.program, 50, 40));
        ASSERT_TRUE(t.wait_text(c.shown)) << c.program << "\n" << t.screen_text();
        EXPECT_EQ(t.cols(), 80) << c.program;
        EXPECT_EQ(t.rows(), 50) << c.program;
        t.send(keys::esc());
        EXPECT_EQ(t.wait_exit(), 0) << c.program;
    }
}

// A resize and a change of the row mode send every cell again and clear
// only what lies beyond the screen, never the whole terminal: some
// terminals (tmux, VTE) copy a cleared screen into their scrollback, one
// copy for every step of a window being dragged to a new size.
TEST_F(SizesE2E, ARepaintClearsOnlyWhatLiesBeyondTheScreen) {
    Terminal t(program("7QF12HLP", 60, 80));
    ASSERT_TRUE(viewer_shown(t, kKeyBar)) << t.screen_text();
    t.clear_received();
    const auto blank_from = [&](int row) {
        for (int r = row; r < t.rows(); ++r)
            if (!t.row_text(r).empty()) return false;
        return true;
    };
    t.send(keys::alt('e'));
    ASSERT_TRUE(t.wait_row(49, " Line     1:")) << t.screen_text();
    t.send(keys::alt('e'));
    ASSERT_TRUE(t.wait_row(24, " Line     1:")) << t.screen_text();
    ASSERT_TRUE(t.wait_for([&] { return blank_from(25); })) << t.screen_text();

    // What another writer left in the terminal, beside, below and on the screen.
    t.write_as_program("\x1b[3;85Hbeside\x1b[27;1Hbelow\x1b[25;1Hon");
    t.resize(30, 100);
    ASSERT_TRUE(t.wait_for([&] {
        return blank_from(25) && t.row_text(2).size() <= 80 && t.row_bytes(24).starts_with("==7QF Shell 1.2 Docs");
    })) << t.screen_text();
    EXPECT_EQ(t.row_text(0), kKeyBar);
    EXPECT_EQ(t.received().find("\x1b[2J"), std::string::npos);
    t.send(keys::esc());
    EXPECT_EQ(t.wait_exit(), 0);
}

// [PgDn] of the mouse bar pressed and let go beyond the window's top edge
// (a drag out of it): the button is up, and the bar's repeat, every 0.15
// seconds while the left button is held on it, does not page on.
TEST_F(SizesE2E, ABarButtonLetGoBeyondTheWindowStopsItsRepeat) {
    Terminal t(program("7QF12HLP", 25, 80, true));
    ASSERT_TRUE(viewer_shown(t, kMouseBar)) << t.screen_text();
    t.send(keys::mouse_press(0, 53) + sgr_report(0, -2, 54, 'm'));
    ASSERT_TRUE(t.wait_for([&] { return top_line(t) == 21; })) << t.row_text(24);
    // Four repeats' time, all of it read.
    t.wait_for([] { return false; }, 0.6);
    EXPECT_EQ(top_line(t), 21) << t.row_text(24);
    t.send(keys::esc());
    EXPECT_EQ(t.wait_exit(), 0);
}

// A press whose cell lies beyond the window (row 0 of the report's own
// count from 1, or above it) is over nothing of the screen: it is no
// press on the mouse bar's [PgDn] in the same column.
TEST_F(SizesE2E, APressBeyondTheWindowIsNoBarPress) {
    Terminal t(program("7QF12HLP", 25, 80, true));
    ASSERT_TRUE(viewer_shown(t, kMouseBar)) << t.screen_text();
    for (const int row : {0, -1, -30}) t.send(sgr_report(0, row, 54, 'M') + sgr_report(0, row, 54, 'm'));
    t.send(keys::down());
    ASSERT_TRUE(t.wait_for([&] { return top_line(t) != 1; })) << t.row_text(24);
    EXPECT_EQ(top_line(t), 2) << t.row_text(24);
    t.send(keys::esc());
    EXPECT_EQ(t.wait_exit(), 0);
}

// 7QFSHELL's Exit pressed, dragged out of the window and let go there:
// the press is given up, and the pointer brought back over Exit with no
// button held clicks nothing.
TEST_F(SizesE2E, AButtonLetGoBeyondTheWindowIsNotClicked) {
    Terminal t(program("7QFSHELL", 25, 80, true));
    ASSERT_TRUE(t.wait_text("7QF Shell 1.2 for 7Q")) << t.screen_text();
    const auto [row, col] = find_on_screen(t, "Exit");
    ASSERT_GE(row, 0) << t.screen_text();
    // The form takes the mouse once it draws the pointer.
    const e2e::ScreenCell before = t.cell(row, col + 1);
    t.send(keys::mouse_move(row, col + 1));
    ASSERT_TRUE(t.wait_for([&] { return t.cell(row, col + 1).bg != before.bg; }));
    t.send(keys::mouse_press(row, col + 1));
    t.send(sgr_report(32, -3, col + 2, 'M') + sgr_report(0, -3, col + 2, 'm'));
    t.send(keys::mouse_move(row, col + 1));
    EXPECT_EQ(t.wait_exit(0.5), std::nullopt);
    // A real click on it still ends the program.
    t.send(keys::click(row, col + 1));
    EXPECT_EQ(t.wait_exit(), 0);
}

}  // namespace
