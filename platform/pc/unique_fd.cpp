#include "platform/pc/unique_fd.h"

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

}  // namespace pf
