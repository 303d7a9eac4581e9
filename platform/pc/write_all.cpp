#include "platform/pc/write_all.h"

#include <cerrno>
#include <poll.h>
#include <unistd.h>

namespace pf {

bool write_all(int fd, std::string_view bytes) { return write_all_within(fd, bytes, -1); }

bool write_all_within(int fd, std::string_view bytes, int idle_ms) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno == EAGAIN) {
            pollfd p{fd, POLLOUT, 0};
            if (::poll(&p, 1, idle_ms) == 0) {
                errno = ETIMEDOUT;
                return false;
            }
            continue;
        }
        return false;
    }
    return true;
}

}  // namespace pf
