// Replacing a host file whole, so that its name always holds either the
// whole old file or the whole new one.
#pragma once

#include <string>
#include <string_view>
#include <sys/types.h>

#include "platform/pc/unique_fd.h"

namespace pf {

// The new file is made in the target's folder as a unique temporary file
// (unnamed where the host allows it, else under a fresh name made with
// O_EXCL, never through a link standing there), its permission bits set
// and checked; it is written through fd(), and commit() flushes it to disk,
// renames it over the target and flushes the folder. Whatever fails, and
// whenever the replacement ends without a commit, no temporary file stays
// behind and the target is as it was.
//
// The rename gives the name a new file: owner, group, links and extended
// attributes are the new file's. Callers that must keep those write in
// place instead.
class FileReplacement {
public:
    FileReplacement() = default;
    ~FileReplacement() { discard(); }
    FileReplacement(FileReplacement&& other) noexcept;
    FileReplacement& operator=(FileReplacement&& other) noexcept;
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    // Starts replacing `target` (a host path, replaced as named: a link
    // standing there is replaced, not followed) with a file of permission
    // bits `mode`. false, with error(), when the target is there but is
    // neither a file nor a link (a folder, a FIFO, a device), or when the
    // temporary file cannot be made or given that mode; nothing is then left.
    bool begin(const std::string& target, mode_t mode);
    bool active() const { return static_cast<bool>(fd_); }
    // Where the new bytes go; -1 when no replacement is under way.
    int fd() const { return fd_.get(); }
    // Puts the written file in the target's place. false, with error(),
    // when it cannot: the temporary file is then gone and the target kept.
    bool commit();
    // Ends the replacement without touching the target.
    void discard();
    // Why the last begin() or commit() failed, for a message.
    const std::string& error() const { return error_; }

private:
    bool fail(const std::string& what, int error_number);

    std::string target_;
    std::string temp_;   // the temporary file's name, "" while it is unnamed
    UniqueFd fd_;
    std::string error_;
};

// Replaces `target` by a file of `bytes` with permission bits `mode`, as
// above. "" when done, else why not.
std::string replace_file(const std::string& target, std::string_view bytes, mode_t mode);

}  // namespace pf
