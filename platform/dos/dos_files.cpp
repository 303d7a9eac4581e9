// Files and devices by DOS name, numbered 1 to 255 as BASIC numbers them.
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/pc/console.h"
#include "platform/dos/dos.h"
#include "platform/dos/dos_spawn.h"
#include "platform/dos/dos_state.h"
#include "platform/pc/ignored_signals.h"
#include "platform/pc/input.h"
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

int fail(Error error, std::string_view name) {
    std::string text = "Error";
    for (const auto& e : kErrorTexts)
        if (e.error == error) text = e.text;
    if (!name.empty()) text += ": " + std::string(name);
    set_error(text);
    return error;
}

OpenFile* open_file(int number) {
    if (!valid_file_number(number)) return nullptr;
    OpenFile& f = state().files[number];
    return f.kind == OpenFile::Kind::Closed ? nullptr : &f;
}

Error from_errno(int e) {
    switch (e) {
        case ENOENT: return FileNotFound;
        case ENOTDIR: return PathNotFound;
        case ENOSPC:
        case EDQUOT: return DiskFull;
        case EACCES:
        case EPERM:
        case EROFS:
        case EISDIR:
        case ETXTBSY: return PathFileAccessError;
        default: return DeviceIoError;
    }
}

int host_flags(Mode mode) {
    switch (mode) {
        case Mode::Input: return O_RDONLY;
        case Mode::Output: return O_WRONLY | O_CREAT | O_TRUNC;
        case Mode::Append: return O_WRONLY | O_CREAT | O_APPEND;
        case Mode::Binary: return O_RDWR | O_CREAT;
    }
    return O_RDONLY;
}

// Binary mode reads and writes; a file that may not be written (a running
// executable, a read-only file) is still opened for reading.
int open_host(const std::string& host, Mode mode) {
    const int flags = host_flags(mode) | O_CLOEXEC;
    int fd = ::open(host.c_str(), flags, 0666);
    if (fd < 0 && mode == Mode::Binary && (errno == ETXTBSY || errno == EACCES || errno == EROFS))
        fd = ::open(host.c_str(), O_RDONLY | O_CLOEXEC);
    return fd;
}

// SEVENQ_LPTn: "file:PATH" appended to, or "pipe:COMMAND" fed on its
// standard input.
int open_printer(OpenFile& f, const std::string& device, Mode mode) {
    if (mode == Mode::Input) return fail(BadFileMode, device);
    const std::string target = setting(device);
    const auto colon = target.find(':');
    const int kind = colon == std::string::npos ? -1 : word_index(target.substr(0, colon), kPrinterWords);
    if (kind == 0) {
        const int fd = ::open(target.c_str() + colon + 1, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
        if (fd < 0) return fail(DeviceUnavailable, "printer " + device + " (" + std::strerror(errno) + ")");
        f.fd = fd;
        return Ok;
    }
    if (kind == 1) {
        const auto words = split_words(target.substr(colon + 1));
        if (words.empty()) return fail(DeviceUnavailable, "printer " + device + " has an empty command");
        const std::vector<std::string> args(words.begin() + 1, words.end());
        const Spawned s = spawn(words[0], args, {.cwd = "", .pipe_stdin = true, .quiet = true});
        if (s.pid < 0) return fail(DeviceUnavailable, "printer " + device + " (" + words[0] + ": " + s.error + ")");
        f.fd = s.stdin_fd;
        f.child = s.pid;
        return Ok;
    }
    set_error("Printer " + device + " has no target (set SEVENQ_" + device + ")");
    return DeviceUnavailable;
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

// The whole buffer. A printer's command that has gone away gives an
// error, not a SIGPIPE.
bool write_ignoring_sigpipe(int fd, std::string_view bytes) {
    const IgnoredSignals no_sigpipe{SIGPIPE};
    return pf::write_all(fd, bytes);
}

}  // namespace

int free_file() {
    for (int n = kFirstFile; n <= kLastFile; ++n)
        if (!open_file(n)) return n;
    return 0;
}

bool is_open(int number) { return open_file(number) != nullptr; }

int open(int number, std::string_view dos_name, Mode mode) {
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
    const int fd = open_host(r.host, mode);
    if (fd < 0) return fail(from_errno(errno), dos_name);
    f.kind = OpenFile::Kind::Host;
    f.fd = fd;
    return Ok;
}

std::int64_t read(int number, void* buffer, std::int64_t count) {
    OpenFile* f = open_file(number);
    if (!f || count < 0) return -1;
    if (f->kind != OpenFile::Kind::Host) return 0;
    auto* out = static_cast<char*>(buffer);
    std::int64_t total = 0;
    while (total < count) {
        const ssize_t n = ::read(f->fd, out + total, static_cast<std::size_t>(count - total));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return -1;
        if (n == 0) break;
        total += n;
    }
    return total;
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
    if (write_ignoring_sigpipe(f->fd, bytes)) return Ok;
    return fail(f->kind == OpenFile::Kind::Printer ? DeviceIoError : from_errno(errno), "");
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
    if (f->child > 0) pf::present();   // the printer's command may take its time to end
    if (f->fd >= 0 && ::close(f->fd) != 0) result = fail(DeviceIoError, "");
    wait_child(f->child);
    *f = {};
    return result;
}

void close_all() {
    for (int n = kFirstFile; n <= kLastFile; ++n)
        if (open_file(n)) close(n);
}

}  // namespace pf::dos
