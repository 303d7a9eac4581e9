/*
 * Makes pipes with owned ends and fills closed standard descriptors with /dev/null.
 */
#include "platform/pc/unique_fd.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace pf {

bool make_pipe(UniqueFd& read_end, UniqueFd& write_end, int flags) {
    int fds[2];
    if (::pipe2(fds, flags) != 0) return false;
    // Reached only on success, so a failure leaves both owners as they were.
    read_end.reset(fds[0]);
    write_end.reset(fds[1]);
    return true;
}

void fill_closed_standard_descriptors() {
    // One look at all three: a closed one answers POLLNVAL.
    pollfd look[3] = {{STDIN_FILENO, 0, 0}, {STDOUT_FILENO, 0, 0}, {STDERR_FILENO, 0, 0}};
    if (::poll(look, 3, 0) < 0) return;
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if ((look[fd].revents & POLLNVAL) == 0) continue;
        const int null = ::open("/dev/null", O_RDWR);
        // open gives the lowest free number, normally fd itself, which must then stay open.
        if (null < 0 || null == fd) continue;
        ::dup2(null, fd);
        ::close(null);
    }
}

}  // namespace pf
