// What a test compares of a host file before and after it is replaced:
// which file it is and what the user sees of it.
#pragma once

#include <sys/stat.h>

#include <ostream>
#include <string>

namespace filetest {

struct Status {
    ino_t inode;
    uid_t owner;
    gid_t group;
    mode_t mode;
    nlink_t links;
    bool operator==(const Status&) const = default;
};

inline void PrintTo(const Status& s, std::ostream* os) {
    *os << "inode " << s.inode << ", owner " << s.owner << ":" << s.group << ", mode " << std::oct << s.mode
        << std::dec << ", links " << s.links;
}

// The file a path names, behind any link.
inline Status status_of(const std::string& path) {
    struct stat sb {};
    ::stat(path.c_str(), &sb);
    return {sb.st_ino, sb.st_uid, sb.st_gid, sb.st_mode, sb.st_nlink};
}

// A file of each mode, replaced or written to: one with no write bit at
// all is read-only and refused whoever runs the program, root too; any
// write bit, even another user's alone, leaves it a file root may write.
struct WriteBitsCase {
    mode_t mode;
    bool refused;
    bool as_root_only;   // written only where root runs the test
};
inline constexpr WriteBitsCase kWriteBitsCases[] = {
    {0444, true, false}, {0555, true, false}, {0400, true, false},
    {0644, false, false}, {0600, false, false}, {0442, false, true},
};

}  // namespace filetest
