#include "platform/pc/unique_fd.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace pf {

bool make_pipe(UniqueFd& read_end, UniqueFd& write_end, int flags) {
    int fds[2];
    if (::pipe2(fds, flags) != 0) return false;
    read_end.reset(fds[0]);
    write_end.reset(fds[1]);
    return true;
}

void fill_closed_standard_descriptors() {
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (::fcntl(fd, F_GETFD) >= 0 || errno != EBADF) continue;
        const int null = ::open("/dev/null", O_RDWR);
        if (null < 0 || null == fd) continue;
        ::dup2(null, fd);
        ::close(null);
    }
}

}  // namespace pf
