#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>

#include "platform/dos/dos_state.h"
#include "platform/pc/cp437.h"

namespace pf::dos {

namespace {

// Times closer than this to a change may not tell a later change apart on
// the coarsest file systems (FAT keeps modification times to 2 seconds).
constexpr std::int64_t kCoarseNs = 2'000'000'000;
// Folders kept at once; past it the oldest view is dropped and read again
// when next asked for.
constexpr std::size_t kMaxFolders = 256;

std::int64_t ns_of(const timespec& t) { return static_cast<std::int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec; }

std::int64_t now_ns() {
    timespec t{};
    ::clock_gettime(CLOCK_REALTIME, &t);
    return ns_of(t);
}

struct Kept {
    dev_t dev = 0;
    ino_t ino = 0;
    std::int64_t modified = 0;    // the directory's modification and change times
    std::int64_t changed = 0;
    std::int64_t read_at = 0;     // when the reading started
    bool utf8 = false;
    std::uint64_t used = 0;
    std::shared_ptr<FolderNames> names;
};

struct Cache {
    std::unordered_map<std::string, Kept> folders;
    std::map<std::string, std::map<std::string, std::string>> pins;   // folder -> host name -> DOS name
    std::uint64_t reads = 0;
    std::uint64_t clock = 0;
};

Cache& cache() {
    static Cache c;
    return c;
}

bool trusted(const Kept& k, const struct stat& sb, bool utf8) {
    if (k.dev != sb.st_dev || k.ino != sb.st_ino || k.utf8 != utf8) return false;
    if (ns_of(sb.st_mtim) != k.modified || ns_of(sb.st_ctim) != k.changed) return false;
    // A change to the entries sets both times to the moment of the change,
    // as the file system rounds it. A time that was already this far behind
    // the reading cannot come out equal to a later change.
    return k.read_at - std::min(k.modified, k.changed) >= kCoarseNs;
}

// Every entry of the folder in sorted order, with the type the listing
// gives (no stat per entry). nullopt when it cannot be read.
std::optional<std::vector<std::pair<std::string, unsigned char>>> list(const std::string& host_dir) {
    const int fd = ::open(host_dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return std::nullopt;
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return std::nullopt;
    }
    std::vector<std::pair<std::string, unsigned char>> entries;
    while (const dirent* e = ::readdir(dir)) {
        const std::string_view name = e->d_name;
        if (name == "." || name == "..") continue;
        entries.emplace_back(std::string(name), e->d_type);
    }
    ::closedir(dir);
    std::sort(entries.begin(), entries.end());
    return entries;
}

void drop_oldest(Cache& c) {
    auto oldest = c.folders.begin();
    for (auto it = c.folders.begin(); it != c.folders.end(); ++it)
        if (it->second.used < oldest->second.used) oldest = it;
    if (oldest != c.folders.end()) c.folders.erase(oldest);
}

void apply_pins(const Cache& c, const std::string& host_dir, names::Folder& f) {
    const auto p = c.pins.find(host_dir);
    if (p == c.pins.end()) return;
    for (const auto& [host, dos] : p->second) f.pin(f.find_host(host), dos);
}

}  // namespace

std::shared_ptr<FolderNames> folder_names(const std::string& host_dir) {
    Cache& c = cache();
    struct stat sb {};
    if (::stat(host_dir.c_str(), &sb) != 0 || !S_ISDIR(sb.st_mode)) {
        c.folders.erase(host_dir);
        return nullptr;
    }
    const bool utf8 = host_text_is_utf8();
    if (auto it = c.folders.find(host_dir); it != c.folders.end() && trusted(it->second, sb, utf8)) {
        it->second.used = ++c.clock;
        return it->second.names;
    }
    Kept k;
    k.read_at = now_ns();
    // The times that count are the ones from before the reading: a change
    // while it reads shows as a later time next time.
    k.dev = sb.st_dev;
    k.ino = sb.st_ino;
    k.modified = ns_of(sb.st_mtim);
    k.changed = ns_of(sb.st_ctim);
    k.utf8 = utf8;
    auto entries = list(host_dir);
    ++c.reads;
    if (!entries) {
        c.folders.erase(host_dir);
        return nullptr;
    }
    std::vector<std::string> hosts;
    std::vector<unsigned char> types;
    hosts.reserve(entries->size());
    types.reserve(entries->size());
    for (auto& [name, type] : *entries) {
        hosts.push_back(std::move(name));
        types.push_back(type);
    }
    k.names = std::make_shared<FolderNames>(FolderNames{names::Folder(std::move(hosts)), std::move(types)});
    apply_pins(c, host_dir, k.names->names);
    k.used = ++c.clock;
    c.folders.erase(host_dir);
    if (c.folders.size() >= kMaxFolders) drop_oldest(c);
    return c.folders.emplace(host_dir, std::move(k)).first->second.names;
}

void pin_name(const std::string& host_dir, const std::string& host_name, const std::string& dos_name) {
    Cache& c = cache();
    c.pins[host_dir][host_name] = dos_name;
    if (auto it = c.folders.find(host_dir); it != c.folders.end()) {
        auto& f = it->second.names->names;
        f.pin(f.find_host(host_name), dos_name);
    }
}

void clear_pins() {
    Cache& c = cache();
    c.pins.clear();
    c.folders.clear();
}

std::uint64_t folder_reads() { return cache().reads; }

}  // namespace pf::dos
