#include "platform/pc/signals.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <string>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include "platform/pc/system.h"

namespace pf::signals {

namespace {

constexpr int kFaults[] = {SIGILL, SIGTRAP, SIGABRT, SIGBUS, SIGFPE, SIGSEGV, SIGSYS};
// Ending by default, besides the faults and the real-time signals.
constexpr int kRequests[] = {
    SIGHUP, SIGINT, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGTERM, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF,
    SIGIO, SIGPWR,
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
};
// Not ending, yet changed by the program.
constexpr int kOthers[] = {SIGPIPE, SIGTSTP, SIGCONT, SIGWINCH};

// How long a command passed an ending gets before SIGKILL.
constexpr long kCommandGraceMs = 2000;
// How long, after SIGKILL, the rest of its group gets to be gone.
constexpr long kKilledGraceMs = 200;

struct Start {
    bool recorded = false;
    std::array<bool, NSIG> known{};
    std::array<struct sigaction, NSIG> action{};
    sigset_t mask{};
    std::array<int, NSIG> ending{};
    std::size_t ending_count = 0;
    sigset_t held{};            // what Held blocks
    long grace_ms = kCommandGraceMs;
};
Start g_start;

// The running command; written only with the signals held.
volatile sig_atomic_t g_command_group = 0;
// This program was continued in the background while its command runs.
volatile sig_atomic_t g_command_in_background = 0;
volatile sig_atomic_t g_command_tty = -1;

void list_ending() {
    auto& s = g_start;
    if (s.ending_count) return;
    for (int sig : kRequests) s.ending[s.ending_count++] = sig;
    for (int sig : kFaults) s.ending[s.ending_count++] = sig;
    for (int sig = SIGRTMIN; sig <= SIGRTMAX && s.ending_count < s.ending.size(); ++sig)
        s.ending[s.ending_count++] = sig;
    sigemptyset(&s.held);
    add_requests(s.held);
    for (int sig : kOthers) sigaddset(&s.held, sig);
}

long elapsed_ms(const timespec& since) {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return (now.tv_sec - since.tv_sec) * 1000 + (now.tv_nsec - since.tv_nsec) / 1000000;
}

void pause_ms(long ms) {
    timespec t{0, ms * 1000000};
    ::nanosleep(&t, nullptr);
}

// Whether a process of `group` is left (an ended one not yet reaped by
// its parent counts).
bool group_left(pid_t group) { return ::kill(-group, 0) == 0 || errno == EPERM; }

}  // namespace

void record_start(ActionFor action_for) {
    auto& s = g_start;
    list_ending();
    if (s.recorded) {
        if (!action_for) return;
        const auto put = [&](int sig) {
            const struct sigaction* own = action_for(sig);
            if (own && (!ignored_at_start(sig) || is_fault(sig))) ::sigaction(sig, own, nullptr);
        };
        for (std::size_t i = 0; i < s.ending_count; ++i) put(s.ending[i]);
        for (int sig : kOthers) put(sig);
        return;
    }
    // Held while the actions change: a signal that comes meanwhile waits,
    // and one that stays ignored is dropped as it would have been. A fault
    // cannot be ignored (the kernel ends the program all the same), so its
    // handler goes in whatever was found.
    sigset_t all;
    sigfillset(&all);
    if (action_for) ::sigprocmask(SIG_BLOCK, &all, &s.mask);
    else ::sigprocmask(SIG_SETMASK, nullptr, &s.mask);
    const auto record = [&](int sig) {
        if (sig <= 0 || sig >= NSIG) return;
        const struct sigaction* own = action_for ? action_for(sig) : nullptr;
        s.known[sig] = ::sigaction(sig, own, &s.action[sig]) == 0;
        if (own && s.known[sig] && s.action[sig].sa_handler == SIG_IGN && own->sa_handler != SIG_IGN && !is_fault(sig))
            ::sigaction(sig, &s.action[sig], nullptr);
    };
    for (std::size_t i = 0; i < s.ending_count; ++i) record(s.ending[i]);
    for (int sig : kOthers) record(sig);
    if (action_for) ::sigprocmask(SIG_SETMASK, &s.mask, nullptr);
    // Tests shorten the grace so that the SIGKILL is seen without a long wait.
    const std::string grace = setting("TEST_COMMAND_GRACE_MS");
    if (!grace.empty()) s.grace_ms = std::clamp(std::atol(grace.c_str()), 0L, kCommandGraceMs);
    s.recorded = true;
}

bool ignored_at_start(int sig) {
    return sig > 0 && sig < NSIG && g_start.known[sig] && g_start.action[sig].sa_handler == SIG_IGN;
}

std::span<const int> ending() {
    list_ending();
    return {g_start.ending.data(), g_start.ending_count};
}

bool is_fault(int sig) { return std::find(std::begin(kFaults), std::end(kFaults), sig) != std::end(kFaults); }

void add_requests(sigset_t& set) {
    for (int sig : ending())
        if (!is_fault(sig)) sigaddset(&set, sig);
}

void restore_start_action(int sig) {
    if (sig <= 0 || sig >= NSIG) return;
    if (g_start.known[sig]) {
        ::sigaction(sig, &g_start.action[sig], nullptr);
        return;
    }
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    ::sigaction(sig, &dfl, nullptr);
}

void restore_start() {
    // Without a record (a program that never started the platform) every
    // signal the program may change gets its default.
    for (int sig : kRequests) restore_start_action(sig);
    for (int sig : kFaults) restore_start_action(sig);
    for (int sig : kOthers) restore_start_action(sig);
    for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig)
        if (g_start.known[sig]) restore_start_action(sig);
    if (g_start.recorded) {
        ::sigprocmask(SIG_SETMASK, &g_start.mask, nullptr);
    } else {
        list_ending();
        ::sigprocmask(SIG_UNBLOCK, &g_start.held, nullptr);
    }
}

void raise_default(int sig) {
    struct sigaction act {};
    act.sa_handler = SIG_DFL;
    ::sigaction(sig, &act, nullptr);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, sig);
    ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
    ::raise(sig);
}

void end_as(int sig) {
    // The default action, even where a tool (a sanitizer) had put a handler
    // of its own before the program started: the end is the signal's own.
    raise_default(sig);
    ::_exit(128 + sig);   // not reached: the default action of every ending signal ends
}

Held::Held() {
    list_ending();
    ::sigprocmask(SIG_BLOCK, &g_start.held, &old_);
}

Held::~Held() { ::sigprocmask(SIG_SETMASK, &old_, nullptr); }

void hand_terminal(int tty_fd, pid_t group) {
    if (tty_fd < 0 || group <= 0) return;
    sigset_t ttou, old;
    sigemptyset(&ttou);
    sigaddset(&ttou, SIGTTOU);
    ::sigprocmask(SIG_BLOCK, &ttou, &old);
    while (::tcsetpgrp(tty_fd, group) != 0 && errno == EINTR) {
    }
    ::sigprocmask(SIG_SETMASK, &old, nullptr);
}

void note_command_in_background(bool background) { g_command_in_background = background ? 1 : 0; }

bool command_in_background() { return g_command_in_background != 0; }

void take_terminal_back(int tty_fd, pid_t group) {
    if (tty_fd < 0) return;
    if (!g_command_in_background || ::tcgetpgrp(tty_fd) == group) hand_terminal(tty_fd, ::getpgrp());
}

void set_running_command(pid_t group, int tty_fd) {
    const Held held;
    g_command_tty = tty_fd;
    g_command_group = group;
    g_command_in_background = 0;
}

void clear_running_command() {
    const Held held;
    g_command_group = 0;
    g_command_tty = -1;
    g_command_in_background = 0;
}

void end_running_command(int sig) {
    const pid_t group = g_command_group;
    if (group <= 0) return;
    const int passed = is_fault(sig) ? SIGTERM : sig;
    // The command has ended when its leader is reaped and no process of its
    // group is left: what it started may outlive the leader for a moment.
    bool reaped = false;
    bool killed = false;
    // The group, and its leader by its pid while it is not reaped: a
    // command that left the group it was started in (for ours, say) is not
    // reached by the group's.
    const auto to_command = [group, &reaped](int s) {
        ::kill(-group, s);
        if (!reaped) ::kill(group, s);
    };
    to_command(passed);
    if (passed != SIGCONT) to_command(SIGCONT);   // a stopped command must see it too
    timespec since{};
    ::clock_gettime(CLOCK_MONOTONIC, &since);
    for (;;) {
        int status = 0;
        if (!reaped) {
            const pid_t r = ::waitpid(group, &status, WNOHANG);
            reaped = r == group || (r < 0 && errno != EINTR);
        }
        if (reaped && !group_left(group)) break;
        const long waited = elapsed_ms(since);
        if (!killed && waited >= g_start.grace_ms) {
            to_command(SIGKILL);
            killed = true;
        }
        // An ended process whose parent never reaps it stays in the group:
        // past the grace the wait is for the leader only, and a little more.
        if (killed && reaped && waited >= g_start.grace_ms + kKilledGraceMs) break;
        pause_ms(killed && !reaped ? 1 : 10);
    }
    take_terminal_back(g_command_tty, group);
    g_command_group = 0;
    g_command_tty = -1;
}

namespace {
void (*volatile g_undo_at_ending)() = nullptr;
}  // namespace

void set_undo_at_ending(void (*undo)()) { g_undo_at_ending = undo; }

void undo_at_ending() {
    void (*const undo)() = g_undo_at_ending;
    g_undo_at_ending = nullptr;
    if (undo) undo();
}

}  // namespace pf::signals
