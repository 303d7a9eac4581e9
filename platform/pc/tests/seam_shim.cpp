// Put in front of a program by its tests (LD_PRELOAD), it stands for what
// the host may do at the moments a test cannot reach otherwise:
// - the file system makes no unnamed files (O_TMPFILE fails, so a new
//   file is made under a name);
// - SEVENQ_TEST_MADE_SIGNAL: the signal of that number is sent to the
//   program as it makes a new file under a name (O_CREAT with O_EXCL),
//   the moment an ending would leave that file behind;
// - SEVENQ_TEST_WRITE_SIGNAL: the signal of that number is sent to the
//   program as it starts writing to a file, the moment an ending would
//   leave a half-made file behind;
// - SEVENQ_TEST_CHANGE_ON_READ: the file of that name is written to (its
//   first byte again, so that only its times change) as the program starts
//   reading it, as another program may change a file while it is read.
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdlib>

namespace {

bool unnamed(int flags) { return (flags & O_TMPFILE) == O_TMPFILE; }

template <typename Real>
Real real(const char* name) {
    return reinterpret_cast<Real>(::dlsym(RTLD_NEXT, name));
}

mode_t mode_of(int flags, va_list& args) {
    return (flags & O_CREAT) || unnamed(flags) ? static_cast<mode_t>(va_arg(args, int)) : 0;
}

// The signal of `variable` sent once, if it is set.
void send_once(const char* variable, bool& sent) {
    const char* sig = std::getenv(variable);
    if (sent || !sig) return;
    sent = true;
    ::kill(::getpid(), std::atoi(sig));
}

int opened(int flags, int fd) {
    static bool sent = false;
    if (fd >= 0 && (flags & (O_CREAT | O_EXCL)) == (O_CREAT | O_EXCL)) {
        const int saved_errno = errno;
        send_once("SEVENQ_TEST_MADE_SIGNAL", sent);
        errno = saved_errno;
    }
    return fd;
}

}  // namespace

extern "C" {

// Each way to open a file fails for an unnamed one and tells of a file made.
#define SEVENQ_SHIM_OPEN(NAME, PARAMETERS, TYPES, ARGUMENTS)              \
    int NAME PARAMETERS {                                                 \
        va_list args;                                                     \
        va_start(args, flags);                                            \
        const mode_t mode = mode_of(flags, args);                         \
        va_end(args);                                                     \
        if (unnamed(flags)) return errno = EOPNOTSUPP, -1;                \
        return opened(flags, real<int(*) TYPES>(#NAME) ARGUMENTS);        \
    }

SEVENQ_SHIM_OPEN(open, (const char* path, int flags, ...), (const char*, int, ...), (path, flags, mode))
SEVENQ_SHIM_OPEN(open64, (const char* path, int flags, ...), (const char*, int, ...), (path, flags, mode))
SEVENQ_SHIM_OPEN(openat, (int dir, const char* path, int flags, ...), (int, const char*, int, ...),
                 (dir, path, flags, mode))
SEVENQ_SHIM_OPEN(openat64, (int dir, const char* path, int flags, ...), (int, const char*, int, ...),
                 (dir, path, flags, mode))

ssize_t write(int fd, const void* bytes, size_t count) {
    static bool sent = false;
    struct stat sb {};
    if (!sent && std::getenv("SEVENQ_TEST_WRITE_SIGNAL") && ::fstat(fd, &sb) == 0 && S_ISREG(sb.st_mode))
        send_once("SEVENQ_TEST_WRITE_SIGNAL", sent);
    return real<ssize_t (*)(int, const void*, size_t)>("write")(fd, bytes, count);
}

ssize_t read(int fd, void* bytes, size_t count) {
    static bool changed = false;
    const char* path = std::getenv("SEVENQ_TEST_CHANGE_ON_READ");
    struct stat open {}, named {};
    if (!changed && path && ::fstat(fd, &open) == 0 && ::stat(path, &named) == 0 && S_ISREG(open.st_mode) &&
        open.st_dev == named.st_dev && open.st_ino == named.st_ino) {
        changed = true;
        char first = 0;
        const int other = real<int (*)(const char*, int, ...)>("open")(path, O_RDWR | O_CLOEXEC, 0);
        if (other >= 0 && ::pread(other, &first, 1, 0) == 1) (void)::pwrite(other, &first, 1, 0);
        if (other >= 0) ::close(other);
    }
    return real<ssize_t (*)(int, void*, size_t)>("read")(fd, bytes, count);
}

}  // extern "C"
