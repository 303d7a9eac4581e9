// The command interpreter: COMSPEC when set, else a small stand-in for
// COMMAND.COM.
//
// The stand-in runs while the terminal is released, so it talks to the real
// terminal as any other program would: its output (CLS, ECHO, PAUSE, the
// prompt, its messages) goes straight to standard output, typed lines come
// from standard input one byte at a time (so a program it starts gets the
// rest), and PAUSE reads one key with the terminal in raw mode. At the end
// of input the prompt ends as EXIT would; Ctrl-C at the prompt drops the
// typed line for a fresh prompt, and at PAUSE ends the pause. A command
// line it is given is code page 437 and becomes host text whole; a typed
// line is host text and stays so, so a name or an argument with letters
// that code page 437 lacks reaches the program as typed, and names only
// the program of that name. Its own texts (the prompt, its messages) are
// code page 437.
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <memory>
#include <poll.h>
#include <termios.h>
#include <unistd.h>
#include <unordered_map>
#include <vector>

#include "platform/dos/dos.h"
#include "platform/dos/dos_names.h"
#include "platform/dos/dos_spawn.h"
#include "platform/dos/dos_state.h"
#include "platform/pc/ascii.h"
#include "platform/pc/cp437.h"
#include "platform/pc/ignored_signals.h"
#include "platform/pc/input.h"
#include "platform/pc/signals.h"
#include "platform/pc/system.h"
#include "platform/pc/write_all.h"

namespace pf::dos {

namespace fs = std::filesystem;

namespace {

// Code page 437 text, and host text as it is.
void out(std::string_view text) { write_all(STDOUT_FILENO, cp437_to_host(text)); }
void out_host(std::string_view text) { write_all(STDOUT_FILENO, text); }

// No one types a line this long: an input that goes on without a line end
// (a device such as /dev/zero) is not read further.
constexpr std::size_t kMostLineBytes = 65536;

enum class Input { Line, End, Endless, Interrupted };

volatile std::sig_atomic_t g_interrupted = 0;
void note_interrupt(int) { g_interrupted = 1; }

// While this lives, Ctrl-C at the terminal (SIGINT, otherwise ignored
// while the interpreter runs) ends a wait for input: the terminal has
// thrown the typed line away, and a fresh prompt follows. SIGINT waits
// outside that wait, so none comes between a look at the flag and the
// read. A SIGINT the caller had ignored at start stays ignored. A stop
// and a continue (Ctrl-Z, then fg) wait outside it too, so they always
// break the wait off: the caller then sets its line modes again, which
// the shell changed meanwhile (a stop just before the wait would leave a
// key wait in line input, a key then needing Enter).
class InterruptibleInput {
public:
    InterruptibleInput() {
        g_interrupted = 0;
        sigset_t held;
        sigemptyset(&held);
        sigaddset(&held, SIGTSTP);
        sigaddset(&held, SIGCONT);
        active_ = !signals::ignored_at_start(SIGINT);
        if (active_) sigaddset(&held, SIGINT);
        ::sigprocmask(SIG_BLOCK, &held, &old_mask_);
        if (!active_) return;
        struct sigaction catcher {};
        catcher.sa_handler = note_interrupt;
        sigemptyset(&catcher.sa_mask);
        ::sigaction(SIGINT, &catcher, &old_action_);
    }
    ~InterruptibleInput() {
        // The old action first: a SIGINT still waiting is then dropped.
        if (active_) ::sigaction(SIGINT, &old_action_, nullptr);
        ::sigprocmask(SIG_SETMASK, &old_mask_, nullptr);
    }
    InterruptibleInput(const InterruptibleInput&) = delete;
    InterruptibleInput& operator=(const InterruptibleInput&) = delete;

    enum class Wait { Ready, Timeout, Interrupted, Signal };

    // One wait until input can be read, for at most `timeout_ms` (-1: no
    // bound); Signal when another signal broke it off (a stop and a
    // continue, say). Ready also when the poll fails: the read then tells.
    Wait wait_once(int timeout_ms) const {
        if (g_interrupted) return Wait::Interrupted;
        sigset_t open = old_mask_;
        if (active_) sigdelset(&open, SIGINT);
        const timespec bound{timeout_ms / 1000, (timeout_ms % 1000) * 1000000L};
        pollfd in{STDIN_FILENO, POLLIN, 0};
        const int ready = ::ppoll(&in, 1, timeout_ms < 0 ? nullptr : &bound, &open);
        if (g_interrupted) return Wait::Interrupted;
        if (ready < 0 && errno == EINTR) return Wait::Signal;
        return ready == 0 ? Wait::Timeout : Wait::Ready;
    }

    // Waits until input can be read: false when SIGINT came first.
    bool wait() const {
        Wait got;
        while ((got = wait_once(-1)) == Wait::Signal) {
        }
        return got != Wait::Interrupted;
    }

private:
    bool active_ = false;
    struct sigaction old_action_ {};
    sigset_t old_mask_ {};
};

// Reads up to the line end: End at the end of input with nothing read.
Input read_line(std::string& line, const InterruptibleInput& interrupts) {
    line.clear();
    char c;
    while (true) {
        if (!interrupts.wait()) return Input::Interrupted;
        const ssize_t n = ::read(STDIN_FILENO, &c, 1);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (line.empty()) return Input::End;
            break;
        }
        if (c == '\n') break;
        if (line.size() == kMostLineBytes) return Input::Endless;
        line += c;
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return Input::Line;
}

// Appends what one read gives, at most `most` bytes; false when it gives
// nothing.
bool read_into(std::string& bytes, std::size_t most) {
    char buf[16];
    ssize_t n;
    while ((n = ::read(STDIN_FILENO, buf, std::min(most, sizeof buf))) < 0 && errno == EINTR) {
    }
    if (n > 0) bytes.append(buf, static_cast<std::size_t>(n));
    return n > 0;
}

// True when `seq` (from an ESC on) is a key's whole sequence: ESC and a
// key (Alt), or ESC [ or ESC O, any parameter bytes and a final byte; the
// Linux console's F1 to F5 are ESC [ [ and a letter. An ESC before it is
// Alt with that key.
bool whole_sequence(std::string_view seq) {
    while (seq.size() > 1 && seq[1] == '\x1b') seq.remove_prefix(1);
    if (seq.size() < 2) return false;
    if (seq[1] != '[' && seq[1] != 'O') return true;
    const std::size_t params = seq[1] == '[' && seq.size() > 2 && seq[2] == '[' ? 3 : 2;
    for (std::size_t i = params; i < seq.size(); ++i)
        if (seq[i] >= 0x40 && seq[i] <= 0x7e) return true;
    return false;
}

using Clock = std::chrono::steady_clock;

// The milliseconds left until `until`, 0 once it has come.
int ms_left(Clock::time_point until) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - Clock::now()).count();
    return static_cast<int>(std::max<decltype(left)>(left, 0));
}

// Longer than any key's sequence: what has come by then is taken as it is.
constexpr std::size_t kLongestSequence = 32;

// A key's sequence that the terminal sends in pieces is taken whole: the
// rest of a started one is read a byte at a time (nothing of a key after
// it), for no longer than the Esc delay from its start.
void read_rest_of_sequence(std::string& key) {
    const auto esc = key.rfind('\x1b');
    if (esc == std::string::npos) return;
    const auto until = Clock::now() + std::chrono::milliseconds(esc_delay_ms());
    while (!whole_sequence(std::string_view(key).substr(esc)) && key.size() < kLongestSequence) {
        const int left = ms_left(until);
        if (left <= 0) return;
        pollfd in{STDIN_FILENO, POLLIN, 0};
        const int ready = ::poll(&in, 1, left);
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0 || !read_into(key, 1)) return;
    }
}

enum class Key { Read, None, Interrupted };

// Raw mode on a terminal while this lives, so one key needs no Enter; the
// line modes found come back at its end.
class KeyMode {
public:
    KeyMode() : tty_(::tcgetattr(STDIN_FILENO, &saved_) == 0) {
        raw_ = saved_;
        raw_.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
        raw_.c_cc[VMIN] = 1;
        raw_.c_cc[VTIME] = 0;
        set();
    }
    ~KeyMode() {
        if (tty_) ::tcsetattr(STDIN_FILENO, TCSANOW, &saved_);
    }
    KeyMode(const KeyMode&) = delete;
    KeyMode& operator=(const KeyMode&) = delete;

    bool tty() const { return tty_; }
    // Again, after a stop (Ctrl-Z, then fg): the shell has put its own line modes back.
    void set() const {
        if (tty_) ::tcsetattr(STDIN_FILENO, TCSANOW, &raw_);
    }

private:
    termios saved_ {};
    termios raw_ {};
    bool tty_;
};

// One key: the whole burst of an escape sequence is read, and the rest of
// one it leaves started. Any other input gives one byte. With a deadline
// (milliseconds), no key by then ends the wait; Ctrl-C (SIGINT) ends it
// at once, the key not read. Other signals (a resize, a stop and a
// continue) do not start the wait again: it ends by the deadline however
// many come.
// True when `input` is nothing but the terminal's answers to an
// attributes request (ESC [ ? digits and ; ... c): no one typed them. The
// front-end asks at its hand-over and waits a short while for the answer;
// a terminal slower than that answers into the command's input.
bool only_terminal_answers(std::string_view input) {
    if (input.empty()) return false;
    while (!input.empty()) {
        if (!input.starts_with("\x1b[?")) return false;
        const auto end = input.find_first_not_of("0123456789;", 3);
        if (end == std::string_view::npos || input[end] != 'c') return false;
        input.remove_prefix(end + 1);
    }
    return true;
}

Key read_key(const KeyMode& mode, const InterruptibleInput& interrupts, int deadline_ms = -1) {
    const auto until = Clock::now() + std::chrono::milliseconds(std::max(deadline_ms, 0));
    for (;;) {
        InterruptibleInput::Wait got;
        while ((got = interrupts.wait_once(deadline_ms < 0 ? -1 : ms_left(until))) == InterruptibleInput::Wait::Signal)
            mode.set();
        if (got == InterruptibleInput::Wait::Interrupted) return Key::Interrupted;
        std::string key;
        if (got != InterruptibleInput::Wait::Ready || !read_into(key, mode.tty() ? kLongestSequence : 1))
            return Key::None;
        if (!mode.tty()) return Key::Read;
        read_rest_of_sequence(key);
        // A late answer is not a key: the wait goes on for one.
        if (!only_terminal_answers(key)) return Key::Read;
    }
}

// The caller brings its screen back as soon as we return, so a failure
// stays in view until a key (Ctrl-C too), or for a few seconds.
// A test may shorten it.
constexpr int kFailureShownMs = 5000;

int failure_shown_ms() {
    const std::string set = setting("TEST_FAILURE_SHOWN_MS");
    return set.empty() ? kFailureShownMs : std::clamp(std::atoi(set.c_str()), 0, kFailureShownMs);
}

void show_failure(const std::string& text) {
    const InterruptibleInput interrupts;
    const KeyMode mode;
    out(text + "\n");
    read_key(mode, interrupts, failure_shown_ms());
}

std::string refusal(std::size_t length) {
    return "The command line is too long (" + std::to_string(length) + " characters; at most " +
           std::to_string(kMaxCommand) + ").";
}

// The status flags of the standard descriptors as found, put back when
// this goes. A program may leave its terminal non-blocking (O_NONBLOCK
// stays with the terminal's open description, which this program and the
// shell above share): the next read of the terminal, the next command's
// or the shell's after this program, would then fail at once.
class StandardFlags {
public:
    StandardFlags() {
        for (int fd = 0; fd < 3; ++fd) found_[fd] = ::fcntl(fd, F_GETFL);
    }
    ~StandardFlags() {
        for (int fd = 0; fd < 3; ++fd)
            if (found_[fd] >= 0 && ::fcntl(fd, F_GETFL) != found_[fd]) ::fcntl(fd, F_SETFL, found_[fd]);
    }
    StandardFlags(const StandardFlags&) = delete;
    StandardFlags& operator=(const StandardFlags&) = delete;

private:
    int found_[3];
};

// `program` is a host path, `args` are host text.
bool run_program(const std::string& program, const std::vector<std::string>& args, std::string& error) {
    const StandardFlags flags;
    Spawned s = spawn(program, args, {.cwd = current_host_dir(), .command = true});
    if (!s.child) {
        error = s.error;
        return false;
    }
    s.child.wait();
    return true;
}

// The entries of one reading of a folder by the name the lookup compares:
// the host name with a-z upper-cased. Each name's entries
// are chained in the order the host lists them. Made once for a reading
// and kept while the reading is, so a look costs one search of the table.
class ProgramNames {
public:
    static constexpr std::uint32_t kNone = UINT32_MAX;

    explicit ProgramNames(const FolderNames& folder) : next_(folder.hosts.size(), kNone) {
        for (std::uint32_t i = 0; i < folder.hosts.size(); ++i) {
            const auto [it, fresh] = ends_.try_emplace(ascii_upper(folder.hosts[i]), Ends{i, i});
            if (fresh) continue;
            next_[it->second.last] = i;
            it->second.last = i;
        }
    }
    // The first entry of this upper-cased name, or kNone.
    std::uint32_t first(const std::string& up) const {
        const auto it = ends_.find(up);
        return it == ends_.end() ? kNone : it->second.first;
    }
    // The entry of the same name after `i`, or kNone.
    std::uint32_t next(std::uint32_t i) const { return next_[i]; }

private:
    struct Ends {
        std::uint32_t first, last;
    };
    std::unordered_map<std::string, Ends> ends_;
    std::vector<std::uint32_t> next_;
};

// The table of each folder reading still kept; one whose reading the
// cache has let go of is dropped when another is made.
const ProgramNames& program_names(const std::shared_ptr<FolderNames>& folder) {
    struct Made {
        std::weak_ptr<FolderNames> reading;
        ProgramNames names;
    };
    static auto* made = new std::map<const FolderNames*, Made>;
    if (const auto it = made->find(folder.get()); it != made->end() && it->second.reading.lock() == folder)
        return it->second.names;
    std::erase_if(*made, [](const auto& entry) { return entry.second.reading.expired(); });
    return made->insert_or_assign(folder.get(), Made{folder, ProgramNames(*folder)}).first->second.names;
}

// An executable in `dir` whose name is `word` (host text) without regard
// to the case of a to z: the
// first such entry the host lists that is one. The names are the ones the
// folder cache keeps, so a folder that has not changed is not read again.
std::string find_in(const std::string& dir, const std::string& word) {
    const auto folder = folder_names(dir);
    if (!folder) return "";
    if (!folder->unlisted.empty()) {
        // A folder that may be searched but not listed: only the name itself.
        const auto host = folder->find(host_to_cp437(word));
        const std::string path = host ? (fs::path(dir) / *host).string() : "";
        return host && is_executable_file(path) ? path : "";
    }
    const ProgramNames& names = program_names(folder);
    for (auto i = names.first(ascii_upper(word)); i != ProgramNames::kNone; i = names.next(i)) {
        const std::string path = (fs::path(dir) / std::string(folder->hosts[i])).string();
        if (is_executable_file(path)) return path;
    }
    return "";
}

// The current DOS directory first, then PATH; a word with a drive or a
// backslash is a DOS path of its own. `word` is host text.
std::string find_program(const std::string& word) {
    if (word.find_first_of(":\\") != std::string::npos) {
        const auto host = to_host(host_to_cp437(word));
        return host && is_executable_file(*host) ? *host : "";
    }
    std::vector<std::string> dirs;
    const std::string here = current_host_dir();
    if (!here.empty()) dirs.push_back(here);
    for (const auto& d : host_path_dirs()) dirs.push_back(d);
    for (const auto& dir : dirs)
        if (auto found = find_in(dir, word); !found.empty()) return found;
    return "";
}

enum class After { Continue, Exit };

After do_cls(std::string_view) {
    out("\x1b[H\x1b[2J");
    return After::Continue;
}

// The echo state of one run of the interpreter: with it off, no prompt.
bool g_echo_on = true;

// ECHO alone (or with blanks only) tells the echo state, ECHO ON and ECHO
// OFF set it. ECHO. ECHO: and ECHO/ print the text hard behind the mark
// (run_line), so each alone is an empty line.
After do_echo(std::string_view rest) {
    const auto first = rest.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        out(g_echo_on ? "ECHO is on\n" : "ECHO is off\n");
        return After::Continue;
    }
    const std::string word = ascii_upper(rest.substr(first, rest.find_last_not_of(" \t") + 1 - first));
    if (word == "ON" || word == "OFF") {
        g_echo_on = word == "ON";
        return After::Continue;
    }
    out_host(rest);
    out_host("\n");
    return After::Continue;
}

// Ctrl-C (or Ctrl-Break) at the pause ends it as DOS does: "^C" and the
// line end, and the command is over (the prompt, or the end of a /C run).
// The terminal is in key mode before the text shows, so it never echoes
// a Ctrl-C of its own.
After do_pause(std::string_view) {
    const InterruptibleInput interrupts;
    const KeyMode mode;
    out("Press any key to continue . . .");
    if (read_key(mode, interrupts) == Key::Interrupted) out("^C");
    out("\n");
    return After::Continue;
}

After do_exit(std::string_view) { return After::Exit; }

struct Builtin {
    std::string_view name;
    After (*run)(std::string_view rest);
};
constexpr Builtin kBuiltins[] = {{"CLS", do_cls}, {"ECHO", do_echo}, {"PAUSE", do_pause}, {"EXIT", do_exit}};

// Drops the blanks in front.
bool skip_blanks(std::string_view& line) {
    const auto start = line.find_first_not_of(" \t");
    line.remove_prefix(start == std::string_view::npos ? line.size() : start);
    return !line.empty();
}

// An "@" in front of the command keeps it from being echoed; as no line is
// echoed here, the command simply runs ("@ECHO OFF"; "@" alone is nothing).
// `line` is host text.
After run_line(std::string_view line) {
    if (!skip_blanks(line)) return After::Continue;
    if (line.front() == '@') {
        line.remove_prefix(1);
        if (!skip_blanks(line)) return After::Continue;
    }
    if (line.size() > 4 && ascii_upper(line.substr(0, 4)) == "ECHO" &&
        std::string_view(".:/").find(line[4]) != std::string_view::npos) {
        out_host(line.substr(5));
        out_host("\n");
        return After::Continue;
    }
    // The command word ends at a blank, or at a switch as on DOS (7QGUI/?
    // is 7QGUI with /?). After it, one separating blank; the rest as typed.
    const auto end = line.find_first_of(" \t/");
    const std::string word(line.substr(0, end));
    std::string_view rest = end == std::string_view::npos ? std::string_view() : line.substr(end);
    if (!rest.empty() && rest.front() != '/') rest.remove_prefix(1);
    const std::string up = ascii_upper(word);
    for (const auto& b : kBuiltins)
        if (up == b.name) return b.run(rest);
    const std::string program = find_program(word);
    if (program.empty()) {
        out("Bad command or file name\n");
        return After::Continue;
    }
    std::string error;
    if (!run_program(program, split_words(rest), error)) out_host(word + ": " + error + "\n");
    return After::Continue;
}

std::string prompt() { return full_path(".").value_or(std::string(1, current_drive()) + ":") + ">"; }

// The terminal's line modes as the prompt found them first, put back for
// every prompt: a program that ended leaving the terminal raw or silent
// (one killed in the middle of its work, say) leaves a line still to be
// typed, seen, and ended with Enter. Output that a program suspended (as
// Ctrl-S does) flows again, or the prompt would wait on it for ever.
class LineModes {
public:
    LineModes() : tty_(::tcgetattr(STDIN_FILENO, &found_) == 0) {}
    void put_back() const {
        if (!tty_) return;
        ::tcflow(STDIN_FILENO, TCOON);
        ::tcsetattr(STDIN_FILENO, TCSANOW, &found_);
    }

private:
    termios found_ {};
    bool tty_;
};

void interactive() {
    std::string line;
    const LineModes modes;
    while (true) {
        Input got;
        modes.put_back();
        {
            // Caught from before the prompt shows: a Ctrl-C typed once it
            // is there waits for the read.
            const InterruptibleInput interrupts;
            if (g_echo_on) out(prompt());
            got = read_line(line, interrupts);
        }
        if (got == Input::Interrupted) {
            out("\n");
            continue;
        }
        if (got == Input::Endless)
            out("\nThe input has no line end within " + std::to_string(kMostLineBytes) +
                " characters: it is not read further.\n");
        if (got == Input::End && g_echo_on) out("\n");   // the prompt's line ends
        if (got != Input::Line) return;
        // The limit counts DOS characters, one for each the line holds.
        if (const std::size_t length = host_to_cp437(line).size(); length > kMaxCommand) {
            out(refusal(length) + "\n");
            continue;
        }
        if (run_line(line) == After::Exit) return;
    }
}

// COMSPEC as a host path, as a DOS path of an existing file, or else as a
// name looked up along PATH; a host path or name is taken as the host has it.
std::string comspec_program(const std::string& comspec) {
    if (comspec.find('/') == std::string::npos && entry_kind(comspec) == EntryKind::File) return *to_host(comspec);
    const char* host = std::getenv("COMSPEC");
    return host ? std::string(host) : cp437_to_host(comspec);
}

bool run_comspec(const std::string& comspec, const std::string& command) {
    std::vector<std::string> args;
    if (!command.empty()) args = {"/C", cp437_to_host(command)};
    std::string error;
    if (run_program(comspec_program(comspec), args, error)) return true;
    // The name as the setting has it, but nothing in it that acts on the terminal.
    set_error("Cannot start the command interpreter " + host_to_cp437(controls_shown(cp437_to_host(comspec))) + ": " +
              error);
    show_failure(last_error_text());
    return false;
}

}  // namespace

bool run_command(const std::string& command) {
    if (command.size() > kMaxCommand) {
        set_error(refusal(command.size()));
        const ReleasedTerminal released;
        show_failure(last_error_text());
        return false;
    }
    const std::string comspec = env("COMSPEC");
    const ReleasedTerminal released;
    // While the interpreter runs, Ctrl-C and Ctrl-Backslash belong to it and
    // to the programs it starts (which get the default actions back), not to us.
    const IgnoredSignals interrupts{SIGINT, SIGQUIT};
    g_echo_on = true;
    bool ok = true;
    if (!comspec.empty())
        ok = run_comspec(comspec, command);
    else if (command.empty())
        interactive();
    else
        run_line(cp437_to_host(command));
    return ok;
}

}  // namespace pf::dos
