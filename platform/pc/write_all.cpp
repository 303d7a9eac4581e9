#include "platform/pc/write_all.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <poll.h>
#include <time.h>
#include <unistd.h>

namespace pf {

namespace {

// The write loop; `wait_writable` waits for room on a full descriptor and
// returns what poll does (0: the wait ran out).
template <typename Wait>
bool write_loop(int fd, std::string_view bytes, Wait wait_writable) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno == EAGAIN) {
            if (wait_writable() == 0) {
                errno = ETIMEDOUT;
                return false;
            }
            continue;
        }
        return false;
    }
    return true;
}

}  // namespace

bool write_all(int fd, std::string_view bytes) { return write_all_within(fd, bytes, -1); }

// Signal-safe. A signal does not start the wait for room again: a flood
// of them (resizes, say) cannot hold it past its bound.
bool write_all_within(int fd, std::string_view bytes, int idle_ms) {
    return write_loop(fd, bytes, [&] {
        timespec since{};
        ::clock_gettime(CLOCK_MONOTONIC, &since);
        for (int left = idle_ms;;) {
            pollfd p{fd, POLLOUT, 0};
            const int n = ::poll(&p, 1, left);
            if (n >= 0 || errno != EINTR || idle_ms < 0) return n;
            timespec now{};
            ::clock_gettime(CLOCK_MONOTONIC, &now);
            const long waited = (now.tv_sec - since.tv_sec) * 1000 + (now.tv_nsec - since.tv_nsec) / 1000000;
            if (waited >= idle_ms) return 0;
            left = static_cast<int>(idle_ms - waited);
        }
    });
}

bool write_all_letting_in(int fd, std::string_view bytes, const sigset_t& let_in) {
    return write_loop(fd, bytes, [&] {
        sigset_t mask;
        ::pthread_sigmask(SIG_BLOCK, nullptr, &mask);
        for (int sig = 1; sig < NSIG; ++sig)
            if (sigismember(&let_in, sig) == 1) sigdelset(&mask, sig);
        pollfd p{fd, POLLOUT, 0};
        return ::ppoll(&p, 1, nullptr, &mask);
    });
}

namespace {
int g_stdout_failure = 0;
}  // namespace

void note_stdout_failure(int error) {
    if (error != EPIPE && g_stdout_failure == 0) g_stdout_failure = error;
}

void say_stdout_failure() {
    if (g_stdout_failure == 0) return;
    std::fprintf(stderr, "The standard output could not be written: %s.\n", std::strerror(g_stdout_failure));
    g_stdout_failure = 0;
}

}  // namespace pf
