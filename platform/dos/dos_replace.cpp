// Replacing a file whole: written beside the old one and renamed over it
// only when every byte is out, so a failed write never loses the old file.
#include <array>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/dos/dos.h"
#include "platform/dos/dos_state.h"

namespace pf::dos {

namespace {

struct Pending {
    std::string target;   // the real file that the replacement takes the place of
    std::string temp;     // "" when the file number holds no replacement
};

std::array<Pending, kLastFile + 1>& pending() {
    static std::array<Pending, kLastFile + 1> p;
    return p;
}

int refuse(Error error, std::string_view name) {
    set_error("Cannot replace " + std::string(name));
    return error;
}

}  // namespace

int open_replacement(int number, std::string_view dos_name) {
    if (!valid_file_number(number)) return BadFileNumber;
    if (is_open(number)) return refuse(FileAlreadyOpen, dos_name);
    const Resolved r = resolve(dos_name);
    if (r.found != Found::Entry) return open(number, dos_name, Mode::Output);
    char real[PATH_MAX];
    struct stat sb {};
    if (!::realpath(r.host.c_str(), real) || ::stat(real, &sb) != 0 || !S_ISREG(sb.st_mode))
        return open(number, dos_name, Mode::Output);
    // A file that may not be written stays as it is, as an open for output would leave it.
    if (::access(real, W_OK) != 0) return refuse(PathFileAccessError, dos_name);
    const std::string target = real;
    const auto slash = target.rfind('/');
    std::string temp = target.substr(0, slash + 1) + "." + target.substr(slash + 1) + ".XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) return refuse(PathFileAccessError, dos_name);
    ::fchmod(fd, sb.st_mode & 07777);
    ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    OpenFile& f = state().files[static_cast<std::size_t>(number)];
    f = {};
    f.kind = OpenFile::Kind::Host;
    f.fd = fd;
    f.mode = Mode::Output;
    pending()[static_cast<std::size_t>(number)] = {target, temp};
    return Ok;
}

int commit_replacement(int number) {
    if (!valid_file_number(number)) return BadFileNumber;
    Pending p = pending()[static_cast<std::size_t>(number)];
    pending()[static_cast<std::size_t>(number)] = {};
    const int closed = close(number);
    if (p.temp.empty()) return closed;
    if (closed != Ok) {
        ::unlink(p.temp.c_str());
        return closed;
    }
    if (::rename(p.temp.c_str(), p.target.c_str()) != 0) {
        ::unlink(p.temp.c_str());
        set_error("Cannot replace " + p.target);
        return PathFileAccessError;
    }
    return Ok;
}

void discard_replacement(int number) {
    if (!valid_file_number(number)) return;
    const Pending p = pending()[static_cast<std::size_t>(number)];
    pending()[static_cast<std::size_t>(number)] = {};
    if (is_open(number)) close(number);
    if (!p.temp.empty()) ::unlink(p.temp.c_str());
}

}  // namespace pf::dos
