#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <functional>
#include <vector>

#include "platform/dos/dos.h"
#include "platform/dos/tests/dos_world.h"
#include "platform/pc/headless.h"
#include "platform/pc/screen.h"

namespace {

using pf::dos::Mode;
namespace fs = std::filesystem;

struct Files : ::testing::Test {
    dostest::World w;
    void SetUp() override {
        w.map('C', "c");
        w.map_no_medium('A');
        w.dir("c/Docs");
        pf::dos::set_current_drive('C');
        for (const char* p : {"SEVENQ_LPT1", "SEVENQ_LPT2", "SEVENQ_LPT3"}) w.unset(p);
    }
    std::string read_all(int n) {
        std::string out(static_cast<std::size_t>(pf::dos::length(n)), '\0');
        pf::dos::seek(n, 0);
        out.resize(static_cast<std::size_t>(pf::dos::read(n, out.data(), static_cast<std::int64_t>(out.size()))));
        return out;
    }
    void print(const std::string& port, const std::string& text) {
        ASSERT_EQ(pf::dos::open(2, port, Mode::Output), pf::dos::Ok) << pf::dos::last_error_text();
        EXPECT_EQ(pf::dos::write(2, text), pf::dos::Ok);
        EXPECT_EQ(pf::dos::close(2), pf::dos::Ok);
    }
};

TEST_F(Files, OutputAppendInputAndBinaryByNumber) {
    EXPECT_EQ(pf::dos::free_file(), 1);
    ASSERT_EQ(pf::dos::open(1, "docs\\Out.", Mode::Output), pf::dos::Ok);
    EXPECT_EQ(pf::dos::free_file(), 2);
    EXPECT_EQ(pf::dos::open(1, "X", Mode::Output), pf::dos::FileAlreadyOpen);
    EXPECT_EQ(pf::dos::write(1, "hello"), pf::dos::Ok);
    EXPECT_EQ(pf::dos::close(1), pf::dos::Ok);
    EXPECT_EQ(w.read("c/Docs/Out"), "hello");   // created as written, the trailing "." dropped

    ASSERT_EQ(pf::dos::open(1, "C:\\DOCS\\OUT", Mode::Append), pf::dos::Ok);
    pf::dos::write(1, " world");
    pf::dos::close(1);
    ASSERT_EQ(pf::dos::open(3, "c:\\docs\\out", Mode::Input), pf::dos::Ok);
    EXPECT_EQ(pf::dos::length(3), 11);
    // A read at a position leaves the file's own position where it was.
    char at[8] = {};
    EXPECT_EQ(pf::dos::read_at(3, 2, at, 4), 4);
    EXPECT_STREQ(at, "llo ");
    EXPECT_EQ(pf::dos::read_at(3, 9, at, 8), 2);
    EXPECT_EQ(pf::dos::read_at(1, 0, at, 1), -1);   // not open
    ASSERT_TRUE(pf::dos::seek(3, 6));
    EXPECT_EQ(pf::dos::read_at(3, 0, at, 1), 1);
    char buf[16] = {};
    EXPECT_EQ(pf::dos::read(3, buf, 16), 5);
    EXPECT_STREQ(buf, "world");
    EXPECT_EQ(pf::dos::write(3, "x"), pf::dos::BadFileMode);
    pf::dos::close(3);

    ASSERT_EQ(pf::dos::open(2, "C:\\DOCS\\OUT", Mode::Output), pf::dos::Ok);   // emptied
    EXPECT_EQ(pf::dos::length(2), 0);
    pf::dos::close(2);
    ASSERT_EQ(pf::dos::open(2, "C:\\DOCS\\NEW.BIN", Mode::Binary), pf::dos::Ok);   // created
    pf::dos::write(2, "abc");
    EXPECT_EQ(read_all(2), "abc");
    pf::dos::close(2);
    EXPECT_EQ(pf::dos::close(2), pf::dos::BadFileNumber);
}

TEST_F(Files, FailuresAreBasicErrorNumbers) {
    struct Case {
        std::string name;
        Mode mode;
        int error;
    } cases[] = {
        {"C:\\DOCS\\MISSING.TXT", Mode::Input, pf::dos::FileNotFound},
        {"C:\\NODIR\\X.TXT", Mode::Output, pf::dos::PathNotFound},
        {"C:\\DOCS\\*.TXT", Mode::Output, pf::dos::BadFileName},
        {"C:\\DOCS\\A?.TXT", Mode::Input, pf::dos::BadFileName},
        {"C:\\DOCS", Mode::Output, pf::dos::PathFileAccessError},
        {"A:\\X.TXT", Mode::Input, pf::dos::DiskNotReady},
        {"Q:\\X.TXT", Mode::Output, pf::dos::PathNotFound},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(pf::dos::open(1, c.name, c.mode), c.error) << c.name;
        EXPECT_FALSE(pf::dos::is_open(1));
        EXPECT_FALSE(pf::dos::last_error_text().empty());
    }
    EXPECT_EQ(pf::dos::open(0, "X", Mode::Output), pf::dos::BadFileNumber);
    EXPECT_EQ(pf::dos::open(256, "X", Mode::Output), pf::dos::BadFileNumber);
}

TEST_F(Files, TheRunningExecutableOpensInBinaryModeForReading) {
    pf::dos::clear_drives();
    pf::dos::reset_drives();
    const std::string self = pf::dos::program_path();
    ASSERT_FALSE(self.empty());
    EXPECT_EQ(pf::dos::to_host(self), pf::dos::program_host_path());
    ASSERT_EQ(pf::dos::open(1, self, Mode::Binary), pf::dos::Ok) << pf::dos::last_error_text();
    char magic[4];
    ASSERT_EQ(pf::dos::read(1, magic, 4), 4);
    EXPECT_EQ(std::string(magic, 4), "\x7f" "ELF");
}

// The running program's own file is told from any other, whatever name
// opened it; a file under the program's old name after it was replaced is
// not it.
TEST_F(Files, TheProgramsOwnFileIsToldFromAnother) {
    const std::string program = w.file("c/PROG.EXE", "old");
    ASSERT_EQ(::link(program.c_str(), w.host("c/SAME.EXE").c_str()), 0);
    pf::dos::set_program_host_path(program);
    ASSERT_EQ(pf::dos::open(1, "C:\\SAME.EXE", Mode::Input), pf::dos::Ok);
    EXPECT_TRUE(pf::dos::is_program_file(1));
    EXPECT_FALSE(pf::dos::is_program_file(2));   // nothing open there
    pf::dos::close_all();
    ASSERT_EQ(::rename(w.file("c/NEW.EXE", "new").c_str(), program.c_str()), 0);
    ASSERT_EQ(pf::dos::open(1, "C:\\SAME.EXE", Mode::Input), pf::dos::Ok);
    EXPECT_FALSE(pf::dos::is_program_file(1));
    pf::dos::close_all();
    pf::dos::set_program_host_path("");
}

// A file with no write bit is read-only for everyone, root too: binary
// mode opens it for reading only, and a write to it fails and changes
// nothing.
TEST_F(Files, AReadOnlyFileOpensInBinaryModeForReadingOnly) {
    const std::string host = w.file("c/Docs/RO.BIN", "kept");
    ASSERT_EQ(::chmod(host.c_str(), 0444), 0);
    ASSERT_EQ(pf::dos::open(1, "C:\\DOCS\\RO.BIN", Mode::Binary), pf::dos::Ok) << pf::dos::last_error_text();
    char got[4];
    ASSERT_EQ(pf::dos::read(1, got, 4), 4);
    EXPECT_EQ(std::string(got, 4), "kept");
    pf::dos::seek(1, 0);
    EXPECT_NE(pf::dos::write(1, "lost"), pf::dos::Ok);
    pf::dos::close(1);
    EXPECT_EQ(w.read("c/Docs/RO.BIN"), "kept");
}

TEST_F(Files, NulSwallowsAndConPrintsOnTheConsole) {
    ASSERT_EQ(pf::dos::open(1, "C:\\DOCS\\NUL.TXT", Mode::Output), pf::dos::Ok);
    EXPECT_EQ(pf::dos::write(1, "gone"), pf::dos::Ok);
    char c;
    EXPECT_EQ(pf::dos::read(1, &c, 1), 0);
    EXPECT_FALSE(fs::exists(w.host("c/Docs/NUL.TXT")));
    ASSERT_EQ(pf::dos::open(2, "CON", Mode::Output), pf::dos::Ok);
    EXPECT_EQ(pf::dos::write(2, "shown"), pf::dos::Ok);
    EXPECT_EQ(pf::headless::row_text(0).substr(0, 5), "shown");
}

TEST_F(Files, PrinterWritesToAFileTarget) {
    w.env("SEVENQ_LPT1", "file:" + w.host("printed"));
    print("LPT1:BIN", "page one\f");
    print("PRN", "two");
    EXPECT_EQ(w.read("printed"), "page one\ftwo");   // appended, bytes unchanged
}

// A job that fails part-way (the disk is full, the file at its size
// limit) leaves the printer's file as it was: an old file is cut back to
// its length, a file the job made goes again. A whole job is kept.
TEST_F(Files, APrinterFileKeepsNoHalfJob) {
    const std::string earlier = "earlier job\f";
    const struct {
        const char* name;
        bool full_disk;   // else a size limit
        bool exists;
    } cases[] = {
        {"an old file on a full disk", true, true},
        {"a new file on a full disk", true, false},
        {"an old file at its size limit", false, true},
        {"a new file at its size limit", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const dostest::SmallDisk disk(w, "disk", "64k");
        if (c.full_disk && !disk.mounted()) continue;   // no file system may be mounted here
        const std::string rel = c.full_disk ? "disk/PRN.LOG" : "PRN.LOG";
        fs::remove(w.host(rel));
        if (c.exists) w.file(rel, earlier);
        w.env("SEVENQ_LPT1", "file:" + w.host(rel));
        {
            const dostest::SizeLimit limit(c.full_disk ? RLIM_INFINITY : 16 << 10);
            ASSERT_EQ(pf::dos::open(2, "LPT1:BIN", Mode::Output), pf::dos::Ok) << pf::dos::last_error_text();
            EXPECT_EQ(pf::dos::write(2, std::string(1 << 20, 'x')), pf::dos::DeviceIoError);
            pf::dos::close(2);
        }
        EXPECT_EQ(fs::exists(w.host(rel)), c.exists);
        // Sizes first: a half job is a long text to show.
        if (c.exists) { EXPECT_EQ(fs::file_size(w.host(rel)), earlier.size()); }
        print("LPT1:BIN", "page");
        const std::string whole = c.exists ? earlier + "page" : "page";
        if (fs::file_size(w.host(rel)) == whole.size()) { EXPECT_EQ(w.read(rel), whole); }
        else { ADD_FAILURE() << fs::file_size(w.host(rel)) << " bytes, not " << whole.size(); }
    }
}

// A printer file named by a symbolic link: the job writes to the file the
// link ends at. A job that fails leaves the file system as it found it:
// the links stay as they are, a file the job made at the link's end goes
// again, an old file there keeps its bytes; a link that ends nowhere a
// file can be made cannot be opened, and nothing is made.
TEST_F(Files, APrinterFileThroughALinkKeepsNoHalfJob) {
    const std::string earlier = "earlier job\f";
    const struct {
        const char* name;
        std::vector<std::pair<const char*, const char*>> links;   // name, target (relative to the link's folder)
        const char* end;      // where the job's bytes go; nullptr when it cannot be opened
        bool exists;          // `end` holds an earlier job
        const char* reason;   // the failure to open, when `end` is nullptr
    } cases[] = {
        {"a link to a file still to be made", {{"PRN.LNK", "PRN.LOG"}}, "PRN.LOG", false, ""},
        {"a link to a link to a file still to be made", {{"PRN.LNK", "MID.LNK"}, {"MID.LNK", "out/PRN.LOG"}},
         "out/PRN.LOG", false, ""},
        {"a link by its full name to a file still to be made", {{"PRN.LNK", "@PRN.LOG"}}, "PRN.LOG", false, ""},
        {"a link through a linked folder", {{"PRN.LNK", "via/PRN.LOG"}, {"via", "out"}}, "out/PRN.LOG", false, ""},
        {"a link to an old file", {{"PRN.LNK", "PRN.LOG"}}, "PRN.LOG", true, ""},
        {"a link into a folder that is not there", {{"PRN.LNK", "no-dir/PRN.LOG"}}, nullptr, false,
         "no such file or folder"},
        {"a link to itself", {{"PRN.LNK", "PRN.LNK"}}, nullptr, false, "too many levels of symbolic links"},
        {"two links to each other", {{"PRN.LNK", "MID.LNK"}, {"MID.LNK", "PRN.LNK"}}, nullptr, false,
         "too many levels of symbolic links"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(w.host("p"));
        w.dir("p/out");
        for (const auto& [name, target] : c.links) {
            const std::string to = target[0] == '@' ? w.host("p/") + (target + 1) : target;
            fs::create_symlink(to, w.host("p/") + name);
        }
        if (c.exists) w.file(std::string("p/") + c.end, earlier);
        // What is there before the job: every name and what each link holds.
        const auto listing = [&] {
            std::vector<std::string> names;
            for (const auto& e : fs::recursive_directory_iterator(w.host("p")))
                names.push_back(e.path().string() + (e.is_symlink() ? " -> " + fs::read_symlink(e.path()).string() : ""));
            std::sort(names.begin(), names.end());
            return names;
        };
        const auto before = listing();
        w.env("SEVENQ_LPT1", "file:" + w.host("p/PRN.LNK"));
        if (!c.end) {
            EXPECT_EQ(pf::dos::open(2, "LPT1:BIN", Mode::Output), pf::dos::DeviceUnavailable);
            EXPECT_EQ(pf::dos::last_failure_reason(), c.reason);
            EXPECT_FALSE(pf::dos::is_open(2));
            EXPECT_EQ(listing(), before);
            continue;
        }
        {
            const dostest::SizeLimit limit(16 << 10);
            ASSERT_EQ(pf::dos::open(2, "LPT1:BIN", Mode::Output), pf::dos::Ok) << pf::dos::last_error_text();
            EXPECT_EQ(pf::dos::write(2, std::string(1 << 20, 'x')), pf::dos::DeviceIoError);
            pf::dos::close(2);
        }
        EXPECT_EQ(listing(), before);
        if (c.exists) { EXPECT_EQ(fs::file_size(w.host("p/") + c.end), earlier.size()); }
        // A whole job goes through the links to their end, and they stay links.
        print("LPT1:BIN", "page");
        EXPECT_EQ(w.read(std::string("p/") + c.end), c.exists ? earlier + "page" : "page");
        for (const auto& [name, target] : c.links) { EXPECT_TRUE(fs::is_symlink(w.host("p/") + name)) << name; }
    }
}

TEST_F(Files, PrinterPipesIntoACommand) {
    w.script("bin/lp", "cat >> '" + w.host("spool") + "'\n");
    w.env("SEVENQ_LPT2", "pipe:" + w.host("bin/lp") + " -d office");
    print("LPT2:BIN", std::string("\x1b" "E\r\n", 4));
    EXPECT_EQ(w.read("spool"), std::string("\x1b" "E\r\n", 4));   // close waits for the command
}

// The target's kind is a word in any case; the command and its words are
// the host's text and reach it as written; the printed bytes stay as they are.
TEST_F(Files, PrinterCommandWordsPassAsTheHostHasThem) {
    w.script("bin/lp", "printf '<%s>' \"$@\" > '" + w.host("args") + "'; cat >> '" + w.host("spool") + "'\n");
    w.env("SEVENQ_LPT2", "PIPE:" + w.host("bin/lp") + " -d Büro");
    print("LPT2:BIN", "caf\x82\r\n");
    EXPECT_EQ(w.read("args"), "<-d><Büro>");
    EXPECT_EQ(w.read("spool"), "caf\x82\r\n");
    w.env("SEVENQ_LPT1", "File:" + w.host("printed"));
    print("LPT1:BIN", "\xdb");
    EXPECT_EQ(w.read("printed"), "\xdb");
}

TEST_F(Files, PrinterWithoutAWorkingTargetCannotBeOpened) {
    EXPECT_EQ(pf::dos::open(2, "LPT3:BIN", Mode::Output), pf::dos::DeviceUnavailable);
    EXPECT_NE(pf::dos::last_error_text().find("LPT3"), std::string::npos);
    EXPECT_EQ(pf::dos::last_failure_reason(), "not mapped: set SEVENQ_LPT3");
    EXPECT_FALSE(pf::dos::is_open(2));
    w.env("SEVENQ_LPT3", "pipe:" + w.host("no-such-command"));
    EXPECT_EQ(pf::dos::open(2, "LPT3:BIN", Mode::Output), pf::dos::DeviceUnavailable);
    EXPECT_EQ(pf::dos::last_failure_reason().rfind("the command could not be started (", 0), 0u)
        << pf::dos::last_failure_reason();
    w.env("SEVENQ_LPT3", "file:" + w.host("no-dir/out"));
    EXPECT_EQ(pf::dos::open(2, "LPT3:", Mode::Output), pf::dos::DeviceUnavailable);
    EXPECT_EQ(pf::dos::last_failure_reason(), "no such file or folder");
    // A FIFO that no one reads is a printer that is not ready, at once.
    ASSERT_EQ(::mkfifo(w.host("fifo").c_str(), 0644), 0);
    w.env("SEVENQ_LPT3", "file:" + w.host("fifo"));
    EXPECT_EQ(pf::dos::open(2, "LPT3:", Mode::Output), pf::dos::DeviceUnavailable);
    EXPECT_EQ(pf::dos::last_failure_reason(), "not ready");
    // The next open starts afresh.
    EXPECT_EQ(pf::dos::open(2, "NUL", Mode::Output), pf::dos::Ok);
    EXPECT_EQ(pf::dos::last_failure_reason(), "");
}

// Our children that have ended and wait to be reaped.
int zombie_children() {
    int count = 0;
    for (const auto& e : fs::directory_iterator("/proc")) {
        std::ifstream in(e.path() / "stat");
        std::string line;
        if (!std::getline(in, line)) continue;
        const auto close = line.rfind(')');
        if (close == std::string::npos) continue;
        std::istringstream rest(line.substr(close + 2));
        char state = 0;
        int parent = 0;
        rest >> state >> parent;
        if (parent == ::getpid() && state == 'Z') ++count;
    }
    return count;
}

// A printer command that never reads: after the printer's wait the write
// fails as a printer that is not ready, the close does not wait for the
// command, and once it ends it is reaped.
TEST_F(Files, PrinterThatTakesNoBytesIsNotReady) {
    // The command reads nothing and ends only once the test has made the
    // gate (or after some 30 seconds, should the test fail first).
    const std::string gate = w.host("gate");
    w.script("bin/stuck", "i=0\nwhile [ ! -e '" + gate + "' ] && [ $i -lt 3000 ]; do sleep 0.01; i=$((i + 1)); done\n");
    w.env("SEVENQ_LPT1", "pipe:" + w.host("bin/stuck"));
    w.env("SEVENQ_PRINTER_WAIT", "0.1");
    ::alarm(20);   // a write or a close that waits for ever ends the test here
    ASSERT_EQ(pf::dos::open(2, "LPT1:BIN", Mode::Output), pf::dos::Ok);
    EXPECT_EQ(pf::dos::write(2, std::string(1 << 20, 'x')), pf::dos::DeviceIoError);
    EXPECT_EQ(pf::dos::last_failure_reason(), "not ready");
    pf::dos::close(2);   // returns while the command still runs
    EXPECT_EQ(zombie_children(), 0);
    // The command ends on its own; the next open or close reaps it.
    w.file("gate");
    for (int i = 0; i < 1500 && zombie_children() == 0; ++i) ::usleep(10000);
    EXPECT_EQ(zombie_children(), 1);
    pf::dos::open(3, "NUL", Mode::Output);
    pf::dos::close(3);
    EXPECT_EQ(zombie_children(), 0);
    ::alarm(0);
}

// The printer's waits (for room to write, for its command to end at the
// close) keep their bound through a flood of signals.
TEST_F(Files, PrinterWaitsEndInTimeThroughAFloodOfSignals) {
    using std::chrono::milliseconds;
    const std::string gate = w.host("gate");
    const std::string until_gate =
        "i=0\nwhile [ ! -e '" + gate + "' ] && [ $i -lt 3000 ]; do sleep 0.01; i=$((i + 1)); done\n";
    w.script("bin/stuck", until_gate);                        // reads nothing
    w.script("bin/lingers", "cat >/dev/null\n" + until_gate);   // takes all, ends late
    w.env("SEVENQ_PRINTER_WAIT", "0.2");
    const milliseconds bound(200 + 3000);   // the wait and a wide margin, far less than the flood
    ::alarm(30);
    w.env("SEVENQ_LPT1", "pipe:" + w.host("bin/stuck"));
    ASSERT_EQ(pf::dos::open(2, "LPT1:BIN", Mode::Output), pf::dos::Ok);
    int result = pf::dos::Ok;
    milliseconds took = dostest::time_of([&] {
        const dostest::SignalFlood flood(milliseconds(8000));
        result = pf::dos::write(2, std::string(1 << 20, 'x'));
    });
    EXPECT_EQ(result, pf::dos::DeviceIoError);
    EXPECT_EQ(pf::dos::last_failure_reason(), "not ready");
    EXPECT_LT(took, bound);
    pf::dos::close(2);

    w.env("SEVENQ_LPT1", "pipe:" + w.host("bin/lingers"));
    ASSERT_EQ(pf::dos::open(2, "LPT1:BIN", Mode::Output), pf::dos::Ok);
    EXPECT_EQ(pf::dos::write(2, "line\r\n"), pf::dos::Ok);
    took = dostest::time_of([&] {
        const dostest::SignalFlood flood(milliseconds(8000));
        pf::dos::close(2);
    });
    EXPECT_LT(took, bound);
    // Both commands end; the next close reaps them.
    w.file("gate");
    for (int i = 0; i < 1500 && zombie_children() < 2; ++i) ::usleep(10000);
    pf::dos::open(3, "NUL", Mode::Output);
    pf::dos::close(3);
    EXPECT_EQ(zombie_children(), 0);
    ::alarm(0);
}

TEST_F(Files, PrinterWhoseCommandStopsGivesAnErrorNotASignal) {
    w.script("bin/quit", "exit 0\n");
    w.env("SEVENQ_LPT1", "pipe:" + w.host("bin/quit"));
    ASSERT_EQ(pf::dos::open(2, "LPT1:BIN", Mode::Output), pf::dos::Ok);
    int result = pf::dos::Ok;
    const std::string block(1 << 16, 'x');
    for (int i = 0; i < 64 && result == pf::dos::Ok; ++i) result = pf::dos::write(2, block);
    EXPECT_EQ(result, pf::dos::DeviceIoError);
    EXPECT_EQ(pf::dos::last_failure_reason(), "the command stopped taking the lines");
    pf::dos::close(2);
}

// A command that takes every byte and then ends with a failure (lp for a
// printer it does not know) has not printed: the close says so, and why.
TEST_F(Files, PrinterCommandThatFailsFailsTheClose) {
    struct Case {
        const char* name;
        std::string body;
        int result;
        std::string reason;
    } cases[] = {
        {"ends well", "cat >/dev/null\nexit 0\n", pf::dos::Ok, ""},
        {"exit status", "cat >/dev/null\nexit 3\n", pf::dos::DeviceIoError, "the command failed (exit status 3)"},
        {"a signal", "cat >/dev/null\nkill -9 $$\n", pf::dos::DeviceIoError, "the command was ended by signal 9"},
    };
    ::alarm(20);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        w.script("bin/lp", c.body);
        w.env("SEVENQ_LPT1", "pipe:" + w.host("bin/lp"));
        ASSERT_EQ(pf::dos::open(2, "LPT1:BIN", Mode::Output), pf::dos::Ok);
        EXPECT_EQ(pf::dos::write(2, "page\f"), pf::dos::Ok);
        EXPECT_EQ(pf::dos::close(2), c.result);
        EXPECT_EQ(pf::dos::last_failure_reason(), c.reason);
    }
    ::alarm(0);
}

// Before each host call that may take its time (a write, a printer's
// command started or waited for), what is drawn is shown on the terminal.
TEST_F(Files, TheScreenIsShownBeforeEachSlowHostCall) {
    w.script("bin/lp", "cat >> '" + w.host("spool") + "'\n");
    w.env("SEVENQ_LPT1", "pipe:" + w.host("bin/lp"));
    ASSERT_EQ(pf::dos::open(1, "C:\\DOCS\\OUT", Mode::Output), pf::dos::Ok);
    int step = 0;
    std::vector<std::string> shown;
    pf::headless::on_present([&] { shown.push_back(pf::headless::row_text(0).substr(0, 6)); });
    const std::function<void()> calls[] = {
        [] { pf::dos::write(1, "text"); },
        [] { pf::dos::open(2, "LPT1:BIN", Mode::Output); },
        [] { pf::dos::write(2, "page"); },
        [] { pf::dos::close(2); },
    };
    for (const auto& call : calls) {
        SCOPED_TRACE("call " + std::to_string(step));
        shown.clear();
        pf::screen().put(0, 0, pf::Cell{static_cast<std::uint8_t>('0' + step), 7});
        call();
        EXPECT_EQ(shown.empty() ? '-' : shown.front()[0], '0' + step);
        ++step;
    }
    pf::headless::on_present({});
    pf::dos::close(1);
    EXPECT_EQ(w.read("spool"), "page");
}

}  // namespace
