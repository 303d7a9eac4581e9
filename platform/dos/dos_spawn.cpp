#include "platform/dos/dos_spawn.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

#include "platform/dos/dos_state.h"
#include "platform/pc/input.h"
#include "platform/pc/signals.h"

namespace pf::dos {

bool is_executable_file(const std::string& path) {
    struct stat sb {};
    return ::stat(path.c_str(), &sb) == 0 && S_ISREG(sb.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

namespace {

// The file to start: a name holding a slash as it stands, any other name
// the first executable of that name along PATH. Not execvp, which runs a
// file of no executable format through /bin/sh: a data file that happens
// to be executable (as every file on a FAT medium is) must not become a
// shell script.
// Made absolute here, as the child changes its directory before the exec.
std::string program_file(const std::string& program) {
    std::string file;
    if (program.find('/') != std::string::npos) file = program;
    for (const auto& dir : host_path_dirs()) {
        if (!file.empty()) break;
        const std::string candidate = dir + "/" + program;
        if (is_executable_file(candidate)) file = candidate;
    }
    if (file.empty() || file[0] == '/') return file;
    std::error_code ec;
    const auto absolute = std::filesystem::absolute(file, ec);
    return ec ? file : absolute.string();
}

// How often a look is taken for a command stopped before its exec.
constexpr int kStopLookMs = 50;

// What a child that could not start the program reports: the step that
// failed and its errno.
struct ChildFailure {
    enum Step : int { Start, Folder } step = Start;
    int error = 0;
};

[[noreturn]] void child_failed(int report, ChildFailure::Step step = ChildFailure::Start) {
    const ChildFailure failure{step, errno};
    (void)!::write(report, &failure, sizeof failure);
    ::_exit(127);
}

// Why the program could not be started, as a message goes on after its name.
std::string failure_text(const ChildFailure& failure) {
    if (failure.step != ChildFailure::Folder) return std::strerror(failure.error);
    // The folder to start in was removed (or replaced) since it was entered.
    if (failure.error == ENOENT || failure.error == ENOTDIR) return "The current folder no longer exists";
    return std::string("The current folder cannot be entered (") + std::strerror(failure.error) + ")";
}

// The descriptors the child is given.
struct ChildFds {
    int report = -1;       // close-on-exec: a successful exec closes it
    int stdin_read = -1;
    int null_out = -1;
    bool command = false;  // a group of its own
    int tty = -1;          // the terminal its group is given
    bool no_terminal = false;   // a session of its own, with none
};

// In the child: only async-signal-safe calls until exec. It gets the
// signal actions and the mask this program found at start.
[[noreturn]] void child(const char* file, char* const* argv, const char* cwd, const ChildFds& fds) {
    if (fds.command) {
        ::setpgid(0, 0);
        signals::hand_terminal(fds.tty, ::getpid());
    }
    if (fds.no_terminal) ::setsid();
    signals::restore_start();
    if (fds.stdin_read >= 0 && ::dup2(fds.stdin_read, STDIN_FILENO) < 0) child_failed(fds.report);
    if (fds.null_out >= 0 &&
        (::dup2(fds.null_out, STDOUT_FILENO) < 0 || ::dup2(fds.null_out, STDERR_FILENO) < 0))
        child_failed(fds.report);
    if (cwd[0] && ::chdir(cwd) != 0) child_failed(fds.report, ChildFailure::Folder);
    ::execv(file, argv);
    child_failed(fds.report);
}

void note_terminal_stop(int) {}

}  // namespace

// While a command in front runs, the stop that a read or a write of the
// terminal sends to this program's own group (a command that joined it,
// leaving the group the terminal was handed to) stops the command alone:
// this program is told by the command's stop (Child::stopped). Caught from
// before the fork until the command is waited for, so that a command
// quicker than this program's own start of the wait (one that joins the
// group and reads at once) stops alone too. One that the caller ignored at
// start stays ignored, and every exec puts the default back.
class TerminalStopsCaught {
public:
    TerminalStopsCaught() {
        struct sigaction catcher {};
        catcher.sa_handler = note_terminal_stop;
        sigemptyset(&catcher.sa_mask);
        for (std::size_t i = 0; i < std::size(kSignals); ++i) {
            ::sigaction(kSignals[i], nullptr, &old_[i]);
            caught_[i] = old_[i].sa_handler != SIG_IGN && ::sigaction(kSignals[i], &catcher, nullptr) == 0;
        }
    }
    ~TerminalStopsCaught() {
        for (std::size_t i = 0; i < std::size(kSignals); ++i)
            if (caught_[i]) ::sigaction(kSignals[i], &old_[i], nullptr);
    }
    TerminalStopsCaught(const TerminalStopsCaught&) = delete;
    TerminalStopsCaught& operator=(const TerminalStopsCaught&) = delete;

private:
    static constexpr int kSignals[] = {SIGTTIN, SIGTTOU};
    struct sigaction old_[2] {};
    bool caught_[2] = {false, false};
};

Child::Child(pid_t pid, bool command, UniqueFd tty, std::unique_ptr<TerminalStopsCaught> terminal_stops)
    : pid_(pid), command_(command), tty_(std::move(tty)), terminal_stops_(std::move(terminal_stops)) {
    if (command_) signals::set_running_command(pid_, tty_.get());
}

Child::Child() = default;

Child::~Child() { wait(); }

Child::Child(Child&& other) noexcept
    : pid_(std::exchange(other.pid_, -1)),
      command_(std::exchange(other.command_, false)),
      tty_(std::move(other.tty_)),
      terminal_stops_(std::move(other.terminal_stops_)) {}

Child& Child::operator=(Child&& other) noexcept {
    if (this != &other) {
        wait();
        pid_ = std::exchange(other.pid_, -1);
        command_ = std::exchange(other.command_, false);
        tty_ = std::move(other.tty_);
        terminal_stops_ = std::move(other.terminal_stops_);
    }
    return *this;
}

void Child::stopped_if_stopped() {
    siginfo_t info{};
    if (::waitid(P_PID, static_cast<id_t>(pid_), &info, WSTOPPED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid_ &&
        info.si_code == CLD_STOPPED)
        stopped(info.si_status);
}

void Child::wait() {
    if (pid_ <= 0) return;
    // Seen ended (or stopped) first and reaped after, with the signals
    // held: an ending signal meanwhile finds the command still recorded.
    for (;;) {
        siginfo_t info{};
        const int options = WEXITED | WNOWAIT | (command_ ? WSTOPPED : 0);
        if (::waitid(P_PID, static_cast<id_t>(pid_), &info, options) != 0) {
            if (errno == EINTR) continue;
            break;
        }
        if (info.si_code != CLD_STOPPED) break;
        stopped(info.si_status);
    }
    {
        const signals::Held held;
        int status = 0;
        while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
        if (command_) {
            signals::clear_running_command();
            signals::take_terminal_back(tty_.get(), pid_);
        }
    }
    pid_ = -1;
    command_ = false;
    tty_.reset();
    terminal_stops_.reset();
}

pid_t Child::release() {
    if (command_) signals::clear_running_command();
    command_ = false;
    tty_.reset();
    terminal_stops_.reset();
    return std::exchange(pid_, -1);
}

// The command was stopped. Stopped while this program held the terminal
// through it (Ctrl-Z, a stop signal), this program takes it back and stops
// as well, so that the shell above gets it. Stopped by a read of the
// terminal while the shell holds it (this program was continued in the
// background, bg), this program stops too, until the shell gives it the
// terminal (fg). Once this program holds the terminal, the command gets it
// and goes on; one stopped by such a read just before that goes on at once.
// A command that joined this program's group, leaving the one the terminal
// was handed to, and then read or wrote the terminal: the terminal comes
// to this program's group, which the command is in now, and it goes on.
void Child::stopped(int signal) {
    int status = 0;
    ::waitpid(pid_, &status, WUNTRACED | WNOHANG);   // its stop is taken note of
    const int tty = tty_.get();
    const pid_t holder = tty < 0 ? -1 : ::tcgetpgrp(tty);
    if (holder == pid_ && (signal == SIGTTIN || signal == SIGTTOU) && ::getpgid(pid_) == ::getpgrp()) {
        signals::hand_terminal(tty, ::getpgrp());
        ::kill(pid_, SIGCONT);
        return;
    }
    if (tty < 0 || holder != ::getpgrp()) {
        const bool shells = signals::command_in_background() && holder != pid_;
        if (!shells) signals::hand_terminal(tty, ::getpgrp());
        ::raise(SIGTSTP);
    }
    const bool held = tty < 0 || ::tcgetpgrp(tty) == ::getpgrp();
    signals::note_command_in_background(!held);
    if (held) signals::hand_terminal(tty, pid_);
    ::kill(-pid_, SIGCONT);
    ::kill(pid_, SIGCONT);   // also when it has left its group
}

Spawned spawn(const std::string& program, const std::vector<std::string>& args, const SpawnOptions& options) {
    // The screen stands as it is while the child starts and runs.
    pf::present();
    Spawned out;
    const std::string file = program_file(program);
    if (program.empty() || file.empty()) {
        out.error = std::strerror(ENOENT);
        return out;
    }
    std::vector<std::string> words{program};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);

    UniqueFd report_read, report_write, stdin_read, null_out, tty;
    if (options.quiet) null_out.reset(::open("/dev/null", O_WRONLY | O_CLOEXEC));
    if (!make_pipe(report_read, report_write, O_CLOEXEC) ||
        (options.pipe_stdin && !make_pipe(stdin_read, out.stdin_fd, O_CLOEXEC)) || (options.quiet && !null_out)) {
        out.error = std::strerror(errno);
        out.stdin_fd.reset();
        return out;
    }
    if (options.command) {
        // Handed over only when it is ours: we are its foreground group.
        tty.reset(::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC));
        if (tty && ::tcgetpgrp(tty.get()) != ::getpgrp()) tty.reset();
    }
    std::unique_ptr<TerminalStopsCaught> terminal_stops;
    if (tty) terminal_stops = std::make_unique<TerminalStopsCaught>();
    int fork_errno = 0;
    {
        const signals::Held held;   // no ending before the command is recorded
        const pid_t pid = ::fork();
        fork_errno = errno;
        if (pid == 0)
            child(file.c_str(), argv.data(), options.cwd.c_str(),
                  {report_write.get(), stdin_read.get(), null_out.get(), options.command, tty.get(),
                   options.no_terminal});
        if (pid > 0) {
            if (options.command) ::setpgid(pid, pid);
            out.child = Child(pid, options.command, std::move(tty), std::move(terminal_stops));
        }
    }
    report_write.reset();
    stdin_read.reset();
    null_out.reset();
    if (!out.child) {
        out.error = std::strerror(fork_errno);
        out.stdin_fd.reset();
        return out;
    }
    // Its report, or the exec that closes it. A command in front stopped
    // before its exec (Ctrl-Z just as it starts) is taken as any stop of
    // it is, so this wait does not hold for ever.
    ChildFailure failure;
    ssize_t got = -1;
    for (;;) {
        pollfd report{report_read.get(), POLLIN, 0};
        const int ready = ::poll(&report, 1, options.command ? kStopLookMs : -1);
        if (ready < 0 && errno != EINTR) break;
        if (ready == 0) out.child.stopped_if_stopped();
        if (ready <= 0) continue;
        do got = ::read(report_read.get(), &failure, sizeof failure);
        while (got < 0 && errno == EINTR);
        break;
    }
    if (got == static_cast<ssize_t>(sizeof failure)) {
        out.child.wait();
        out.stdin_fd.reset();
        out.error = failure_text(failure);
    }
    return out;
}

std::vector<std::string> split_words(std::string_view text) {
    std::vector<std::string> words;
    std::string word;
    bool in_word = false;
    bool quoted = false;
    for (char c : text) {
        if (c == '"') {
            quoted = !quoted;
            in_word = true;
            continue;
        }
        if (!quoted && (c == ' ' || c == '\t')) {
            if (in_word) words.push_back(word);
            word.clear();
            in_word = false;
            continue;
        }
        word += c;
        in_word = true;
    }
    if (in_word) words.push_back(word);
    return words;
}

}  // namespace pf::dos
