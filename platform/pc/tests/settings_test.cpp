/*
 * Checks how the SEVENQ_ settings are read from the environment and what is said of a bad one.
 * settings_problem gives an empty string when all is well, else one line with the setting, its
 * value and what it takes. The word functions turn a value into its place in a list, and
 * parse_dos_version splits a version into two numbers. The environment belongs to the whole
 * process, so the fixture empties it of these settings before each test and puts them back
 * afterwards.
 */
#include "platform/pc/settings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/pc/cp437.h"

// POSIX leaves this declaration to the program. It is an array of NAME=value strings ended by a
// null pointer.
extern char** environ;

namespace {

// Every SEVENQ_ variable of the test's environment is put aside, and the
// ones a case sets are removed after it.
class Settings : public ::testing::Test {
protected:
    void SetUp() override {
        for (char** e = environ; *e; ++e) {
            const std::string entry = *e;
            // With a start position of 0, rfind can match only at the beginning, so this is a
            // prefix test.
            if (entry.rfind("SEVENQ_", 0) == 0) saved_.push_back(entry);
        }
        // Removal waits for a second loop, because unsetenv may shift the entries of environ while
        // they are being walked.
        for (const auto& entry : saved_) ::unsetenv(entry.substr(0, entry.find('=')).c_str());
    }
    void TearDown() override {
        // The test's own variables go first. The other way round, a name both saved and set by the
        // test would lose its restored value.
        for (const auto& name : set_) ::unsetenv(name.c_str());
        for (const auto& entry : saved_) {
            // The first '=' ends the name; later ones belong to the value.
            const auto eq = entry.find('=');
            ::setenv(entry.substr(0, eq).c_str(), entry.substr(eq + 1).c_str(), 1);
        }
    }
    // Takes the name without its prefix and notes the full name for clear and TearDown. A name
    // noted twice does no harm, since unsetenv accepts one that is already gone.
    void set(const std::string& name, const std::string& value) {
        ::setenv(("SEVENQ_" + name).c_str(), value.c_str(), 1);
        set_.push_back("SEVENQ_" + name);
    }
    // Called between the cases of a table, so that one case's value cannot affect the result of
    // the next.
    void clear() {
        for (const auto& name : set_) ::unsetenv(name.c_str());
        set_.clear();
    }

    // saved_ holds whole NAME=value entries, set_ only names with their prefix.
    std::vector<std::string> saved_, set_;
};

TEST_F(Settings, NoneSetIsGood) { EXPECT_EQ(pf::settings_problem(), ""); }

TEST_F(Settings, ValuesAreTakenInAnyCase) {
    const struct {
        const char* name;
        const char* value;
    } good[] = {
        {"ADAPTER", "vga"},   {"ADAPTER", "Ega"},    {"ADAPTER", "MDA"},     {"MOUSE", "OFF"},
        {"MOUSE", "off"},     {"MOUSE", "On"},       {"DOSVER", "6.22"},     {"DOSVER", "3.3"},
        {"DOSVER", "5"},      {"DOSVER", "2.11"},    {"CURRENT_DRIVE", "c"}, {"CURRENT_DRIVE", "B:"},
        {"LPT1", "file:/tmp/x"}, {"LPT2", "PIPE:lp -d office"}, {"LPT3", "File:out"},
        {"PRINTER_WAIT", "0.1"}, {"PRINTER_WAIT", "30"}, {"PRINTER_WAIT", "0"}, {"PRINTER_WAIT", "30.00"},
        {"PRINTER_WAIT", "2.25"},
        {"DRIVE_D", "/tmp;CdRom;LABEL;;\\DOCS"}, {"DRIVE_E", "/tmp"}, {"DRIVE_A", ";removable"},
        {"ADAPTER", ""},      // empty is the default
    };
    for (const auto& c : good) {
        set(c.name, c.value);
        // Each value is judged with no other setting present, so B: has to be good without any
        // mapped drive.
        EXPECT_EQ(pf::settings_problem(), "") << c.name << "=" << c.value;
        clear();
    }
}

TEST_F(Settings, ABadValueIsNamedWithWhatTheSettingTakes) {
    const struct {
        const char* name;
        const char* value;
        // Null where only the start of the message is checked, up to the list of what the setting
        // takes.
        const char* message;
    } bad[] = {
        {"ADAPTER", "junk", "SEVENQ_ADAPTER=junk is not a value it takes: MDA, CGA, EGA or VGA."},
        {"ADAPTER", "vga ", "SEVENQ_ADAPTER=vga  is not a value it takes: MDA, CGA, EGA or VGA."},
        {"MOUSE", "no", "SEVENQ_MOUSE=no is not a value it takes: ON or OFF."},
        {"DOSVER", "junk", "SEVENQ_DOSVER=junk is not a value it takes: a version such as 6.22 or 3.30."},
        {"DOSVER", "3.", nullptr},
        {"DOSVER", "6.220", nullptr},
        {"DOSVER", "-3", nullptr},
        {"CURRENT_DRIVE", "Q", "SEVENQ_CURRENT_DRIVE=Q is not a value it takes: the letter of a drive there is: "
                               "A, B, C or one that a SEVENQ_DRIVE_ setting maps."},
        {"CURRENT_DRIVE", "CD", nullptr},
        {"LPT1", "/tmp/out", "SEVENQ_LPT1=/tmp/out is not a value it takes: file:PATH (a file to append to) or "
                             "pipe:COMMAND ARGS (a command to feed)."},
        {"LPT3", "pipe:", nullptr},
        {"LPT2", "lp:x", nullptr},
        {"PRINTER_WAIT", "31", "SEVENQ_PRINTER_WAIT=31 is not a value it takes: seconds from 0 to 30, such as 0.5."},
        {"PRINTER_WAIT", "-1", nullptr},
        {"PRINTER_WAIT", "1s", nullptr},
        {"PRINTER_WAIT", " 5", nullptr},
        {"PRINTER_WAIT", "5 ", nullptr},
        {"PRINTER_WAIT", "+5", nullptr},
        {"PRINTER_WAIT", "1e1", nullptr},
        {"PRINTER_WAIT", "0x1", nullptr},
        {"PRINTER_WAIT", "nan", nullptr},
        {"PRINTER_WAIT", "5.", nullptr},
        {"PRINTER_WAIT", ".5", nullptr},
        {"PRINTER_WAIT", "30.01", nullptr},
        {"DRIVE_D", "/tmp;floppy", "SEVENQ_DRIVE_D=/tmp;floppy is not a value it takes: hostdir;kind;label;netname;"
                                   "curdir with the kind REMOVABLE, FIXED, NETWORK or CDROM."},
        {"DRIVE_Z", "/tmp;fixed;L;N;\\;more", nullptr},
        // Shown, never sent: nothing of the value acts on the terminal.
        {"CURRENT_DRIVE", "\x1b[2J\nQ", "SEVENQ_CURRENT_DRIVE=^[[2J^JQ is not a value it takes: the letter of a drive "
                                          "there is: A, B, C or one that a SEVENQ_DRIVE_ setting maps."},
    };
    for (const auto& c : bad) {
        set(c.name, c.value);
        const std::string problem = pf::settings_problem();
        if (c.message) {
            EXPECT_EQ(problem, c.message);
        } else {
            EXPECT_EQ(problem.rfind(std::string("SEVENQ_") + c.name + "=" + c.value + " is not a value it takes: ", 0), 0u)
                << c.name << "=" << c.value << ": " << problem;
        }
        // Control characters are shown in caret form, a newline as ^J, so even a value that holds
        // one leaves the message on a single line.
        EXPECT_EQ(problem.find('\n'), std::string::npos);
        clear();
    }
}

// Under a UTF-8 locale, bytes of the value that are no UTF-8 reach the
// terminal as no character: each is shown as '?'.
TEST_F(Settings, ABadValueShowsBytesThatAreNoUtf8AsStandIns) {
    // The flag outlives the test, so it is put back below. The check between is an EXPECT, which
    // carries on after a failure and lets that happen.
    const bool was_utf8 = pf::host_text_is_utf8();
    pf::set_host_text_utf8(true);
    set("MOUSE", "o\xffn\xc3");
    // 0xff never occurs in UTF-8, and 0xc3 needs a second byte that the end of the string denies
    // it. Each becomes one '?', and the letters around them stay.
    EXPECT_EQ(pf::settings_problem(), "SEVENQ_MOUSE=o?n? is not a value it takes: ON or OFF.");
    pf::set_host_text_utf8(was_utf8);
}

TEST_F(Settings, ACurrentDriveMayBeAMappedOne) {
    set("CURRENT_DRIVE", "d");
    // No drive D is mapped yet. The environment is read again at each call, so the same value
    // turns good once DRIVE_D is set.
    EXPECT_NE(pf::settings_problem(), "");
    set("DRIVE_D", "/tmp");
    EXPECT_EQ(pf::settings_problem(), "");
}

TEST_F(Settings, WordsAreNumberedInAnyCase) {
    // An unset setting gives -1, which keeps it apart from the first word, number 0.
    EXPECT_EQ(pf::setting_word("ADAPTER", pf::kAdapterWords), -1);
    set("ADAPTER", "vGa");
    // Words count from 0 in the order MDA, CGA, EGA, VGA.
    EXPECT_EQ(pf::setting_word("ADAPTER", pf::kAdapterWords), 3);
    set("MOUSE", "Off");
    EXPECT_EQ(pf::setting_word("MOUSE", pf::kMouseWords), 1);
    EXPECT_EQ(pf::word_index("cdrom", pf::kDriveKindWords), 3);
    // An empty word matches nothing in the list.
    EXPECT_EQ(pf::word_index("", pf::kDriveKindWords), -1);
}

// A single minor digit counts as tens, so 3.3 and 3.30 both give 30, and a missing minor is 0.
// Three digits in the major part or a second point make the text invalid.
TEST(DosVersionText, MajorAndMinor) {
    const struct {
        const char* text;
        bool ok;
        int major, minor;
    } cases[] = {
        {"6.22", true, 6, 22}, {"3.30", true, 3, 30}, {"3.3", true, 3, 30}, {"2.11", true, 2, 11},
        {"5", true, 5, 0},     {"10.0", true, 10, 0}, {"", false, 0, 0},    {"x", false, 0, 0},
        {"3.x", false, 0, 0},  {"123", false, 0, 0},  {".5", false, 0, 0},  {"3.30.1", false, 0, 0},
    };
    for (const auto& c : cases) {
        int major = -1, minor = -1;
        EXPECT_EQ(pf::parse_dos_version(c.text, major, minor), c.ok) << c.text;
        // The zeros in the refused rows are only fillers: the numbers are compared just for
        // accepted text.
        if (c.ok) {
            EXPECT_EQ(major, c.major) << c.text;
            EXPECT_EQ(minor, c.minor) << c.text;
        }
    }
}

}  // namespace
