// Text and settings at the seam with the host, end to end: arguments and
// typed text in the locale's UTF-8, settings read in any case and checked
// before the screen is taken.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "tests/e2e/harness.h"
#include "tests/e2e/keys.h"

namespace {

namespace fs = std::filesystem;
namespace keys = e2e::keys;
using e2e::Terminal;
using Strings = std::vector<std::string>;

const std::string kKeyBar = "== Press F1 for Help, PgDn, PgUp, Esc to Quit " + std::string(34, '=');

class HostTextE2E : public ::testing::Test {
protected:
    // A UTF-8 locale, whatever the test's own; no setting of ours.
    e2e::Launch Program(const std::string& name) const {
        e2e::Launch l;
        l.program = e2e::program_path(name);
        l.env = {{"COMSPEC", comspec_.string()}, {"LANG", "C.UTF-8"}};
        l.unset = {"LC_ALL",         "LC_CTYPE",         "TAVI",           "SEVENQ_MOUSE",
                   "SEVENQ_ADAPTER", "SEVENQ_DOSVER",    "SEVENQ_CURRENT_DRIVE", "SEVENQ_DRIVE_C"};
        l.cwd = dir_.string();
        return l;
    }
    Strings Commands() const { return recorder_.commands(); }
    // The program under an ISO-8859-1 locale made in the test's folder, on
    // a terminal of that set, with `comspec` and no mouse; false where the
    // locale cannot be made.
    bool UnderAnEightBitLocale(e2e::Launch& l, const fs::path& comspec) const {
        const fs::path locales = dir_ / "locales";
        fs::create_directories(locales);
        const std::string make = "localedef -f ISO-8859-1 -i en_US " + (locales / "en_US.ISO-8859-1").string() +
                                 " >/dev/null 2>&1";
        if (std::system(make.c_str()) != 0) return false;
        l.env = {{"COMSPEC", comspec.string()}, {"LANG", "en_US.ISO-8859-1"}, {"LOCPATH", locales.string()},
                 {"SEVENQ_MOUSE", "Off"}};
        l.utf8 = false;
        return true;
    }
    // 7QGSHELL started, and the cursor at the end of its command line.
    static void AtTheEndOfTheCommandLine(Terminal& t) {
        ASSERT_TRUE(t.wait_text("7QGUI Shell Version 1.0"));
        ASSERT_TRUE(t.wait_text("7QGUI C: "));
        int row = 0;
        while (row < t.rows() && t.row_text(row).find("7QGUI C:") == std::string::npos) ++row;
        const int col = static_cast<int>(t.row_bytes(row).find("7QGUI C:"));
        t.send(keys::click(row, col + 2));
        t.send(keys::end());
    }

    e2e::RecordingComspec recorder_;
    const fs::path &dir_ = recorder_.dir(), &comspec_ = recorder_.comspec();
};

// The argument arrives in the code page: Ä and ü are one character each,
// never the two of their UTF-8 bytes. A tail with an accented small letter
// reaches the viewer with its letters a to z in capitals, as DOS reports it.
TEST_F(HostTextE2E, ViewerTitleFromAUtf8Argument) {
    const struct {
        const char* arg;
        const char* shown;
    } cases[] = {{"/TITLE=Ärger", "==Ärger "}, {"/TITLE=Müller", "==MüLLER "}};
    for (const auto& c : cases) {
        e2e::Launch l = Program("7QF12HLP");
        l.env.emplace_back("SEVENQ_MOUSE", "off");
        l.args = {c.arg};
        Terminal t(l);
        ASSERT_TRUE(t.wait_row(24, c.shown)) << t.row_text(24);
        EXPECT_EQ(t.row_text(24).find("├"), std::string::npos) << t.row_text(24);
        t.send(keys::esc());
        EXPECT_EQ(t.wait_exit(), 0);
    }
}

// A title with a line feed, a backspace and a bell stays on the status row:
// each byte shows as its code-page picture in one cell, nothing moves or
// rings, and the row keeps its 80 columns.
TEST_F(HostTextE2E, ViewerTitleWithControlBytesStaysOnItsRow) {
    e2e::Launch l = Program("7QF12HLP");
    l.env.emplace_back("SEVENQ_MOUSE", "off");
    l.args = {"/TITLE=A\nB\bC\aD"};
    Terminal t(l);
    ASSERT_TRUE(t.wait_row(24, "==A◙B◘C•D ")) << t.row_text(24);
    const std::string status = t.row_text(24);
    EXPECT_EQ(status.substr(status.size() - 3), "===") << status;
    EXPECT_EQ(t.row_bytes(24).size(), 80u);
    EXPECT_EQ(t.row_text(23).find("B"), std::string::npos) << t.row_text(23);
    EXPECT_EQ(t.bells(), 0);
    t.send(keys::esc());
    EXPECT_EQ(t.wait_exit(), 0);
}

// é typed into the command line reaches COMSPEC as UTF-8; the euro sign has
// no code-page byte: the bell rings and nothing is typed.
TEST_F(HostTextE2E, TypedTextReachesTheInterpreterInUtf8) {
    e2e::Launch l = Program("7QGSHELL");
    l.env.emplace_back("SEVENQ_MOUSE", "On");
    Terminal t(l);
    ASSERT_NO_FATAL_FAILURE(AtTheEndOfTheCommandLine(t));
    const int bells = t.bells();
    t.send("\xe2\x82\xac");   // €
    ASSERT_TRUE(t.wait_for([&] { return t.bells() > bells; }));
    t.send("\xc3\xa9");       // é
    ASSERT_TRUE(t.wait_text("7QGUI C: é"));
    t.send(keys::alt('O'));
    ASSERT_TRUE(recorder_.wait_commands(t, 2));
    EXPECT_EQ(Commands(), (Strings{"CLS", "7QGUI C: é"}));
    ASSERT_TRUE(t.wait_text("7QGUI Shell Version 1.0"));
    t.send(keys::alt('A'));
    EXPECT_EQ(t.wait_exit(), 0);
}

// Typed text in the locale's own form. Under UTF-8 a character whose bytes
// the terminal sends in two reads, a pause between, is still one key; under
// the C locale each byte is the key of that byte, as every other crossing
// takes host text there: 0x82 is é and reaches COMSPEC as that byte, and
// the UTF-8 of é is the two characters of its bytes.
TEST_F(HostTextE2E, TypedTextInTheLocalesForm) {
    const struct {
        const char* lang;
        std::vector<std::string> reads;
        const char* shown;
        const char* command;   // what COMSPEC gets; nullptr: not asked
    } cases[] = {
        {"C.UTF-8", {"\xc3", "\xa9"}, "7QGUI C: é", nullptr},
        {"C.UTF-8", {"\xe2\x96", "\x88"}, "7QGUI C: █", nullptr},
        {"C", {"\xc3", "\xa9"}, "7QGUI C: ├⌐", nullptr},
        {"C", {"\x82"}, "7QGUI C: é", "7QGUI C: \x82"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.lang) + " " + c.shown);
        e2e::Launch l = Program("7QGSHELL");
        l.env = {{"COMSPEC", comspec_.string()}, {"LANG", c.lang}, {"SEVENQ_MOUSE", "On"}};
        // Long enough that the pause never ends the wait for the rest (it
        // would hold Alt-O, ESC O, as long: only Alt-A follows then).
        if (!c.command) l.env.emplace_back("SEVENQ_TEST_ESC_DELAY_MS", "5000");
        fs::remove(recorder_.log());
        Terminal t(l);
        ASSERT_NO_FATAL_FAILURE(AtTheEndOfTheCommandLine(t));
        for (const std::string& bytes : c.reads) {
            t.send(bytes);
            while (t.pump(0.1)) {
            }
        }
        ASSERT_TRUE(t.wait_text(c.shown)) << t.screen_text();
        if (c.command) {
            t.send(keys::alt('O'));
            ASSERT_TRUE(recorder_.wait_commands(t, 2));
            EXPECT_EQ(Commands(), (Strings{"CLS", c.command}));
            ASSERT_TRUE(t.wait_text("7QGUI Shell Version 1.0"));
        }
        t.send(keys::alt('A'));
        EXPECT_EQ(t.wait_exit(), 0);
    }
}

// Under a locale of an 8-bit character set the terminal is one of that
// set (ISO-8859-1, whose bytes 128 to 159 are C1 controls): no byte of the
// frame reaches it as one, the frame's lines come as the terminal's line
// drawing and every cell stands in its column; the blocks of the shadow
// as its checkerboard, and the drive box's arrow as a letter. The shell
// after the program finds the terminal's second set as it was.
TEST_F(HostTextE2E, AnEightBitLocalesTerminalShowsTheFormInItsColumns) {
    e2e::Launch l = Program("7QGSHELL");
    if (!UnderAnEightBitLocale(l, comspec_)) GTEST_SKIP() << "localedef cannot make an ISO-8859-1 locale";
    Terminal t(l);
    ASSERT_TRUE(t.wait_text("Optional switches"));
    for (const char ch : t.received()) {
        const auto b = static_cast<unsigned char>(ch);
        ASSERT_FALSE(b >= 0x80 && b <= 0x9F) << "byte " << int(b);
    }
    EXPECT_EQ(t.row_bytes(2).find("7QGUI Shell Version 1.0"), 28u) << t.screen_text();
    EXPECT_EQ(t.cell(3, 8).text, "┌");
    EXPECT_EQ(t.cell(3, 40).text, "─");
    EXPECT_EQ(t.cell(3, 72).text, "┐");
    EXPECT_EQ(t.cell(3, 76).text, "▒");
    EXPECT_EQ(t.row_bytes(6).find("C:         v"), 20u) << t.row_text(6);
    t.send(keys::alt('A'));
    EXPECT_EQ(t.wait_exit(), 0);
    t.write_as_program("\x1b[1;1H\x0eq\x0f");
    EXPECT_EQ(t.cell(0, 0).text, "q");
}

// Under the same locale the terminal's second set holds the line drawing
// only while the program draws: a command it hands the terminal to finds
// the set as it was (its shifted letters are letters).
TEST_F(HostTextE2E, ACommandUnderAnEightBitLocaleFindsTheSecondSetAsItWas) {
    const fs::path shell = dir_ / "shifted.sh";
    std::ofstream(shell) << "#!/bin/sh\nprintf '\\033[1;1H\\016q\\017'\necho '<shifted'\nread line\n";
    fs::permissions(shell, fs::perms::owner_all);
    e2e::Launch l = Program("platform_demo");
    if (!UnderAnEightBitLocale(l, shell)) GTEST_SKIP() << "localedef cannot make an ISO-8859-1 locale";
    Terminal t(l);
    ASSERT_TRUE(t.wait_text("PLATFORM DEMO"));
    ASSERT_TRUE(t.wait_text("BOTTOM ROW"));
    t.send("s");
    ASSERT_TRUE(t.wait_text("<shifted")) << t.screen_text();
    EXPECT_EQ(t.cell(0, 0).text, "q");
    t.send("\r");
    ASSERT_TRUE(t.wait_row(15, "back")) << t.screen_text();
    // Taken back, the program's line drawing is there again (byte 196).
    EXPECT_EQ(t.cell(8, 4).text, "─");
    t.send(keys::esc());
    EXPECT_EQ(t.wait_exit(), 0);
}

// A locale whose file under LOCPATH is a FIFO, which the C library would
// wait on for ever: the program starts all the same, its text taken as
// the name tells.
TEST_F(HostTextE2E, ALocaleFileThatIsAFifoHoldsNothing) {
    const fs::path locales = dir_ / "fifo_locales";
    fs::create_directories(locales / "xx_YY.ISO-8859-1");
    ASSERT_EQ(::mkfifo((locales / "xx_YY.ISO-8859-1" / "LC_CTYPE").c_str(), 0600), 0);
    e2e::Launch l = Program("7QGSHELL");
    l.env = {{"COMSPEC", comspec_.string()}, {"LANG", "xx_YY.ISO-8859-1"}, {"LOCPATH", locales.string()}};
    Terminal t(l);
    ASSERT_TRUE(t.wait_text("7QGUI Shell Version 1.0"));
    t.send(keys::alt('A'));
    EXPECT_EQ(t.wait_exit(), 0);
}

// Under a locale of an 8-bit set the C library reads the configuration of
// its conversions from GCONV_PATH: a FIFO there holds nothing either, and
// the text is taken as the locale's name says.
TEST_F(HostTextE2E, AConversionsConfigurationThatIsAFifoHoldsNothing) {
    e2e::Launch l = Program("7QGSHELL");
    if (!UnderAnEightBitLocale(l, comspec_)) GTEST_SKIP() << "localedef cannot make an ISO-8859-1 locale";
    fs::create_directories(dir_ / "gconv");
    ASSERT_EQ(::mkfifo((dir_ / "gconv" / "gconv-modules").c_str(), 0600), 0);
    l.env.emplace_back("GCONV_PATH", (dir_ / "gconv").string());
    Terminal t(l);
    ASSERT_TRUE(t.wait_text("7QGUI Shell Version 1.0"));
    t.send(keys::alt('A'));
    EXPECT_EQ(t.wait_exit(), 0);
}

TEST_F(HostTextE2E, MouseOffInAnyCase) {
    for (const char* value : {"OFF", "off", "Off"}) {
        e2e::Launch l = Program("7QGSHELL");
        l.env.emplace_back("SEVENQ_MOUSE", value);
        Terminal t(l);
        ASSERT_TRUE(t.wait_text("7QGUI Shell Version 1.0")) << value;
        while (t.pump(0.2)) {
        }
        EXPECT_EQ(t.mouse_mode(), VTERM_PROP_MOUSE_NONE) << value;
        t.send(keys::alt('A'));
        EXPECT_EQ(t.wait_exit(), 0);
    }
    // The same terminal reports the mouse when the setting is left out.
    Terminal t(Program("7QGSHELL"));
    ASSERT_TRUE(t.wait_text("7QGUI Shell Version 1.0"));
    EXPECT_TRUE(t.wait_for([&] { return t.mouse_mode() != VTERM_PROP_MOUSE_NONE; }));
    t.send(keys::alt('A'));
    EXPECT_EQ(t.wait_exit(), 0);
}

// A drive's current directory from the settings is host text: our
// interpreter's prompt shows the folder's DOS name in the code page.
TEST_F(HostTextE2E, ADrivesCurrentDirectoryFromTheSettingsInUtf8) {
    fs::create_directories(dir_ / "d" / "M\xc3\xbcller");
    e2e::Launch l = Program("7QF12HLP");
    l.env = {{"LANG", "C.UTF-8"}, {"SEVENQ_MOUSE", "off"}, {"SEVENQ_CURRENT_DRIVE", "D"},
             {"SEVENQ_DRIVE_D", (dir_ / "d").string() + ";;;;\\M\xc3\xbcller"}};
    l.unset.push_back("COMSPEC");
    l.cwd = "/";
    Terminal t(l);
    ASSERT_TRUE(t.wait_for([&] { return t.row_bytes(0) == kKeyBar; })) << t.screen_text();
    t.send(keys::alt('J'));
    ASSERT_TRUE(t.wait_text("D:\\M\xc3\x9cLLER>")) << t.screen_text();
    t.send("exit\r");
    ASSERT_TRUE(t.wait_for([&] { return t.row_bytes(0) == kKeyBar; })) << t.screen_text();
    t.send(keys::esc());
    EXPECT_EQ(t.wait_exit(), 0);
}

// One line, exit code 255, and the terminal never taken: no alternate
// screen, no mouse reporting, line input and echo as they were.
TEST_F(HostTextE2E, ABadSettingEndsAtOnceWithOneLine) {
    const struct {
        const char* program;
        const char* name;
        const char* value;
        const char* takes;
    } cases[] = {
        {"7QGSHELL", "SEVENQ_ADAPTER", "junk", "MDA, CGA, EGA or VGA."},
        {"7QF12HLP", "SEVENQ_ADAPTER", "junk", "MDA, CGA, EGA or VGA."},
        {"7QFSHELL", "SEVENQ_MOUSE", "no", "ON or OFF."},
        {"7QG1HLP", "SEVENQ_DOSVER", "junk", "a version such as 6.22 or 3.30."},
        {"7QGSHELL", "SEVENQ_DRIVE_D", ".;;;;\\NOPE",
         "hostdir;kind;label;netname;curdir with a curdir that names a folder on the drive."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.program) + " " + c.name);
        e2e::Launch l = Program(c.program);
        l.env.emplace_back(c.name, c.value);
        Terminal t(l);
        EXPECT_EQ(t.wait_exit(), 255);
        while (t.pump(0.1)) {
        }
        // The one line, as the terminal wraps it.
        const std::string line = std::string(c.name) + "=" + c.value + " is not a value it takes: " + c.takes;
        const int rows = static_cast<int>(line.size() + t.cols() - 1) / t.cols();
        for (int r = 0; r < rows; ++r) {
            std::string part = line.substr(r * t.cols(), t.cols());
            part.erase(part.find_last_not_of(' ') + 1);   // as a row reads back
            EXPECT_EQ(t.row_text(r), part);
        }
        EXPECT_EQ(t.row_text(rows), "");
        EXPECT_EQ(e2e::modes_not_given_back(t), "");
        EXPECT_EQ(t.received().find("\x1b[?1049h"), std::string::npos);
        EXPECT_EQ(t.received().find("\x1b[?100"), std::string::npos);
    }
}

// VGA forced on a 25-row terminal that does not grow: Alt-E enters no
// 50-row mode, so the key bar and the StatusLine stay in view.
TEST_F(HostTextE2E, AForcedAdapterKeepsEveryRowInView) {
    e2e::Launch l = Program("7QF12HLP");
    l.env.emplace_back("SEVENQ_MOUSE", "off");
    l.env.emplace_back("SEVENQ_ADAPTER", "VGA");
    l.honour_resize = false;
    Terminal t(l);
    ASSERT_TRUE(t.wait_for([&] { return t.row_bytes(0) == kKeyBar; })) << t.screen_text();
    t.send(keys::alt('E'));
    t.send(keys::page_down());
    ASSERT_TRUE(t.wait_row(24, " Line    21:")) << t.row_text(24);
    EXPECT_EQ(t.row_bytes(0), kKeyBar);
    EXPECT_EQ(t.received().find("\x1b[8;50;"), std::string::npos);
    t.send(keys::esc());
    EXPECT_EQ(t.wait_exit(), 0);
}

}  // namespace
