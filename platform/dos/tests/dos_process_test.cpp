#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/dos/dos.h"
#include "platform/pc/cp437.h"
#include "platform/pc/headless.h"
#include "platform/pc/system.h"
#include "platform/dos/tests/dos_world.h"
#include "platform/dos/tests/elf_fixture.h"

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

// A look for one name along PATH is given only the folders that hold an
// entry of that DOS name, in PATH order; for what is more than one name
// (a device, a wildcard) every folder stays.
TEST(Process, PathOfTheFoldersHoldingAName) {
    dostest::World w;
    w.map('C', "c");
    w.map('D', "d");
    std::ofstream(w.dir("c/Tools") + "/tavi.ini") << "x";
    w.dir("c/Empty");
    std::ofstream(w.dir("d/Long Bin Dir") + "/Tavi.Ini.bak") << "x";   // cut form TAVI.INI
    w.env("PATH", w.host("c/Tools") + ":" + w.host("c/Empty") + ":" + w.host("d/Long Bin Dir") + "::/not/on/any/drive");
    const std::string all = "C:\\TOOLS;C:\\EMPTY;D:\\LONGBI~1";
    ASSERT_EQ(pf::dos::env("PATH"), all);
    struct Row {
        const char* name;
        std::string path;
    } rows[] = {
        {"TAVI.INI", "C:\\TOOLS;D:\\LONGBI~1"},
        {"tavi.ini.", "C:\\TOOLS;D:\\LONGBI~1"},
        {"OTHER.INI", ""},
        {"NUL", all},
        {"NUL.INI", all},
        {"*.INI", all},
        {"..", all},
    };
    for (const Row& r : rows) EXPECT_EQ(pf::dos::path_holding(r.name), r.path) << r.name;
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
    const std::string header("MZ\xd0\x01\xaf\x00", 6);
    const std::string exe = w.file("prog.exe", header + std::string(89552 - 6 + 100, '\0'));
    EXPECT_EQ(pf::dos::load_image_end(exe), 89552u);
    // An image that would end past the file's end: a damaged header.
    EXPECT_EQ(pf::dos::load_image_end(w.file("short.exe", header + std::string(100, '\0'))), std::nullopt);
    EXPECT_EQ(pf::dos::load_image_end(w.file("text.txt", "just text")), std::nullopt);
    EXPECT_EQ(pf::dos::load_image_end(w.host("missing")), std::nullopt);
}

// The state letter of a process as /proc shows it (R running, S sleeping).
char process_state(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto close = text.rfind(')');
    return close == std::string::npos || close + 2 >= text.size() ? '?' : text[close + 2];
}

// A FIFO under the name is no executable and is not opened: a writer that
// waits for a reader to open it goes on waiting.
TEST(LoadImage, AFifoIsNotOpened) {
    dostest::World w;
    const std::string fifo = w.host("prog.exe");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const pid_t writer = ::fork();
    ASSERT_GE(writer, 0);
    if (writer == 0) {
        ::alarm(5);
        const int fd = ::open(fifo.c_str(), O_WRONLY);
        ::_exit(fd >= 0 ? 0 : 1);
    }
    // The writer waits in its open once it sleeps.
    for (int waited = 0; waited < 1000 && process_state(writer) != 'S'; ++waited) ::usleep(1000);
    EXPECT_EQ(pf::dos::load_image_end(fifo), std::nullopt);
    int status = 0;
    pid_t ended = 0;
    for (int waited = 0; waited < 200 && ended == 0; waited += 10) {
        ended = ::waitpid(writer, &status, WNOHANG);
        if (ended == 0) ::usleep(10'000);
    }
    EXPECT_EQ(ended, 0) << "the FIFO was opened";
    ::kill(writer, SIGKILL);
    ::waitpid(writer, &status, 0);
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

// Crafted ELF headers: every offset, size and count is checked against
// the file's size, and none of them can wrap a sum or a product.
TEST(LoadImage, DamagedElfHeadersHaveNoImageEnd) {
    using namespace elftest;
    struct Case {
        const char* what;
        void (*damage)(std::string&);
    };
    const Case cases[] = {
        {"extended section count that overflows the table size",
         [](std::string& f) {
             put(f, kShnum, 0, 2);
             section(f, 600, 0, 0, 0, 0x0400000000000001u);
         }},
        {"extended section count larger than the file",
         [](std::string& f) {
             put(f, kShnum, 0, 2);
             section(f, 600, 0, 0, 0, 1000);
         }},
        {"extended segment count larger than the file",
         [](std::string& f) {
             put(f, kPhnum, 0xFFFF, 2);
             put(f, 600 + kShInfo, 0xFFFFFFFFu, 4);
         }},
        {"section table past the end", [](std::string& f) { put(f, kShoff, 990, 8); }},
        {"section table offset that wraps", [](std::string& f) { put(f, kShoff, 0xFFFFFFFFFFFFFFC0u, 8); }},
        {"section count past the end", [](std::string& f) { put(f, kShnum, 7, 2); }},
        {"section entries too small for their fields", [](std::string& f) { put(f, kShentsize, 8, 2); }},
        {"section past the end", [](std::string& f) { section(f, 600, 1, 1, 200, 801); }},
        {"section whose offset and size wrap",
         [](std::string& f) { section(f, 600, 1, 1, 0xFFFFFFFFFFFFFFF0u, 0x20); }},
        {"segment table past the end", [](std::string& f) { put(f, kPhoff, 0x8000000000000000u, 8); }},
        {"segment count past the end", [](std::string& f) { put(f, kPhnum, 0xFFFE, 2); }},
        {"segment past the end", [](std::string& f) { segment(f, 64, 0, 500, 501); }},
        {"segment whose offset and size wrap", [](std::string& f) { segment(f, 64, 0, 16, ~std::uint64_t{0}); }},
    };
    dostest::World w;
    ASSERT_EQ(pf::dos::load_image_end(w.file("sound", sound_elf64())), 800u);
    for (const Case& c : cases) {
        std::string file = sound_elf64();
        c.damage(file);
        ASSERT_EQ(file.size(), 1000u) << c.what;
        EXPECT_EQ(pf::dos::load_image_end(w.file("damaged", file)), std::nullopt) << c.what;
    }
}

TEST(LoadImage, ElfTablesAndWhatTheyName) {
    using namespace elftest;
    dostest::World w;
    // A section that takes no room in the file may lie past its end.
    std::string file = sound_elf64();
    section(file, 600, 1, 8, 5000, 100);
    EXPECT_EQ(pf::dos::load_image_end(w.file("nobits", file)), 728u);  // the section table's end
    // A segment that reaches furthest sets the end.
    file = sound_elf64();
    segment(file, 64, 0, 100, 850);
    EXPECT_EQ(pf::dos::load_image_end(w.file("segment", file)), 950u);
    // More sections than the header's field holds: section 0 gives the count.
    file = sound_elf64();
    put(file, kShnum, 0, 2);
    section(file, 600, 0, 0, 0, 2);
    EXPECT_EQ(pf::dos::load_image_end(w.file("extended", file)), 800u);
    // Neither table: no image end to find.
    EXPECT_EQ(pf::dos::load_image_end(w.file("bare", elf64(200))), std::nullopt);
    // The open file serves as well as its name, and its position stays.
    w.map('C', "");
    pf::dos::set_current_drive('C');
    w.file("open", sound_elf64());
    ASSERT_EQ(pf::dos::open(3, "C:\\OPEN", pf::dos::Mode::Input), pf::dos::Ok);
    ASSERT_TRUE(pf::dos::seek(3, 17));
    EXPECT_EQ(pf::dos::load_image_end(3), 800u);
    EXPECT_EQ(pf::dos::tell(3), 17);
    pf::dos::close(3);
    EXPECT_EQ(pf::dos::load_image_end(3), std::nullopt);
}

// A name that is no regular file is no executable; opening it never blocks.
TEST(LoadImage, AFifoIsNoExecutable) {
    dostest::World w;
    const std::string fifo = w.host("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(pf::dos::load_image_end(fifo), std::nullopt);
}

}  // namespace
