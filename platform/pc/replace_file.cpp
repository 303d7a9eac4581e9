#include "platform/pc/replace_file.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/mman.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "platform/pc/ignored_signals.h"
#include "platform/pc/open_regular.h"
#include "platform/pc/signals.h"
#include "platform/pc/write_all.h"

namespace pf {

namespace {

constexpr int kNameTries = 100;
constexpr std::size_t kCopyPiece = 1 << 16;
// Old bytes up to this many may be kept aside in memory; more are kept
// only on a file system that holds them on a disk, or on the file's own.
constexpr off_t kMostAsideInMemory = 16 << 20;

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

// What a name stands for before it is replaced.
enum class Found { Nothing, File, Refused };

// Looks at `target`, following a link to the file it names: Nothing when
// no file is there (`real` is then the target itself), File with `real` the
// file behind any link and `old` its status, Refused (with `error`) when
// what is there is no file to replace.
Found look_at(const std::string& target, std::string& real, struct stat& old, std::string& error) {
    real = target;
    if (::lstat(target.c_str(), &old) != 0) return Found::Nothing;
    if (S_ISLNK(old.st_mode)) {
        char resolved[PATH_MAX];
        if (!::realpath(target.c_str(), resolved) || ::stat(resolved, &old) != 0) {
            error = "Cannot replace " + target +
                    (errno == ENOENT ? std::string(" (a link to nothing)") : " (" + std::string(std::strerror(errno)) + ")");
            return Found::Refused;
        }
        real = resolved;
    }
    // Only a file gives its name up: a folder, a FIFO or a device under it
    // stays what it is.
    if (!S_ISREG(old.st_mode)) {
        error = "Cannot replace " + target + (S_ISDIR(old.st_mode) ? " (Is a directory)" : " (not a regular file)");
        return Found::Refused;
    }
    return Found::File;
}

// A file written in place: open, its old bytes kept aside.
struct InPlace {
    UniqueFd fd;
    UniqueFd old_bytes;
    off_t old_length = 0;
};

std::string start_in_place(InPlace& w, const std::string& shown, const std::string& real, const struct stat& old) {
    w.fd.reset(open_regular(real, O_RDWR));
    if (!w.fd) return "Cannot replace " + shown + " (" + std::strerror(errno) + ")";
    struct stat now {};
    if (::fstat(w.fd.get(), &now) != 0 || now.st_dev != old.st_dev || now.st_ino != old.st_ino)
        return "Cannot replace " + shown + " (it changed meanwhile)";
    w.old_bytes = keep_aside(w.fd.get(), real, now.st_size);
    if (!w.old_bytes) return "Cannot replace " + shown + " (its old contents cannot be kept aside)";
    w.old_length = now.st_size;
    return {};
}

bool write_in_place(const InPlace& w, std::string_view bytes) {
    return ::ftruncate(w.fd.get(), 0) == 0 && write_all(w.fd.get(), bytes) && ::fsync(w.fd.get()) == 0;
}

// One file of replace_files(), made ready: its new bytes written beside it
// under a fresh name, or (written in place) its old bytes kept aside.
struct Step {
    FileReplacement renamed;
    InPlace in_place;
    bool is_in_place = false;
};

std::string written_beside(FileReplacement& r, const std::string& shown, std::string_view bytes) {
    if (write_all(r.fd(), bytes)) return {};
    const int e = errno;
    r.discard();
    return "Cannot write " + shown + " (" + std::strerror(e) + ")";
}

std::string prepare(const NewContents& file, Step& step) {
    std::string real;
    struct stat old {};
    std::string error;
    switch (look_at(file.target, real, old, error)) {
    case Found::Refused: return error;
    case Found::Nothing:
        if (!step.renamed.begin(file.target, file.new_mode)) return step.renamed.error();
        return written_beside(step.renamed, file.target, file.bytes);
    case Found::File: break;
    }
    // A file that may not be written stays as it is.
    if (const int e = write_refusal(real, old); e != 0)
        return "Cannot replace " + file.target + " (" + std::strerror(e) + ")";
    if (old.st_nlink == 1 && !has_extended_attributes(real) && step.renamed.begin(real, old.st_mode & 07777))
        return written_beside(step.renamed, file.target, file.bytes);
    step.is_in_place = true;
    return start_in_place(step.in_place, file.target, real, old);
}

// The file system keeps its files in memory (a tmpfs or ramfs).
bool in_memory(int fd) {
    struct statfs sf {};
    return ::fstatfs(fd, &sf) == 0 && (sf.f_type == TMPFS_MAGIC || sf.f_type == RAMFS_MAGIC);
}

// Copies the first `length` bytes of `fd` into the empty `aside`, its room
// taken first where the file system can.
bool fill_aside(int fd, int aside, off_t length) {
    if (length > 0 && ::fallocate(aside, 0, 0, length) != 0 && errno != EOPNOTSUPP && errno != ENOSYS) return false;
    return copy_start(fd, aside, length);
}

}  // namespace

namespace {
int g_holding = 0;
sigset_t g_mask_before;
}  // namespace

void hold_requests() {
    if (g_holding++ > 0) return;
    sigset_t held;
    sigemptyset(&held);
    signals::add_requests(held);
    sigdelset(&held, SIGXFSZ);
    ::sigprocmask(SIG_BLOCK, &held, &g_mask_before);
}

void release_requests() {
    if (g_holding > 0 && --g_holding == 0) ::sigprocmask(SIG_SETMASK, &g_mask_before, nullptr);
}

namespace {
bool copy_start_through(int from, int to, off_t length, std::span<char> buffer) {
    for (off_t at = 0; at < length;) {
        const auto want = static_cast<std::size_t>(std::min<off_t>(length - at, static_cast<off_t>(buffer.size())));
        const ssize_t got = ::pread(from, buffer.data(), want, at);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        for (ssize_t put = 0; put < got;) {
            const ssize_t n = ::pwrite(to, buffer.data() + put, static_cast<std::size_t>(got - put), at + put);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return false;
            put += n;
        }
        at += got;
    }
    return true;
}
}  // namespace

bool copy_start(int from, int to, off_t length) {
    char buffer[kCopyPiece];
    return copy_start_through(from, to, length, buffer);
}

bool put_back(int fd, int aside, off_t length, std::span<char> buffer) {
    if (::ftruncate(fd, 0) != 0) return false;
    if (buffer.empty() ? !copy_start(aside, fd, length) : !copy_start_through(aside, fd, length, buffer)) return false;
    return ::fsync(fd) == 0;
}

UniqueFd keep_aside(int fd, const std::string& real, off_t length) {
    const IgnoredSignals no_size_signal{SIGXFSZ};
    const char* tmp = std::getenv("TMPDIR");
    const std::string folders[] = {folder_of(real), tmp && *tmp ? tmp : "/tmp"};
    for (const std::string& folder : folders) {
        UniqueFd aside(::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600));
        if (!aside || (&folder != &folders[0] && length > kMostAsideInMemory && in_memory(aside.get()))) continue;
        if (fill_aside(fd, aside.get(), length)) return aside;
    }
    if (length > kMostAsideInMemory) return {};
    UniqueFd aside(::memfd_create("old contents", MFD_CLOEXEC));
    if (aside && !fill_aside(fd, aside.get(), length)) aside.reset();
    return aside;
}

bool read_only(const struct stat& sb) { return (sb.st_mode & 0222) == 0; }

int write_refusal(const std::string& real, const struct stat& sb) {
    if (read_only(sb)) return EACCES;
    return ::access(real.c_str(), W_OK) == 0 ? 0 : errno;
}

bool has_extended_attributes(const std::string& host) {
    const ssize_t size = ::listxattr(host.c_str(), nullptr, 0);
    return size != 0 && !(size < 0 && (errno == ENOTSUP || errno == ENOSYS));
}

FileReplacement::FileReplacement(FileReplacement&& other) noexcept { *this = std::move(other); }

FileReplacement& FileReplacement::operator=(FileReplacement&& other) noexcept {
    if (this == &other) return *this;
    discard();
    target_ = std::move(other.target_);
    temp_ = std::exchange(other.temp_, {});
    old_ = std::exchange(other.old_, {});
    made_device_ = other.made_device_;
    made_inode_ = other.made_inode_;
    undoable_ = std::exchange(other.undoable_, false);
    fd_ = std::move(other.fd_);
    error_ = std::move(other.error_);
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
    struct stat old {};
    const Found found = look_at(target, target_, old, error_);
    if (found == Found::Refused) return false;
    fd_.reset(unnamed_file(folder_of(target_)));
    if (!fd_ && !no_unnamed_files_here(errno)) return fail("Cannot make a new file beside " + target, errno);
    for (int tries = 0; !fd_ && tries < kNameTries; ++tries) {
        const std::string name = fresh_name(target_);
        fd_.reset(::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (fd_) temp_ = name;
        else if (errno != EEXIST) break;
    }
    if (!fd_) return fail("Cannot make a new file beside " + target, errno);
    // The owner and group first: a change of owner may clear the set-user
    // and set-group bits that the mode then gives.
    struct stat made {};
    if (::fstat(fd_.get(), &made) != 0) return fail("Cannot make a new file beside " + target, errno);
    const bool owned = found == Found::Nothing || (made.st_uid == old.st_uid && made.st_gid == old.st_gid);
    if (!owned && ::fchown(fd_.get(), old.st_uid, old.st_gid) != 0)
        return fail("Cannot give the new " + target + " the old one's owner and group", errno);
    if (::fchmod(fd_.get(), mode & 07777) != 0 || ::fstat(fd_.get(), &made) != 0)
        return fail("Cannot set the permissions of the new " + target, errno);
    if ((made.st_mode & 07777) != (mode & 07777))
        return fail("Cannot set the permissions of the new " + target, EPERM);
    if (found == Found::File && (made.st_uid != old.st_uid || made.st_gid != old.st_gid))
        return fail("Cannot give the new " + target + " the old one's owner and group", EPERM);
    return true;
}

bool FileReplacement::commit() { return put_in_place(false); }

bool FileReplacement::commit_undoably() { return put_in_place(true); }

bool FileReplacement::put_in_place(bool undoably) {
    if (!fd_) {
        error_ = "Nothing to put in the place of " + target_;
        return false;
    }
    if (::fsync(fd_.get()) != 0) return fail("Cannot write " + target_, errno);
    struct stat made {};
    if (undoably && ::fstat(fd_.get(), &made) != 0) return fail("Cannot write " + target_, errno);
    for (int tries = 0; temp_.empty() && tries < kNameTries; ++tries) {
        const std::string name = fresh_name(target_);
        const std::string self = "/proc/self/fd/" + std::to_string(fd_.get());
        if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) temp_ = name;
        else if (errno != EEXIST) break;
    }
    if (temp_.empty()) return fail("Cannot name the new " + target_, errno);
    // To take the commit back, the old file keeps a second, hidden name
    // until the replacement ends.
    struct stat there {};
    if (undoably && ::lstat(target_.c_str(), &there) == 0) {
        for (int tries = 0; old_.empty() && tries < kNameTries; ++tries) {
            const std::string name = fresh_name(target_);
            if (::link(target_.c_str(), name.c_str()) == 0) old_ = name;
            else if (errno != EEXIST) break;
        }
        if (old_.empty()) return fail("Cannot keep the old " + target_ + " aside", errno);
    }
    if (::close(fd_.release()) != 0) return fail("Cannot write " + target_, errno);
    if (::rename(temp_.c_str(), target_.c_str()) != 0) return fail("Cannot replace " + target_, errno);
    temp_.clear();
    undoable_ = undoably;
    made_device_ = made.st_dev;
    made_inode_ = made.st_ino;
    flush_folder(target_);
    return true;
}

bool FileReplacement::take_back() {
    if (!undoable_) {
        error_ = "Nothing to take back in " + target_;
        return false;
    }
    if (!old_.empty()) {
        if (::rename(old_.c_str(), target_.c_str()) != 0) {
            error_ = "Cannot put the old " + target_ + " back (" + std::strerror(errno) + ")";
            return false;
        }
        old_.clear();
    } else {
        // Where no file was, only the one this replacement made goes again.
        struct stat sb {};
        if (::lstat(target_.c_str(), &sb) == 0 && sb.st_dev == made_device_ && sb.st_ino == made_inode_ &&
            ::unlink(target_.c_str()) != 0) {
            error_ = "Cannot remove the new " + target_ + " (" + std::strerror(errno) + ")";
            return false;
        }
    }
    undoable_ = false;
    flush_folder(target_);
    return true;
}

void FileReplacement::discard() {
    const int saved_errno = errno;
    fd_.reset();
    if (!temp_.empty()) ::unlink(temp_.c_str());
    temp_.clear();
    if (!old_.empty()) ::unlink(old_.c_str());
    old_.clear();
    undoable_ = false;
    errno = saved_errno;
}

std::string replace_files(std::span<const NewContents> files) {
    // Past a file-size limit a write fails (EFBIG) rather than ending the program.
    const IgnoredSignals no_size_signal{SIGXFSZ};
    // From the first file made to the last put in place: where the host
    // makes no unnamed files, a new file has a name while it is written,
    // and an ending then would leave it behind.
    const RequestsHeld held;
    // Each file made ready first: nothing the user sees has changed yet.
    std::vector<Step> steps(files.size());
    for (std::size_t i = 0; i < files.size(); ++i)
        if (std::string error = prepare(files[i], steps[i]); !error.empty()) return error;

    // Then put in place one by one, each undone again should a later one fail.
    for (std::size_t i = 0; i < files.size(); ++i) {
        Step& s = steps[i];
        const bool last = i + 1 == files.size();
        std::string error;
        if (s.is_in_place && !write_in_place(s.in_place, files[i].bytes))
            error = "Cannot write " + files[i].target + " (" + std::strerror(errno) + ")";
        else if (!s.is_in_place && !(last ? s.renamed.commit() : s.renamed.commit_undoably()))
            error = s.renamed.error();
        if (error.empty()) continue;
        for (std::size_t j = i + 1; j-- > 0;) {
            Step& undo = steps[j];
            const InPlace& p = undo.in_place;
            const bool back = undo.is_in_place ? put_back(p.fd.get(), p.old_bytes.get(), p.old_length)
                                               : j == i || undo.renamed.take_back();
            if (!back) error += "; " + files[j].target + " cannot be put back as it was";
        }
        return error;
    }
    return {};
}

std::string replace_file(const std::string& target, std::string_view bytes, mode_t new_mode) {
    const NewContents file{target, bytes, new_mode};
    return replace_files(std::span(&file, 1));
}

}  // namespace pf
