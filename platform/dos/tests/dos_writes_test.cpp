// Files at the host's seam: special files never block and never open, the
// files in use are never written, a replaced file stays the same file, and
// a write that does not finish leaves the file as it was.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <csignal>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/dos/dos.h"
#include "platform/dos/dos_spawn.h"
#include "platform/dos/tests/dos_world.h"
#include "platform/pc/signals.h"
#include "platform/pc/tests/file_status.h"

namespace {

using pf::dos::Mode;
namespace fs = std::filesystem;

constexpr uid_t kOtherUser = 12345;
constexpr gid_t kOtherGroup = 23456;

struct stat stat_of(const std::string& path) {
    struct stat sb {};
    ::lstat(path.c_str(), &sb);
    return sb;
}

std::string read_host(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

struct Writes : ::testing::Test {
    dostest::World w;
    void SetUp() override {
        w.map('C', "c");
        pf::dos::set_current_drive('C');
        // A test that would hang on a blocking open ends here instead.
        ::alarm(20);
    }
    void TearDown() override { ::alarm(0); }
    std::set<std::string> entries(const std::string& rel = "c") const {
        std::set<std::string> names;
        for (const auto& e : fs::directory_iterator(w.host(rel))) names.insert(e.path().filename().string());
        return names;
    }
};

using dostest::SizeLimit;

TEST_F(Writes, SpecialFilesNeitherBlockNorOpen) {
    const std::string fifo = w.host("c/PIPE.TXT");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    fs::create_symlink("/dev/zero", w.host("c/ZERO.TXT"));
    fs::create_symlink("/dev/null", w.host("c/DEVNULL.TXT"));
    for (const char* name : {"C:\\PIPE.TXT", "C:\\ZERO.TXT", "C:\\DEVNULL.TXT"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(pf::dos::file_exists(name));
        for (Mode mode : {Mode::Input, Mode::Output, Mode::Append, Mode::Binary}) {
            EXPECT_EQ(pf::dos::open(1, name, mode), pf::dos::PathFileAccessError);
            EXPECT_FALSE(pf::dos::is_open(1));
        }
    }
    EXPECT_TRUE(S_ISFIFO(stat_of(fifo).st_mode));
    EXPECT_EQ(entries(), (std::set<std::string>{"PIPE.TXT", "ZERO.TXT", "DEVNULL.TXT"}));
}

TEST_F(Writes, TheOpenFileAndTheRunningProgramAreNeverWritten) {
    w.file("c/DOC.BIN", "the document");
    ::link(w.host("c/DOC.BIN").c_str(), w.host("c/SAME.BIN").c_str());
    ASSERT_EQ(pf::dos::open(1, "C:\\DOC.BIN", Mode::Binary), pf::dos::Ok);
    const ino_t inode = stat_of(w.host("c/DOC.BIN")).st_ino;
    for (const char* name : {"C:\\DOC.BIN", "C:\\SAME.BIN"}) {
        for (Mode mode : {Mode::Output, Mode::Append}) {
            SCOPED_TRACE(name);
            EXPECT_EQ(pf::dos::open(2, name, mode), pf::dos::FileAlreadyOpen);
            EXPECT_FALSE(pf::dos::is_open(2));
        }
    }
    // Read again it may be, written through another number not.
    ASSERT_EQ(pf::dos::open(2, "C:\\SAME.BIN", Mode::Binary), pf::dos::Ok);
    EXPECT_NE(pf::dos::write(2, "xx"), pf::dos::Ok);
    pf::dos::close(2);
    EXPECT_EQ(w.read("c/DOC.BIN"), "the document");
    EXPECT_EQ(stat_of(w.host("c/DOC.BIN")).st_ino, inode);

    // The running program, by its own name and by a hard link in the world.
    const std::string program = pf::dos::program_host_path();
    pf::dos::Drive root;
    root.letter = 'D';
    root.host_dir = "/";
    pf::dos::map_drive(root);
    const std::string before = read_host(program);
    const auto refused = [](const std::string& name) {
        for (Mode mode : {Mode::Output, Mode::Append}) {
            SCOPED_TRACE(name);
            EXPECT_EQ(pf::dos::open(3, name, mode), pf::dos::PathFileAccessError);
            pf::dos::abandon(3);
        }
    };
    refused(*pf::dos::to_dos(program));
    if (::link(program.c_str(), w.host("c/SELF").c_str()) == 0) refused("C:\\SELF");
    EXPECT_EQ(read_host(program), before);
}

// A read-only file is neither replaced nor appended to, by its own name or
// through a link, and is refused as a file the host would not let us write.
TEST_F(Writes, AReadOnlyFileIsNeitherReplacedNorAppendedTo) {
    const std::string path = w.host("c/RO.TXT");
    fs::create_symlink("RO.TXT", w.host("c/RO.LNK"));
    for (const filetest::WriteBitsCase& c : filetest::kWriteBitsCases) {
        if (c.as_root_only && ::geteuid() != 0) continue;
        for (const char* name : {"C:\\RO.TXT", "C:\\RO.LNK"}) {
            for (Mode mode : {Mode::Output, Mode::Append}) {
                std::ostringstream trace;
                trace << name << (mode == Mode::Output ? " replaced" : " appended to") << ", mode " << std::oct
                      << c.mode;
                SCOPED_TRACE(trace.str());
                ::chmod(path.c_str(), 0644);
                w.file("c/RO.TXT", "old bytes");
                ASSERT_EQ(::chmod(path.c_str(), c.mode), 0);
                const struct stat before = stat_of(path);
                const int opened = pf::dos::open(2, name, mode);
                if (c.refused) {
                    EXPECT_EQ(opened, pf::dos::PathFileAccessError);
                    EXPECT_EQ(pf::dos::last_error_text(), std::string("Path/File access error: ") + name);
                    EXPECT_EQ(pf::dos::last_failure_reason(), "");
                    EXPECT_FALSE(pf::dos::is_open(2));
                    EXPECT_EQ(w.read("c/RO.TXT"), "old bytes");
                } else {
                    ASSERT_EQ(opened, pf::dos::Ok) << pf::dos::last_error_text();
                    ASSERT_EQ(pf::dos::write(2, "new"), pf::dos::Ok);
                    ASSERT_EQ(pf::dos::close(2), pf::dos::Ok) << pf::dos::last_error_text();
                    EXPECT_EQ(w.read("c/RO.TXT"), mode == Mode::Output ? "new" : "old bytesnew");
                }
                const struct stat after = stat_of(path);
                EXPECT_EQ(after.st_mode, before.st_mode);
                if (c.refused) { EXPECT_EQ(after.st_ino, before.st_ino); }
                EXPECT_TRUE(S_ISLNK(stat_of(w.host("c/RO.LNK")).st_mode));
                EXPECT_EQ(entries(), (std::set<std::string>{"RO.TXT", "RO.LNK"}));
            }
        }
    }
}

// The replaced file is the file it was, whichever way the new bytes get
// there: its inode (where anything but this program could tell), owner,
// group, mode, other names and extended attributes.
TEST_F(Writes, ReplacingKeepsTheFile) {
    struct Case {
        const char* name;
        std::function<void(const std::string&)> prepare;
        bool keeps_inode;
    } cases[] = {
        {"our own file", [](const std::string&) {}, false},
        {"our own file of another group",
         [](const std::string& path) { ASSERT_EQ(::chown(path.c_str(), ::geteuid(), kOtherGroup), 0); }, false},
        {"another user's file",
         [](const std::string& path) { ASSERT_EQ(::chown(path.c_str(), kOtherUser, kOtherGroup), 0); }, true},
        {"a file of two names",
         [this](const std::string& path) { ASSERT_EQ(::link(path.c_str(), w.host("c/other").c_str()), 0); }, true},
        {"a file with an extended attribute",
         [](const std::string& path) {
             // Where the file system keeps no user attributes, this is a plain file.
             ::setxattr(path.c_str(), "user.note", "kept", 4, 0);
         },
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(w.host("c/other"));
        fs::remove(w.host("c/OUT.TXT"));
        const std::string path = w.file("c/OUT.TXT", "old bytes, more of them than the new");
        ::chmod(path.c_str(), 0604);
        c.prepare(path);
        const struct stat before = stat_of(path);
        ASSERT_EQ(pf::dos::open(2, "C:\\OUT.TXT", Mode::Output), pf::dos::Ok) << pf::dos::last_error_text();
        EXPECT_EQ(pf::dos::length(2), 0);
        ASSERT_EQ(pf::dos::write(2, "new"), pf::dos::Ok);
        ASSERT_EQ(pf::dos::close(2), pf::dos::Ok) << pf::dos::last_error_text();
        const struct stat after = stat_of(path);
        EXPECT_EQ(w.read("c/OUT.TXT"), "new");
        if (c.keeps_inode) { EXPECT_EQ(after.st_ino, before.st_ino); }
        EXPECT_EQ(after.st_uid, before.st_uid);
        EXPECT_EQ(after.st_gid, before.st_gid);
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(after.st_nlink, before.st_nlink);
        if (before.st_nlink == 2) { EXPECT_EQ(w.read("c/other"), "new"); }
        char note[8] = {};
        if (::getxattr(path.c_str(), "user.note", note, sizeof note) > 0) { EXPECT_STREQ(note, "kept"); }
        std::set<std::string> expected{"OUT.TXT"};
        if (before.st_nlink == 2) expected.insert("other");
        EXPECT_EQ(entries(), expected);
    }
}

// A user's own file in a folder that user may not write: no new file can
// stand beside it, so it is written in place. Root may write any folder,
// so as root the test runs as another user.
TEST_F(Writes, ReplacingInAFolderWeMayNotWrite) {
    const std::string dir = w.dir("c/LOCKED");
    const std::string path = w.file("c/LOCKED/OUT.TXT", "old");
    ::chmod(dir.c_str(), 0755);
    ::chmod(w.root().c_str(), 0755);
    ::chmod(w.host("c").c_str(), 0755);
    ::chmod(path.c_str(), 0644);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        int code = 0;
        if (::geteuid() == 0) {
            if (::chown(path.c_str(), kOtherUser, kOtherGroup) != 0 || ::setgid(kOtherGroup) != 0 ||
                ::setuid(kOtherUser) != 0)
                ::_exit(10);
        } else {
            ::chmod(dir.c_str(), 0555);
        }
        if (::access(dir.c_str(), W_OK) == 0) ::_exit(11);
        const ino_t inode = stat_of(path).st_ino;
        if (pf::dos::open(2, "C:\\LOCKED\\OUT.TXT", Mode::Output) != pf::dos::Ok) code = 12;
        else if (pf::dos::write(2, "new bytes") != pf::dos::Ok) code = 13;
        else if (pf::dos::close(2) != pf::dos::Ok) code = 14;
        else if (stat_of(path).st_ino != inode) code = 15;
        ::_exit(code);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ::chmod(dir.c_str(), 0755);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(w.read("c/LOCKED/OUT.TXT"), "new bytes");
    EXPECT_EQ(entries("c/LOCKED"), std::set<std::string>{"OUT.TXT"});
}

// A write that fails half-way (the file system is full) leaves the file as
// it was before the open, and nothing beside it; so does a write given up.
TEST_F(Writes, AWriteThatDoesNotFinishLeavesNothingBehind) {
    const std::string old_bytes = "old bytes\r\n";
    struct Case {
        const char* name;
        bool exists;
        bool others;   // the file belongs to another user: written in place
        Mode mode;
        bool give_up;  // abandoned after a good write, not failed
    } cases[] = {
        {"replace our own file", true, false, Mode::Output, false},
        {"replace another user's file", true, true, Mode::Output, false},
        {"a new file", false, false, Mode::Output, false},
        {"append", true, false, Mode::Append, false},
        {"append to a new file", false, false, Mode::Append, false},
        {"replace our own file, given up", true, false, Mode::Output, true},
        {"replace another user's file, given up", true, true, Mode::Output, true},
        {"a new file, given up", false, false, Mode::Output, true},
        {"append, given up", true, false, Mode::Append, true},
    };
    const std::string big(64 * 1024, 'n');
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(w.host("c/OUT.TXT"));
        ino_t inode = 0;
        if (c.exists) {
            w.file("c/OUT.TXT", old_bytes);
            if (c.others) { ASSERT_EQ(::chown(w.host("c/OUT.TXT").c_str(), kOtherUser, kOtherGroup), 0); }
            inode = stat_of(w.host("c/OUT.TXT")).st_ino;
        }
        {
            const SizeLimit limit(16 * 1024);
            ASSERT_EQ(pf::dos::open(2, "C:\\OUT.TXT", c.mode), pf::dos::Ok) << pf::dos::last_error_text();
            if (c.give_up) {
                EXPECT_EQ(pf::dos::write(2, "part"), pf::dos::Ok);
                pf::dos::abandon(2);
            } else {
                EXPECT_EQ(pf::dos::write(2, big), pf::dos::DiskFull);
                EXPECT_EQ(pf::dos::close(2), pf::dos::Ok) << pf::dos::last_error_text();
            }
        }
        EXPECT_FALSE(pf::dos::is_open(2));
        if (c.exists) {
            EXPECT_EQ(w.read("c/OUT.TXT"), old_bytes);
            EXPECT_EQ(stat_of(w.host("c/OUT.TXT")).st_ino, inode);
            EXPECT_EQ(entries(), std::set<std::string>{"OUT.TXT"});
        } else {
            EXPECT_TRUE(entries().empty());
        }
    }
}

// Written in place, a file whose old bytes find no room to be kept aside
// is refused before anything changes.
TEST_F(Writes, AFileWhoseOldBytesCannotBeKeptAsideIsRefused) {
    const std::string old_bytes(32 * 1024, 'o');
    const std::string path = w.file("c/OUT.TXT", old_bytes);
    ASSERT_EQ(::chown(path.c_str(), kOtherUser, kOtherGroup), 0);
    {
        const SizeLimit limit(16 * 1024);
        EXPECT_EQ(pf::dos::open(2, "C:\\OUT.TXT", Mode::Output), pf::dos::PathFileAccessError);
    }
    EXPECT_EQ(pf::dos::last_failure_reason(), "(its old contents cannot be kept aside)");
    EXPECT_FALSE(pf::dos::is_open(2));
    EXPECT_EQ(w.read("c/OUT.TXT"), old_bytes);
    EXPECT_EQ(entries(), std::set<std::string>{"OUT.TXT"});
}

// Where an open holds its unnamed copy of a file's old bytes: the folder
// of the unnamed file, "memory", or "" when it holds none.
std::string kept_aside_at() {
    for (const auto& e : fs::directory_iterator("/proc/self/fd")) {
        std::error_code ec;
        const std::string target = fs::read_symlink(e.path(), ec).string();
        if (target.rfind("/memfd:old contents", 0) == 0) return "memory";
        const auto hash = target.rfind("/#");
        if (hash != std::string::npos && target.ends_with(" (deleted)")) return target.substr(0, hash);
    }
    return "";
}

// Written in place, a file's old bytes are kept aside in its own folder, on
// its own file system, where that folder takes them.
TEST_F(Writes, OldBytesAreKeptAsideBesideTheFile) {
    w.env("TMPDIR", w.dir("tmp"));
    const std::string path = w.file("c/OUT.TXT", "old bytes");
    ASSERT_EQ(::chown(path.c_str(), kOtherUser, kOtherGroup), 0);
    ASSERT_EQ(pf::dos::open(2, "C:\\OUT.TXT", Mode::Output), pf::dos::Ok) << pf::dos::last_error_text();
    EXPECT_EQ(kept_aside_at(), fs::canonical(w.host("c")).string());
    ASSERT_EQ(pf::dos::write(2, "new"), pf::dos::Ok);
    ASSERT_EQ(pf::dos::close(2), pf::dos::Ok) << pf::dos::last_error_text();
    EXPECT_EQ(kept_aside_at(), "");
    EXPECT_EQ(w.read("c/OUT.TXT"), "new");
    EXPECT_EQ(entries(), std::set<std::string>{"OUT.TXT"});
}

// Written in place, a file's old bytes go where there is room, never many
// of them to memory; where no place takes them, the write is refused
// before anything changes.
TEST_F(Writes, OldBytesGoWhereThereIsRoomAndNeverInBulkToMemory) {
    using filetest::KeptAt;
    using filetest::TmpFolder;
    for (const filetest::AsideCase& c : filetest::kAsideCases) {
        SCOPED_TRACE(c.name);
        const dostest::SmallDisk disk(w, "c/SMALL", c.disk);
        const dostest::SmallDisk memory_tmp(w, "memtmp", "64m");
        if (!disk.mounted() || !memory_tmp.mounted()) GTEST_SKIP() << "no file system may be mounted here";
        const std::string disk_tmp = fs::canonical(w.dir("tmp")).string();
        if (c.tmp == TmpFolder::OnDisk && filetest::held_in_memory(disk_tmp)) continue;   // no disk to be had
        const std::string tmp = c.tmp == TmpFolder::OnDisk     ? disk_tmp
                                : c.tmp == TmpFolder::InMemory ? fs::canonical(memory_tmp.path()).string()
                                                               : w.host("no-such-folder");
        w.env("TMPDIR", tmp);
        const std::string old_bytes = std::string(c.size - 1, 'o') + "!";
        const std::string path = w.file("c/SMALL/OUT.TXT", old_bytes);
        ASSERT_EQ(w.read("c/SMALL/OUT.TXT").size(), c.size);   // the file system holds it
        ASSERT_EQ(::chown(path.c_str(), kOtherUser, kOtherGroup), 0);
        const int opened = pf::dos::open(2, "C:\\SMALL\\OUT.TXT", Mode::Output);
        if (c.kept == KeptAt::Refused) {
            EXPECT_EQ(opened, pf::dos::PathFileAccessError);
            EXPECT_EQ(pf::dos::last_failure_reason(), "(its old contents cannot be kept aside)");
            EXPECT_FALSE(pf::dos::is_open(2));
            pf::dos::abandon(2);
            EXPECT_TRUE(w.read("c/SMALL/OUT.TXT") == old_bytes);
        } else {
            ASSERT_EQ(opened, pf::dos::Ok) << pf::dos::last_error_text();
            EXPECT_EQ(kept_aside_at(), c.kept == KeptAt::Tmp      ? tmp
                                       : c.kept == KeptAt::Beside ? fs::canonical(disk.path()).string()
                                                                  : "memory");
            ASSERT_EQ(pf::dos::write(2, "new"), pf::dos::Ok);
            ASSERT_EQ(pf::dos::close(2), pf::dos::Ok) << pf::dos::last_error_text();
            EXPECT_EQ(w.read("c/SMALL/OUT.TXT"), "new");
        }
        EXPECT_EQ(kept_aside_at(), "");
        EXPECT_EQ(entries("c/SMALL"), std::set<std::string>{"OUT.TXT"});
        EXPECT_TRUE(entries("tmp").empty());
    }
}

volatile std::sig_atomic_t g_signalled = 0;

// Every signal whose default action ends the program waits, the timers'
// and the processor limit's as well as the requests from outside.
TEST_F(Writes, ASignalWaitsUntilTheWriteHasEnded) {
    const struct {
        int sig;
        const char* name;
    } cases[] = {
        {SIGUSR1, "USR1"}, {SIGTERM, "TERM"},     {SIGHUP, "HUP"},   {SIGXCPU, "XCPU"},
        {SIGPROF, "PROF"}, {SIGVTALRM, "VTALRM"}, {SIGIO, "IO"},     {SIGPWR, "PWR"},
        {SIGRTMIN, "RTMIN"}, {SIGRTMAX, "RTMAX"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        struct sigaction note {}, old {};
        note.sa_handler = [](int) { g_signalled = 1; };
        ::sigaction(c.sig, &note, &old);
        g_signalled = 0;
        ASSERT_EQ(pf::dos::open(2, "C:\\OUT.TXT", Mode::Output), pf::dos::Ok);
        ::raise(c.sig);
        EXPECT_EQ(g_signalled, 0);
        pf::dos::write(2, "done");
        pf::dos::close(2);
        EXPECT_EQ(g_signalled, 1);
        ::sigaction(c.sig, &old, nullptr);
        EXPECT_EQ(w.read("c/OUT.TXT"), "done");
    }
}

// The signals a thread has blocked, as the host shows them (hex).
std::string blocked_in(const std::string& status_file) {
    std::ifstream in(status_file);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("SigBlk:", 0) == 0) return line.substr(line.find_first_not_of(" \t", 7));
    return "";
}

// A program started while a write holds the ending signals gets the mask
// this program had before, not the held one: the signals reach it at once.
TEST_F(Writes, AProgramStartedDuringAWriteGetsTheMaskFoundBefore) {
    const std::string before = blocked_in("/proc/thread-self/status");
    ASSERT_FALSE(before.empty());
    ASSERT_EQ(pf::dos::open(2, "C:\\OUT.TXT", Mode::Output), pf::dos::Ok);
    EXPECT_NE(blocked_in("/proc/thread-self/status"), before);   // held meanwhile
    // A program that changes no signal mask of its own, seen while it runs.
    pf::dos::Spawned s = pf::dos::spawn("/bin/cat", {}, {.cwd = "", .pipe_stdin = true});
    ASSERT_TRUE(s.child) << s.error;
    const std::string child = blocked_in("/proc/" + std::to_string(s.child.pid()) + "/status");
    s.stdin_fd.reset();
    s.child.wait();
    pf::dos::close(2);
    EXPECT_EQ(child, before);
}

// An ending let in while writes are under way (a terminal that takes no
// output lets it in) undoes them all before the program ends: a file a
// write made goes, a replaced one (renamed over or written in place) keeps
// its old bytes, an appended one its old length.
TEST_F(Writes, AnEndingUndoesEveryWriteUnderWay) {
    w.file("c/OLD.TXT", "the old one");
    w.file("c/TWO.TXT", "two names");
    ASSERT_EQ(::link(w.host("c/TWO.TXT").c_str(), w.host("c/OTHER").c_str()), 0);
    w.file("c/LOG.TXT", "log\n");
    const struct {
        const char* name;
        Mode mode;
    } writes[] = {{"C:\\NEW.TXT", Mode::Output}, {"C:\\OLD.TXT", Mode::Output},
                  {"C:\\TWO.TXT", Mode::Output}, {"C:\\LOG.TXT", Mode::Append}};
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        int number = 1;
        for (const auto& wr : writes) {
            if (pf::dos::open(number, wr.name, wr.mode) != pf::dos::Ok) ::_exit(10 + number);
            if (pf::dos::write(number, "the new bytes") != pf::dos::Ok) ::_exit(20 + number);
            ++number;
        }
        pf::signals::undo_at_ending();
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(w.read("c/OLD.TXT"), "the old one");
    EXPECT_EQ(w.read("c/TWO.TXT"), "two names");
    EXPECT_EQ(w.read("c/OTHER"), "two names");
    EXPECT_EQ(w.read("c/LOG.TXT"), "log\n");
    EXPECT_EQ(entries(), (std::set<std::string>{"OLD.TXT", "TWO.TXT", "OTHER", "LOG.TXT"}));
}

#if defined(SEVENQ_SEAM_SHIM) && defined(SEVENQ_WRITE_DEMO)
// The write demo run with the preloaded library sending `sig` at `moment`
// (as a file is made, or as its bytes are written), writing `bytes` to
// `name` in `folder`, with `env` set too; its wait status.
int status_of_write_demo(int sig, const char* moment, const std::string& folder, const char* name, const char* bytes,
                         const std::vector<std::pair<std::string, std::string>>& env = {}) {
    const pid_t pid = ::fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        for (const int s : {SIGINT, SIGTERM, SIGHUP}) ::signal(s, SIG_DFL);
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        ::setenv("LD_PRELOAD", SEVENQ_SEAM_SHIM, 1);
        ::setenv("ASAN_OPTIONS", "verify_asan_link_order=0", 1);
        for (const auto& [key, value] : env) ::setenv(key.c_str(), value.c_str(), 1);
        ::setenv(moment, std::to_string(sig).c_str(), 1);
        ::execl(SEVENQ_WRITE_DEMO, SEVENQ_WRITE_DEMO, folder.c_str(), name, bytes, static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    return ::waitpid(pid, &status, 0) == pid ? status : -1;
}

// A signal that asks the program to end (SIGINT, SIGTERM, SIGHUP), come as
// the file is made or as its bytes are written, waits until the file is
// whole in its place, even where the file system makes no unnamed files
// and the new file has a name beside the old while it is written: then
// the program ends by it, and the folder holds the file, whole, and
// nothing else.
TEST_F(Writes, AnEndingSignalWhileWritingLeavesNothingHalfMade) {
    const std::string folder = w.dir("c");
    for (const int sig : {SIGINT, SIGTERM, SIGHUP}) {
        for (const char* moment : {"SEVENQ_TEST_MADE_SIGNAL", "SEVENQ_TEST_WRITE_SIGNAL"}) {
            for (const bool old_file : {false, true}) {
                const std::string what = std::to_string(sig) + " " + moment + (old_file ? " replacing" : " new");
                SCOPED_TRACE(what);
                fs::remove(w.host("c/OUT.TXT"));
                if (old_file) w.file("c/OUT.TXT", "the old bytes");
                const int status = status_of_write_demo(sig, moment, folder, "OUT.TXT", "the new bytes");
                ASSERT_NE(status, -1);
                EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << status;
                EXPECT_EQ(w.read("c/OUT.TXT"), "the new bytes");
                EXPECT_EQ(entries(), std::set<std::string>{"OUT.TXT"});
            }
        }
    }
}

// The same for a print to a printer's file: an ending signal that comes
// as the printer's file is made, or as the job is written, waits until the
// job is whole in the file; then the program ends by it, and the file
// holds the bytes it held before and the whole job after them, and the
// folder nothing else.
TEST_F(Writes, AnEndingSignalWhilePrintingToAFileLeavesTheWholeJob) {
    const std::string folder = w.dir("c");
    for (const int sig : {SIGINT, SIGTERM, SIGHUP}) {
        for (const char* moment : {"SEVENQ_TEST_MADE_SIGNAL", "SEVENQ_TEST_WRITE_SIGNAL"}) {
            for (const bool old_file : {false, true}) {
                // A file there already is not made: no signal comes as it is made.
                if (old_file && std::string(moment) == "SEVENQ_TEST_MADE_SIGNAL") continue;
                const std::string what = std::to_string(sig) + " " + moment + (old_file ? " appending" : " new");
                SCOPED_TRACE(what);
                fs::remove(w.host("c/PRINTED.TXT"));
                if (old_file) w.file("c/PRINTED.TXT", "the old bytes ");
                const int status = status_of_write_demo(sig, moment, folder, "LPT1", "the job",
                                                        {{"SEVENQ_LPT1", "file:" + w.host("c/PRINTED.TXT")}});
                ASSERT_NE(status, -1);
                EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << status;
                EXPECT_EQ(w.read("c/PRINTED.TXT"), old_file ? "the old bytes the job" : "the job");
                EXPECT_EQ(entries(), std::set<std::string>{"PRINTED.TXT"});
            }
        }
    }
}
#endif

}  // namespace
