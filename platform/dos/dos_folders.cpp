#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <numeric>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include "platform/dos/dos_state.h"
#include "platform/pc/cp437.h"

namespace pf::dos {

namespace {

// Times closer than this to a change may not tell a later change apart on
// the coarsest file systems (FAT keeps modification times to 2 seconds).
constexpr std::int64_t kCoarseNs = 2'000'000'000;
// The same on a file system known to keep times to the nanosecond, which
// the kernel stamps from its clock tick (at most 10 ms); with a margin.
constexpr std::int64_t kFineNs = 100'000'000;
// ext2/3/4, tmpfs, XFS, Btrfs.
constexpr long kFineFileSystems[] = {0xEF53, 0x01021994, 0x58465342, 0x9123683E};
// Folders kept at once; past it the one used longest ago is dropped and
// read again when next asked for.
constexpr std::size_t kMaxFolders = 256;

std::int64_t ns_of(const timespec& t) { return static_cast<std::int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec; }

std::int64_t now_ns() {
    timespec t{};
    ::clock_gettime(CLOCK_REALTIME, &t);
    return ns_of(t);
}

// A folder is known by its device and inode, so /bin and /usr/bin through
// a link are one folder, read once.
using Key = std::pair<dev_t, ino_t>;

struct Kept {
    std::int64_t modified = 0;    // the directory's modification and change times
    std::int64_t changed = 0;
    std::int64_t read_at = 0;     // when the reading started
    std::int64_t window = kCoarseNs;   // how close to a change the times cannot tell
    bool utf8 = false;
    std::uint64_t used = 0;
    std::shared_ptr<FolderNames> names;
};

struct Cache {
    std::map<Key, Kept> folders;
    std::map<Key, std::map<std::string, std::string>> pins;   // host name -> DOS name
    std::uint64_t reads = 0;
    std::uint64_t clock = 0;
};

// Never destroyed: the program's end need not free every name.
Cache& cache() {
    static Cache* c = new Cache;
    return *c;
}

bool trusted(const Kept& k, const struct stat& sb, bool utf8) {
    if (k.utf8 != utf8) return false;
    if (ns_of(sb.st_mtim) != k.modified || ns_of(sb.st_ctim) != k.changed) return false;
    // A change to the entries sets both times to the moment of the change,
    // as the file system rounds it. A time that was already this far behind
    // the reading cannot come out equal to a later change.
    return k.read_at - std::min(k.modified, k.changed) >= k.window;
}

// The window for a folder: the fine one only where the file system is one
// that keeps fine times and the folder's times show fractions of a second
// (an ext3 of small inodes keeps whole seconds; both times whole is taken
// as such).
std::int64_t window_of(int fd, const struct stat& sb) {
    if (sb.st_mtim.tv_nsec == 0 || sb.st_ctim.tv_nsec == 0) return kCoarseNs;
    struct statfs fsb {};
    if (::fstatfs(fd, &fsb) != 0) return kCoarseNs;
    for (long type : kFineFileSystems)
        if (static_cast<long>(fsb.f_type) == type) return kFineNs;
    return kCoarseNs;
}

// Every entry of the folder, in the order the host gives them, with the
// type the listing tells (no stat per entry). The host's records are read
// straight into one large buffer, a few calls for a folder of thousands of
// names, and each name is taken from it in place. False when it cannot be
// read.
bool list(const std::string& host_dir, Kept& k, const struct stat& sb) {
    const int fd = ::open(host_dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return false;
    k.window = window_of(fd, sb);
    FolderNames& out = *k.names;
    // One buffer for every listing: the cache is used from one thread.
    static constexpr std::size_t kListBytes = 128 * 1024;
    alignas(8) static char records[kListBytes];
    bool ok = true;
    for (;;) {
        const ssize_t got = ::getdents64(fd, records, kListBytes);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            ok = got == 0;
            break;
        }
        for (ssize_t at = 0; at < got;) {
            const auto* e = reinterpret_cast<const dirent64*>(records + at);
            at += e->d_reclen;
            const std::string_view name = e->d_name;
            if (name == "." || name == "..") continue;
            out.hosts.add(name);
            out.types.push_back(e->d_type);
        }
    }
    ::close(fd);
    return ok;
}

void drop_oldest(Cache& c) {
    auto oldest = c.folders.begin();
    for (auto it = c.folders.begin(); it != c.folders.end(); ++it)
        if (it->second.used < oldest->second.used) oldest = it;
    if (oldest != c.folders.end()) c.folders.erase(oldest);
}

std::optional<Key> key_of(const std::string& host_dir, struct stat& sb) {
    if (::stat(host_dir.c_str(), &sb) != 0 || !S_ISDIR(sb.st_mode)) return std::nullopt;
    return Key{sb.st_dev, sb.st_ino};
}

}  // namespace

// ---- FolderNames ----------------------------------------------------------

const names::Folder& FolderNames::index() {
    if (index_) return *index_;
    std::vector<std::size_t> order(hosts.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return hosts[a] < hosts[b]; });
    std::vector<std::string> sorted;
    sorted.reserve(order.size());
    sorted_types_.clear();
    for (std::size_t i : order) {
        sorted.emplace_back(hosts[i]);
        sorted_types_.push_back(types[i]);
    }
    index_ = std::make_unique<names::Folder>(std::move(sorted));
    for (const auto& [host, dos] : pins) index_->pin(index_->find_host(host), dos);
    return *index_;
}

const std::vector<unsigned char>& FolderNames::sorted_types() {
    index();
    return sorted_types_;
}

void FolderNames::pin(const std::string& host_name, const std::string& dos_name) {
    pins[host_name] = dos_name;
    const names::CodePageForm form = names::code_page_form(host_name);
    if (!form.whole || names::upper_name(form.text) != dos_name) alias_pinned_ = true;
    if (index_) index_->pin(index_->find_host(host_name), dos_name);
}

bool FolderNames::holds(std::string_view host_name) const {
    for (std::size_t i = 0; i < hosts.size(); ++i)
        if (hosts[i] == host_name) return true;
    return false;
}

// Pins of an entry's own name leave the one-scan answers standing, but for
// the pinned names themselves and for an entry that has come to share one.
std::optional<std::string> FolderNames::pinned_host(std::string_view dos_name) const {
    const std::string up = names::upper_name(dos_name);
    for (const auto& [host, dos] : pins)
        if (dos == up && holds(host)) return host;
    return std::nullopt;
}

std::optional<std::string> FolderNames::find(const std::string& typed) {
    if (!alias_pinned_) {
        if (auto pinned = pinned_host(typed)) return pinned;
        names::Quick q = names::quick_find_dos(hosts, typed);
        if (q.kind == names::Quick::None) q = names::quick_find_ignoring_case(hosts, typed);
        if (q.kind == names::Quick::Found) return std::string(hosts[q.index]);
        if (q.kind == names::Quick::None) return std::nullopt;
    }
    const names::Folder& f = index();
    std::size_t i = f.find_dos(typed);
    if (i == names::Folder::npos) i = f.find_ignoring_case(typed);
    if (i == names::Folder::npos) return std::nullopt;
    return f.host_names()[i];
}

std::optional<std::string> FolderNames::dos_name_of(const std::string& host_name) {
    if (!alias_pinned_) {
        std::size_t at = 0;
        while (at < hosts.size() && hosts[at] != host_name) ++at;
        if (at == hosts.size()) return std::nullopt;
        if (const auto p = pins.find(host_name); p != pins.end()) return p->second;
        const names::CodePageForm form = names::code_page_form(host_name);
        const bool shares_a_pin = form.whole && pinned_host(names::upper_name(form.text)).has_value();
        if (!shares_a_pin)
            if (auto quick = names::quick_dos_name(hosts, at)) return quick;
    }
    const names::Folder& f = index();
    const std::size_t i = f.find_host(host_name);
    if (i == names::Folder::npos) return std::nullopt;
    return f.dos_name(i);
}

// ---- The cache ------------------------------------------------------------

std::shared_ptr<FolderNames> folder_names(const std::string& host_dir) {
    Cache& c = cache();
    struct stat sb {};
    const auto key = key_of(host_dir, sb);
    if (!key) return nullptr;
    const bool utf8 = host_text_is_utf8();
    if (auto it = c.folders.find(*key); it != c.folders.end() && trusted(it->second, sb, utf8)) {
        it->second.used = ++c.clock;
        return it->second.names;
    }
    Kept k;
    // The times that count are the ones from before the reading: a change
    // while it reads shows as a later time next time.
    k.read_at = now_ns();
    k.modified = ns_of(sb.st_mtim);
    k.changed = ns_of(sb.st_ctim);
    k.utf8 = utf8;
    k.names = std::make_shared<FolderNames>();
    ++c.reads;
    c.folders.erase(*key);
    if (!list(host_dir, k, sb)) return nullptr;
    if (const auto p = c.pins.find(*key); p != c.pins.end())
        for (const auto& [host, dos] : p->second) k.names->pin(host, dos);
    k.used = ++c.clock;
    if (c.folders.size() >= kMaxFolders) drop_oldest(c);
    return c.folders.emplace(*key, std::move(k)).first->second.names;
}

void pin_name(const std::string& host_dir, const std::string& host_name, const std::string& dos_name) {
    Cache& c = cache();
    struct stat sb {};
    const auto key = key_of(host_dir, sb);
    if (!key) return;
    c.pins[*key][host_name] = dos_name;
    if (auto it = c.folders.find(*key); it != c.folders.end()) it->second.names->pin(host_name, dos_name);
}

void clear_pins() {
    Cache& c = cache();
    c.pins.clear();
    c.folders.clear();
}

std::uint64_t folder_reads() { return cache().reads; }

}  // namespace pf::dos
