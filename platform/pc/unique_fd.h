// A host file descriptor that closes itself.
#pragma once

#include <unistd.h>

namespace pf {

// Owns one descriptor (or none, -1) and closes it when it ends or is given
// another. Moves hand the descriptor on; copies do not exist.
class UniqueFd {
public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) : fd_(fd) {}
    ~UniqueFd() { reset(); }
    UniqueFd(UniqueFd&& other) noexcept : fd_(other.release()) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept {
        if (this != &other) reset(other.release());
        return *this;
    }
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;

    int get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }
    // Gives the descriptor up without closing it.
    int release() {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }
    // Closes the descriptor held and takes `fd` instead.
    void reset(int fd = -1) {
        if (fd_ >= 0 && fd_ != fd) ::close(fd_);
        fd_ = fd;
    }

private:
    int fd_ = -1;
};

// A pipe of two owned ends (flags as pipe2's); false, with errno, when the
// host refuses.
bool make_pipe(UniqueFd& read_end, UniqueFd& write_end, int flags);

// A standard descriptor closed at start (`program >&- 2>&-`) is /dev/null
// from then on: no descriptor the program opens later (the terminal, a
// pipe, a folder read on another thread) takes its number, where the
// commands it runs would find it as their input or output and where its
// own messages would go. Call before anything opens a file; again is
// harmless.
void fill_closed_standard_descriptors();

}  // namespace pf
