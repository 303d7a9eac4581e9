/*
 * Feeds words to the switch parser PARSESW and checks what it leaves behind: the shared view state
 * behind vs(), the headless screen or the redirected output. The fixture's start rebuilds that
 * global state, so the tables of command lines call it again for each case and no case inherits
 * from the one before. run sets the words up as the program's arguments and turns an ending of the
 * program into a returned exit code. Keys, clicks and pauses are scripted before run, because the
 * parser may wait for an answer inside it. PRNSTR, which turns printer strings into bytes, is also
 * called directly.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "TAVIINCL/patchfields.h"
#include "TAVIINCL/prnstr.h"
#include "TAVIINCL/switches.h"
#include "TAVIINCL/texthelp.h"
#include "TAVIINCL/usage.h"
#include "TAVIINCL/viewstate.h"
#include "dosworld.h"
#include "platform/dos/dos.h"
#include "platform/pc/cp437.h"
#include "platform/pc/headless.h"
#include "platform/pc/screen.h"
#include "platform/pc/system.h"

namespace {

using namespace tavi;
using testing_dos::EnvVar;
using testing_dos::ProgramArgs;

// Carries the exit code from the end hook up to run; having its own type keeps the catch there
// from swallowing other exceptions.
struct Ended {
    int code;
};
// Leaves by throwing, which unwinds out of the parser at the point where the program would have
// ended, so the test process lives on.
[[noreturn]] void throw_end(int code) { throw Ended{code}; }

// C: current with \DOCS; no TAVI, no PATH, no init file; the program's
// endings come back as exceptions.
class Switches : public ::testing::Test {
protected:
    void SetUp() override { start({}); }
    void TearDown() override { pf::set_end_hook(nullptr); }

    // The label and the button count are written after reset_view_state so that the reset cannot
    // undo them, and the count follows the options so that the view state agrees with the
    // simulated mouse.
    void start(const pf::headless::Options& options) {
        pf::headless::reset(options);
        pf::set_end_hook(throw_end);
        world.current_docs();
        reset_view_state();
        vs().ProgramLabel = "C:\\UTIL\\";
        vs().MouseButtons = static_cast<std::int16_t>(options.mouse_buttons);
    }

    // The exit code when the program ended, nullopt when PARSESW returned.
    std::optional<int> run(const std::vector<std::string>& words) {
        // PARSESW takes no parameters and finds the words through what args sets up, so args has
        // to outlive the call.
        ProgramArgs args(words);
        try {
            PARSESW();
        } catch (const Ended& e) {
            return e.code;
        }
        return std::nullopt;
    }
    // A text that runs over the end of a row is not found, since screen_text puts a line feed
    // after each 80 cells.
    static bool on_screen(const std::string& text) {
        return pf::headless::screen_text().find(text) != std::string::npos;
    }

    // Members are built before SetUp and destroyed after TearDown, so the drives and both
    // environment variables are in place whenever start or a test runs.
    testing_dos::DosWorld world;
    EnvVar tavi{"TAVI", std::nullopt};
    EnvVar path{"PATH", ""};
};

struct Colours {
    std::int16_t fg[4], bg[4];
};

void expect_colours(const Colours& want, const std::string& what) {
    for (int set = 0; set < 4; ++set) {
        const ColorSet& c = vs().Colors[static_cast<std::size_t>(set)];
        EXPECT_EQ(c.Foreground, want.fg[set]) << what << " set " << set + 1;
        EXPECT_EQ(c.Background, want.bg[set]) << what << " set " << set + 1;
        // The background goes into the high four bits: 14 on 3, the fourth colour default, must
        // give 3 * 16 + 14 = 62.
        EXPECT_EQ(c.Attribute, want.bg[set] * 16 + want.fg[set]) << what << " set " << set + 1;
    }
}

const Colours kColourDefaults{{15, 15, 15, 14}, {0, 1, 7, 3}};
const Colours kMonoDefaults{{15, 0, 0, 15}, {0, 7, 7, 6}};

TEST_F(Switches, NoSwitchesGiveEveryDefault) {
    ASSERT_EQ(run({"."}), std::nullopt);
    const ViewState& v = vs();
    expect_colours(kColourDefaults, "defaults");
    EXPECT_EQ(v.PrinterPort, "LPT1:");
    EXPECT_EQ(v.InitNarrow, "");
    EXPECT_EQ(v.InitWide, "");
    EXPECT_EQ(v.AfterPartial, "\f");
    EXPECT_EQ(v.AfterFull, "\f");
    EXPECT_EQ(v.DosAllowed, -1);
    EXPECT_EQ(v.StartLine, 1);
    EXPECT_EQ(v.Mono, 0);
    EXPECT_EQ(v.DebugOn, 0);
    EXPECT_EQ(v.RowMode, 20);
    EXPECT_EQ(v.TextStart, -1);
    // The expected title and date are worked out from the patched value itself. Slashes at indexes
    // 2 and 5, as in 12/31/99, make it a date that goes to DateText; anything else is appended to
    // the title and DateText stays empty.
    const std::string date = rtrim(patch_value(PatchDate));
    const bool dated = date.size() >= 6 && date[2] == '/' && date[5] == '/';
    EXPECT_EQ(v.Title, rtrim(patch_value(PatchTitle)) + (dated ? "" : date));
    EXPECT_EQ(v.DateText, dated ? date : "");
    EXPECT_EQ(v.RulerOn, 0);
    EXPECT_EQ(v.RulerColumn, 0);
    ASSERT_EQ(v.RulerTemplate.size(), 89u);
    // Columns count from 1, hence the p - 1 below. Column 15 gets 216, column 20 a dot and column
    // 21 a zero, while column 1 keeps 209 because the zeros start at 11. The conditions never meet
    // on one column, so their order does not matter.
    for (std::size_t p = 1; p <= 89; ++p) {
        char want = static_cast<char>(209);
        if (p % 10 == 5) want = static_cast<char>(216);
        if (p >= 10 && p <= 81 && p % 10 == 0) want = '.';
        if (p >= 11 && p <= 81 && p % 10 == 1) want = '0';
        EXPECT_EQ(v.RulerTemplate[p - 1], want) << p;
    }
}

// The counterpart of the test above: without "." TextStart is 0 instead of -1, and the patched
// title and date are not taken over.
TEST_F(Switches, WithoutTheDotWordNoDocumentIsChosen) {
    ASSERT_EQ(run({}), std::nullopt);
    EXPECT_EQ(vs().TextStart, 0);
    EXPECT_EQ(vs().DateText, "Y");
    EXPECT_EQ(vs().Title, "");
}

TEST_F(Switches, AcceptedWords) {
    // A colour word is read by position: the first two characters are the foreground and the third
    // the background, so 115 is 11 on 5 and 040 is 4 on 0. The four words fill sets 1 to 4 in
    // turn. If set 1 comes out as 0 on 0, the other words are dropped and every set takes its
    // default.
    struct Case {
        std::vector<std::string> words;
        // A plain function pointer, so the lambdas cannot capture anything and read the outcome
        // from vs().
        void (*check)();
    } cases[] = {
        {{"/MONO"}, [] { expect_colours(kMonoDefaults, "/MONO"); }},
        {{"-mono"}, [] { EXPECT_EQ(vs().Mono, -1); }},
        {{"/Mono"}, [] { EXPECT_EQ(vs().Mono, -1); }},
        {{"/-COLOR"}, [] { EXPECT_EQ(vs().Mono, -1); }},
        {{"/MONO", "-mono"}, [] { EXPECT_EQ(vs().Mono, -1); }},
        {{"/MONO", "/-Mono"}, [] { expect_colours(kColourDefaults, "/-Mono"); }},
        {{"/MONO", "/color"}, [] { EXPECT_EQ(vs().Mono, 0); }},
        {{"/COLOR=000", "151", "157", "143"}, [] { expect_colours(kColourDefaults, "000"); }},
        {{"/COLOR=150", "151", "157", "143"}, [] { expect_colours(kColourDefaults, "150"); }},
        // Whole numbers from the start: a foreground of .4 is 0, so set 1 is
        // 0 on 0 and every set takes the defaults.
        {{"/COLOR=.40", "115", "040", "123"}, [] { expect_colours(kColourDefaults, ".40"); }},
        {{"/COLOR=.60", "115", "040", "123"},
         [] { expect_colours({{1, 11, 4, 12}, {0, 5, 0, 3}}, ".60"); }},
        {{"/COLOR=070", "115", "040", "123"},
         [] { expect_colours({{7, 11, 4, 12}, {0, 5, 0, 3}}, "070"); }},
        {{"/COLOR=150", "/MONO"},
         [] {
             // /COLOR takes the words after it as colours without looking for switches, so /MONO
             // is eaten as set 2 and reads as 0 on 0, like the two missing sets. Set 1 is 15 on 0,
             // so the defaults do not step in.
             expect_colours({{15, 0, 0, 0}, {0, 0, 0, 0}}, "/MONO used up");
             EXPECT_EQ(vs().Mono, 0);
         }},
        {{"/MONO", "/COLOR=000"}, [] { expect_colours(kMonoDefaults, "mono 000"); }},
        {{"/50"}, [] { EXPECT_EQ(vs().StartLine, 50); }},
        {{"-50"}, [] { EXPECT_EQ(vs().StartLine, 50); }},
        {{"/&H20"}, [] { EXPECT_EQ(vs().StartLine, 32); }},
        {{"/2.5"}, [] { EXPECT_EQ(vs().StartLine, 2); }},
        {{"/0.6"}, [] { EXPECT_EQ(vs().StartLine, 1); }},
        {{"/99999"}, [] { EXPECT_EQ(vs().StartLine, 32767); }},
        {{"/1E300"}, [] { EXPECT_EQ(vs().StartLine, 32767); }},
        {{"/PRN"}, [] { EXPECT_EQ(vs().PrinterPort, "RN"); }},
        {{"/PORT=lpt2:"}, [] { EXPECT_EQ(vs().PrinterPort, "LPT2:"); }},
        {{"/püx"}, [] { EXPECT_EQ(vs().PrinterPort, "\x9AX"); }},
        {{"/PTYPE=HP"}, [] { EXPECT_EQ(vs().PrinterPort, "LPT1:"); }},
        {{"/TITLE=My", "Doc"}, [] { EXPECT_EQ(vs().Title, "My"); }},
        {{"/TITLE=My Doc"}, [] { EXPECT_EQ(vs().Title, "My Doc"); }},
        {{".", "/Title=Ab"}, [] { EXPECT_EQ(vs().Title, "Ab"); }},
        {{".", "/DATE=NONE"}, [] { EXPECT_EQ(vs().DateText, ""); }},
        {{"/-DOS"}, [] { EXPECT_EQ(vs().DosAllowed, 0); }},
        {{"/-DOS", "/DOS"}, [] { EXPECT_EQ(vs().DosAllowed, -1); }},
        {{"/-MOUSE"}, [] { EXPECT_EQ(vs().MouseButtons, 0); }},
        {{"/MOUSE"}, [] { EXPECT_EQ(vs().MouseButtons, 2); }},
        {{"/DEBUG"}, [] { EXPECT_EQ(vs().DebugOn, -1); }},
        {{"/AFTERF=&H0C0D", "/AFTERP=x\\027"},
         [] {
             // Hexadecimal digits are taken in pairs, and a backslash with three digits is a
             // decimal code: \027 is 27, the byte 0x1b.
             EXPECT_EQ(vs().AfterFull, "\x0c\x0d");
             EXPECT_EQ(vs().AfterPartial, "x\x1b");
         }},
        {{"/INITT=\\027E", "/INITW=null"},
         [] {
             // The literal is split because E is a hexadecimal digit and would otherwise be read
             // as part of the \x escape.
             EXPECT_EQ(vs().InitNarrow, "\x1b" "E");
             EXPECT_EQ(vs().InitWide, "");
         }},
        {{"/-I", "/INUL:", "/INULL", "/Q", "@list", "****", "NOTES.TXT"},
         [] { EXPECT_EQ(vs().StartLine, 1); }},
    };
    for (const auto& c : cases) {
        // Two buttons are needed here so that /MOUSE is accepted without its warning and /-MOUSE
        // has something to clear.
        start({.mouse_buttons = 2});
        std::string what;
        for (const auto& w : c.words) what += w + " ";
        ASSERT_EQ(run(c.words), std::nullopt) << what << pf::headless::screen_text();
        SCOPED_TRACE(what);
        c.check();
    }
}

TEST_F(Switches, MoreRowsFollowTheAdapter) {
    struct Case {
        pf::Adapter adapter;
        std::int16_t row_mode;
    } cases[] = {{pf::Adapter::VGA, 45}, {pf::Adapter::EGA, 38}, {pf::Adapter::CGA, 20},
                 {pf::Adapter::MDA, 20}};
    for (const auto& c : cases)
        for (const char* word : {"/EGA", "/vga"}) {
            start({.adapter = c.adapter});
            ASSERT_EQ(run({word}), std::nullopt);
            EXPECT_EQ(vs().RowMode, c.row_mode);
            // The text area is five rows smaller than the screen: 45 goes with 50 rows, 38 with
            // 43, and 20 with the usual 25.
            EXPECT_EQ(pf::screen().rows(), c.row_mode + 5);
        }
}

TEST_F(Switches, MouseWithoutAMouseWarnsAndGoesOn) {
    start({.mouse_buttons = 0});
    const double before = pf::headless::now();
    ASSERT_EQ(run({"/MOUSE"}), std::nullopt);
    EXPECT_EQ(pf::headless::bells(), 1);
    EXPECT_TRUE(on_screen("/MOUSE ignored--no mouse detected"));
    // The warning has to stand for at least one second before the parser goes on, measured on the
    // headless clock.
    EXPECT_GE(pf::headless::now() - before, 1.0);
}

TEST_F(Switches, RefusedWordsEndWith255AndTheUsageText) {
    struct Case {
        std::vector<std::string> words;
        // An empty line means the usage text comes with no message. Numbers carry a blank or a
        // minus sign in front and a blank behind, hence "color 70 " but "color-1 ". The value 70
        // arises because both digits of the short word count as foreground.
        std::string line;
    } cases[] = {
        {{"/0"}, "Unexpected parameter \"/0\""},
        {{"/-5"}, "Unexpected parameter \"/-5\""},
        {{"/0.4"}, "Unexpected parameter \"/0.4\""},
        {{"-x"}, "Unexpected parameter \"/x\""},
        {{"/WHAT"}, "Unexpected parameter \"/WHAT\""},
        {{"NOTES.TXT", "OTHER.TXT"}, "Unexpected parameter \"OTHER.TXT\""},
        {{"/COLOR=70"}, "Invalid foreground color 70 "},
        {{"/COLOR=158"}, "Invalid background color 8 "},
        {{"/COLOR=150", "-10"}, "Invalid foreground color-1 "},
        {{"/?"}, ""},
        {{"/help"}, ""},
        {{"help"}, ""},
    };
    for (const auto& c : cases) {
        start({.stdout_redirected = true});
        EXPECT_EQ(run(c.words), 255) << c.words[0];
        const std::string out = pf::headless::stdout_text();
        const std::string head = c.line.empty() ? "" : c.line + "\n";
        // Both searches must hit the same place, which proves that the usage text follows the
        // message directly. With an empty head the second search gives 0, so the output has to
        // begin with the usage text. Two misses would also be equal, which is why the next check
        // is needed.
        EXPECT_EQ(out.find(head + "TAVI, a text viewer"), out.find(head)) << c.words[0] << "\n" << out;
        EXPECT_NE(out.find(head), std::string::npos) << c.words[0];
        EXPECT_NE(out.find("  /? or /HELP or HELP gives you this syntactical help\n"), std::string::npos);
    }
}

TEST_F(Switches, AnInitFileCommentAfterASwitchBecomesWords) {
    start({.stdout_redirected = true});
    world.file('C', "DOCS/TAVI.INI", "/MONO ; colours off\r\n");
    // No words are passed, so the refused one can only come from the init file in the current
    // directory. Its line is split into words like a command line, and the semicolon does not end
    // it.
    EXPECT_EQ(run({}), 255);
    EXPECT_NE(pf::headless::stdout_text().find("Unexpected parameter \"colours\"\n"), std::string::npos);
}

// Control bytes inside a word (an init file's) are shown in the message,
// neither acted on nor left out.
TEST_F(Switches, ControlBytesInAWordAreShownAsTheirPictures) {
    const std::string line("/MO\0NO\a\r\n", 10);
    start({});
    world.file('C', "DOCS/TAVI.INI", line);
    EXPECT_EQ(run({}), 255);
    // The length is spelled out because a plain conversion would stop at the NUL: 22 bytes through
    // the opening quote, seven of the word and the closing quote make 30.
    EXPECT_TRUE(on_screen(std::string("Unexpected parameter \"/MO\0NO\a\"", 30)));
    EXPECT_EQ(pf::headless::bells(), 0);

    // The encoding is a process-wide setting, so it is saved here and put back after the loop; the
    // EXPECT checks in between do not leave the test when they fail.
    const bool utf8 = pf::host_text_is_utf8();
    struct Case {
        bool utf8;
        std::string line;
    } cases[] = {
        {true, "Unexpected parameter \"/MO NO\xE2\x80\xA2\"\n"},   // a blank and the bullet
        {false, "Unexpected parameter \"/MO NO?\"\n"},
    };
    for (const Case& c : cases) {
        start({.stdout_redirected = true});
        world.file('C', "DOCS/TAVI.INI", line);
        // run cannot be used here, because the encoding has to be set after the arguments are
        // built and before the parser starts.
        ProgramArgs args({});
        pf::set_host_text_utf8(c.utf8);
        EXPECT_THROW(PARSESW(), Ended);
        EXPECT_NE(pf::headless::stdout_text().find(c.line), std::string::npos) << pf::headless::stdout_text();
    }
    pf::set_host_text_utf8(utf8);
}

TEST_F(Switches, DebugShowsLaterWordsAndTheColours) {
    ASSERT_EQ(run({"/DEBUG", "-50", "/MONO"}), std::nullopt);
    EXPECT_TRUE(on_screen("DEBUG: Portion$()=-50 "));
    EXPECT_TRUE(on_screen("DEBUG: Portion$()=/MONO "));
    // The mode takes effect only once its own word has been read, so /DEBUG itself is not listed.
    EXPECT_FALSE(on_screen("Portion$()=/DEBUG"));
    EXPECT_FALSE(on_screen("Portion$()=/-MONO"));
    // The eight numbers are foreground and background in turn for sets 1 to 4: 15 on 0, 0 on 7, 0
    // on 7, 15 on 6, the same as kMonoDefaults.
    EXPECT_TRUE(on_screen("DEBUG: Colors= 15  0  0  7  0  7  15  6  "));

    start({});
    ASSERT_EQ(run({"/DEBUG"}), std::nullopt);
    EXPECT_TRUE(on_screen("DEBUG: Colors= 15  0  15  1  15  7  14  3  "));
}

TEST_F(Switches, UsageTextForms) {
    start({.stdout_redirected = true});
    ASSERT_EQ(run({"/?"}), 255);
    const std::string first = pf::headless::stdout_text();
    // rfind with start 0 can match only at the very beginning, so this is a prefix test.
    EXPECT_EQ(first.rfind("TAVI, a text viewer written and made by the 7Q shells project.  Command syntax:\n"
                          "  TAVI [ filespec | @flistfile ] [ /TITLE=\"title\" ] [ /DATE=NONE ]\n",
                          0),
              0u)
        << first;
    EXPECT_NE(first.find("  /TITLE=\"title\" is text to appear instead of filename\n"), std::string::npos);
    EXPECT_EQ(first.find("-- more --"), std::string::npos);
    EXPECT_EQ(first.find("press F1"), std::string::npos);

    start({.stdout_redirected = true});
    // The "." word selects the other form of the text: the program's label stands in for the name,
    // the filespec lines are left out and the F1 hint closes it.
    ASSERT_EQ(run({".", "/?"}), 255);
    const std::string second = pf::headless::stdout_text();
    EXPECT_EQ(second.rfind("C:\\UTIL\\ viewer, written and made by the 7Q shells project.  Command syntax:\n"
                           "  C:\\UTIL\\ [ /line ]\n"
                           "    [ /line ] [ /MONO | /COLOR ]",
                           0),
              0u)
        << second;
    EXPECT_EQ(second.find("filespec is the name"), std::string::npos);
    const std::string end =
        "  /? or /HELP or HELP gives you this syntactical help\n\n"
        "Once you're in the program, press F1 to see a list of key options.\n";
    // Must stop the test on failure: the subtraction below is unsigned and would wrap for a
    // shorter text.
    ASSERT_GE(second.size(), end.size());
    EXPECT_EQ(second.substr(second.size() - end.size()), end);
}

TEST_F(Switches, ThePauseOfTheUsageText) {
    struct Case {
        std::vector<std::string> words;
        std::string key;      // "" : a mouse click
        // Escape ends with 0 for a help request or an unknown switch, but with 255 once a second
        // file name was refused. Any other answer shows the rest and ends with 255.
        int code;
        bool aborted;
        double wait = 0.5;    // before the answer
    } cases[] = {
        {{"/?"}, "\x1b", 0, true},
        {{"/WHAT"}, "\x1b", 0, true},
        {{"A.TXT", "B.TXT"}, "\x1b", 255, true},
        {{"/?"}, "x", 255, false},
        {{"/?"}, "", 255, false},
        // A click from before the pause answers it: only keys are thrown away.
        {{"/?"}, "", 255, false, 0},
    };
    for (const auto& c : cases) {
        start({.mouse_buttons = 2});
        pf::headless::key("q");   // waiting before the pause: thrown away
        // The script's pause puts half a second between the early q and the answer, so the answer
        // arrives while the prompt is already waiting.
        if (c.wait > 0) pf::headless::pause(c.wait);
        if (c.key.empty())
            pf::headless::click(3, 3);
        else
            pf::headless::key(c.key);
        EXPECT_EQ(run(c.words), c.code) << c.words[0];
        if (c.aborted) {
            EXPECT_TRUE(on_screen("Escape pressed.  Aborting..."));
            EXPECT_FALSE(on_screen("-- more --"));
        } else {
            // The top row now holds a later line of the text, which shows that the output went on
            // past the prompt.
            EXPECT_EQ(pf::headless::row_text(0).rfind("  /Iinitfile says", 0), 0u) << pf::headless::screen_text();
        }
    }
}

TEST_F(Switches, TheAbortLineTakesThePromptsRow) {
    pf::headless::pause(0.1);
    pf::headless::keys("\x1b");
    ASSERT_EQ(run({"/?"}), 0);
    // The prompt row was blanked; the abort line is written there in 7 on 0.
    const int row = pf::screen().cursor_row() - 1;
    EXPECT_EQ(pf::headless::row_text(row), "Escape pressed.  Aborting..." + std::string(52, ' '));
    EXPECT_EQ(pf::screen().cell(row, 0).attr, 0x07);
    // Column 40 lies beyond the 28 characters of the message, so this checks the background of the
    // blanked remainder.
    EXPECT_EQ(pf::screen().cell(row, 40).attr & 0xF0, 0x00);
}

TEST_F(Switches, PrinterStrings) {
    // A blank ends a hexadecimal run and is dropped, so &H41 B gives AB. A lone digit at the end
    // yields nothing, and a backslash with fewer than three digits stays as typed. In &H4\0651 the
    // decimal code gives one A, and the 4 and 1 around it still pair up to 41, the other A.
    struct Case {
        std::string value, bytes;
    } cases[] = {{"&H1B45", "\x1b\x45"}, {"&h1b", "\x1b"},    {"\\027E", "\x1b" "E"},
                 {"A&B", "A&B"},          {"\\12", "\\12"},    {"&H1", ""},
                 {"null", ""},            {"NuLl", ""},        {"&H41 B", "AB"},
                 {"&H4\\0651", "AA"},     {"\\255", "\xff"},   {"&H", ""},
                 {"ab&H61&H62", "abab"},  {"", ""},            {"\\000x", std::string(1, '\0') + "x"}};
    for (const auto& c : cases) EXPECT_EQ(PRNSTR(c.value), c.bytes) << c.value;
}

// A single digit cut off by a blank is refused, unlike the lone digit at the end of the string in
// PrinterStrings. Decimal codes end at 255, the largest byte.
TEST_F(Switches, BadPrinterStringsEndWith255) {
    struct Case {
        std::string word, line;
    } cases[] = {{"/INITT=&H1G", "Invalid hexadecimal code \"G\" in &H1G"},
                 {"/AFTERF=&H1 x", "Hexadecimal codes must be two-bytes each."},
                 {"/AFTERP=\\256", "Invalid decimal code \"256\" in \\256"},
                 {"/INITW=a\\999", "Invalid decimal code \"999\" in a\\999"}};
    for (const auto& c : cases) {
        start({.stdout_redirected = true});
        EXPECT_EQ(run({c.word}), 255) << c.word;
        const std::string out = pf::headless::stdout_text();
        EXPECT_NE(out.find(c.line + "\nRoutine presumes a hex string will start with &H followed by pairs of\n"),
                  std::string::npos)
            << out;
        EXPECT_NE(out.find("after the string or before the hex string.\n\nSamples: Tandrow &H12\n"),
                  std::string::npos);
        // The printer string's own explanation replaces the usage text; the two must not both
        // appear.
        EXPECT_EQ(out.find("Command syntax"), std::string::npos);
    }
}

}  // namespace
