#include "platform/pc/open_regular.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pf {

int open_regular(const std::string& host, int flags, mode_t mode) {
    struct stat sb {};
    // Anything else is not even opened: opening a device can act on it.
    if (::stat(host.c_str(), &sb) == 0 && !S_ISREG(sb.st_mode)) {
        errno = EACCES;
        return -1;
    }
    const int fd = ::open(host.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, mode);
    if (fd < 0) return -1;
    if (::fstat(fd, &sb) != 0 || !S_ISREG(sb.st_mode)) {
        ::close(fd);
        errno = EACCES;
        return -1;
    }
    // The status flags asked for, without O_NONBLOCK (the rest of `flags`
    // is not a status flag and is left as it is).
    ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return fd;
}

}  // namespace pf
