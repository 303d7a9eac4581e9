#include "platform/pc/replace_file.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/pc/ignored_signals.h"
#include "platform/pc/write_all.h"

namespace pf {

namespace {

constexpr int kNameTries = 100;

std::string folder_of(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string base_of(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A hidden name beside the target that no one is likely to hold:
// ".NAME." and eight random letters.
std::string fresh_name(const std::string& target) {
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    unsigned char random[8] = {};
    if (::getrandom(random, sizeof random, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof random)) {
        static unsigned counter = 0;
        const auto seed = static_cast<unsigned>(::getpid()) * 2654435761u ^ static_cast<unsigned>(std::time(nullptr)) ^
                          (++counter * 40503u);
        for (std::size_t i = 0; i < sizeof random; ++i) random[i] = static_cast<unsigned char>(seed >> (i * 4));
    }
    std::string name = folder_of(target) + "/." + base_of(target) + ".";
    for (unsigned char r : random) name += kLetters[r % (sizeof kLetters - 1)];
    return name;
}

void flush_folder(const std::string& path) {
    const UniqueFd dir(::open(folder_of(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir) ::fsync(dir.get());
}

// An unnamed file in the folder: it can never stay behind, whatever ends
// the program. -1 where the host's file system has none.
int unnamed_file(const std::string& folder) {
#ifdef O_TMPFILE
    return ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
#else
    (void)folder;
    errno = EOPNOTSUPP;
    return -1;
#endif
}

bool no_unnamed_files_here(int error_number) {
    return error_number == EOPNOTSUPP || error_number == EISDIR || error_number == EINVAL;
}

}  // namespace

FileReplacement::FileReplacement(FileReplacement&& other) noexcept
    : target_(std::move(other.target_)),
      temp_(std::move(other.temp_)),
      fd_(std::move(other.fd_)),
      error_(std::move(other.error_)) {
    other.temp_.clear();
}

FileReplacement& FileReplacement::operator=(FileReplacement&& other) noexcept {
    if (this == &other) return *this;
    discard();
    target_ = std::move(other.target_);
    temp_ = std::move(other.temp_);
    fd_ = std::move(other.fd_);
    error_ = std::move(other.error_);
    other.temp_.clear();
    return *this;
}

bool FileReplacement::fail(const std::string& what, int error_number) {
    discard();
    error_ = what + " (" + std::strerror(error_number) + ")";
    return false;
}

bool FileReplacement::begin(const std::string& target, mode_t mode) {
    discard();
    error_.clear();
    target_ = target;
    // Only a file (or a link, replaced as it stands) gives its name up: a
    // folder, a FIFO or a device under it stays what it is.
    struct stat old {};
    if (::lstat(target.c_str(), &old) == 0 && !S_ISREG(old.st_mode) && !S_ISLNK(old.st_mode)) {
        error_ = "Cannot replace " + target + (S_ISDIR(old.st_mode) ? " (Is a directory)" : " (not a regular file)");
        return false;
    }
    fd_.reset(unnamed_file(folder_of(target)));
    if (!fd_ && !no_unnamed_files_here(errno)) return fail("Cannot make a new file beside " + target, errno);
    for (int tries = 0; !fd_ && tries < kNameTries; ++tries) {
        const std::string name = fresh_name(target);
        fd_.reset(::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (fd_) temp_ = name;
        else if (errno != EEXIST) break;
    }
    if (!fd_) return fail("Cannot make a new file beside " + target, errno);
    struct stat sb {};
    if (::fchmod(fd_.get(), mode & 07777) != 0) return fail("Cannot set the permissions of the new " + target, errno);
    if (::fstat(fd_.get(), &sb) != 0) return fail("Cannot set the permissions of the new " + target, errno);
    if ((sb.st_mode & 07777) != (mode & 07777))
        return fail("Cannot set the permissions of the new " + target, EPERM);
    return true;
}

bool FileReplacement::commit() {
    if (!fd_) {
        error_ = "Nothing to put in the place of " + target_;
        return false;
    }
    if (::fsync(fd_.get()) != 0) return fail("Cannot write " + target_, errno);
    for (int tries = 0; temp_.empty() && tries < kNameTries; ++tries) {
        const std::string name = fresh_name(target_);
        const std::string self = "/proc/self/fd/" + std::to_string(fd_.get());
        if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) temp_ = name;
        else if (errno != EEXIST) break;
    }
    if (temp_.empty()) return fail("Cannot name the new " + target_, errno);
    if (::close(fd_.release()) != 0) return fail("Cannot write " + target_, errno);
    if (::rename(temp_.c_str(), target_.c_str()) != 0) return fail("Cannot replace " + target_, errno);
    temp_.clear();
    flush_folder(target_);
    return true;
}

void FileReplacement::discard() {
    const int saved_errno = errno;
    fd_.reset();
    if (!temp_.empty()) ::unlink(temp_.c_str());
    temp_.clear();
    errno = saved_errno;
}

std::string replace_file(const std::string& target, std::string_view bytes, mode_t mode) {
    FileReplacement r;
    if (!r.begin(target, mode)) return r.error();
    // Past a file-size limit the write fails (EFBIG) rather than ending the program.
    const IgnoredSignals no_size_signal{SIGXFSZ};
    if (!write_all(r.fd(), bytes)) {
        const int e = errno;
        r.discard();
        return "Cannot write " + target + " (" + std::strerror(e) + ")";
    }
    if (!r.commit()) return r.error();
    return {};
}

}  // namespace pf
