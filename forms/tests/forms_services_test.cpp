// The toolkit's plain services: ShellCommand through the command
// interpreter, Beep, and the ColorScheme's bounds.
#include "forms_fixture.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace formstest {
namespace {

// Points COMSPEC at a small shell script that logs how it was called, so a test can check what
// ShellCommand hands to the interpreter without a DOS one present.
class ServicesTest : public FormsTest {
protected:
    void SetUp() override {
        FormsTest::SetUp();
        // The process id keeps test programs running at the same time out of each other's
        // directory.
        dir = std::filesystem::temp_directory_path() / ("forms_shell_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        log = dir / "commands.log";
        const auto script = dir / "comspec.sh";
        // The temporary stream closes at the end of this statement, so the script is complete on
        // disk before it is run. Appending with >> gives one log line per call, and $# tells a
        // missing argument from an empty one.
        std::ofstream(script) << "#!/bin/sh\necho \"$# [$1] [$2]\" >> '" << log.string() << "'\n";
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
        ::setenv("COMSPEC", script.c_str(), 1);
    }
    void TearDown() override {
        ::unsetenv("COMSPEC");
        std::filesystem::remove_all(dir);
        FormsTest::TearDown();
    }
    std::vector<std::string> lines() const {
        std::vector<std::string> out;
        std::ifstream in(log);
        for (std::string l; std::getline(in, l);) out.push_back(l);
        return out;
    }
    std::filesystem::path dir, log;
};

TEST_F(ServicesTest, ShellCommandPassesSlashCAndTheCommandAsItIs) {
    forms::ShellCommand("DIR A:  /P");
    forms::ShellCommand("");
    // The two blanks survive because the command travels as one argument; an empty command starts
    // the interpreter with none.
    EXPECT_EQ(lines(), (std::vector<std::string>{"2 [/C] [DIR A:  /P]", "0 [] []"}));
}

TEST_F(ServicesTest, BeepRingsTheBell) {
    forms::Beep();
    forms::Beep();
    EXPECT_EQ(pf::headless::bells(), 2);
}

TEST_F(ServicesTest, ColorSchemeHasEighteenEntries) {
    forms::ColorScheme(17, 3);
    EXPECT_EQ(forms::ColorSchemeEntry(17), 3);
    // Entries run from 0 to 17: writes on either side are dropped, and reads there give 0.
    forms::ColorScheme(18, 5);
    forms::ColorScheme(-1, 5);
    EXPECT_EQ(forms::ColorSchemeEntry(18), 0);
    EXPECT_EQ(forms::ColorSchemeEntry(-1), 0);
}

}  // namespace
}  // namespace formstest
