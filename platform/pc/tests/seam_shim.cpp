// Put in front of the packaging tool by its tests (LD_PRELOAD), it stands
// for what the host may do at the moments a test cannot reach otherwise:
// - the file system makes no unnamed files (O_TMPFILE fails, so a new
//   file is made under a name);
// - SEVENQ_TEST_WRITE_SIGNAL: the signal of that number is sent to the
//   tool as it starts writing to a file, the moment an ending would leave
//   a half-made file behind;
// - SEVENQ_TEST_CHANGE_ON_READ: the file of that name is written to (its
//   first byte again, so that only its times change) as the tool starts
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

}  // namespace

extern "C" {

// Each way to open a file fails for an unnamed one.
#define SEVENQ_SHIM_OPEN(NAME, PARAMETERS, TYPES, ARGUMENTS)              \
    int NAME PARAMETERS {                                                 \
        va_list args;                                                     \
        va_start(args, flags);                                            \
        const mode_t mode = mode_of(flags, args);                         \
        va_end(args);                                                     \
        if (unnamed(flags)) return errno = EOPNOTSUPP, -1;                \
        return real<int(*) TYPES>(#NAME) ARGUMENTS;                       \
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
    const char* sig = std::getenv("SEVENQ_TEST_WRITE_SIGNAL");
    if (!sent && sig && ::fstat(fd, &sb) == 0 && S_ISREG(sb.st_mode)) {
        sent = true;
        ::kill(::getpid(), std::atoi(sig));
    }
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
