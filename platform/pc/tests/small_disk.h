// A small file system held in memory, mounted on a test's folder for as
// long as it lives: a disk that is full after a few bytes.
#pragma once

#include <linux/magic.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/statfs.h>

#include <cstddef>
#include <string>

namespace filetest {

// Not mounted where the host does not permit it. Mounted in a mount
// namespace of the test's own where it can have one, so that a test that
// dies leaves no mount behind.
class SmallDisk {
public:
    SmallDisk(const std::string& path, const std::string& size) : path_(path) {
        static const bool own_namespace =
            ::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
        (void)own_namespace;
        const std::string options = "size=" + size + ",mode=0777";
        mounted_ = ::mount("tmpfs", path_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) == 0;
    }
    ~SmallDisk() {
        if (mounted_) ::umount2(path_.c_str(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;
    bool mounted() const { return mounted_; }
    const std::string& path() const { return path_; }

private:
    std::string path_;
    bool mounted_ = false;
};

// The folder's file system keeps its files in memory.
inline bool held_in_memory(const std::string& path) {
    struct statfs sf {};
    return ::statfs(path.c_str(), &sf) == 0 && (sf.f_type == TMPFS_MAGIC || sf.f_type == RAMFS_MAGIC);
}

// Where a file written in place keeps its old bytes aside: on its own file
// system where that has the room, else in the temporary folder, else in
// memory when they are few. Many go neither to memory nor to a temporary
// folder held in memory: where no disk takes them, the write is refused.
enum class TmpFolder { OnDisk, InMemory, None };
enum class KeptAt { Beside, Tmp, Memory, Refused };
struct AsideCase {
    const char* name;
    std::size_t size;   // of the old bytes
    const char* disk;   // the size of the small disk the file is on
    TmpFolder tmp;
    KeptAt kept;
};
inline constexpr std::size_t kFewOldBytes = 700 << 10, kManyOldBytes = 17 << 20;
inline constexpr AsideCase kAsideCases[] = {
    {"few, a temporary folder on a disk", kFewOldBytes, "1m", TmpFolder::OnDisk, KeptAt::Tmp},
    {"few, no temporary folder", kFewOldBytes, "1m", TmpFolder::None, KeptAt::Memory},
    {"many, room beside them", kManyOldBytes, "40m", TmpFolder::None, KeptAt::Beside},
    {"many, a temporary folder in memory", kManyOldBytes, "18m", TmpFolder::InMemory, KeptAt::Refused},
    {"many, no temporary folder", kManyOldBytes, "18m", TmpFolder::None, KeptAt::Refused},
    {"many, a temporary folder on a disk", kManyOldBytes, "18m", TmpFolder::OnDisk, KeptAt::Tmp},
};

}  // namespace filetest
