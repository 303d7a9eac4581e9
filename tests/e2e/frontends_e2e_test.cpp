// 7QGSHELL and 7QFSHELL end to end: the real programs in a pseudo-terminal
// with a command interpreter that records what it is given.
#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <set>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/contrast.h"
#include "tests/e2e/harness.h"
#include "tests/e2e/keys.h"

namespace {

namespace fs = std::filesystem;
namespace keys = e2e::keys;
using Strings = std::vector<std::string>;

// Where these code page 437 bytes first stand on the screen: row and
// column, or -1 and -1.
std::pair<int, int> find_on_screen(const e2e::Terminal& t, const std::string& bytes) {
    for (int r = 0; r < t.rows(); ++r) {
        const std::size_t at = t.row_bytes(r).find(bytes);
        if (at != std::string::npos) return {r, static_cast<int>(at)};
    }
    return {-1, -1};
}

class FrontEndE2E : public ::testing::Test {
protected:
    e2e::Launch Program(const std::string& name) const {
        e2e::Launch l;
        l.program = e2e::program_path(name);
        l.env = {{"COMSPEC", comspec_.string()}};
        l.unset = {"SEVENQ_MOUSE", "SEVENQ_ADAPTER", "SEVENQ_CURRENT_DRIVE", "SEVENQ_DRIVE_C"};
        l.cwd = dir_.string();
        return l;
    }
    // The front-end with our own interpreter (no COMSPEC).
    e2e::Launch WithOurInterpreter(const std::string& name) const {
        e2e::Launch l = Program(name);
        l.env.clear();
        l.unset.push_back("COMSPEC");
        return l;
    }
    // 7QGSHELL with our interpreter and a CHKDSK of this shell text first
    // along PATH.
    e2e::Launch WithCheckDisk(const std::string& body) const {
        const fs::path bin = dir_ / "bin";
        fs::create_directories(bin);
        {
            std::ofstream(bin / "chkdsk") << "#!/bin/sh\n" << body;
        }
        fs::permissions(bin / "chkdsk", fs::perms::owner_all);
        e2e::Launch l = WithOurInterpreter("7QGSHELL");
        l.env.emplace_back("PATH", bin.string() + ":/usr/bin:/bin");
        return l;
    }
    // 7QGSHELL's Check disk (Alt-C) run to the PAUSE after it.
    static bool AtPauseAfterCheckDisk(e2e::Terminal& t) {
        if (!t.wait_text("7QGUI Shell Version 1.0")) return false;
        t.send(keys::alt('C'));
        return t.wait_text("Press any key to continue . . .");
    }
    // A key ends 7QGSHELL's PAUSE, the form comes back, and Cancel ends it.
    static void EndPauseAndQuit(e2e::Terminal& t) {
        t.send("x");
        ASSERT_TRUE(t.wait_text("7QGUI Shell Version 1.0"));
        t.send(keys::alt('A'));
        EXPECT_EQ(t.wait_exit(), 0);
    }
    Strings Commands() const { return recorder_.commands(); }
    bool WaitCommands(e2e::Terminal& t, std::size_t count) const { return recorder_.wait_commands(t, count); }

    e2e::RecordingComspec recorder_;
    const fs::path &dir_ = recorder_.dir(), &log_ = recorder_.log(), &comspec_ = recorder_.comspec();
};

TEST_F(FrontEndE2E, SevenQGShellBuildsAndRunsTheLine) {
    e2e::Terminal t(Program("7QGSHELL"));
    ASSERT_TRUE(t.started());
    ASSERT_TRUE(t.wait_text("7QGUI Shell Version 1.0"));
    ASSERT_TRUE(t.wait_text("1. /DD Double density"));
    t.send(keys::click(8, 21));   // the /DD box inside the frame
    ASSERT_TRUE(t.wait_text("7QGUI C: /DD "));   // the line, not the caption that says /DD too
    t.send(keys::alt('4'));
    ASSERT_TRUE(t.wait_text("Diskette Tracks"));
    t.send("84" + keys::enter());
    ASSERT_TRUE(t.wait_text("7QGUI C: /DD /T=84"));
    const std::string line = "7QGUI C: /DD /T=84 ";
    t.send(keys::alt('O'));
    ASSERT_TRUE(WaitCommands(t, 2));
    EXPECT_EQ(Commands(), (Strings{"CLS", line}));
    ASSERT_TRUE(t.wait_text("7QGUI Shell Version 1.0"));
    // The focus is back on GO: the space presses it again.
    t.send(" ");
    ASSERT_TRUE(WaitCommands(t, 4));
    EXPECT_EQ(Commands(), (Strings{"CLS", line, "CLS", line}));
    t.send(keys::alt('A'));
    EXPECT_EQ(t.wait_exit(), 0);
}

// The access-key letter of a switch caption, unfocused and then focused by
// its key: in the VGA's own colours where the terminal shows them (the
// nearest of the 256-colour palette, or direct colour), readable in the 16
// colours of a terminal that has no more.
TEST_F(FrontEndE2E, AccessKeyLettersInTheVgaColours) {
    struct Shade {
        int index;   // the 256-colour palette's entry
        long rgb;    // the VGA's value
    };
    const Shade red = {124, 0xAA0000}, light_grey = {248, 0xAAAAAA}, light_cyan = {87, 0x55FFFF};
    enum Depth { Palette, Direct, Sixteen };
    struct Case {
        const char* name;
        const char* term;
        const char* colorterm;
        Depth depth;
    };
    const Case cases[] = {
        {"256 colours", "xterm-256color", nullptr, Palette},
        {"direct colour", "xterm-256color", "truecolor", Direct},
        {"16 colours", "xterm", nullptr, Sixteen},
        // COLORTERM inherited by a terminal of 8 colours (GNU screen's "screen").
        {"truecolor under an 8-colour terminal", "screen", "truecolor", Sixteen},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        e2e::Launch l = Program("7QGSHELL");
        l.term = c.term;
        if (c.colorterm) l.env.push_back({"COLORTERM", c.colorterm});
        e2e::Terminal t(l);
        ASSERT_TRUE(t.started());
        ASSERT_TRUE(t.wait_text("2. /DH 1/3 or 2/3"));
        const std::pair<int, int> caption = find_on_screen(t, "2. /DH 1/3 or 2/3");
        const int row = caption.first, col = caption.second + 5;   // the H
        ASSERT_GE(row, 0);
        const auto expect_key = [&](const Shade& back, int pc_back) {
            const e2e::ScreenCell k = t.cell(row, col);
            EXPECT_EQ(k.text, "H");
            if (c.depth == Palette) {
                EXPECT_EQ(k.fg_index, red.index);
                EXPECT_EQ(k.bg_index, back.index);
            } else if (c.depth == Direct) {
                EXPECT_EQ(k.fg_rgb, red.rgb);
                EXPECT_EQ(k.bg_rgb, back.rgb);
            } else {
                EXPECT_EQ(k.fg, 4);
                EXPECT_EQ(k.bg, pc_back);
                EXPECT_GE(contrast::worst(k.fg, k.bg), 2.0);
            }
        };
        expect_key(light_grey, 7);
        t.send(keys::alt('H'));   // ticks /DH and gives it the focus
        ASSERT_TRUE(t.wait_text("/DH "));
        ASSERT_TRUE(t.wait_for([&] { return t.cursor_row() == row; }));
        expect_key(light_cyan, 11);
        t.send(keys::alt('A'));
        EXPECT_EQ(t.wait_exit(), 0);
    }
}

// The mouse acts on the release over what it went down on: a press on GO
// released elsewhere runs nothing, a move with the button held (its press
// unseen, as while a command ran) ticks no box, a click on GO runs the line.
TEST_F(FrontEndE2E, SevenQGShellClicksActOnTheRelease) {
    e2e::Terminal t(Program("7QGSHELL"));
    ASSERT_TRUE(t.started());
    ASSERT_TRUE(t.wait_text("1. /DD Double density"));
    ASSERT_TRUE(t.wait_text("7QGUI C:"));
    // The first frame comes in pieces: GO may stand below what has come.
    std::pair<int, int> go;
    ASSERT_TRUE(t.wait_for([&] { return (go = find_on_screen(t, " GO ")).first >= 0; })) << t.screen_text();
    const int go_row = go.first, go_col = go.second + 1;
    // Dragged over the /DD box, then released there.
    t.send(keys::mouse_drag(8, 20) + keys::mouse_drag(8, 21) + keys::mouse_release(8, 21));
    // Down on GO, slid off, released on the /DD box's row.
    t.send(keys::mouse_press(go_row, go_col) + keys::mouse_drag(go_row, go_col + 20) +
           keys::mouse_release(8, 40));
    // Down on GO, up on GO.
    t.send(keys::mouse_press(go_row, go_col) + keys::mouse_release(go_row, go_col + 1));
    ASSERT_TRUE(WaitCommands(t, 2));
    EXPECT_EQ(Commands(), (Strings{"CLS", "7QGUI C: "}));
    ASSERT_TRUE(t.wait_text("7QGUI Shell Version 1.0"));
    t.send(keys::alt('A'));
    EXPECT_EQ(t.wait_exit(), 0);
    EXPECT_EQ(Commands().size(), 2u);
}

// 7QFSHELL's Exit pressed, dragged out of the window and let go there
// (the terminal reports it with a negative row): the press is given up,
// and the pointer brought back over Exit with no button held clicks
// nothing; a click on it still ends the program.
TEST_F(FrontEndE2E, AButtonLetGoBeyondTheWindowIsNotClicked) {
    e2e::Terminal t(Program("7QFSHELL"));
    std::pair<int, int> exit;
    ASSERT_TRUE(t.wait_for([&] { return (exit = find_on_screen(t, "Exit")).first >= 0; })) << t.screen_text();
    const int row = exit.first, col = exit.second + 1;
    // The form takes the mouse once it draws the pointer.
    const int bg = t.cell(row, col).bg;
    t.send(keys::mouse_move(row, col));
    ASSERT_TRUE(t.wait_for([&] { return t.cell(row, col).bg != bg; }));
    t.send(keys::mouse_press(row, col) + keys::mouse_drag(-4, col + 1) + keys::mouse_release(-4, col + 1));
    t.send(keys::mouse_move(row, col));
    EXPECT_EQ(t.wait_exit(0.5), std::nullopt);
    t.send(keys::click(row, col));
    EXPECT_EQ(t.wait_exit(), 0);
}

// A terminal too narrow for the form is asked to widen, never to lose
// rows it has: a 40 x 50 terminal becomes 80 x 50, not 80 x 25.
TEST_F(FrontEndE2E, ANarrowTallTerminalIsWidenedAndKeepsItsHeight) {
    e2e::Launch l = Program("7QFSHELL");
    l.rows = 50;
    l.cols = 40;
    e2e::Terminal t(l);
    ASSERT_TRUE(t.wait_text("7QF Shell 1.2 for 7Q ver 3.0")) << t.screen_text();
    EXPECT_EQ(t.cols(), 80);
    EXPECT_EQ(t.rows(), 50);
    t.send(keys::esc());
    EXPECT_EQ(t.wait_exit(), 0);
}

TEST_F(FrontEndE2E, SevenQFShellRunsDriveBWithHighDensity) {
    e2e::Terminal t(Program("7QFSHELL"));
    ASSERT_TRUE(t.started());
    ASSERT_TRUE(t.wait_text("7QF Shell 1.2 for 7Q ver 3.0"));
    ASSERT_TRUE(t.wait_text("7QF A: /F"));
    // Drive B shares its access key with Boot disk: Alt-B gives it the
    // focus, the space chooses it.
    t.send(keys::alt('B') + " ");
    ASSERT_TRUE(t.wait_text("7QF B: /F"));
    t.send(keys::alt('H'));
    ASSERT_TRUE(t.wait_text("7QF B: /HD /F"));
    t.send(keys::enter());
    ASSERT_TRUE(WaitCommands(t, 2));
    EXPECT_EQ(Commands(), (Strings{"CLS", "7QF B: /HD /F "}));
    ASSERT_TRUE(t.wait_text("7QF Shell 1.2 for 7Q ver 3.0"));
    t.send(keys::alt('X'));
    EXPECT_EQ(t.wait_exit(), 0);
}

// A character the PC keyboard cannot give (the euro sign has no code page
// byte), typed alone under a UTF-8 locale: the bell rings at once, not with
// the next key.
TEST_F(FrontEndE2E, AKeyWithNoCodePageByteRingsAtOnce) {
    e2e::Launch l = Program("7QGSHELL");
    l.env.emplace_back("LANG", "C.UTF-8");
    l.unset.insert(l.unset.end(), {"LC_ALL", "LC_CTYPE"});
    e2e::Terminal t(l);
    ASSERT_TRUE(t.started());
    ASSERT_TRUE(t.wait_text("7QGUI C:"));
    while (t.pump(0.2)) {
    }
    const int bells = t.bells();
    t.send("\xe2\x82\xac");
    EXPECT_TRUE(t.wait_for([&] { return t.bells() > bells; }));
    t.send(keys::alt('A'));
    EXPECT_EQ(t.wait_exit(), 0);
}

// Ok and Directory share the access key O: Alt-O moves the focus from one
// to the other and runs neither; the space then presses the one it is on.
TEST_F(FrontEndE2E, SevenQFShellSharedAccessKeyOnlyMovesTheFocus) {
    e2e::Terminal t(Program("7QFSHELL"));
    ASSERT_TRUE(t.started());
    ASSERT_TRUE(t.wait_text("7QF A: /F"));
    const auto cursor_in = [&](const std::string& caption) {
        return t.wait_for([&] {
            const std::string row = t.row_bytes(t.cursor_row());
            const std::size_t at = row.find(caption);
            return at != std::string::npos && t.cursor_col() >= static_cast<int>(at) - 2 &&
                   t.cursor_col() <= static_cast<int>(at + caption.size());
        });
    };
    t.send(keys::alt('O'));
    EXPECT_TRUE(cursor_in("Ok")) << t.cursor_row() << "," << t.cursor_col() << "\n" << t.screen_text();
    t.send(keys::alt('O'));
    EXPECT_TRUE(cursor_in("Directory")) << t.cursor_row() << "," << t.cursor_col() << "\n" << t.screen_text();
    t.send(keys::alt('O'));
    EXPECT_TRUE(cursor_in("Ok")) << t.cursor_row() << "," << t.cursor_col();
    t.send(keys::alt('O'));
    EXPECT_TRUE(cursor_in("Directory")) << t.cursor_row() << "," << t.cursor_col();
    EXPECT_TRUE(Commands().empty());
    t.send(" ");
    ASSERT_TRUE(WaitCommands(t, 2));
    EXPECT_EQ(Commands()[1], "DIR A:  /P");
}

// Ctrl-Z while our interpreter's PAUSE waits, then fg: the shell gave the
// terminal line input back meanwhile, yet one key still ends the pause.
TEST_F(FrontEndE2E, PauseTakesOneKeyAfterCtrlZAndFg) {
    e2e::Launch l = WithOurInterpreter("7QGSHELL");
    e2e::Terminal t(l);
    ASSERT_TRUE(AtPauseAfterCheckDisk(t)) << t.screen_text();
    t.send(keys::ctrl('z'));
    ASSERT_TRUE(t.wait_stopped());
    t.set_line_input();
    t.signal(SIGCONT);
    EndPauseAndQuit(t);
}

// The commands of a button follow one another on the screen as on DOS:
// Check disk's lines stay, and the PAUSE line comes under them, also on a
// terminal whose alternate screen keeps a cursor of its own (tmux).
TEST_F(FrontEndE2E, APauseComesUnderTheOutputOfTheCommandBeforeIt) {
    for (bool own_cursor : {false, true}) {
        SCOPED_TRACE(own_cursor ? "alternate screen with a cursor of its own" : "one saved cursor");
        e2e::Launch l = WithCheckDisk("echo \"first line of $1\"\necho 'second line'\n");
        l.alt_screen_cursor_of_its_own = own_cursor;
        e2e::Terminal t(l);
        ASSERT_TRUE(AtPauseAfterCheckDisk(t)) << t.screen_text();
        const auto first = find_on_screen(t, "first line of C:");
        const auto second = find_on_screen(t, "second line");
        const auto pause = find_on_screen(t, "Press any key to continue . . .");
        EXPECT_EQ(first, std::make_pair(0, 0)) << t.screen_text();
        EXPECT_EQ(second, std::make_pair(1, 0)) << t.screen_text();
        EXPECT_EQ(pause, std::make_pair(2, 0)) << t.screen_text();
        EndPauseAndQuit(t);
    }
}

// A command that suspends the terminal's output (tcflow) and ends leaves
// no front-end waiting for ever to draw: the output flows again, PAUSE
// shows, and the form comes back.
TEST_F(FrontEndE2E, ACommandThatSuspendedTheOutputLeavesItFlowing) {
    e2e::Terminal t(WithCheckDisk("echo '<checking'\nread line\n"));
    ASSERT_TRUE(t.wait_text("7QGUI Shell Version 1.0"));
    t.send(keys::alt('C'));
    ASSERT_TRUE(t.wait_text("<checking")) << t.screen_text();
    t.stop_output(true);   // as the command would, before it ends
    t.send("\r");
    ASSERT_TRUE(t.wait_text("Press any key to continue . . .")) << t.screen_text();
    EndPauseAndQuit(t);
}

// A terminal that answers the front-end's attributes request only after
// its short wait answers into our interpreter's PAUSE: the answer is not
// a key, the PAUSE waits on, and the key typed after it ends the PAUSE.
TEST_F(FrontEndE2E, ALateTerminalAnswerDoesNotEndAPause) {
    e2e::Terminal t(WithOurInterpreter("7QGSHELL"));
    ASSERT_TRUE(AtPauseAfterCheckDisk(t)) << t.screen_text();
    ASSERT_TRUE(t.wait_for([&] { return t.tty_key_mode(); }));
    t.send("\x1b[?1;2c");
    // Read, and the program waits for a key again (the form's own wait is
    // on the terminal and its wake-up pipe).
    ASSERT_TRUE(t.wait_for([&] { return t.unread_input() == 0 && t.waits_on_one_descriptor(); }));
    EXPECT_TRUE(t.tty_key_mode());
    EXPECT_FALSE(t.alt_screen());
    EndPauseAndQuit(t);
}

// Ctrl-C at our interpreter's PAUSE after a button's commands ends the
// pause as on DOS ("^C"), the run is over and the form comes back; the
// front-end goes on, and Ctrl-C is a key of the form again.
TEST_F(FrontEndE2E, CtrlCAtPauseEndsItAndTheFormComesBack) {
    e2e::Terminal t(WithOurInterpreter("7QGSHELL"));
    ASSERT_TRUE(AtPauseAfterCheckDisk(t)) << t.screen_text();
    ASSERT_TRUE(t.wait_for([&] { return !t.tty_echo(); }));   // the pause's own key mode
    t.clear_received();
    t.send(keys::ctrl('c'));
    ASSERT_TRUE(t.wait_for([&] { return t.alt_screen(); }));
    ASSERT_TRUE(t.wait_text("7QGUI Shell Version 1.0"));
    EXPECT_EQ(t.received().rfind("^C\r\n", 0), 0u) << t.received().substr(0, 40);
    t.send(keys::ctrl('c'));
    t.pump(0.3);
    EXPECT_FALSE(t.exited());
    t.send(keys::alt('A'));
    EXPECT_EQ(t.wait_exit(), 0);
    EXPECT_EQ(e2e::modes_not_given_back(t), "");
}

// Our interpreter's PAUSE answered with a key that sends a sequence (an
// arrow, a function key): the whole sequence ends the pause, and none of
// its bytes reaches the form afterwards (the "A" of Up would press Cancel,
// the "O" and "P" of F1 GO and Help).
TEST_F(FrontEndE2E, PauseTakesAWholeKeySequence) {
    for (const char* name : {"CHKDSK", "7QGUI"}) {
        const fs::path program = dir_ / name;
        std::ofstream(program) << "#!/bin/sh\necho \"" << name << " $*\" >> '" << log_.string() << "'\n";
        fs::permissions(program, fs::perms::owner_all);
    }
    const struct {
        const char* name;
        std::string key;
    } cases[] = {{"Up", keys::up()}, {"F1", keys::f(1)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(log_);
        e2e::Launch l = Program("7QGSHELL");
        l.env = {{"PATH", dir_.string() + ":/usr/bin:/bin"}};
        l.unset.push_back("COMSPEC");
        e2e::Terminal t(l);
        ASSERT_TRUE(AtPauseAfterCheckDisk(t)) << t.screen_text();
        t.send(c.key);
        ASSERT_TRUE(t.wait_text("7QGUI Shell Version 1.0"));
        t.pump(0.5);   // time for any left-over byte to act
        EXPECT_FALSE(t.exited());
        EXPECT_EQ(t.screen_text().find("Read 7Q info"), std::string::npos) << t.screen_text();
        EXPECT_EQ(Commands(), (Strings{"CHKDSK C:"}));
        t.send(keys::alt('A'));
        EXPECT_EQ(t.wait_exit(), 0);
    }
}

// Whatever signal ends a front-end, the terminal is given back first and it
// ends as that signal ends it; SIGPIPE and a signal the caller ignored do
// not end it.
TEST_F(FrontEndE2E, SignalsThatEndGiveTheTerminalBackAndTheRestLeaveItRunning) {
    struct Case {
        int sig;
        const char* ignored;   // by the caller, "" for none
        bool ends;
    } cases[] = {{SIGUSR1, "", true}, {SIGALRM, "", true}, {SIGPIPE, "", false}, {SIGHUP, "HUP", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sig);
        e2e::Launch l = Program("7QGSHELL");
        if (*c.ignored) l = e2e::with_ignored(l, c.ignored);
        e2e::Terminal t(l);
        ASSERT_TRUE(t.wait_text("7QGUI Shell Version 1.0"));
        t.signal(c.sig);
        if (!c.ends) t.send(keys::alt('A'));   // still there to take the key
        EXPECT_EQ(t.wait_exit(), c.ends ? 128 + c.sig : 0);
        EXPECT_EQ(e2e::modes_not_given_back(t), "");
    }
}

// Our interpreter's PAUSE puts the terminal in raw mode itself; a SIGTERM
// there still leaves the terminal in the modes the front-end found.
TEST_F(FrontEndE2E, SigtermDuringPauseGivesTheTerminalBack) {
    e2e::Launch l = WithOurInterpreter("7QGSHELL");
    e2e::Terminal t(l);
    ASSERT_TRUE(AtPauseAfterCheckDisk(t)) << t.screen_text();
    ASSERT_TRUE(t.wait_for([&] { return !t.tty_echo(); }));   // the pause's own raw mode
    t.signal(SIGTERM);
    EXPECT_EQ(t.wait_exit(), 128 + SIGTERM);
    EXPECT_EQ(e2e::modes_not_given_back(t), "");
}

// The terminal takes no more output when the form hides for a button's
// commands (the program holds its signals while it switches the screen):
// SIGTERM and SIGHUP still end it, with the line modes given back.
TEST_F(FrontEndE2E, AnEndingGetsInWhileTheFormHidesOnATerminalThatTakesNoOutput) {
    for (int sig : {SIGTERM, SIGHUP}) {
        SCOPED_TRACE(sig);
        e2e::Launch l = WithOurInterpreter("7QGSHELL");
        l.env.emplace_back("SEVENQ_TEST_STALLED_TERMINAL_MS", "100");
        e2e::Terminal t(l);
        ASSERT_TRUE(t.wait_text("7QGUI Shell Version 1.0"));
        t.stop_output(true);
        t.send(keys::alt('C'));
        ASSERT_TRUE(t.wait_for([&] { return t.waits_to_write(); }));
        t.signal(sig);
        EXPECT_EQ(t.wait_exit(), 128 + sig);
        EXPECT_TRUE(t.tty_canonical());
        EXPECT_TRUE(t.tty_echo());
        t.stop_output(false);
    }
}

// `7QGSHELL | true`: what our interpreter writes goes to a pipe nobody
// reads; the writes fail and the form comes back after the key.
TEST_F(FrontEndE2E, OutputToAClosedPipeFailsAndTheFormComesBack) {
    e2e::Launch l = WithOurInterpreter("7QGSHELL");
    l.stdout_closed = true;
    e2e::Terminal t(l);
    ASSERT_TRUE(t.wait_text("7QGUI Shell Version 1.0"));
    t.send(keys::alt('I'));
    // The form hidden for CLS, DIR and the PAUSE that waits for the key.
    // Its text goes nowhere, so the key is typed once the PAUSE has the
    // line for one key: what comes before the handover is done (the
    // terminal's answer read) is the form's, and the mouse going off and
    // the primary screen come before that.
    ASSERT_TRUE(t.wait_for([&] { return !t.alt_screen() && t.mouse_mode() == VTERM_PROP_MOUSE_NONE; }));
    ASSERT_TRUE(t.wait_for([&] { return t.tty_key_mode(); })) << t.screen_text();
    t.send("x");
    ASSERT_TRUE(t.wait_for([&] { return t.alt_screen() && t.mouse_mode() == VTERM_PROP_MOUSE_MOVE; }))
        << "alternate screen " << t.alt_screen() << ", mouse mode " << t.mouse_mode() << ", key mode "
        << t.tty_key_mode() << ", ended " << t.exited() << "\n"
        << t.screen_text();
    ASSERT_TRUE(t.wait_text("7QGUI Shell Version 1.0"));
    EXPECT_FALSE(t.exited());
    t.send(keys::alt('A'));
    EXPECT_EQ(t.wait_exit(), 0);
}

// SIGTERM while a command runs: the command's whole process group ends
// with the front-end, and the terminal is given back.
TEST_F(FrontEndE2E, SigtermDuringACommandLeavesNoProcessOfIt) {
    const fs::path group_file = dir_ / "group";
    const fs::path comspec = dir_ / "long.sh";
    std::ofstream(comspec) << "#!/bin/sh\necho $$ > '" << group_file.string() << "'\nsleep 30\n";
    fs::permissions(comspec, fs::perms::owner_all);
    e2e::Launch l = Program("7QGSHELL");
    l.env = {{"COMSPEC", comspec.string()}};
    e2e::Terminal t(e2e::under_shell(l));
    ASSERT_TRUE(t.wait_text("7QGUI Shell Version 1.0"));
    const std::optional<pid_t> shell = e2e::child_of(t.pid());
    ASSERT_TRUE(shell.has_value());
    t.send(keys::alt('O'));
    pid_t group = 0;
    ASSERT_TRUE(t.wait_for([&] {
        std::ifstream(group_file) >> group;
        return group > 0 && e2e::live_processes_of_group(group).size() == 2;
    }));
    ::kill(*shell, SIGTERM);
    ASSERT_TRUE(t.wait_text("<ended " + std::to_string(128 + SIGTERM))) << t.screen_text();
    EXPECT_EQ(e2e::live_processes_of_group(group), std::vector<pid_t>{});
    EXPECT_EQ(e2e::modes_not_given_back(t), "");
}

// A command that leaves a scroll region, origin and insert modes, the
// line-drawing character set and application cursor keys on: the form
// comes back whole, its title in letters, its rows outside the region
// drawn, and a later change to it writes over its cells.
TEST_F(FrontEndE2E, FormComesBackWholeAfterACommandChangedTheTerminalModes) {
    const std::string modes = "\x1b[5;10r\x1b[?6h\x1b[4h\x1b(0\x1b[?1h";
    const fs::path ran = dir_ / "ran";
    const fs::path comspec = dir_ / "modes.sh";
    std::ofstream(comspec) << "#!/bin/sh\nprintf '\\033[5;10r\\033[?6h\\033[4h\\033(0\\033[?1h'\necho >>'"
                           << ran.string() << "'\n";
    fs::permissions(comspec, fs::perms::owner_all);
    e2e::Launch l = Program("7QGSHELL");
    l.env = {{"COMSPEC", comspec.string()}};
    e2e::Terminal t(l);
    ASSERT_TRUE(t.wait_text("7QGUI Shell Version 1.0"));
    t.clear_received();
    t.send(keys::alt('O'));
    ASSERT_TRUE(t.wait_for([&] { return t.received().find(modes) != std::string::npos; }));
    const auto sides_drawn = [&] {
        for (int row = 3; row <= 21; ++row)
            if (t.cell(row, 3).text != "\u2588" || t.cell(row, 76).text != "\u2588") return false;
        return true;
    };
    ASSERT_TRUE(t.wait_for([&] {
        return t.alt_screen() && sides_drawn() && t.screen_text().find("7QGUI Shell Version 1.0") != std::string::npos;
    })) << t.screen_text();
    EXPECT_FALSE(t.application_cursor_keys());
    t.send(keys::click(8, 21));   // the /DD box: its mark and the line change
    ASSERT_TRUE(t.wait_text("7QGUI C: /DD ")) << t.screen_text();
    EXPECT_TRUE(sides_drawn()) << t.screen_text();
    EXPECT_NE(t.screen_text().find("7QGUI Shell Version 1.0"), std::string::npos) << t.screen_text();
    t.send(keys::alt('A'));
    EXPECT_EQ(t.wait_exit(), 0);
    EXPECT_EQ(e2e::modes_not_given_back(t), "");
    // The next program finds no region: a line feed on the region's last
    // row moves the cursor and scrolls nothing.
    t.write_as_program("\x1b[5;1HM\x1b[10;1H\n");
    EXPECT_EQ(t.cell(4, 0).text, "M") << t.screen_text();
    // Nor origin mode (its rows count from the screen's top under a region
    // of its own), insert mode or line-drawing characters.
    t.write_as_program("\x1b[5;10r\x1b[1;1Hqa\x1b[1;1Hx\x1b[r");
    EXPECT_EQ(t.row_text(0).rfind("xa", 0), 0u) << t.screen_text();
}

// The first frame is some thousands of bytes, read in several pieces: every
// cell arrives whole, none as the replacement character of a cut one.
TEST_F(FrontEndE2E, TheFirstFrameArrivesWhole) {
    e2e::Terminal t(Program("7QGSHELL"));
    ASSERT_TRUE(t.wait_text("18./Y Set cylinder shift"));
    // The form's solid sides stand in their columns once the frame is all in.
    const auto sides_drawn = [&] {
        for (int row = 3; row <= 21; ++row)
            if (t.cell(row, 3).text != "\u2588" || t.cell(row, 76).text != "\u2588") return false;
        return true;
    };
    EXPECT_TRUE(t.wait_for(sides_drawn)) << t.screen_text();
    EXPECT_EQ(t.screen_text().find("\xEF\xBF\xBD"), std::string::npos) << t.screen_text();
    for (int row = 3; row <= 21; ++row) {
        EXPECT_EQ(t.cell(row, 3).text, "\u2588") << row;
        EXPECT_EQ(t.cell(row, 76).text, "\u2588") << row;
    }
    t.send(keys::alt('A'));
    EXPECT_EQ(t.wait_exit(), 0);
}

// A paste into the command line is only text: its line end is not Enter
// (GO would run the line) and its tab moves no focus (the letters after it
// would press buttons), both become blanks in the box.
TEST_F(FrontEndE2E, APasteIntoTheCommandLineRunsNothing) {
    e2e::Terminal t(Program("7QGSHELL"));
    ASSERT_TRUE(t.wait_text("1. /DD Double density"));
    ASSERT_TRUE(t.bracketed_paste());
    t.send(keys::click(4, 40));   // into the command line, after its text
    t.paste("ab\rcd\tef");
    ASSERT_TRUE(t.wait_row(4, "7QGUI C: ab cd ef")) << t.screen_text();
    while (t.pump(0.2)) {
    }
    EXPECT_EQ(Commands(), Strings{});
    EXPECT_NE(t.row_text(4).find("\u25027QGUI C: ab cd ef "), std::string::npos) << t.row_text(4);
    t.send(keys::alt('A'));
    EXPECT_EQ(t.wait_exit(), 0);
    EXPECT_EQ(e2e::modes_not_given_back(t), "");
}

// Pasted characters outside a text box press nothing: with the focus on a
// check box, a pasted "c" is not the access key of Check disk and a pasted
// blank does not tick the box.
TEST_F(FrontEndE2E, APasteOutsideATextBoxPressesNothing) {
    e2e::Terminal t(Program("7QGSHELL"));
    ASSERT_TRUE(t.wait_text("1. /DD Double density"));
    t.send(keys::click(8, 21));   // the /DD box: ticked, and the focus on it
    ASSERT_TRUE(t.wait_text("7QGUI C: /DD "));
    t.paste("c d");
    while (t.pump(0.2)) {
    }
    EXPECT_EQ(Commands(), Strings{});
    EXPECT_NE(t.row_text(4).find("\u25027QGUI C: /DD  "), std::string::npos) << t.row_text(4);
    // The focus is still on the box: a typed blank unticks it.
    t.send(" ");
    ASSERT_TRUE(t.wait_row(4, "\u25027QGUI C:  ")) << t.screen_text();
    t.send(keys::alt('A'));
    EXPECT_EQ(t.wait_exit(), 0);
}

// The descriptors of this test that a program it starts is given: 0, 1
// and 2 (its terminal) and any this test was itself given open.
std::set<int> GivenDescriptors() {
    std::set<int> given{0, 1, 2};
    for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
        const int fd = std::atoi(entry.path().filename().c_str());
        const int flags = ::fcntl(fd, F_GETFD);
        if (flags >= 0 && !(flags & FD_CLOEXEC)) given.insert(fd);
    }
    return given;
}

// A command started by a front-end or by the viewer's DOS shell, through
// COMSPEC or our interpreter, is given no descriptor of the program's own
// (its terminal, its files, its pipes): only what the program was given.
TEST_F(FrontEndE2E, ACommandGetsNoDescriptorOfTheProgram) {
    const fs::path seen = dir_ / "descriptors";
    const std::string command = "exec '" + e2e::program_path("command_demo") + "' descriptors '" + seen.string() + "'\n";
    const fs::path script = dir_ / "command.sh";
    std::ofstream(script) << "#!/bin/sh\n" << command;
    fs::permissions(script, fs::perms::owner_all);
    const struct {
        const char* name;
        std::string program;
        bool ours;             // our interpreter, CHKDSK along PATH
        std::string keys;
        std::string shown;     // the program's screen, before and after
    } cases[] = {
        {"7QGSHELL, COMSPEC", "7QGSHELL", false, keys::alt('C'), "7QGUI Shell Version 1.0"},
        {"7QGSHELL, our interpreter", "7QGSHELL", true, keys::alt('C'), "7QGUI Shell Version 1.0"},
        {"7QF12HLP's DOS shell, COMSPEC", "7QF12HLP", false, keys::alt('j'), "Press F1 for Help"},
    };
    const std::set<int> given = GivenDescriptors();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(seen);
        e2e::Launch l = c.ours ? WithCheckDisk(command) : Program(c.program);
        if (!c.ours) l.env = {{"COMSPEC", script.string()}, {"SEVENQ_MOUSE", "off"}};
        l.unset.insert(l.unset.end(), {"TAVI"});
        e2e::Terminal t(l);
        ASSERT_TRUE(t.wait_text(c.shown)) << t.screen_text();
        t.send(c.keys);
        ASSERT_TRUE(t.wait_for([&] { return fs::exists(seen) && fs::file_size(seen) > 0; }));
        if (c.ours) {
            ASSERT_TRUE(t.wait_text("Press any key to continue . . .")) << t.screen_text();
            t.send("x");
        }
        std::ifstream in(seen);
        for (int fd; in >> fd;) EXPECT_TRUE(given.contains(fd)) << fd;
        ASSERT_TRUE(t.wait_text(c.shown)) << t.screen_text();
        t.signal(SIGTERM);
        EXPECT_EQ(t.wait_exit(), 128 + SIGTERM);
    }
}

}  // namespace

// An ending signal gives the terminal back whatever the form is doing: an
// input box open, a command running (which ends first). Ctrl-C belongs to
// the command while it runs, so SIGINT is sent only to the form.
TEST_F(FrontEndE2E, EndingSignalsInEveryStateGiveTheTerminalBack) {
    const fs::path slow = dir_ / "slow.sh";
    std::ofstream(slow) << "#!/bin/sh\necho '<command runs'\nexec sleep 30\n";
    fs::permissions(slow, fs::perms::owner_all);
    const struct {
        const char* name;
        std::string key;
        const char* shown;
        bool command;
    } states[] = {
        {"input box", keys::alt('4'), "Diskette Tracks", false},
        {"command", keys::alt('C'), "<command runs", true},
    };
    for (const auto& s : states) {
        for (const int sig : {SIGTERM, SIGHUP, SIGINT}) {
            if (sig == SIGINT && s.command) continue;
            SCOPED_TRACE(std::string(s.name) + " " + std::to_string(sig));
            e2e::Launch l = Program("7QGSHELL");
            l.env = {{"COMSPEC", slow.string()}, {"SEVENQ_TEST_COMMAND_GRACE_MS", "100"}};
            e2e::Terminal t(l);
            ASSERT_TRUE(t.wait_text("7QGUI Shell Version 1.0"));
            t.send(s.key);
            ASSERT_TRUE(t.wait_text(s.shown)) << t.screen_text();
            t.signal(sig);
            EXPECT_EQ(t.wait_exit(), 128 + sig);
            EXPECT_EQ(e2e::modes_not_given_back(t), "");
        }
    }
}
