// The platform's terminal end to end: the demo program in a pseudo-terminal.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string_view>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "tests/e2e/harness.h"
#include "tests/e2e/keys.h"

namespace {

using e2e::Launch;
using e2e::Terminal;
namespace keys = e2e::keys;

Launch demo(std::vector<std::string> args = {}) {
    Launch l;
    l.program = e2e::program_path("platform_demo");
    l.args = std::move(args);
    l.unset = {"SEVENQ_MOUSE", "SEVENQ_ADAPTER"};
    return l;
}

// The demo's first frame has arrived whole: the cursor is placed last.
bool drawn(Terminal& t) {
    return t.wait_for([&] {
        return t.row_text(0) == "PLATFORM DEMO" && t.row_text(t.rows() - 1) == "BOTTOM ROW" &&
               t.cursor_row() == 20 && t.cursor_col() == 5;
    });
}

void expect_given_back(Terminal& t) { EXPECT_EQ(e2e::modes_not_given_back(t), ""); }

// The demo drawn, then its interpreter run (the key s) until it shows `mark`.
bool command_shows(Terminal& t, std::string_view mark) {
    if (!drawn(t)) return false;
    t.send("s");
    return t.wait_text(mark);
}

TEST(PlatformE2E, ScreenReadBackCellForCell) {
    Terminal t(demo());
    ASSERT_TRUE(t.started());
    ASSERT_TRUE(drawn(t));
    EXPECT_FALSE(t.alt_screen());
    EXPECT_FALSE(t.tty_canonical());
    EXPECT_FALSE(t.tty_echo());
    // Byte b with attribute b: its character, both colours and the blink bit.
    for (int b = 0; b < 256; ++b) {
        const e2e::ScreenCell c = t.cell(2 + b / 32, b % 32);
        EXPECT_EQ(c.cp437, b == 0 ? 32 : b) << "byte " << b << " shown as " << c.text;
        EXPECT_EQ(c.fg, b & 15) << "byte " << b;
        EXPECT_EQ(c.bg, (b >> 4) & 7) << "byte " << b;
        EXPECT_EQ(c.blink, (b & 0x80) != 0) << "byte " << b;
    }
    EXPECT_EQ(t.cell(0, 0).fg, 15);
    EXPECT_EQ(t.cell(0, 0).bg, 1);
    EXPECT_EQ(t.row_text(24), "BOTTOM ROW");
    EXPECT_EQ(t.cursor_row(), 20);
    EXPECT_EQ(t.cursor_col(), 5);
    EXPECT_TRUE(t.cursor_visible());

    // The demo's ending blanks the bottom row and puts the cursor above it:
    // the last frame stays and the prompt comes on the bottom row.
    t.send(keys::esc());
    ASSERT_EQ(t.wait_exit(), 0);
    expect_given_back(t);
    EXPECT_EQ(t.row_text(0), "PLATFORM DEMO");
    EXPECT_EQ(t.row_text(24), "");
    EXPECT_EQ(t.cursor_row(), 24);
    EXPECT_EQ(t.cursor_col(), 0);
}

TEST(PlatformE2E, AlternateScreenWithBrightBackgrounds) {
    Terminal t(demo({"--alt", "--noblink"}));
    ASSERT_TRUE(drawn(t));
    EXPECT_TRUE(t.alt_screen());
    // Bit 7 is a bright background now: byte 0x87 is grey on dark grey.
    const e2e::ScreenCell c = t.cell(2 + 0x87 / 32, 0x87 % 32);
    EXPECT_EQ(c.fg, 7);
    EXPECT_EQ(c.bg, 8);
    EXPECT_FALSE(c.blink);
    t.send(keys::esc());
    ASSERT_EQ(t.wait_exit(), 0);
    expect_given_back(t);
    EXPECT_EQ(t.screen_text().find("PLATFORM DEMO"), std::string::npos);
}

// Under a UTF-8 locale, whatever the test's own: é is typed as its UTF-8.
TEST(PlatformE2E, KeysArriveAsKeyTexts) {
    Launch l = demo();
    l.env = {{"LANG", "C.UTF-8"}};
    l.unset.insert(l.unset.end(), {"LC_ALL", "LC_CTYPE"});
    Terminal t(l);
    ASSERT_TRUE(drawn(t));
    const std::pair<std::string, std::string> cases[] = {
        {keys::f(1), "key 00 3B"},          {keys::alt('m'), "key 00 32"},
        {keys::alt('5'), "key 00 7C"},      {keys::ctrl_page_down(), "key 00 76"},
        {keys::alt_f(1), "key 00 68"},      {keys::ctrl('c'), "key 03"},
        {keys::backspace(), "key 08"},      {"\xc3\xa9", "key 82"},
    };
    for (const auto& [bytes, shown] : cases) {
        t.send(bytes);
        EXPECT_TRUE(t.wait_row(12, shown)) << shown << ": " << t.row_text(12);
    }
    // Ctrl-C was a key: the program still runs, and q ends it with its code.
    t.send("q");
    EXPECT_EQ(t.wait_exit(), 3);
    expect_given_back(t);
}

TEST(PlatformE2E, OnlyDifferencesAreSent) {
    Terminal t(demo());
    ASSERT_TRUE(drawn(t));
    t.clear_received();
    t.send("x");
    ASSERT_TRUE(t.wait_row(12, "key 78"));
    EXPECT_LT(t.received().size(), 100u) << t.received();
    EXPECT_EQ(t.received().find("\x1b[2J"), std::string::npos);
}

TEST(PlatformE2E, SleepShowsTheScreenFirst) {
    Terminal t(demo());
    ASSERT_TRUE(drawn(t));
    t.send("w");
    // Seen at all, the sleep sent it: drawn only after the sleep, the screen
    // would go from the first frame straight to "awake".
    EXPECT_TRUE(t.wait_row(15, "sleeping"));
    EXPECT_TRUE(t.wait_row(15, "awake"));
}

TEST(PlatformE2E, BellAtTheNextWait) {
    Terminal t(demo());
    ASSERT_TRUE(drawn(t));
    t.send("b");
    EXPECT_TRUE(t.wait_for([&] { return t.bells() == 1; }));
}

TEST(PlatformE2E, TerminalGivenBackAfterSigterm) {
    Terminal t(demo({"--alt", "--mouse"}));
    ASSERT_TRUE(drawn(t));
    EXPECT_EQ(e2e::modes_not_given_back(t),
              "no line input; no echo; mouse reporting on; bracketed paste on; alternate screen; ");
    t.signal(SIGTERM);
    EXPECT_EQ(t.wait_exit(), 128 + SIGTERM);
    expect_given_back(t);
}

// Whatever signal ends the program, the terminal is given back first and
// the program ends as that signal ends it.
TEST(PlatformE2E, TerminalGivenBackAfterEverySignalThatEndsTheProgram) {
    for (int sig : {SIGHUP, SIGINT, SIGQUIT, SIGSEGV, SIGABRT, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF,
                    SIGXCPU, SIGXFSZ, SIGRTMIN}) {
        SCOPED_TRACE(sig);
        Terminal t(demo({"--alt", "--mouse"}));
        ASSERT_TRUE(drawn(t));
        t.signal(sig);
        EXPECT_EQ(t.wait_exit(), 128 + sig);
        expect_given_back(t);
    }
}

// A terminal that takes no output, while the program waits to draw on it:
// a signal that ends the program still ends it with the line modes given
// back, and Ctrl-Z from another shell still stops it.
TEST(PlatformE2E, ATerminalThatTakesNoOutputHoldsNoEndingNorStop) {
    for (int sig : {SIGTERM, SIGHUP, SIGINT, SIGTSTP}) {
        SCOPED_TRACE(sig);
        Launch l = demo({"--alt", "--mouse"});
        l.env.emplace_back("SEVENQ_TEST_STALLED_TERMINAL_MS", "100");
        Terminal t(l);
        ASSERT_TRUE(drawn(t));
        t.stop_output(true);
        t.resize(30, 100);   // the repaint waits for the terminal
        ASSERT_TRUE(t.wait_for([&] { return t.waits_to_write(); }));
        t.signal(sig);
        if (sig == SIGTSTP) {
            EXPECT_TRUE(t.wait_stopped());
        } else {
            EXPECT_EQ(t.wait_exit(), 128 + sig);
        }
        EXPECT_TRUE(t.tty_canonical());
        EXPECT_TRUE(t.tty_echo());
        t.stop_output(false);
    }
}

// SIGPIPE does not end the program (a write to a closed output is a failed
// write), nor does a signal that the caller ignored (trap '' HUP, nohup).
TEST(PlatformE2E, SigpipeAndSignalsIgnoredAtStartLeaveItRunning) {
    struct Case {
        int sig;
        const char* ignored;   // by the caller, "" for none
    } cases[] = {{SIGPIPE, ""}, {SIGHUP, "HUP"}, {SIGTERM, "TERM INT"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sig);
        Launch l = demo({"--alt", "--mouse"});
        if (*c.ignored) l = e2e::with_ignored(l, c.ignored);
        Terminal t(l);
        ASSERT_TRUE(drawn(t));
        t.signal(c.sig);
        t.send("x");
        EXPECT_TRUE(t.wait_row(12, "key 78"));
        t.send(keys::esc());
        EXPECT_EQ(t.wait_exit(), 0);
        expect_given_back(t);
    }
}

TEST(PlatformE2E, CtrlZSuspendsAndResumesWithRepaint) {
    Terminal t(demo({"--alt", "--mouse"}));
    ASSERT_TRUE(drawn(t));
    t.send(keys::ctrl('z'));
    ASSERT_TRUE(t.wait_stopped());
    expect_given_back(t);
    EXPECT_EQ(t.screen_text().find("PLATFORM DEMO"), std::string::npos);

    t.clear_received();
    t.signal(SIGCONT);
    ASSERT_TRUE(drawn(t));
    EXPECT_TRUE(t.alt_screen());
    EXPECT_FALSE(t.tty_canonical());
    EXPECT_EQ(t.mouse_mode(), VTERM_PROP_MOUSE_MOVE);
    EXPECT_NE(t.received().find("\x1b[2J"), std::string::npos);
    EXPECT_EQ(t.cell(2 + 0x41 / 32, 0x41 % 32).cp437, 0x41);
    EXPECT_EQ(t.row_text(24), "BOTTOM ROW");
    t.send(keys::esc());
    EXPECT_EQ(t.wait_exit(), 0);
}

// Ctrl-Z where no job-control shell could see the stop (the kernel drops
// it for a group whose parent has gone): the program goes on with its
// modes and its screen, and takes the next key at once.
TEST(PlatformE2E, CtrlZThatCannotStopLeavesTheProgramItsTerminal) {
    Launch l = demo({"--alt"});
    l.args.insert(l.args.begin(), l.program);
    l.program = e2e::program_path("orphaned_demo");
    Terminal t(l);
    ASSERT_TRUE(drawn(t));
    t.send(keys::ctrl('z'));
    t.send("x");
    EXPECT_TRUE(t.wait_row(12, "key 78"));
    EXPECT_FALSE(t.tty_canonical());
    EXPECT_FALSE(t.tty_echo());
    EXPECT_TRUE(t.alt_screen());
    t.send(keys::esc());
    EXPECT_TRUE(t.wait_for([&] { return e2e::modes_not_given_back(t).empty(); }));
}

TEST(PlatformE2E, MouseClickArrivesAsAnEventAndThePointerShows) {
    Terminal t(demo({"--mouse"}));
    ASSERT_TRUE(drawn(t));
    t.send(keys::mouse_press(5, 10));
    ASSERT_TRUE(t.wait_row(13, "mouse 5 10 L presses 1")) << t.row_text(13);
    // The pointer inverts the cell's colours: byte 106 (0x6A) becomes 0x15.
    EXPECT_TRUE(t.wait_for([&] { return t.cell(5, 10).fg == 5 && t.cell(5, 10).bg == 1; }));
    t.send(keys::mouse_release(5, 10));
    ASSERT_TRUE(t.wait_row(13, "mouse 5 10 presses 0")) << t.row_text(13);
    t.send(keys::mouse_move(6, 11));
    ASSERT_TRUE(t.wait_row(13, "mouse 6 11 presses 0"));
    EXPECT_TRUE(t.wait_for([&] { return t.cell(5, 10).fg == 10 && t.cell(5, 10).bg == 6; }));
}

TEST(PlatformE2E, NoMouseWhereTheTerminalHasNoneOrTheSettingSaysOff) {
    struct Case {
        const char* term;
        const char* setting;
    };
    for (const Case& c : {Case{"xterm", "off"}, Case{"vt100", ""}}) {
        Launch l = demo({"--mouse"});
        l.term = c.term;
        if (*c.setting) l.env.emplace_back("SEVENQ_MOUSE", c.setting);
        Terminal t(l);
        ASSERT_TRUE(drawn(t)) << c.term;
        EXPECT_EQ(t.mouse_mode(), VTERM_PROP_MOUSE_NONE) << c.term;
        t.send(keys::click(5, 10) + "x");
        ASSERT_TRUE(t.wait_row(12, "key 78"));
        EXPECT_EQ(t.row_text(13), "") << c.term;
    }
}

TEST(PlatformE2E, ShortTerminalKeepsTheCursorRowInView) {
    Launch l = demo();
    l.rows = 24;
    l.honour_resize = false;
    Terminal t(l);
    // The cursor is on row 20: screen row 0 goes, the bottom row stays.
    ASSERT_TRUE(t.wait_text("BOTTOM ROW"));
    EXPECT_EQ(t.row_text(23), "BOTTOM ROW");
    EXPECT_EQ(t.cell(3, 1).cp437, 0x41);   // screen row 4 on terminal row 3
    EXPECT_EQ(t.screen_text().find("PLATFORM DEMO"), std::string::npos);
    EXPECT_EQ(t.cursor_row(), 19);
    EXPECT_NE(t.received().find("\x1b[8;25;80t"), std::string::npos);
}

TEST(PlatformE2E, ResizeRequestIsHonouredAndRepaints) {
    Launch l = demo();
    l.rows = 24;
    Terminal t(l);
    ASSERT_TRUE(drawn(t));
    EXPECT_EQ(t.rows(), 25);
    EXPECT_TRUE(t.wait_row(24, "BOTTOM ROW"));
    EXPECT_TRUE(t.wait_row(14, "resized"));
}

TEST(PlatformE2E, AdapterFollowsTheTerminalHeight) {
    // 43 rows make an EGA: its 43-row mode can be seen whole.
    Launch l = demo({"--rows=43"});
    l.rows = 43;
    Terminal t(l);
    ASSERT_TRUE(t.wait_row(42, "BOTTOM ROW"));
    t.send(keys::esc());
    EXPECT_EQ(t.wait_exit(), 0);

    // A 25-row terminal is a CGA: no 43-row mode. Forced to VGA (in any
    // case), it still enters no mode taller than itself and asks for none.
    Terminal cga(demo({"--rows=43"}));
    ASSERT_TRUE(cga.wait_row(24, "BOTTOM ROW"));
    Launch v = demo({"--rows=50"});
    v.env.emplace_back("SEVENQ_ADAPTER", "vga");
    Terminal vga(v);
    ASSERT_TRUE(vga.wait_row(24, "BOTTOM ROW")) << vga.screen_text();
    EXPECT_EQ(vga.rows(), 25);
    EXPECT_EQ(vga.received().find("\x1b[8;50;"), std::string::npos);

    // A forced class below the terminal's is kept: EGA on 50 rows has no
    // 50-row mode, but its 43-row one.
    Launch e = demo({"--rows=50"});
    e.rows = 50;
    e.env.emplace_back("SEVENQ_ADAPTER", "Ega");
    Terminal ega(e);
    ASSERT_TRUE(ega.wait_row(24, "BOTTOM ROW")) << ega.screen_text();
    Launch e43 = e;
    e43.args = {"--rows=43"};
    Terminal ega43(e43);
    ASSERT_TRUE(ega43.wait_row(42, "BOTTOM ROW")) << ega43.screen_text();
}

// A folder of its own for one test, removed at the end.
struct TempDir {
    std::filesystem::path path;
    TempDir() : path(e2e::make_temp_dir()) {}
    ~TempDir() { std::filesystem::remove_all(path); }
    std::string script(const std::string& name, const std::string& body) {
        const auto file = path / name;
        std::ofstream(file) << "#!/bin/sh\n" << body;
        std::filesystem::permissions(file, std::filesystem::perms::owner_all);
        return file.string();
    }
};

TEST(PlatformE2E, AnotherProgramGetsTheTerminalInItsNormalModes) {
    TempDir dir;
    // The interpreter stand-in reports the line modes, then reads a line.
    const std::string shell = dir.script("shell.sh",
        "stty -a | tr ' ;' '\\n\\n' | grep -x -e icanon -e -icanon -e echo -e -echo | tr '\\n' ' '\n"
        "echo '<modes'\n"
        "read line\n"
        "echo \"got $line\"\n");
    Launch l = demo({"--mouse"});
    l.env.emplace_back("COMSPEC", shell);
    Terminal t(l);
    ASSERT_TRUE(command_shows(t, "icanon echo <modes")) << t.screen_text();
    EXPECT_EQ(t.mouse_mode(), VTERM_PROP_MOUSE_NONE);
    EXPECT_TRUE(t.cursor_visible());
    t.send("hi\r");
    // Its last words may be painted over in the same burst as the repaint.
    ASSERT_TRUE(t.wait_for([&] { return t.received().find("got hi") != std::string::npos; }));
    // Taken back: raw input, the mouse, and the screen drawn again.
    ASSERT_TRUE(t.wait_row(15, "back"));
    EXPECT_TRUE(drawn(t));
    EXPECT_EQ(t.screen_text().find("got hi"), std::string::npos);
    EXPECT_FALSE(t.tty_canonical());
    EXPECT_EQ(t.mouse_mode(), VTERM_PROP_MOUSE_MOVE);
    t.send("x");
    EXPECT_TRUE(t.wait_row(12, "key 78"));
}

// The demo whose command interpreter says "<waiting", reads a line and
// then runs `after` (a line of shell).
Launch demo_with_waiting_command(TempDir& dir, const std::string& after) {
    const std::string shell = dir.script("shell.sh", "echo '<waiting'\nread line\n" + after);
    Launch l = demo();
    l.env.emplace_back("COMSPEC", shell);
    return l;
}

// `program` started by a job-control shell (bash -c with set -m), which
// then runs `after` (lines of shell; %1 is the program).
Launch under_job_control(const Launch& program, const std::string& after) {
    Launch l = program;
    l.program = "/bin/bash";
    l.args = {"-c", "set -m\n\"$0\"\n" + after, program.program};
    return l;
}

// A scroll region and the origin mode that an earlier program left set
// (rows 5 to 20, row 1 at the region's top) are gone before the first
// frame, which lands whole in its rows; neither comes back for a command,
// after a stop that another program used to set them again, nor at the end.
TEST(PlatformE2E, AScrollRegionAndOriginModeLeftByAnEarlierProgramAreClearedFirst) {
    const std::string region_and_origin = "\x1b[5;20r\x1b[?6h";
    for (const bool alternate : {false, true}) {
        SCOPED_TRACE(alternate ? "alternate screen" : "primary screen");
        TempDir dir;
        Launch l = demo_with_waiting_command(dir, "");
        if (alternate) l.args.push_back("--alt");
        l.left_by_earlier = region_and_origin;
        Terminal t(l);
        ASSERT_EQ(e2e::region_or_origin_left(t), "origin mode (row 1 is 5)");   // the probe sees them
        ASSERT_TRUE(drawn(t)) << t.screen_text();
        EXPECT_EQ(t.cell(2 + 0x41 / 32, 0x41 % 32).cp437, 0x41);
        t.send("s");
        ASSERT_TRUE(t.wait_text("<waiting"));
        EXPECT_EQ(e2e::region_or_origin_left(t), "");
        t.write_as_program(region_and_origin);   // the command sets them
        t.send("\r");
        ASSERT_TRUE(t.wait_row(15, "back"));
        EXPECT_TRUE(drawn(t)) << t.screen_text();

        t.send(keys::ctrl('z'));
        ASSERT_TRUE(t.wait_stopped());
        EXPECT_EQ(e2e::region_or_origin_left(t), "");
        t.write_as_program(region_and_origin);   // a program run while it is stopped
        t.signal(SIGCONT);
        EXPECT_TRUE(t.wait_for([&] {
            return t.row_text(0) == "PLATFORM DEMO" && t.row_text(t.rows() - 1) == "BOTTOM ROW" &&
                   t.cursor_row() == 20 && t.cursor_col() == 5 && t.row_text(15) == "back";
        })) << t.screen_text();
        t.send(keys::esc());
        ASSERT_EQ(t.wait_exit(), 0);
        EXPECT_EQ(e2e::region_or_origin_left(t), "");
        expect_given_back(t);
    }
}

TEST(PlatformE2E, CtrlCInAnotherProgramEndsThatProgramOnly) {
    TempDir dir;
    Launch l = demo_with_waiting_command(dir, "echo 'not interrupted'\n");
    Terminal t(l);
    ASSERT_TRUE(command_shows(t, "<waiting")) << t.screen_text();
    t.send(keys::ctrl('c'));
    ASSERT_TRUE(t.wait_row(15, "back")) << t.screen_text();
    EXPECT_EQ(t.received().find("not interrupted"), std::string::npos);
    EXPECT_FALSE(t.exited());
    // Taken back: Ctrl-C is a key again.
    t.send(keys::ctrl('c'));
    EXPECT_TRUE(t.wait_row(12, "key 03"));
    t.send(keys::esc());
    EXPECT_EQ(t.wait_exit(), 0);
    expect_given_back(t);
}

// Ctrl-C at our interpreter's prompt throws the typed line away (the
// terminal shows ^C); at its PAUSE it ends the pause, "^C" after its text.
// Either way a fresh prompt comes on the next line, with the line modes
// back (the typed line is echoed and runs on Enter).
TEST(PlatformE2E, CtrlCAtOurInterpretersPromptAndPause) {
    const struct {
        const char* name;
        const char* typed;
        const char* shown;     // once this shows, Ctrl-C
        const char* stopped;   // the row that ends in ^C
        bool key_mode;         // the pause's own key mode comes first
    } cases[] = {
        {"prompt", "echo typed", "C:\\>echo typed", "C:\\>echo typed^C", false},
        {"pause", "pause\r", "Press any key to continue . . .", "Press any key to continue . . .^C", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Launch l = demo();
        l.unset.insert(l.unset.end(), {"COMSPEC", "SEVENQ_CURRENT_DRIVE", "SEVENQ_DRIVE_C"});
        l.cwd = "/";
        Terminal t(l);
        ASSERT_TRUE(command_shows(t, "C:\\>")) << t.screen_text();
        t.send(c.typed);
        ASSERT_TRUE(t.wait_text(c.shown)) << t.screen_text();
        if (c.key_mode) {
            ASSERT_TRUE(t.wait_for([&] { return !t.tty_echo(); }));
        }
        t.send(keys::ctrl('c'));
        int row = 0;
        const auto fresh = [&] {
            for (row = 0; row + 1 < t.rows(); ++row)
                if (t.row_text(row).find(c.stopped) != std::string::npos) return t.row_text(row + 1) == "C:\\>";
            return false;
        };
        ASSERT_TRUE(t.wait_for(fresh)) << t.screen_text();
        EXPECT_TRUE(t.tty_canonical());
        EXPECT_TRUE(t.tty_echo());
        t.send("echo after\r");
        ASSERT_TRUE(t.wait_for([&] { return t.row_text(row + 1) == "C:\\>echo after" && t.row_text(row + 2) == "after"; }))
            << t.screen_text();
        EXPECT_EQ(t.screen_text().find("\ntyped\n"), std::string::npos);   // the line never ran
        t.send("exit\r");
        ASSERT_TRUE(t.wait_row(15, "back")) << t.screen_text();
        t.send(keys::esc());
        EXPECT_EQ(t.wait_exit(), 0);
        expect_given_back(t);
    }
}

TEST(PlatformE2E, ConsoleTextGoesToRedirectedOutputUntilTheScreenIsTaken) {
    TempDir dir;
    Launch l = demo({"print"});
    l.stdout_path = (dir.path / "out.txt").string();
    Terminal t(l);
    ASSERT_TRUE(drawn(t));
    EXPECT_TRUE(t.wait_row(15, "printed on the screen"));
    EXPECT_EQ(t.screen_text().find("before"), std::string::npos);
    t.send(keys::esc());
    EXPECT_EQ(t.wait_exit(), 0);
    std::ifstream in(l.stdout_path);
    const std::string out((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(out, "printed before the screen was taken\n");
}

TEST(PlatformE2E, WithoutAnyTerminalAKeyWaitEndsWith255) {
    Launch l = demo({"idle"});
    const e2e::Detached run = e2e::run_detached(l);
    EXPECT_EQ(run.exit_code, 255);
    EXPECT_NE(run.err.find("No keyboard input"), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
}

}  // namespace

namespace {

// The SigIgn mask that a command reports as "ignored <hex>".
std::optional<unsigned long long> reported_mask(const Terminal& t) {
    const std::string screen = t.screen_text();
    const auto at = screen.find("ignored ");
    if (at == std::string::npos) return std::nullopt;
    return std::stoull(screen.substr(at + 8, 16), nullptr, 16);
}

bool in_mask(unsigned long long mask, int sig) { return (mask >> (sig - 1)) & 1; }

}  // namespace

// A command finds the signal actions that the program found at start: what
// the caller ignored stays ignored, the rest (SIGPIPE and the keys' signals
// too) have their default actions.
TEST(PlatformE2E, ACommandFindsTheSignalActionsFoundAtStart) {
    TempDir dir;
    const std::string shell = dir.script("shell.sh",
        "sed -n 's/^SigIgn:[[:space:]]*/ignored /p' /proc/$$/status\n"
        "echo '<reported'\n"
        "read line\n");
    Launch l = e2e::with_ignored(demo(), "HUP");
    l.env.emplace_back("COMSPEC", shell);
    Terminal t(l);
    ASSERT_TRUE(command_shows(t, "<reported")) << t.screen_text();
    const auto mask = reported_mask(t);
    ASSERT_TRUE(mask.has_value()) << t.screen_text();
    EXPECT_TRUE(in_mask(*mask, SIGHUP));
    for (int sig : {SIGPIPE, SIGINT, SIGQUIT, SIGTERM, SIGTSTP, SIGUSR1})
        EXPECT_FALSE(in_mask(*mask, sig)) << sig;
    t.send("\r");
    ASSERT_TRUE(t.wait_row(15, "back"));
    t.send(keys::esc());
    EXPECT_EQ(t.wait_exit(), 0);
}

// An ending signal while a command runs goes on to the command's whole
// process group, and a command deaf to it is killed after a short while;
// then the terminal is given back and the program ends as the signal ends it.
// A process of the group that outlives its leader is waited for too.
TEST(PlatformE2E, EndingSignalEndsTheRunningCommandFirst) {
    struct Case {
        int sig;
        const char* body;
    } cases[] = {
        {SIGTERM, "sleep 30\n"},
        {SIGHUP, "sleep 30\n"},
        {SIGUSR1, "sleep 30\n"},
        {SIGTERM, "trap '' TERM\nsleep 30\n"},
        {SIGTERM, "(trap '' TERM; exec sleep 30) &\nwait\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.sig) + " " + c.body);
        TempDir dir;
        const std::string group_file = (dir.path / "group").string();
        const std::string shell =
            dir.script("shell.sh", "echo $$ > '" + group_file + "'\necho '<running'\n" + c.body);
        Launch l = demo({"--alt", "--mouse"});
        l.env.emplace_back("COMSPEC", shell);
        l.env.emplace_back("SEVENQ_TEST_COMMAND_GRACE_MS", "200");
        Terminal t(e2e::under_shell(l));
        ASSERT_TRUE(command_shows(t, "<running")) << t.screen_text();
        const std::optional<pid_t> program = e2e::child_of(t.pid());
        ASSERT_TRUE(program.has_value());
        pid_t group = 0;
        std::ifstream(group_file) >> group;
        ASSERT_GT(group, 0);
        ASSERT_TRUE(t.wait_for([&] { return e2e::live_processes_of_group(group).size() == 2; }));
        ::kill(*program, c.sig);
        ASSERT_TRUE(t.wait_text("<ended " + std::to_string(128 + c.sig))) << t.screen_text();
        EXPECT_EQ(e2e::live_processes_of_group(group), std::vector<pid_t>{});
        expect_given_back(t);
    }
}

// Under a job-control shell: Ctrl-Z in a command stops the program, bg
// continues it in the background, and the terminal stays the shell's, so
// the shell reads on; the command, reading, stops the program again, and
// fg gives both the terminal back.
TEST(PlatformE2E, ACommandContinuedInTheBackgroundLeavesTheTerminalToTheShell) {
    TempDir dir;
    const Launch l = under_job_control(demo_with_waiting_command(dir, "echo \"got $line\"\n"),
                                       "bg %1\necho '<shell reads'\nread reply\necho \"<shell got $reply\"\n"
                                       "fg %1 >/dev/null\necho \"<program ended $?\"\nread end\n");
    Terminal t(l);
    ASSERT_TRUE(command_shows(t, "<waiting")) << t.screen_text();
    t.send(keys::ctrl('z'));
    ASSERT_TRUE(t.wait_text("<shell reads")) << t.screen_text();
    t.send("x\r");
    ASSERT_TRUE(t.wait_text("<shell got x")) << t.screen_text();
    // Typed ahead of fg, the line waits for the command's read.
    t.send("hi\r");
    ASSERT_TRUE(t.wait_for([&] { return t.received().find("got hi") != std::string::npos; })) << t.screen_text();
    ASSERT_TRUE(t.wait_row(15, "back")) << t.screen_text();
    t.send(keys::esc());
    ASSERT_TRUE(t.wait_text("<program ended 0")) << t.screen_text();
    t.send("\r");
    EXPECT_EQ(t.wait_exit(), 0);
}

// Ended while it runs its command in the background (Ctrl-Z, bg, kill),
// the program leaves the terminal's modes as the shell in front has them.
TEST(PlatformE2E, AProgramEndedInTheBackgroundLeavesTheTerminalToTheShell) {
    TempDir dir;
    const Launch l = under_job_control(demo_with_waiting_command(dir, "echo \"got $line\"\n"),
              "bg %1 >/dev/null\n"
              // Stopped again once its command reads in the background.
              "until jobs -s | grep -q .; do sleep 0.01; done\nstty -echo\nkill %1\n"
              // A stopped job's wait ends at once until the shell sees it go on.
              "while wait %1; [ $? -eq 148 ]; do sleep 0.01; done\n"
              "echo \"<after $(stty -a | tr ' ;' '\\n\\n' | grep -x -e echo -e -echo)\"\nread end\n");
    Terminal t(l);
    ASSERT_TRUE(command_shows(t, "<waiting")) << t.screen_text();
    t.send(keys::ctrl('z'));
    ASSERT_TRUE(t.wait_text("<after ")) << t.screen_text();
    EXPECT_NE(t.screen_text().find("<after -echo"), std::string::npos) << t.screen_text();
    t.send("\r");
    EXPECT_EQ(t.wait_exit(), 0);
}

// A command that gave the terminal to a job of its own and ended while the
// job held it (a shell killed while it ran a job): the program takes the
// terminal back and reads its keys again.
TEST(PlatformE2E, TheTerminalComesBackFromAJobOfACommandThatEnded) {
    TempDir dir;
    const std::string shell = dir.script("shell.sh",
        "exec /bin/bash -c 'set -m; me=$$; echo \"<job\"; (kill -9 $me; sleep 1); echo not reached'\n");
    Launch l = demo();
    l.env.emplace_back("COMSPEC", shell);
    Terminal t(l);
    ASSERT_TRUE(drawn(t));
    t.send("s");
    // Its words may be painted over in the same burst as the repaint.
    ASSERT_TRUE(t.wait_for([&] { return t.received().find("<job") != std::string::npos; })) << t.screen_text();
    ASSERT_TRUE(t.wait_row(15, "back")) << t.screen_text();
    t.send("x");
    EXPECT_TRUE(t.wait_row(12, "key 78")) << t.screen_text();
    t.send(keys::esc());
    EXPECT_EQ(t.wait_exit(), 0);
    expect_given_back(t);
}

// The program of demo_with_waiting_command, stopped with its command:
// continued, the command reads on, and the program comes back at its end.
void expect_both_go_on(Terminal& t) {
    ASSERT_TRUE(t.wait_stopped());
    t.signal(SIGCONT);
    ASSERT_TRUE(t.wait_for([&] { return t.received().find("<waiting") != std::string::npos; })) << t.screen_text();
    t.send("hi\r");
    ASSERT_TRUE(t.wait_for([&] { return t.received().find("got hi") != std::string::npos; }));
    ASSERT_TRUE(t.wait_row(15, "back"));
    t.send(keys::esc());
    EXPECT_EQ(t.wait_exit(), 0);
    expect_given_back(t);
}

// Ctrl-Z in a command stops the command and the program with it, so the
// shell above gets the terminal; continued, the command reads on.
TEST(PlatformE2E, CtrlZInACommandStopsTheProgramTooAndBothGoOn) {
    TempDir dir;
    Launch l = demo_with_waiting_command(dir, "echo \"got $line\"\n");
    Terminal t(l);
    ASSERT_TRUE(command_shows(t, "<waiting")) << t.screen_text();
    t.send(keys::ctrl('z'));
    expect_both_go_on(t);
}

namespace {

std::string file_text(const std::filesystem::path& file) {
    std::ifstream in(file);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A process that has not ended (a zombie counts as ended).
bool running(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string pid_field, name, state;
    if (!(stat >> pid_field >> name >> state)) return false;
    return state != "Z" && state != "X";
}

// The demo whose interpreter is command_demo with `args`.
Launch demo_with_test_command(TempDir& dir, const std::string& args) {
    Launch l = demo();
    l.env.emplace_back("COMSPEC", dir.script("shell.sh", "exec '" + e2e::program_path("command_demo") + "' " + args + "\n"));
    return l;
}

// A command that has left its own process group for the program's,
// reporting in `report`.
Launch demo_with_regrouping_command(TempDir& dir, const std::string& mode, const std::filesystem::path& report) {
    return demo_with_test_command(dir, "regroup-" + mode + " '" + report.string() + "'");
}

}  // namespace

// An ending signal reaches a command that left the process group it was
// started in (the program's group is its own now): it ends, or is killed
// when it is deaf to the signal, and the program ends as the signal ends it.
TEST(PlatformE2E, AnEndingReachesACommandThatLeftItsGroup) {
    for (const char* mode : {"wait", "deaf"}) {
        SCOPED_TRACE(mode);
        TempDir dir;
        const auto report = dir.path / "pid";
        Launch l = demo_with_regrouping_command(dir, mode, report);
        l.env.emplace_back("SEVENQ_TEST_COMMAND_GRACE_MS", "200");
        Terminal t(e2e::under_shell(l));
        ASSERT_TRUE(drawn(t));
        t.send("s");
        ASSERT_TRUE(t.wait_for([&] { return file_text(report).ends_with("\n"); }));
        const pid_t command = std::atoi(file_text(report).c_str());
        ASSERT_GT(command, 0);
        const std::optional<pid_t> program = e2e::child_of(t.pid());
        ASSERT_TRUE(program.has_value());
        ::kill(*program, SIGTERM);
        ASSERT_TRUE(t.wait_text("<ended " + std::to_string(128 + SIGTERM))) << t.screen_text();
        EXPECT_FALSE(running(command));
        expect_given_back(t);
    }
}

// Under a job-control shell, a command that left its group for the
// program's and then reads the terminal gets the line typed: the program
// does not stop for that read, and comes back when the command ends.
TEST(PlatformE2E, ACommandThatLeftItsGroupReadsTheTerminal) {
    TempDir dir;
    const auto report = dir.path / "line";
    const Launch l = under_job_control(demo_with_regrouping_command(dir, "read", report),
                                       "echo \"<program ended $?\"\nread end\n");
    Terminal t(l);
    ASSERT_TRUE(drawn(t));
    t.send("s");
    ASSERT_TRUE(t.wait_for([&] { return t.tty_canonical(); }));
    t.send("hi\r");
    ASSERT_TRUE(t.wait_row(15, "back")) << t.screen_text();
    EXPECT_EQ(file_text(report), "hi\n");
    t.send(keys::esc());
    ASSERT_TRUE(t.wait_text("<program ended 0")) << t.screen_text();
    t.send("\r");
    EXPECT_EQ(t.wait_exit(), 0);
}

// A command that left its group and stopped itself stops the program
// too; the program continued, the command goes on as well.
TEST(PlatformE2E, ACommandThatLeftItsGroupIsContinuedWithTheProgram) {
    TempDir dir;
    const auto report = dir.path / "continued";
    Terminal t(demo_with_regrouping_command(dir, "stop", report));
    ASSERT_TRUE(drawn(t));
    t.send("s");
    ASSERT_TRUE(t.wait_stopped());
    t.signal(SIGCONT);
    ASSERT_TRUE(t.wait_row(15, "back")) << t.screen_text();
    EXPECT_EQ(file_text(report), "continued\n");
    t.send(keys::esc());
    EXPECT_EQ(t.wait_exit(), 0);
    expect_given_back(t);
}

// A fault cannot be ignored: where the caller ignored its signal (as
// `trap '' SEGV` does), the fault still ends the program, and still gives
// the terminal back first.
TEST(PlatformE2E, AFaultWhoseSignalWasIgnoredAtStartStillGivesTheTerminalBack) {
    const struct {
        const char* key;
        const char* ignored;
        int code;
    } cases[] = {{"F", "SEGV", 128 + SIGSEGV}, {"T", "ABRT", 128 + SIGABRT}, {"D", "FPE", 128 + SIGFPE}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        Terminal t(e2e::with_ignored(demo({"--alt", "--mouse"}), c.ignored));
        ASSERT_TRUE(drawn(t));
        t.send(c.key);
        EXPECT_EQ(t.wait_exit(), c.code);
        expect_given_back(t);
    }
}

// `program` run by a /bin/sh that, once it has ended, says "<ended CODE"
// and reads a line, which it shows as "<after LINE>".
Launch then_shell_reads(const Launch& program) {
    Launch l = program;
    l.program = "/bin/sh";
    l.args = {"-c", "\"$0\" \"$@\"; echo \"<ended $?\"; IFS= read -r line; echo \"<after $line>\"",
              program.program};
    l.args.insert(l.args.end(), program.args.begin(), program.args.end());
    return l;
}

bool received(Terminal& t, std::string_view text) {
    return t.wait_for([&] { return t.received().find(text) != std::string::npos; });
}

// Mouse reports still on their way when the program gives the terminal to
// another reader (a command, the shell after its end, whichever way it
// ends) reach neither: the line each reads is what the user typed.
TEST(PlatformE2E, ReportsOnTheirWayReachNoOtherProgram) {
    for (const int sig : {0, SIGTERM}) {
        SCOPED_TRACE(sig);
        TempDir dir;
        Launch program = demo_with_waiting_command(dir, "echo \"<got $line>\"\n");
        program.args = {"--mouse"};
        Launch l = then_shell_reads(program);
        l.in_flight_at_mouse_off = keys::mouse_move(3, 4) + keys::click(3, 5);
        Terminal t(l);
        ASSERT_TRUE(command_shows(t, "<waiting")) << t.screen_text();
        t.send("hi\r");
        EXPECT_TRUE(received(t, "<got hi>")) << t.received();
        ASSERT_TRUE(t.wait_row(15, "back")) << t.screen_text();
        // Taken back, the mouse is the program's again.
        t.send(keys::mouse_move(13, 2));
        ASSERT_TRUE(t.wait_row(13, "mouse 13 2"));
        if (sig) {
            const std::optional<pid_t> demo_pid = e2e::child_of(t.pid());
            ASSERT_TRUE(demo_pid.has_value());
            ::kill(*demo_pid, sig);
        } else {
            t.send(keys::esc());
        }
        ASSERT_TRUE(received(t, "<ended " + std::to_string(sig ? 128 + sig : 0))) << t.received();
        t.send("ho\r");
        EXPECT_TRUE(received(t, "<after ho>")) << t.received();
        EXPECT_EQ(t.wait_exit(), 0);
    }
}

// A report cut in two by the hand-over (its start read by the program,
// its rest dropped on the way to the command) leaves nothing half read:
// taken back, the program reads the next key as that key.
TEST(PlatformE2E, AReportCutByTheHandOverLeavesNothingHalfRead) {
    TempDir dir;
    Launch l = demo_with_waiting_command(dir, "echo \"<got $line>\"\n");
    l.args = {"--mouse"};
    l.in_flight_at_mouse_off = "5;6M";
    Terminal t(l);
    ASSERT_TRUE(drawn(t));
    t.send("s\x1b[<35;");
    ASSERT_TRUE(t.wait_text("<waiting")) << t.screen_text();
    t.send("hi\r");
    EXPECT_TRUE(received(t, "<got hi>")) << t.received();
    ASSERT_TRUE(t.wait_row(15, "back")) << t.screen_text();
    t.send("x");
    EXPECT_TRUE(t.wait_row(12, "key 78")) << t.screen_text();
    t.send(keys::esc());
    EXPECT_EQ(t.wait_exit(), 0);
}

// A terminal that never answers the program's request for its attributes
// holds no hand-over and no end for longer than a short while, and once
// it has let the while pass it is not asked again; one that answers is
// asked at each hand-over and at the end.
TEST(PlatformE2E, ATerminalThatGivesNoAnswerHoldsNothingUp) {
    for (const bool answers : {false, true}) {
        SCOPED_TRACE(answers);
        TempDir dir;
        Launch l = demo_with_waiting_command(dir, "echo \"<got $line>\"\n");
        l.args = {"--mouse"};
        l.answers_attributes = answers;
        l.env.emplace_back("SEVENQ_TEST_REPLY_WAIT_MS", "50");
        Terminal t(l);
        ASSERT_TRUE(command_shows(t, "<waiting")) << t.screen_text();
        t.send("hi\r");
        EXPECT_TRUE(received(t, "<got hi>"));
        ASSERT_TRUE(t.wait_row(15, "back")) << t.screen_text();
        t.send(keys::mouse_move(13, 2));   // read, so the end asks if it may
        ASSERT_TRUE(t.wait_row(13, "mouse 13 2"));
        t.send(keys::esc());
        EXPECT_EQ(t.wait_exit(), 0);
        expect_given_back(t);
        std::size_t requests = 0;
        for (std::size_t at = 0; (at = t.received().find("\x1b[c", at)) != std::string::npos; ++at) ++requests;
        EXPECT_EQ(requests, answers ? 2u : 1u);
    }
}

// A window the program asked to grow (a 25-row screen on a 24-row
// terminal) is asked back to its size at start on every way out; one it
// never asked to change, or one the user has sized since, gets no request.
TEST(PlatformE2E, TheWindowGetsItsSizeBackOnEveryWayOut) {
    const struct {
        const char* name;
        std::string key;     // sent once the demo is drawn
        int sig;             // then sent, 0 for none
        int code;
        bool in_command;     // the signal comes while a command runs
    } cases[] = {
        {"Esc", keys::esc(), 0, 0, false},
        {"end_program", "q", 0, 3, false},
        {"SIGTERM", "", SIGTERM, 128 + SIGTERM, false},
        {"SIGSEGV", "", SIGSEGV, 128 + SIGSEGV, false},
        {"SIGHUP in a command", "", SIGHUP, 128 + SIGHUP, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        Launch l = demo_with_waiting_command(dir, "");
        l.args = {"--alt", "--mouse"};
        l.rows = 24;
        l.env.emplace_back("SEVENQ_TEST_COMMAND_GRACE_MS", "100");
        Terminal t(l);
        ASSERT_TRUE(drawn(t));
        ASSERT_EQ(t.rows(), 25);
        if (c.in_command) {
            t.send("s");
            ASSERT_TRUE(t.wait_text("<waiting")) << t.screen_text();
            EXPECT_EQ(t.rows(), 25);   // the screen's mode stays while the command runs
        }
        t.send(c.key);
        t.signal(c.sig);
        EXPECT_EQ(t.wait_exit(), c.code);
        EXPECT_EQ(t.rows(), 24);
        expect_given_back(t);
    }
    const std::regex size_request("\x1b\\[8;[0-9]+;[0-9]+t");
    Launch l = demo({"--mouse"});
    Terminal t(l);
    ASSERT_TRUE(drawn(t));
    t.send(keys::esc());
    EXPECT_EQ(t.wait_exit(), 0);
    EXPECT_FALSE(std::regex_search(t.received(), size_request));
    // Sized by the user after the program's request, the window keeps the
    // user's size.
    Launch short_one = demo({"--mouse"});
    short_one.rows = 24;
    Terminal sized(short_one);
    ASSERT_TRUE(drawn(sized));
    ASSERT_EQ(sized.rows(), 25);
    sized.resize(30, 90);
    ASSERT_TRUE(sized.wait_row(14, "resized"));
    sized.clear_received();
    sized.send(keys::esc());
    EXPECT_EQ(sized.wait_exit(), 0);
    EXPECT_FALSE(std::regex_search(sized.received(), size_request));
    EXPECT_EQ(sized.rows(), 30);
}

// A command that leaves the terminal non-blocking (a flag of the open
// terminal that the shell above shares) has it put back as it was at its
// end, by COMSPEC's end and by each command of our interpreter: the next
// command, and the shell after the program, read the terminal as before.
TEST(PlatformE2E, ACommandThatLeftTheTerminalNonBlockingHasItPutBack) {
    for (bool ours : {false, true}) {
        SCOPED_TRACE(ours ? "our interpreter" : "COMSPEC");
        TempDir dir;
        Launch l = demo_with_test_command(dir, "nonblocking");
        if (ours) {
            l.env = {{"PATH", std::filesystem::path(e2e::program_path("command_demo")).parent_path().string() +
                                  ":/usr/bin:/bin"}};
            l.unset.insert(l.unset.end(), {"COMSPEC", "SEVENQ_CURRENT_DRIVE", "SEVENQ_DRIVE_C"});
            l.cwd = "/";
        }
        l.args = {"-c", "\"$0\"; echo '<after'; read line; echo \"<shell read [$line]\"; read end", l.program};
        l.program = "/bin/sh";
        Terminal t(l);
        ASSERT_TRUE(drawn(t));
        t.send("s");
        if (ours) {
            ASSERT_TRUE(t.wait_text("C:\\>")) << t.screen_text();
            t.send("command_demo nonblocking\r");
            // The next command waits for its line as before.
            t.send("sh -c \"echo rea''dy; read line; echo reply: $line.\"\r");
            const auto shown = [&](const char* text) { return t.screen_text().find(text) != std::string::npos; };
            // Its output ends a row: after the next prompt when the typed
            // line's echo came first, on a row of its own when the prompt
            // came before the echo. The echo itself reads rea''dy.
            ASSERT_TRUE(t.wait_for([&] { return shown("ready\n"); })) << t.screen_text();
            t.send("hi\r");
            ASSERT_TRUE(t.wait_for([&] { return shown("reply: hi.") || shown("reply: ."); })) << t.screen_text();
            EXPECT_TRUE(shown("reply: hi.")) << t.screen_text();
            t.send("exit\r");
        }
        ASSERT_TRUE(t.wait_row(15, "back")) << t.screen_text();
        t.send(keys::esc());
        ASSERT_TRUE(t.wait_text("<after")) << t.screen_text();
        t.send("typed\r");
        ASSERT_TRUE(t.wait_text("<shell read [")) << t.screen_text();
        EXPECT_NE(t.screen_text().find("<shell read [typed]"), std::string::npos) << t.screen_text();
        t.send("\r");
        EXPECT_EQ(t.wait_exit(), 0);
    }
}

// The program's own faults, an exception nothing catches and exit() from
// deep within give the terminal back as a signal from outside does: its
// modes, screen and window size. A fault ends it as that fault would.
TEST(PlatformE2E, FaultsAndAbruptEndsGiveTheTerminalBack) {
    const struct {
        const char* key;
        int code;
    } cases[] = {
        {"F", 128 + SIGSEGV}, {"O", 128 + SIGSEGV}, {"D", 128 + SIGFPE}, {"U", 128 + SIGBUS},
        {"I", 128 + SIGILL},  {"T", 128 + SIGABRT}, {"X", 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        Launch l = demo({"--alt", "--mouse"});
        l.rows = 24;
        Terminal t(l);
        ASSERT_TRUE(drawn(t));
        t.send(c.key);
        EXPECT_EQ(t.wait_exit(), c.code);
        expect_given_back(t);
        EXPECT_EQ(t.rows(), 24);
    }
}

// A command of our interpreter that suspended the terminal's output (as
// Ctrl-S does) leaves it flowing again at the next prompt: the prompt and
// what follows show, rather than the interpreter waiting on its write.
TEST(PlatformE2E, OurInterpretersPromptFlowsAfterACommandSuspendedTheOutput) {
    Launch l = demo();
    l.unset.insert(l.unset.end(), {"COMSPEC", "SEVENQ_CURRENT_DRIVE", "SEVENQ_DRIVE_C"});
    l.cwd = "/";
    Terminal t(l);
    ASSERT_TRUE(command_shows(t, "C:\\>")) << t.screen_text();
    // A row that begins with the text, alone or after a prompt (a line
    // typed ahead is echoed before its prompt shows); the demo's own text
    // may stand after it.
    const auto row_shows = [&](const std::string& text) {
        for (int row = 0; row < t.rows(); ++row)
            if (const std::string r = t.row_text(row); r.starts_with(text) || r.starts_with("C:\\>" + text))
                return true;
        return false;
    };
    t.send("sh -c \"echo rea''dy; read line\"\r");
    ASSERT_TRUE(t.wait_for([&] { return row_shows("ready"); })) << t.screen_text();
    t.stop_output(true);   // as the command would, before it ends
    t.send("\r");
    t.send("echo after\r");
    ASSERT_TRUE(t.wait_for([&] { return row_shows("after"); })) << t.screen_text();
    t.send("exit\r");
    ASSERT_TRUE(t.wait_row(15, "back")) << t.screen_text();
    t.send(keys::esc());
    EXPECT_EQ(t.wait_exit(), 0);
    expect_given_back(t);
}

// A command stopped before its exec (as Ctrl-Z may stop one just as it
// starts) stops the program too, as a stop of the running command does;
// the program continued, the command starts and runs, and the program
// comes back when it ends.
TEST(PlatformE2E, ACommandStoppedAsItStartsStopsTheProgramTooAndBothGoOn) {
    TempDir dir;
    Launch l = demo_with_waiting_command(dir, "echo \"got $line\"\n");
    l.env.emplace_back("LD_PRELOAD", e2e::program_path("stop_before_exec.so"));
    // A sanitizer's runtime that is not loaded first goes on all the same.
    const char* asan = std::getenv("ASAN_OPTIONS");
    l.env.emplace_back("ASAN_OPTIONS", std::string(asan ? asan : "") + ":verify_asan_link_order=0");
    Terminal t(l);
    ASSERT_TRUE(drawn(t));
    t.send("s");
    expect_both_go_on(t);
}
