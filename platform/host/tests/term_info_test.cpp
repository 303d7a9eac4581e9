#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>

#include <curses.h>
#include <term.h>
#include <sys/wait.h>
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
// string 355 (kmous), the table's last (without its NUL unless
// `mouse_ends`) but for `filler` bytes of no string; other numbers and
// strings absent.
std::string entry(bool wide, long colours, const char* mouse, int strings = 356, bool mouse_ends = true,
                  std::size_t filler = 0) {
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
    const std::string kmous = mouse ? std::string(mouse) + (mouse_ends ? std::string(1, '\0') : "") : "";
    table = "\x1b[A" + std::string(1, '\0') + kmous + std::string(filler, 'f');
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
        {"a mouse key without its end", entry(false, 8, "\x1b[M", 356, false), true, false, 8},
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

// The first folder that holds the entry under its first letter gives it
// (one under the letter in hexadecimal, as the library files them where
// file names ignore case, is not taken); a name that could lead out of the
// folders gives none, and neither does anything but a regular file.
TEST_F(Folders, TheFirstFolderHoldingTheEntryGivesIt) {
    put("one/x/xt", entry(false, 8, nullptr));
    put("two/x/xt", entry(false, 256, "\x1b[M"));
    put("two/68/hexed", entry(false, 88, nullptr));
    put("three/h/hexed", entry(false, 8, nullptr));
    put("two/b/broken", "not an entry");
    put("three/b/broken", entry(false, 16, nullptr));
    put("two/t/two", entry(false, 1, nullptr));
    const std::vector<std::string> dirs = {(root / "none").string(), (root / "one").string(), (root / "two").string(),
                                           (root / "three").string()};
    EXPECT_EQ(pf::term::find_description("xt", dirs)->colours, 8);
    EXPECT_EQ(pf::term::find_description("xt", {dirs[2]})->colours, 256);
    ASSERT_TRUE(pf::term::find_description("hexed", dirs));
    EXPECT_EQ(pf::term::find_description("hexed", dirs)->colours, 8);
    ASSERT_TRUE(pf::term::find_description("broken", dirs));
    EXPECT_EQ(pf::term::find_description("broken", dirs)->colours, 16);
    EXPECT_FALSE(pf::term::find_description("nope", dirs));
    EXPECT_FALSE(pf::term::find_description("", dirs));
    EXPECT_FALSE(pf::term::find_description("../two/two", {(root / "two" / "x").string()}));
    fs::create_directories(root / "fifo" / "f");
    ASSERT_EQ(::mkfifo((root / "fifo/f/fifo").c_str(), 0644), 0);
    EXPECT_FALSE(pf::term::find_description("fifo", {(root / "fifo").string()}));   // never opened: no wait
}

// The terminal `name` as the terminfo library reads it; nullopt when it
// finds none.
std::optional<Description> as_the_library_reads(const std::string& name) {
    int err = 0;
    if (setupterm(name.c_str(), -1, &err) != OK) return std::nullopt;
    char colors[] = "colors";
    char kmous[] = "kmous";
    const int n = tigetnum(colors);
    const char* s = tigetstr(kmous);
    Description d;
    d.colours = n > 0 ? n : 0;
    d.mouse = s != nullptr && s != reinterpret_cast<char*>(-1) && *s != '\0';
    del_curterm(cur_term);
    return d;
}

std::string described(const std::optional<Description>& d) {
    return d ? "colours " + std::to_string(d->colours) + (d->mouse ? ", mouse" : ", no mouse") : "none";
}

// The same, in a child process: the library does not survive every entry
// (some it frees twice).
std::string as_the_library_reads_apart(const std::string& name) {
    int fds[2];
    if (::pipe(fds) != 0) return "no pipe";
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        const std::string d = described(as_the_library_reads(name));
        (void)!::write(fds[1], d.data(), d.size());
        ::_exit(0);
    }
    ::close(fds[1]);
    std::string out;
    char buf[256];
    for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) out.append(buf, static_cast<std::size_t>(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? out : "the library's crash";
}

// Anything but a regular file where an entry would be is passed over
// without a wait, and the search goes on; of a file of a gigabyte only its
// first bytes are read, which may hold the entry.
TEST_F(Folders, SpecialFilesArePassedOverAndHugeOnesReadOnlyAtTheStart) {
    const std::string good = entry(false, 88, nullptr);
    put("last/s/special", good);
    fs::create_directories(root / "dir/s/special");
    fs::create_directories(root / "loop/s");
    fs::create_symlink("special", root / "loop/s/special");
    fs::create_directories(root / "device/s");
    fs::create_symlink("/dev/zero", root / "device/s/special");
    fs::create_directories(root / "fifo/s");
    ASSERT_EQ(::mkfifo((root / "fifo/s/special").c_str(), 0644), 0);
    put("file-as-folder", good);
    std::vector<std::string> dirs;
    for (const char* d : {"dir", "loop", "device", "fifo", "file-as-folder", "last"})
        dirs.push_back((root / d).string());
    ASSERT_TRUE(pf::term::find_description("special", dirs));
    EXPECT_EQ(pf::term::find_description("special", dirs)->colours, 88);

    // Sparse: a gigabyte of zeros, one with the entry at its start.
    put("huge/z/zeros", "");
    put("huge/h/headed", entry(false, 16, "\x1b[M"));
    fs::resize_file(root / "huge/z/zeros", std::uintmax_t{1} << 30);
    fs::resize_file(root / "huge/h/headed", std::uintmax_t{1} << 30);
    EXPECT_FALSE(pf::term::find_description("zeros", {(root / "huge").string()}));
    const auto headed = pf::term::find_description("headed", {(root / "huge").string()});
    ASSERT_TRUE(headed);
    EXPECT_EQ(headed->colours, 16);
    EXPECT_TRUE(headed->mouse);
}

// TERM, TERMINFO, HOME and TERMINFO_DIRS pointing at what holds no entry
// (a FIFO, a device, a file, a symbolic link that loops) are passed over
// without a wait; a TERM that could lead out of the folders, or of ten
// thousand bytes, describes nothing.
TEST_F(Folders, TheEnvironmentsPlacesThatHoldNoEntryArePassedOver) {
    const char* names[] = {"TERM", "TERMINFO", "HOME", "TERMINFO_DIRS"};
    std::vector<std::optional<std::string>> saved;
    for (const char* n : names) {
        const char* v = std::getenv(n);
        saved.push_back(v ? std::optional<std::string>(v) : std::nullopt);
    }
    ASSERT_EQ(::mkfifo((root / "fifo").c_str(), 0644), 0);
    put("file", "x");
    fs::create_symlink("loop", root / "loop");
    put("good/w/weird-term", entry(false, 256, "\x1b[M"));
    ::setenv("TERMINFO", (root / "fifo").c_str(), 1);
    ::setenv("HOME", "/dev/null", 1);
    ::setenv("TERMINFO_DIRS", ((root / "file").string() + ":" + (root / "loop").string() + "::" +
                               (root / "good").string()).c_str(), 1);
    for (const auto& [term, found] : std::vector<std::pair<std::string, bool>>{
             {"weird-term", true}, {"../good/w/weird-term", false}, {std::string(10000, 'w'), false}, {"", false}}) {
        ::setenv("TERM", term.c_str(), 1);
        const Description d = pf::term::terminal_description(-1);
        EXPECT_EQ(d.colours, found ? 256 : 0) << term.size();
        EXPECT_EQ(d.mouse, found) << term.size();
    }
    for (std::size_t i = 0; i < saved.size(); ++i) {
        if (saved[i]) ::setenv(names[i], saved[i]->c_str(), 1);
        else ::unsetenv(names[i]);
    }
}

// Every entry the system has for the usual terminals reads as the
// terminfo library reads it.
TEST(TermInfo, ReadsAsTheTerminfoLibraryDoes) {
    int checked = 0;
    for (const char* name : {"xterm", "xterm-256color", "xterm-direct", "vt100", "linux", "screen", "screen-256color",
                             "tmux", "tmux-256color", "rxvt-unicode", "dumb", "ansi", "putty", "st-256color"}) {
        const auto ours = pf::term::find_description(name, pf::term::description_folders("", "", ""));
        const auto theirs = as_the_library_reads(name);
        EXPECT_EQ(described(ours), described(theirs)) << name;
        if (theirs) ++checked;
    }
    EXPECT_GT(checked, 3);
}

// Entries of our own making in a folder that TERMINFO names, read by us
// and by the terminfo library.
struct AgainstTheLibrary : Folders {
    std::optional<std::string> saved_terminfo;
    void SetUp() override {
        Folders::SetUp();
        if (const char* t = std::getenv("TERMINFO")) saved_terminfo = t;
        ::setenv("TERMINFO", root.c_str(), 1);
    }
    void TearDown() override {
        if (saved_terminfo) ::setenv("TERMINFO", saved_terminfo->c_str(), 1);
        else ::unsetenv("TERMINFO");
        Folders::TearDown();
    }
    // Puts `bytes` as the entry `name` and gives what each reading makes of
    // it (the library's in a child process when `apart`).
    std::pair<std::string, std::string> both(const std::string& name, const std::string& bytes, bool apart = false) {
        put(name.substr(0, 1) + "/" + name, bytes);
        return {described(pf::term::find_description(name, {root.string()})),
                apart ? as_the_library_reads_apart(name) : described(as_the_library_reads(name))};
    }
    // The bytes of the system's entry for `name`; empty when it has none.
    static std::string system_entry(const std::string& name) {
        for (const std::string& dir : pf::term::description_folders("", "", "")) {
            std::ifstream in(dir + "/" + name.substr(0, 1) + "/" + name, std::ios::binary);
            if (in) return std::string(std::istreambuf_iterator<char>(in), {});
        }
        return "";
    }
};

// A file cut short anywhere, in the standard part or in the extended
// capabilities after it, is an entry or none as the library has it.
TEST_F(AgainstTheLibrary, AnEntryCutShortAnywhere) {
    for (const char* terminal : {"xterm-256color", "vt100"}) {
        const std::string whole = system_entry(terminal);
        if (whole.empty()) continue;
        int differ = 0;
        for (std::size_t length = 0; length <= whole.size(); ++length) {
            const auto [ours, theirs] = both("cut" + std::to_string(length), whole.substr(0, length));
            if (ours != theirs && ++differ <= 5)
                ADD_FAILURE() << terminal << " cut to " << length << " bytes: ours " << ours << ", the library's "
                              << theirs;
        }
        EXPECT_EQ(differ, 0) << terminal;
    }
}

// The five counts that open the extended capabilities.
std::string extension(int bools, int nums, int strs, int used, int table) {
    std::string b;
    for (int v : {bools, nums, strs, used, table}) put16(b, v);
    return b;
}

// Entries that stretch what the format allows read as the library reads
// them: a string without its end is absent, the file is read only as far
// as the largest entry goes, and extended capabilities that do not fit or
// pass their bounds make the whole entry none.
TEST_F(AgainstTheLibrary, EntriesAtTheEdgesOfTheFormat) {
    const std::string legacy = entry(false, 256, "\x1b[M");
    const std::string wide = entry(true, 256, "\x1b[M");
    // An entry whose table ends at byte `end` of the file.
    const auto ending_at = [&](std::size_t end) { return entry(true, 256, "\x1b[M", 356, true, end - wide.size()); };
    const struct {
        const char* what;
        std::string bytes;
    } rows[] = {
        {"a mouse key without its end", entry(false, 256, "\x1b[M", 356, false)},
        {"a file far larger than an entry", legacy + std::string(70000, '\0')},
        {"an entry that ends at the last byte read", ending_at(32769)},
        {"an entry that ends one byte later", ending_at(32770)},
        {"fewer bytes than the extension's counts", legacy + extension(1, 0, 0, 0, 0).substr(0, 9)},
        {"extension counts all 0", legacy + extension(0, 0, 0, 0, 0)},
        {"an extension that fits", legacy + extension(1, 1, 0, 0, 2) + std::string(1 + 1 + 2 + 4, '\0') + "a" + '\0'},
        {"an extension cut short", legacy + extension(1, 1, 0, 0, 2) + std::string(1 + 1 + 2 + 4, '\0') + "a"},
        {"an extension of 32-bit numbers", wide + extension(0, 1, 0, 0, 2) + std::string(4 + 2, '\0') + "a" + '\0'},
        {"the same cut short", wide + extension(0, 1, 0, 0, 2) + std::string(4 + 2, '\0') + "a"},
        {"negative counts alone", legacy + extension(-1, -32768, 0, -1, 0)},
        {"a negative count beside one that is not", legacy + extension(1, -1, 0, 0, 0) + std::string(100, '\0')},
        {"16-bit numbers, 4095 strings used", legacy + extension(0, 0, 0, 4095, 0) + std::string(100, '\0')},
        {"16-bit numbers, 4096 strings used", legacy + extension(0, 0, 0, 4096, 0) + std::string(100, '\0')},
        {"32-bit numbers, 4096 strings used", wide + extension(0, 0, 0, 4096, 0) + std::string(100, '\0')},
        {"16-bit numbers, 2048 extended booleans", legacy + extension(2048, 0, 0, 0, 0) + std::string(8000, '\0')},
        {"32-bit numbers, 2048 extended booleans", wide + extension(2048, 0, 0, 0, 0) + std::string(8000, '\0')},
        {"16-bit numbers, 2047 strings", entry(false, 256, nullptr, 2047)},
        {"16-bit numbers, 2048 strings", entry(false, 256, nullptr, 2048)},
        {"32-bit numbers, 2048 strings", entry(true, 256, nullptr, 2048)},
    };
    int n = 0;
    for (const auto& r : rows) {
        const auto [ours, theirs] = both("edge" + std::to_string(n++), r.bytes, true);
        EXPECT_EQ(ours, theirs) << r.what;
    }
}

// A terminal's name is taken as the library takes it: long ones, control
// bytes and bytes of no character set included, a list separator or one
// longer than the library's longest not.
TEST_F(AgainstTheLibrary, TerminalNames) {
    const std::string bytes = entry(false, 256, "\x1b[M");
    for (const std::string& name : {std::string(200, 'd'), std::string(255, 'e'), std::string("x\x01\x1b[2Jy"),
                                    std::string("\xff\xfe"), std::string("a:b"), std::string(" -")}) {
        const auto [ours, theirs] = both(name, bytes);
        EXPECT_EQ(ours, theirs) << name.size() << " bytes from " << static_cast<int>(name[0]);
    }
    // Filed under the letter in hexadecimal alone.
    put("68/hexonly", bytes);
    EXPECT_EQ(described(pf::term::find_description("hexonly", {root.string()})),
              described(as_the_library_reads("hexonly")));
    for (const std::string& name : {std::string(600, 'f'), std::string(10000, 'g')}) {
        EXPECT_FALSE(pf::term::find_description(name, {root.string()})) << name.size();
        EXPECT_FALSE(as_the_library_reads(name)) << name.size();
    }
}

}  // namespace
