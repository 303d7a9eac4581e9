#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <iterator>
#include <pthread.h>
#include <csignal>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

#include "platform/dos/dos.h"
#include "platform/pc/cp437.h"
#include "platform/dos/tests/dos_world.h"

namespace {

namespace fs = std::filesystem;

// A host program that appends its working directory and its arguments,
// each in <>, as one line to the file `log`.
std::string recorder(const std::string& log, const std::string& tag) {
    return "{ printf '%s %s' '" + tag + "' \"$(pwd)\"; for a in \"$@\"; do printf '<%s>' \"$a\"; done; echo; } >> '" +
           log + "'\n";
}

struct Shell : ::testing::Test {
    dostest::World w;
    std::string stdin_left;   // what the interpreter left unread

    void SetUp() override {
        pf::set_host_text_utf8(true);
        w.map('C', "c");
        w.dir("c/Work");
        pf::dos::set_current_drive('C');
        ASSERT_TRUE(pf::dos::change_dir("C:\\WORK"));
        w.unset("COMSPEC");
        w.env("PATH", w.dir("bin") + ":/usr/bin:/bin");
    }

    // Runs a command with standard input from `input` and standard output
    // captured; returns what was written.
    std::string run(const std::string& command, const std::string& input = "", bool* ok = nullptr) {
        bool result = false;
        std::size_t consumed = 0;
        const std::string out =
            dostest::with_standard_io(w.root(), input, [&] { result = pf::dos::run_command(command); }, &consumed);
        if (ok) *ok = result;
        stdin_left = input.substr(consumed);
        return out;
    }
};

// Waits until `done` holds, at most twenty seconds (a sanitizer build
// under load may take long to start a command).
void wait_until(const std::function<bool()>& done) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done() && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// A new pseudo-terminal: its master's and its slave's descriptors.
std::pair<int, int> open_terminal() {
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    EXPECT_GE(master, 0);
    ::grantpt(master);
    ::unlockpt(master);
    const int slave = ::open(::ptsname(master), O_RDWR | O_NOCTTY);
    EXPECT_GE(slave, 0);
    return {master, slave};
}

// Runs `command` with a pseudo-terminal as its standard input, fed
// `pieces` one after another, the first once it reads keys (raw mode),
// each next once the one before has been read. Returns the input it left
// unread.
std::string run_on_terminal(const std::string& command, const std::vector<std::string>& pieces) {
    const std::pair<int, int> ends = open_terminal();
    const int master = ends.first, slave = ends.second;
    const auto reading_keys = [&] {
        termios t{};
        return ::tcgetattr(slave, &t) == 0 && !(t.c_lflag & ICANON);
    };
    const auto all_read = [&] {
        int unread = -1;
        return ::ioctl(slave, FIONREAD, &unread) == 0 && unread == 0;
    };
    std::thread feeder([&] {
        wait_until(reading_keys);
        for (const std::string& piece : pieces) {
            wait_until(all_read);
            EXPECT_EQ(::write(master, piece.data(), piece.size()), static_cast<ssize_t>(piece.size()));
            // A moment for the piece to reach the terminal's input.
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });
    std::fflush(stdout);
    const int saved_in = ::dup(0), saved_out = ::dup(1);
    const int null_out = ::open("/dev/null", O_WRONLY);
    ::dup2(slave, 0);
    ::dup2(null_out, 1);
    pf::dos::run_command(command);
    ::dup2(saved_in, 0);
    ::dup2(saved_out, 1);
    feeder.join();
    termios t{};
    ::tcgetattr(slave, &t);
    t.c_lflag &= ~static_cast<tcflag_t>(ICANON);
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 0;
    ::tcsetattr(slave, TCSANOW, &t);
    std::string left;
    char buf[64];
    for (ssize_t n; (n = ::read(slave, buf, sizeof buf)) > 0;) left.append(buf, static_cast<std::size_t>(n));
    for (int fd : {saved_in, saved_out, null_out, slave, master}) ::close(fd);
    return left;
}

TEST_F(Shell, BuiltInClsEchoAndPause) {
    EXPECT_EQ(run("CLS"), "\x1b[H\x1b[2J");
    EXPECT_EQ(run("echo  Format  done $X"), " Format  done $X\n");
    EXPECT_EQ(run("ECHO"), "ECHO is on\n");
    EXPECT_EQ(run("ECHO   "), "ECHO is on\n");
    EXPECT_EQ(run("ECHO."), "\n");
    EXPECT_EQ(run("echo.Done, two  blanks"), "Done, two  blanks\n");
    EXPECT_EQ(run("PAUSE", "xy\n"), "Press any key to continue . . .\n");
    EXPECT_EQ(stdin_left, "y\n");   // one key taken
    EXPECT_EQ(run("PAUSE"), "Press any key to continue . . .\n");   // no input: no wait
}

// The forms DOS users and batch text use: "@" in front runs the command
// (nothing is echoed here anyway), also with blanks around it; ECHO: and
// ECHO/ are ECHO. by other marks, the text hard behind the mark printed.
TEST_F(Shell, AtSignAndTheOtherEmptyLineForms) {
    struct Case {
        std::string command, input, expected;
    } cases[] = {
        {"@ECHO hi", "", "hi\n"},
        {"  @  echo there", "", "there\n"},
        {"@", "", ""},
        {"@ECHO", "", "ECHO is on\n"},
        {"@ECHO.", "", "\n"},
        {"ECHO:", "", "\n"},
        {"ECHO/", "", "\n"},
        {"echo:Done, two  blanks", "", "Done, two  blanks\n"},
        {"ECHO/text", "", "text\n"},
        {"ECHO:OFF", "", "OFF\n"},
        {"ECHO /P", "", "/P\n"},
        {"ECHOX", "", "Bad command or file name\n"},
        {"@NOSUCH", "", "Bad command or file name\n"},
        {"", "@ECHO OFF\necho one\n@echo on\n@\nexit\n", "C:\\WORK>one\nC:\\WORK>C:\\WORK>"},
        {"", "@exit\necho after\n", "C:\\WORK>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command + " / " + c.input);
        EXPECT_EQ(run(c.command, c.input), c.expected);
    }
}

// ECHO OFF and ECHO ON set the echo state without a word; ECHO alone tells
// it; with it off, the prompt is not shown. Each run starts with it on.
TEST_F(Shell, EchoOffAndOnSetTheStateAndOffHidesThePrompt) {
    EXPECT_EQ(run("ECHO OFF"), "");
    EXPECT_EQ(run("echo on"), "");
    EXPECT_EQ(run("ECHO"), "ECHO is on\n");
    EXPECT_EQ(run("ECHO OFF now"), "OFF now\n");
    EXPECT_EQ(run("", "echo off\necho\necho one\nECHO  On \necho\nexit\n"),
              "C:\\WORK>ECHO is off\none\nC:\\WORK>ECHO is on\nC:\\WORK>");
    EXPECT_EQ(run("", "echo Off\n"), "C:\\WORK>");   // no prompt, so no line to end
    EXPECT_EQ(run("", "echo off\nexit\n"), "C:\\WORK>");
    EXPECT_EQ(run("", "exit\n"), "C:\\WORK>");   // on again in a new run
}

// A run of the interpreter fed from another thread: its standard input is
// a pipe the feeder writes into, its standard output a file the feeder
// watches; the feeder may interrupt it (SIGINT, as Ctrl-C at the terminal
// sends it).
class FedRun {
public:
    explicit FedRun(std::string out_path) : out_path_(std::move(out_path)) {
        EXPECT_EQ(::pipe(in_), 0);
        out_ = ::open(out_path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    }
    ~FedRun() {
        for (int fd : {in_[0], in_[1], out_})
            if (fd >= 0) ::close(fd);
    }

    // Runs `command` while `feed` runs on its own thread; returns what the
    // interpreter wrote. The input ends when the feeder is done.
    std::string run(const std::string& command, const std::function<void(FedRun&)>& feed) {
        std::thread feeder([&] {
            feed(*this);
            end_input();
        });
        std::fflush(stdout);
        const int saved_in = ::dup(0), saved_out = ::dup(1);
        ::dup2(in_[0], 0);
        ::dup2(out_, 1);
        pf::dos::run_command(command);
        ::dup2(saved_in, 0);
        ::dup2(saved_out, 1);
        ::close(saved_in);
        ::close(saved_out);
        done_ = true;
        feeder.join();
        return shown();
    }

    std::string shown() const {
        std::ifstream f(out_path_, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(f), {});
    }
    // Waits until `text` has been written `times` times.
    void wait_shown(const std::string& text, std::size_t times = 1) const {
        wait_until([&] {
            const std::string all = shown();
            std::size_t n = 0;
            for (auto at = all.find(text); at != std::string::npos; at = all.find(text, at + 1)) ++n;
            return n >= times;
        });
    }
    void send(const std::string& bytes) const {
        EXPECT_EQ(::write(in_[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
    // Once all that was sent has been read, Ctrl-C.
    void interrupt() const {
        wait_until([&] {
            int unread = -1;
            return ::ioctl(in_[0], FIONREAD, &unread) == 0 && unread == 0;
        });
        ::pthread_kill(interpreter_, SIGINT);
    }
    // Waits (boundedly) for the run to end by itself.
    void wait_done() const {
        wait_until([&] { return done_.load(); });
    }
    void end_input() {
        if (in_[1] >= 0) ::close(in_[1]);
        in_[1] = -1;
    }

private:
    std::string out_path_;
    int in_[2] = {-1, -1};
    int out_ = -1;
    pthread_t interpreter_ = ::pthread_self();
    std::atomic<bool> done_ = false;
};

// Ctrl-C at the prompt (SIGINT; the terminal throws the typed line away):
// what was read of the line is dropped and a fresh prompt comes on a new
// line.
TEST_F(Shell, AnInterruptAtThePromptGivesAFreshPrompt) {
    FedRun fed(w.host("stdout"));
    const std::string out = fed.run("", [](FedRun& f) {
        f.wait_shown(">");
        f.send("abc");
        f.interrupt();
        f.wait_shown(">", 2);
        f.send("echo after\nexit\n");
    });
    EXPECT_EQ(out, "C:\\WORK>\nC:\\WORK>after\nC:\\WORK>");
}

// Ctrl-C at PAUSE ends the pause as on DOS: "^C" and the line end. A
// front-end's "PAUSE" run is then over; at the prompt the next prompt
// comes. A refusal shown until a key gives way to Ctrl-C too, and the
// program goes on.
TEST_F(Shell, AnInterruptEndsThePause) {
    struct Case {
        const char* name;
        std::string command, input, shown, after;
        std::string expected;
    } cases[] = {
        {"a front-end's PAUSE", "PAUSE", "", " . . .", "", "Press any key to continue . . .^C\n"},
        {"PAUSE at the prompt", "", "PAUSE\n", " . . .", "echo after\nexit\n",
         "C:\\WORK>Press any key to continue . . .^C\nC:\\WORK>after\nC:\\WORK>"},
        {"a refusal", "ECHO " + std::string(125, 'x'), "", "124).\n", "",
         "The command line is too long (130 characters; at most 124).\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FedRun fed(w.host("stdout"));
        const std::string out = fed.run(c.command, [&](FedRun& f) {
            f.send(c.input);
            f.wait_shown(c.shown);
            f.interrupt();
            if (!c.after.empty()) {
                f.wait_shown(">", 2);
                f.send(c.after);
            }
            f.wait_done();
            f.send("k");   // a key only for a pause that Ctrl-C left waiting
        });
        EXPECT_EQ(out, c.expected);
    }
}

TEST_F(Shell, HostProgramInTheCurrentDirectoryComesBeforePath) {
    const std::string log = w.host("log");
    w.script("c/Work/Tool", recorder(log, "work"));
    w.script("bin/tool", recorder(log, "path"));
    w.script("bin/other", recorder(log, "other"));
    bool ok = false;
    EXPECT_EQ(run("tOoL", "", &ok), "");
    EXPECT_TRUE(ok);
    run("OTHER x");
    EXPECT_EQ(w.read("log"), "work " + w.host("c/Work") + "\nother " + w.host("c/Work") + "<x>\n");
    EXPECT_EQ(run("NOSUCH"), "Bad command or file name\n");
}

// The first entry named as the command (without regard to case) that is a
// runnable file, in the current folder and then along PATH: an entry of
// the name that is no runnable file does not end the look; a DOS name
// given to a long host name is no name of a program.
// A PATH folder that may be searched but not listed (mode 711) still
// gives the programs named in it. Root may list every folder, so as root
// the command runs as another user.
TEST_F(Shell, AProgramInAPathFolderThatCannotBeListedRuns) {
    const std::string log = w.host("out/log");
    const std::string bin = w.dir("locked");
    w.dir("out");
    w.script("locked/tool", "echo ran \"$@\" >> '" + log + "'\n");
    w.env("PATH", bin + ":/usr/bin:/bin");
    for (const std::string& d : {w.root(), w.host("out"), w.host("c"), w.host("c/Work")}) ::chmod(d.c_str(), 0777);
    ::chmod(bin.c_str(), 0711);
    const int failed = dostest::exit_code_as_another_user([&] {
        if (::access(bin.c_str(), R_OK) == 0) return 11;
        return run("TOOL x").empty() ? 0 : 12;
    });
    ::chmod(bin.c_str(), 0755);
    EXPECT_EQ(failed, 0);
    EXPECT_EQ(w.read("out/log"), "ran x\n");
}

TEST_F(Shell, TheFirstRunnableEntryOfTheNameRuns) {
    const std::string log = w.host("log");
    w.file("c/Work/Data", "not run\n");                 // no execute bit
    w.dir("c/Work/sub");
    w.script("bin/data", recorder(log, "data"));
    w.script("bin/SUB", recorder(log, "sub"));
    w.script("bin/longprogram", recorder(log, "long"));
    // One runnable file among every case of the name, in one folder.
    for (const char* name : {"dup", "duP", "dUp", "Dup", "dUP", "DuP", "DUp"}) w.file(std::string("bin/") + name);
    w.script("bin/DUP", recorder(log, "dup"));
    struct Case {
        std::string command, shown, ran;
    } cases[] = {
        {"DATA", "", "data"},
        {"Sub", "", "sub"},
        {"dup", "", "dup"},
        {"LONGPROGRAM", "", "long"},
        {"LONGPROG", "Bad command or file name\n", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        fs::remove(log);
        EXPECT_EQ(run(c.command), c.shown);
        EXPECT_EQ(w.read("log"), c.ran.empty() ? "" : c.ran + " " + w.host("c/Work") + "\n");
    }
}

// A command's look takes the names the folder cache keeps: a folder that
// has not changed since the last command is not read again, one not looked
// in before is read once, and a program put in a folder after a command is
// found by the next.
TEST_F(Shell, AFolderUnchangedSinceTheLastCommandIsNotReadAgain) {
    const std::string log = w.host("log");
    w.script("bin/tool", recorder(log, "tool"));
    w.dir("more");
    w.dir("fresh");
    w.env("PATH", w.host("bin") + ":" + w.host("more"));
    for (const char* dir : {"c/Work", "bin", "more", "fresh"}) dostest::backdate(w.host(dir));
    run("TOOL");
    run("NOSUCH");

    const auto reads = pf::dos::folder_reads();
    EXPECT_EQ(run("tool"), "");
    EXPECT_EQ(run("NOSUCH"), "Bad command or file name\n");
    EXPECT_EQ(pf::dos::folder_reads(), reads);
    EXPECT_EQ(w.read("log"), "tool " + w.host("c/Work") + "\ntool " + w.host("c/Work") + "\n");

    w.env("PATH", w.host("bin") + ":" + w.host("more") + ":" + w.host("fresh"));
    EXPECT_EQ(run("NOSUCH"), "Bad command or file name\n");
    EXPECT_EQ(pf::dos::folder_reads(), reads + 1);   // only the new folder

    w.script("more/later", recorder(log, "later"));
    EXPECT_EQ(run("LATER x"), "");
    EXPECT_EQ(pf::dos::folder_reads(), reads + 2);   // only the changed folder
    EXPECT_EQ(w.read("log"), "tool " + w.host("c/Work") + "\ntool " + w.host("c/Work") + "\nlater " +
                                 w.host("c/Work") + "<x>\n");
}

// A file with the execute bit but no executable format (every file on a
// FAT medium has the bit) is refused, never run by a shell as a script.
TEST_F(Shell, AnExecutableDataFileIsNotRunThroughAShell) {
    const std::string notes = w.file("c/Work/notes.txt", "echo ran >> '" + w.host("log") + "'\n");
    ::chmod(notes.c_str(), 0755);
    const std::string out = run("NOTES.TXT");
    EXPECT_NE(out.find("NOTES.TXT: "), std::string::npos) << out;
    EXPECT_FALSE(fs::exists(w.host("log")));
    w.env("COMSPEC", notes);
    bool ok = true;
    run("DIR", "", &ok);
    EXPECT_FALSE(ok);
    EXPECT_FALSE(fs::exists(w.host("log")));
}

// A current folder removed under us is said to be gone, not taken for a
// program that is missing.
TEST_F(Shell, ACommandInACurrentFolderThatIsGoneSaysSo) {
    w.script("bin/tool", recorder(w.host("log"), "tool"));
    fs::remove(w.host("c/Work"));
    EXPECT_EQ(run("TOOL x"), "TOOL: The current folder no longer exists\n");
    EXPECT_FALSE(fs::exists(w.host("log")));
}

// A program found through a relative PATH entry is found from our own
// directory, though it starts in the current DOS directory.
TEST_F(Shell, ProgramAlongARelativePathEntryStartsInTheDosDirectory) {
    w.script("bin/rec", recorder(w.host("log"), "rec"));
    w.env("PATH", "bin:/usr/bin:/bin");
    const std::string old_cwd = fs::current_path();
    fs::current_path(w.root());
    const std::string out = run("REC x");
    fs::current_path(old_cwd);
    EXPECT_EQ(out, "");
    EXPECT_EQ(w.read("log"), "rec " + w.host("c/Work") + "<x>\n");
}

TEST_F(Shell, ArgumentsPassUnchangedExceptForGroupingQuotes) {
    w.script("bin/rec", recorder(w.host("log"), "rec"));
    run("rec $HOME `id` [WORK] *.* \"two  words\" a;b >x |y");
    EXPECT_EQ(w.read("log"),
              "rec " + w.host("c/Work") + "<$HOME><`id`><[WORK]><*.*><two  words><a;b><>x><|y>\n");
}

// As on DOS, a switch ends the command word: 7QGUI/? is 7QGUI with /?,
// also after a DOS path; a slash among the arguments stays where it is.
TEST_F(Shell, ASwitchEndsTheCommandWord) {
    w.script("bin/rec", recorder(w.host("log"), "rec"));
    w.script("c/Work/tool", recorder(w.host("log"), "tool"));
    EXPECT_EQ(run("rec/x y"), "");
    EXPECT_EQ(run("REC/?"), "");
    EXPECT_EQ(run("rec a/b /c"), "");
    EXPECT_EQ(run("C:\\WORK\\TOOL/X"), "");
    EXPECT_EQ(run("echo/hi"), "hi\n");
    const std::string work = w.host("c/Work");
    EXPECT_EQ(w.read("log"), "rec " + work + "</x><y>\nrec " + work + "</?>\nrec " + work + "<a/b></c>\ntool " + work +
                                 "</X>\n");
}

TEST_F(Shell, EmptyCommandPromptsUntilExit) {
    w.script("bin/rec", recorder(w.host("log"), "rec"));
    const std::string out = run("", "echo one\nrec 1\nexit\necho after\n");
    EXPECT_EQ(out, "C:\\WORK>one\nC:\\WORK>C:\\WORK>");
    EXPECT_EQ(stdin_left, "echo after\n");
    EXPECT_EQ(w.read("log"), "rec " + w.host("c/Work") + "<1>\n");
    EXPECT_EQ(run("", "echo end of input"), "C:\\WORK>end of input\nC:\\WORK>\n");
}

// An input that never ends a line (a device such as /dev/zero) is read no
// further than a bound: the interpreter says so and ends, holding no more.
TEST_F(Shell, AnInputWithoutLineEndsIsNotReadForEver) {
    const std::string out = run("", std::string(70000, '\0') + "\necho after\n");
    EXPECT_NE(out.find("The input has no line end within 65536 characters"), std::string::npos) << out.substr(0, 200);
    EXPECT_EQ(out.find("after"), std::string::npos);
    EXPECT_LT(70000 - stdin_left.find('\n'), 65540u);   // read no further than the bound
    EXPECT_EQ(run("", std::string(65536, 'x') + "\necho after\n").find("no line end"), std::string::npos);
}

TEST_F(Shell, CommandsOverTheDosLimitAreRefused) {
    const std::string longest = "ECHO " + std::string(119, 'x');
    bool ok = false;
    EXPECT_EQ(run(longest, "", &ok), std::string(119, 'x') + "\n");
    EXPECT_TRUE(ok);

    w.script("bin/rec", recorder(w.host("log"), "rec"));
    const std::string too_long = "rec " + std::string(121, 'x');
    ASSERT_EQ(too_long.size(), 125u);
    const std::string out = run(too_long, "kx", &ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(stdin_left, "x");   // the message stays until a key
    EXPECT_NE(out.find("too long (125 characters; at most 124)"), std::string::npos);
    EXPECT_NE(pf::dos::last_error_text().find("125"), std::string::npos);
    EXPECT_EQ(w.read("log"), "");   // nothing ran
}

TEST_F(Shell, ComspecGetsSlashCAndTheCommandAsBuilt) {
    w.env("COMSPEC", w.script("bin/command.com", recorder(w.host("log"), "comspec")));
    bool ok = false;
    run("DIR A:  /P", "", &ok);
    EXPECT_TRUE(ok);
    run("");
    EXPECT_EQ(w.read("log"), "comspec " + w.host("c/Work") + "</C><DIR A:  /P>\ncomspec " + w.host("c/Work") + "\n");
}

TEST_F(Shell, ComspecAsADosPathOrANameAlongPath) {
    w.script("bin/command.com", recorder(w.host("log"), "path"));
    w.script("c/Command.Com", recorder(w.host("log"), "dos"));
    w.env("COMSPEC", "C:\\COMMAND.COM");
    run("VER");
    w.env("COMSPEC", "command.com");
    run("VER");
    const std::string work = w.host("c/Work");
    EXPECT_EQ(w.read("log"), "dos " + work + "</C><VER>\npath " + work + "</C><VER>\n");
}

TEST_F(Shell, ComspecThatCannotStartIsReported) {
    w.env("COMSPEC", w.host("bin/missing.com"));
    bool ok = true;
    const std::string out = run("CLS", "kx", &ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(stdin_left, "x");   // the message stays until a key
    EXPECT_NE(out.find("Cannot start the command interpreter"), std::string::npos);
    EXPECT_NE(pf::dos::last_error_text().find("missing.com"), std::string::npos);

    // Its name is shown as written, but nothing in it acts on the terminal.
    w.env("COMSPEC", w.host("bin") + "/\x1b[2J\xc3\xa9\n.com");
    const std::string shown = run("CLS", "k");
    EXPECT_NE(shown.find("Cannot start the command interpreter " + w.host("bin") + "/^[[2J\xc3\xa9^J.com: "),
              std::string::npos)
        << shown;
    EXPECT_EQ(shown.find('\x1b'), std::string::npos);

    // Under a UTF-8 locale a byte of it that is no UTF-8 is shown as '?'.
    const bool was_utf8 = pf::host_text_is_utf8();
    pf::set_host_text_utf8(true);
    w.env("COMSPEC", w.host("bin") + "/x\xff\xc3.com");
    const std::string stand_ins = run("CLS", "k");
    pf::set_host_text_utf8(was_utf8);
    EXPECT_NE(stand_ins.find("Cannot start the command interpreter " + w.host("bin") + "/x??.com: "), std::string::npos)
        << stand_ins;
    EXPECT_EQ(stand_ins.find('\xff'), std::string::npos);
}

// A failure stays in view until a key or for a bounded time; signals
// meanwhile (a resize each, in a flood) do not start that time again.
TEST_F(Shell, AFailureShownForABoundedTimeEndsThroughAFloodOfSignals) {
    using std::chrono::milliseconds;
    w.env("COMSPEC", w.host("bin/missing.com"));
    w.env("SEVENQ_TEST_FAILURE_SHOWN_MS", "200");
    FedRun fed(w.host("stdout"));
    std::string out;
    const milliseconds took = dostest::time_of([&] {
        const dostest::SignalFlood flood(milliseconds(8000));
        out = fed.run("CLS", [](FedRun& f) { f.wait_done(); });   // no key comes
    });
    EXPECT_NE(out.find("Cannot start the command interpreter"), std::string::npos);
    // The bound and a wide margin, far less than the flood lasts.
    EXPECT_LT(took, milliseconds(200 + 3000));
}

// Command lines are code page 437; the host programs, the terminal and the
// typed lines speak UTF-8.
TEST_F(Shell, TextCrossesToTheHostInItsOwnEncoding) {
    w.env("COMSPEC", w.script("bin/command.com", recorder(w.host("log"), "comspec")));
    run("ECHO caf\x82 \xAB");
    EXPECT_EQ(w.read("log"), "comspec " + w.host("c/Work") + "</C><ECHO café ½>\n");

    w.unset("COMSPEC");
    fs::remove(w.host("log"));
    w.script("bin/Müller", recorder(w.host("log"), "rec"));
    EXPECT_EQ(run("ECHO M\x81ller"), "Müller\n");
    EXPECT_EQ(run("m\x81ller caf\x82"), "");                  // found without regard to case
    EXPECT_EQ(run("", "m\xc3\xbcller \xc3\xa9t\xc3\xa9\nexit\n"), "C:\\WORK>C:\\WORK>");
    EXPECT_EQ(w.read("log"), "rec " + w.host("c/Work") + "<café>\nrec " + w.host("c/Work") + "<été>\n");
}

// A typed line keeps the letters that code page 437 lacks: such a name
// runs only the program of that name (not another whose letters code page
// 437 lacks as well), and its arguments and ECHO's text come out as typed.
TEST_F(Shell, TypedLettersOutsideTheCodePageStayAsTyped) {
    const std::string log = w.host("log");
    w.script("bin/\xe4\xb8\xad\xe6\x96\x87", recorder(log, "zhongwen"));   // 中文
    w.script("bin/\xe6\x97\xa5\xe6\x9c\xac", recorder(log, "nihon"));      // 日本
    const std::string input =
        "\xe4\xb8\xad\xe6\x96\x87 \xe6\x97\xa5\xe6\x9c\xac\n"   // 中文 日本
        "\xe6\x97\xa5\xe6\x9c\xac Stra\xc3\x9f" "e\n"           // 日本 Straße
        "??\n"
        "echo \xe6\x97\xa5\xe6\x9c\xac caf\xc3\xa9\n"          // echo 日本 café
        "exit\n";
    EXPECT_EQ(run("", input),
              "C:\\WORK>C:\\WORK>C:\\WORK>Bad command or file name\nC:\\WORK>\xe6\x97\xa5\xe6\x9c\xac caf\xc3\xa9\n"
              "C:\\WORK>");
    const std::string work = w.host("c/Work");
    EXPECT_EQ(w.read("log"), "zhongwen " + work + "<\xe6\x97\xa5\xe6\x9c\xac>\nnihon " + work + "<Stra\xc3\x9f" "e>\n");

    // The DOS limit counts characters, not the bytes that carry them.
    std::string e119;
    for (int i = 0; i < 119; ++i) e119 += "\xc3\xa9";
    EXPECT_EQ(run("", "echo " + e119 + "\necho x" + e119 + "\nexit\n"),
              "C:\\WORK>" + e119 + "\nC:\\WORK>The command line is too long (125 characters; at most 124).\nC:\\WORK>");
}

TEST_F(Shell, BytesPassAsTheyAreUnderALocaleThatIsNotUtf8) {
    pf::set_host_text_utf8(false);
    w.env("COMSPEC", w.script("bin/command.com", recorder(w.host("log"), "comspec")));
    run("ECHO caf\x82");
    pf::set_host_text_utf8(true);
    EXPECT_EQ(w.read("log"), "comspec " + w.host("c/Work") + "</C><ECHO caf\x82>\n");
}

// A program that ends leaving the terminal raw and silent (killed in the
// middle of its work) does not leave the prompt so: the next line is read
// with the line modes the prompt found, so it shows and Enter ends it.
TEST_F(Shell, ThePromptReadsInTheLineModesItFoundAfterAProgramLeftThemRaw) {
    const std::string log = w.host("log");
    w.script("bin/rawer", "stty raw -echo\nkill -KILL $$\n");
    w.script("bin/probe", "stty -a | tr ' ' '\\n' | grep -x -e '-*icanon' -e '-*echo' | tr '\\n' ' ' >> '" + log + "'\n");
    const auto [master, slave] = open_terminal();
    ASSERT_GE(slave, 0);
    // Typed ahead while the terminal takes lines: each line waits whole.
    const std::string typed = "probe\nrawer\nprobe\nexit\n";
    ASSERT_EQ(::write(master, typed.data(), typed.size()), static_cast<ssize_t>(typed.size()));
    std::fflush(stdout);
    const int saved_in = ::dup(0), saved_out = ::dup(1);
    const int null_out = ::open("/dev/null", O_WRONLY);
    ::dup2(slave, 0);
    ::dup2(null_out, 1);
    ::alarm(20);   // a read that never ends fails here
    pf::dos::run_command("");
    ::alarm(0);
    ::dup2(saved_in, 0);
    ::dup2(saved_out, 1);
    for (int fd : {saved_in, saved_out, null_out, slave, master}) ::close(fd);
    EXPECT_EQ(w.read("log"), "icanon echo icanon echo ");
}

// PAUSE at a terminal takes one key's whole sequence, also when the
// terminal sends it in two pieces, and nothing of a key after it; an ESC
// that nothing follows is the Esc key once the Esc delay is over.
TEST_F(Shell, PauseAtATerminalTakesAKeySentInPieces) {
    struct Case {
        const char* name;
        std::vector<std::string> pieces;
        const char* left;
    } cases[] = {
        {"Up", {"\x1b", "[A"}, ""},
        {"Up, then a key", {"\x1b", "[Ax"}, "x"},
        {"Ctrl-Up", {"\x1b[1;", "5A"}, ""},
        {"F1", {"\x1bO", "P"}, ""},
        {"F1 at the Linux console", {"\x1b[", "[A"}, ""},
        {"Alt-Up", {"\x1b", "\x1b", "[A"}, ""},
        {"F5", {"\x1b[15", "~y"}, "y"},
        {"Alt-x", {"\x1b", "xz"}, "z"},
    };
    ::alarm(20);   // a wait that never ends fails here
    // Long enough for any machine between the pieces; a whole key ends
    // the wait at once.
    w.env("SEVENQ_TEST_ESC_DELAY_MS", "5000");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(run_on_terminal("PAUSE", c.pieces), c.left);
    }
    w.env("SEVENQ_TEST_ESC_DELAY_MS", "30");
    EXPECT_EQ(run_on_terminal("PAUSE", {"\x1b"}), "");
    ::alarm(0);
}

// Ctrl-Z, then fg, just as PAUSE starts, before its wait for the key (its
// text waits here for room on a full output): the shell has put line input
// back meanwhile, yet one key ends the pause, with no Enter after it.
TEST_F(Shell, PauseTakesOneKeyAfterAStopAndAContinueBeforeItsWait) {
    const auto [master, slave] = open_terminal();
    int shown[2];
    ASSERT_EQ(::pipe(shown), 0);
    ::fcntl(shown[1], F_SETFL, O_NONBLOCK);
    const std::string filler(4096, '.');
    while (::write(shown[1], filler.data(), filler.size()) > 0) {
    }
    ::fcntl(shown[1], F_SETFL, 0);
    ::fcntl(shown[0], F_SETFL, O_NONBLOCK);
    struct sigaction continued {}, old_continued {};
    continued.sa_handler = [](int) {};
    sigemptyset(&continued.sa_mask);
    ::sigaction(SIGCONT, &continued, &old_continued);
    const pthread_t interpreter = ::pthread_self();
    std::atomic<bool> done = false;
    bool needed_enter = false;
    std::thread feeder([&] {
        wait_until([&] {   // in key mode, its text not yet out
            termios t{};
            return ::tcgetattr(slave, &t) == 0 && !(t.c_lflag & ICANON);
        });
        termios t{};   // the shell's line input, while it was stopped
        ::tcgetattr(slave, &t);
        t.c_lflag |= ICANON | ECHO;
        ::tcsetattr(slave, TCSANOW, &t);
        ::pthread_kill(interpreter, SIGCONT);
        std::string out;
        wait_until([&] {
            char buf[4096];
            for (ssize_t n; (n = ::read(shown[0], buf, sizeof buf)) > 0;) out.append(buf, static_cast<std::size_t>(n));
            return out.find("Press any key to continue . . .") != std::string::npos;
        });
        EXPECT_EQ(::write(master, "x", 1), 1);
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!done && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // A pause left in line input takes the key only with the line's end.
        needed_enter = !done;
        if (needed_enter) {
            EXPECT_EQ(::write(master, "\n", 1), 1);
        }
        char buf[4096];
        while (!done) {
            while (::read(shown[0], buf, sizeof buf) > 0) {
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    std::fflush(stdout);
    const int saved_in = ::dup(0), saved_out = ::dup(1);
    ::dup2(slave, 0);
    ::dup2(shown[1], 1);
    pf::dos::run_command("PAUSE");
    ::dup2(saved_in, 0);
    ::dup2(saved_out, 1);
    done = true;
    feeder.join();
    ::sigaction(SIGCONT, &old_continued, nullptr);
    for (int fd : {saved_in, saved_out, shown[0], shown[1], slave, master}) ::close(fd);
    EXPECT_FALSE(needed_enter);
}

}  // namespace
