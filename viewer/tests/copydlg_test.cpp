// Copy and print: the dialog's choices and questions, the ranges in each row
// mode, append and overwrite, the printer strings, ports named as files and
// devices, targets that cannot be written, and the page eject.
#include "TAVIINCL/copydlg.h"

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "TAVIINCL/keyloop.h"
#include "TAVIINCL/writerng.h"
#include "platform/pc/keyboard.h"
#include "viewer_screen_fixture.h"

namespace viewer_test {
namespace {

using tavi::vs;
namespace hl = pf::headless;

using testing_dos::read_host_file;

// Every test starts in C:\DOCS with a 116-line document loaded, so a typed "out" means
// C:\DOCS\OUT. The document itself, DOC.BIN, lies in the root, which lets tests count the entries
// of DOCS to find leftovers of a copy.
class Copy : public ViewerScreen {
protected:
    void SetUp() override {
        ViewerScreen::SetUp();
        world_->mkdir('C', "DOCS");
        pf::dos::change_dir("\\DOCS");
        load(numbered_lines(116));
    }
    void TearDown() override {
        ::unsetenv("SEVENQ_LPT1");
        ViewerScreen::TearDown();
    }
    // The dialog over these keys (each a key text).
    static void dialog(const std::string& mode, const std::vector<std::string>& keys) {
        // All keys are queued before the dialog starts, because COPYDLG returns only when it has
        // finished; a case must therefore supply an answer to each question it will meet.
        for (const std::string& k : keys) hl::key(k);
        tavi::COPYDLG(mode);
    }
    // Turns a typed file name into one key text per character and the Enter that ends the field:
    // "out" gives "o", "u", "t", "\r".
    static std::vector<std::string> name(const std::string& typed) {
        std::vector<std::string> keys;
        for (char c : typed) keys.emplace_back(1, c);
        keys.emplace_back("\r");
        return keys;
    }
    static std::vector<std::string> join(std::vector<std::string> a, const std::vector<std::string>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    }
    // The bytes of lines first to last as the document stores them.
    std::string lines(int first, int last) const {
        // Works out the range from the table and the loaded bytes without calling WRITERNG, so the
        // tests compare two separate results. Table positions count from 1, hence the from - 1 for
        // substr. The last line's terminator is included.
        const auto& t = vs().LineEndTable;
        const std::int64_t from = t[static_cast<std::size_t>(first - 1)] + vs().TerminatorLength;
        const std::int64_t to = t[static_cast<std::size_t>(last)] + vs().TerminatorLength - 1;
        return file_bytes_.substr(static_cast<std::size_t>(from - 1), static_cast<std::size_t>(to - from + 1));
    }
    std::string out_path() const { return world_->host('C', "DOCS/OUT"); }
};

// Without marks "m" is a wrong key like any other; with marks it would be a choice, so the second
// case uses "x" instead. Both cases also send an extended key, which must ring the bell too.
TEST_F(Copy, FirstPromptOffersMarkedTextOnlyWithMarks) {
    struct Case {
        int mark_first, mark_last;
        std::string prompt;
        std::vector<std::string> keys;   // each rings the bell, then Esc
    } cases[] = {
        {0, 0, "COPY <F>ile or <S>creen (F, S, or Esc)? ", {"m", pf::kb::ext(59)}},
        {3, 5, "COPY <F>ile, <M>arked text, or <S>creen (F, M, S, or Esc)? ", {"x", pf::kb::ext(59)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.prompt);
        vs().MarkFirst = static_cast<std::int16_t>(c.mark_first);
        vs().MarkLast = static_cast<std::int16_t>(c.mark_last);
        // The bell counter runs on across the cases, so each case compares against its own
        // starting count.
        const int bells = hl::bells();
        dialog("COPY", join(c.keys, {"\x1b"}));
        EXPECT_EQ(row(25), padded_row(c.prompt));
        EXPECT_EQ(attr(25, 1), kStatusAttr);
        EXPECT_EQ(hl::bells() - bells, 2);
        // The dialog has to put the text colour back even when it is left with Esc.
        EXPECT_EQ(pf::con::foreground(), 7);
    }
    EXPECT_FALSE(std::filesystem::exists(out_path()));
}

TEST_F(Copy, RangesToANewFile) {
    struct Case {
        const char* name;
        int rows;
        int top, mark_first, mark_last;
        std::string choice;
        int first, last;
    } cases[] = {
        {"whole", 25, 1, 0, 0, "f", 1, 116},
        {"marked", 25, 1, 10, 12, "M", 10, 12},
        {"whole in 43 rows", 43, 1, 0, 0, "F", 1, 116},
        {"marked in 50 rows", 50, 1, 10, 12, "m", 10, 12},
        {"screen in 25 rows", 25, 5, 0, 0, "s", 5, 27},
        {"screen in 43 rows", 43, 5, 0, 0, "S", 5, 45},
        {"screen in 50 rows", 50, 5, 0, 0, "S", 5, 52},
        {"screen at the end", 25, 110, 0, 0, "S", 110, 116},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous case's output has to go, or the dialog would ask about an existing file and
        // find no key queued for the answer.
        std::filesystem::remove(out_path());
        pf::screen().set_rows(c.rows);
        // The view state holds the row mode as rows less 5, so 43 rows is stored as 38. It is set
        // along with the screen so that the two agree.
        vs().RowMode = static_cast<std::int16_t>(c.rows - 5);
        vs().TopLine = static_cast<std::int16_t>(c.top);
        vs().MarkFirst = static_cast<std::int16_t>(c.mark_first);
        vs().MarkLast = static_cast<std::int16_t>(c.mark_last);
        dialog("COPY", join({c.choice}, name("out")));
        const std::string expected = lines(c.first, c.last);
        EXPECT_EQ(read_host_file(out_path()), expected);
        // Checks the expected text itself: if lines() lost the terminator, a copy with the same
        // mistake would still compare equal.
        EXPECT_EQ(expected.substr(expected.size() - 2), "\r\n");
        EXPECT_EQ(row(c.rows), padded_row("Copying " + std::to_string(expected.size()) + " bytes to C:\\DOCS\\OUT."));
    }
    EXPECT_EQ(read_host_file(out_path()).substr(0, 6), "Line 1");
    EXPECT_EQ(hl::bells(), 0);
}

TEST_F(Copy, ExistingFileAppendOverwriteOrStop) {
    struct Case {
        const char* name;
        std::string answer;
        bool keeps_old;
    } cases[] = {
        {"append", "a", true},
        {"overwrite", "O", false},
        {"stop", "\x1b", true},
        {"other keys are ignored", "x", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        world_->file('C', "DOCS/OUT", "old\n");
        ::chmod(out_path().c_str(), 0640);
        std::vector<std::string> keys = join({"M"}, name("out"));
        keys.push_back(c.answer);
        // An ignored key leaves the question open, so Esc must follow to end the dialog.
        if (c.answer == "x") keys.push_back("\x1b");
        vs().MarkFirst = vs().MarkLast = 2;
        dialog("COPY", keys);
        const std::string got = read_host_file(out_path());
        const bool wrote = c.answer == "a" || c.answer == "O";
        // The question is still on the status row only when nothing was written; a copy replaces
        // it with its "Copying" message.
        if (!wrote) {
            EXPECT_EQ(row(25), padded_row("File already exists (A=append, O=overwrite, Esc=stop)? "));
        }
        EXPECT_EQ(got, (c.keeps_old ? std::string("old\n") : std::string()) + (wrote ? lines(2, 2) : ""));
        struct stat sb {};
        ASSERT_EQ(::stat(out_path().c_str(), &sb), 0);
        // An overwrite puts a new file in the old one's place, so the permission bits survive only
        // if they are carried over to it. 0640 is set beforehand to make a file created with
        // common default bits stand out.
        EXPECT_EQ(sb.st_mode & 0777, 0640u);
        EXPECT_EQ(pf::con::foreground(), 7);
    }
    // Nothing is left beside the file.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(world_->host('C', "DOCS")),
                            std::filesystem::directory_iterator{}),
              1);
}

// The question is about the file the copy would write: a typed name that
// names nothing itself, but whose full 8.3 form is an existing file, still
// asks before that file's contents go.
TEST_F(Copy, ALongNameCutToAnExistingFileAsksFirst) {
    // Names are cut to eight characters and an extension of three: notes-for-today.txt becomes
    // NOTES-FO.TXT, and documentation.txtx becomes DOCUMENT.TXT, the short form of
    // Documentation.txt as well. No typed name here equals its host name, so a check of the typed
    // name alone would miss the file.
    struct Case {
        const char* typed;
        const char* host;   // the existing file's host name in C:\DOCS
    } cases[] = {
        {"documentation.txtx", "Documentation.txt"},
        {"notes-for-today.txt", "NOTES-FO.TXT"},
        {"documentationx", "Documentation"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const std::string path = world_->host('C', std::string("DOCS/") + c.host);
        world_->file('C', std::string("DOCS/") + c.host, "old\n");
        dialog("COPY", join(join({"F"}, name(c.typed)), {"\x1b"}));
        EXPECT_EQ(row(25), padded_row("File already exists (A=append, O=overwrite, Esc=stop)? "));
        EXPECT_EQ(read_host_file(path), "old\n");
        std::filesystem::remove(path);
    }
}

// The document ends early (its file was cut short under the viewer): the
// overwrite cannot be completed, and the old file stays as it was.
TEST_F(Copy, FailedOverwriteKeepsTheOldFile) {
    world_->file('C', "DOCS/OUT", "old\n");
    // Ten bytes of text remain, while the line table still describes all 116 lines. The read in
    // write_lines then comes back short, after the target has been opened, and WRITERNG abandons
    // it.
    std::filesystem::resize_file(world_->host('C', "DOC.BIN"), static_cast<std::uintmax_t>(vs().TextStart + 10));
    dialog("COPY", join(join({"F"}, name("out")), {"O"}));
    EXPECT_EQ(read_host_file(out_path()), "old\n");
    EXPECT_EQ(hl::bells(), 1);
    EXPECT_EQ(row(25), padded_row("Cannot write to C:\\DOCS\\OUT."));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(world_->host('C', "DOCS")),
                            std::filesystem::directory_iterator{}),
              1);
}

// Since an overwrite swaps a new file into place, it must do so where the link points. Swapping at
// the link's own path would turn OUT into a plain file and leave REAL.TXT with its old contents.
TEST_F(Copy, OverwriteFollowsASymbolicLink) {
    world_->file('C', "REAL.TXT", "old contents\n");
    std::filesystem::create_symlink(world_->host('C', "REAL.TXT"), out_path());
    vs().MarkFirst = vs().MarkLast = 3;
    dialog("COPY", join(join({"M"}, name("out")), {"O"}));
    EXPECT_TRUE(std::filesystem::is_symlink(out_path()));
    EXPECT_EQ(read_host_file(world_->host('C', "REAL.TXT")), lines(3, 3));
}

TEST_F(Copy, BadNamesAndTargetsThatCannotBeWritten) {
    world_->mkdir('C', "DOCS/SUB");
    struct Case {
        const char* name;
        // The first case gives up while typing the name and the second names a drive that is
        // absent; both end in the same message. The directory case gets past the name check and is
        // refused as a target, shown with the *.* that its path was completed to.
        std::vector<std::string> keys;
        std::string message;
    } cases[] = {
        {"Esc in the name field", {"F", "x", "\x1b"}, "Invalid file name; try Alt-C again with new name"},
        {"no such drive", join({"F"}, name("q:out")), "Invalid file name; try Alt-C again with new name"},
        {"a directory", join({"F"}, name("sub")), "Cannot write to C:\\DOCS\\SUB\\*.*"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int bells = hl::bells();
        const double before = hl::now();
        dialog("COPY", c.keys);
        EXPECT_EQ(hl::bells(), bells + 1);
        // The message is held for five seconds before the dialog returns, and its text stays on
        // the status row afterwards, where the next check reads it.
        EXPECT_NEAR(hl::now() - before, 5.0, 0.05);
        EXPECT_EQ(row(25), padded_row(c.message));
        EXPECT_EQ(pf::con::foreground(), 7);
    }
}

// Targets that are no regular file, and the open document itself under
// any of its names: refused without a question about their contents, and
// left as they were.
TEST_F(Copy, SpecialFilesAndTheDocumentAreNotWritten) {
    // A FIFO without a reader would block a plain open for writing, so a missing check shows up as
    // a hanging test.
    const std::string fifo = world_->host('C', "DOCS/PIPE");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    // Writes to /dev/zero succeed and vanish, so without a refusal the copy would look finished.
    std::filesystem::create_symlink("/dev/zero", world_->host('C', "DOCS/ZERO"));
    // A hard link is the same file under another name. Comparing paths cannot tell that SAME.BIN
    // is the open document; the file's identity has to be compared.
    ASSERT_EQ(::link(world_->host('C', "DOC.BIN").c_str(), world_->host('C', "DOCS/SAME.BIN").c_str()), 0);
    struct Case {
        std::vector<std::string> keys;
        std::string message;
    } cases[] = {
        {join({"F"}, name("pipe")), "Cannot write to C:\\DOCS\\PIPE."},
        {join({"F"}, name("zero")), "Cannot write to C:\\DOCS\\ZERO."},
        {join(join({"F"}, name("\\doc.bin")), {"O"}), "Cannot write to C:\\DOC.BIN"},
        {join(join({"F"}, name("\\doc.bin")), {"A"}), "Cannot write to C:\\DOC.BIN"},
        {join(join({"F"}, name("same.bin")), {"O"}), "Cannot write to C:\\DOCS\\SAME.BIN"},
        {join(join({"F"}, name("same.bin")), {"A"}), "Cannot write to C:\\DOCS\\SAME.BIN"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        const int bells = hl::bells();
        dialog("COPY", c.keys);
        EXPECT_EQ(hl::bells(), bells + 1);
        EXPECT_EQ(row(25), padded_row(c.message));
    }
    EXPECT_EQ(std::filesystem::status(fifo).type(), std::filesystem::file_type::fifo);
    // Both an overwrite and an append through either name would have changed these bytes.
    EXPECT_EQ(read_host_file(world_->host('C', "DOC.BIN")), file_bytes_);
}

// The file system is full half-way through the copy: the target is as it
// was, and nothing is left beside it.
TEST_F(Copy, ACopyThatFailsLeavesNothingBehind) {
    struct Case {
        const char* name;
        bool exists;
        std::string answer;
    } cases[] = {{"a new file", false, ""}, {"overwrite", true, "O"}, {"append", true, "A"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(out_path());
        if (c.exists) world_->file('C', "DOCS/OUT", "old\n");
        std::vector<std::string> keys = join({"F"}, name("out"));
        if (!c.answer.empty()) keys.push_back(c.answer);
        // The old limit is kept and put back right after the dialog, before the checks, so that
        // the files made for later cases are not cut off by it.
        rlimit saved {};
        ::getrlimit(RLIMIT_FSIZE, &saved);
        rlimit small = saved;
        // A write beyond this soft limit fails much as on a full disk. That holds only while the
        // process ignores or handles SIGXFSZ, whose default action ends it.
        small.rlim_cur = 256;   // less than the document
        ::setrlimit(RLIMIT_FSIZE, &small);
        dialog("COPY", keys);
        ::setrlimit(RLIMIT_FSIZE, &saved);
        EXPECT_EQ(row(25), padded_row("Cannot write to C:\\DOCS\\OUT."));
        if (c.exists) {
            EXPECT_EQ(read_host_file(out_path()), "old\n");
        }
        // One entry is the old file; a failed copy to a new name must leave the folder empty, with
        // neither a partial OUT nor a temporary file.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(world_->host('C', "DOCS")),
                                std::filesystem::directory_iterator{}),
                  c.exists ? 1 : 0);
    }
}

// Gives the four printer strings short, distinct marks, so the output shows which of them were
// sent and in what order.
class Print : public Copy {
protected:
    void SetUp() override {
        Copy::SetUp();
        vs().InitNarrow = "<n>";
        vs().InitWide = "<w>";
        vs().AfterPartial = "<p>";
        vs().AfterFull = "<f>";
    }
};

TEST_F(Print, PrinterStringsByRangeAndWidth) {
    const std::string port = world_->host('C', "PRINT.TXT");
    struct Case {
        const char* name;
        std::string port_name;   // as /PORT= gives it
        // 80 and 81 stand on either side of the limit: a widest line of exactly 80 still takes the
        // narrow string.
        std::int32_t widest;
        int top;
        std::string choice;
        std::string init, after;
        int first, last;
    } cases[] = {
        {"whole, narrow", "C:\\PRINT.TXT", 80, 1, "F", "<n>", "<f>", 1, 116},
        {"screen, wide", "C:\\PRINT.TXT", 81, 1, "S", "<w>", "<p>", 1, 23},
        {"the device", "LPT1:", 80, 94, "S", "<n>", "<p>", 94, 116},
    };
    ::setenv("SEVENQ_LPT1", ("file:" + port).c_str(), 1);
    // Grows with each case and is never reset, because the port file is not removed in between; a
    // print that replaced the file would fail from the second case on.
    std::string expected;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vs().PrinterPort = c.port_name;
        vs().WidestLine = c.widest;
        vs().TopLine = static_cast<std::int16_t>(c.top);
        dialog("PRINT", {c.choice});
        expected += c.init + lines(c.first, c.last) + c.after;
        EXPECT_EQ(read_host_file(port), expected);   // every print is appended
    }
}

TEST_F(Print, ScreenOfAShortDocumentIsAPartialPrint) {
    const std::string port = world_->host('C', "PRINT.TXT");
    vs().PrinterPort = "C:\\PRINT.TXT";
    struct Case {
        int line_count;
        std::string after;
    } cases[] = {{10, "<p>"}, {23, "<f>"}};
    for (const Case& c : cases) {
        // Prints append, so the first case's output must go before the second is compared.
        std::filesystem::remove(port);
        load(numbered_lines(c.line_count));
        dialog("PRINT", {"S"});
        EXPECT_EQ(read_host_file(port), "<n>" + lines(1, c.line_count) + c.after);
    }
}

// Every printer failure says why after the port's name.
TEST_F(Print, APrinterThatFailsSaysWhy) {
    // STUCK never reads its input, so the pipe fills and the write cannot go on. A document small
    // enough for the pipe's buffer would not show this.
    world_->file('C', "STUCK", "#!/bin/sh\nexec sleep 5\n");
    ::chmod(world_->host('C', "STUCK").c_str(), 0755);
    // FAILS takes all its input first, so every write succeeds and only the exit status tells of
    // the failure.
    world_->file('C', "FAILS", "#!/bin/sh\ncat >/dev/null\nexit 1\n");
    ::chmod(world_->host('C', "FAILS").c_str(), 0755);
    ::setenv("SEVENQ_PRINTER_WAIT", "0.1", 1);
    struct Case {
        const char* name;
        std::string target;   // SEVENQ_LPT1, unset when empty
        std::string message;
    } cases[] = {
        {"not mapped", "", "Cannot write to LPT1: not mapped: set SEVENQ_LPT1"},
        {"a file in no folder", "file:" + world_->host('C', "NO/PRN.TXT"),
         "Cannot write to LPT1: no such file or folder"},
        {"a command that is not there", "pipe:" + world_->host('C', "NO-LP"),
         "Cannot write to LPT1: the command could not be started (No such file or directory)"},
        {"a command that never reads", "pipe:" + world_->host('C', "STUCK"), "Cannot write to LPT1: not ready"},
        {"a command that fails", "pipe:" + world_->host('C', "FAILS"),
         "Cannot write to LPT1: the command failed (exit status 1)"},
    };
    vs().PrinterPort = "LPT1:";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The variable outlives a case, so the unmapped case has to remove it and not merely leave
        // it alone.
        if (c.target.empty()) ::unsetenv("SEVENQ_LPT1");
        else ::setenv("SEVENQ_LPT1", c.target.c_str(), 1);
        // A document larger than what a pipe holds.
        load(numbered_lines(9000));
        const int bells = hl::bells();
        dialog("PRINT", {"F"});
        EXPECT_EQ(hl::bells(), bells + 1);
        EXPECT_EQ(row(25), padded_row(c.message));
    }
    ::unsetenv("SEVENQ_PRINTER_WAIT");
}

// The strings are set by the fixture, but WRITERNG sends them only when the target equals the
// printer port, which OUT does not.
TEST_F(Print, CopyToAFileCarriesNoPrinterStrings) {
    dialog("COPY", join({"S"}, name("out")));
    EXPECT_EQ(read_host_file(out_path()), lines(1, 23));
}

TEST_F(Print, PageEjectAppendsToAFilePort) {
    const std::string port = world_->host('C', "PRINT.TXT");
    // Text already in the port file shows that an eject adds to it and does not replace it.
    world_->file('C', "PRINT.TXT", "before");
    vs().PrinterPort = "C:\\PRINT.TXT";
    // Both keys eject a page, each adding a form feed and a line end, hence two of them in the
    // result. Esc then ends the key loop.
    hl::key("\x06");   // Ctrl-F
    hl::key("\x10");   // Ctrl-P
    hl::key("\x1b");
    // A mark that belongs to no view: any redraw of the row would wipe it out.
    pf::screen().put_char(10, 40, '@');
    tavi::KEYLOOP();
    EXPECT_EQ(read_host_file(port), "before\f\r\n\f\r\n");
    EXPECT_EQ(pf::screen().cell(10, 40).ch, '@');   // no redraw
}

TEST_F(Print, PageEjectOnAPrinterThatCannotBeOpened) {
    vs().PrinterPort = "LPT1:";
    hl::key("\x06");
    // Longer than the five seconds the message is held, so Esc arrives when the key loop is
    // reading again and not during the wait.
    hl::pause(6);   // the message's wait
    hl::key("\x1b");
    tavi::KEYLOOP();
    EXPECT_EQ(hl::bells(), 1);
    // The message took the status row, so the loop has to restore the line once the wait is over.
    EXPECT_EQ(row(25).substr(0, 2), "==");   // the StatusLine is back after the message
}

}  // namespace
}  // namespace viewer_test
