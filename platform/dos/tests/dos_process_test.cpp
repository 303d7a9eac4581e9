#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/dos/dos.h"
#include "platform/pc/cp437.h"
#include "platform/pc/headless.h"
#include "platform/pc/system.h"
#include "platform/dos/tests/dos_world.h"

namespace {

TEST(CommandTail, AsDosStoresItAndAsItReportsIt) {
    struct Case {
        std::vector<std::string> args;
        std::string tail, upper;
    } cases[] = {
        {{}, "", ""},
        {{"/mono", "c:\\docs\\a.txt"}, " /mono c:\\docs\\a.txt", "/MONO C:\\DOCS\\A.TXT"},
        {{"/title=My Help", "x"}, " \"/title=My Help\" x", "\"/TITLE=MY HELP\" X"},
        {{"", "ä"}, " \"\" \x84", "\"\" \x84"},   // code page 437; only a-z change case
        {{"5€", "\xe4x"}, " 5? ?x", "5? ?X"},         // no code-page form, not UTF-8
    };
    pf::set_host_text_utf8(true);
    for (const auto& c : cases) {
        std::vector<std::string> words{"viewer"};
        words.insert(words.end(), c.args.begin(), c.args.end());
        std::vector<char*> argv;
        for (auto& word : words) argv.push_back(word.data());
        argv.push_back(nullptr);
        pf::set_args(static_cast<int>(words.size()), argv.data());
        EXPECT_EQ(pf::dos::command_tail(), c.tail);
        EXPECT_EQ(pf::dos::command_tail_upper(), c.upper);
        std::vector<std::string> dos_args;
        for (const auto& a : c.args) dos_args.push_back(pf::host_to_cp437(a));
        EXPECT_EQ(pf::dos::command_tail_of(dos_args), c.tail);
    }
    pf::set_args(0, nullptr);
}

TEST(Process, VersionIs622UnlessASettingLowersIt) {
    dostest::World w;
    w.unset("SEVENQ_DOSVER");
    int major = 0, minor = 0;
    pf::dos::version(major, minor);
    EXPECT_EQ(major * 100 + minor, 622);
    w.env("SEVENQ_DOSVER", "3.30");
    pf::dos::version(major, minor);
    EXPECT_EQ(major * 100 + minor, 330);
}

TEST(Process, EnvironmentWithPathInDosForm) {
    dostest::World w;
    w.map('C', "c");
    w.map('D', "d");
    w.env("PATH", w.dir("c/Tools") + ":" + w.dir("d/Long Bin Dir") + "::/not/on/any/drive");
    w.env("TAVI", "/MONO /Q");
    EXPECT_EQ(pf::dos::env("PATH"), "C:\\TOOLS;D:\\LONGBI~1");
    EXPECT_EQ(pf::dos::env("TAVI"), "/MONO /Q");
    EXPECT_EQ(pf::dos::env("SEVENQ_SURELY_UNSET"), "");
}

// Values come in code page 437 from a UTF-8 host, as they are from any other.
TEST(Process, EnvironmentValuesInTheCodePage) {
    dostest::World w;
    w.env("TAVI", "/TITLE=Müller ½");
    pf::set_host_text_utf8(true);
    EXPECT_EQ(pf::dos::env("TAVI"), "/TITLE=M\x81ller \xAB");
    pf::set_host_text_utf8(false);
    EXPECT_EQ(pf::dos::env("TAVI"), "/TITLE=Müller ½");
    pf::set_host_text_utf8(true);
}

TEST(Process, StandardOutputConsoleOrRedirected) {
    pf::headless::reset({.stdout_redirected = false});
    EXPECT_TRUE(pf::dos::stdout_is_console());
    pf::headless::reset({.stdout_redirected = true});
    EXPECT_FALSE(pf::dos::stdout_is_console());
    pf::headless::reset();
}

// The stored code (its low 8 bits) is the exit status, whatever the end passes.
TEST(ExitCode, StoredCodeBecomesTheExitStatus) {
    EXPECT_EXIT(
        {
            pf::set_exit_code(1);
            pf::set_exit_code(255);
            pf::end_program(0);
        },
        ::testing::ExitedWithCode(255), "");
    EXPECT_EXIT(
        {
            pf::set_exit_code(256);
            pf::end_program(3);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_EXIT(pf::end_program(7), ::testing::ExitedWithCode(7), "");
}

TEST(LoadImage, EndFromTheMzHeader) {
    EXPECT_EQ(pf::dos::mz_image_end(0, 175), 89600u);
    EXPECT_EQ(pf::dos::mz_image_end(464, 175), 89552u);
    EXPECT_EQ(pf::dos::mz_image_end(464, 0), std::nullopt);

    dostest::World w;
    const std::string exe = w.file("prog.exe", std::string("MZ\xd0\x01\xaf\x00", 6) + std::string(100, '\0'));
    EXPECT_EQ(pf::dos::load_image_end(exe), 89552u);
    EXPECT_EQ(pf::dos::load_image_end(w.file("text.txt", "just text")), std::nullopt);
    EXPECT_EQ(pf::dos::load_image_end(w.host("missing")), std::nullopt);
}

TEST(LoadImage, EndOfOurElfExecutableIgnoresWhatIsAppended) {
    dostest::World w;
    const std::string self = pf::dos::program_host_path();
    const auto size = std::filesystem::file_size(self);
    EXPECT_EQ(pf::dos::load_image_end(self), size);

    const std::string copy = w.host("packaged");
    std::filesystem::copy_file(self, copy);
    std::ofstream(copy, std::ios::binary | std::ios::app) << std::string(1000, '\x5a');
    EXPECT_EQ(pf::dos::load_image_end(copy), size);
}

}  // namespace
