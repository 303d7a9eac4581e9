// Writes to host files that are kept only when they finish: a file the
// write made goes again, an append is cut back, and a replaced file keeps
// its old bytes (and stays the same file) unless every new byte is out.
#include <cerrno>
#include <climits>
#include <csignal>
#include <fcntl.h>
#include <span>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/dos/dos.h"
#include "platform/dos/dos_state.h"
#include "platform/pc/ignored_signals.h"
#include "platform/pc/replace_file.h"
#include "platform/pc/signals.h"

namespace pf::dos {

namespace {

using Undo = PendingWrite::Undo;

// A new file in the old one's place keeps everything the user can see of
// it only where the old file is ours, has one name and carries no extended
// attributes, and where its folder takes a new file.
bool start_rename(OpenFile& f, const std::string& real, const struct stat& old) {
    if (old.st_uid != ::geteuid() || old.st_nlink != 1 || has_extended_attributes(real)) return false;
    FileReplacement& r = f.write.replacement;
    if (!r.begin(real, old.st_mode & 07777)) return false;
    struct stat made {};
    if (::fstat(r.fd(), &made) != 0 || (made.st_gid != old.st_gid && ::fchown(r.fd(), -1, old.st_gid) != 0)) {
        r.discard();
        return false;
    }
    f.fd = r.fd();
    f.write.undo = Undo::Rename;
    return true;
}

// Written in place: the old bytes are kept aside first, and the file is
// emptied only once they are.
int start_in_place(OpenFile& f, const std::string& real, const struct stat& old, std::string_view dos_name) {
    UniqueFd fd(open_regular(real, O_RDWR));
    if (!fd) return fail(from_errno(errno), dos_name);
    struct stat now {};
    if (::fstat(fd.get(), &now) != 0 || now.st_dev != old.st_dev || now.st_ino != old.st_ino)
        return fail(PathFileAccessError, dos_name);
    UniqueFd aside = keep_aside(fd.get(), real, now.st_size);
    if (!aside) {
        fail(PathFileAccessError, dos_name);
        set_reason("(its old contents cannot be kept aside)");
        return PathFileAccessError;
    }
    if (::ftruncate(fd.get(), 0) != 0) return fail(from_errno(errno), dos_name);
    f.fd = fd.release();
    f.write.undo = Undo::PutBack;
    f.write.old_bytes = std::move(aside);
    f.write.old_length = now.st_size;
    return Ok;
}

int open_replacing(OpenFile& f, const std::string& host, std::string_view dos_name) {
    // A link is followed: the file behind it is the one replaced.
    char real_path[PATH_MAX];
    struct stat old {};
    if (!::realpath(host.c_str(), real_path) || ::stat(real_path, &old) != 0)
        return fail(from_errno(errno), dos_name);
    const std::string real = real_path;
    // A file that may not be written stays as it is.
    if (const int e = write_refusal(real, old); e != 0) return fail(from_errno(e), dos_name);
    f.write.host = real;
    if (start_rename(f, real, old)) return Ok;
    return start_in_place(f, real, old, dos_name);
}

int open_appending(OpenFile& f, const std::string& host, std::string_view dos_name) {
    UniqueFd fd(open_regular(host, O_WRONLY | O_APPEND));
    if (!fd) return fail(from_errno(errno), dos_name);
    struct stat sb {};
    if (::fstat(fd.get(), &sb) != 0) return fail(from_errno(errno), dos_name);
    // A read-only file is refused as one the host would not open for writing.
    if (read_only(sb)) return fail(from_errno(EACCES), dos_name);
    if (const Error e = in_use(sb); e != Ok) return fail(e, dos_name);
    f.fd = fd.release();
    f.write.host = host;
    f.write.undo = Undo::CutBack;
    f.write.old_length = sb.st_size;
    return Ok;
}

// A name that holds no file yet: the file made here is the write's own.
int open_new(OpenFile& f, const std::string& host, Mode mode, std::string_view dos_name) {
    const int append = mode == Mode::Append ? O_APPEND : 0;
    UniqueFd fd(open_regular(host, O_WRONLY | O_CREAT | O_EXCL | append));
    if (!fd) return fail(from_errno(errno), dos_name);
    struct stat sb {};
    if (::fstat(fd.get(), &sb) != 0) {
        ::unlink(host.c_str());
        return fail(from_errno(errno), dos_name);
    }
    f.fd = fd.release();
    f.write.host = host;
    f.write.undo = Undo::Remove;
    f.write.device = sb.st_dev;
    f.write.inode = sb.st_ino;
    return Ok;
}

// Puts the file back as it was before the open; false when that failed.
// Async-signal-safe with a `buffer` of the caller's.
bool undo_steps(OpenFile& f, std::span<char> buffer) {
    PendingWrite& w = f.write;
    switch (w.undo) {
        case Undo::None: return true;
        case Undo::Rename: w.replacement.discard(); return true;
        case Undo::CutBack: return ::ftruncate(f.fd, w.old_length) == 0 && ::fsync(f.fd) == 0;
        case Undo::PutBack:
            return put_back(f.fd, w.old_bytes.get(), w.old_length, buffer);
        case Undo::Remove: {
            // Only the file this write made, should another have taken its name since.
            struct stat sb {};
            if (::lstat(w.host.c_str(), &sb) != 0 || sb.st_dev != w.device || sb.st_ino != w.inode) return true;
            return ::unlink(w.host.c_str()) == 0;
        }
    }
    return true;
}

bool undo(OpenFile& f) {
    const IgnoredSignals no_size_signal{SIGXFSZ};
    return undo_steps(f, {});
}

// The writes under way, for an ending that is let in while they wait (a
// terminal that takes no output lets it in; see signals::undo_at_ending):
// each is undone before the program ends. Changed only while the ending
// signals wait, so the handler finds them whole.
OpenFile* g_under_way[kLastFile + 1] = {};
char g_undo_buffer[1 << 16];

void undo_writes_under_way() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGXFSZ, &ignore, nullptr);
    for (OpenFile* f : g_under_way)
        if (f) undo_steps(*f, g_undo_buffer);
}

void note_under_way(OpenFile& f) {
    for (OpenFile*& slot : g_under_way) {
        if (slot) continue;
        slot = &f;
        break;
    }
    signals::set_undo_at_ending(undo_writes_under_way);
}

void forget_under_way(const OpenFile& f) {
    for (OpenFile*& slot : g_under_way)
        if (slot == &f) slot = nullptr;
}

}  // namespace

// Ending signals wait while a write can still be undone, so that none ends
// the program half-way through one; they arrive when it has ended. They
// wait from before the file is made or changed: a new file, or one made
// under a name beside the old where the host makes no unnamed files, is
// then never left behind, and an emptied file never left without its
// old bytes.
int open_for_writing(OpenFile& f, const Resolved& r, Mode mode, std::string_view dos_name) {
    const RequestsHeld while_opening;
    f.kind = OpenFile::Kind::Host;
    struct stat sb {};
    int result = Ok;
    if (r.found != Found::Entry || ::stat(r.host.c_str(), &sb) != 0) result = open_new(f, r.host, mode, dos_name);
    else if (!S_ISREG(sb.st_mode)) result = fail(PathFileAccessError, dos_name);
    else if (const Error e = in_use(sb); e != Ok) result = fail(e, dos_name);
    else if (mode == Mode::Append) result = open_appending(f, r.host, dos_name);
    else result = open_replacing(f, r.host, dos_name);
    if (result != Ok) {
        const std::string reason = last_failure_reason();
        const std::string error = last_error_text();
        f = {};
        set_error(error);
        set_reason(reason);
        return result;
    }
    hold_requests();
    note_under_way(f);
    return Ok;
}

void pend_print_job(OpenFile& f, const std::string& host, const struct stat& sb, bool made) {
    PendingWrite& w = f.write;
    w.host = host;
    w.undo = made ? Undo::Remove : Undo::CutBack;
    w.device = sb.st_dev;
    w.inode = sb.st_ino;
    w.old_length = made ? 0 : sb.st_size;
    hold_requests();
    note_under_way(f);
}

int end_write(OpenFile& f, bool keep) {
    PendingWrite& w = f.write;
    int result = Ok;
    if (w.undo == Undo::Rename) {
        if (keep && !w.replacement.commit()) {
            result = from_errno(errno);
            set_error(w.replacement.error());
        }
        if (!keep) w.replacement.discard();
    } else {
        if (keep && ::fsync(f.fd) != 0) {
            result = fail(from_errno(errno), w.host);
            keep = false;
        }
        if (!keep && !undo(f)) result = fail(DeviceIoError, "cannot put " + w.host + " back as it was");
        if (::close(f.fd) != 0 && result == Ok) result = fail(DeviceIoError, w.host);
    }
    forget_under_way(f);
    f.fd = -1;
    w = {};
    release_requests();
    return result;
}

}  // namespace pf::dos
