// The viewer's key table and MouseBar through the key loop, one row per
// command: a start state on a small document of our own, the keys or clicks,
// and what must follow (view, marks, search fields, the prompt on the status
// row, the bell, a redraw or none).
#include <filesystem>
#include <fstream>
#include <algorithm>
#include <optional>

#include "SYSLIB/syslib.h"
#include "TAVIINCL/keyloop.h"
#include "TAVIINCL/paintscr.h"
#include "platform/pc/keyboard.h"
#include "viewer_screen_fixture.h"

namespace viewer_test {
namespace {

using tavi::vs;
namespace hl = pf::headless;
namespace sc = pf::scan;

struct Stuck {};   // the program's end while a wait can never be answered
// The end hook may not return, so it throws; the exception unwinds out of KEYLOOP and brings
// control back to check(), whatever the exit code was.
[[noreturn]] void stuck(int) { throw Stuck{}; }

// One scripted input: a key text, a left click on a cell (rows and columns
// from 1), or time passing.
struct In {
    // Empty for a click or a pause. script() tests pause first, then click_row, and sends the key
    // only when both are zero.
    std::string key;
    int click_row = 0, click_col = 0;
    double pause = 0;
    // Both constructors are implicit so that literals and ready-made inputs can share one braced
    // list. The const char* form is needed because a literal would otherwise take two user
    // conversions, to std::string and then to In, which a list element does not allow.
    In(const char* k) : key(k) {}
    In(std::string k) : key(std::move(k)) {}
};
In ext(int scan) { return In(pf::kb::ext(scan)); }
In alt(char c) { return In(pf::kb::ext(sc::alt_letter(c))); }
// The column comes first and the row defaults to 1, where the MouseBar stands; click(52, 2) is
// column 52 one row below it.
In click(int col, int row = 1) {
    In i("");
    i.click_row = row;
    i.click_col = col;
    return i;
}
// Time passing, so that the keys after it are not dropped as typed ahead
// of a wait (a not-found message, the help screen).
In message_time() {
    In i("");
    i.pause = 3;
    return i;
}
// The keys of a typed text followed by Enter.
std::vector<In> typed(const std::string& text, bool enter = true) {
    // Each character becomes an input of its own: typed("30") gives "3", "0" and Enter. With enter
    // false the prompt is left open, which the rows that check prompt text rely on.
    std::vector<In> keys = {};
    for (char c : text) keys.emplace_back(std::string(1, c));
    if (enter) keys.emplace_back("\r");
    return keys;
}
// The left side is taken by value, so a shared constant is copied and not extended. An operand of
// + cannot be a bare braced list, hence the spelled-out std::vector<In>{...} in the rows.
std::vector<In> operator+(std::vector<In> a, const std::vector<In>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

const In kUp = ext(sc::Up), kDown = ext(sc::Down), kPgUp = ext(sc::PgUp), kPgDn = ext(sc::PgDn),
         kHome = ext(sc::Home), kEnd = ext(sc::End), kLeft = ext(sc::Left), kRight = ext(sc::Right),
         kF3 = ext(sc::F3), kF9 = ext(sc::F9);

// The document: 60 lines, "Line k" unless said here; the widest line has 100
// characters. "needle" stands in lines 5 (column 90), 10 (column 3) and 30
// (column 1), "NEEDLE" in line 45 (column 5); "aa" twice in line 20 (columns
// 2 and 3, overlapping) and in line 50 (column 1).
constexpr int kLines = 60;

std::vector<std::string> document() {
    std::vector<std::string> lines = numbered_lines(kLines);
    lines[4] = std::string(89, '-') + "needle" + std::string(5, '-');
    lines[9] = "a needle";
    lines[19] = "baaad";
    lines[29] = "needle in line 30";
    lines[44] = "The NEEDLE";
    lines[49] = "aa";
    return lines;
}

const std::vector<In> kFindNeedle = std::vector<In>{"f"} + typed("needle");
const std::vector<In> kFindAa = std::vector<In>{"f"} + typed("aa");

// Negative, so it cannot be mistaken for a line or column a row expects. check() replaces it with
// the value saved after begin(), just before the keys run.
constexpr int kSame = -1000;   // the field as it was at the start
// For the found fields, which are compared only when a row names them.
constexpr int kAny = -2000;    // not checked
// Yes demands that the '@' put on the screen is gone, No that it is still there, and Any skips the
// question, as for rows that end in a prompt.
enum class Redraw { Yes, No, Any };

// Rows name only what differs from these defaults. Designated initializers must follow the order
// of declaration, so moving a field breaks the rows that name it along with its neighbours.
struct Row {
    const char* name = "";
    // The start state.
    int top = 1, left = 1, first = 0, last = 0;
    bool tall = false;                        // 50-row mode on a VGA
    // Optional, so that a row without a logo leaves LogoText as the start made it, which differs
    // from setting it to an empty text.
    std::optional<std::string> logo = {};     // the LogoText, when set
    std::int16_t dos = -1;                    // DosAllowed
    // Runs before the start state is set: it leaves a hit for F3 and F9 to go on from, while top,
    // left and the marks still come from the row.
    std::vector<In> search = {};              // run first, in a loop of its own
    // The keys or clicks.
    std::vector<In> keys = {};
    // What must follow.
    int want_top = kSame, want_left = kSame, want_first = kSame, want_last = kSame;
    int found_line = kAny, found_col = kAny;
    // Counted from just before the keys, so bells rung by the search beforehand do not matter.
    int bells = 0;
    Redraw redraw = Redraw::Yes;
    // A text here also changes how the row runs: no closing Esc is sent, and the loop must end
    // through Stuck.
    std::string prompt = {};                  // the status row while the loop waits in it
    std::optional<std::string> want_logo = {};
    // The row count of the screen; RowMode must be 5 less, so 25 goes with 20 and 50 with 45. A
    // row that starts tall and stays so has to say 50.
    int want_rows = 25, want_ruler = 0;
    std::string printed = {};                 // what the printer port got
    bool shell = false;                       // the interpreter ran, the notice on screen
    // Set for the [Esc] clicks: no further Esc is sent, and the check for an empty script is
    // skipped.
    bool leaves = false;                      // the keys end the loop themselves
};

// check() takes the rows one at a time: begin() builds a new start state, script() queues the
// inputs, KEYLOOP uses them up, and the resulting state is compared.
class KeyTable : public ViewerScreen {
protected:
    void TearDown() override {
        // The hook is global, not part of the fixture object. Left in place, stuck() could throw
        // in whatever runs next.
        pf::set_end_hook(nullptr);
        ViewerScreen::TearDown();
    }

    // Only queues the inputs; nothing handles them until KEYLOOP runs. The whole script must
    // therefore be in place before the loop is called.
    static void script(const std::vector<In>& inputs) {
        for (const In& i : inputs) {
            if (i.pause > 0) {
                hl::pause(i.pause);
            } else if (i.click_row > 0) {
                // Rows give cells from 1 and the headless screen counts from 0, so click(14)
                // arrives as row 0, column 13.
                hl::click(i.click_row - 1, i.click_col - 1);
                // Puts a little time between the click and what follows it, such as the text typed
                // after a click on [Find].
                hl::pause(0.05);
            } else {
                hl::key(i.key);
            }
        }
    }

    // The order matters: the document is loaded first, then the settings are made, then the
    // earlier search runs, and the view and marks are set last.
    void begin(const Row& r, bool mouse) {
        start({pf::Adapter::VGA, mouse ? 2 : 0});
        load(document());
        if (mouse) {
            std::int16_t buttons = 0;
            tavi::MOUINIT(buttons);
            vs().TopBarText = tavi::mouse_bar();
        }
        // Screen rows and RowMode have to change together, since the status row is found as
        // RowMode + 5: 45 + 5 is row 50.
        if (r.tall) {
            pf::screen().set_rows(50);
            vs().RowMode = 45;
        }
        vs().DosAllowed = r.dos;
        // The printer port is a file on the test's drive C, so check() can read back the bytes
        // sent to it.
        vs().PrinterPort = "C:\\EJECT.TXT";
        if (r.logo) vs().LogoText = *r.logo;
        shell_log_ = world_->root() + "/shell.log";
        const std::string comspec = world_->root() + "/comspec.sh";
        std::ofstream(comspec) << "#!/bin/sh\necho \"ran $#\" >> '" << shell_log_ << "'\n";
        // The script needs execute permission to be started as a program.
        std::filesystem::permissions(comspec, std::filesystem::perms::owner_all);
        ::setenv("COMSPEC", comspec.c_str(), 1);
        if (!r.search.empty()) {
            // The added Esc ends this first loop, so that KEYLOOP returns 0 and the row's own keys
            // get a loop of their own.
            script(r.search + std::vector<In>{"\x1b"});
            tavi::PAINTSCR(vs().TopLine);
            ASSERT_EQ(tavi::KEYLOOP(), 0);
        }
        vs().TopLine = static_cast<std::int16_t>(r.top);
        vs().LeftColumn = static_cast<std::int16_t>(r.left);
        vs().MarkFirst = static_cast<std::int16_t>(r.first);
        vs().MarkLast = static_cast<std::int16_t>(r.last);
    }

    void check(const std::vector<Row>& rows, bool mouse) {
        for (const Row& r : rows) {
            SCOPED_TRACE(r.name);
            begin(r, mouse);
            // A copy, taken after begin(), so it already holds the row's top, left and marks. It
            // is what kSame stands for.
            const tavi::ViewState before = vs();
            const int bells = hl::bells();
            script(r.keys);
            const bool waits = !r.prompt.empty();
            // The Esc that ends the loop once the row's keys are used up. The row named "Esc" has
            // no keys and tests just this one.
            if (!waits && !r.leaves) hl::key("\x1b");
            tavi::PAINTSCR(vs().TopLine);
            // Must come after PAINTSCR, which would wipe it out. The document has no '@', so a
            // repaint cannot put one back by chance.
            pf::screen().put_char(10, 40, '@');   // only a redraw clears it
            // Set for rows without a prompt too: a wait nobody expected then fails the row through
            // Stuck.
            pf::set_end_hook(stuck);
            if (waits) {
                // The keys run out inside the prompt, and the hook's exception is the way out of
                // that wait. Nothing has erased the status row by then, so the prompt and the
                // typed text can be read from it.
                EXPECT_THROW(tavi::KEYLOOP(), Stuck);
                // RowMode + 5 is the last screen row, 25 or 50. Comparing the padded row also
                // catches characters left over behind the prompt.
                EXPECT_EQ(row(vs().RowMode + 5), padded_row(r.prompt));
            } else {
                std::int16_t result = 0;
                EXPECT_NO_THROW(result = tavi::KEYLOOP());
                EXPECT_EQ(result, 0);
                if (!r.leaves) {
                    EXPECT_TRUE(hl::script_empty());   // every key was read
                }
            }
            pf::set_end_hook(nullptr);
            // For example, "G 61, beyond the end" starts at top 7 and names no want_top, so
            // TopLine must still be 7.
            const auto same = [](int want, int was) { return want == kSame ? was : want; };
            EXPECT_EQ(vs().TopLine, same(r.want_top, before.TopLine));
            EXPECT_EQ(vs().LeftColumn, same(r.want_left, before.LeftColumn));
            EXPECT_EQ(vs().MarkFirst, same(r.want_first, before.MarkFirst));
            EXPECT_EQ(vs().MarkLast, same(r.want_last, before.MarkLast));
            if (r.found_line != kAny) { EXPECT_EQ(vs().FoundLine, r.found_line); }
            if (r.found_col != kAny) { EXPECT_EQ(vs().FoundColumn, r.found_col); }
            EXPECT_EQ(hl::bells() - bells, r.bells);
            // The left side is true when the '@' was painted over; it has to agree with whether
            // the row expects a redraw.
            if (r.redraw != Redraw::Any) { EXPECT_EQ(pf::screen().cell(10, 40).ch != '@', r.redraw == Redraw::Yes); }
            if (r.want_logo) { EXPECT_EQ(vs().LogoText, *r.want_logo); }
            EXPECT_EQ(pf::screen().rows(), r.want_rows);
            EXPECT_EQ(vs().RowMode, r.want_rows - 5);
            EXPECT_EQ(vs().RulerOn, r.want_ruler);
            // Compared for rows without printing too, where the expected text is empty, so stray
            // output to the printer fails them.
            EXPECT_EQ(testing_dos::read_host_file(world_->host('C', "EJECT.TXT")), r.printed);
            // Exactly one line when the shell was to run, and nothing otherwise, as for the
            // refused Alt-J and Alt-G.
            EXPECT_EQ(testing_dos::read_host_file(shell_log_), r.shell ? "ran 0\n" : "");
            if (r.shell) {
                // The notice at the start of a row, over what the row held.
                EXPECT_NE(hl::released_screen().find("\nType EXIT to return to TAVI"), std::string::npos)
                    << hl::released_screen();
            }
            if (r.redraw == Redraw::Yes && !waits) {
                // The redraw shows the top line, from the left column, in the second row.
                const std::string top = document().at(static_cast<std::size_t>(vs().TopLine - 1));
                EXPECT_EQ(row(2), padded_row(top.substr(std::min<std::size_t>(top.size(), vs().LeftColumn - 1))));
            }
            ::unsetenv("COMSPEC");
        }
    }

    // Set anew by begin() for each row, under that row's world, and read by check().
    std::string shell_log_;
};

TEST_F(KeyTable, EveryKeyOfTheTable) {
    const std::string copy_prompt = "COPY <F>ile or <S>creen (F, S, or Esc)? ";
    const std::string copy_marked_prompt = "COPY <F>ile, <M>arked text, or <S>creen (F, M, S, or Esc)? ";
    const std::string search_prompt = "Search for what character string? ";
    // Sent without Enter, so the field stays open. Once it is full, each further letter replaces
    // the last one: 20 places hold a to s and then y. In the same way 1234567 in 5 places reads
    // 12347.
    const std::vector<In> letters25 = typed("abcdefghijklmnopqrstuvwxy", false);
    const std::string eject = "\f\r\n";
    const std::vector<Row> rows = {
        // Lines.
        {.name = "Up", .top = 7, .keys = {kUp}, .want_top = 6},
        {.name = "Up at line 1", .top = 1, .keys = {kUp}, .redraw = Redraw::No},
        {.name = "Down", .top = 59, .keys = {kDown}, .want_top = 60},
        {.name = "Down at the last line", .top = 60, .keys = {kDown}, .redraw = Redraw::No},
        {.name = "PgUp from 22", .top = 22, .keys = {kPgUp}, .want_top = 2},
        {.name = "PgUp from 21", .top = 21, .keys = {kPgUp}, .want_top = 1},
        {.name = "PgUp from 20, the row count", .top = 20, .keys = {kPgUp}, .want_top = 1},
        {.name = "PgUp from 1", .top = 1, .keys = {kPgUp}, .want_top = 1},
        {.name = "PgDn from 1", .top = 1, .keys = {kPgDn}, .want_top = 21},
        {.name = "PgDn from 40, the last that moves", .top = 40, .keys = {kPgDn}, .want_top = 60},
        {.name = "PgDn from 41", .top = 41, .keys = {kPgDn}, .redraw = Redraw::No},
        {.name = "Home", .top = 33, .keys = {kHome}, .want_top = 1},
        {.name = "End", .top = 3, .keys = {kEnd}, .want_top = 40},
        // Columns (widest line 100).
        {.name = "Left", .left = 5, .keys = {kLeft}, .want_left = 4},
        {.name = "Left at column 1", .keys = {kLeft}, .redraw = Redraw::No},
        {.name = "Right", .left = 20, .keys = {kRight}, .want_left = 21},
        {.name = "Right at column 21", .left = 21, .keys = {kRight}, .redraw = Redraw::No},
        {.name = "Tab", .left = 5, .keys = {"\t"}, .want_left = 13},
        {.name = "Tab near the far right", .left = 17, .keys = {"\t"}, .want_left = 21},
        {.name = "Shift-Tab", .left = 10, .keys = {ext(sc::ShiftTab)}, .want_left = 2},
        {.name = "Shift-Tab below 9", .left = 8, .keys = {ext(sc::ShiftTab)}, .want_left = 1},
        {.name = "Ctrl-Left", .left = 15, .keys = {ext(sc::CtrlLeft)}, .want_left = 1},
        {.name = "Ctrl-Right", .left = 3, .keys = {ext(sc::CtrlRight)}, .want_left = 21},
        // The line prompt.
        {.name = "G 30", .top = 7, .keys = std::vector<In>{"G"} + typed("30"), .want_top = 30},
        {.name = "g 30", .top = 7, .keys = std::vector<In>{"g"} + typed("30"), .want_top = 30},
        {.name = "# 30", .top = 7, .keys = std::vector<In>{"#"} + typed("30"), .want_top = 30},
        {.name = "+ 5", .top = 7, .keys = std::vector<In>{"+"} + typed("5"), .want_top = 12},
        {.name = "- 5", .top = 7, .keys = std::vector<In>{"-"} + typed("5"), .want_top = 2},
        {.name = "G 61, beyond the end", .top = 7, .keys = std::vector<In>{"G"} + typed("61")},
        {.name = "G prompt, 7 digits in a 5-wide field",
         .keys = std::vector<In>{"G"} + typed("1234567", false),
         .redraw = Redraw::Any,
         .prompt = "Goto which line? 12347"},
        {.name = "+ prompt",
         .keys = std::vector<In>{"+"} + typed("1234567", false),
         .redraw = Redraw::Any,
         .prompt = "Number of lines? 12347"},
        // Searches: a new one, then F3 and F9 walking the hits both ways.
        {.name = "f needle", .keys = kFindNeedle, .want_top = 2, .want_left = 16, .found_line = 5, .found_col = 90},
        {.name = "F needle", .keys = std::vector<In>{"F"} + typed("needle"), .want_top = 2, .want_left = 16,
         .found_line = 5, .found_col = 90},
        {.name = "\\ needle", .keys = std::vector<In>{"\\"} + typed("needle"), .want_top = 2, .want_left = 16,
         .found_line = 5, .found_col = 90},
        {.name = "/ NEEDLE keeps the case", .keys = std::vector<In>{"/"} + typed("NEEDLE"), .want_top = 42,
         .want_left = 1, .found_line = 45, .found_col = 5},
        {.name = "search prompt, 25 letters in a 20-wide field",
         .keys = std::vector<In>{"/"} + letters25,
         .redraw = Redraw::Any,
         .prompt = search_prompt + "abcdefghijklmnopqrsy"},
        {.name = "F3 once", .search = kFindNeedle, .keys = {kF3}, .want_top = 7, .want_left = 1, .found_line = 10,
         .found_col = 3},
        {.name = "F3 three times",
         .search = kFindNeedle,
         .keys = {kF3, kF3, kF3},
         .want_top = 42,
         .want_left = 1,
         .found_line = 45,
         .found_col = 5},
        {.name = "F3 past the last hit",
         .search = kFindNeedle,
         .keys = {kF3, kF3, kF3, kF3, message_time()},
         .want_top = 42,
         .want_left = 1,
         .found_line = 45,
         .found_col = 5,
         .bells = 1},
        {.name = "F9 back from the last hit",
         .search = kFindNeedle,
         .keys = {kF3, kF3, kF3, kF9},
         .want_top = 27,
         .want_left = 1,
         .found_line = 30,
         .found_col = 1},
        {.name = "F9 back to the first hit",
         .search = kFindNeedle,
         .keys = {kF3, kF3, kF3, kF9, kF9, kF9},
         .want_top = 2,
         .want_left = 16,
         .found_line = 5,
         .found_col = 90},
        {.name = "F9 before the first hit",
         .search = kFindNeedle,
         .keys = {kF9, message_time()},
         .want_top = 1,
         .want_left = 1,
         .found_line = 5,
         .found_col = 90,
         .bells = 1},
        {.name = "F3 to an overlapping hit one byte on", .search = kFindAa, .keys = {kF3}, .want_top = 17,
         .want_left = 1, .found_line = 20, .found_col = 3},
        {.name = "F3 from the overlapping hit", .search = kFindAa, .keys = {kF3, kF3}, .want_top = 47,
         .want_left = 1, .found_line = 50, .found_col = 1},
        {.name = "F9 from line 50", .search = kFindAa, .keys = {kF3, kF3, kF9}, .want_top = 17, .want_left = 1,
         .found_line = 20, .found_col = 3},
        // Marks.
        {.name = "Alt-M", .top = 10, .keys = {alt('M')}, .want_first = 10, .want_last = 10},
        {.name = "Alt-B", .top = 10, .keys = {alt('B')}, .want_first = 32, .want_last = 32},
        {.name = "Alt-B near the end", .top = 50, .keys = {alt('B')}, .want_first = 60, .want_last = 60},
        {.name = "Alt-M below the marks", .top = 40, .first = 5, .last = 20, .keys = {alt('M')}, .want_first = 20,
         .want_last = 40},
        {.name = "Alt-B above the marks", .top = 1, .first = 30, .last = 40, .keys = {alt('B')}, .want_first = 23,
         .want_last = 30},
        {.name = "Alt-U", .first = 5, .last = 20, .keys = {alt('U')}, .want_first = 0, .want_last = 0},
        // Copy and print.
        {.name = "Alt-C", .keys = {alt('C')}, .redraw = Redraw::Any, .prompt = copy_prompt},
        {.name = "Alt-D", .keys = {alt('D')}, .redraw = Redraw::Any, .prompt = copy_prompt},
        {.name = "Alt-D with marks", .first = 3, .last = 4, .keys = {alt('D')}, .redraw = Redraw::Any,
         .prompt = copy_marked_prompt},
        {.name = "Alt-P", .keys = {alt('P')}, .redraw = Redraw::Any,
         .prompt = "PRINT <F>ile or <S>creen (F, S, or Esc)? "},
        {.name = "Alt-C file name, 45 letters in a 40-wide field",
         .keys = std::vector<In>{alt('C'), "f"} + typed(std::string(39, 'n') + "abcdef", false),
         .redraw = Redraw::Any,
         .prompt = "Enter file name to write to? " + std::string(39, 'n') + "f"},
        {.name = "Alt-C then Esc", .keys = {alt('C'), "\x1b"}},
        {.name = "Ctrl-F", .keys = {"\x06"}, .redraw = Redraw::No, .printed = eject},
        {.name = "Ctrl-P", .keys = {"\x10"}, .redraw = Redraw::No, .printed = eject},
        // DOS shell.
        {.name = "Alt-J", .top = 9, .keys = {alt('J')}, .shell = true},
        {.name = "Alt-G", .top = 9, .keys = {alt('G')}, .shell = true},
        {.name = "Alt-J refused", .dos = 0, .keys = {alt('J')}, .bells = 1, .redraw = Redraw::No},
        {.name = "Alt-G refused", .dos = 0, .keys = {alt('G')}, .bells = 1, .redraw = Redraw::No},
        // Screen.
        {.name = "Alt-E", .top = 9, .keys = {alt('E')}, .want_rows = 50},
        {.name = "Alt-E from 50 rows", .tall = true, .keys = {alt('E')}},
        {.name = "Alt-R", .keys = {alt('R')}, .want_ruler = 1},
        {.name = "Alt-R twice", .keys = {alt('R'), alt('R')}},
        // The help screen empties the LogoText in 50-row mode; the memory
        // screen leaves it. Either uses up the key that ends its wait.
        {.name = "F1 in 50 rows", .tall = true, .logo = "\xDD", .keys = {ext(sc::F1), message_time(), "z"}, .want_logo = "",
         .want_rows = 50},
        {.name = "Alt-F1 in 50 rows", .tall = true, .logo = "\xDD", .keys = {ext(sc::AltF1), message_time(), "z"},
         .want_logo = "\xDD", .want_rows = 50},
        // Leaving, and keys without a command.
        {.name = "Ctrl-PgDn with one file", .keys = {ext(sc::CtrlPgDn)}, .redraw = Redraw::No},
        {.name = "Ctrl-PgUp with one file", .keys = {ext(sc::CtrlPgUp)}, .redraw = Redraw::No},
        {.name = "Esc", .top = 9, .keys = {}, .redraw = Redraw::No},
        {.name = "z", .keys = {"z"}, .bells = 1, .redraw = Redraw::No},
        {.name = "F5", .keys = {ext(sc::F5)}, .bells = 1, .redraw = Redraw::No},
    };
    // Without a mouse, so the top bar keeps the text that the start gave it.
    check(rows, false);
}

// Each label of the MouseBar by its first and its last column; the cells
// between and after the labels do nothing.
TEST_F(KeyTable, EveryLabelOfTheMouseBar) {
    const std::string copy_prompt = "COPY <F>ile or <S>creen (F, S, or Esc)? ";
    const std::string search_prompt = "Search for what character string? ";
    const std::vector<Row> rows = {
        {.name = "[F1=Help] first", .tall = true, .logo = "\xDD", .keys = {click(4), message_time(), "z"}, .want_logo = "",
         .want_rows = 50},
        {.name = "[F1=Help] last", .tall = true, .logo = "\xDD", .keys = {click(12), message_time(), "z"}, .want_logo = "",
         .want_rows = 50},
        {.name = "column 13", .keys = {click(13)}, .redraw = Redraw::No},
        {.name = "[Esc] first", .keys = {click(14)}, .redraw = Redraw::Any, .leaves = true},
        {.name = "[Esc] last", .keys = {click(18)}, .redraw = Redraw::Any, .leaves = true},
        {.name = "[Alt-M] first", .top = 10, .keys = {click(20)}, .want_first = 10, .want_last = 10},
        {.name = "[Alt-M] last", .top = 10, .keys = {click(26)}, .want_first = 10, .want_last = 10},
        {.name = "[Alt-B] first", .top = 10, .keys = {click(28)}, .want_first = 32, .want_last = 32},
        {.name = "[Alt-B] last", .top = 10, .keys = {click(34)}, .want_first = 32, .want_last = 32},
        {.name = "[Alt-D] first", .keys = {click(36)}, .redraw = Redraw::Any, .prompt = copy_prompt},
        {.name = "[Alt-D] last", .keys = {click(42)}, .redraw = Redraw::Any, .prompt = copy_prompt},
        {.name = "[PgUp] first", .top = 30, .keys = {click(44)}, .want_top = 10},
        {.name = "[PgUp] last", .top = 30, .keys = {click(49)}, .want_top = 10},
        {.name = "[PgDn] first", .keys = {click(51)}, .want_top = 21},
        {.name = "[PgDn] last", .keys = {click(56)}, .want_top = 21},
        {.name = "[Find] first", .keys = {click(58)}, .redraw = Redraw::Any, .prompt = search_prompt},
        {.name = "[Find] last ignores case", .keys = std::vector<In>{click(63)} + typed("needle"), .want_top = 2,
         .want_left = 16, .found_line = 5, .found_col = 90},
        {.name = "[F3] first", .search = kFindNeedle, .keys = {click(65)}, .want_top = 7, .want_left = 1,
         .found_line = 10, .found_col = 3},
        {.name = "[F3] blank after it", .search = kFindNeedle, .keys = {click(69)}, .want_top = 7, .want_left = 1,
         .found_line = 10, .found_col = 3},
        {.name = "column 70", .keys = {click(70)}, .redraw = Redraw::No},
        {.name = "left arrow", .left = 5, .keys = {click(71)}, .want_left = 4},
        {.name = "column 72", .left = 5, .keys = {click(72)}, .redraw = Redraw::No},
        {.name = "right arrow", .left = 5, .keys = {click(73)}, .want_left = 6},
        {.name = "up arrow", .top = 5, .keys = {click(75)}, .want_top = 4},
        {.name = "down arrow", .top = 5, .keys = {click(77)}, .want_top = 6},
        {.name = "column 78", .top = 5, .keys = {click(78)}, .redraw = Redraw::No},
        {.name = "row 2 under [PgDn]", .keys = {click(52, 2)}, .redraw = Redraw::No},
    };
    // With a mouse, begin() calls MOUINIT and puts the MouseBar in the top bar, where the clicks
    // in row 1 land.
    check(rows, true);
}

// The MouseBar's text, in which the labels stand at the columns above.
TEST_F(KeyTable, MouseBarText) {
    // The text fills 80 columns. "== " takes three, so [F1=Help] covers 4 to 12 and [Esc] 14 to
    // 18; the four control codes, shown as arrows on a PC screen, stand in 71, 73, 75 and 77. A
    // change to a label's width shifts those after it, and the click columns must follow.
    EXPECT_EQ(tavi::mouse_bar(),
              "== [F1=Help] [Esc] [Alt-M] [Alt-B] [Alt-D] [PgUp] [PgDn] [Find] [F3]  "
              "\x1b \x1a \x18 \x19 ==");
}

}  // namespace
}  // namespace viewer_test
