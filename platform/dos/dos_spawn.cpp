#include "platform/dos/dos_spawn.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/dos/dos_state.h"
#include "platform/pc/input.h"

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

void close_fd(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

[[noreturn]] void child_failed(int report) {
    const int e = errno;
    (void)!::write(report, &e, sizeof e);
    ::_exit(127);
}

// The descriptors the child is given.
struct ChildFds {
    int report = -1;       // close-on-exec: a successful exec closes it
    int stdin_read = -1;
    int null_out = -1;
};

// In the child: only async-signal-safe calls until exec.
[[noreturn]] void child(const char* file, char* const* argv, const char* cwd, const ChildFds& fds) {
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    for (int sig : {SIGINT, SIGQUIT, SIGPIPE, SIGTERM, SIGHUP, SIGTSTP}) ::sigaction(sig, &dfl, nullptr);
    if (fds.stdin_read >= 0 && ::dup2(fds.stdin_read, STDIN_FILENO) < 0) child_failed(fds.report);
    if (fds.null_out >= 0 &&
        (::dup2(fds.null_out, STDOUT_FILENO) < 0 || ::dup2(fds.null_out, STDERR_FILENO) < 0))
        child_failed(fds.report);
    if (cwd[0] && ::chdir(cwd) != 0) child_failed(fds.report);
    ::execv(file, argv);
    child_failed(fds.report);
}

}  // namespace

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

    int report[2] = {-1, -1};
    int in[2] = {-1, -1};
    int null_out = options.quiet ? ::open("/dev/null", O_WRONLY | O_CLOEXEC) : -1;
    if (::pipe2(report, O_CLOEXEC) != 0 || (options.pipe_stdin && ::pipe2(in, O_CLOEXEC) != 0) ||
        (options.quiet && null_out < 0)) {
        out.error = std::strerror(errno);
        for (int* fd : {&report[0], &report[1], &in[0], &in[1], &null_out}) close_fd(*fd);
        return out;
    }
    const pid_t pid = ::fork();
    if (pid == 0) child(file.c_str(), argv.data(), options.cwd.c_str(), {report[1], in[0], null_out});
    const int fork_errno = errno;
    close_fd(report[1]);
    close_fd(in[0]);
    close_fd(null_out);
    if (pid < 0) {
        out.error = std::strerror(fork_errno);
        close_fd(report[0]);
        close_fd(in[1]);
        return out;
    }
    int child_errno = 0;
    ssize_t got;
    do got = ::read(report[0], &child_errno, sizeof child_errno);
    while (got < 0 && errno == EINTR);
    close_fd(report[0]);
    if (got == static_cast<ssize_t>(sizeof child_errno)) {
        wait_child(pid);
        close_fd(in[1]);
        out.error = std::strerror(child_errno);
        return out;
    }
    out.pid = pid;
    out.stdin_fd = in[1];
    return out;
}

void wait_child(pid_t pid) {
    if (pid <= 0) return;
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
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
