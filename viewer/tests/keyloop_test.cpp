// The key loop: the key table on a 116-line document, the line and search
// prompts, marks, row modes, the MouseBar and the held-button repeat, the
// help and memory screens.
#include "TAVIINCL/keyloop.h"

#include <filesystem>
#include <fstream>

#include "SYSLIB/syslib.h"
#include "TAVIINCL/helpscreen.h"
#include "TAVIINCL/paintscr.h"
#include "platform/pc/keyboard.h"
#include "platform/pc/mouse.h"
#include "viewer_screen_fixture.h"

namespace viewer_test {
namespace {

using tavi::vs;
namespace hl = pf::headless;
namespace sc = pf::scan;

// The program's end, thrown where a key wait can never be answered, so the
// screen can be read as the user sees it while the loop waits.
struct Ended {
    int code;
};
// Installed with set_end_hook. The exception leaves KEYLOOP from inside its key wait, before
// anything could clear a prompt from the screen.
[[noreturn]] void throw_end(int code) { throw Ended{code}; }

// One scripted input: a key text, or an extended key by scan code.
struct In {
    std::string text;
    double pause = 0;   // instead of a key: time passes
    // The two text constructors are not explicit, so that a key list can mix plain literals with
    // the named keys below.
    In(const char* t) : text(t) {}
    In(std::string t) : text(std::move(t)) {}
    static In ext(int scan) { return In(pf::kb::ext(scan)); }
    static In alt(char c) { return In(pf::kb::ext(sc::alt_letter(c))); }
    static In wait(double seconds) {
        In i("");
        i.pause = seconds;
        return i;
    }
};

// From a top line, keys, and the top line they give.
struct TopLineCase {
    const char* name;
    int top;
    std::vector<In> keys;
    int expected;
};

// Runs KEYLOOP on scripted input and reads the outcome from the shared state in vs(), the screen
// and the bell count. That state lasts from one run to the next within a test, so the tables set
// what they depend on before each case.
class KeyLoop : public ViewerScreen {
protected:
    void expect_top_lines(const std::vector<TopLineCase>& cases) {
        for (const TopLineCase& c : cases) {
            SCOPED_TRACE(c.name);
            // The top line is set directly and painted by run, so a case can start anywhere
            // without keys to get there.
            vs().TopLine = static_cast<std::int16_t>(c.top);
            run(c.keys);
            EXPECT_EQ(vs().TopLine, c.expected);
            // Row 1 holds the top bar, so the top line of the document stands on row 2.
            EXPECT_EQ(row(2), padded_row("Line " + std::to_string(c.expected)));
            EXPECT_EQ(row(25).substr(0, 4), "==Te");   // no prompt left on the status row
            EXPECT_EQ(pf::con::foreground(), 7);   // back in the regular colours
        }
    }
    void SetUp() override {
        ViewerScreen::SetUp();
        load(numbered_lines(116));
    }
    // Runs the loop over these inputs and a final Esc; its result.
    std::int16_t run(const std::vector<In>& inputs, bool esc = true) {
        // The whole script is queued first, then the loop is started and works through it.
        for (const In& i : inputs) {
            if (i.pause > 0)
                hl::pause(i.pause);
            else
                hl::key(i.text);
        }
        // Esc ends the loop. Pass esc as false when the last input ends it by itself, or the Esc
        // would stay queued for the next run.
        if (esc) hl::key("\x1b");
        // Painted first because a key that changes nothing draws nothing: PgDn at 101 would
        // otherwise leave the rows of the case before.
        tavi::PAINTSCR(vs().TopLine);
        return tavi::KEYLOOP();
    }
    void start_mouse(pf::Adapter adapter = pf::Adapter::VGA) {
        start({adapter, 2});
        // The document is loaded again after the restart, and the top bar is then switched to the
        // labels that clicks are matched against.
        load(numbered_lines(116));
        std::int16_t buttons = 0;
        tavi::MOUINIT(buttons);
        vs().TopBarText = tavi::mouse_bar();
    }
    // A cell that only a redraw clears.
    static void mark_screen() { pf::screen().put_char(10, 40, '@'); }
    // Column 40 lies beyond the short text of the numbered lines, so a redraw puts a blank over
    // the '@'.
    static bool redrawn() { return pf::screen().cell(10, 40).ch != '@'; }
};

const In kUp = In::ext(sc::Up), kDown = In::ext(sc::Down), kPgUp = In::ext(sc::PgUp),
         kPgDn = In::ext(sc::PgDn), kHome = In::ext(sc::Home), kEnd = In::ext(sc::End),
         kLeft = In::ext(sc::Left), kRight = In::ext(sc::Right), kCtrlRight = In::ext(sc::CtrlRight),
         kCtrlLeft = In::ext(sc::CtrlLeft), kShiftTab = In::ext(sc::ShiftTab), kEnter = "\r";

TEST_F(KeyLoop, ScrollingOverA116LineDocument) {
    expect_top_lines({
        {"End", 1, {kEnd}, 96},
        {"Home", 50, {kHome}, 1},
        {"PgDn five times", 1, {kPgDn, kPgDn, kPgDn, kPgDn, kPgDn}, 101},
        {"PgDn at 101", 101, {kPgDn}, 101},
        {"PgUp from 15", 15, {kPgUp}, 1},
        {"PgUp from 50", 50, {kPgUp}, 30},
        {"Down at the end", 115, {kDown, kDown, kDown}, 116},
        {"Up at the start", 2, {kUp, kUp}, 1},
    });
    EXPECT_EQ(hl::bells(), 0);
}

// An unchanged top line alone would not prove that a key did nothing. The mark on the screen shows
// that no redraw took place either, and run is avoided because its own paint would come after the
// mark.
TEST_F(KeyLoop, MovesAtTheirBoundsDoNothingAtAll) {
    const std::vector<In> bounds[] = {{kUp}, {kLeft}, {kRight}, {In::ext(sc::CtrlPgDn)}, {In::ext(sc::CtrlPgUp)}};
    for (const auto& keys : bounds) {
        vs().TopLine = 1;
        for (const In& k : keys) hl::key(k.text);
        hl::key("\x1b");
        mark_screen();
        // Ctrl-PgDn and Ctrl-PgUp return 1 and -1 when there is a file to go to. The 0 shows that
        // they were passed over here and Esc ended the loop.
        EXPECT_EQ(tavi::KEYLOOP(), 0);
        EXPECT_FALSE(redrawn());
    }
    vs().TopLine = 116;
    hl::ext(sc::Down);
    hl::ext(sc::PgDn);
    hl::key("\x1b");
    mark_screen();
    tavi::KEYLOOP();
    EXPECT_FALSE(redrawn());
    EXPECT_EQ(hl::bells(), 0);
}

// The last left column is the widest line minus 79, which puts the line's end on column 80: 100
// gives 21, and 80 gives 1. Tab and Shift-Tab move 8 columns, so Tab from 17 would reach 25 and
// stops at 21, and Shift-Tab from 5 would reach -3 and stops at 1. A widest line of 70000 would
// allow 69921, more than a 16-bit column holds, so 32767 is the limit.
TEST_F(KeyLoop, ColumnsAtWidestLines80And100) {
    struct Case {
        std::int32_t widest;
        int left;
        std::vector<In> keys;
        int expected;
    } cases[] = {
        {80, 1, {kRight}, 1},        {80, 1, {"\t"}, 1},         {80, 1, {kCtrlRight}, 1},
        {100, 1, std::vector<In>(25, kRight), 21},               {100, 17, {"\t"}, 21},
        {100, 1, {kCtrlRight}, 21},  {100, 5, {"\t"}, 13},       {100, 21, {kShiftTab}, 13},
        {100, 5, {kShiftTab}, 1},    {100, 21, {kCtrlLeft}, 1},  {100, 3, {kLeft, kLeft, kLeft}, 1},
        {70000, 1, {kCtrlRight}, 32767},                          {70000, 32767, {kRight, "\t"}, 32767},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "widest " << c.widest << " from " << c.left);
        // The width is set by hand and not by loading such a document, as the moves depend on this
        // number alone.
        vs().WidestLine = c.widest;
        vs().LeftColumn = static_cast<std::int16_t>(c.left);
        run(c.keys);
        EXPECT_EQ(vs().LeftColumn, c.expected);
    }
}

TEST_F(KeyLoop, MarksInBothOrders) {
    struct Case {
        const char* name;
        std::vector<std::pair<int, In>> steps;   // top line, key
        int first, last;
    } cases[] = {
        {"bottom then top", {{1, In::alt('B')}, {50, In::alt('M')}}, 23, 50},
        {"top then bottom", {{50, In::alt('M')}, {1, In::alt('B')}}, 23, 50},
        {"bottom near the end", {{110, In::alt('B')}}, 116, 116},
        {"top alone", {{7, In::alt('M')}}, 7, 7},
        {"unmark", {{7, In::alt('M')}, {9, In::alt('U')}}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Marks outlive a run, so the case before has to be cleared away.
        vs().MarkFirst = vs().MarkLast = 0;
        for (const auto& [top, key] : c.steps) {
            vs().TopLine = static_cast<std::int16_t>(top);
            // One run for each step, because the top line is changed by hand between the two keys.
            run({key});
        }
        EXPECT_EQ(vs().MarkFirst, c.first);
        EXPECT_EQ(vs().MarkLast, c.last);
    }
}

// Every answer, empty or not, ends with a redraw.
TEST_F(KeyLoop, LinePrompt) {
    expect_top_lines({
        {"+ 5 at 114", 114, {"+", "5", kEnter}, 116},
        {"- 500", 60, {"-", "5", "0", "0", kEnter}, 1},
        {"- 10", 60, {"-", "1", "0", kEnter}, 50},
        {"G 0", 60, {"G", "0", kEnter}, 60},
        {"G 117", 60, {"G", "1", "1", "7", kEnter}, 60},
        {"g 70000 never wraps", 60, {"g", "7", "0", "0", "0", "0", kEnter}, 60},
        {"+ 99999", 60, {"+", "9", "9", "9", "9", "9", kEnter}, 116},
        {"# with blanks", 60, {"#", " ", " ", "1", "2", kEnter}, 12},
        {"G letters", 60, {"G", "a", "b", kEnter}, 60},
        {"G 2.5 goes to the even 2", 60, {"G", "2", ".", "5", kEnter}, 2},
        {"Esc in the field", 60, {"G", "5", "\x1b"}, 60},
        {"empty answer", 60, {"G", kEnter}, 60},
    });
}

TEST_F(KeyLoop, SearchPromptKeepsOrRaisesTheCase) {
    std::vector<std::string> lines = numbered_lines(116);
    lines[99] = "a Copy of it";
    load(lines);
    const In message_time = In::wait(3);   // keys typed during a message are dropped
    // The pause comes last so that the Esc added by run arrives after the message. Typed during
    // it, the Esc would be dropped and the loop would not end.
    run({"/", "c", "o", "p", "y", kEnter, message_time});
    EXPECT_EQ(vs().SearchText, "copy");
    EXPECT_EQ(vs().IgnoreCase, 0);
    EXPECT_EQ(hl::bells(), 1);
    EXPECT_EQ(vs().FoundLine, 1);   // the new search set it before searching
    // The help text covers the document, and the next run paints the document again before its
    // keys are read.
    tavi::help_text();
    EXPECT_EQ(row(17), padded_row("Last search text was \"copy\", found at line 1"));
    run({"F", "c", "o", "p", "y", kEnter});
    EXPECT_EQ(vs().SearchText, "COPY");
    EXPECT_EQ(vs().IgnoreCase, -1);
    EXPECT_EQ(vs().FoundLine, 100);
    // The hit is placed three lines below the top, 100 - 3 = 97, which is row 5 of the screen. The
    // C of "Copy" is its third column.
    EXPECT_EQ(vs().TopLine, 97);
    // The redraw shows the hit in the found colours.
    EXPECT_EQ(attr(5, 3), kFoundAttr);
    tavi::help_text();
    EXPECT_EQ(row(17), padded_row("Last search text was \"COPY\", found at line 100"));
    // F3 and F9 before any search do nothing; here F3 finds no further hit.
    run({In::ext(sc::F3), message_time});
    // The count runs on through the test: one bell for the failed "copy" and one for F3.
    EXPECT_EQ(hl::bells(), 2);
    EXPECT_EQ(vs().FoundLine, 100);
}

TEST_F(KeyLoop, ANewSearchThatFindsNothingHighlightsNothing) {
    std::vector<std::string> lines = numbered_lines(116);
    lines[0] = "first line, long enough to hold the old column";
    lines[99] = "xx needle";
    load(lines);
    const In message_time = In::wait(3);
    run({"f", "n", "e", "e", "d", "l", "e", kEnter});
    ASSERT_EQ(vs().FoundLine, 100);
    ASSERT_EQ(vs().FoundColumn, 4);
    run({"f", "q", "q", "q", kEnter, message_time, kHome});
    EXPECT_EQ(vs().FoundLine, 1);
    EXPECT_EQ(vs().TopLine, 1);
    // The whole row is looked at, so a highlight at another column than the old one fails too.
    for (int col = 1; col <= 80; ++col) EXPECT_NE(attr(2, col), kFoundAttr) << "column " << col;
}

TEST_F(KeyLoop, F3AndF9BeforeAnySearchDoNothing) {
    run({In::ext(sc::F3), In::ext(sc::F9)});
    EXPECT_EQ(hl::bells(), 0);
    EXPECT_EQ(vs().TopLine, 1);
}

// Alt-E switches between 20 and the larger row mode of the adapter, and on a CGA it stays at 20.
// The screen has five rows more than the row mode: 25, 43 or 50.
TEST_F(KeyLoop, RowModesByAdapter) {
    struct Case {
        pf::Adapter adapter;
        int first, second;
    } cases[] = {
        {pf::Adapter::CGA, 20, 20},
        {pf::Adapter::EGA, 38, 20},
        {pf::Adapter::VGA, 45, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.adapter));
        start({c.adapter, 0});
        load(numbered_lines(116));
        // A glyph of its own is loaded for a character of the logo, to see that the mode set drops
        // the glyph but leaves the logo text alone.
        pf::screen().load_glyph(0xDD, pf::Glyph{});
        vs().LogoText = " \xDD ";
        run({In::alt('E')});
        EXPECT_EQ(vs().RowMode, c.first);
        EXPECT_FALSE(pf::screen().glyph_loaded(0xDD));   // the mode set's ROM font
        EXPECT_EQ(vs().LogoText, " \xDD ");
        EXPECT_EQ(pf::screen().rows(), c.first + 5);
        EXPECT_EQ(row(c.first + 5).substr(0, 4), "==Te");   // redrawn in the new mode
        EXPECT_EQ(row(c.first + 4), padded_row("Line " + std::to_string(c.first + 3)));
        run({In::alt('E')});
        EXPECT_EQ(vs().RowMode, c.second);
        EXPECT_EQ(pf::screen().rows(), c.second + 5);
    }
}

TEST_F(KeyLoop, RulerKeyOtherKeysAndLeaving) {
    run({In::alt('R')});
    EXPECT_EQ(vs().RulerOn, 1);
    EXPECT_EQ(row(1)[8], '1');
    run({In::alt('R')});
    EXPECT_EQ(vs().RulerOn, 0);
    EXPECT_EQ(row(1), kKeyBar);
    // Neither key has a use in the loop, and each rings the bell once.
    run({"z", In::ext(sc::F5)});
    EXPECT_EQ(hl::bells(), 2);
    vs().FileCount = 3;
    vs().FileIndex = 2;
    // With file 2 of 3 there is a neighbour on both sides. The loop ends by itself and returns the
    // step to it, so no Esc is queued.
    EXPECT_EQ(run({In::ext(sc::CtrlPgDn)}, false), 1);
    EXPECT_EQ(run({In::ext(sc::CtrlPgUp)}, false), -1);
    hl::key("x");   // left over from nothing: the loop ended at once
    // The x is still queued because the loop did not read on, and it is removed here.
    pf::kb::discard();
}

// A prompt and its field as they stand while the user types.
TEST_F(KeyLoop, PromptsStandOnTheStatusRow) {
    struct Case {
        const char* key;
        std::string prompt;
        int column;
    } cases[] = {
        {"G", "Goto which line? ", 18},
        {"#", "Goto which line? ", 18},
        {"+", "Number of lines? ", 18},
        {"-", "Number of lines? ", 18},
        {"/", "Search for what character string? ", 35},
        {"\\", "Search for what character string? ", 35},
    };
    constexpr int kStatusCursorAttr = 0x07;   // the status colours exchanged
    // The script stops in the middle of the answer. With no key left the wait would never end, so
    // the hook throws and the prompt stays on the screen to be read.
    pf::set_end_hook(throw_end);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        hl::key(c.key);
        hl::key("7");
        // The case before ended in the middle of its prompt, so the status row is painted anew.
        tavi::PAINTSCR(vs().TopLine);
        EXPECT_THROW(tavi::KEYLOOP(), Ended);
        EXPECT_EQ(row(25), padded_row(c.prompt + "7"));
        // The field starts right after the prompt: "Goto which line? " has 17 characters, so
        // column 18. The 7 stands there, and the cursor is one column further on.
        ASSERT_EQ(static_cast<int>(c.prompt.size()) + 1, c.column);
        for (int col = 1; col <= 80; ++col)
            EXPECT_EQ(attr(25, col), col == c.column + 1 ? kStatusCursorAttr : kStatusAttr) << col;
    }
    // Taken out again, so that a later test does not meet this exception.
    pf::set_end_hook(nullptr);
}

TEST_F(KeyLoop, FindLabelAsksForATextThatIgnoresCase) {
    start_mouse();
    std::vector<std::string> lines = numbered_lines(116);
    lines[39] = "a Copy of it";
    load(lines);
    // Clicks count rows and columns from 0, while mouse_bar_key counts columns from 1. This is
    // therefore column 61 of the bar.
    hl::click(0, 60);   // [Find]
    // Gives the loop time to take the click and open the prompt before the letters arrive.
    hl::pause(0.05);
    for (const char* k : {"c", "o", "p", "y", "\r", "\x1b"}) hl::key(k);
    tavi::PAINTSCR(vs().TopLine);
    EXPECT_EQ(tavi::KEYLOOP(), 0);
    EXPECT_EQ(vs().SearchText, "COPY");
    EXPECT_EQ(vs().IgnoreCase, -1);
    EXPECT_EQ(vs().FoundLine, 40);
    EXPECT_EQ(vs().TopLine, 37);
}

// The interpreter is started with no command, and the screen comes back.
TEST_F(KeyLoop, DosShellRunsTheInterpreterWhenAllowed) {
    const std::string log = world_->root() + "/shell.log";
    const std::string script = world_->root() + "/comspec.sh";
    // The script adds a line with the number of its arguments to the log. One line reading "start
    // 0" therefore proves a single start with no command.
    std::ofstream(script) << "#!/bin/sh\necho \"start $#\" >> '" << log << "'\n";
    // Without execute permission the script could not be started as a program.
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    testing_dos::EnvVar comspec("COMSPEC", script);
    for (char key : {'J', 'G'}) {
        SCOPED_TRACE(key);
        // The script appends to the log, so the line from the first key would otherwise still be
        // there for the second.
        std::filesystem::remove(log);
        vs().TopLine = 30;
        hl::alt(key);
        hl::key("\x1b");
        mark_screen();
        tavi::KEYLOOP();
        EXPECT_EQ(testing_dos::read_host_file(log), "start 0\n");
        EXPECT_TRUE(redrawn());
        EXPECT_EQ(row(2), padded_row("Line 30"));
        EXPECT_EQ(row(25).substr(0, 4), "==Te");
    }
    EXPECT_EQ(hl::bells(), 0);
}

// With DosAllowed at 0 the key rings the bell, and the screen is not even redrawn.
TEST_F(KeyLoop, DosShellOnlyWhenAllowed) {
    vs().DosAllowed = 0;
    hl::alt('J');
    hl::key("\x1b");
    mark_screen();
    tavi::KEYLOOP();
    EXPECT_EQ(hl::bells(), 1);
    EXPECT_FALSE(redrawn());
}

// A label for a plain key gives its character code, such as 27 for [Esc] and 'f' for [Find]. One
// for an extended key gives the scan code made negative, such as -81 for [PgDn], so the two kinds
// cannot be confused. A blank between labels gives 0.
TEST_F(KeyLoop, MouseBarColumns) {
    const std::pair<int, int> labels[] = {{4, -59}, {12, -59}, {14, 27},  {18, 27},  {20, -50}, {28, -48},
                                          {36, -46}, {44, -73}, {51, -81}, {58, 'f'}, {65, -61}, {69, -61},
                                          {71, -75}, {73, -77}, {75, -72}, {77, -80}, {13, 0},   {72, 0}};
    for (const auto& [col, key] : labels) EXPECT_EQ(tavi::mouse_bar_key(col), key) << col;
}

// The two clicks that count move 20 lines and 1 line, so the top line goes from 1 to 22.
TEST_F(KeyLoop, ClicksOnTheMouseBar) {
    start_mouse();
    const std::pair<int, int> clicks[] = {
        {0, 52},   // [PgDn]
        {0, 12},   // the blank between [F1=Help] and [Esc]: nothing
        {5, 52},   // a document row: nothing
        {0, 76},   // down arrow
        {0, 15},   // [Esc]
    };
    // No Esc key is queued, so the loop can end only through the click on the [Esc] label.
    for (const auto& [r, c] : clicks) {
        hl::click(r, c);
        hl::pause(0.05);
    }
    tavi::PAINTSCR(vs().TopLine);
    EXPECT_EQ(tavi::KEYLOOP(), 0);
    EXPECT_EQ(vs().TopLine, 22);
    EXPECT_EQ(hl::bells(), 0);
}

TEST_F(KeyLoop, RightClickLeavesAlsoWithALeftClick) {
    start_mouse();
    // The last two arguments are the left and the right button. No key follows, so the release of
    // both has to end the loop.
    hl::mouse(3, 3, true, true);
    hl::mouse(3, 3, false, false);
    tavi::PAINTSCR(vs().TopLine);
    EXPECT_EQ(tavi::KEYLOOP(), 0);
    // A right button that is only held does nothing.
    hl::mouse(3, 3, false, true);
    // PgDn still works after the held button, which shows that the loop went on: 1 + 20 = 21.
    hl::key(In::ext(sc::PgDn).text);
    hl::key("\x1b");
    EXPECT_EQ(tavi::KEYLOOP(), 0);
    EXPECT_EQ(vs().TopLine, 21);
}

// The Ruler covers the top bar, so a click where [PgDn] would stand must not move the document.
TEST_F(KeyLoop, ClicksDoNothingWhileTheRulerShows) {
    start_mouse();
    vs().RulerOn = 1;
    hl::click(0, 52);
    hl::key("\x1b");
    tavi::PAINTSCR(vs().TopLine);
    tavi::KEYLOOP();
    EXPECT_EQ(vs().TopLine, 1);
}

// A click on the MouseBar while a prompt or the Ruler is up is made on what
// that shows: it fires nothing once the prompt or the Ruler has gone.
TEST_F(KeyLoop, PressesMadeWhileAPromptOrTheRulerWasUpDoNotFireLater) {
    struct Case {
        const char* name;
        std::vector<In> before;   // keys before the click
        int click_col;
        std::vector<In> after;
        int top;
    };
    const Case cases[] = {
        {"[Find] during the search prompt", {"f"}, 60, {"c", "o", "p", "y", kEnter}, 37},
        {"[PgDn] during the line prompt", {"#"}, 52, {"5", "0", kEnter}, 50},
        {"[PgDn] under the Ruler", {In::alt('R')}, 52, {In::alt('R')}, 1},
    };
    // A press that fires late may open another prompt, and the Esc would close that and not the
    // loop. The loop would then wait with nothing left to read, and the hook turns this into an
    // exception.
    pf::set_end_hook(throw_end);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start_mouse();
        std::vector<std::string> lines = numbered_lines(116);
        lines[39] = "a Copy of it";
        load(lines);
        hl::mouse(0, c.click_col);   // the pointer is on the bar before the prompt, too
        for (const In& i : c.before) hl::key(i.text);
        hl::pause(0.05);
        // This click comes while the prompt or the Ruler is up. Fired later, a [PgDn] would show
        // in the top line, as 70 instead of 50 or 21 instead of 1.
        hl::click(0, c.click_col);
        for (const In& i : c.after) hl::key(i.text);
        hl::pause(0.5);   // the loop consults the mouse before the next key
        hl::key("\x1b");
        tavi::PAINTSCR(vs().TopLine);
        // KEYLOOP returns -1, 0 or 1 in these tests, so -2 still standing means that it never
        // returned.
        std::int16_t result = -2;
        try {
            result = tavi::KEYLOOP();
        } catch (const Ended&) {
        }
        EXPECT_EQ(result, 0);
        EXPECT_EQ(vs().TopLine, c.top);
    }
    pf::set_end_hook(nullptr);
}

// Held for 0.5 seconds on [PgDn]: one screen at once, then one about every
// 0.15 seconds.
TEST_F(KeyLoop, HeldButtonRepeats) {
    // Screens turn at about 0, 0.15, 0.30 and 0.45 seconds, four within the half second, so the
    // top line ends at 1 + 4 * 20 = 81.
    struct Case {
        const char* name;
        // The second start lies 0.2 seconds before midnight. The timer falls to 0 while the button
        // is held, and the repeat must neither stall nor race.
        double timer_start;
    } cases[] = {{"by day", 10 * 3600}, {"across midnight", 86400 - 0.2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start_mouse();
        hl::set_timer(c.timer_start);
        hl::mouse(0, 52, true);
        hl::pause(0.5);
        hl::mouse(0, 52, false);
        // A second without the button gives a repeat that fails to stop the time to show itself.
        hl::pause(1.0);
        hl::key("\x1b");
        tavi::PAINTSCR(vs().TopLine);
        tavi::KEYLOOP();
        EXPECT_EQ(vs().TopLine, 1 + 4 * 20);
    }
}

TEST_F(KeyLoop, HelpAndMemoryScreensReturnAfterAKeyOrTheirTime) {
    vs().TopLine = 30;
    const double before = hl::now();
    hl::ext(sc::F1);
    // The help screen gives up by itself after 6000 seconds, so the Esc one second later reaches
    // the key loop. If the help were still waiting, it would use up the Esc, and the loop would
    // not end.
    hl::pause(6001);
    hl::key("\x1b");
    tavi::KEYLOOP();
    EXPECT_NEAR(hl::now() - before, 6001, 0.1);
    EXPECT_EQ(row(2).substr(0, 7), "Line 30");

    // The key that ends the wait is used up.
    hl::ext(104);   // Alt-F1
    // Without this pause the x would be dropped and the Esc would end the memory screen instead of
    // the loop.
    hl::pause(1);   // keys typed before the wait are dropped
    hl::key("x");
    hl::key("\x1b");
    tavi::KEYLOOP();
    // No bell means that the x did not reach the loop as a key without use.
    EXPECT_EQ(hl::bells(), 0);
    EXPECT_EQ(row(2).substr(0, 7), "Line 30");
}

class HelpScreen : public ViewerScreen {};

// The help text is built from the state in vs(), so the marks and the last search are simply set
// by hand. The marks are shown as they stand, though 9 lies beyond this document of five lines.
TEST_F(HelpScreen, AppendedDocumentIn25Rows) {
    load(numbered_lines(5));
    vs().LogoText = "\xdd\xde";
    vs().MarkFirst = 5;
    vs().MarkLast = 9;
    vs().SearchText = "COPY";
    vs().FoundLine = 3;
    tavi::help_text();
    EXPECT_EQ(row(1), padded_row(tavi::credit_line("\xdd\xde")));
    EXPECT_NE(row(1).find("7Q shells project"), std::string::npos);
    EXPECT_EQ(row(2), padded_row("  Up        move up one line              Alt-J or Alt-G jump to DOS"));
    EXPECT_EQ(row(4), "  Home/End  move to top/bottom of doc     Alt-B  mark bottom line for copy/print");
    EXPECT_EQ(row(5).substr(0, 30), "  PgUp/PgDn move screen's wort");
    EXPECT_EQ(row(13), padded_row("  F1        get this help screen"));
    EXPECT_EQ(row(14), padded_row("  Esc       leave program                 Ctrl-F page eject on printer"));
    EXPECT_EQ(row(15), std::string(80, ' '));
    EXPECT_EQ(row(16), padded_row("Lines marked:  5 to 9"));
    EXPECT_EQ(row(17), padded_row("Last search text was \"COPY\", found at line 3"));
    EXPECT_EQ(row(18), padded_row("  Pressing F3 will search for next occurrence of it, F9 for prior."));
    EXPECT_EQ(vs().LogoText, "\xdd\xde");
}

// With more than 25 rows the logo text is emptied, and the credit line gets a single blank in its
// place. With no marks and no search set, the two lines below the keys say so.
TEST_F(HelpScreen, In50RowsTheLogoTextIsEmptied) {
    load(numbered_lines(5));
    pf::screen().set_rows(50);
    vs().RowMode = 45;
    vs().LogoText = "\xdd\xde";
    tavi::help_text();
    EXPECT_EQ(vs().LogoText, "");
    EXPECT_EQ(row(1), padded_row(tavi::credit_line(" ")));
    EXPECT_EQ(row(16), padded_row("No lines are marked at this point."));
    EXPECT_EQ(row(17), padded_row("No search word in the queue."));
}

TEST_F(HelpScreen, ADocumentThatIsNoAppendedDocument) {
    load(numbered_lines(5));
    // A TextStart of 0 makes this a document of its own. The key table then starts four rows
    // lower, on row 6 instead of row 2, its F1 line also names the keys for the file list, and a
    // line with the document's name and size follows.
    vs().TextStart = 0;
    vs().DocumentName = "C:\\README.TXT";
    tavi::help_text();
    EXPECT_NE(row(2).find("7Q shells project"), std::string::npos);
    EXPECT_EQ(row(5), std::string(80, ' '));
    EXPECT_EQ(row(6), padded_row("  Up        move up one line              Alt-J or Alt-G jump to DOS"));
    EXPECT_EQ(row(17), padded_row("  F1        get this help screen          C-PgUp/C-PgDn prev/next file in list"));
    EXPECT_EQ(row(20), padded_row("Viewing C:\\README.TXT  (" + std::to_string(file_bytes_.size()) + " bytes)"));
}

// The figures depend on the run, so only their form is checked: a label of 25 characters, a blank
// in the place of the sign, then a digit.
TEST_F(HelpScreen, MemoryFigures) {
    tavi::memory_text();
    const char* labels[] = {"FRE(A)  (temp strings) = ", "FRE(-1) (far memory)   = ", "FRE(-2) (stack space)  = "};
    for (int i = 0; i < 3; ++i) {
        const std::string r = row(i + 1);
        ASSERT_EQ(r.substr(0, 25), labels[i]);
        EXPECT_EQ(r[25], ' ');
        // The cast is needed because isdigit is undefined for a negative char, which a byte above
        // 127 can be.
        EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(r[26]))) << r;
    }
}

}  // namespace
}  // namespace viewer_test
