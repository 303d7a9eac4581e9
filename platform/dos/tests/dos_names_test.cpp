#include <gtest/gtest.h>

#include <dirent.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <fstream>
#include <optional>
#include <set>
#include <thread>
#include <sys/statfs.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/dos/dos.h"
#include "platform/dos/dos_names.h"
#include "platform/dos/dos_state.h"
#include "platform/dos/tests/dos_world.h"
#include "platform/pc/cp437.h"

namespace {

namespace fs = std::filesystem;
using pf::dos::names::Folder;

// The running program stands at another host path for the life of the object.
class StandInProgram {
public:
    explicit StandInProgram(const std::string& host_path) { pf::dos::set_program_host_path(host_path); }
    ~StandInProgram() { pf::dos::set_program_host_path(""); }
};

// The host's text as UTF-8 or not, for the life of the object.
class HostText {
public:
    explicit HostText(bool utf8) : old_(pf::host_text_is_utf8()) { pf::set_host_text_utf8(utf8); }
    ~HostText() { pf::set_host_text_utf8(old_); }
    void set(bool utf8) { pf::set_host_text_utf8(utf8); }

private:
    bool old_;
};

// n names "stem0".."stem<n-1>" (n <= 10, so they sort as numbered).
std::vector<std::string> numbered(const std::string& stem, int n) {
    std::vector<std::string> out;
    for (int i = 0; i < n; ++i) out.push_back(stem + std::to_string(i));
    return out;
}

std::vector<std::string> joined(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Folders in sorted order and the DOS name each entry gets: its own name
// when valid, its cut form when valid and no one else's, else NAME~N
// numbered in sorted order.
TEST(Names, ClashingLongNamesCutFormsAndAliasesInSortedOrder) {
    struct Case {
        std::vector<std::string> hosts;
        std::vector<std::string> dos;
    } cases[] = {
        // One stem past nine: the base gives up a character for the number.
        {{"file_with_long_name_1", "file_with_long_name_10", "file_with_long_name_11", "file_with_long_name_2",
          "file_with_long_name_3", "file_with_long_name_4", "file_with_long_name_5", "file_with_long_name_6",
          "file_with_long_name_7", "file_with_long_name_8", "file_with_long_name_9"},
         {"FILE_W~1", "FILE_W~2", "FILE_W~3", "FILE_W~4", "FILE_W~5", "FILE_W~6", "FILE_W~7", "FILE_W~8", "FILE_W~9",
          "FILE_~10", "FILE_~11"}},
        // Two stems that agree in five characters meet at ~10.
        {joined(numbered("abcdef_long_", 10), numbered("abcdeg_long_", 10)),
         {"ABCDEF~1", "ABCDEF~2", "ABCDEF~3", "ABCDEF~4", "ABCDEF~5", "ABCDEF~6", "ABCDEF~7", "ABCDEF~8", "ABCDEF~9",
          "ABCDE~10", "ABCDEG~1", "ABCDEG~2", "ABCDEG~3", "ABCDEG~4", "ABCDEG~5", "ABCDEG~6", "ABCDEG~7", "ABCDEG~8",
          "ABCDEG~9", "ABCDE~11"}},
        // A valid name that looks like an alias keeps it; the aliases go round it.
        {{"ABCDEF~2", "abcdef_long_0", "abcdef_long_1", "abcdef_long_2"}, {"ABCDEF~2", "ABCDEF~1", "ABCDEF~3", "ABCDEF~4"}},
        // Cut forms: kept when alone and free, else aliases.
        {{"index.htm", "index.html"}, {"INDEX.HTM", "INDEX~1.HTM"}},
        {{"a.html", "a.htmx", "b.html"}, {"A~1.HTM", "A~2.HTM", "B.HTM"}},
        {{"My Document.text", "My Documents.text"}, {"MYDOCU~1.TEX", "MYDOCU~2.TEX"}},
        {{"Makefile.am.in", "README", "readme"}, {"MAKEFI~1.IN", "README", "README~1"}},
    };
    for (const auto& c : cases) EXPECT_EQ(pf::dos::names::assign(c.hosts), c.dos) << c.hosts.front();
}

// With a UTF-8 host a name is taken in code page 437: é is byte 0x82, its
// capital É 0x90; ü 0x81, Ü 0x9A; ï 0x8B has no capital in the code page.
// A name with a character the code page lacks gets an alias.
TEST(Names, HostNamesBeyondAsciiAreTakenInTheCodePage) {
    HostText utf8(true);
    const std::vector<std::string> hosts = {"M\xc3\xbcller.txt", "_uro.txt", "caf\xc3\xa9.txt", "na\xc3\xafve",
                                            "x\xff.txt", "\xe2\x82\xacuro.txt", "\xe6\x97\xa5\xe6\x9c\xac.txt"};
    const std::vector<std::string> dos = {"M\x9a" "LLER.TXT", "_URO.TXT", "CAF\x90.TXT", "NA\x8bVE",
                                          "X_~1.TXT", "_URO~1.TXT", "__~1.TXT"};
    EXPECT_EQ(pf::dos::names::assign(hosts), dos);
    // Under a locale that is not UTF-8 the bytes are the code page's as they are.
    utf8.set(false);
    EXPECT_EQ(pf::dos::names::assign({"caf\xe9.txt", "x\xc3\xa9"}), (std::vector<std::string>{"CAF\xe9.TXT", "X\xc3\xa9"}));
}

// Every DOS name leads back to its entry, in any case, whichever way it
// was made, and a name nobody has finds nothing.
TEST(Names, EveryDosNameLeadsBackToItsEntry) {
    HostText utf8(true);
    const std::vector<std::string> hosts = {"ABCDEF~2",     "Documents",  "M\xc3\xbcller.txt", "README",
                                            "abcdef_long_0", "abcdef_long_1", "index.htm",     "index.html", "readme"};
    const Folder f(hosts);
    const auto dos = f.all_dos_names();
    for (std::size_t i = 0; i < hosts.size(); ++i) {
        EXPECT_EQ(f.find_host(hosts[i]), i);
        EXPECT_EQ(f.dos_name(i), dos[i]);
        // Asked one at a time, by a fresh folder that has handed out nothing yet.
        EXPECT_EQ(Folder(hosts).find_dos(dos[i]), i) << dos[i];
        EXPECT_EQ(Folder(hosts).dos_name(i), dos[i]) << dos[i];
        std::string lower = dos[i];
        for (char& c : lower)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        EXPECT_EQ(f.find_dos(lower), i) << lower;
    }
    EXPECT_EQ(f.find_dos("m\x81ller.txt"), 2u);
    for (const char* none : {"ABCDEF~4", "INDEX~2.HTM", "DOCUMENTS", "NOPE", "DOCUME~1", ""})
        EXPECT_EQ(f.find_dos(none), Folder::npos) << none;
    EXPECT_EQ(f.find_ignoring_case("documents"), 1u);
    EXPECT_EQ(f.find_host("nope"), Folder::npos);
}

// A pinned entry keeps its name when a sibling that sorts before it comes;
// the others are named around it and stay one name each.
TEST(Names, APinnedEntryKeepsItsNameAndTheOthersGoRoundIt) {
    Folder grown({"project-a0", "project-a1", "project-b1", "project-b2"});
    grown.pin(3, "PROJEC~3");
    EXPECT_EQ(grown.all_dos_names(), (std::vector<std::string>{"PROJEC~1", "PROJEC~2", "PROJEC~4", "PROJEC~3"}));
    EXPECT_EQ(grown.find_dos("PROJEC~3"), 3u);
    EXPECT_EQ(grown.find_dos("PROJEC~4"), 2u);
}

// A folder's own answers, asked of it one at a time, are those of the whole
// naming also where entries are pinned to aliases and two to one name: a
// pinned name goes to the first entry pinned to it.
TEST(Names, PinnedNamesAnswerAsTheWholeNamingDoes) {
    const std::vector<std::string> sorted = {"README", "project-a0", "project-a1", "project-b1", "project-b2", "readme"};
    const std::vector<std::pair<std::string, std::string>> pins = {
        {"project-a1", "PROJEC~3"}, {"project-b2", "PROJEC~3"}, {"readme", "README"}};
    Folder whole(sorted);
    for (const auto& [host, dos] : pins)
        whole.pin(whole.find_host(host), dos);
    const auto dos = whole.all_dos_names();
    auto fresh = [&] {
        pf::dos::FolderNames f;
        for (auto it = sorted.rbegin(); it != sorted.rend(); ++it) f.hosts.add(*it);   // any order
        f.types.assign(sorted.size(), DT_DIR);
        for (const auto& [host, name] : pins) f.pin(host, name);
        return f;
    };
    for (std::size_t i = 0; i < sorted.size(); ++i) {
        EXPECT_EQ(fresh().dos_name_of(sorted[i]), dos[i]) << sorted[i];
        EXPECT_EQ(fresh().find(dos[i]), sorted[i]) << dos[i];
    }
    EXPECT_EQ(dos[2], "PROJEC~3");
    EXPECT_NE(dos[4], "PROJEC~3");
    EXPECT_EQ(dos[5], "README");
}

using dostest::backdate;
using dostest::set_back;

std::int64_t ns_of(const timespec& t) { return static_cast<std::int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec; }

// The clock as the kernel stamps file times with it.
std::int64_t coarse_now() {
    timespec t{};
    ::clock_gettime(CLOCK_REALTIME_COARSE, &t);
    return ns_of(t);
}

// Drive C, current, holding docs/Readme.txt; its root's times an hour back.
void map_docs(dostest::World& w) {
    w.map('C', "c");
    pf::dos::set_current_drive('C');
    w.file("c/docs/Readme.txt");
    backdate(w.host("c"));
}

TEST(Names, AFolderIsReadAgainOnlyWhenItsTimesShowAChange) {
    dostest::World w;
    map_docs(w);
    backdate(w.host("c/docs"));
    ASSERT_TRUE(pf::dos::to_host("C:\\DOCS\\README.TXT"));

    // Unchanged: the names kept answer every look.
    const auto reads = pf::dos::folder_reads();
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(pf::dos::to_host("C:\\DOCS\\README.TXT"), w.host("c/docs/Readme.txt"));
        EXPECT_EQ(pf::dos::to_dos(w.host("c/docs/Readme.txt")), "C:\\DOCS\\README.TXT");
        EXPECT_FALSE(pf::dos::file_exists("C:\\DOCS\\OTHER.TXT"));
    }
    EXPECT_EQ(pf::dos::folder_reads(), reads);

    // Changed since the last look: read again, the new entry is there.
    // Changed too recently for its times to tell a later change (at the
    // clock tick at which the look begins, or after it): every look reads.
    // A look that may have begun a tick later is given another change.
    auto before = reads;
    for (int attempt = 0;; ++attempt) {
        ASSERT_LT(attempt, 50) << "never looked within the clock tick of a change";
        if (attempt > 0) fs::remove(w.host("c/docs/Other.txt"));
        w.file("c/docs/Other.txt");
        before = pf::dos::folder_reads();
        EXPECT_TRUE(pf::dos::file_exists("C:\\DOCS\\OTHER.TXT"));
        EXPECT_EQ(pf::dos::folder_reads(), before + 1);
        struct stat sb {};
        ASSERT_EQ(::stat(w.host("c/docs").c_str(), &sb), 0);
        const std::int64_t changed = std::min(ns_of(sb.st_mtim), ns_of(sb.st_ctim));
        EXPECT_TRUE(pf::dos::file_exists("C:\\DOCS\\OTHER.TXT"));
        if (coarse_now() > changed) continue;   // the look may have begun after the change's tick
        EXPECT_EQ(pf::dos::folder_reads(), before + 2);
        break;
    }

    // A name that leaves is gone at the next look, its times set back or not.
    fs::remove(w.host("c/docs/Other.txt"));
    backdate(w.host("c/docs"));
    EXPECT_FALSE(pf::dos::file_exists("C:\\DOCS\\OTHER.TXT"));
    EXPECT_EQ(pf::dos::folder_reads(), before + 3);
    EXPECT_FALSE(pf::dos::file_exists("C:\\DOCS\\OTHER.TXT"));
    EXPECT_EQ(pf::dos::folder_reads(), before + 3);
}

// A file system that keeps times to the nanosecond tells a change apart
// from any later one once the clock has ticked past it; one that keeps whole seconds (or FAT's
// two) does not, so a folder whose time is on the whole second is trusted
// only two seconds after it.
TEST(Names, AFolderOnAFineFileSystemIsTrustedSoonAfterAChange) {
    dostest::World w;
    map_docs(w);
    struct statfs fsb {};
    ASSERT_EQ(::statfs(w.host("c/docs").c_str(), &fsb), 0);
    if (fsb.f_type != 0xEF53 && fsb.f_type != 0x01021994 && fsb.f_type != 0x58465342 && fsb.f_type != 0x9123683E)
        GTEST_SKIP() << "the test folder is on a file system of whole-second or unknown times";

    set_back(w.host("c/docs"), 1, 500'000'000);
    ASSERT_TRUE(pf::dos::file_exists("C:\\DOCS\\README.TXT"));
    auto reads = pf::dos::folder_reads();
    EXPECT_TRUE(pf::dos::file_exists("C:\\DOCS\\README.TXT"));
    EXPECT_EQ(pf::dos::folder_reads(), reads);

    // A change 20 ms before the look, well before its clock tick, is told
    // apart from any later one.
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    const std::int64_t back = ns_of(now) - 20'000'000;
    const timespec recent[2] = {{back / 1'000'000'000, back % 1'000'000'000}, {back / 1'000'000'000, back % 1'000'000'000}};
    ASSERT_EQ(::utimensat(AT_FDCWD, w.host("c/docs").c_str(), recent, 0), 0);
    ASSERT_TRUE(pf::dos::file_exists("C:\\DOCS\\README.TXT"));
    reads = pf::dos::folder_reads();
    EXPECT_TRUE(pf::dos::file_exists("C:\\DOCS\\README.TXT"));
    EXPECT_EQ(pf::dos::folder_reads(), reads);

    set_back(w.host("c/docs"), 1, 0);
    ASSERT_TRUE(pf::dos::file_exists("C:\\DOCS\\README.TXT"));
    reads = pf::dos::folder_reads();
    EXPECT_TRUE(pf::dos::file_exists("C:\\DOCS\\README.TXT"));
    EXPECT_EQ(pf::dos::folder_reads(), reads + 1);
}

// A folder read ahead serves the first look at it without a reading of
// its own, the same names as a reading then; one changed after the reading
// ahead is read again at that look, and the change is seen.
TEST(Names, AFolderReadAheadServesTheFirstLookWhileItsTimesShowNoChange) {
    dostest::World w;
    map_docs(w);
    w.file("c/docs/Second.txt");
    w.file("c/later/Kept.txt");
    for (const char* dir : {"c", "c/docs", "c/later"}) backdate(w.host(dir));

    pf::dos::read_ahead({w.host("c/docs"), w.host("c/later")});
    // Long enough for the readings to be made; a machine slower than that
    // leaves the look to wait for them or to read itself, with the same answers.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    w.file("c/later/New.txt");

    const auto reads = pf::dos::folder_reads();
    EXPECT_EQ(pf::dos::to_host("C:\\DOCS\\README.TXT"), w.host("c/docs/Readme.txt"));
    EXPECT_EQ(pf::dos::to_dos(w.host("c/docs/Second.txt")), "C:\\DOCS\\SECOND.TXT");
    EXPECT_FALSE(pf::dos::file_exists("C:\\DOCS\\OTHER.TXT"));
    EXPECT_EQ(pf::dos::folder_reads(), reads);

    EXPECT_TRUE(pf::dos::file_exists("C:\\LATER\\NEW.TXT"));
    EXPECT_EQ(pf::dos::folder_reads(), reads + 1);
    EXPECT_TRUE(pf::dos::file_exists("C:\\LATER\\KEPT.TXT"));
}

// A folder read ahead alone is read without the folders above it: a look
// there reads the drive's root itself and takes the folder's reading.
TEST(Names, AFolderReadAheadAloneLeavesTheFoldersAboveIt) {
    dostest::World w;
    map_docs(w);
    for (const char* dir : {"c", "c/docs"}) backdate(w.host(dir));
    pf::dos::read_ahead(pf::dos::AheadFolders{{}, {w.host("c/docs")}});
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const auto reads = pf::dos::folder_reads();
    EXPECT_EQ(pf::dos::to_host("C:\\DOCS\\README.TXT"), w.host("c/docs/Readme.txt"));
    EXPECT_EQ(pf::dos::folder_reads(), reads + 1);   // the drive's root
    pf::dos::end_read_ahead();
}

// Once the looks they were for are over, the readings ahead that no look
// took are let go: a look after that reads the folder itself.
TEST(Names, ReadingsAheadNoLookTookGoWhenTheLooksAreOver) {
    dostest::World w;
    map_docs(w);
    for (const char* dir : {"c", "c/docs"}) backdate(w.host(dir));
    pf::dos::read_ahead({w.host("c/docs")});
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    pf::dos::end_read_ahead();
    const auto reads = pf::dos::folder_reads();
    EXPECT_EQ(pf::dos::to_host("C:\\DOCS\\README.TXT"), w.host("c/docs/Readme.txt"));
    EXPECT_EQ(pf::dos::folder_reads(), reads + 2);   // the drive's root and docs
}

// Readings ahead made again and again, ended at once or after the looks,
// with the looks made while the threads are still reading (one folder
// twice, by a link): every look gives the names the folder holds. (Under
// ThreadSanitizer this also shows the looks and the reading threads
// sharing nothing unordered.)
TEST(Names, ReadingsAheadMadeAgainAndEndedWhileUnderWayGiveTheFoldersNames) {
    dostest::World w;
    map_docs(w);
    constexpr int kFolders = 24;
    std::vector<std::string> dirs;
    for (int i = 0; i < kFolders; ++i) {
        const std::string n = std::to_string(10 + i);
        w.file("c/d" + n + "/F" + n + ".txt");
        dirs.push_back(w.host("c/d" + n));
    }
    ASSERT_EQ(::symlink(w.host("c/d10").c_str(), w.host("c/same").c_str()), 0);
    dirs.push_back(w.host("c/same"));
    for (const auto& d : dirs) backdate(d);
    backdate(w.host("c"));

    for (int round = 0; round < 12; ++round) {
        pf::dos::clear_pins();   // the looks find nothing kept from the round before
        pf::dos::read_ahead(round % 2 ? dirs : std::vector<std::string>(dirs.rbegin(), dirs.rend()));
        if (round % 3 == 0) pf::dos::end_read_ahead();
        EXPECT_EQ(pf::dos::to_host("C:\\SAME\\F10.TXT"), w.host("c/same/F10.txt"));
        for (int k = 0; k < kFolders; ++k) {
            const std::string n = std::to_string(10 + (round % 2 ? kFolders - 1 - k : k));
            EXPECT_EQ(pf::dos::to_host("C:\\D" + n + "\\F" + n + ".TXT"), w.host("c/d" + n + "/F" + n + ".txt"))
                << "round " << round;
            EXPECT_FALSE(pf::dos::file_exists("C:\\D" + n + "\\OTHER.TXT"));
        }
        if (round % 3 == 1) pf::dos::end_read_ahead();
    }
    pf::dos::end_read_ahead();
}

// The signals blocked on the thread of this status file: a set of bits
// by signal number less one.
std::uint64_t blocked_signals(const std::string& status_file) {
    std::ifstream in(status_file);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("SigBlk:", 0) == 0) return std::stoull(line.substr(7), nullptr, 16);
    return 0;
}

// The reading threads of this process now, by their folders in /proc.
std::vector<fs::path> reading_threads() {
    std::vector<fs::path> out;
    for (const auto& task : fs::directory_iterator("/proc/self/task")) {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        if (std::getline(comm, name) && name == "read-ahead") out.push_back(task.path());
    }
    return out;
}

// Waits (a short while at most) for the reading threads of earlier readings
// ahead to end: a process forked while they run is one thread of many, in
// which ThreadSanitizer lets no thread start.
void let_readings_end() {
    for (int tries = 0; tries < 2000 && !reading_threads().empty(); ++tries)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// What the reading thread blocked, as seen while it waits for the folders
// to be named.
std::optional<std::uint64_t> g_reader_blocked;

pf::dos::AheadFolders name_while_looking_at_the_reader() {
    for (int tries = 0; tries < 2000 && !g_reader_blocked; ++tries) {
        for (const auto& task : reading_threads()) g_reader_blocked = blocked_signals((task / "status").string());
        if (!g_reader_blocked) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return {};
}

// The reading threads take no signal: every handler runs on the program's
// own thread, whose mask is as it was.
TEST(Names, ReadingThreadsTakeNoSignal) {
    let_readings_end();
    g_reader_blocked.reset();
    const std::uint64_t before = blocked_signals("/proc/thread-self/status");
    pf::dos::read_ahead_named(name_while_looking_at_the_reader);
    EXPECT_EQ(blocked_signals("/proc/thread-self/status"), before);
    ASSERT_TRUE(g_reader_blocked) << "no reading thread seen";
    for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGTSTP, SIGCONT, SIGWINCH, SIGCHLD, SIGALRM, SIGPIPE, SIGUSR1})
        EXPECT_TRUE(*g_reader_blocked >> (sig - 1) & 1) << "signal " << sig;
    pf::dos::end_read_ahead();
}

// Reading ahead opens folders on other threads: a standard descriptor
// closed at start is /dev/null before they begin, so that no folder takes
// its number (and no later file of the program's, when the folder is
// closed again).
TEST(Names, ReadingAheadLeavesNoStandardDescriptorToAFolder) {
    dostest::World w;
    w.file("c/docs/Readme.txt");
    let_readings_end();
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(STDOUT_FILENO);
        ::close(STDERR_FILENO);
        pf::dos::read_ahead({w.host("c/docs")});
        std::this_thread::sleep_for(std::chrono::milliseconds(50));   // the readings are made and closed
        for (int fd : {STDOUT_FILENO, STDERR_FILENO}) {
            char target[64] = {};
            const std::string link = "/proc/self/fd/" + std::to_string(fd);
            if (::readlink(link.c_str(), target, sizeof target - 1) < 0 || std::string(target) != "/dev/null")
                ::_exit(1);
        }
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
}

// A host name in the code page: its DOS name leads back to it, and a new
// file typed in the code page is made under its UTF-8 name.
TEST(Names, CodePageNamesCrossToTheHostBothWays) {
    dostest::World w;
    HostText utf8(true);
    w.map('C', "c");
    pf::dos::set_current_drive('C');
    const std::string mueller = w.file("c/M\xc3\xbcller.txt", "x");
    const std::string euro = w.file("c/\xe2\x82\xac.txt", "y");
    EXPECT_EQ(pf::dos::to_dos(mueller), "C:\\M\x9a" "LLER.TXT");
    EXPECT_EQ(pf::dos::to_host("C:\\M\x9a" "LLER.TXT"), mueller);
    EXPECT_EQ(pf::dos::to_host("c:\\m\x81ller.txt"), mueller);
    EXPECT_EQ(pf::dos::to_dos(euro), "C:\\_~1.TXT");
    EXPECT_EQ(pf::dos::to_host("C:\\_~1.TXT"), euro);
    EXPECT_EQ(pf::dos::to_host("C:\\\x8e" "rger.txt"), w.host("c/\xc3\x84rger.txt"));

    utf8.set(false);
    EXPECT_EQ(pf::dos::to_host("C:\\\x8e" "rger.txt"), w.host("c/\x8erger.txt"));
}

// The program's own DOS path is handed out once and leads back to the
// program however the folders beside it come and go.
TEST(ProgramPath, AlwaysLeadsBackToTheProgramWhileSiblingsComeAndGo) {
    dostest::World w;
    w.dir("root/project-b1");
    const std::string exe = w.file("root/project-b2/VIEWER.EXE", "MZ");
    const std::string ini = w.file("root/project-b2/TAVI.INI", "/MONO");
    w.map('C', "root");
    pf::dos::set_current_drive('C');
    const StandInProgram program(exe);
    const std::string self = pf::dos::program_path();
    EXPECT_EQ(self, "C:\\PROJEC~2\\VIEWER.EXE");
    for (int i = 0; i < 20; ++i) {
        const std::string sibling = w.dir("root/project-a" + std::to_string(i % 3));
        EXPECT_EQ(pf::dos::program_path(), self);
        EXPECT_EQ(pf::dos::to_host(self), exe);
        EXPECT_EQ(pf::dos::to_host("C:\\PROJEC~2\\TAVI.INI"), ini);
        EXPECT_TRUE(pf::dos::file_exists(self));
        // Every other folder still has a name of its own that leads to it.
        const auto other = pf::dos::to_dos(sibling);
        ASSERT_TRUE(other);
        EXPECT_NE(*other, "C:\\PROJEC~2");
        EXPECT_EQ(pf::dos::to_host(*other), sibling);
        fs::remove(sibling);
        EXPECT_EQ(pf::dos::to_host(self), exe);
    }
}

}  // namespace

namespace {

// A valid name, or a cut form an entry has alone, is answered from one scan
// of the names in the order the host lists them, with no aliases made; and
// every answer of the scan is the whole naming's.
TEST(Names, ValidNamesAndLoneCutFormsNeedNoAliases) {
    using pf::dos::names::Quick;
    HostText utf8(true);
    const std::vector<std::string> sorted = {"Documents", "FILE_W~3", "README", "file_with_long_name_1",
                                             "file_with_long_name_2", "index.htm", "index.html", "readme", "x.tar.gz"};
    const std::vector<std::string> hosts(sorted.rbegin(), sorted.rend());   // any order
    struct Case {
        std::string typed;
        Quick::Kind kind;
        std::string host;   // Found: the entry
    } cases[] = {
        {"readme", Quick::Found, "README"},      // the first of two in any case
        {"DOCUMENT", Quick::Found, "Documents"}, // its cut form, had alone
        {"x.tar", Quick::Found, "x.tar.gz"},
        {"INDEX.HTM", Quick::Found, "index.htm"},
        {"FILE_W~3", Quick::Found, "FILE_W~3"},  // a valid name that looks like an alias
        {"FILE_WIT", Quick::None, ""},           // a cut form two entries share
        {"TAVI.INI", Quick::None, ""},
        {"DOCUMENTS", Quick::None, ""},          // no DOS name at all
        {"FILE_W~1", Quick::Unknown, ""},        // only the aliases tell
        {"INDEX~1.HTM", Quick::Unknown, ""},
    };
    const Folder whole(sorted);
    for (const auto& c : cases) {
        const Quick q = pf::dos::names::quick_find_dos(hosts, c.typed);
        EXPECT_EQ(q.kind, c.kind) << c.typed;
        if (q.kind == Quick::Found) {
            EXPECT_EQ(hosts[q.index], c.host) << c.typed;
        }
        if (q.kind == Quick::None) {
            EXPECT_EQ(whole.find_dos(c.typed), Folder::npos) << c.typed;
        }
    }
    EXPECT_EQ(pf::dos::names::quick_find_ignoring_case(hosts, "documents").kind, Quick::Found);
    EXPECT_EQ(pf::dos::names::quick_find_ignoring_case(hosts, "nope").kind, Quick::None);

    const auto dos = whole.all_dos_names();
    for (std::size_t j = 0; j < hosts.size(); ++j) {
        const std::size_t i = hosts.size() - 1 - j;
        const auto quick = pf::dos::names::quick_dos_name(hosts, j);
        const bool alias = dos[i].find('~') != std::string::npos && sorted[i] != "FILE_W~3";
        const bool second_case = sorted[i] == "readme";
        EXPECT_EQ(quick.has_value(), !alias && !second_case) << sorted[i];
        if (quick) {
            EXPECT_EQ(*quick, dos[i]) << sorted[i];
        }
    }
}

}  // namespace

namespace {

// A program folder with a name of its own keeps it when an entry that
// differs only in case comes to sort before it; that entry is named round it.
TEST(ProgramPath, KeepsItsFolderWhenANameDifferingInCaseComes) {
    dostest::World w;
    const std::string exe = w.file("root/bin/VIEWER", "MZ");
    w.map('C', "root");
    pf::dos::set_current_drive('C');
    const StandInProgram program(exe);
    const std::string self = pf::dos::program_path();
    EXPECT_EQ(self, "C:\\BIN\\VIEWER");
    const std::string other = w.dir("root/BIN");   // "BIN" sorts before "bin"
    EXPECT_EQ(pf::dos::to_host(self), exe);
    EXPECT_EQ(pf::dos::to_dos(w.host("root/bin")), "C:\\BIN");
    EXPECT_EQ(pf::dos::to_dos(other), "C:\\BIN~1");
    EXPECT_EQ(pf::dos::to_host("C:\\BIN~1"), other);
    EXPECT_EQ(pf::dos::to_host("c:\\bin\\tavi.ini"), w.host("root/bin/tavi.ini"));
}

}  // namespace

namespace {

// A folder the user may enter but not list (mode 711): the entries named
// in it still have DOS names that lead back, the program standing in it
// still finds its own file, and a new file is made there. Root may list
// every folder, so as root the checks run as another user.
TEST(Names, AFolderThatCannotBeListedStillNamesWhatIsAskedFor) {
    dostest::World w;
    HostText utf8(true);
    const std::string exe = w.file("root/Locked/Viewer.exe", "MZ");
    w.file("root/Locked/readme.txt", "text");
    w.dir("root/Locked/Sub");
    w.file("root/Locked/LongerName.text", "long");
    w.file("root/Locked/LongerNameToo.text", "long too");
    w.file("root/Locked/long name", "blank");
    w.file("root/Locked/LONGNA~1", "named so");
    w.map('C', "root");
    pf::dos::set_current_drive('C');
    for (const std::string& d : {w.root(), w.host("root"), w.host("root/Locked/Sub")}) ::chmod(d.c_str(), 0777);
    ::chmod(w.host("root/Locked").c_str(), 0711);
    const int failed = dostest::exit_code_as_another_user([&] {
        if (::access(w.host("root/Locked").c_str(), R_OK) == 0) return 11;
        const StandInProgram program(exe);
        if (pf::dos::program_path() != "C:\\LOCKED\\VIEWER.EXE") return 12;
        if (pf::dos::open(1, pf::dos::program_path(), pf::dos::Mode::Input) != pf::dos::Ok) return 13;
        pf::dos::close(1);
        if (pf::dos::to_dos(w.host("root/Locked/Sub")) != "C:\\LOCKED\\SUB") return 14;
        if (pf::dos::to_host("C:\\LOCKED\\SUB") != w.host("root/Locked/Sub")) return 15;
        if (!pf::dos::file_exists("C:\\LOCKED\\README.TXT")) return 16;
        if (pf::dos::to_dos(w.host("root/Locked/LongerName.text")) != "C:\\LOCKED\\LONGERNA.TEX") return 17;
        if (pf::dos::to_host("C:\\LOCKED\\LONGERNA.TEX") != w.host("root/Locked/LongerName.text")) return 18;
        // A cut form another entry holds, and a name with no 8.3 form of
        // its own, get an alias that no entry holds.
        if (pf::dos::to_dos(w.host("root/Locked/LongerNameToo.text")) != "C:\\LOCKED\\LONGER~1.TEX") return 21;
        if (pf::dos::to_host("C:\\LOCKED\\LONGER~1.TEX") != w.host("root/Locked/LongerNameToo.text")) return 22;
        if (pf::dos::to_dos(w.host("root/Locked/long name")) != "C:\\LOCKED\\LONGNA~2") return 23;
        if (pf::dos::to_host("C:\\LOCKED\\LONGNA~2") != w.host("root/Locked/long name")) return 24;
        if (pf::dos::to_host("C:\\LOCKED\\LONGNA~1") != w.host("root/Locked/LONGNA~1")) return 25;
        if (pf::dos::open(2, "C:\\LOCKED\\SUB\\OUT.", pf::dos::Mode::Output) != pf::dos::Ok ||
            pf::dos::write(2, "new") != pf::dos::Ok || pf::dos::close(2) != pf::dos::Ok)
            return 19;
        if (pf::dos::to_host("C:\\LOCKED\\NOSUCH\\X") || pf::dos::file_exists("C:\\LOCKED\\NOSUCH.TXT")) return 20;
        return 0;
    });
    ::chmod(w.host("root/Locked").c_str(), 0755);
    EXPECT_EQ(failed, 0);
    EXPECT_EQ(w.read("root/Locked/Sub/OUT"), "new");
}

}  // namespace

namespace {

// A name written decomposed (a letter, then a combining mark) is named as
// its composed letters in the code page: e + U+0301 is e-acute, 0x82, and
// upper-cased 0x90. A pair that makes no letter of the code page, or a mark
// left over, still gives an alias. An entry whose own form leads back to it
// keeps the name it has without the decomposed one beside it.
TEST(Names, DecomposedLettersAreNamedAsTheCodePageLetters) {
    HostText utf8(true);
    struct Case {
        std::vector<std::string> hosts;   // sorted
        std::vector<std::string> dos;
    } cases[] = {
        {{"cafe\xcc\x81.txt"}, {"CAF\x90.TXT"}},
        {{"Mu\xcc\x88ller.txt"}, {"M\x9a" "LLER.TXT"}},
        {{"nai\xcc\x88ve"}, {"NA\x8bVE"}},
        {{"nin\xcc\x83o.doc"}, {"NI\xa5O.DOC"}},
        {{"A\xcc\x8a" "a\xcc\x8a"}, {"\x8f\x8f"}},
        {{"cafe\xcc\x81 au lait.txt"}, {"CAF\x90" "AU~1.TXT"}},
        {{"x\xcc\x81.txt"}, {"X_~1.TXT"}},                   // no x-acute in the code page
        {{"e\xcc\x81\xcc\x81.txt"}, {"E__~1.TXT"}},          // a second mark
        // The composed spelling beside it keeps its name.
        {{"cafe\xcc\x81.txt", "caf\xc3\xa9.txt"}, {"CAF\x90~1.TXT", "CAF\x90.TXT"}},
        {{"abcdefghe\xcc\x81.txt", "abcdefghij.txt"}, {"ABCDEF~1.TXT", "ABCDEFGH.TXT"}},
        // Alone, it takes the cut form.
        {{"abcdefghe\xcc\x81.txt", "readme"}, {"ABCDEFGH.TXT", "README"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(pf::dos::names::assign(c.hosts), c.dos) << c.hosts.front();
        // Asked one name at a time, and from one scan, the answers are the same.
        const std::vector<std::string> reversed(c.hosts.rbegin(), c.hosts.rend());
        const pf::dos::names::NameList scanned(reversed);
        for (std::size_t i = 0; i < c.hosts.size(); ++i) {
            EXPECT_EQ(Folder(c.hosts).dos_name(i), c.dos[i]) << c.hosts[i];
            EXPECT_EQ(Folder(c.hosts).find_dos(c.dos[i]), i) << c.hosts[i];
            const auto quick = pf::dos::names::quick_find_dos(scanned, c.dos[i]);
            EXPECT_NE(quick.kind, pf::dos::names::Quick::None) << c.hosts[i];
            if (quick.kind == pf::dos::names::Quick::Found) {
                EXPECT_EQ(scanned[quick.index], c.hosts[i]);
            }
            if (const auto q = pf::dos::names::quick_dos_name(scanned, c.hosts.size() - 1 - i)) {
                EXPECT_EQ(*q, c.dos[i]) << c.hosts[i];
            }
        }
    }
    EXPECT_EQ(Folder({"cafe\xcc\x81.txt"}).find_ignoring_case("caf\x82.txt"), 0u);
    // Under a locale that is not UTF-8 the bytes are the code page's as they
    // are: nothing is composed, and 0x81 (u-diaeresis) is upper-cased to 0x9A.
    utf8.set(false);
    EXPECT_EQ(pf::dos::names::assign({"cafe\xcc\x81"}), (std::vector<std::string>{"CAFE\xcc\x9a"}));
}

// The decomposed host name is the one opened and handed back: only the DOS
// name is composed.
TEST(Names, ADecomposedHostNameIsKeptAsItIs) {
    dostest::World w;
    HostText utf8(true);
    w.map('C', "c");
    pf::dos::set_current_drive('C');
    const std::string file = w.file("c/cafe\xcc\x81.txt", "x");
    const std::string dir = w.dir("c/Mu\xcc\x88ller");
    const std::string inner = w.file("c/Mu\xcc\x88ller/nin\xcc\x83o.txt", "y");
    EXPECT_EQ(pf::dos::to_dos(file), "C:\\CAF\x90.TXT");
    EXPECT_EQ(pf::dos::to_host("C:\\CAF\x90.TXT"), file);
    EXPECT_EQ(pf::dos::to_host("c:\\caf\x82.txt"), file);
    EXPECT_EQ(pf::dos::to_dos(inner), "C:\\M\x9a" "LLER\\NI\xa5O.TXT");
    EXPECT_EQ(pf::dos::to_host("C:\\M\x9a" "LLER\\NI\xa5O.TXT"), inner);
    EXPECT_TRUE(pf::dos::file_exists("C:\\CAF\x90.TXT"));
    ASSERT_EQ(pf::dos::open(1, "C:\\M\x9a" "LLER\\NI\xa5O.TXT", pf::dos::Mode::Input), pf::dos::Ok);
    char byte = 0;
    EXPECT_EQ(pf::dos::read(1, &byte, 1), 1);
    EXPECT_EQ(byte, 'y');
    pf::dos::close(1);
    (void)dir;
}

}  // namespace

namespace {

// A folder's path made to name another folder between the look that keys
// its names (a link to it pointed elsewhere) and its opening.
std::string g_swapped_link;
std::string g_swapped_to;
void swap_link(const std::string& host_dir) {
    if (host_dir != g_swapped_link) return;
    const std::string fresh = g_swapped_link + ".new";
    ASSERT_EQ(::symlink(g_swapped_to.c_str(), fresh.c_str()), 0);
    ASSERT_EQ(::rename(fresh.c_str(), g_swapped_link.c_str()), 0);
    pf::dos::set_before_folder_open(nullptr);
}

// The names read are those of the folder opened, kept under its own key:
// the folder the path named before keeps its own names.
TEST(Names, AFolderSwappedBeforeItsReadingKeepsItsOwnNames) {
    dostest::World w;
    map_docs(w);
    w.file("c/first/Old.txt");
    w.file("c/second/New.txt");
    ASSERT_EQ(::symlink(w.host("c/first").c_str(), w.host("c/link").c_str()), 0);
    for (const char* dir : {"c", "c/first", "c/second"}) backdate(w.host(dir));
    pf::dos::clear_pins();
    g_swapped_link = w.host("c/link");
    g_swapped_to = w.host("c/second");
    pf::dos::set_before_folder_open(swap_link);
    EXPECT_EQ(pf::dos::to_host("C:\\LINK\\NEW.TXT"), w.host("c/link/New.txt"));
    pf::dos::set_before_folder_open(nullptr);
    EXPECT_EQ(pf::dos::to_host("C:\\FIRST\\OLD.TXT"), w.host("c/first/Old.txt"));
    EXPECT_FALSE(pf::dos::file_exists("C:\\FIRST\\NEW.TXT"));
    EXPECT_EQ(pf::dos::to_host("C:\\SECOND\\NEW.TXT"), w.host("c/second/New.txt"));
    EXPECT_EQ(pf::dos::to_host("C:\\LINK\\NEW.TXT"), w.host("c/link/New.txt"));
    EXPECT_FALSE(pf::dos::file_exists("C:\\LINK\\OLD.TXT"));
}

}  // namespace

namespace {

// Lookups in a large folder that has not changed go through its names one
// by one only for the first few: after that each is answered from the
// folder's whole naming, made once, whatever the folder holds; and the
// answers stay the same.
TEST(Names, ManyLookupsInALargeFolderGoThroughItsNamesOnlyAFewTimes) {
    dostest::World w;
    map_docs(w);
    constexpr int kNames = 2000;
    w.dir("c/big");
    for (int i = 0; i < kNames; ++i) {
        const std::string name = (i % 2 ? "file_with_long_name_" : "F") + std::to_string(i) + ".txt";
        std::ofstream(w.host("c/big/" + name));
    }
    backdate(w.host("c/big"));
    ASSERT_EQ(pf::dos::to_host("C:\\BIG\\F0.TXT"), w.host("c/big/F0.txt"));
    const auto scanned = pf::dos::names_scanned();
    const auto reads = pf::dos::folder_reads();
    for (int i = 0; i < kNames; i += 2) {
        const std::string number = std::to_string(i);
        EXPECT_EQ(pf::dos::to_host("C:\\BIG\\F" + number + ".TXT"), w.host("c/big/F" + number + ".txt"));
        EXPECT_EQ(pf::dos::to_dos(w.host("c/big/F" + number + ".txt")), "C:\\BIG\\F" + number + ".TXT");
        EXPECT_FALSE(pf::dos::file_exists("C:\\BIG\\NEW" + number + ".TXT"));
    }
    EXPECT_EQ(pf::dos::folder_reads(), reads);
    // Some scans of the whole folder at most, not one for each of the 3000 lookups.
    EXPECT_LE(pf::dos::names_scanned() - scanned, 100u * kNames);
}

}  // namespace

namespace {

// Control bytes, bytes that are not UTF-8 and characters the code page
// lacks never reach a DOS name: such an entry gets an alias, which leads
// back to it, beside an entry that would have had the same name.
TEST(Names, ControlBytesAndBadTextGetAliasesThatLeadBack) {
    HostText utf8(true);
    const std::vector<std::string> hosts = {"a\x01" "b.txt", "a\x1f" "b.txt", "a\xff" "b.txt", "a\xe2\x82\xac" "b.txt",
                                            "a\tb", "a_b.txt"};
    const std::vector<std::string> sorted = [&] {
        std::vector<std::string> s = hosts;
        std::sort(s.begin(), s.end());
        return s;
    }();
    const auto dos = pf::dos::names::assign(sorted);
    const Folder f(sorted);
    std::set<std::string> seen;
    for (std::size_t i = 0; i < sorted.size(); ++i) {
        SCOPED_TRACE(i);
        for (const char c : dos[i]) EXPECT_GE(static_cast<unsigned char>(c), 0x20);
        EXPECT_TRUE(pf::dos::names::valid_83(dos[i]));
        EXPECT_TRUE(seen.insert(dos[i]).second);
        EXPECT_EQ(Folder(sorted).find_dos(dos[i]), i);
    }
    const auto at = [&](const std::string& host) { return dos[f.find_host(host)]; };
    EXPECT_EQ(at("a_b.txt"), "A_B.TXT");
    EXPECT_EQ(at("a\tb"), "A_B~1");
    // Sorted: \x01, \x1f, \xe2 (the euro sign), \xff.
    EXPECT_EQ(at("a\x01" "b.txt"), "A_B~1.TXT");
    EXPECT_EQ(at("a\x1f" "b.txt"), "A_B~2.TXT");
    EXPECT_EQ(at("a\xe2\x82\xac" "b.txt"), "A_B~3.TXT");
    EXPECT_EQ(at("a\xff" "b.txt"), "A_B~4.TXT");
}

}  // namespace
