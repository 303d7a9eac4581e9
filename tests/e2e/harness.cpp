/*
 * Runs programs for end-to-end tests, either detached with stdout and stderr on pipes, or on a
 * pseudo-terminal whose output is interpreted by libvterm. For a terminal, the data path is a
 * loop: pump reads the master side, feed hands the bytes to libvterm, the callbacks record modes
 * and requests, and libvterm's replies go back to the master as input. The waiting methods drive
 * that loop until a condition holds, the program ends or time runs out. Screen queries read
 * libvterm's current state, so they show only what has been pumped so far. Helpers at the end wrap
 * launches in a shell, look through /proc and report terminal modes left changed.
 */
#include "tests/e2e/harness.h"

#include <fcntl.h>
#include <iconv.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <stdexcept>

#include "platform/pc/cp437.h"

extern char** environ;

namespace e2e {

namespace {

double now() {
    using namespace std::chrono;
    // The steady clock keeps deadlines valid when the wall clock is set during a test.
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// A small file under /proc, whole; empty when it cannot be read. A process
// may end between being listed and being read: its files then fail with
// ESRCH, which a stream turns into an exception.
std::string read_proc(const std::string& path) {
    std::string out;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return out;
    char buf[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n > 0) {
            out.append(buf, static_cast<std::size_t>(n));
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            // A failed read drops what came before it, so no caller parses half a file.
            if (n < 0) out.clear();
            break;
        }
    }
    ::close(fd);
    return out;
}

struct ProcessEntry {
    pid_t pid = 0;
    char state = 0;
    pid_t group = 0;
    pid_t session = 0;
};

// Every process the host lists, as /proc/N/stat tells it.
std::vector<ProcessEntry> processes() {
    std::vector<ProcessEntry> list;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", ec)) {
        const std::string name = entry.path().filename().string();
        // Process directories have names of digits alone; /proc holds other entries as well.
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
        const std::string stat = read_proc(entry.path() / "stat");
        // The command name stands in parentheses and may itself hold spaces or a ')', so the
        // fields are taken after the last one: "12 (a) b) S 1 12 12" leaves " S 1 12 12".
        const auto close_paren = stat.rfind(')');
        if (close_paren == std::string::npos) continue;
        std::istringstream fields(stat.substr(close_paren + 1));
        ProcessEntry p;
        long parent = 0, group = 0, session = 0;
        // The parent is read only to step over it to the group and the session.
        if (!(fields >> p.state >> parent >> group >> session)) continue;
        p.pid = static_cast<pid_t>(std::stol(name));
        p.group = static_cast<pid_t>(group);
        p.session = static_cast<pid_t>(session);
        list.push_back(p);
    }
    return list;
}

std::string utf8(char32_t ch) {
    std::string out;
    pf::append_utf8(out, ch);
    return out;
}

// Code page 437 read back from the screen. Worked out apart from the
// platform's own table so that the two check each other: the C library's
// converter for the upper half, the pictures of the control bytes here.
class Cp437Reverse {
public:
    Cp437Reverse() {
        // Entries 0 to 31 stand at their byte value; the last, index 32, is the picture of byte
        // 127.
        const char32_t pictures[33] = {U' ', U'☺', U'☻', U'♥', U'♦', U'♣', U'♠', U'•', U'◘', U'○', U'◙',
                                       U'♂', U'♀', U'♪', U'♫', U'☼', U'►', U'◄', U'↕', U'‼', U'¶', U'§',
                                       U'▬', U'↨', U'↑', U'↓', U'→', U'←', U'∟', U'↔', U'▲', U'▼', U'⌂'};
        // Starts at 1 because the picture of byte 0 is a space, and a space must read back as 32.
        for (int b = 1; b < 32; ++b) map_[pictures[b]] = b;
        map_[pictures[32]] = 127;
        for (int b = 32; b < 127; ++b) map_[static_cast<char32_t>(b)] = b;
        iconv_t cd = iconv_open("UTF-32LE", "CP437");
        // With no converter the lower half still works, and characters of the upper half give -1.
        if (cd == reinterpret_cast<iconv_t>(-1)) return;
        for (int b = 128; b < 256; ++b) {
            char in = static_cast<char>(b);
            char32_t out = 0;
            char* ip = &in;
            char* op = reinterpret_cast<char*>(&out);
            std::size_t il = 1, ol = sizeof out;
            // One byte in gives one UTF-32 unit, written straight into `out`; a byte that does not
            // convert gets no entry.
            if (iconv(cd, &ip, &il, &op, &ol) != static_cast<std::size_t>(-1)) map_[out] = b;
        }
        iconv_close(cd);
    }
    int byte(char32_t ch) const {
        auto it = map_.find(ch);
        return it == map_.end() ? -1 : it->second;
    }

private:
    std::map<char32_t, int> map_;
};

const Cp437Reverse& cp437() {
    // Built on first use and shared by later calls, so the converter is opened once.
    static const Cp437Reverse r;
    return r;
}

// The terminal's colour index back to a PC colour (red and blue change places).
int pc_colour(const VTermColor& c, bool foreground) {
    // Default colours, direct colours and indexes above 15 have no PC colour and give -1.
    if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&c) : VTERM_COLOR_IS_DEFAULT_BG(&c)) return -1;
    if (!VTERM_COLOR_IS_INDEXED(&c)) return -1;
    const int i = c.indexed.idx;
    if (i > 15) return -1;
    // Bits 0 and 2 swap while green and brightness stay: terminal red 1 becomes 4, and bright blue
    // 12 (8 + 4) becomes 9 (8 + 1).
    return (i & 8) | ((i & 1) << 2) | (i & 2) | ((i & 4) >> 2);
}

// The palette entry or the direct colour that the program named.
void palette_or_rgb(const VTermColor& c, bool foreground, int& index, long& rgb) {
    index = -1;
    rgb = -1;
    // Tested first because a default colour also carries an indexed or RGB kind, which would
    // otherwise be reported as if the program had named it.
    if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&c) : VTERM_COLOR_IS_DEFAULT_BG(&c)) return;
    if (VTERM_COLOR_IS_INDEXED(&c)) index = c.indexed.idx;
    // Packed as 0xRRGGBB: red 1, green 2, blue 3 give 0x010203.
    if (VTERM_COLOR_IS_RGB(&c)) rgb = long{c.rgb.red} << 16 | long{c.rgb.green} << 8 | c.rgb.blue;
}

std::vector<std::string> child_environment(const Launch& l) {
    std::map<std::string, std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string kv = *e;
        const auto eq = kv.find('=');
        if (eq != std::string::npos) env[kv.substr(0, eq)] = kv.substr(eq + 1);
    }
    // The order settles conflicts: the inherited values come first, then the removals, then TERM,
    // and `l.env` last, so it can set a removed name again or replace TERM.
    for (const std::string& k : l.unset) env.erase(k);
    env.erase("COLORTERM");   // the colours follow TERM, whatever terminal runs the tests
    env["TERM"] = l.term;
    for (const auto& [k, v] : l.env) env[k] = v;
    std::vector<std::string> out;
    for (const auto& [k, v] : env) out.push_back(k + "=" + v);
    return out;
}

}  // namespace

std::string program_path(const std::string& name) { return std::string(SEVENQ_BIN_DIR) + "/" + name; }

namespace {

// Owns the strings that `argv` and `envp` point into. The string vectors must not change once the
// pointers are taken, and a copy of the object would still point into the original's strings.
struct ChildArgs {
    std::vector<std::string> args, envs;
    std::vector<char*> argv, envp;
    explicit ChildArgs(const Launch& l) : envs(child_environment(l)) {
        args.push_back(l.program);
        args.insert(args.end(), l.args.begin(), l.args.end());
        // Pointers are taken only when `args` is complete, since growing the vector moves the
        // strings, and short ones keep their characters inside the object.
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        for (std::string& e : envs) envp.push_back(e.data());
        envp.push_back(nullptr);
    }
    // In the child: into `cwd` (when given), then the program; 126 or 127
    // when either fails.
    [[noreturn]] void exec(const std::string& cwd) const {
        // The directory changes first, so a relative program path is resolved from `cwd`. Leaving
        // by _exit keeps the child from running the test process's exit handlers or flushing its
        // copied stdio buffers.
        if (!cwd.empty() && chdir(cwd.c_str()) != 0) _exit(126);
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
};

// Follows the shell's convention, so an end by SIGTERM (15) gives 143. A status that is neither an
// exit nor a fatal signal gives -1.
int status_code(int status) {
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return -1;
}

}  // namespace

Detached run_detached(const Launch& l, double seconds) {
    Detached result;
    ChildArgs child(l);
    int out[2], err[2];
    // With close-on-exec the program keeps only the copies that dup2 makes on its standard
    // descriptors, not the original pipe ends.
    if (pipe2(out, O_CLOEXEC) != 0) return result;
    if (pipe2(err, O_CLOEXEC) != 0) {
        close(out[0]);
        close(out[1]);
        return result;
    }
    const pid_t pid = fork();
    if (pid == 0) {
        setsid();   // no controlling terminal: /dev/tty cannot be opened
        const int null = open("/dev/null", O_RDONLY);
        dup2(null, STDIN_FILENO);
        dup2(out[1], STDOUT_FILENO);
        dup2(err[1], STDERR_FILENO);
        child.exec(l.cwd);
    }
    // The parent must drop its write ends, or the pipes would never report end of file and the
    // loop below would run to the deadline.
    close(out[1]);
    close(err[1]);
    // One deadline covers both reading the output and waiting for the exit.
    const double deadline = now() + seconds;
    pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    std::string* sinks[2] = {&result.out, &result.err};
    int open_pipes = 2;
    while (open_pipes > 0 && now() < deadline) {
        // The added millisecond rounds up: with 0.4 ms left, poll would otherwise get 0 and the
        // loop would spin. A timeout or an interrupted poll just goes back to the deadline check.
        if (poll(fds, 2, static_cast<int>((deadline - now()) * 1000) + 1) <= 0) continue;
        for (int i = 0; i < 2; ++i) {
            // A pipe whose writers are gone and whose data is used up may report POLLHUP alone;
            // the read then returns 0 and closes it.
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP))) continue;
            char buf[4096];
            const ssize_t n = read(fds[i].fd, buf, sizeof buf);
            if (n > 0) {
                sinks[i]->append(buf, static_cast<std::size_t>(n));
            } else {
                close(fds[i].fd);
                // poll skips negative descriptors, so the entry can stay in place and `fds` keeps
                // matching `sinks` by index.
                fds[i].fd = -1;
                --open_pipes;
            }
        }
    }
    for (const pollfd& p : fds)
        if (p.fd >= 0) close(p.fd);
    int status = 0;
    while (now() < deadline) {
        if (waitpid(pid, &status, WNOHANG) == pid) {
            result.exit_code = status_code(status);
            return result;
        }
        // With no descriptors, poll is simply a 10 ms sleep between checks.
        poll(nullptr, 0, 10);
    }
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return result;
}

Terminal::Terminal(const Launch& l)
    : rows_(l.rows), cols_(l.cols), honour_resize_(l.honour_resize), utf8_(l.utf8),
      alt_cursor_of_its_own_(l.alt_screen_cursor_of_its_own), in_flight_at_mouse_off_(l.in_flight_at_mouse_off),
      answers_attributes_(l.answers_attributes) {
    vt_ = vterm_new(rows_, cols_);
    vterm_set_utf8(vt_, utf8_ ? 1 : 0);
    vterm_output_set_callback(vt_, on_output, this);
    screen_ = vterm_obtain_screen(vt_);
    // libvterm keeps a separate buffer for the alternate screen only when this is turned on.
    vterm_screen_enable_altscreen(screen_, 1);
    callbacks_.settermprop = on_prop;
    callbacks_.bell = on_bell;
    // The callbacks are set before the reset and the first feed, so mode changes made by either
    // reach on_prop.
    vterm_screen_set_callbacks(screen_, &callbacks_, this);
    fallbacks_.csi = on_csi;
    vterm_screen_set_unrecognised_fallbacks(screen_, &fallbacks_, this);
    vterm_screen_reset(screen_, 1);
    // Interpreted before the program exists, so it starts on a screen and in modes that something
    // else has left behind.
    feed(l.left_by_earlier);

    // Everything the child needs is built before the fork.
    ChildArgs child(l);

    winsize ws{};
    ws.ws_row = static_cast<unsigned short>(rows_);
    ws.ws_col = static_cast<unsigned short>(cols_);
    // The child becomes a session leader with the slave side as its controlling terminal and
    // standard descriptors. The size is passed here so that its first size query is already right.
    pid_ = forkpty(&master_, nullptr, nullptr, &ws);
    if (pid_ == 0) {
        const rlimit no_core{0, 0};   // a test of fatal signals leaves no core file
        setrlimit(RLIMIT_CORE, &no_core);
        if (!l.stdout_path.empty()) {
            const int fd = open(l.stdout_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (fd < 0 || dup2(fd, STDOUT_FILENO) < 0) _exit(126);
        }
        // Leaves stdout as the write end of a pipe without a reader, so writing fails with EPIPE
        // or raises SIGPIPE.
        if (l.stdout_closed) {
            int p[2];
            if (pipe(p) != 0 || dup2(p[1], STDOUT_FILENO) < 0) _exit(126);
            close(p[0]);
            close(p[1]);
        }
        // Closed after the redirections, so the list may also name a descriptor they have just
        // set.
        for (const int fd : l.closed) close(fd);
        child.exec(l.cwd);
    }
    if (pid_ < 0) return;
    // Non-blocking, so pump can read until nothing is left and send can turn to pumping when the
    // input queue is full.
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
    // Kept open so the line modes can be read after the program ends.
    slave_ = open(ptsname(master_), O_RDWR | O_NOCTTY | O_CLOEXEC);
}

Terminal::~Terminal() {
    // After reaping, the kernel may give the number to another process, so nothing is killed then.
    if (pid_ > 0 && !exit_code_) {
        // What the program started (a command in a process group of its
        // own) goes with it: the program leads the terminal's session, and
        // while it is not reaped no other session can have its number.
        for (const ProcessEntry& p : processes())
            if (p.session == pid_ && p.pid != pid_) kill(p.pid, SIGKILL);
        kill(pid_, SIGKILL);
        int status = 0;
        waitpid(pid_, &status, 0);
    }
    if (slave_ >= 0) close(slave_);
    if (master_ >= 0) close(master_);
    if (vt_) vterm_free(vt_);
}

int Terminal::on_prop(VTermProp prop, VTermValue* val, void* self) {
    auto* t = static_cast<Terminal*>(self);
    if (prop == VTERM_PROP_CURSORVISIBLE) t->cursor_visible_ = val->boolean;
    if (prop == VTERM_PROP_ALTSCREEN) t->alt_screen_ = val->boolean;
    if (prop == VTERM_PROP_MOUSE) {
        // Bytes on their way come before the terminal's answer to what
        // follows the switch.
        if (val->number == VTERM_PROP_MOUSE_NONE && t->mouse_mode_ != VTERM_PROP_MOUSE_NONE &&
            !t->in_flight_at_mouse_off_.empty() && t->master_ >= 0) {
            const ssize_t n = write(t->master_, t->in_flight_at_mouse_off_.data(), t->in_flight_at_mouse_off_.size());
            (void)n;
        }
        // Stored after the test above, which needs the old mode: only a change from some reporting
        // to none sends the bytes, and a repeated switch-off sends nothing.
        t->mouse_mode_ = val->number;
    }
    return 1;
}

int Terminal::on_bell(void* self) {
    ++static_cast<Terminal*>(self)->bells_;
    return 1;
}

// Window operations libvterm leaves to its host: CSI 8 ; rows ; cols t.
int Terminal::on_csi(const char* leader, const long args[], int argc, const char* intermed, char command,
                     void* self) {
    auto* t = static_cast<Terminal*>(self);
    // Returning 0 tells libvterm that the sequence was not handled here.
    if (command != 't' || leader != nullptr || intermed != nullptr || argc < 3) return 0;
    if (CSI_ARG(args[0]) != 8 || CSI_ARG_IS_MISSING(args[1]) || CSI_ARG_IS_MISSING(args[2])) return 0;
    // Only noted, because this runs inside libvterm's parser; pump does the resizing once the
    // input is consumed. A request that is not honoured still counts as handled.
    if (t->honour_resize_)
        t->resize_requests_.emplace_back(static_cast<int>(CSI_ARG(args[1])), static_cast<int>(CSI_ARG(args[2])));
    return 1;
}

void Terminal::on_output(const char* bytes, size_t len, void* self) {
    // The terminal's own answers (status reports) go back to the program.
    auto* t = static_cast<Terminal*>(self);
    const std::string_view said(bytes, len);
    // A reply to a device attributes query has the form ESC [ ? ... c. Dropping it imitates a
    // terminal that does not answer such queries.
    const bool attributes = said.starts_with("\x1b[?") && said.ends_with("c");
    if (attributes && !t->answers_attributes_) return;
    // While `answers_` is set, a test is questioning libvterm itself and the reply goes into its
    // string; otherwise it becomes the program's input.
    if (t->answers_) {
        t->answers_->append(bytes, len);
    } else if (t->master_ >= 0) {
        const ssize_t n = write(t->master_, bytes, len);
        (void)n;
    }
}

std::string Terminal::keys_sent_for(VTermKey key) {
    std::string out;
    // Diverts the encoded key, so the program does not see a key press. The pointer must be
    // cleared again, or later replies would go to a dead string.
    answers_ = &out;
    vterm_keyboard_key(vt_, key, VTERM_MOD_NONE);
    answers_ = nullptr;
    return out;
}

// Outside application mode the same key is sent as ESC [ A.
bool Terminal::application_cursor_keys() { return keys_sent_for(VTERM_KEY_UP) == "\x1bOA"; }
bool Terminal::application_keypad() { return keys_sent_for(VTERM_KEY_KP_0) == "\x1bOp"; }

bool Terminal::focus_reporting() {
    std::string report;
    answers_ = &report;
    // libvterm reports the focus only if the program has asked for it, so an empty report means
    // the mode is off.
    vterm_state_focus_in(vterm_obtain_state(vt_));
    answers_ = nullptr;
    return !report.empty();
}

void Terminal::send(std::string_view bytes) {
    std::size_t done = 0;
    // After five seconds the rest of the bytes is dropped, so a program that never reads cannot
    // hang the test.
    const double deadline = now() + 5;
    while (done < bytes.size() && now() < deadline) {
        const ssize_t n = write(master_, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
        } else if (n < 0 && errno != EAGAIN && errno != EINTR) {
            return;
        } else {
            // Pumping also empties the program's output; if it were blocked on writing, it would
            // never get round to reading.
            pump(0.01);   // the program must read before more fits
        }
    }
}

void Terminal::paste(std::string_view bytes) {
    // The start and end marks are sent through on_output only while bracketed paste is on;
    // otherwise the program gets the bare bytes.
    vterm_keyboard_start_paste(vt_);
    send(bytes);
    vterm_keyboard_end_paste(vt_);
}

bool Terminal::bracketed_paste() {
    // libvterm keeps the mode to itself; the start of a paste tells it.
    std::string start;
    answers_ = &start;
    vterm_keyboard_start_paste(vt_);
    answers_ = nullptr;
    return !start.empty();
}

namespace {
// The length of the longest prefix that ends on a character boundary.
std::size_t whole_characters(const std::string& bytes) {
    const std::size_t n = bytes.size();
    for (std::size_t back = 1; back <= 3 && back <= n; ++back) {
        const unsigned char c = static_cast<unsigned char>(bytes[n - back]);
        if ((c & 0xC0) == 0x80) continue;   // a continuation byte: look further back
        const std::size_t need = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        // For 61 C3 the lead byte C3 needs 2 bytes but has 1, so the length is 1. For 61 C3 A9 it
        // is found at `back` 2 and is complete, so all 3 count.
        return need > back ? n - back : n;
    }
    // Reached for empty input, or when the last three bytes are continuation bytes with no lead
    // among them; nothing is then held back.
    return n;
}
}  // namespace

void Terminal::feed(std::string_view bytes) {
    if (!alt_cursor_of_its_own_) {
        vterm_input_write(vt_, bytes.data(), bytes.size());
        return;
    }
    static constexpr std::string_view kOn = "\x1b[?1049h", kOff = "\x1b[?1049l";
    // Bytes held from the previous call go in front, so a switch cut in two is found whole.
    std::string held = std::move(split_switch_);
    held.append(bytes);
    std::string_view rest = held;
    for (;;) {
        // A failed find gives npos, the largest value, so min picks the earlier switch and is npos
        // only when neither is there.
        const std::size_t on = rest.find(kOn), off = rest.find(kOff), at = std::min(on, off);
        if (at == std::string_view::npos) break;
        vterm_input_write(vt_, rest.data(), at);
        if (at == on) {
            // Read after the text before the switch has been interpreted and before the switch
            // itself, so this is the position on leaving the main screen.
            alt_cursor_ = cursor();
        }
        // Both switches are 8 bytes long, so the length of `kOn` serves for either.
        vterm_input_write(vt_, rest.data() + at, kOn.size());
        // Replaces whatever position libvterm restored. The stored one is kept, so a later
        // switch-off without a new switch-on moves there again. Rows and columns count from 0 here
        // and from 1 in the sequence: row 4, column 9 is sent as ESC[5;10H.
        if (at == off && alt_cursor_) {
            const std::string to = "\x1b[" + std::to_string(alt_cursor_->row + 1) + ";" +
                                   std::to_string(alt_cursor_->col + 1) + "H";
            vterm_input_write(vt_, to.data(), to.size());
        }
        rest.remove_prefix(at + kOn.size());
    }
    // A switch cut between two writes waits for its rest.
    std::size_t keep = 0;
    // Tries the longest tail first, at most 7 bytes since a whole switch was handled above. Text
    // ending in ESC[?10 holds back those 5 bytes.
    for (std::size_t n = std::min(rest.size(), kOn.size() - 1); n > 0 && keep == 0; --n)
        if (kOn.substr(0, n) == rest.substr(rest.size() - n) || kOff.substr(0, n) == rest.substr(rest.size() - n)) keep = n;
    vterm_input_write(vt_, rest.data(), rest.size() - keep);
    split_switch_ = std::string(rest.substr(rest.size() - keep));
}

bool Terminal::pump(double seconds) {
    pollfd p{master_, POLLIN, 0};
    // Rounds up to whole milliseconds: 0.0004 s becomes 1 ms, where plain truncation would give 0
    // and make short waits spin.
    const int ms = seconds <= 0 ? 0 : static_cast<int>(seconds * 1000 + 0.999);
    if (poll(&p, 1, ms) <= 0) {
        // `slave_` is held open here, so the master reports no hangup when the program ends; the
        // end is learnt from waitpid.
        reap(WNOHANG);
        return false;
    }
    bool any = false;
    char buf[8192];
    for (;;) {
        const ssize_t n = read(master_, buf, sizeof buf);
        if (n <= 0) break;
        any = true;
        received_.append(buf, static_cast<std::size_t>(n));
        // libvterm shows a character cut between two writes as two wrong
        // ones, so a cut character waits for the rest of its bytes.
        std::string bytes = std::move(split_utf8_);
        bytes.append(buf, static_cast<std::size_t>(n));
        // Without UTF-8 each byte is a character of its own, so nothing waits.
        const std::size_t whole = utf8_ ? whole_characters(bytes) : bytes.size();
        split_utf8_ = bytes.substr(whole);
        feed(std::string_view(bytes).substr(0, whole));
    }
    vterm_screen_flush_damage(screen_);
    // Applied only after all input has been fed, outside libvterm's callbacks. The list is moved
    // out and cleared so that each request is carried out once.
    const auto requests = std::move(resize_requests_);
    resize_requests_.clear();
    for (const auto& [r, c] : requests) resize(r, c);
    // The exit is looked for only when nothing was read, so pending output reaches the screen
    // before the program counts as ended.
    if (!any) reap(WNOHANG);
    return any;
}

bool Terminal::wait_for(const std::function<bool()>& ready, double seconds) {
    const double deadline = now() + seconds;
    for (;;) {
        // Checked before the time, so a condition that already holds succeeds even with zero
        // seconds. Pumping goes in slices of at most 50 ms because some conditions, such as a
        // stopped program or a line in a log file, cause no terminal output to wake poll.
        if (ready()) return true;
        const double left = deadline - now();
        if (left <= 0) return false;
        // A program that has ended writes no more once its output is read.
        if (!pump(std::min(left, 0.05)) && exited()) return ready();
    }
}

// Rows are joined by newlines with trailing spaces cut, so text that runs over a row's end matches
// only if it contains the newline.
bool Terminal::wait_text(std::string_view text, double seconds) {
    return wait_for([&] { return screen_text().find(text) != std::string::npos; }, seconds);
}

bool Terminal::wait_row(int row, std::string_view text, double seconds) {
    return wait_for([&] { return row_text(row).find(text) != std::string::npos; }, seconds);
}

ScreenCell Terminal::cell(int row, int col) const {
    ScreenCell out;
    VTermScreenCell c{};
    // A position off the screen gives a default ScreenCell.
    if (!vterm_screen_get_cell(screen_, VTermPos{row, col}, &c)) return out;
    // A cell never written holds 0 and reads as a space. Of a character with combining marks, only
    // the first code point is kept.
    out.ch = c.chars[0] ? static_cast<char32_t>(c.chars[0]) : U' ';
    out.text = utf8(out.ch);
    out.cp437 = cp437().byte(out.ch);
    out.fg = pc_colour(c.fg, true);
    out.bg = pc_colour(c.bg, false);
    palette_or_rgb(c.fg, true, out.fg_index, out.fg_rgb);
    palette_or_rgb(c.bg, false, out.bg_index, out.bg_rgb);
    out.blink = c.attrs.blink;
    out.bold = c.attrs.bold;
    out.reverse = c.attrs.reverse;
    return out;
}

std::string Terminal::row_text(int row) const {
    std::string out;
    for (int c = 0; c < cols_; ++c) out += cell(row, c).text;
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

std::string Terminal::row_bytes(int row) const {
    std::string out;
    for (int c = 0; c < cols_; ++c) {
        // Nothing is trimmed, so the byte index equals the column. A character outside code page
        // 437 shows as '?', the same as a real question mark.
        const int b = cell(row, c).cp437;
        out += b < 0 ? '?' : static_cast<char>(b);
    }
    return out;
}

std::string Terminal::screen_text() const {
    std::string out;
    for (int r = 0; r < rows_; ++r) {
        if (r) out += '\n';
        out += row_text(r);
    }
    return out;
}

VTermPos Terminal::cursor() const {
    VTermPos p{};
    vterm_state_get_cursorpos(vterm_obtain_state(vt_), &p);
    return p;
}

int Terminal::cursor_row() const { return cursor().row; }
int Terminal::cursor_col() const { return cursor().col; }

void Terminal::resize(int rows, int cols) {
    rows_ = rows;
    cols_ = cols;
    // libvterm gets the new size before the kernel does, so what the program redraws on the signal
    // lands on a screen of the right size. The kernel sends no signal if the size is unchanged.
    vterm_set_size(vt_, rows, cols);
    winsize ws{};
    ws.ws_row = static_cast<unsigned short>(rows);
    ws.ws_col = static_cast<unsigned short>(cols);
    ioctl(master_, TIOCSWINSZ, &ws);   // the kernel sends SIGWINCH
}

// Works like Ctrl-S and Ctrl-Q: while output is stopped, the program's writes to the terminal
// block.
void Terminal::stop_output(bool stop) { tcflow(slave_, stop ? TCOOFF : TCOON); }

bool Terminal::waits_to_write() const { return waits_on_one_descriptor(); }

int Terminal::unread_input() const {
    int n = 0;
    // Counts bytes sent to the program that it has not read yet; in canonical mode only finished
    // lines count. A failed query gives -1.
    return ioctl(slave_, FIONREAD, &n) == 0 ? n : -1;
}

bool Terminal::waits_on_one_descriptor() const {
    // The number, then the arguments; a poll's second is its descriptor count.
    std::istringstream call(read_proc("/proc/" + std::to_string(pid_) + "/syscall"));
    long number = -1;
    std::string fds, count;
    // A process that is not blocked shows the word "running" in place of a number, so the parse
    // fails and the answer is false.
    if (!(call >> number >> fds >> count)) return false;
#ifdef SYS_poll
    // Arguments are printed in hex, so "0x1" means one descriptor. The guard is there because some
    // architectures have no poll call, only ppoll.
    if (number == SYS_poll) return std::stol(count, nullptr, 16) == 1;
#endif
    return number == SYS_ppoll && std::stol(count, nullptr, 16) == 1;
}

void Terminal::hang_up() {
    if (master_ < 0) return;
    close(master_);
    // With -1 the destructor does not close it twice, the callbacks stop writing, and poll ignores
    // it, so pump goes on as a timed sleep that still reaps.
    master_ = -1;
}

void Terminal::signal(int sig) {
    // Goes to the program alone, not to its process group.
    if (pid_ > 0 && !exit_code_) kill(pid_, sig);
}

void Terminal::reap(int options) {
    if (pid_ <= 0 || exit_code_) return;
    int status = 0;
    // Asks for stops and continues too, so `stopped_` follows job control. A result of 0 means no
    // change; only a real end sets `exit_code_`, after which waitpid is not called again.
    const pid_t r = waitpid(pid_, &status, options | WUNTRACED | WCONTINUED);
    if (r != pid_) return;
    if (WIFEXITED(status) || WIFSIGNALED(status)) exit_code_ = status_code(status);
    else if (WIFSTOPPED(status)) stopped_ = true;
    else if (WIFCONTINUED(status)) stopped_ = false;
}

std::optional<int> Terminal::wait_exit(double seconds) {
    // The result is not needed: a program still running when time is up leaves the returned value
    // empty.
    wait_for([&] { return exited(); }, seconds);
    pump(0);   // the last of the output
    return exit_code_;
}

bool Terminal::wait_stopped(double seconds) {
    return wait_for([&] { return stopped_; }, seconds);
}

bool Terminal::tty_mode(unsigned flag) const {
    termios t{};
    if (tcgetattr(slave_, &t) != 0) return false;
    return (t.c_lflag & flag) != 0;
}

bool Terminal::tty_canonical() const { return tty_mode(ICANON); }
bool Terminal::tty_echo() const { return tty_mode(ECHO); }

bool Terminal::tty_key_mode() const {
    termios t{};
    if (tcgetattr(slave_, &t) != 0) return false;
    // True when keys arrive at once and unechoed while the interrupt key still raises a signal:
    // ISIG alone is not enough, as its character can be disabled.
    return (t.c_lflag & (ICANON | ECHO)) == 0 && (t.c_lflag & ISIG) != 0 && t.c_cc[VINTR] != _POSIX_VDISABLE;
}

void Terminal::set_line_input() {
    termios t{};
    // Acts through the harness's own slave descriptor, so it changes the line modes without the
    // program taking part.
    if (tcgetattr(slave_, &t) != 0) return;
    t.c_lflag |= ICANON | ECHO;
    tcsetattr(slave_, TCSANOW, &t);
}

Launch with_ignored(Launch l, const std::string& signal_names) {
    // The program becomes $0 and its arguments "$@", so they need no quoting. An ignored signal
    // stays ignored across exec, unlike a handler, and exec lets the program keep the shell's
    // process number.
    l.args.insert(l.args.begin(), {"-c", "trap '' " + signal_names + "; exec \"$0\" \"$@\"", l.program});
    l.program = "/bin/sh";
    return l;
}

Launch under_shell(Launch l) {
    // Here the program is a child of the shell, which prints its status, such as "<ended 0". The
    // sleep then takes the shell's place and keeps the session alive, so the terminal can be
    // examined afterwards.
    l.args.insert(l.args.begin(), {"-c", "\"$0\" \"$@\"; echo \"<ended $?\"; exec sleep 600", l.program});
    l.program = "/bin/sh";
    return l;
}

std::optional<pid_t> child_of(pid_t shell) {
    const std::string list = "/proc/" + std::to_string(shell) + "/task/" + std::to_string(shell) + "/children";
    std::istringstream in(read_proc(list));
    long pid = 0;
    // Takes the first child listed; an unreadable or empty list gives no value.
    if (!(in >> pid) || pid <= 0) return std::nullopt;
    return static_cast<pid_t>(pid);
}

std::vector<pid_t> live_processes_of_group(pid_t group) {
    std::vector<pid_t> live;
    // A zombie (Z) or dead (X) process keeps its group number but no longer runs, so it is left
    // out.
    for (const ProcessEntry& p : processes())
        if (p.group == group && p.state != 'Z' && p.state != 'X') live.push_back(p.pid);
    return live;
}

// An empty result means that none of the checked modes is left changed; otherwise each one adds
// its own phrase.
std::string modes_not_given_back(Terminal& t) {
    std::string out;
    if (!t.tty_canonical()) out += "no line input; ";
    if (!t.tty_echo()) out += "no echo; ";
    if (!t.cursor_visible()) out += "cursor hidden; ";
    if (t.mouse_mode() != VTERM_PROP_MOUSE_NONE) out += "mouse reporting on; ";
    if (t.bracketed_paste()) out += "bracketed paste on; ";
    if (t.alt_screen()) out += "alternate screen; ";
    return out;
}

std::string region_or_origin_left(Terminal& t) {
    std::string out;
    // The cursor is saved here and restored at the end, so the check does not move it for later
    // tests.
    t.write_as_program("\x1b" "7");
    // From each row, as far up and down as the cursor goes: a region stops
    // it at a margin; the origin mode puts row 1 at the region's top.
    for (int row = 0; row < t.rows() && out.empty(); ++row) {
        t.write_as_program("\x1b[" + std::to_string(row + 1) + ";1H");
        // If origin mode is on and the region starts at row 5, asking for row 1 lands on index 4
        // and gives "origin mode (row 1 is 5)". The later checks run only while `out` is empty, so
        // the first finding stands.
        if (t.cursor_row() != row) out = "origin mode (row " + std::to_string(row + 1) + " is " + std::to_string(t.cursor_row() + 1) + ")";
        t.write_as_program("\x1b[999B");
        if (out.empty() && t.cursor_row() != t.rows() - 1) out = "a scroll region ending at row " + std::to_string(t.cursor_row() + 1);
        t.write_as_program("\x1b[999A");
        if (out.empty() && t.cursor_row() != 0) out = "a scroll region starting at row " + std::to_string(t.cursor_row() + 1);
    }
    t.write_as_program("\x1b" "8");
    return out;
}

std::filesystem::path make_temp_dir() {
    // Must be a writable array, because mkdtemp replaces the X's in place.
    char pattern[] = "/tmp/7qXXXXXX";
    const char* made = ::mkdtemp(pattern);
    if (!made) throw std::runtime_error(std::string("mkdtemp: ") + std::strerror(errno));
    return made;
}

RecordingComspec::RecordingComspec() {
    dir_ = make_temp_dir();
    log_ = dir_ / "commands.log";
    comspec_ = dir_ / "comspec.sh";
    // The script logs its second argument as one line: called with /c and dir, it appends "dir".
    // The temporary stream closes at the end of the statement, so the script is complete on disk
    // before it can be run.
    std::ofstream(comspec_) << "#!/bin/sh\nprintf '%s\\n' \"$2\" >> '" << log_.string() << "'\n";
    std::filesystem::permissions(comspec_, std::filesystem::perms::owner_all);
}

RecordingComspec::~RecordingComspec() {
    std::error_code ec;
    // The error code form keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(dir_, ec);
}

std::vector<std::string> RecordingComspec::commands() const {
    std::vector<std::string> lines;
    // Before the first command there is no log file, and the list is simply empty.
    std::ifstream in(log_);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

bool RecordingComspec::wait_commands(Terminal& t, std::size_t count) const {
    // Pumps the terminal while it waits, so the program is not held up by unread output; more
    // commands than `count` also satisfy it.
    return t.wait_for([&] { return commands().size() >= count; });
}

}  // namespace e2e
