// The terminal backend: mirrors the screen on the host terminal and decodes
// its input. The terminal (/dev/tty) is opened only when the program takes
// the screen; until then console text keeps going to standard output.
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <optional>
#include <string>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include "platform/host/host.h"
#include "platform/pc/mouse.h"
#include "platform/pc/screen.h"
#include "platform/pc/settings.h"
#include "platform/pc/signals.h"
#include "platform/pc/system.h"
#include "platform/host/term_charset.h"
#include "platform/host/term_info.h"
#include "platform/host/term_keys.h"
#include "platform/host/term_mirror.h"
#include "platform/host/term_pointer.h"
#include "platform/pc/write_all.h"

namespace pf {

namespace {

// What the signal handlers need to give the terminal back. It stands for
// the terminal itself, so there is one: the terminal is opened and its modes
// found at start are kept here when the program starts, the strings the
// handlers send are built before the screen is taken, and every change to
// them is made with the signals held.
struct TtyState {
    int fd = -1;
    int wake_write = -1;         // self-pipe: wakes the poll after a signal
    termios saved{};             // the modes found at start
    termios raw{};
    char leave[256] = {};        // restores the terminal's normal modes
    std::size_t leave_len = 0;
    char enter[256] = {};        // takes the modes back
    std::size_t enter_len = 0;
    char quiet[64] = {};         // stops the terminal's reports (see drop_replies)
    std::size_t quiet_len = 0;
    char size_back[32] = {};     // asks for the window's size before the program's asking; empty while none was asked
    std::size_t size_back_len = 0;
    int asked_rows = 0;          // the size last asked for
    int asked_cols = 0;
    bool stop_outright = false;  // our group leads the session: SIGSTOP for a stop
    int stalled_ms = 1000;       // how long a terminal may take no output (see send_bounded)
    int reply_ms = 1000;         // how long the terminal's answer may take (see drop_replies)
    sigset_t endings{};          // the signals that end the program on request (see send_held)
    volatile sig_atomic_t opened = 0;     // the screen is taken and not yet given back
    volatile sig_atomic_t active = 0;     // modes are ours (not released, not shut down)
    volatile sig_atomic_t resized = 0;
    volatile sig_atomic_t read_since_taken = 0;   // the program has read input since it took the modes
    volatile sig_atomic_t unanswered = 0;          // the terminal took a request and gave no answer in time
    volatile sig_atomic_t continued = 0;
    volatile sig_atomic_t continues = 0;   // SIGCONT handlings so far
};
TtyState g_tty;

void wake() {
    if (g_tty.wake_write < 0) return;
    const char c = 1;
    const ssize_t n = ::write(g_tty.wake_write, &c, 1);
    (void)n;
}

// Signal-safe. The modes' bytes, sent where the terminal may have stopped
// taking output (its output stopped, a reader that hangs): a handler never
// waits on it for ever. A terminal that takes nothing for a while loses
// what is still queued for it (the rest of a frame), so these bytes are
// the ones it reads when it goes on, where there is room for them.
bool send_bounded(std::string_view bytes) {
    if (write_all_within(g_tty.fd, bytes, g_tty.stalled_ms)) return true;
    if (errno != ETIMEDOUT) return false;
    ::tcflush(g_tty.fd, TCOFLUSH);
    return write_all_within(g_tty.fd, bytes, 0);
}

// Signal-safe. The program's own sends: their waits for the terminal let
// an ending signal in, also where the program holds the signals, so a
// terminal that takes no more output cannot hold off the ending; the
// handler gives the terminal back from whatever state it finds.
bool send_held(std::string_view bytes) { return write_all_letting_in(g_tty.fd, bytes, g_tty.endings); }

bool send_from(bool from_handler, std::string_view bytes) {
    return from_handler ? send_bounded(bytes) : send_held(bytes);
}

// Where a primary device attributes answer (ESC [ ? digits and ; ... c)
// ends in what the terminal sends, one byte at a time.
class AnswerEnd {
public:
    bool take(unsigned char c) {
        if (c == 0x1B) {
            step_ = 1;
        } else if (step_ == 1) {
            step_ = c == '[' ? 2 : 0;
        } else if (step_ == 2) {
            step_ = c == '?' ? 3 : 0;
        } else if (step_ == 3) {
            if (c == 'c') {
                step_ = 0;
                return true;
            }
            if (!(c == ';' || (c >= '0' && c <= '9'))) step_ = 0;
        }
        return false;
    }

private:
    int step_ = 0;
};

// Signal-safe. Reports that the terminal sent before it took their end
// (mouse motion on its way) would reach whoever reads the terminal next, a
// command or the shell, as typed text. With the reports off, the terminal
// is asked for its attributes, which it answers after all it sent before:
// what comes until the answer is dropped, read a byte at a time so that
// nothing after it is taken. The line modes are still raw, so every byte
// can be read as it comes. Where the program has read no input since it
// took the modes (one command right after another), what waits is typed
// ahead for the next command, and stays. A terminal that does not answer
// (or takes no output) holds this for a short while at most, and one
// that took the request and let the while pass is not asked again (its
// answer, if it ever comes, would be the next reader's); while the
// program waits, an ending signal may come in, as during its sends.
void drop_replies(bool from_handler) {
    if (!send_from(from_handler, std::string_view(g_tty.quiet, g_tty.quiet_len)) || !g_tty.read_since_taken ||
        g_tty.unanswered)
        return;
    // The primary device attributes request, which terminals answer.
    if (!send_from(from_handler, "\x1b[c")) return;
    timespec start{};
    ::clock_gettime(CLOCK_MONOTONIC, &start);
    sigset_t mask;
    ::pthread_sigmask(SIG_BLOCK, nullptr, &mask);
    for (int sig = 1; sig < NSIG; ++sig)
        if (sigismember(&g_tty.endings, sig) == 1) sigdelset(&mask, sig);
    AnswerEnd answer;
    for (;;) {
        timespec now{};
        ::clock_gettime(CLOCK_MONOTONIC, &now);
        const long waited = (now.tv_sec - start.tv_sec) * 1000 + (now.tv_nsec - start.tv_nsec) / 1000000;
        if (waited >= g_tty.reply_ms) {
            int queued = 0;
            if (::ioctl(g_tty.fd, TIOCOUTQ, &queued) == 0 && queued == 0) g_tty.unanswered = 1;
            return;
        }
        const long left = g_tty.reply_ms - waited;
        const timespec wait{left / 1000, (left % 1000) * 1000000};
        pollfd p{g_tty.fd, POLLIN, 0};
        const int n = from_handler ? ::ppoll(&p, 1, &wait, nullptr) : ::ppoll(&p, 1, &wait, &mask);
        if (n == 0 || (n < 0 && errno == EINTR)) continue;   // the time is looked at again
        if (n < 0 || (p.revents & (POLLERR | POLLHUP | POLLNVAL))) return;
        unsigned char c = 0;
        const ssize_t got = ::read(g_tty.fd, &c, 1);
        if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (got <= 0) return;
        if (answer.take(c)) return;
    }
}

// Signal-safe: only writes and terminal calls that do not wait for the
// output to drain, which a stalled terminal would never let happen. With
// `ours` (the program's modes are on, its reports among them), the
// reports on their way are dropped first. The line modes change then,
// before the bytes, so an ending that comes while the bytes wait still
// finds them given back. From a handler the wait for the terminal is
// bounded; the program's own steps wait as every draw does.
void give_back_modes(bool from_handler, bool ours) {
    if (ours) drop_replies(from_handler);
    ::tcsetattr(g_tty.fd, TCSANOW, &g_tty.saved);
    send_from(from_handler, std::string_view(g_tty.leave, g_tty.leave_len));
}

// Signal-safe: at the end, the window asked back to the size it had
// before the program asked it for another, where it got that; one the
// user has sized since keeps the user's size.
void give_back_size(bool from_handler) {
    if (!g_tty.size_back_len) return;
    winsize ws{};
    if (::ioctl(g_tty.fd, TIOCGWINSZ, &ws) != 0 || ws.ws_row != g_tty.asked_rows || ws.ws_col != g_tty.asked_cols)
        return;
    send_from(from_handler, std::string_view(g_tty.size_back, g_tty.size_back_len));
}

void take_modes(bool from_handler) {
    ::tcsetattr(g_tty.fd, TCSANOW, &g_tty.raw);
    send_from(from_handler, std::string_view(g_tty.enter, g_tty.enter_len));
}

// Signal-safe: another process group holds the terminal (the shell above,
// this program running in the background): its modes and screen are that
// group's, not this program's to give back.
bool terminal_held_elsewhere() {
    const pid_t front = ::tcgetpgrp(g_tty.fd);
    return front > 0 && front != ::getpgrp();
}

// Any signal that ends the program: the command in front is ended first,
// the files still being written are put back as they were, then the
// terminal is given back, released or not (whatever part of the
// program changed its modes), then the program ends as the signal ends it.
// Ended in the background, it leaves the terminal as the one in front has it.
void on_end(int sig) {
    signals::end_running_command(sig);
    // Not after a fault, where what the undo reads may be what went wrong.
    if (!signals::is_fault(sig)) signals::undo_at_ending();
    if (g_tty.opened && !terminal_held_elsewhere()) {
        give_back_modes(true, g_tty.active);
        give_back_size(true);
    }
    signals::end_as(sig);
}

void on_continue(int);

void on_stop(int) {
    const int saved_errno = errno;
    // Nothing is read here: what is typed after Ctrl-Z is for the shell,
    // or for the program again where the stop never comes.
    if (g_tty.active) give_back_modes(true, false);
    const sig_atomic_t continues = g_tty.continues;
    // A session leader has no job-control shell above it that would see a
    // SIGTSTP stop (the kernel drops it for an orphaned group): stop outright.
    if (g_tty.stop_outright) {
        ::raise(SIGSTOP);
    } else {
        signals::raise_default(SIGTSTP);
        struct sigaction sa {};
        sa.sa_handler = on_stop;
        sa.sa_flags = SA_RESTART;
        ::sigaction(SIGTSTP, &sa, nullptr);
    }
    // Continued, the SIGCONT handler has run by now. Where it has not, the
    // stop never came (the kernel drops it for a group whose parent has
    // gone, where no job-control shell could continue it) or SIGCONT is
    // ignored: the program goes on, so its modes and screen come back.
    if (g_tty.continues == continues) on_continue(SIGCONT);
    errno = saved_errno;
}

void on_continue(int) {
    const int saved_errno = errno;
    if (g_tty.active) take_modes(true);
    g_tty.continues = g_tty.continues + 1;
    g_tty.continued = 1;
    wake();
    errno = saved_errno;
}

void on_resize(int) {
    const int saved_errno = errno;
    g_tty.resized = 1;
    wake();
    errno = saved_errno;
}

struct Handler {
    int sig;
    void (*run)(int);
};
constexpr Handler kJobHandlers[] = {{SIGTSTP, on_stop}, {SIGCONT, on_continue}, {SIGWINCH, on_resize}};

// The program's actions: an ending, a write to a closed pipe, the job
// control signals. Made once, before the handlers go in.
struct Actions {
    struct sigaction end {};
    struct sigaction pipe {};
    struct sigaction job[std::size(kJobHandlers)] {};
};
Actions g_actions;

// The stack the ending handler runs on: a program whose own stack has run
// out (a fault of runaway recursion) still gives the terminal back.
alignas(64) char g_handler_stack[64 * 1024];

void set_handler_stack() {
    stack_t st{};
    st.ss_sp = g_handler_stack;
    st.ss_size = sizeof g_handler_stack;
    st.ss_flags = 0;
    ::sigaltstack(&st, nullptr);
}

const struct sigaction* action_for(int sig) {
    if (sig == SIGPIPE) return &g_actions.pipe;
    for (std::size_t i = 0; i < std::size(kJobHandlers); ++i)
        if (kJobHandlers[i].sig == sig) return &g_actions.job[i];
    for (int e : signals::ending())
        if (e == sig) return &g_actions.end;
    return nullptr;
}

// Handlers go only where the caller did not ask for the signal to be
// ignored; each goes in as the action found at start is read.
void install_handlers() {
    g_tty.stop_outright = ::getpgrp() == ::getsid(0);
    // Tests shorten the wait for a stalled terminal.
    const std::string stalled = setting("TEST_STALLED_TERMINAL_MS");
    if (!stalled.empty()) g_tty.stalled_ms = std::clamp(std::atoi(stalled.c_str()), 0, g_tty.stalled_ms);
    // And the wait for the terminal's answer (a terminal that gives none).
    const std::string reply = setting("TEST_REPLY_WAIT_MS");
    if (!reply.empty()) g_tty.reply_ms = std::clamp(std::atoi(reply.c_str()), 1, g_tty.reply_ms);
    struct sigaction& sa = g_actions.end;
    // One ending at a time; SIGTTOU held, so a background group still
    // gives the modes back.
    sigemptyset(&sa.sa_mask);
    signals::add_requests(sa.sa_mask);
    for (const Handler& h : kJobHandlers) sigaddset(&sa.sa_mask, h.sig);
    sigaddset(&sa.sa_mask, SIGTTOU);
    sa.sa_handler = on_end;
    sa.sa_flags = SA_RESETHAND | SA_ONSTACK;
    set_handler_stack();
    sigemptyset(&g_tty.endings);
    signals::add_requests(g_tty.endings);
    // A write to a closed pipe is a failed write, not the end.
    sigemptyset(&g_actions.pipe.sa_mask);
    g_actions.pipe.sa_handler = SIG_IGN;
    g_actions.pipe.sa_flags = 0;
    for (std::size_t i = 0; i < std::size(kJobHandlers); ++i) {
        sigemptyset(&g_actions.job[i].sa_mask);
        g_actions.job[i].sa_handler = kJobHandlers[i].run;
        g_actions.job[i].sa_flags = SA_RESTART;
    }
    signals::record_start(action_for);
}

// The actions found at start back, but SIGPIPE: it stays ignored to the
// end, as the last output may still go to a closed pipe.
void restore_handlers() {
    for (int sig : signals::ending()) signals::restore_start_action(sig);
    for (const Handler& h : kJobHandlers) signals::restore_start_action(h.sig);
}

void store(char* dst, std::size_t cap, std::size_t& len, const std::string& s) {
    len = std::min(cap, s.size());
    std::memcpy(dst, s.data(), len);
}

// Terminal size in cells; a terminal that does not say is taken as 80 x 24.
void terminal_size(int fd, int& rows, int& cols) {
    winsize ws{};
    rows = 24;
    cols = 80;
    if (::ioctl(fd, TIOCGWINSZ, &ws) != 0) return;
    if (ws.ws_row > 0) rows = ws.ws_row;
    if (ws.ws_col > 0) cols = ws.ws_col;
}

// In the order of the setting's words.
constexpr Adapter kAdapters[] = {Adapter::MDA, Adapter::CGA, Adapter::EGA, Adapter::VGA};

// The class of the terminal's height, or the forced one where it is no
// higher: a forced class never brings a mode taller than the terminal, as
// a card without that mode has none.
Adapter adapter_for(int term_rows) {
    const Adapter tallest = term_rows >= 50 ? Adapter::VGA : term_rows >= 43 ? Adapter::EGA : Adapter::CGA;
    const int forced = setting_word("ADAPTER", kAdapterWords);
    if (forced >= 0 && static_cast<int>(kAdapters[forced]) < static_cast<int>(tallest)) return kAdapters[forced];
    return tallest;
}

class TerminalBackend;
TerminalBackend* g_active = nullptr;
void shutdown_at_exit();

class TerminalBackend : public Backend {
public:
    TerminalBackend(Place place, bool mouse, term::ColourDepth depth)
        : home_(place), place_(Place::Primary), mouse_(mouse) {
        mirror_.set_colour_depth(depth);
        mirror_.set_charset(term::host_charset());
    }
    ~TerminalBackend() override {
        shutdown();
        if (g_active == this) g_active = nullptr;
    }

    bool wait_input(double seconds, std::deque<Event>& out) override;
    void present() override;
    void bell() override { bell_ = true; }
    void release() override;
    void reclaim() override;
    void set_place(Place place) override;
    void shutdown() override;
    double monotonic() override { return real_monotonic(); }
    double seconds_since_midnight() override { return real_seconds_since_midnight(); }
    void sleep(double seconds) override;
    void write_stdout(std::string_view text) override {
        if (!write_all(STDOUT_FILENO, text)) note_stdout_failure(errno);
    }
    // Asked before every console print: the answer is the host's once, as
    // nothing of the program moves its standard output.
    bool stdout_redirected() override {
        if (!stdout_redirected_) stdout_redirected_ = !::isatty(STDOUT_FILENO);
        return *stdout_redirected_;
    }
    void screen_taken() override { open_terminal(); }
    bool input_gone() override { return gone_; }

private:
    std::optional<bool> stdout_redirected_;
    void open_terminal();
    void build_mode_strings();
    void send(const std::string& s) { send_held(s); }
    term::View view();
    void request_size();
    // Moves the terminal's cursor to the program's cursor row, at `col`.
    std::string cursor_to(int col);
    // Handle what the signal handlers flagged; true when the size changed.
    bool after_signals();
    bool read_input(std::deque<Event>& out);
    void adjust_mouse_events(std::deque<Event>& out, std::size_t from);
    bool poll_once(double seconds, bool want_tty, std::deque<Event>& out, bool& tty_gone);

    Place home_;               // the screen the program works on
    Place place_;              // the screen the terminal shows now
    bool mouse_;
    bool opened_ = false;
    bool failed_ = false;
    bool released_ = false;
    bool done_ = false;
    bool gone_ = false;        // the terminal hung up: its reads end at once
    bool bell_ = false;
    int term_rows_ = 24;
    int term_cols_ = 80;
    int requested_rows_ = 0;   // screen rows a resize was last asked for
    bool size_unknown_ = false;   // the size may have changed with no SIGWINCH to the program
    int wake_read_ = -1;
    double esc_deadline_ = 0;
    double esc_delay_ = esc_delay_ms() / 1000.0;   // the Esc delay in force
    term::KeyDecoder decoder_;
    term::PointerMap pointer_;
    term::Mirror mirror_;
};

void shutdown_at_exit() {
    if (g_active) g_active->shutdown();
}

// No autowrap: the last cell of a row never scrolls. Bracketed paste: the
// terminal marks pasted text, so a pasted line end is not Enter.
std::string modes_on(bool mouse) {
    std::string s = "\x1b[?7l\x1b[?2004h";
    if (mouse) s += "\x1b[?1003h\x1b[?1006h";
    return s;
}

// The second character set back to ASCII too: the mirror keeps its line
// drawing there under an 8-bit locale, and sets it again as it repaints.
std::string modes_off(bool mouse) {
    std::string s = "\x1b[0m\x1b)B";
    if (mouse) s += "\x1b[?1006l\x1b[?1003l";
    return s + "\x1b[?2004l\x1b[?7h\x1b[?25h";
}

// What another program run from ours may have left that changes where and
// how our output lands: a scroll region, origin and insert modes, another
// character set in the first two (the mirror's line drawing stands in the
// second under an 8-bit locale), application cursor keys and keypad, mouse
// reports the program does not read; and key and focus reports that would
// hide Esc, Ctrl and Alt keys from us and from the shell after us (xterm's
// modifyOtherKeys back to the terminal's own setting, the kitty keyboard
// protocol's flags off). Sent before the program's own modes; never a full
// reset, which would clear the scrollback. Taking away the margins and the
// origin mode homes the cursor: `keep_cursor` saves and restores it around
// them, for where nothing is drawn after (a terminal's restore also brings
// back the origin mode it saved, which with no margins moves nothing). The
// kitty reset stands inside too: a terminal that took it for the SCO
// cursor restore would move the cursor.
std::string soft_reset(bool mouse, bool keep_cursor) {
    std::string s = "\x1b[r\x1b[?6l\x1b[=0;1u";
    if (keep_cursor) s = "\x1b" "7" + s + "\x1b" "8";
    s += "\x1b[4l\x1b(B\x1b)B\x0f\x1b[?1l\x1b>\x1b[?1000l\x1b[?1002l\x1b[?1005l\x1b[?1015l\x1b[?1004l\x1b[>4m";
    if (!mouse) s += "\x1b[?1003l\x1b[?1006l";
    return s;
}

// The primary screen back, whichever screen another program left shown,
// with the terminal's cursor where it is on the primary screen: leaving
// the alternate screen restores the cursor the terminal last saved. A
// terminal whose alternate screen keeps a saved cursor of its own (tmux)
// brings back the one from the last switch to it, even on the primary
// screen; the cursor saved just before comes back after it.
constexpr const char* kBackToPrimary = "\x1b" "7\x1b[?1049l\x1b" "8";

// The strings the signal handlers send, for the screen shown now. Called
// with the signals held. Taking the modes, at start and after a stop,
// also clears what an earlier program (or one run while the program was
// stopped) left, before the program's first frame: a frame in a scroll
// region and origin mode would land in the wrong rows. The program's own
// screen is drawn whole after it, so only a hidden one keeps the cursor.
void TerminalBackend::build_mode_strings() {
    const bool alt = place_ == Place::Alternate;
    const std::string enter = (alt ? "\x1b[?1049h" : "") + soft_reset(mouse_, place_ != home_) + modes_on(mouse_);
    const std::string leave = modes_off(mouse_) + (alt ? "\x1b[?1049l" : kBackToPrimary) +
                              soft_reset(mouse_, true) + (alt ? "" : "\r\n");
    store(g_tty.enter, sizeof g_tty.enter, g_tty.enter_len, enter);
    store(g_tty.leave, sizeof g_tty.leave, g_tty.leave_len, leave);
    store(g_tty.quiet, sizeof g_tty.quiet, g_tty.quiet_len, modes_off(mouse_));
}

void TerminalBackend::open_terminal() {
    if (opened_ || failed_ || done_) return;
    int pipefd[2];
    if (g_tty.fd < 0 || ::pipe2(pipefd, O_NONBLOCK | O_CLOEXEC) != 0) {
        failed_ = true;
        return;
    }
    const signals::Held held;
    wake_read_ = pipefd[0];
    g_tty.wake_write = pipefd[1];
    termios raw = g_tty.saved;
    raw.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
    raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | IEXTEN);
    // ISIG stays for Ctrl-Z; Ctrl-C and Ctrl-\ are keys, as on the PC.
    raw.c_cc[VINTR] = _POSIX_VDISABLE;
    raw.c_cc[VQUIT] = _POSIX_VDISABLE;
    raw.c_cflag |= CS8;
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    g_tty.raw = raw;
    place_ = home_;
    build_mode_strings();
    terminal_size(g_tty.fd, term_rows_, term_cols_);
    opened_ = true;
    g_active = this;
    static bool at_exit_set = false;
    if (!at_exit_set) {
        std::atexit(shutdown_at_exit);
        at_exit_set = true;
    }
    g_tty.opened = 1;
    g_tty.active = 1;
    take_modes(false);
    mirror_.invalidate();
}

term::View TerminalBackend::view() {
    const Screen& s = screen();
    term::View v;
    v.term_rows = term_rows_;
    v.term_cols = term_cols_;
    v.first_row = term::first_row_shown(s.rows(), term_rows_, s.cursor_row());
    if (mouse::visible()) {
        v.pointer_row = mouse::cell_row();
        v.pointer_col = mouse::cell_col();
    }
    return v;
}

std::string TerminalBackend::cursor_to(int col) {
    const int row = std::clamp(screen().cursor_row() - view().first_row, 0, term_rows_ - 1);
    return "\x1b[" + std::to_string(row + 1) + ';' + std::to_string(col + 1) + 'H';
}

// xterm's window operation: the text area to `rows` by `cols` cells.
std::string size_request(int rows, int cols) {
    return "\x1b[8;" + std::to_string(rows) + ';' + std::to_string(cols) + 't';
}

// The request only ever widens or heightens the window: a terminal that is
// too narrow but taller than the screen keeps its height.
void TerminalBackend::request_size() {
    const int rows = screen().rows();
    if (term_rows_ >= rows && term_cols_ >= kColumns) return;
    if (requested_rows_ == rows) return;
    requested_rows_ = rows;
    const signals::Held held;
    // The size to go back to is the one before the first request, or the
    // one the user has given the window since the last.
    if (!g_tty.size_back_len || term_rows_ != g_tty.asked_rows || term_cols_ != g_tty.asked_cols)
        store(g_tty.size_back, sizeof g_tty.size_back, g_tty.size_back_len, size_request(term_rows_, term_cols_));
    g_tty.asked_rows = std::max(term_rows_, rows);
    g_tty.asked_cols = std::max(term_cols_, kColumns);
    send(size_request(g_tty.asked_rows, g_tty.asked_cols));
}

void TerminalBackend::present() {
    if (!opened_ || released_ || done_) return;
    after_signals();
    std::string out;
    if (place_ == home_) {
        request_size();
        out = mirror_.update(screen(), view());
    }
    if (bell_) {
        out += '\a';
        bell_ = false;
    }
    if (!out.empty()) send(out);
}

bool TerminalBackend::after_signals() {
    if (g_tty.continued) {
        g_tty.continued = 0;
        mirror_.invalidate();
        // A resize while the program was stopped signalled the group in
        // front then (the shell), not the program.
        size_unknown_ = true;
    }
    if (!g_tty.resized && !size_unknown_) return false;
    g_tty.resized = 0;
    size_unknown_ = false;
    terminal_size(g_tty.fd, term_rows_, term_cols_);
    // A terminal grown tall enough gains the adapter class of its height, so
    // the 43- and 50-row modes open where they can now be seen; a shrunk one
    // keeps its class, as no mode may change under the program.
    const Adapter grown = adapter_for(term_rows_);
    if (static_cast<int>(grown) > static_cast<int>(screen().adapter())) screen().set_adapter(grown);
    mirror_.repaint();
    return true;
}

// Mouse cells are the terminal's, and the screen may lie scrolled in it.
// Without a mouse, reports (from a terminal that sends them anyway) are dropped.
void TerminalBackend::adjust_mouse_events(std::deque<Event>& out, std::size_t from) {
    const term::View shown = view();
    for (std::size_t i = from; i < out.size();) {
        Event& e = out[i];
        if (e.kind != Event::Kind::Mouse) {
            ++i;
        } else if (!mouse_) {
            out.erase(out.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            pointer_.place(e, shown, screen().rows());
            ++i;
        }
    }
}

bool TerminalBackend::read_input(std::deque<Event>& out) {
    const std::size_t before = out.size();
    const term::ReadOutcome read = term::read_keys(g_tty.fd, decoder_, out);
    if (decoder_.take_refused()) bell_ = true;
    adjust_mouse_events(out, before);
    return read != term::ReadOutcome::Gone;
}

// One poll of at most `seconds`; reads the terminal when it has input.
bool TerminalBackend::poll_once(double seconds, bool want_tty, std::deque<Event>& out, bool& tty_gone) {
    pollfd fds[2] = {{wake_read_, POLLIN, 0}, {want_tty ? g_tty.fd : -1, POLLIN, 0}};
    const int ms = seconds < 0 ? -1 : static_cast<int>(seconds * 1000.0 + 0.999);
    const int n = ::poll(fds, 2, ms);
    if (n <= 0) return false;
    if (fds[0].revents & POLLIN) {
        char drain[64];
        while (::read(wake_read_, drain, sizeof drain) > 0) {
        }
    }
    if (fds[1].revents & (POLLIN | POLLHUP | POLLERR)) {
        if (!read_input(out)) tty_gone = true;
    }
    return true;
}

bool TerminalBackend::wait_input(double seconds, std::deque<Event>& out) {
    if (!opened_) screen().take();
    if (!opened_ || done_) return false;
    g_tty.read_since_taken = 1;
    const double deadline = seconds < 0 ? 0 : monotonic() + seconds;
    for (;;) {
        const std::size_t before = out.size();
        double left = seconds < 0 ? -1 : std::max(0.0, deadline - monotonic());
        const unsigned held = decoder_.held();
        if (decoder_.pending()) {
            const double esc_left = std::max(0.0, esc_deadline_ - monotonic());
            left = left < 0 ? esc_left : std::min(left, esc_left);
        }
        bool tty_gone = false;
        poll_once(left, true, out, tty_gone);
        // A typed character the keyboard cannot give makes no event: its
        // bell rings now, not with the next key.
        if (bell_ && out.size() == before) present();
        const bool continued = g_tty.continued;
        if (after_signals()) {
            present();
            Event e;
            e.kind = Event::Kind::Resize;
            out.push_back(e);
        } else if (continued) {
            present();
        }
        if (tty_gone) {
            gone_ = true;
            return out.size() > before;
        }
        // The rest of what is kept back (an Esc's sequence, a character's
        // last bytes) may come until the delay from its start.
        if (decoder_.pending() && decoder_.held() != held) esc_deadline_ = monotonic() + esc_delay_;
        if (decoder_.pending() && monotonic() >= esc_deadline_) decoder_.flush(out);
        if (out.size() > before) return true;
        if (seconds >= 0 && monotonic() >= deadline) return true;
    }
}

void TerminalBackend::sleep(double seconds) {
    present();
    if (!opened_) {
        real_sleep(seconds);
        return;
    }
    const double deadline = monotonic() + seconds;
    std::deque<Event> none;
    bool tty_gone = false;
    for (double left = seconds; left > 0; left = deadline - monotonic()) {
        poll_once(left, false, none, tty_gone);
        if (g_tty.resized || g_tty.continued) present();
    }
}

void TerminalBackend::release() {
    if (!opened_ || released_ || done_) return;
    present();
    // The other program's output follows on from the program's cursor.
    if (place_ == home_) send(cursor_to(screen().cursor_col()));
    const signals::Held held;
    g_tty.active = 0;
    // The reports off (and those on their way dropped) while the line
    // modes are raw: the other program reads none of them.
    drop_replies(false);
    // What the decoder kept back (a report's start) lost its rest with
    // them: it must not swallow the first key after the return.
    decoder_ = term::KeyDecoder();
    ::tcsetattr(g_tty.fd, TCSANOW, &g_tty.saved);
    released_ = true;
}

void TerminalBackend::reclaim() {
    if (!opened_ || !released_ || done_) return;
    {
        const signals::Held held;
        // Output that the other program suspended (tcflow) flows again:
        // the modes' change and the screen would wait for it for ever.
        ::tcflow(g_tty.fd, TCOON);
        ::tcsetattr(g_tty.fd, TCSANOW, &g_tty.raw);
        // The program's own screen is drawn whole again; a hidden one is
        // not, and the next program's output follows on from the cursor.
        const bool redrawn = place_ == home_;
        send((place_ == Place::Primary ? kBackToPrimary : "") + soft_reset(mouse_, !redrawn) + modes_on(mouse_));
        released_ = false;
        g_tty.read_since_taken = 0;
        g_tty.active = 1;
    }
    // What the other program left stays until the program draws again.
    mirror_.invalidate();
    terminal_size(g_tty.fd, term_rows_, term_cols_);
    // A resize meanwhile signalled the other program, which had the
    // terminal: the next draw takes the new size as a resize.
    size_unknown_ = true;
}

void TerminalBackend::set_place(Place place) {
    if (!opened_ || done_ || place == place_) return;
    if (place_ == home_) present();
    const signals::Held held;
    send(place == Place::Alternate ? "\x1b[?1049h" : "\x1b[?1049l");
    place_ = place;
    build_mode_strings();
    mirror_.invalidate();
}

void TerminalBackend::shutdown() {
    if (!opened_ || done_) return;
    done_ = true;
    const signals::Held held;
    const bool was_active = g_tty.active;
    g_tty.active = 0;
    g_tty.opened = 0;
    restore_handlers();
    if (was_active) {
        if (place_ == Place::Primary && home_ == Place::Primary) {
            // The shell's prompt comes on the row below the program's cursor.
            send(cursor_to(0));
        }
        give_back_modes(false, true);
    } else {
        ::tcsetattr(g_tty.fd, TCSANOW, &g_tty.saved);
    }
    give_back_size(false);
    ::close(wake_read_);
    ::close(g_tty.wake_write);
    g_tty.wake_write = -1;
    ::close(g_tty.fd);
    g_tty.fd = -1;
}

}  // namespace

void install_signal_handlers() { install_handlers(); }

std::unique_ptr<Backend> make_terminal_backend(Place place) {
    if (g_tty.fd < 0) {
        const int fd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0) return nullptr;
        const signals::Held held;
        ::tcgetattr(fd, &g_tty.saved);
        g_tty.fd = fd;
    }
    const int fd = g_tty.fd;
    int rows = 24, cols = 80;
    terminal_size(fd, rows, cols);
    const term::Description described = term::terminal_description(fd);
    const bool mouse = setting_word("MOUSE", kMouseWords) != 1 && described.mouse;
    const term::ColourDepth depth = term::colour_depth(described.colours, std::getenv("COLORTERM"));
    screen().set_adapter(adapter_for(rows));
    mouse::set_available(mouse ? 2 : 0);
    return std::make_unique<TerminalBackend>(place, mouse, depth);
}

}  // namespace pf
