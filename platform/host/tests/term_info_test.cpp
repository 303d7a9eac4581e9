#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <curses.h>
#include <term.h>
#include <unistd.h>

#include "platform/host/term_info.h"

namespace {

namespace fs = std::filesystem;
using pf::term::Description;

void put16(std::string& b, int v) {
    b += static_cast<char>(v & 0xFF);
    b += static_cast<char>((v >> 8) & 0xFF);
}

// A compiled entry with `colours` at number 13 and, when `mouse` is given,
// string 355 (kmous); other numbers and strings absent.
std::string entry(bool wide, long colours, const char* mouse, int strings = 356) {
    const std::string names = "test|a test terminal";
    const int bools = 3;
    const int nums = 15;
    std::string table;
    std::string b;
    put16(b, wide ? 01036 : 0432);
    put16(b, static_cast<int>(names.size() + 1));
    put16(b, bools);
    put16(b, nums);
    put16(b, strings);
    const std::string kmous = mouse ? std::string(mouse) + '\0' : "";
    table = "\x1b[A" + std::string(1, '\0') + kmous;
    put16(b, static_cast<int>(table.size()));
    b += names + '\0';
    b += std::string(bools, '\0');
    if (b.size() % 2) b += '\0';
    for (int i = 0; i < nums; ++i) {
        const long v = i == 13 ? colours : -1;
        put16(b, static_cast<int>(v & 0xFFFF));
        if (wide) put16(b, static_cast<int>((v >> 16) & 0xFFFF));
    }
    for (int i = 0; i < strings; ++i) put16(b, i == 355 && mouse ? 4 : (i == 4 ? 0 : -1));
    return b + table;
}

TEST(TermInfo, TheTwoValuesOfACompiledEntry) {
    struct Row {
        const char* what;
        std::string bytes;
        bool parsed;
        bool mouse;
        int colours;
    } rows[] = {
        {"16-bit numbers", entry(false, 256, "\x1b[M"), true, true, 256},
        {"32-bit numbers", entry(true, 0x1000000, "\x1b[<"), true, true, 0x1000000},
        {"no mouse key", entry(false, 8, nullptr), true, false, 8},
        {"an empty mouse key", entry(false, 8, ""), true, false, 8},
        {"colours absent", entry(false, -1, "\x1b[M"), true, true, 0},
        {"colours cancelled", entry(false, -2, nullptr), true, false, 0},
        {"too few strings for kmous", entry(false, 16, "\x1b[M", 300), true, false, 16},
        {"cut short", entry(false, 256, "\x1b[M").substr(0, 200), false, false, 0},
        {"not an entry", std::string(64, 'x'), false, false, 0},
        {"empty", "", false, false, 0},
    };
    for (const Row& r : rows) {
        const auto d = pf::term::parse_description(r.bytes);
        EXPECT_EQ(d.has_value(), r.parsed) << r.what;
        if (!d) continue;
        EXPECT_EQ(d->mouse, r.mouse) << r.what;
        EXPECT_EQ(d->colours, r.colours) << r.what;
    }
}

TEST(TermInfo, FoldersInTheOrderTheyAreSearched) {
    using V = std::vector<std::string>;
    const V system = {"/etc/terminfo", "/lib/terminfo", "/usr/share/terminfo"};
    auto with_system = [&](V v) {
        v.insert(v.end(), system.begin(), system.end());
        return v;
    };
    EXPECT_EQ(pf::term::description_folders("", "", ""), system);
    EXPECT_EQ(pf::term::description_folders("/t", "/home/u", "/a::/b"),
              with_system({"/t", "/home/u/.terminfo", "/a", "/usr/share/terminfo", "/b"}));
    EXPECT_EQ(pf::term::description_folders("", "/h", ":"),
              with_system({"/h/.terminfo", "/usr/share/terminfo", "/usr/share/terminfo"}));
}

struct Folders : ::testing::Test {
    fs::path root = fs::temp_directory_path() / ("terminfo-test-" + std::to_string(::getpid()));
    void SetUp() override { fs::create_directories(root); }
    void TearDown() override { fs::remove_all(root); }
    void put(const std::string& rel, const std::string& bytes) {
        fs::create_directories((root / rel).parent_path());
        std::ofstream(root / rel, std::ios::binary) << bytes;
    }
};

// The first folder that holds the entry, under its first letter or that
// letter in hexadecimal, gives it; a name that could lead out of the
// folders gives none, and neither does anything but a regular file.
TEST_F(Folders, TheFirstFolderHoldingTheEntryGivesIt) {
    put("one/x/xt", entry(false, 8, nullptr));
    put("two/x/xt", entry(false, 256, "\x1b[M"));
    put("two/68/hexed", entry(false, 88, nullptr));
    put("two/b/broken", "not an entry");
    put("three/b/broken", entry(false, 16, nullptr));
    put("two/t/two", entry(false, 1, nullptr));
    const std::vector<std::string> dirs = {(root / "none").string(), (root / "one").string(), (root / "two").string(),
                                           (root / "three").string()};
    EXPECT_EQ(pf::term::find_description("xt", dirs)->colours, 8);
    EXPECT_EQ(pf::term::find_description("xt", {dirs[2]})->colours, 256);
    ASSERT_TRUE(pf::term::find_description("hexed", dirs));
    EXPECT_EQ(pf::term::find_description("hexed", dirs)->colours, 88);
    ASSERT_TRUE(pf::term::find_description("broken", dirs));
    EXPECT_EQ(pf::term::find_description("broken", dirs)->colours, 16);
    EXPECT_FALSE(pf::term::find_description("nope", dirs));
    EXPECT_FALSE(pf::term::find_description("", dirs));
    EXPECT_FALSE(pf::term::find_description("../two/two", {(root / "two" / "x").string()}));
    fs::create_directories(root / "fifo" / "f");
    ASSERT_EQ(::mkfifo((root / "fifo/f/fifo").c_str(), 0644), 0);
    EXPECT_FALSE(pf::term::find_description("fifo", {(root / "fifo").string()}));   // never opened: no wait
}

// Every entry the system has for the usual terminals reads as the
// terminfo library reads it.
TEST(TermInfo, ReadsAsTheTerminfoLibraryDoes) {
    int checked = 0;
    for (const char* name : {"xterm", "xterm-256color", "xterm-direct", "vt100", "linux", "screen", "screen-256color",
                             "tmux", "tmux-256color", "rxvt-unicode", "dumb", "ansi", "putty", "st-256color"}) {
        const auto ours = pf::term::find_description(name, pf::term::description_folders("", "", ""));
        int err = 0;
        if (setupterm(name, -1, &err) != OK) {
            EXPECT_FALSE(ours) << name;
            continue;
        }
        char colors[] = "colors";
        char kmous[] = "kmous";
        const int n = tigetnum(colors);
        const char* s = tigetstr(kmous);
        const bool mouse = s != nullptr && s != reinterpret_cast<char*>(-1) && *s != '\0';
        del_curterm(cur_term);
        ASSERT_TRUE(ours) << name;
        EXPECT_EQ(ours->colours, n > 0 ? n : 0) << name;
        EXPECT_EQ(ours->mouse, mouse) << name;
        ++checked;
    }
    EXPECT_GT(checked, 3);
}

}  // namespace
