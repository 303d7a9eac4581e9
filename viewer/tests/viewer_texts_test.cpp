// The viewer's fixed texts, whole: the help screen as the user sees it while
// it waits (one table per kind of screen) and the usage text in both forms.
#include <string>
#include <vector>

#include "TAVIINCL/keyloop.h"
#include "TAVIINCL/paintscr.h"
#include "TAVIINCL/switches.h"
#include "platform/pc/keyboard.h"
#include "platform/pc/system.h"
#include "viewer_screen_fixture.h"

namespace viewer_test {
namespace {

using tavi::vs;
namespace hl = pf::headless;

// Carries the exit code out of a program end, so that a test can catch the end and go on to look
// at the screen or the output.
struct Ended {
    int code;
};
// Installed as the end hook. It must leave by the exception: a plain return would break the
// noreturn promise.
[[noreturn]] void throw_end(int code) { throw Ended{code}; }

// The key list, the same on every help screen but for the F1 line's end.
const std::vector<std::string> kKeyList = {
    "  Up        move up one line              Alt-J or Alt-G jump to DOS",
    "  Down      move down one line            Alt-M  mark top line for copy/print",
    "  Home/End  move to top/bottom of doc     Alt-B  mark bottom line for copy/print",
    "  PgUp/PgDn move screen's worth in doc    Alt-U  unmark all lines",
    "  +/-/G/#   go to given line number       Alt-C or Alt-D copy marked/all lines",
    "  Right     move right one column         Alt-P  print marked/all lines",
    "  Left      move left one column          \\ or / or F  forward search for text",
    "  Tab       move 8 columns to the right   F3     forward search for same text",
    "  Shift-Tab move 8 columns to the left    F9     backward search for same text",
    "  Ctrl-Right move to far right of doc     Alt-E  shift to 43/50 lines (EGA/VGA)",
    "  Ctrl-Left move to far left of document  Alt-R  show ruler line",
};
// Padded to 42 characters, the width of the left column in the key list, so that text added behind
// it starts where Alt-J and the other right-hand keys do. Without an addition the trailing blanks
// merge into the row's padding.
const std::string kF1Line = "  F1        get this help screen          ";
const std::string kEscLine = "  Esc       leave program                 Ctrl-F page eject on printer";
// Closes each help screen below and also stands under the three figures of the memory screen.
const std::string kPressKey = "Press a key to return to document";

// Takes the left list by value and appends to that copy, so the shared constants stay unchanged
// when a chain starts with one. At least one operand must already be a vector, which is why the
// literal lists at the call sites name their type.
std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Gets a waiting screen out of the real key loop: help_screen lets the scripted keys run out while
// the opened screen waits, and expect_screen compares the result with a full screen of rows. The
// document and view state come from the base fixture, which sets them afresh for each test.
class ViewerTexts : public ViewerScreen {
protected:
    // Clears the hook before the base class closes the files, also when a test ends before
    // help_screen has cleared it. A hook left behind would throw Ended into a later test.
    void TearDown() override {
        pf::set_end_hook(nullptr);
        ViewerScreen::TearDown();
    }

    // F1 (or another key) in the key loop; the screen while the screen it
    // opens waits for a key.
    static std::string help_screen(int scan = pf::scan::F1) {
        // This is the only key in the script. The loop uses it to open the screen, and the next
        // wait finds no input, which ends the program through the hook.
        hl::ext(scan);
        tavi::PAINTSCR(vs().TopLine);
        pf::set_end_hook(throw_end);
        // Only the way out is checked here, not the exit code. If KEYLOOP returned normally, the
        // opened screen would not have waited for a key.
        EXPECT_THROW(tavi::KEYLOOP(), Ended);
        pf::set_end_hook(nullptr);
        // Returns the screen as recorded at the moment the input ran out, not the one standing
        // after the exception has unwound the loop.
        return hl::screen_when_input_ran_out();
    }

    // Builds the whole expected screen, each row padded or cut to 80 columns, with a newline
    // between rows and none after the last. Rows beyond the list must be blank: 19 lines on a
    // 25-row screen require rows 20 to 25 to be empty. Lines beyond the screen's row count are not
    // compared, so a list must not be longer than the screen.
    static void expect_screen(const std::string& screen, const std::vector<std::string>& lines) {
        std::string want;
        for (int r = 0; r < pf::screen().rows(); ++r) {
            if (r) want += '\n';
            want += padded_row(r < static_cast<int>(lines.size()) ? lines[static_cast<std::size_t>(r)] : "");
        }
        EXPECT_EQ(screen, want);
    }
};

// 25 rows, the document carried by the program: our credit line with the
// logo's glyphs between its words, marks, a search.
TEST_F(ViewerTexts, HelpScreenOfTheCarriedDocumentIn25Rows) {
    load(numbered_lines(30));
    pf::screen().load_glyph(0xDD, pf::Glyph{});   // the logo's glyphs are in the font
    vs().LogoText = "\xDD\xDE";
    vs().MarkFirst = 5;
    vs().MarkLast = 9;
    vs().SearchText = "COPY";
    vs().FoundLine = 3;
    // LogoText takes the place of the single blank between "viewer" and "written". In the literal
    // the escape \xDE ends at the w, which is no hex digit; a word starting with a to f there
    // would be read as part of the escape.
    expect_screen(help_screen(),
                  std::vector<std::string>{"  TAVI text viewer\xDD\xDEwritten and made by the 7Q shells project"} +
                      kKeyList +
                      std::vector<std::string>{
                          kF1Line,
                          kEscLine,
                          "",
                          "Lines marked:  5 to 9",
                          "Last search text was \"COPY\", found at line 3",
                          "  Pressing F3 will search for next occurrence of it, F9 for prior.",
                          kPressKey,
                      });
}

// 50 rows: the credit line without the logo; nothing marked, no search.
TEST_F(ViewerTexts, HelpScreenOfTheCarriedDocumentIn50Rows) {
    load(numbered_lines(30));
    // Set after load and before help_screen, because expect_screen takes its number of rows from
    // the screen in force. The 18 expected lines therefore leave 32 rows that must be blank.
    pf::screen().set_rows(50);
    vs().RowMode = 45;
    vs().LogoText = "\xDD\xDE";
    vs().MarkFirst = 12;
    // The marks are shown as they are set: 140 lies beyond the 30 loaded lines and still appears
    // in the expected text.
    vs().MarkLast = 140;
    expect_screen(help_screen(), std::vector<std::string>{"  TAVI text viewer written and made by the 7Q shells project"} +
                                     kKeyList +
                                     std::vector<std::string>{
                                         kF1Line,
                                         kEscLine,
                                         "",
                                         "Lines marked:  12 to 140",
                                         "No search word in the queue.",
                                         kPressKey,
                                     });
}

// A document of its own: our four disclaimer lines, the file-list keys, and
// the document's name and size.
TEST_F(ViewerTexts, HelpScreenOfAnotherDocument) {
    load(numbered_lines(30));
    // load has set TextStart from the encoded document; 0 here, with another name below, goes with
    // the form for a separate file.
    vs().TextStart = 0;
    vs().DocumentName = "C:\\DOCS\\NOTES.TXT";
    // Taken from the bytes that load wrote, so the expected figure follows any change in the
    // encoding. It is the size of the whole DOC.BIN, as no NOTES.TXT is created; that name is only
    // shown.
    const std::string size = std::to_string(file_bytes_.size());
    expect_screen(help_screen(),
                  std::vector<std::string>{
                      "This viewer is offered as it is, without any warranty of any kind.",
                      "The 7Q shells project, its author and maker, accepts no liability",
                      "for any loss or damage that may come from its use or from the use",
                      "of the documents that it shows.  Use it at your own risk.",
                      "",
                  } + kKeyList +
                      std::vector<std::string>{
                          kF1Line + "C-PgUp/C-PgDn prev/next file in list",
                          kEscLine,
                          "",
                          "Viewing C:\\DOCS\\NOTES.TXT  (" + size + " bytes)",
                          "No lines are marked at this point.",
                          "No search word in the queue.",
                          kPressKey,
                      });
}

// The memory screen: three labelled figures, each a blank, digits and a
// blank, then the prompt.
TEST_F(ViewerTexts, MemoryScreen) {
    load(numbered_lines(30));
    const std::string screen = help_screen(pf::scan::AltF1);
    const std::string labels[] = {"FRE(A)  (temp strings) = ", "FRE(-1) (far memory)   = ",
                                  "FRE(-2) (stack space)  = "};
    std::vector<std::string> rows;
    // Splits the screen at its newlines. The last row has no newline behind it: find gives npos,
    // the rest is stored, and the condition then ends the loop before the wrapped value of from is
    // used.
    for (std::size_t from = 0, nl = 0; nl != std::string::npos; from = nl + 1) {
        nl = screen.find('\n', from);
        rows.push_back(screen.substr(from, nl == std::string::npos ? std::string::npos : nl - from));
    }
    // Has to be fatal, since the checks below index the rows directly.
    ASSERT_EQ(rows.size(), 25u);
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(labels[i]);
        ASSERT_EQ(rows[i].substr(0, labels[i].size()), labels[i]);
        const std::string figure = rows[i].substr(labels[i].size());
        EXPECT_EQ(figure[0], ' ');
        // Starts behind the leading blank. For " 1234 " it gives 5; a result of 1 means that no
        // digit followed the blank, as with a minus sign. The figures themselves are not compared,
        // only their form.
        const std::size_t digits_end = figure.find_first_not_of("0123456789", 1);
        EXPECT_GT(digits_end, 1u);
        EXPECT_EQ(figure.find_first_not_of(' ', digits_end), std::string::npos) << figure;
    }
    EXPECT_EQ(rows[3], padded_row(kPressKey));
    for (std::size_t r = 4; r < rows.size(); ++r) EXPECT_EQ(rows[r], padded_row("")) << r;
}

// The usage text, whole, with the output going to a file (so no pause).
class UsageText : public ::testing::Test {
protected:
    void SetUp() override {
        hl::reset({.stdout_redirected = true});
        pf::set_end_hook(throw_end);
        world_.current_docs();
        // Must come before the two assignments below, which a later reset would undo. The label is
        // what the second form of the usage text prints in its first two lines.
        tavi::reset_view_state();
        vs().ProgramLabel = "C:\\UTIL\\";
        vs().MouseButtons = 0;
    }
    void TearDown() override { pf::set_end_hook(nullptr); }

    // Runs the switch parser on the given words and returns what it wrote. Usage help has to end
    // the program with 255, so a normal return from PARSESW is a failure; it is not fatal, and the
    // output is still compared.
    static std::string usage(const std::vector<std::string>& words) {
        testing_dos::ProgramArgs args(words);
        try {
            tavi::PARSESW();
            ADD_FAILURE() << "the program went on";
        } catch (const Ended& e) {
            EXPECT_EQ(e.code, 255);
        }
        return hl::stdout_text();
    }
    // Puts a newline after every line, the last one included, unlike expect_screen. Nothing is
    // padded or trimmed, so blanks at line ends count.
    static std::string joined(const std::vector<std::string>& lines) {
        std::string s;
        for (const std::string& l : lines) s += l + "\n";
        return s;
    }

    // As members these are in place before SetUp runs and last until after TearDown; they are
    // destroyed in reverse order, the world last.
    testing_dos::DosWorld world_;
    testing_dos::EnvVar tavi_{"TAVI", std::nullopt};
    testing_dos::EnvVar path_{"PATH", ""};
};

// The second and third lines end in a blank that belongs to the expected output; an editor that
// strips line ends would make both tests fail.
const std::vector<std::string> kSyntax = {
    "    [ /line ] [ /MONO | /COLOR ] [ /EGA | /VGA ] [ /-MOUSE ] [ /DOS | /-DOS ]",
    "    [ /Iinitfile | /-I ] [ /Q ] [ /PORT=port ] [ /INITT=string ] ",
    "    [ /INITW=string ] [ /AFTERP=string ] [ /AFTERF=string ] ",
    "    [ /COLOR=nnn nnn nnn nnn ] [ /? ]",
    "where:",
};
const std::vector<std::string> kSwitches = {
    "  /line says to put the given line number at the top of the screen.",
    "      Defaults to /1",
    "  /MONO (or /-COLOR) forces monochrome mode",
    "  /COLOR (or /-MONO) switches to color mode",
    "  /EGA or /VGA tries to give you 43 or 50 lines per screen (Alt-E while in)",
    "  /-MOUSE gives you the non-mouse bar even if mouse is present",
    "  /DOS allows access to DOS functions",
    "  /-DOS prohibits access to DOS functions (Alt-J)",
    "  /Iinitfile says to load an initfile for default values and such;",
    "     searches throughout your path for it; defaults to /ITAVI.INI",
    "  /-I says to skip loading the init file",
    "  /Q suppresses the initfile messages",
    "  /PORT=port is the printer location.  Initially defaults to /PORT=LPT1:",
    "  /INITT=string string to send to printer if all lines <80 characters",
    "  /INITW=string string to send to printer if any lines >132 characters",
    "  /AFTERP=string string to send after partial page is printed",
    "  /AFTERF=string string to send after full document is printed",
    "  /COLOR=nnn nnn nnn nnn colors for regular text, status line, marked text,",
    "     and found text.  See docs",
    "  /? or /HELP or HELP gives you this syntactical help",
};

// Before "." has chosen the carried document.
TEST_F(UsageText, FirstForm) {
    // With "/?" alone the text names the program TAVI and explains the file arguments between the
    // syntax and the switches.
    EXPECT_EQ(usage({"/?"}), joined(std::vector<std::string>{
                                 "TAVI, a text viewer written and made by the 7Q shells project.  Command syntax:",
                                 "  TAVI [ filespec | @flistfile ] [ /TITLE=\"title\" ] [ /DATE=NONE ]",
                             } + kSyntax +
                                 std::vector<std::string>{
                                     "  filespec is the name of the file you want to view.  Can include drive, path,",
                                     "     and wildcards if desired.  Defaults to every *.DOC, *.TXT, and *.BAT",
                                     "     file in the default subdirectory",
                                     "  @flistfile is the name of a text file that contains a list of files to process",
                                     "  /TITLE=\"title\" is text to appear instead of filename",
                                     "  /DATE=NONE says to skip showing the date/time stamp so longer title",
                                 } +
                                 kSwitches));
}

// After it, as in every shipped build.
TEST_F(UsageText, SecondForm) {
    // The order of the words matters: "." has to be handled before "/?" prints the text and ends
    // the program. The label then replaces the name TAVI, the file arguments are gone, and a hint
    // about F1 closes the text.
    EXPECT_EQ(usage({".", "/?"}),
              joined(std::vector<std::string>{
                         "C:\\UTIL\\ viewer, written and made by the 7Q shells project.  Command syntax:",
                         "  C:\\UTIL\\ [ /line ]",
                     } +
                     kSyntax + kSwitches +
                     std::vector<std::string>{
                         "",
                         "Once you're in the program, press F1 to see a list of key options.",
                     }));
}

}  // namespace
}  // namespace viewer_test
