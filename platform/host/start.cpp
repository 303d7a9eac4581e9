#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

#include "platform/host/host.h"
#include "platform/pc/settings.h"

namespace pf {

namespace {

// A standard descriptor closed at start (`program >&- 2>&-`) is /dev/null
// from then on: no descriptor this program opens later (the terminal, a
// pipe) takes its number, where the commands it runs would find it as
// their input or output and where its own messages would go.
void fill_closed_standard_descriptors() {
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (::fcntl(fd, F_GETFD) >= 0 || errno != EBADF) continue;
        const int null = ::open("/dev/null", O_RDWR);
        if (null < 0 || null == fd) continue;
        ::dup2(null, fd);
        ::close(null);
    }
}

}  // namespace

void start(Place place, int argc, char** argv) {
    fill_closed_standard_descriptors();
    // A setting with a value it does not take is said on one line before
    // the terminal is touched.
    if (const std::string problem = settings_problem(); !problem.empty()) {
        std::fprintf(stderr, "%s\n", problem.c_str());
        std::exit(255);
    }
    install_signal_handlers();
    start_with(make_terminal_backend(place), argc, argv);
}

}  // namespace pf
