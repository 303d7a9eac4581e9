// Files and devices by DOS name, numbered 1 to 255 as BASIC numbers them.
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <poll.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/pc/console.h"
#include "platform/dos/dos.h"
#include "platform/dos/dos_spawn.h"
#include "platform/dos/dos_state.h"
#include "platform/pc/ignored_signals.h"
#include "platform/pc/input.h"
#include "platform/pc/replace_file.h"
#include "platform/pc/settings.h"
#include "platform/pc/system.h"
#include "platform/pc/write_all.h"

namespace pf::dos {

namespace {

struct ErrorText {
    Error error;
    std::string_view text;
};
constexpr ErrorText kErrorTexts[] = {
    {BadFileNumber, "Bad file number"},     {FileNotFound, "File not found"},
    {BadFileMode, "Bad file mode"},         {FileAlreadyOpen, "File already open"},
    {DeviceIoError, "Device I/O error"},    {DiskFull, "Disk full"},
    {BadFileName, "Bad file name"},         {DeviceUnavailable, "Device unavailable"},
    {DiskNotReady, "Disk not ready"},       {PathFileAccessError, "Path/File access error"},
    {PathNotFound, "Path not found"},
};

OpenFile* open_file(int number) {
    if (!valid_file_number(number)) return nullptr;
    OpenFile& f = state().files[number];
    return f.kind == OpenFile::Kind::Closed ? nullptr : &f;
}

bool same_file(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Binary mode reads and writes; a file that may not be written (a running
// executable, a read-only file, a file open under another number) is still
// opened for reading.
int open_binary(const std::string& host) {
    struct stat sb {};
    // In use, or read-only for everyone (no write bit, whoever runs the
    // program): for reading only.
    if (::stat(host.c_str(), &sb) == 0 && (in_use(sb) != Ok || read_only(sb))) return open_regular(host, O_RDONLY);
    const int fd = open_regular(host, O_RDWR | O_CREAT);
    if (fd < 0 && (errno == ETXTBSY || errno == EACCES || errno == EROFS)) return open_regular(host, O_RDONLY);
    return fd;
}

// ---- Printers -------------------------------------------------------------

// The printer's wait, shortened by a setting where a test needs it.
int printer_wait_ms() {
    double seconds = kPrinterWaitSeconds;
    const std::string text = setting("PRINTER_WAIT");
    if (!text.empty() && !parse_printer_wait(text, seconds)) seconds = kPrinterWaitSeconds;
    return static_cast<int>(seconds * 1000);
}

int printer_failure(const std::string& device, const std::string& reason) {
    set_error("Printer " + device + ": " + reason);
    set_reason(reason);
    return DeviceUnavailable;
}

// The host's words for an errno, as a message goes on after a name.
std::string host_reason(int e) {
    if (e == ENOENT || e == ENOTDIR) return "no such file or folder";
    std::string text = std::strerror(e);
    if (!text.empty()) text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
    return text;
}

// The name a chain of symbolic links ends at, the links followed from
// `path` on as the host follows them (a relative link from its own
// folder); `path` itself when it is no link. Empty with errno ELOOP for a
// chain too long to end, or with the host's errno when a link cannot be read.
std::string link_end(std::string path) {
    constexpr int kMostLinks = 40;   // as many as the host follows in one name
    for (int i = 0; i <= kMostLinks; ++i) {
        struct stat sb {};
        if (::lstat(path.c_str(), &sb) != 0 || !S_ISLNK(sb.st_mode)) return path;
        char target[PATH_MAX];
        const ssize_t n = ::readlink(path.c_str(), target, sizeof target);
        if (n < 0) return "";
        if (n == static_cast<ssize_t>(sizeof target)) {
            errno = ENAMETOOLONG;
            return "";
        }
        std::string next(target, static_cast<std::size_t>(n));
        if (next.empty()) {
            errno = ENOENT;
            return "";
        }
        if (next[0] != '/') {
            const auto slash = path.rfind('/');
            if (slash != std::string::npos) next = path.substr(0, slash + 1) + next;
        }
        path = std::move(next);
    }
    errno = ELOOP;
    return "";
}

// A printer's file, opened for appending without blocking (a FIFO that no
// one reads is ENXIO). A regular file keeps only a whole job: a job that
// fails is cut back off it, and a file the job made goes again. False with
// errno when it cannot be opened.
bool open_printer_file(OpenFile& f, const std::string& path) {
    // A file made here goes again if the job fails: ending signals wait
    // from before it is made (the job holds them from then on).
    const RequestsHeld while_opening;
    const int flags = O_WRONLY | O_APPEND | O_NONBLOCK | O_CLOEXEC;
    UniqueFd fd(::open(path.c_str(), flags));
    bool made = false;
    std::string made_at = path;
    if (!fd && errno == ENOENT) {
        // Through a link to a file still to be made, the file is made at
        // the link's end: that is the name the job removes should it fail.
        made_at = link_end(path);
        if (made_at.empty()) return false;
        fd.reset(::open(made_at.c_str(), flags | O_CREAT | O_EXCL, 0666));
        made = static_cast<bool>(fd);
        // Made meanwhile by another: appended to as found.
        if (!fd && errno == EEXIST) fd.reset(::open(path.c_str(), flags));
    }
    if (!fd) return false;
    struct stat sb {};
    if (::fstat(fd.get(), &sb) == 0 && S_ISREG(sb.st_mode)) pend_print_job(f, made ? made_at : path, sb, made);
    f.fd = fd.release();
    return true;
}

// SEVENQ_LPTn: "file:PATH" appended to, or "pipe:COMMAND" fed on its
// standard input. Neither blocks: a target that takes no bytes is a
// printer that is not ready. The command has no terminal: the keys and the
// screen stay ours while it runs.
int open_printer(OpenFile& f, const std::string& device, Mode mode) {
    if (mode == Mode::Input) return fail(BadFileMode, device);
    const std::string target = setting(device);
    const auto colon = target.find(':');
    const int kind = colon == std::string::npos ? -1 : word_index(target.substr(0, colon), kPrinterWords);
    if (kind == 0) {
        const std::string path = target.substr(colon + 1);
        if (!open_printer_file(f, path))
            return printer_failure(device, errno == ENXIO ? "not ready" : host_reason(errno));
        return Ok;
    }
    if (kind == 1) {
        const auto words = split_words(target.substr(colon + 1));
        if (words.empty()) return printer_failure(device, "the command could not be started (none is named)");
        const std::vector<std::string> args(words.begin() + 1, words.end());
        Spawned s = spawn(words[0], args, {.cwd = "", .pipe_stdin = true, .quiet = true, .no_terminal = true});
        if (!s.child) return printer_failure(device, "the command could not be started (" + s.error + ")");
        ::fcntl(s.stdin_fd.get(), F_SETFL, ::fcntl(s.stdin_fd.get(), F_GETFL) | O_NONBLOCK);
        f.fd = s.stdin_fd.release();
        f.child = std::move(s.child);
        return Ok;
    }
    return printer_failure(device, "not mapped: set SEVENQ_" + device);
}

int write_to_printer(OpenFile& f, std::string_view bytes) {
    // A command that has gone away gives an error, not a SIGPIPE. The
    // programs ignore SIGPIPE from start; this layer also runs where no
    // start-up did so (on the headless platform). A file grown past its
    // limit is a failed write too, not a SIGXFSZ.
    const IgnoredSignals no_sigpipe{SIGPIPE, SIGXFSZ};
    if (write_all_within(f.fd, bytes, printer_wait_ms())) return Ok;
    const int e = errno;
    f.write.failed = true;
    set_error("Printer write failed");
    if (e == ETIMEDOUT) set_reason("not ready");
    else if (f.child && e == EPIPE) set_reason("the command stopped taking the lines");
    else set_reason(host_reason(e));
    return DeviceIoError;
}

// The child has ended and is reaped (its wait status in `status`), or it
// was not ours (`status` then stays as it was).
bool reaped(pid_t pid, int& status) {
    int got_status = 0;
    pid_t got;
    do got = ::waitpid(pid, &got_status, WNOHANG);
    while (got < 0 && errno == EINTR);
    if (got == pid) status = got_status;
    return got != 0;
}

bool reaped(pid_t pid) {
    int status = 0;
    return reaped(pid, status);
}

// Printer commands that did not end in time are reaped once they have.
void reap_finished() {
    auto& left = state().unreaped;
    left.erase(std::remove_if(left.begin(), left.end(), [](pid_t pid) { return reaped(pid); }), left.end());
}

// Waits up to `ms` for the child to end. Its wait status when it ended
// (0 when it was not ours); nullopt for one still running then, which is
// left to end on its own and is reaped later.
std::optional<int> finish_child(pid_t pid, int ms) {
    if (pid <= 0) return 0;
    int status = 0;
    if (reaped(pid, status)) return status;
    // By the clock: a signal neither starts the wait again nor cuts it short.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    const auto left = [&] {
        const auto n = std::chrono::ceil<std::chrono::milliseconds>(until - std::chrono::steady_clock::now()).count();
        return static_cast<int>(std::max<decltype(n)>(n, 0));
    };
    if (ms > 0) {
        const int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
        if (pidfd >= 0) {
            for (int wait = ms; wait > 0; wait = left()) {
                pollfd p{pidfd, POLLIN, 0};
                if (::poll(&p, 1, wait) >= 0 || errno != EINTR) break;
            }
            ::close(pidfd);
        } else {
            for (int wait = ms; wait > 0; wait = left()) {
                if (reaped(pid, status)) return status;
                ::poll(nullptr, 0, std::min(wait, 10));
            }
        }
    }
    if (reaped(pid, status)) return status;
    state().unreaped.push_back(pid);
    return std::nullopt;
}

// A command that ended with a failure (lp for a printer it does not know)
// has not printed, whatever it took.
std::string command_failure(int status) {
    if (WIFEXITED(status) && WEXITSTATUS(status) != 0)
        return "the command failed (exit status " + std::to_string(WEXITSTATUS(status)) + ")";
    if (WIFSIGNALED(status)) return "the command was ended by signal " + std::to_string(WTERMSIG(status));
    return "";
}

int close_printer(OpenFile& f) {
    const int result = ::close(f.fd) == 0 ? Ok : fail(DeviceIoError, "");
    // A command that stopped taking bytes is not waited for.
    const std::optional<int> status = finish_child(f.child.release(), f.write.failed ? 0 : printer_wait_ms());
    if (result != Ok || f.write.failed || !status) return result;
    const std::string failure = command_failure(*status);
    if (failure.empty()) return Ok;
    set_error("Printer command failed");
    set_reason(failure);
    return DeviceIoError;
}

int open_device(OpenFile& f, const Resolved& r, Mode mode) {
    f.raw = r.raw;
    if (r.device == "NUL") {
        f.kind = OpenFile::Kind::Null;
        return Ok;
    }
    if (r.device == "CON") {
        f.kind = OpenFile::Kind::Console;
        return Ok;
    }
    if (r.device == "AUX") return fail(DeviceUnavailable, r.device);
    const int err = open_printer(f, r.device, mode);
    if (err == Ok) f.kind = OpenFile::Kind::Printer;
    return err;
}

}  // namespace

int fail(Error error, std::string_view name) {
    std::string text = "Error";
    for (const auto& e : kErrorTexts)
        if (e.error == error) text = e.text;
    if (!name.empty()) text += ": " + std::string(name);
    set_error(text);
    return error;
}

Error from_errno(int e) {
    switch (e) {
        case ENOENT: return FileNotFound;
        case ENOTDIR: return PathNotFound;
        case ENOSPC:
        case EFBIG:
        case EDQUOT: return DiskFull;
        case EACCES:
        case EPERM:
        case EROFS:
        case EISDIR:
        case EEXIST:
        case ETXTBSY: return PathFileAccessError;
        default: return DeviceIoError;
    }
}

Error in_use(const struct stat& sb) {
    for (const OpenFile& f : state().files) {
        struct stat open_one {};
        if (f.kind == OpenFile::Kind::Host && f.fd >= 0 && ::fstat(f.fd, &open_one) == 0 && same_file(open_one, sb))
            return FileAlreadyOpen;
    }
    struct stat program {};
    if (::stat("/proc/self/exe", &program) == 0 && same_file(program, sb)) return PathFileAccessError;
    return Ok;
}

bool is_program_file(int number) {
    const OpenFile* f = open_file(number);
    struct stat opened {}, program {};
    if (!f || f->kind != OpenFile::Kind::Host || f->fd < 0 || ::fstat(f->fd, &opened) != 0) return false;
    // The link of a running program leads to its file even once its name
    // has gone or names another file.
    const std::string stood = state().program_host;
    const char* const program_file = stood.empty() ? "/proc/self/exe" : stood.c_str();
    return ::stat(program_file, &program) == 0 && same_file(opened, program);
}

int free_file() {
    for (int n = kFirstFile; n <= kLastFile; ++n)
        if (!open_file(n)) return n;
    return 0;
}

bool is_open(int number) { return open_file(number) != nullptr; }

int open(int number, std::string_view dos_name, Mode mode) {
    reap_finished();
    set_reason("");
    if (!valid_file_number(number)) return fail(BadFileNumber, "");
    if (open_file(number)) return fail(FileAlreadyOpen, dos_name);
    OpenFile& f = state().files[number];
    f = {};
    f.mode = mode;
    const Resolved r = resolve(dos_name);
    switch (r.found) {
        case Found::Device: return open_device(f, r, mode);
        case Found::BadName: return fail(BadFileName, dos_name);
        case Found::NoDrive:
        case Found::NoPath: return fail(PathNotFound, dos_name);
        case Found::NotReady: return fail(DiskNotReady, dos_name);
        case Found::NewFile:
            if (mode == Mode::Input) return fail(FileNotFound, dos_name);
            break;
        case Found::Entry: break;
    }
    if (is_host_dir(r.host)) return fail(PathFileAccessError, dos_name);
    if (mode == Mode::Output || mode == Mode::Append) return open_for_writing(f, r, mode, dos_name);
    const int fd = mode == Mode::Binary ? open_binary(r.host) : open_regular(r.host, O_RDONLY);
    if (fd < 0) return fail(from_errno(errno), dos_name);
    f.kind = OpenFile::Kind::Host;
    f.fd = fd;
    return Ok;
}

namespace {
// Up to `count` bytes of an open file, from its own position or, when
// `position` is not negative, from there (its own left as it was).
std::int64_t read_bytes(int number, std::int64_t position, void* buffer, std::int64_t count) {
    OpenFile* f = open_file(number);
    if (!f || count < 0) return -1;
    if (f->kind != OpenFile::Kind::Host) return 0;
    auto* out = static_cast<char*>(buffer);
    std::int64_t total = 0;
    while (total < count) {
        const auto want = static_cast<std::size_t>(count - total);
        const ssize_t n = position < 0 ? ::read(f->fd, out + total, want)
                                       : ::pread(f->fd, out + total, want, position + total);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return -1;
        if (n == 0) break;
        total += n;
    }
    return total;
}
}  // namespace

std::int64_t read(int number, void* buffer, std::int64_t count) { return read_bytes(number, -1, buffer, count); }

std::int64_t read_at(int number, std::int64_t position, void* buffer, std::int64_t count) {
    return position < 0 ? -1 : read_bytes(number, position, buffer, count);
}

int write(int number, std::string_view bytes) {
    OpenFile* f = open_file(number);
    if (!f) return fail(BadFileNumber, "");
    if (f->mode == Mode::Input) return fail(BadFileMode, "");
    switch (f->kind) {
        case OpenFile::Kind::Null: return Ok;
        case OpenFile::Kind::Console: con::print(bytes); return Ok;
        default: break;
    }
    // A slow file, printer or pipe may hold the write: what the program has
    // drawn so far (its "working" message) is seen meanwhile.
    pf::present();
    if (f->kind == OpenFile::Kind::Printer) return write_to_printer(*f, bytes);
    // Past a file-size limit the write fails (EFBIG) rather than ending the
    // program. A host file is a regular file: no SIGPIPE comes of it.
    const IgnoredSignals no_size_signal{SIGXFSZ};
    if (pf::write_all(f->fd, bytes)) return Ok;
    f->write.failed = true;
    return fail(from_errno(errno), f->write.host);
}

bool seek(int number, std::int64_t offset) {
    OpenFile* f = open_file(number);
    if (!f || f->kind != OpenFile::Kind::Host || offset < 0) return false;
    return ::lseek(f->fd, offset, SEEK_SET) == offset;
}

std::int64_t tell(int number) {
    OpenFile* f = open_file(number);
    if (!f || f->kind != OpenFile::Kind::Host) return -1;
    return ::lseek(f->fd, 0, SEEK_CUR);
}

std::int64_t length(int number) {
    OpenFile* f = open_file(number);
    if (!f) return -1;
    if (f->kind != OpenFile::Kind::Host) return 0;
    struct stat sb {};
    return ::fstat(f->fd, &sb) == 0 ? sb.st_size : -1;
}

int close(int number) {
    OpenFile* f = open_file(number);
    if (!f) return fail(BadFileNumber, "");
    int result = Ok;
    if (f->child) pf::present();   // the printer's command may take its time to end
    if (f->write.undo != PendingWrite::Undo::None) result = end_write(*f, !f->write.failed);
    else if (f->kind == OpenFile::Kind::Printer) result = close_printer(*f);
    else if (f->fd >= 0 && ::close(f->fd) != 0) result = fail(DeviceIoError, "");
    *f = {};
    reap_finished();
    return result;
}

void abandon(int number) {
    OpenFile* f = open_file(number);
    if (!f) return;
    if (f->write.undo != PendingWrite::Undo::None) {
        end_write(*f, false);
        *f = {};
        return;
    }
    close(number);
}

void close_all() {
    for (int n = kFirstFile; n <= kLastFile; ++n)
        if (open_file(n)) close(n);
}

}  // namespace pf::dos
