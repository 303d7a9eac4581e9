// The packaged help viewers 7QF12HLP and 7QG1HLP end to end: the real
// programs in a pseudo-terminal, their first screen, the main keys, a copy
// checked byte for byte, the help screen, the usage text to a file, and the
// terminal given back on every way out.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "platform/dos/dos.h"
#include "tests/e2e/harness.h"
#include "tests/e2e/keys.h"
#include "tests/hexdump.h"

namespace {

namespace fs = std::filesystem;
namespace keys = e2e::keys;
using e2e::Terminal;

const std::string kKeyBar = "== Press F1 for Help, PgDn, PgUp, Esc to Quit " + std::string(34, '=');
const std::string kMouseBar =
    "== [F1=Help] [Esc] [Alt-M] [Alt-B] [Alt-D] [PgUp] [PgDn] [Find] [F3]  \x1b \x1a \x18 \x19 ==";

std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string rtrim(std::string s) {
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
}

std::string padded(const std::string& text, std::size_t width) {
    std::string t = text;
    t.resize(width, ' ');
    return t;
}

// The help document a program carries, as its lines.
std::vector<std::string> document_lines(const std::string& program) {
    const fs::path doc = fs::path(__FILE__).parent_path() / "../../packaging/docs" / (program + ".TXT");
    std::vector<std::string> lines;
    std::ifstream in(doc, std::ios::binary);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

std::size_t widest(const std::vector<std::string>& lines) {
    std::size_t w = 0;
    for (const std::string& l : lines) w = std::max(w, l.size());
    return w;
}

// What a print of the first screen (Alt-P, S) sends: its 23 lines, each
// ended by CR LF.
std::string first_screen_printed(const std::vector<std::string>& lines) {
    std::string out;
    for (std::size_t k = 1; k <= 23 && k <= lines.size(); ++k) out += lines[k - 1] + "\r\n";
    return out;
}

// Alt-P, then S at its question: the screen goes to the printer.
bool print_screen(Terminal& t) {
    t.send(keys::alt('p'));
    if (!t.wait_row(24, "PRINT <F>ile or <S>creen")) return false;
    t.send("s");
    return true;
}

// The StatusLine figures: " Line ddddd:ddddd Col dddd:dddd===".
std::string figures(int top, std::size_t count, std::size_t wide) {
    char text[64];
    std::snprintf(text, sizeof text, " Line %5d:%5zu Col %4d:%4zu===", top, count, 1, wide);
    return text;
}

std::uint32_t u32_at(const std::string& bytes, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
    return v;
}

// A packaged program with these logo runs in its LogoScreenBlock (the
// shipped programs carry an empty one). Empty when the program is not as
// packaging leaves it.
std::string with_logo_screen(const std::string& program, const std::string& runs) {
    const std::string image = read_file(program);
    const std::optional<std::uint64_t> end = pf::dos::load_image_end(program);
    if (!end || *end + 4 > image.size()) return {};
    const std::size_t logo = static_cast<std::size_t>(*end) + u32_at(image, static_cast<std::size_t>(*end));
    if (logo + 4 > image.size() || u32_at(image, logo) != 4) return {};
    const std::uint32_t length = static_cast<std::uint32_t>(4 + runs.size());
    std::string block;
    for (int i = 0; i < 4; ++i) block += static_cast<char>(length >> (8 * i) & 0xFF);
    return image.substr(0, logo) + block + runs + image.substr(logo + 4);
}

struct Shipped {
    const char* program;
    const char* title;
};
const Shipped kShipped[] = {{"7QF12HLP", "7QF Shell 1.2 Docs"}, {"7QG1HLP", "7Q BRAMLOCK Shell 1.0 Docs"}};
constexpr const char* kDate = "11/07/19 08:56";

// The terminal as the program found it: line input, echo, cursor shown,
// no mouse reporting, no bracketed paste, the primary screen.
void expect_given_back(Terminal& t) {
    EXPECT_TRUE(t.tty_canonical());
    EXPECT_TRUE(t.tty_echo());
    EXPECT_TRUE(t.cursor_visible());
    EXPECT_EQ(t.mouse_mode(), VTERM_PROP_MOUSE_NONE);
    EXPECT_FALSE(t.bracketed_paste());
    EXPECT_FALSE(t.alt_screen());
    EXPECT_FALSE(t.focus_reporting());
}

class ViewerE2E : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = e2e::make_temp_dir();
    }
    void TearDown() override { fs::remove_all(dir_); }

    e2e::Launch program(const std::string& name, bool mouse) const {
        e2e::Launch l;
        l.program = e2e::program_path(name);
        l.env = {{"COMSPEC", "/bin/false"}};
        if (!mouse) l.env.push_back({"SEVENQ_MOUSE", "off"});
        l.unset = {"TAVI", "SEVENQ_ADAPTER", "SEVENQ_CURRENT_DRIVE", "SEVENQ_DRIVE_C"};
        if (mouse) l.unset.push_back("SEVENQ_MOUSE");
        l.cwd = dir_.string();
        return l;
    }

    // The first screen has arrived whole: the top bar, the StatusLine.
    static bool first_screen(Terminal& t, const std::string& bar) {
        return t.wait_for([&] {
            return t.row_bytes(0) == bar && t.row_text(t.rows() - 1).find(" Line ") != std::string::npos;
        });
    }
    // Rows 2 to 24 show the document lines from `top` on.
    static void expect_lines_from(const Terminal& t, const std::vector<std::string>& lines, std::size_t top) {
        for (int r = 1; r <= 23; ++r) {
            const std::size_t k = top - 1 + static_cast<std::size_t>(r - 1);
            const std::string want = k < lines.size() ? lines[k].substr(0, 80) : "";
            EXPECT_EQ(rtrim(t.row_bytes(r)), rtrim(want)) << "row " << r + 1;
        }
    }

    fs::path dir_;
};

TEST_F(ViewerE2E, FirstScreenOfEachProgram) {
    for (const Shipped& s : kShipped) {
        for (bool mouse : {false, true}) {
            SCOPED_TRACE(std::string(s.program) + (mouse ? " with a mouse" : " without a mouse"));
            const std::vector<std::string> lines = document_lines(s.program);
            ASSERT_GT(lines.size(), 46u);
            Terminal t(program(s.program, mouse));
            ASSERT_TRUE(t.started());
            ASSERT_TRUE(first_screen(t, mouse ? kMouseBar : kKeyBar)) << t.screen_text();
            expect_lines_from(t, lines, 1);
            EXPECT_EQ(t.row_bytes(24),
                      "==" + padded(s.title, 29) + " " + kDate + figures(1, lines.size(), widest(lines)));
            t.send(keys::esc());
            EXPECT_EQ(t.wait_exit(), 0);
            expect_given_back(t);
        }
    }
}

// The shipped documents have the figures their edge cases are written for:
// End shows the last 21 lines (7QF12HLP: 116 lines, so line 96 at the
// top), and the StatusLine counts lines and the widest line.
TEST_F(ViewerE2E, EndOnTheShippedDocuments) {
    struct Case {
        const char* program;
        int top;
        std::size_t lines, widest;
    };
    for (const Case& c : {Case{"7QF12HLP", 96, 116, 75}, Case{"7QG1HLP", 98, 118, 77}}) {
        SCOPED_TRACE(c.program);
        Terminal t(program(c.program, false));
        ASSERT_TRUE(t.started());
        ASSERT_TRUE(first_screen(t, kKeyBar));
        t.send(keys::end());
        ASSERT_TRUE(t.wait_row(24, figures(c.top, c.lines, c.widest))) << t.row_text(24);
        expect_lines_from(t, document_lines(c.program), static_cast<std::size_t>(c.top));
        t.send(keys::esc());
        EXPECT_EQ(t.wait_exit(), 0);
    }
}

TEST_F(ViewerE2E, PageSearchCopyHelpAndLeave) {
    const std::vector<std::string> lines = document_lines("7QF12HLP");
    Terminal t(program("7QF12HLP", false));
    ASSERT_TRUE(t.started());
    ASSERT_TRUE(first_screen(t, kKeyBar));

    t.send(keys::page_down());
    ASSERT_TRUE(t.wait_row(24, figures(21, lines.size(), widest(lines)))) << t.row_text(24);
    expect_lines_from(t, lines, 21);

    // A search ignoring case puts the hit three lines below the top.
    t.send("f");
    ASSERT_TRUE(t.wait_row(24, "Search for what character string?"));
    t.send("SEQUENCING" + keys::enter());
    ASSERT_TRUE(t.wait_row(24, figures(43, lines.size(), widest(lines)))) << t.screen_text();
    const int hit_row = 1 + 3;
    const std::size_t hit_col = lines[45].find("sequencing");
    ASSERT_NE(hit_col, std::string::npos);
    EXPECT_EQ(t.cell(hit_row, static_cast<int>(hit_col)).fg, 14);
    EXPECT_EQ(t.cell(hit_row, static_cast<int>(hit_col)).bg, 3);

    // Mark the top and the bottom line of the screen and copy them.
    t.send(keys::alt('m'));
    t.send(keys::alt('b'));
    t.send(keys::alt('c'));
    ASSERT_TRUE(t.wait_row(24, "COPY <F>ile, <M>arked text, or <S>creen")) << t.row_text(24);
    t.send("m");
    ASSERT_TRUE(t.wait_row(24, "Enter file name to write to?"));
    t.send("OUT.TXT" + keys::enter());
    const fs::path out = dir_ / "OUT.TXT";
    std::string want;
    for (std::size_t k = 43; k <= 65; ++k) want += lines[k - 1] + "\r\n";
    EXPECT_TRUE(t.wait_for([&] { return read_file(out) == want; })) << read_file(out) << "\n" << t.screen_text();
    ASSERT_TRUE(t.wait_row(24, figures(43, lines.size(), widest(lines))));

    t.send(keys::f(1));
    ASSERT_TRUE(t.wait_text("Press a key to return to document")) << t.screen_text();
    EXPECT_TRUE(t.wait_text("move screen's worth in doc"));
    t.send(" ");
    ASSERT_TRUE(t.wait_row(24, figures(43, lines.size(), widest(lines))));
    expect_lines_from(t, lines, 43);

    t.send(keys::esc());
    EXPECT_EQ(t.wait_exit(), 0);
    expect_given_back(t);
    // The last frame stays: the bottom row blanked.
    EXPECT_EQ(t.row_text(24), "");
    EXPECT_EQ(rtrim(t.row_bytes(23)), rtrim(lines[64].substr(0, 80)));
    // The shell's prompt comes on the blanked row, below the cursor.
    EXPECT_EQ(t.cursor_row(), 24);
    EXPECT_EQ(t.cursor_col(), 0);
}

// Pasted text runs no command: a pasted "f" opens no search, and the
// pasted rest is not typed into anything. Into the search's field a paste
// is typed as the keys would be.
TEST_F(ViewerE2E, APasteIsTypedOnlyIntoTheEditField) {
    const std::vector<std::string> lines = document_lines("7QF12HLP");
    Terminal t(program("7QF12HLP", false));
    ASSERT_TRUE(t.started());
    ASSERT_TRUE(first_screen(t, kKeyBar));
    ASSERT_TRUE(t.bracketed_paste());
    t.paste("fSEQUENCING\r");
    t.send(keys::page_down());
    ASSERT_TRUE(t.wait_row(24, figures(21, lines.size(), widest(lines)))) << t.screen_text();
    t.send("f");
    ASSERT_TRUE(t.wait_row(24, "Search for what character string?"));
    t.paste("SEQUENCING");
    t.send(keys::enter());
    ASSERT_TRUE(t.wait_row(24, figures(43, lines.size(), widest(lines)))) << t.screen_text();
    // Nor does it answer the copy's question: the typed "s" does, and the
    // file name's field is as it is without the paste.
    std::string asked;
    for (const bool pasted : {false, true}) {
        t.send(keys::alt('c'));
        ASSERT_TRUE(t.wait_row(24, "COPY <F>ile or <S>creen")) << t.row_text(24);
        if (pasted) t.paste("s");
        t.send("s");
        ASSERT_TRUE(t.wait_row(24, "Enter file name to write to?"));
        while (t.pump(0.1)) {
        }
        if (!pasted) asked = t.row_text(24);
        EXPECT_EQ(t.row_text(24), asked);
        t.send(keys::esc());   // no name: the message, which a key ends
        ASSERT_TRUE(t.wait_row(24, "Invalid file name"));
        if (pasted) {   // a pasted key does not
            t.paste("x");
            t.pump(0.3);
            EXPECT_NE(t.row_text(24).find("Invalid file name"), std::string::npos) << t.row_text(24);
        }
        t.send("x");
        ASSERT_TRUE(t.wait_row(24, figures(43, lines.size(), widest(lines)))) << t.screen_text();
    }
    t.send(keys::esc());
    EXPECT_EQ(t.wait_exit(), 0);
    expect_given_back(t);
}

// What a terminal of today may send beside the keys the user means: the
// back and forward buttons of a mouse, Alt with a key that is no letter,
// replies to another program's questions. None of them leaves the viewer
// (Esc), repeats a search (F3) or types into a prompt; the keys after them
// still act.
TEST_F(ViewerE2E, ExtraButtonsAltKeysAndRepliesDoNotLeaveOrAct) {
    const std::vector<std::string> lines = document_lines("7QG1HLP");
    Terminal t(program("7QG1HLP", true));
    ASSERT_TRUE(t.started());
    ASSERT_TRUE(first_screen(t, kMouseBar));
    const std::string sent[] = {
        "\x1b[<130;10;10M\x1b[<130;10;10m",   // the forward button, at a document row
        "\x1b[<128;5;1M\x1b[<128;5;1m",       // the back button, over "[F1=Help]"
        "\x1b[M\xa2\x2a\x2a\x1b[M\xa3\x2a\x2a", // the same in the X10 form
        "\x1b.",                               // Alt-.
        "\x1b\r",                              // Alt-Enter
        "\x1b[3;1R",                           // a cursor position report
        "\x1b]11;rgb:0000/0000/0000\x1b\\",   // a colour reply
        "\x1bP>|xterm(390)\x1b\\",            // a version reply
    };
    for (const std::string& bytes : sent) {
        t.send(bytes);
        t.pump(0.1);
        EXPECT_FALSE(t.exited()) << hexdump::of(bytes);
        EXPECT_EQ(t.row_text(24).rfind("==", 0), 0u) << hexdump::of(bytes) << ": " << t.row_text(24);
    }
    t.send(keys::page_down());
    ASSERT_TRUE(t.wait_row(24, figures(21, lines.size(), widest(lines)))) << t.screen_text();
    expect_lines_from(t, lines, 21);
    t.send(keys::esc());
    EXPECT_EQ(t.wait_exit(), 0);
}

// The terminal takes no more output while a print goes to a printer's file
// (the viewer holds its ending signals while the job is under way, and its
// wait for the terminal lets an ending in): SIGTERM ends it, and the file
// is as it was, one the job made gone again.
TEST_F(ViewerE2E, AnEndingWhileAPrintWaitsForTheTerminalLeavesThePrinterFileAsItWas) {
    const fs::path out = dir_ / "printed";
    for (const bool there : {false, true}) {
        SCOPED_TRACE(there ? "appended to" : "made by the job");
        fs::remove(out);
        if (there) std::ofstream(out, std::ios::binary) << "an older job\r\n";
        e2e::Launch l = program("7QF12HLP", false);
        l.env.push_back({"SEVENQ_LPT1", "file:" + out.string()});
        l.env.push_back({"SEVENQ_TEST_STALLED_TERMINAL_MS", "100"});
        Terminal t(l);
        ASSERT_TRUE(t.started());
        ASSERT_TRUE(first_screen(t, kKeyBar));
        t.send(keys::alt('p'));
        ASSERT_TRUE(t.wait_row(24, "PRINT <F>ile or <S>creen")) << t.row_text(24);
        t.stop_output(true);
        t.send("s");
        ASSERT_TRUE(t.wait_for([&] { return t.waits_to_write(); }));
        ASSERT_TRUE(fs::exists(out));   // the job is under way
        t.signal(SIGTERM);
        EXPECT_EQ(t.wait_exit(), 128 + SIGTERM);
        t.stop_output(false);
        EXPECT_EQ(fs::exists(out), there);
        if (there) {
            EXPECT_EQ(read_file(out), "an older job\r\n");
        }
    }
}

// A printer whose command takes its time: "Copying" stands on the status
// row while the command runs, and the view comes back when it has ended.
TEST_F(ViewerE2E, CopyingStandsWhileASlowPrinterRuns) {
    const std::vector<std::string> lines = document_lines("7QF12HLP");
    const fs::path gate = dir_ / "gate";
    const fs::path out = dir_ / "printed";
    ASSERT_EQ(mkfifo(gate.c_str(), 0600), 0);
    e2e::Launch l = program("7QF12HLP", false);
    // The command takes the print, then waits until the test opens the gate.
    l.env.push_back({"SEVENQ_LPT1", "pipe:/bin/sh -c \"cat >'" + out.string() + "'; cat '" + gate.string() + "'\""});
    Terminal t(l);
    ASSERT_TRUE(t.started());
    ASSERT_TRUE(first_screen(t, kKeyBar));
    ASSERT_TRUE(print_screen(t)) << t.row_text(24);
    ASSERT_TRUE(t.wait_row(24, "Copying ")) << t.row_text(24);
    EXPECT_NE(t.row_text(24).find(" bytes to LPT1:"), std::string::npos) << t.row_text(24);
    const std::string want = first_screen_printed(lines);
    EXPECT_TRUE(t.wait_for([&] { return read_file(out).find(want) != std::string::npos; })) << read_file(out);
    // Still running: the message stands.
    t.pump(0.05);
    EXPECT_EQ(t.row_text(24).rfind("Copying ", 0), 0u) << t.row_text(24);
    { std::ofstream open_gate(gate); }
    EXPECT_TRUE(t.wait_row(24, figures(1, lines.size(), widest(lines)))) << t.row_text(24);
    t.send(keys::esc());
    EXPECT_EQ(t.wait_exit(), 0);
}

// A printer's command never reaches the terminal: one that asks at /dev/tty
// (as lp asking a password does) finds none, and the keys typed meanwhile
// stay the viewer's.
TEST_F(ViewerE2E, APrintersCommandHasNoTerminal) {
    const std::vector<std::string> lines = document_lines("7QF12HLP");
    const fs::path got = dir_ / "got";
    const fs::path out = dir_ / "printed";
    e2e::Launch l = program("7QF12HLP", false);
    l.env.push_back({"SEVENQ_PRINTER_WAIT", "1"});
    l.env.push_back({"SEVENQ_LPT1", "pipe:/bin/sh -c \"printf ASKING >/dev/tty; read x </dev/tty; echo got=$x >'" +
                                        got.string() + "'; cat >'" + out.string() + "'\""});
    Terminal t(l);
    ASSERT_TRUE(t.started());
    ASSERT_TRUE(first_screen(t, kKeyBar));
    ASSERT_TRUE(print_screen(t)) << t.row_text(24);
    ASSERT_TRUE(t.wait_for([&] { return read_file(got) == "got=\n"; })) << read_file(got);
    t.send(keys::down() + "typed\r");
    EXPECT_TRUE(t.wait_row(24, figures(2, lines.size(), widest(lines)))) << t.row_text(24);
    const std::string want = first_screen_printed(lines);
    EXPECT_TRUE(t.wait_for([&] { return read_file(out).find(want) != std::string::npos; })) << read_file(out);
    EXPECT_EQ(t.received().find("ASKING"), std::string::npos);
    EXPECT_EQ(read_file(got), "got=\n");
    t.send(keys::esc());
    EXPECT_EQ(t.wait_exit(), 0);
}

// Standard descriptors closed at start (`7QF12HLP >&- 2>&-`) are /dev/null
// from then on: the DOS shell's command finds /dev/null there, not the
// terminal or a pipe of the viewer's, and the rest are the terminal.
TEST_F(ViewerE2E, ClosedStandardDescriptorsAreNullForTheDosShell) {
    const std::vector<std::string> lines = document_lines("7QF12HLP");
    const fs::path log = dir_ / "fds";
    const fs::path shell = dir_ / "shell.sh";
    // The shell's own descriptors, read where none of them is redirected.
    std::ofstream(shell) << "#!/bin/sh\nfor n in 0 1 2; do t=$(readlink /proc/$$/fd/$n) || t=closed; echo \"$t\" >>'"
                         << log.string() << "'; done\n";
    fs::permissions(shell, fs::perms::owner_all);
    const struct {
        const char* name;
        std::vector<int> closed;
    } cases[] = {{"stdout and stderr", {1, 2}}, {"stdin", {0}}, {"all three", {0, 1, 2}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(log);
        e2e::Launch l = program("7QF12HLP", false);
        l.env = {{"COMSPEC", shell.string()}, {"SEVENQ_MOUSE", "off"}};
        l.closed = c.closed;
        Terminal t(l);
        ASSERT_TRUE(t.started());
        ASSERT_TRUE(first_screen(t, kKeyBar)) << t.screen_text();
        t.send(keys::alt('j'));
        ASSERT_TRUE(t.wait_for([&] { return std::ranges::count(read_file(log), '\n') == 3; })) << read_file(log);
        std::istringstream seen(read_file(log));
        for (int fd = 0; fd < 3; ++fd) {
            std::string target;
            std::getline(seen, target);
            const bool closed = std::ranges::find(c.closed, fd) != c.closed.end();
            if (closed) { EXPECT_EQ(target, "/dev/null") << fd; }
            else { EXPECT_EQ(target.rfind("/dev/pts/", 0), 0u) << fd << " " << target; }
        }
        ASSERT_TRUE(first_screen(t, kKeyBar)) << t.screen_text();
        t.send(keys::esc());
        EXPECT_EQ(t.wait_exit(), 0);
    }
}

// Standard descriptors that point at odd things at start hold nothing: the
// keys come from the terminal, and the screen is drawn on it.
TEST_F(ViewerE2E, OddStandardDescriptorsAtStartHoldNothing) {
    const fs::path fifo = dir_ / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string q = "'" + dir_.string() + "'";
    for (const std::string& redirection :
         std::vector<std::string>{"< " + q, "3<> " + q + "/fifo < " + q + "/fifo 3<&-", "< /dev/zero", "> /dev/full",
                                  "> " + q + "/out", "2> /dev/full"}) {
        SCOPED_TRACE(redirection);
        e2e::Launch l = program("7QF12HLP", false);
        l.args = {"-c", "exec '" + l.program + "' " + redirection};
        l.program = "/bin/sh";
        Terminal t(l);
        ASSERT_TRUE(t.started());
        ASSERT_TRUE(first_screen(t, kKeyBar)) << t.screen_text();
        t.send(keys::esc());
        EXPECT_EQ(t.wait_exit(), 0);
        expect_given_back(t);
    }
}

// A command of the DOS shell that switches to the alternate screen and
// turns on mouse reports, cursor keys, keypad, focus reports and key
// reports of its own: the viewer
// shows its screen on the primary screen again with those modes off, when
// it takes the terminal back and when it ends while the command runs.
TEST_F(ViewerE2E, ModesADosShellCommandLeftAreUndone) {
    const std::string modes = "\x1b[?1049h\x1b[?1000h\x1b[?1h\x1b=\x1b[?1004h\x1b[>4;2m\x1b[>1u";
    const fs::path shell = dir_ / "shell.sh";
    const fs::path ran = dir_ / "ran";
    const fs::path stay = dir_ / "stay";   // the command keeps running
    std::ofstream(shell) << "#!/bin/sh\nprintf '\\033[?1049h\\033[?1000h\\033[?1h\\033=\\033[?1004h"
                         << "\\033[>4;2m\\033[>1u'\necho >'" << ran.string() << "'\n[ -e '" << stay.string()
                         << "' ] && exec sleep 30\nexit 0\n";
    fs::permissions(shell, fs::perms::owner_all);
    const auto undone = [](Terminal& t) {
        return !t.alt_screen() && t.mouse_mode() == VTERM_PROP_MOUSE_NONE && !t.application_cursor_keys() &&
               !t.application_keypad() && !t.focus_reporting();
    };
    // Key reports of other kinds (xterm's modifyOtherKeys, the kitty
    // keyboard protocol) that would hide Esc, Ctrl and Alt keys from the
    // viewer and from the shell after it: the terminal is told to put
    // back its own after the command.
    const auto keys_put_back = [](Terminal& t, std::size_t from) {
        const std::string after = t.received().substr(from);
        return after.find("\x1b[>4m") != std::string::npos && after.find("\x1b[=0;1u") != std::string::npos;
    };
    for (bool ended_meanwhile : {false, true}) {
        SCOPED_TRACE(ended_meanwhile ? "ended while the command runs" : "back from the command");
        fs::remove(ran);
        if (ended_meanwhile) std::ofstream{stay};
        e2e::Launch l = program("7QF12HLP", false);
        l.env = {{"COMSPEC", shell.string()}, {"SEVENQ_MOUSE", "off"}};
        Terminal t(l);
        ASSERT_TRUE(t.started());
        ASSERT_TRUE(first_screen(t, kKeyBar)) << t.screen_text();
        t.clear_received();
        t.send(keys::alt('j'));
        ASSERT_TRUE(t.wait_for([&] { return t.received().find(modes) != std::string::npos; }));
        const std::size_t after_modes = t.received().find(modes) + modes.size();
        if (ended_meanwhile) {
            ASSERT_TRUE(t.wait_for([&] { return fs::exists(ran); }));
            t.signal(SIGTERM);
            EXPECT_EQ(t.wait_exit(), 128 + SIGTERM);
            // The shell's line is left on the primary screen, the user's own.
            EXPECT_TRUE(undone(t)) << e2e::modes_not_given_back(t);
            EXPECT_TRUE(keys_put_back(t, after_modes));
            EXPECT_TRUE(t.screen_text().find("Type EXIT to return") != std::string::npos) << t.screen_text();
            expect_given_back(t);
            continue;
        }
        EXPECT_TRUE(t.wait_for([&] { return undone(t) && t.row_bytes(0) == kKeyBar; })) << t.screen_text();
        EXPECT_TRUE(keys_put_back(t, after_modes));
        t.send(keys::esc());
        EXPECT_EQ(t.wait_exit(), 0);
        expect_given_back(t);
        EXPECT_EQ(t.row_bytes(0), kKeyBar);
        EXPECT_FALSE(t.application_cursor_keys());
    }
}

// Clicks on the MouseBar made while the search prompt or the Ruler is up do
// nothing, then or afterwards: no second prompt after the search, no page
// turned when the Ruler goes.
TEST_F(ViewerE2E, ClicksDuringThePromptOrUnderTheRulerDoNothingLater) {
    const std::vector<std::string> lines = document_lines("7QF12HLP");
    const auto at = [&](int top) { return figures(top, lines.size(), widest(lines)); };
    Terminal t(program("7QF12HLP", true));
    ASSERT_TRUE(t.started());
    ASSERT_TRUE(first_screen(t, kMouseBar));
    t.send(keys::click(0, 59));   // [Find]
    ASSERT_TRUE(t.wait_row(24, "Search for what character string?")) << t.row_text(24);
    t.send(keys::click(0, 59));   // [Find] again, while its prompt is open
    t.send("SEQUENCING" + keys::enter());
    ASSERT_TRUE(t.wait_row(24, at(43))) << t.row_text(24);
    // Had the click fired, a second prompt would take this key.
    t.send(keys::down());
    EXPECT_TRUE(t.wait_row(24, at(44))) << t.row_text(24);

    t.send(keys::alt('r'));
    ASSERT_TRUE(t.wait_for([&] { return t.row_bytes(0) != kMouseBar; })) << t.row_text(0);
    t.send(keys::click(0, 52));   // [PgDn] under the Ruler
    t.send(keys::alt('r'));
    ASSERT_TRUE(t.wait_for([&] { return t.row_bytes(0) == kMouseBar; })) << t.row_text(0);
    t.send(keys::down());
    EXPECT_TRUE(t.wait_row(24, at(45))) << t.row_text(24);
    t.send(keys::esc());
    EXPECT_EQ(t.wait_exit(), 0);
}

// With a mouse, the right button leaves as Esc does: the last frame with
// its bottom row blanked, the pointer gone from it.
TEST_F(ViewerE2E, RightButtonLeaves) {
    Terminal t(program("7QG1HLP", true));
    ASSERT_TRUE(t.started());
    ASSERT_TRUE(first_screen(t, kMouseBar));
    t.send(keys::click(10, 20, 2));
    EXPECT_EQ(t.wait_exit(), 0);
    expect_given_back(t);
    EXPECT_EQ(t.row_text(24), "");
    EXPECT_EQ(t.row_bytes(0), kMouseBar);
    // The pointer's inverted cell, where the click left it, is back to the
    // document's colours.
    EXPECT_EQ(t.cell(10, 20).fg, 15);
    EXPECT_EQ(t.cell(10, 20).bg, 0);
}

// A logo screen: its runs in their colours from the top-left corner, the
// prompt on row 25. Esc there ends the program with the logo left in view
// and the terminal given back, colours reset; any other key opens the
// document.
TEST_F(ViewerE2E, LogoScreenAndItsPrompt) {
    const std::string logo = with_logo_screen(e2e::program_path("7QF12HLP"),
                                              std::string("\0\x1e  7Q LOGO\r\n\0\x4f", 15) + "second");
    ASSERT_FALSE(logo.empty());
    const fs::path copy = dir_ / "LOGOHLP";
    {
        std::ofstream out(copy, std::ios::binary);
        out << logo;
    }
    fs::permissions(copy, fs::perms::owner_all);
    const std::string prompt = std::string(22, ' ') + "Press a key to continue, Esc to quit";

    for (bool leave : {true, false}) {
        SCOPED_TRACE(leave ? "Esc at the prompt" : "Enter at the prompt");
        e2e::Launch l = program("7QF12HLP", true);
        // The shell writes a mark where its prompt would go, in the colours
        // the program left in force.
        l.args = {"-c", "'" + copy.string() + "'; code=$?; printf X; exit $code"};
        l.program = "/bin/sh";
        Terminal t(l);
        ASSERT_TRUE(t.started());
        ASSERT_TRUE(t.wait_row(24, prompt)) << t.screen_text();
        EXPECT_EQ(t.row_text(24), prompt);
        EXPECT_EQ(t.row_text(0), "  7Q LOGO");
        EXPECT_EQ(t.row_text(1), "second");
        EXPECT_EQ(t.cell(0, 2).fg, 14);
        EXPECT_EQ(t.cell(0, 2).bg, 1);
        EXPECT_EQ(t.cell(0, 79).bg, 1);   // cleared in the first run's colours
        EXPECT_EQ(t.cell(1, 0).fg, 15);
        EXPECT_EQ(t.cell(1, 0).bg, 4);
        // The prompt reads typed keys only: a click or a paste does not
        // answer it, so the Esc after them still finds the logo.
        t.send(keys::click(24, 30));
        t.paste("x");
        if (leave) {
            t.send(keys::esc());
            EXPECT_EQ(t.wait_exit(), 0);
            expect_given_back(t);
            EXPECT_EQ(t.row_text(0), "  7Q LOGO");
            EXPECT_EQ(t.row_text(24), "X");
            EXPECT_EQ(t.cell(24, 0).fg, -1);
            EXPECT_EQ(t.cell(24, 0).bg, -1);
            continue;
        }
        t.send(keys::enter());
        ASSERT_TRUE(first_screen(t, kMouseBar)) << t.screen_text();
        t.send(keys::esc());
        EXPECT_EQ(t.wait_exit(), 0);
        expect_given_back(t);
    }
}

// "viewer /? > file": the whole usage text in the file, none of it on the
// terminal, exit code 255.
TEST_F(ViewerE2E, UsageTextToARedirectedOutput) {
    const fs::path file = dir_ / "usage.txt";
    e2e::Launch l = program("7QG1HLP", false);
    l.args = {"-c", "exec '" + l.program + "' /? > '" + file.string() + "'"};
    l.program = "/bin/sh";
    Terminal t(l);
    ASSERT_TRUE(t.started());
    EXPECT_EQ(t.wait_exit(), 255);
    expect_given_back(t);
    const std::string usage = read_file(file);
    EXPECT_EQ(usage.rfind("C:\\UTIL\\ viewer, ", 0), 0u) << usage;
    EXPECT_NE(usage.find("\n  C:\\UTIL\\ [ /line ]\n"), std::string::npos) << usage;
    EXPECT_NE(usage.find("\n  /? or /HELP or HELP gives you this syntactical help\n"), std::string::npos);
    EXPECT_EQ(usage.find("-- more --"), std::string::npos);
    const std::string last = "\n\nOnce you're in the program, press F1 to see a list of key options.\n";
    ASSERT_GE(usage.size(), last.size());
    EXPECT_EQ(usage.substr(usage.size() - last.size()), last);
    int count = 0;
    for (char c : usage) count += c == '\n';
    EXPECT_EQ(count, 29);
    EXPECT_EQ(t.screen_text().find("viewer"), std::string::npos);
}

// An output that takes no byte (a full device) loses the usage text: that
// is said on standard error, with a terminal or without one; a reader that
// has gone is no failure to tell of.
TEST_F(ViewerE2E, AnOutputThatCannotBeWrittenIsSaid) {
    const std::string said = "The standard output could not be written: No space left on device.\n";
    const fs::path err = dir_ / "err.txt";
    e2e::Launch l = program("7QG1HLP", false);
    l.args = {"-c", "exec '" + l.program + "' /? > /dev/full 2> '" + err.string() + "'"};
    l.program = "/bin/sh";
    {
        Terminal t(l);
        ASSERT_TRUE(t.started());
        EXPECT_EQ(t.wait_exit(), 255);
        expect_given_back(t);
    }
    EXPECT_EQ(read_file(err), said);
    const e2e::Detached detached = e2e::run_detached(l);
    EXPECT_EQ(detached.exit_code, 255);
    EXPECT_EQ(read_file(err), said);

    e2e::Launch gone = program("7QG1HLP", false);
    gone.args = {"/?"};
    gone.stdout_closed = true;
    Terminal t(gone);
    ASSERT_TRUE(t.started());
    EXPECT_EQ(t.wait_exit(), 255);
    EXPECT_EQ(t.received().find("could not be written"), std::string::npos);
}

// A bad switch: the usage text with its pause on the screen, then 255.
TEST_F(ViewerE2E, BadSwitchEndsWith255) {
    e2e::Launch l = program("7QF12HLP", false);
    l.args = {"/NOSUCH"};
    Terminal t(l);
    ASSERT_TRUE(t.started());
    ASSERT_TRUE(t.wait_text("Unexpected parameter \"/NOSUCH\""));
    ASSERT_TRUE(t.wait_text("-- more -- -- press any key, Esc to abort"));
    // A paste is no key that answers the pause.
    t.paste("x");
    t.pump(0.3);
    EXPECT_EQ(t.screen_text().find("Once you're in the program"), std::string::npos) << t.screen_text();
    t.send(" ");
    ASSERT_TRUE(t.wait_text("Once you're in the program, press F1"));
    EXPECT_EQ(t.wait_exit(), 255);
    expect_given_back(t);
}

TEST_F(ViewerE2E, SignalsGiveTheTerminalBack) {
    for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGUSR1, SIGALRM}) {
        SCOPED_TRACE(sig);
        Terminal t(program("7QF12HLP", true));
        ASSERT_TRUE(t.started());
        ASSERT_TRUE(first_screen(t, kMouseBar));
        t.signal(sig);
        const std::optional<int> code = t.wait_exit();
        ASSERT_TRUE(code.has_value());
        EXPECT_EQ(*code, 128 + sig);
        expect_given_back(t);
    }
}

// SIGPIPE and a signal the caller ignored (trap '' HUP) leave it running.
TEST_F(ViewerE2E, SigpipeAndIgnoredSignalsLeaveItRunning) {
    struct Case {
        int sig;
        const char* ignored;
    } cases[] = {{SIGPIPE, ""}, {SIGHUP, "HUP"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sig);
        e2e::Launch l = program("7QF12HLP", true);
        if (*c.ignored) l = e2e::with_ignored(l, c.ignored);
        Terminal t(l);
        ASSERT_TRUE(first_screen(t, kMouseBar));
        t.signal(c.sig);
        t.send(keys::f(1));
        ASSERT_TRUE(t.wait_text("Press a key to return to document")) << t.screen_text();
        t.send(keys::esc());
        ASSERT_TRUE(first_screen(t, kMouseBar));
        t.send(keys::esc());
        EXPECT_EQ(t.wait_exit(), 0);
        expect_given_back(t);
    }
}

// The terminal hangs up while the caller ignores SIGHUP (nohup): every
// wait ends the program with 255, a timed one (the help screen's, the
// usage text's pause with a mouse) as one without a limit.
TEST_F(ViewerE2E, AHangUpEndsEveryWaitWhenSighupIsIgnored) {
    const struct {
        const char* name;
        std::vector<std::string> args;
        std::string key;
        std::string shown;
    } cases[] = {
        {"document", {}, "", "Line"},
        {"help screen", {}, keys::f(1), "Press a key to return to document"},
        {"usage pause", {"/NOSUCH"}, "", "-- more --"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        e2e::Launch l = program("7QF12HLP", true);
        l.args = c.args;
        Terminal t(e2e::with_ignored(l, "HUP"));
        if (!c.key.empty()) {
            ASSERT_TRUE(first_screen(t, kMouseBar));
            t.send(c.key);
        }
        ASSERT_TRUE(t.wait_text(c.shown)) << t.screen_text();
        t.hang_up();
        EXPECT_EQ(t.wait_exit(), 255);
    }
}


// Every way out leaves the colours reset: what the shell writes after the
// program comes in the terminal's own colours.
TEST_F(ViewerE2E, ColoursResetOnEveryWayOut) {
    struct Way {
        const char* name;
        std::vector<std::string> args;
        int sig;   // 0: leave by the key
        std::string key;
    } ways[] = {
        {"Esc", {}, 0, keys::esc()},
        {"bad switch", {"/NOSUCH"}, 0, " "},
        {"SIGINT", {}, SIGINT, ""},
        {"SIGTERM", {}, SIGTERM, ""},
        {"SIGHUP", {}, SIGHUP, ""},
    };
    const std::string mark = "@AFTER@";
    for (const Way& w : ways) {
        SCOPED_TRACE(w.name);
        e2e::Launch l = program("7QF12HLP", false);
        std::string command = "'" + l.program + "'";
        for (const std::string& a : w.args) command += " " + a;
        l.args = {"-c", command + "; code=$?; printf " + mark + "; exit $code"};
        l.program = "/bin/sh";
        Terminal t(l);
        ASSERT_TRUE(t.started());
        if (w.args.empty())
            ASSERT_TRUE(first_screen(t, kKeyBar)) << t.screen_text();
        else
            ASSERT_TRUE(t.wait_text("-- more --")) << t.screen_text();
        if (w.sig != 0) {
            const std::optional<pid_t> viewer = e2e::child_of(t.pid());
            ASSERT_TRUE(viewer.has_value());
            ::kill(*viewer, w.sig);
        } else {
            t.send(w.key);
        }
        ASSERT_TRUE(t.wait_exit().has_value());
        expect_given_back(t);
        ASSERT_TRUE(t.wait_text(mark)) << t.screen_text();
        for (int r = 0; r < t.rows(); ++r) {
            const std::size_t at = t.row_text(r).find(mark);
            if (at == std::string::npos) continue;
            EXPECT_EQ(t.cell(r, static_cast<int>(at)).fg, -1);
            EXPECT_EQ(t.cell(r, static_cast<int>(at)).bg, -1);
        }
    }
}

// On a VGA-class terminal (50 rows) the help screen's logo shows its loaded
// glyphs, also after Alt-E has set the 50-row mode and back, which loads
// the ROM font: the logo never shows as the ROM's characters for its codes.
TEST_F(ViewerE2E, TheLogoKeepsItsGlyphsAfterTheRowModeWentThereAndBack) {
    constexpr int kLogoColumn = 19;   // after "  TAVI text viewer" and the LogoText's blank
    constexpr int kGlyphs = 3;
    const auto logo_cells = [](const Terminal& t) {
        std::string s;
        for (int c = kLogoColumn; c < kLogoColumn + kGlyphs; ++c) s += t.cell(0, c).text;
        return s;
    };
    e2e::Launch l = program("7QF12HLP", false);
    l.rows = 50;
    Terminal t(l);
    ASSERT_TRUE(t.started());
    ASSERT_TRUE(t.wait_row(24, " Line     1:")) << t.screen_text();

    t.send(keys::f(1));
    ASSERT_TRUE(t.wait_text("Press a key to return to document")) << t.screen_text();
    ASSERT_EQ(t.row_text(0).substr(0, 19), "  TAVI text viewer ");
    EXPECT_NE(t.row_bytes(0).substr(kLogoColumn, kGlyphs), "\xDD\xDE\xE0");
    const std::string logo = logo_cells(t);

    t.send(" ");
    ASSERT_TRUE(t.wait_row(24, " Line     1:"));
    t.send(keys::alt('e'));
    ASSERT_TRUE(t.wait_row(49, " Line     1:")) << t.screen_text();
    t.send(keys::alt('e'));
    ASSERT_TRUE(t.wait_row(24, " Line     1:")) << t.screen_text();

    t.send(keys::f(1));
    ASSERT_TRUE(t.wait_text("Press a key to return to document")) << t.screen_text();
    EXPECT_EQ(logo_cells(t), logo) << t.row_text(0);

    t.send(" ");
    ASSERT_TRUE(t.wait_row(24, " Line     1:"));
    t.send(keys::esc());
    EXPECT_EQ(t.wait_exit(), 0);
}

// A terminal grown to 50 rows while the viewer runs lets Alt-E open the
// 50-row mode there.
TEST_F(ViewerE2E, AltEFollowsATerminalGrownTaller) {
    Terminal t(program("7QF12HLP", false));
    ASSERT_TRUE(t.started());
    ASSERT_TRUE(t.wait_row(24, " Line     1:")) << t.screen_text();
    t.send(keys::alt('e'));   // 25 rows: nothing taller to go to
    t.send(keys::down());
    ASSERT_TRUE(t.wait_row(24, " Line     2:")) << t.screen_text();

    t.resize(50, 80);
    t.send(keys::alt('e'));
    ASSERT_TRUE(t.wait_row(49, " Line     2:")) << t.screen_text();
    EXPECT_EQ(t.row_bytes(0), kKeyBar);

    t.send(keys::alt('e'));
    ASSERT_TRUE(t.wait_row(24, " Line     2:")) << t.screen_text();
    t.send(keys::esc());
    EXPECT_EQ(t.wait_exit(), 0);
}

// A terminal too narrow for the screen is asked to widen, never to lose
// rows it has: a 40 x 50 terminal becomes 80 x 50, not 80 x 25.
TEST_F(ViewerE2E, ANarrowTallTerminalIsWidenedAndKeepsItsHeight) {
    e2e::Launch l = program("7QF12HLP", false);
    l.rows = 50;
    l.cols = 40;
    Terminal t(l);
    ASSERT_TRUE(t.wait_row(24, " Line     1:")) << t.screen_text();
    EXPECT_EQ(t.row_text(0), kKeyBar);
    EXPECT_EQ(t.cols(), 80);
    EXPECT_EQ(t.rows(), 50);
    t.send(keys::esc());
    EXPECT_EQ(t.wait_exit(), 0);
}

// A resize and a change of the row mode send every cell again and clear
// only what lies beyond the screen, never the whole terminal: some
// terminals (tmux, VTE) copy a cleared screen into their scrollback, one
// copy for every step of a window being dragged to a new size.
TEST_F(ViewerE2E, ARepaintClearsOnlyWhatLiesBeyondTheScreen) {
    e2e::Launch l = program("7QF12HLP", false);
    l.rows = 60;
    Terminal t(l);
    ASSERT_TRUE(t.wait_row(24, " Line     1:")) << t.screen_text();
    t.clear_received();
    const auto blank_from = [&](int row) {
        for (int r = row; r < t.rows(); ++r)
            if (!t.row_text(r).empty()) return false;
        return true;
    };
    t.send(keys::alt('e'));
    ASSERT_TRUE(t.wait_row(49, " Line     1:")) << t.screen_text();
    t.send(keys::alt('e'));
    ASSERT_TRUE(t.wait_row(24, " Line     1:")) << t.screen_text();
    ASSERT_TRUE(t.wait_for([&] { return blank_from(25); })) << t.screen_text();

    // What another writer left in the terminal, beside, below and on the screen.
    t.write_as_program("\x1b[3;85Hbeside\x1b[27;1Hbelow\x1b[25;1Hon");
    t.resize(30, 100);
    ASSERT_TRUE(t.wait_for([&] {
        return blank_from(25) && t.row_text(2).size() <= 80 && t.row_bytes(24).starts_with("==7QF Shell 1.2 Docs");
    })) << t.screen_text();
    EXPECT_EQ(t.row_text(0), kKeyBar);
    EXPECT_EQ(t.received().find("\x1b[2J"), std::string::npos);
    t.send(keys::esc());
    EXPECT_EQ(t.wait_exit(), 0);
}

// Stopped with Ctrl-Z under a job-control shell, the viewer misses the
// SIGWINCH of a resize (it goes to the shell in front): at fg it reads the
// size again and shows the rows that keep its cursor's row in view, each
// on its own terminal row.
TEST_F(ViewerE2E, AResizeWhileStoppedIsSeenAtFg) {
    const std::vector<std::string> lines = document_lines("7QF12HLP");
    e2e::Launch l = program("7QF12HLP", false);
    const std::string viewer = l.program;
    l.program = "/bin/sh";
    l.args = {"-i"};
    l.env.emplace_back("PS1", "$ ");
    l.honour_resize = false;
    Terminal t(l);
    ASSERT_TRUE(t.wait_text("$"));
    t.send(viewer + "\r");
    ASSERT_TRUE(first_screen(t, kKeyBar)) << t.screen_text();
    t.send(keys::ctrl('z'));
    ASSERT_TRUE(t.wait_for([&] { return t.tty_canonical(); }));
    t.resize(20, 80);
    t.send("fg\r");
    t.send(keys::down());
    ASSERT_TRUE(t.wait_row(19, figures(2, lines.size(), widest(lines)))) << t.screen_text();
    // Terminal row 18 shows screen row 24, the document's line 2 + 22.
    EXPECT_EQ(rtrim(t.row_bytes(18)), rtrim(lines[23].substr(0, 80))) << t.screen_text();
    t.send(keys::esc());
    ASSERT_TRUE(t.wait_row(19, "$")) << t.screen_text();
    t.send("exit\r");
    EXPECT_EQ(t.wait_exit(), 0);
}

// A resize while a DOS shell command runs signals the command, which has
// the terminal then, not the viewer: after the command the viewer reads
// the size again, so a terminal grown to 50 rows meanwhile lets Alt-E
// open the 50-row mode there.
TEST_F(ViewerE2E, AResizeDuringADosCommandIsSeenAfterIt) {
    const fs::path shell = dir_ / "shell.sh";
    const fs::path ran = dir_ / "ran";
    const fs::path go = dir_ / "go";
    std::ofstream(shell) << "#!/bin/sh\necho >'" << ran.string() << "'\ni=0\nwhile [ ! -e '" << go.string()
                         << "' ] && [ $i -lt 2000 ]; do sleep 0.01; i=$((i+1)); done\n";
    fs::permissions(shell, fs::perms::owner_all);
    e2e::Launch l = program("7QF12HLP", false);
    l.env = {{"COMSPEC", shell.string()}, {"SEVENQ_MOUSE", "off"}};
    Terminal t(l);
    ASSERT_TRUE(first_screen(t, kKeyBar)) << t.screen_text();
    t.send(keys::alt('j'));
    ASSERT_TRUE(t.wait_for([&] { return fs::exists(ran); }));
    t.resize(50, 80);
    std::ofstream{go};
    ASSERT_TRUE(t.wait_row(24, " Line     1:")) << t.screen_text();
    t.send(keys::alt('e'));
    ASSERT_TRUE(t.wait_row(49, " Line     1:")) << t.screen_text();
    t.send(keys::esc());
    EXPECT_EQ(t.wait_exit(), 0);
}

// [PgDn] of the MouseBar pressed and let go beyond the window's top edge
// (a drag out of it, which the terminal reports with a negative row): the
// button is up, and the bar's repeat, every 0.15 seconds while the left
// button is held on it, turns no more pages.
TEST_F(ViewerE2E, ABarButtonLetGoBeyondTheWindowStopsItsRepeat) {
    const std::vector<std::string> lines = document_lines("7QF12HLP");
    Terminal t(program("7QF12HLP", true));
    ASSERT_TRUE(first_screen(t, kMouseBar));
    t.send(keys::mouse_press(0, 53) + keys::mouse_release(-3, 53));
    ASSERT_TRUE(t.wait_row(24, figures(21, lines.size(), widest(lines)))) << t.row_text(24);
    // Four repeats' time, all of it read.
    t.wait_for([] { return false; }, 0.6);
    EXPECT_NE(t.row_text(24).find(figures(21, lines.size(), widest(lines))), std::string::npos) << t.row_text(24);
    t.send(keys::esc());
    EXPECT_EQ(t.wait_exit(), 0);
}

// A press whose cell lies beyond the window (row 0 of the report's own
// count from 1, or above it) is over nothing of the screen: no press on
// the MouseBar's [PgDn] in the same column.
TEST_F(ViewerE2E, APressBeyondTheWindowIsNoBarPress) {
    const std::vector<std::string> lines = document_lines("7QF12HLP");
    Terminal t(program("7QF12HLP", true));
    ASSERT_TRUE(first_screen(t, kMouseBar));
    for (const int row : {-1, -2, -30}) t.send(keys::click(row, 53));
    t.send(keys::down());
    ASSERT_TRUE(t.wait_for([&] { return t.row_text(24).find(" Line     1:") == std::string::npos; }));
    EXPECT_NE(t.row_text(24).find(figures(2, lines.size(), widest(lines))), std::string::npos) << t.row_text(24);
    t.send(keys::esc());
    EXPECT_EQ(t.wait_exit(), 0);
}

}  // namespace

namespace {

struct InodeAndBytes {
    ino_t inode = 0;
    std::string bytes;
    bool operator==(const InodeAndBytes&) const = default;
};

InodeAndBytes inode_and_bytes(const fs::path& path) {
    struct stat sb {};
    ::stat(path.c_str(), &sb);
    return {sb.st_ino, read_file(path)};
}

}  // namespace

// A FIFO as TAVI.INI in the current folder and a link to /dev/zero as
// TAVI.INI along PATH: neither is an init file, and the viewer starts at
// once, both with /? and with its document.
TEST_F(ViewerE2E, SpecialFilesAsTheInitFileAreSkipped) {
    ASSERT_EQ(mkfifo((dir_ / "TAVI.INI").c_str(), 0644), 0);
    fs::create_directories(dir_ / "bin");
    fs::create_symlink("/dev/zero", dir_ / "bin" / "TAVI.INI");
    const char* host_path = std::getenv("PATH");
    e2e::Launch l = program("7QF12HLP", false);
    l.env.push_back({"PATH", (dir_ / "bin").string() + ":" + (host_path ? host_path : "/usr/bin:/bin")});
    l.args = {"/?"};
    const e2e::Detached usage = e2e::run_detached(l, 10);
    EXPECT_EQ(usage.exit_code, 255) << usage.err;
    EXPECT_EQ(usage.out.rfind("C:\\UTIL\\ viewer, ", 0), 0u) << usage.out;

    l.args = {};
    Terminal t(l);
    ASSERT_TRUE(t.started());
    ASSERT_TRUE(first_screen(t, kKeyBar)) << t.screen_text();
    t.send(keys::esc());
    EXPECT_EQ(t.wait_exit(), 0);
}

// Overwrite onto the running program, under its own name and through a
// hard link: refused with the bell and the message, the file unchanged.
TEST_F(ViewerE2E, OverwriteOntoTheRunningProgramChangesNothing) {
    const fs::path copy = dir_ / "VIEWER";
    fs::copy_file(e2e::program_path("7QF12HLP"), copy);
    fs::permissions(copy, fs::perms::owner_all);
    const InodeAndBytes before = inode_and_bytes(copy);
    e2e::Launch l = program("7QF12HLP", false);
    l.program = copy.string();
    Terminal t(l);
    ASSERT_TRUE(t.started());
    ASSERT_TRUE(first_screen(t, kKeyBar)) << t.screen_text();
    // First under its one name (a file that a rename could replace), then
    // through a second one.
    for (const char* name : {"viewer", "same"}) {
        SCOPED_TRACE(name);
        const std::string shown = std::string(name) == "viewer" ? "\\VIEWER." : "\\SAME.";
        if (std::string(name) == "same") {
            ASSERT_EQ(::link(copy.c_str(), (dir_ / "SAME").c_str()), 0);
        }
        const int bells = t.bells();
        t.send(keys::alt('c'));
        ASSERT_TRUE(t.wait_row(24, "COPY <F>ile or <S>creen")) << t.row_text(24);
        t.send("f");
        ASSERT_TRUE(t.wait_row(24, "Enter file name to write to?"));
        t.send(std::string(name) + keys::enter());
        ASSERT_TRUE(t.wait_row(24, "File already exists")) << t.row_text(24);
        t.send("o");
        ASSERT_TRUE(t.wait_row(24, "Cannot write to C:\\")) << t.row_text(24);
        const std::string message = t.row_text(24);
        EXPECT_EQ(message.substr(message.size() - shown.size()), shown) << message;
        EXPECT_TRUE(t.wait_for([&] { return t.bells() > bells; }));
        t.send(" ");
        ASSERT_TRUE(t.wait_row(24, "==")) << t.row_text(24);
    }
    t.send(keys::esc());
    EXPECT_EQ(t.wait_exit(), 0);
    EXPECT_TRUE(inode_and_bytes(copy) == before);
    EXPECT_EQ(read_file(dir_ / "SAME"), before.bytes);
}

namespace {

// The program in a folder that its user may enter but not list (mode
// 711), started from a folder below it, under an 8.3 name and under a
// name that has no 8.3 form (its DOS name an alias that nothing else in
// the folder holds): it finds its own document, and a copy lands in the
// folder it was started from. Root may list every folder, so as root the
// program runs as another user.
TEST_F(ViewerE2E, FromAFolderThatCannotBeListed) {
    const fs::path locked = dir_ / "locked";
    const fs::path here = locked / "here";
    fs::create_directories(here);
    ::chmod(dir_.c_str(), 0755);
    ::chmod(here.c_str(), 0777);
    for (const char* name : {"7QF12HLP", "help viewer"}) {
        SCOPED_TRACE(name);
        const fs::path copy = locked / name;
        ::chmod(locked.c_str(), 0755);
        fs::copy_file(e2e::program_path("7QF12HLP"), copy);
        ::chmod(copy.c_str(), 0755);
        fs::copy_file(e2e::program_path("7QG1HLP"), locked / "HELPVI~1");
        fs::remove(here / "OUT");
        ::chmod(locked.c_str(), 0711);
        e2e::Launch l = program("7QF12HLP", false);
        l.cwd = here.string();
        l.program = copy.string();
        if (::geteuid() == 0) {
            const char* setpriv = "/usr/bin/setpriv";
            if (::access(setpriv, X_OK) != 0) GTEST_SKIP() << "no setpriv to run as another user";
            l.program = setpriv;
            l.args = {"--reuid=65534", "--regid=65534", "--clear-groups", copy.string()};
        }
        {
            Terminal t(l);
            ASSERT_TRUE(t.started());
            ASSERT_TRUE(first_screen(t, kKeyBar)) << t.screen_text();
            t.send(keys::alt('c'));
            ASSERT_TRUE(t.wait_row(24, "COPY <F>ile or <S>creen")) << t.row_text(24);
            t.send("s");
            ASSERT_TRUE(t.wait_row(24, "Enter file name to write to?"));
            t.send("out" + keys::enter());
            EXPECT_TRUE(t.wait_for([&] { return fs::exists(here / "OUT"); })) << t.screen_text();
            t.send(keys::esc());
            EXPECT_EQ(t.wait_exit(), 0);
        }
        ::chmod(locked.c_str(), 0755);
        EXPECT_EQ(read_file(here / "OUT"), first_screen_printed(document_lines("7QF12HLP")));
        fs::remove(copy);
        fs::remove(locked / "HELPVI~1");
    }
}

}  // namespace

namespace {

// How the viewer's file is reached or changed before it opens itself: the
// shell keeps the file open, does `setup`, and starts the program from the
// open file (its link then shows the old name with " (deleted)" when the
// name is gone), unless `setup` starts it itself.
struct StartedFrom {
    const char* name;
    const char* setup;        // run in the program's folder; $1 is the program's name
    bool shows_document;      // else ends with the message
};

}  // namespace

// The viewer reads only its own file. Reached through another name it
// shows its document; once its name is gone, a file standing under the
// name its link shows (a second viewer) or under its old name (a rebuild)
// is not read, and a path too long to be told names no file: it ends with
// 255 and says why.
TEST_F(ViewerE2E, ReadsOnlyTheFileItWasStartedFrom) {
    const StartedFrom cases[] = {
        {"kept", ":", true},
        {"hard link", "ln \"$1\" other && exec 3<other", true},
        {"symbolic links to it and to its folder", "ln -s \"$1\" link && ln -s . here && exec ./here/link", true},
        {"deleted", "rm \"$1\"", false},
        {"another viewer under the link's name", "rm \"$1\" && cp ../other \"$1 (deleted)\"", false},
        {"rebuilt", "rm \"$1\" && cp ../other \"$1\"", false},
        // Its path longer than the host tells (4096 bytes).
        {"deeper than a path may be",
         "f=$PWD/$1 && d=$(printf %0200d 0) && for i in $(seq 22); do mkdir $d && cd -P $d || exit 9; done && "
         "cp \"$f\" v && exec 3<v",
         false},
    };
    fs::copy_file(e2e::program_path("7QG1HLP"), dir_ / "other");
    for (const StartedFrom& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path folder = dir_ / "in";
        fs::remove_all(folder);
        fs::create_directories(folder);
        fs::copy_file(e2e::program_path("7QF12HLP"), folder / "VIEWER");
        fs::permissions(folder / "VIEWER", fs::perms::owner_all);
        e2e::Launch l = program("7QF12HLP", false);
        l.cwd = folder.string();
        l.program = "/bin/sh";
        l.args = {"-c", std::string("exec 3<\"$1\" && ") + c.setup + " && exec /proc/self/fd/3", "sh", "VIEWER"};
        Terminal t(l);
        ASSERT_TRUE(t.started());
        if (c.shows_document) {
            ASSERT_TRUE(first_screen(t, kKeyBar)) << t.screen_text();
            EXPECT_NE(t.row_text(24).find("7QF Shell 1.2 Docs"), std::string::npos) << t.row_text(24);
            t.send(keys::esc());
            EXPECT_EQ(t.wait_exit(), 0);
        } else {
            EXPECT_TRUE(t.wait_text("The program file")) << t.screen_text();
            EXPECT_EQ(t.wait_exit(), 255) << t.screen_text();
            EXPECT_EQ(t.screen_text().find("Line "), std::string::npos) << t.screen_text();
        }
    }
}

// Once shown, the document is read through the one open file: its name
// replaced by another viewer and made unreadable, the pages, a search and
// a copy of the whole file still give the viewer's own document.
TEST_F(ViewerE2E, ItsDocumentStaysWhenItsNameIsReplaced) {
    const std::vector<std::string> lines = document_lines("7QF12HLP");
    const fs::path viewer = dir_ / "VIEWER";
    fs::copy_file(e2e::program_path("7QF12HLP"), viewer);
    fs::permissions(viewer, fs::perms::owner_all);
    e2e::Launch l = program("7QF12HLP", false);
    l.program = viewer.string();
    Terminal t(l);
    ASSERT_TRUE(t.started());
    ASSERT_TRUE(first_screen(t, kKeyBar)) << t.screen_text();
    fs::copy_file(e2e::program_path("7QG1HLP"), dir_ / "other");
    fs::rename(dir_ / "other", viewer);
    fs::permissions(viewer, fs::perms::none);

    t.send(keys::page_down());
    ASSERT_TRUE(t.wait_row(24, figures(21, lines.size(), widest(lines)))) << t.row_text(24);
    expect_lines_from(t, lines, 21);
    t.send("f");
    ASSERT_TRUE(t.wait_row(24, "Search for what character string?"));
    t.send("SEQUENCING" + keys::enter());
    ASSERT_TRUE(t.wait_row(24, figures(43, lines.size(), widest(lines)))) << t.screen_text();
    t.send(keys::alt('c'));
    ASSERT_TRUE(t.wait_row(24, "COPY <F>ile or <S>creen")) << t.row_text(24);
    t.send("f");
    ASSERT_TRUE(t.wait_row(24, "Enter file name to write to?"));
    t.send("OUT.TXT" + keys::enter());
    std::string want;
    for (const std::string& line : lines) want += line + "\r\n";
    EXPECT_TRUE(t.wait_for([&] { return read_file(dir_ / "OUT.TXT") == want; })) << t.screen_text();
    t.send(keys::esc());
    EXPECT_EQ(t.wait_exit(), 0);
}

namespace {

// Where the viewer may be when a signal ends it: a prompt open, the help
// screen up, its DOS shell running.
struct ViewerState {
    const char* name;
    std::string keys;
    std::function<bool(Terminal&)> reached;
};

}  // namespace

// An ending signal gives the terminal back whatever the viewer is doing:
// at a prompt, on the help screen, while its DOS shell runs (which ends
// first). Ctrl-C belongs to the shell while it runs, so SIGINT is sent only
// where the viewer itself reads the keys.
TEST_F(ViewerE2E, EndingSignalsInEveryStateGiveTheTerminalBack) {
    const fs::path shell = dir_ / "shell.sh";
    std::ofstream(shell) << "#!/bin/sh\necho '<shell runs'\nexec sleep 30\n";
    fs::permissions(shell, fs::perms::owner_all);
    const ViewerState states[] = {
        {"search prompt", keys::click(0, 59),
         [](Terminal& t) { return t.wait_row(24, "Search for what character string?"); }},
        {"help screen", keys::f(1), [](Terminal& t) { return t.wait_for([&] { return t.row_bytes(0) != kMouseBar; }); }},
        {"DOS shell", keys::alt('j'), [](Terminal& t) { return t.wait_text("<shell runs"); }},
    };
    for (const ViewerState& s : states) {
        for (const int sig : {SIGTERM, SIGHUP, SIGINT}) {
            if (sig == SIGINT && std::string(s.name) == "DOS shell") continue;
            SCOPED_TRACE(std::string(s.name) + " " + std::to_string(sig));
            e2e::Launch l = program("7QF12HLP", true);
            l.env = {{"COMSPEC", shell.string()}, {"SEVENQ_TEST_COMMAND_GRACE_MS", "100"}};
            Terminal t(l);
            ASSERT_TRUE(first_screen(t, kMouseBar)) << t.screen_text();
            t.send(s.keys);
            ASSERT_TRUE(s.reached(t)) << t.screen_text();
            t.signal(sig);
            EXPECT_EQ(t.wait_exit(), 128 + sig);
            expect_given_back(t);
        }
    }
}

// The 50-row mode entered on a window the user has made shorter asks the
// window to grow; at the end it is asked back to the size the user gave
// it, not to the one the viewer started on.
TEST_F(ViewerE2E, TheWindowGrownForARowModeGoesBackToTheUsersSize) {
    e2e::Launch l = program("7QF12HLP", false);
    l.rows = 50;
    Terminal t(l);
    ASSERT_TRUE(t.wait_row(24, " Line     1:")) << t.screen_text();
    t.resize(30, 80);
    t.send(keys::alt('e'));
    ASSERT_TRUE(t.wait_for([&] { return t.rows() == 50; }));
    ASSERT_TRUE(t.wait_row(49, " Line     1:")) << t.screen_text();
    t.send(keys::esc());
    EXPECT_EQ(t.wait_exit(), 0);
    EXPECT_EQ(t.rows(), 30);
}
