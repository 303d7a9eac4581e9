// Replacing host files whole, so that a name always holds either the whole
// old file or the whole new one, and the file keeps what the user sees of
// it (owner, group, mode, links, extended attributes).
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <sys/types.h>

#include "platform/pc/unique_fd.h"

namespace pf {

// The new file is made in the target's folder as a unique temporary file
// (unnamed where the host allows it, else under a fresh name made with
// O_EXCL, never through a link standing there), given the old file's owner
// and group and the permission bits asked for, and checked; it is written
// through fd(), and commit() flushes it to disk, renames it over the target
// and flushes the folder. Whatever fails, and whenever the replacement ends
// without a commit, no temporary file stays behind and the target is as it
// was.
//
// The rename gives the name a new file: its hard links and extended
// attributes are not the old one's. replace_file() below writes such a
// file in place instead.
class FileReplacement {
public:
    FileReplacement() = default;
    ~FileReplacement() { discard(); }
    FileReplacement(FileReplacement&& other) noexcept;
    FileReplacement& operator=(FileReplacement&& other) noexcept;
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    // Starts replacing `target` (a host path; a link there is followed, and
    // the file it names is the one replaced) with a file of permission bits
    // `mode`. false, with error(), when the target is there but is no file
    // (a folder, a FIFO, a device, a link to nothing), when the temporary
    // file cannot be made, or cannot be given the old file's owner and
    // group or that mode; nothing is then left.
    bool begin(const std::string& target, mode_t mode);
    bool active() const { return static_cast<bool>(fd_); }
    // Where the new bytes go; -1 when no replacement is under way.
    int fd() const { return fd_.get(); }
    // The file replaced: the target behind any link.
    const std::string& target() const { return target_; }
    // Puts the written file in the target's place. false, with error(),
    // when it cannot: the temporary file is then gone and the target kept.
    bool commit();
    // The same, but the old file stays under a hidden name beside it until
    // the replacement ends, so that take_back() can still undo the commit.
    bool commit_undoably();
    // After commit_undoably(): the old file back under its name (or, where
    // there was none, the new one gone again). false, with error(), when
    // it cannot.
    bool take_back();
    // Ends the replacement: an uncommitted file goes, a committed one stays.
    void discard();
    // Why the last step failed, for a message.
    const std::string& error() const { return error_; }

private:
    bool fail(const std::string& what, int error_number);
    bool put_in_place(bool undoably);

    std::string target_;
    std::string temp_;     // the temporary file's name, "" while it is unnamed
    std::string old_;      // after commit_undoably: the old file's hidden name
    dev_t made_device_ = 0;   // after commit_undoably: the new file
    ino_t made_inode_ = 0;
    bool undoable_ = false;
    UniqueFd fd_;
    std::string error_;
};

// From hold_requests() until as many release_requests(), the signals that
// ask the program to end wait, so that none ends it half-way through
// changing files; they arrive when the last hold ends. Not SIGXFSZ: the
// writes set it aside themselves, as a file grown past its limit is a
// failed write, and one held would end the program once let go. Holds
// nest; a hold is taken before the first new file is made, as where the
// host makes no unnamed files a new file has a name from then on.
void hold_requests();
void release_requests();
class RequestsHeld {
public:
    RequestsHeld() { hold_requests(); }
    ~RequestsHeld() { release_requests(); }
    RequestsHeld(const RequestsHeld&) = delete;
    RequestsHeld& operator=(const RequestsHeld&) = delete;
};

// One file for replace_files(): its new bytes, and the permission bits it
// gets when it is new (a file there keeps its own).
struct NewContents {
    std::string target;
    std::string_view bytes;
    mode_t new_mode = 0644;
};

// Replaces every target by its bytes, or none of them: "" when all are
// written, else why not, with every file as it was. A link is followed to
// the file it names. A file there keeps its owner, group and mode; where a
// new file renamed over it would not (it has more than one name, extended
// attributes, an owner or group the new file cannot be given, or its
// folder takes no new file) it is written in place, its old bytes kept
// aside until the new are out and put back if they are not. A file that
// may not be written (write_refusal() below), or whose old bytes cannot be
// kept aside, is refused before anything changes. Terminating signals wait
// while files are made, written and changed.
std::string replace_files(std::span<const NewContents> files);
// The same for one file.
std::string replace_file(const std::string& target, std::string_view bytes, mode_t new_mode);

// For writes in place: the first `length` bytes of one descriptor copied
// to the start of another; false when a read or write failed.
bool copy_start(int from, int to, off_t length);
// A copy of the first `length` bytes of `fd`, the file at host path `real`,
// where nothing can find it and nothing is left when the program ends: an
// unnamed file in the file's own folder (its own file system), else in the
// temporary folder ($TMPDIR, else /tmp), else, when they are no more than
// 16 MiB, an anonymous file in memory. A temporary folder whose file
// system is held in memory takes no more than memory would. Room for
// them all is taken first, so that a full file system refuses at once
// rather than being filled. Empty when no place has the room.
UniqueFd keep_aside(int fd, const std::string& real, off_t length);
// The file's bytes as they were: `fd` emptied and given the first `length`
// bytes kept aside in `aside`, then flushed; false when that failed.
// Async-signal-safe with a `buffer` of the caller's (a handler's stack is
// small), else one on the stack.
bool put_back(int fd, int aside, off_t length, std::span<char> buffer = {});
// Whether the file of status `sb` is read-only: it has no write permission
// bit at all. No one writes such a file, root (whom the host would let)
// neither.
bool read_only(const struct stat& sb);
// 0 where the file at host path `real`, of status `sb`, may be written,
// else the errno that says why not (EACCES for a read-only file).
int write_refusal(const std::string& real, const struct stat& sb);
// Whether the host file carries extended attributes (ACLs, labels, the
// user's own), which a new file in its place would not.
bool has_extended_attributes(const std::string& host);

}  // namespace pf
