#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <csignal>
#include <memory>
#include <mutex>
#include <optional>
#include <pthread.h>
#include <sched.h>
#include <unordered_map>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <numeric>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include "platform/dos/dos_state.h"
#include "platform/pc/ascii.h"
#include "platform/pc/cp437.h"
#include "platform/pc/unique_fd.h"

namespace pf::dos {

namespace {

// Times closer than this to a change may not tell a later change apart on
// the coarsest file systems (FAT keeps modification times to 2 seconds).
constexpr std::int64_t kCoarseNs = 2'000'000'000;
// The same on a file system known to keep times to the nanosecond. The
// kernel stamps a change with its clock as of the last tick (or a finer
// reading of it), never earlier: a time before the tick at which a reading
// began cannot come out equal to a change after it.
constexpr std::int64_t kFineNs = 1;
// ext2/3/4, tmpfs, XFS, Btrfs.
constexpr long kFineFileSystems[] = {0xEF53, 0x01021994, 0x58465342, 0x9123683E};
// Folders kept at once; past it the one used longest ago is dropped and
// read again when next asked for.
constexpr std::size_t kMaxFolders = 256;

std::int64_t ns_of(const timespec& t) { return static_cast<std::int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec; }

// The clock as the kernel stamps file times with it: as of its last tick.
std::int64_t now_ns() {
    timespec t{};
    ::clock_gettime(CLOCK_REALTIME_COARSE, &t);
    return ns_of(t);
}

// A folder is known by its device and inode, so /bin and /usr/bin through
// a link are one folder, read once.
using Key = FolderKey;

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
constexpr std::size_t kListBytes = 128 * 1024;
struct ListBuffer {
    alignas(8) char records[kListBytes];
};

void (*g_before_open)(const std::string&) = nullptr;

// The folder at `host_dir` opened to be read, and its status in `sb`:
// whatever the path named when it was looked at, the names read are this
// folder's. Empty when it cannot be opened.
UniqueFd open_folder(const std::string& host_dir, struct stat& sb) {
    if (g_before_open) g_before_open(host_dir);
    UniqueFd fd(::open(host_dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK));
    if (fd && ::fstat(fd.get(), &sb) != 0) fd.reset();
    return fd;
}

bool list(int fd, Kept& k, const struct stat& sb, ListBuffer& buffer) {
    k.window = window_of(fd, sb);
    char* records = buffer.records;
    bool ok = true;
    for (;;) {
        const ssize_t got = ::getdents64(fd, records, kListBytes);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            ok = got == 0;
            break;
        }
        // Made once the host has answered: a reading thread's first
        // allocation (its memory arena) then waits on no listing.
        if (!k.names) k.names = std::make_shared<FolderNames>();
        FolderNames& out = *k.names;
        // A record is its name and some 20 bytes: room for as many names as
        // the records can hold, made at once.
        const std::size_t most = static_cast<std::size_t>(got) / 24 + 1;
        out.hosts.reserve(most, static_cast<std::size_t>(got));
        out.types.reserve(out.types.size() + most);
        for (ssize_t at = 0; at < got;) {
            const auto* e = reinterpret_cast<const dirent64*>(records + at);
            at += e->d_reclen;
            const std::string_view name = e->d_name;
            if (name == "." || name == "..") continue;
            out.hosts.add(name);
            out.types.push_back(e->d_type);
        }
    }
    if (ok && !k.names) k.names = std::make_shared<FolderNames>();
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

// A reading of the folder open as `fd`, of status `sb` (made after
// `read_at`): the times from before the reading and the names. False when
// it cannot be read.
bool read_folder(int fd, const struct stat& sb, std::int64_t read_at, Kept& k, ListBuffer& buffer) {
    // The times that count are the ones from before the reading: a change
    // while it reads shows as a later time next time.
    k.read_at = read_at;
    k.modified = ns_of(sb.st_mtim);
    k.changed = ns_of(sb.st_ctim);
    k.names.reset();
    return list(fd, k, sb, buffer);
}

// The same for the folder at `host_dir`; `sb` becomes the status of the
// folder read, which is the one the path names by the time it is opened.
bool read_folder(const std::string& host_dir, struct stat& sb, Kept& k, ListBuffer& buffer) {
    const std::int64_t read_at = now_ns();
    const UniqueFd fd = open_folder(host_dir, sb);
    return fd && read_folder(fd.get(), sb, read_at, k, buffer);
}

// ---- Reading ahead ----------------------------------------------------------
//
// The folders a start looks in are read on two threads of their own while
// the program goes on with its start; a look at one of them takes the
// reading when the folder's times still show it as it was read, and waits
// for it while it is under way (a small folder that its thread does not
// finish soon it reads itself).
// Nothing here is freed: a thread still reading when the program ends (a
// folder on a file system that does not answer) holds nothing that the
// end takes away.

// A folder the host keeps in one block (about a hundred names).
constexpr off_t kSmallFolder = 4096;

struct Ahead {
    std::string dir;
    std::atomic<int> stage{0};   // 0 waiting, 1 being read, 2 done
    bool ok = false;
    bool taken = false;          // handed to the cache (the looking thread only)
    struct stat sb {};
    Kept kept;
    std::size_t same_as = static_cast<std::size_t>(-1);   // the same folder by another name
    bool named = false;          // named itself, not only a folder above one
};

// Two threads read (see read_ahead_thread); the looks read those not yet
// begun themselves.
struct ReadAhead {
    std::vector<std::unique_ptr<Ahead>> items;   // fixed once `ready`
    std::unordered_map<std::string, std::size_t> by_dir;
    std::vector<std::size_t> largest_first;
    std::vector<off_t> sizes;   // by item, of those named themselves
    std::atomic<int> arrived{0};      // threads begun: the first takes the largest folders
    std::atomic<int> ready{0};        // the items are there
    std::atomic<bool> over{false};    // the start's looks are over: no more readings
    std::atomic<std::size_t> next_largest{0};
    std::atomic<std::size_t> next_in_order{0};
    std::mutex keys_lock;
    // The folders being read, by device and inode, and their items; room
    // for every item is made with the items, so that a reading thread
    // allocates nothing before its first listing.
    std::vector<std::pair<Key, std::size_t>> keys;
};

std::atomic<ReadAhead*> g_ahead{nullptr};

// Stores what a waiter waits for and wakes it. Sequentially consistent: the
// wake is skipped where no waiter is counted, and a store that may pass
// the look at the count (a release store may) could leave a waiter that
// came in between asleep.
void done(std::atomic<int>& flag, int value) {
    flag.store(value, std::memory_order_seq_cst);
    flag.notify_all();
}

// Whether item i is the first to read the folder of status `sb`, and is
// recorded as the one that does; else it is the same as that one.
bool first_to_read(ReadAhead& r, std::size_t i, const struct stat& sb) {
    std::lock_guard<std::mutex> hold(r.keys_lock);
    const Key key{sb.st_dev, sb.st_ino};
    const auto it = std::find_if(r.keys.begin(), r.keys.end(), [&](const auto& k) { return k.first == key; });
    if (it != r.keys.end()) {
        r.items[i]->same_as = it->second;
        return false;
    }
    r.keys.emplace_back(key, i);
    return true;
}

// Reads item i, unless its folder is one another item reads. `known` is
// the folder's stat when the caller has just made it: a folder that
// another item reads by another name is then not opened. What is read is
// known by the status of the folder opened, whatever the path named before.
void read_item(ReadAhead& r, std::size_t i, ListBuffer& buffer, const struct stat* known = nullptr) {
    Ahead& a = *r.items[i];
    const bool keyed = known && S_ISDIR(known->st_mode);
    if (!keyed || first_to_read(r, i, *known)) {
        const std::int64_t read_at = now_ns();
        const UniqueFd fd = open_folder(a.dir, a.sb);
        if (fd && (keyed || first_to_read(r, i, a.sb))) a.ok = read_folder(fd.get(), a.sb, read_at, a.kept, buffer);
    }
    done(a.stage, 2);
}

// Claims the next item not begun, taking the items in the order given by
// `at` for the n-th claim; false when none is left.
template <typename At>
bool claim(ReadAhead& r, std::atomic<std::size_t>& next, std::size_t count, At at, std::size_t& i) {
    for (;;) {
        const std::size_t n = next.fetch_add(1);
        if (n >= count || r.over.load(std::memory_order_relaxed)) return false;
        i = at(n);
        int waiting = 0;
        if (r.items[i]->stage.compare_exchange_strong(waiting, 1)) return true;
    }
}

void add_item(ReadAhead& r, const std::string& d) {
    if (r.by_dir.emplace(d, r.items.size()).second) {
        r.items.push_back(std::make_unique<Ahead>());
        r.items.back()->dir = d;
    }
}

// Every folder from the root down to `dir` (an absolute path).
void add_with_parents(ReadAhead& r, const std::string& dir) {
    if (dir.empty() || dir.front() != '/') return;
    std::string at = "/";
    add_item(r, at);
    for (std::size_t from = 1; from < dir.size();) {
        std::size_t to = dir.find('/', from);
        if (to == std::string::npos) to = dir.size();
        if (to > from) {
            at = at == "/" ? "/" + dir.substr(from, to - from) : at + "/" + dir.substr(from, to - from);
            add_item(r, at);
        }
        from = to + 1;
    }
    r.items[r.by_dir.at(at)]->named = true;
}

// The items for these folders.
void fill(ReadAhead& r, const AheadFolders& folders) {
    for (const auto& d : folders.with_parents) add_with_parents(r, d);
    for (const auto& d : folders.alone) {
        if (d.empty() || d.front() != '/') continue;
        add_item(r, d);
        r.items[r.by_dir.at(d)]->named = true;
    }
    // Room for what the reading threads record, made here.
    r.largest_first.reserve(r.items.size());
    r.sizes.assign(r.items.size(), 0);
    r.keys.reserve(r.items.size());
}

// The largest-first order of the folders named themselves (the folders
// above them are seldom large): their sizes as the host tells them grow
// with the names they hold.
// Their stats are kept in `stats` (by item) for the readings that follow.
// Nothing is allocated here.
constexpr std::size_t kKeptStats = 64;
void order_by_size(ReadAhead& r, std::array<struct stat, kKeptStats>& stats) {
    for (std::size_t i = 0; i < r.items.size(); ++i) {
        if (!r.items[i]->named) continue;
        struct stat sb {};
        if (::stat(r.items[i]->dir.c_str(), &sb) != 0) sb = {};
        if (i < kKeptStats) stats[i] = sb;
        r.sizes[i] = sb.st_size;
        r.largest_first.push_back(i);
    }
    std::stable_sort(r.largest_first.begin(), r.largest_first.end(),
                     [&r](std::size_t a, std::size_t b) { return r.sizes[a] > r.sizes[b]; });
}

// The looks are over: no more readings, and those no look took go; one
// still under way stays its thread's.
void end(ReadAhead* r) {
    if (!r) return;
    r->over.store(true, std::memory_order_relaxed);
    for (auto& a : r->items)
        if (!a->taken && a->stage.load(std::memory_order_acquire) == 2) a->kept = Kept{};
}

// The items are there: the looks find them from now on, and no longer a
// reading ahead made before.
void make_ready(ReadAhead& r) {
    done(r.ready, 1);
    end(g_ahead.exchange(r.items.empty() ? nullptr : &r, std::memory_order_acq_rel));
}

// A new reading ahead, kept where the end of the program still finds it.
ReadAhead* new_read_ahead() {
    auto* r = new ReadAhead;
    static std::mutex lock;
    static auto* every = new std::vector<ReadAhead*>;
    std::lock_guard<std::mutex> hold(lock);
    every->push_back(r);
    return r;
}

void wait_ready(ReadAhead& r) {
    for (int ready = r.ready.load(std::memory_order_acquire); ready == 0; ready = r.ready.load(std::memory_order_acquire))
        r.ready.wait(0);
}

// The thread that begins first reads the largest folders first, as their
// readings take longest; the other reads in the order the looks want them.
// Either helps with the other's when its own run out.
void read_ahead_thread(ReadAhead* r) {
    ::pthread_setname_np(::pthread_self(), "read-ahead");
    const bool largest = r->arrived.fetch_add(1) == 0;
    wait_ready(*r);
    // Mapped, not allocated: no memory arena is made for the thread before
    // its first listing. Not cleared: the host writes it.
    void* mapped = ::mmap(nullptr, sizeof(ListBuffer), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) return;
    ListBuffer* buffer = static_cast<ListBuffer*>(mapped);
    std::size_t i = 0;
    if (largest) {
        std::array<struct stat, kKeptStats> stats;
        order_by_size(*r, stats);
        while (claim(*r, r->next_largest, r->largest_first.size(), [r](std::size_t n) { return r->largest_first[n]; }, i))
            read_item(*r, i, *buffer, i < kKeptStats ? &stats[i] : nullptr);
    }
    while (claim(*r, r->next_in_order, r->items.size(), [](std::size_t n) { return n; }, i)) read_item(*r, i, *buffer);
    ::munmap(mapped, sizeof(ListBuffer));
}

// Starts a thread that takes no signal: every handler runs on the
// program's own. Without a thread to be had, each folder is read when it
// is looked at. The thread opens folders: a closed standard descriptor is
// filled first, or a folder would take its number. A new thread is often
// queued behind the one that made it, which does not stop; where the
// program may run on other processors, the thread is sent to them.
void start_thread(void (*f)(ReadAhead*), ReadAhead* r) {
    fill_closed_standard_descriptors();
    pthread_attr_t attr;
    if (::pthread_attr_init(&attr) != 0) return;
    ::pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
    cpu_set_t elsewhere;
    CPU_ZERO(&elsewhere);
    if (::sched_getaffinity(0, sizeof elsewhere, &elsewhere) == 0 && CPU_COUNT(&elsewhere) > 1) {
        const int here = ::sched_getcpu();
        if (here >= 0 && here < CPU_SETSIZE) CPU_CLR(here, &elsewhere);
        ::pthread_attr_setaffinity_np(&attr, sizeof elsewhere, &elsewhere);
    }
    sigset_t all, old;
    ::sigfillset(&all);
    ::pthread_sigmask(SIG_SETMASK, &all, &old);
    struct Start {
        void (*f)(ReadAhead*);
        ReadAhead* r;
    };
    auto* start = new Start{f, r};
    pthread_t thread;
    if (::pthread_create(&thread, &attr, [](void* p) -> void* {
            const Start s = *static_cast<Start*>(p);
            delete static_cast<Start*>(p);
            s.f(s.r);
            return nullptr;
        }, start) != 0)
        delete start;
    ::pthread_sigmask(SIG_SETMASK, &old, nullptr);
    ::pthread_attr_destroy(&attr);
}

// A thread that runs reads a small folder in well under this; the look
// that finds it under way waits as long before it reads the folder itself,
// which would take as long again beside the thread's reading.
constexpr auto kSmallFolderWait = std::chrono::microseconds(200);

// Whether item `a`, under way on a thread, is done within that while.
bool done_soon(const Ahead& a) {
    const auto until = std::chrono::steady_clock::now() + kSmallFolderWait;
    while (a.stage.load(std::memory_order_acquire) != 2) {
        if (std::chrono::steady_clock::now() >= until) return false;
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#endif
    }
    return true;
}

// The reading of this folder made ahead, when there is one that still
// holds for `sb` (taken at most once); waited for while under way.
std::optional<Kept> take_ahead(const std::string& host_dir, const struct stat& sb, ListBuffer& buffer) {
    ReadAhead* r = g_ahead.load(std::memory_order_acquire);
    if (!r) return std::nullopt;
    const auto at = r->by_dir.find(host_dir);
    if (at == r->by_dir.end()) return std::nullopt;
    std::size_t i = at->second;
    for (int hops = 0; hops < 2; ++hops) {
        Ahead& a = *r->items[i];
        int waiting = 0;
        // Not begun yet: read here rather than wait for a thread to get to it.
        if (a.stage.compare_exchange_strong(waiting, 1)) {
            read_item(*r, i, buffer);
        } else if (sb.st_size <= kSmallFolder && !done_soon(a)) {
            // Under way on a thread that the machine is not running just
            // now: a small folder is read here sooner.
            return std::nullopt;
        }
        for (int stage = a.stage.load(std::memory_order_acquire); stage != 2;
             stage = a.stage.load(std::memory_order_acquire))
            a.stage.wait(stage);
        if (a.same_as == static_cast<std::size_t>(-1)) {
            if (a.taken || !a.ok || a.sb.st_dev != sb.st_dev || a.sb.st_ino != sb.st_ino) return std::nullopt;
            a.taken = true;
            return std::move(a.kept);
        }
        i = a.same_as;
    }
    return std::nullopt;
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
    if (index_) return index_->find_host(host_name) != names::Folder::npos;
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

// A scan of the names answers the first lookups of a folder without the
// whole naming, which costs as much as some hundred scans of a large one:
// a folder asked for more names than this is named once and answers each
// lookup from that, however many names it holds.
namespace {
constexpr int kScansBeforeNaming = 32;
std::uint64_t g_names_scanned = 0;
}  // namespace

bool FolderNames::answer_from_scan() {
    if (alias_pinned_ || index_ || scans_ >= kScansBeforeNaming) return false;
    ++scans_;
    g_names_scanned += hosts.size();
    return true;
}

// ---- A folder that cannot be listed ---------------------------------------

namespace {

bool entry_there(const std::string& dir, const std::string& host_name) {
    struct stat sb {};
    return !host_name.empty() && host_name.find('/') == std::string::npos &&
           ::lstat((dir + "/" + host_name).c_str(), &sb) == 0;
}

std::string ascii_lower(std::string text) {
    for (char& ch : text)
        if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
    return text;
}

}  // namespace

// A name given before, else the entry of that host name as typed, in
// small letters or in capitals.
std::optional<std::string> FolderNames::find_unlisted(const std::string& typed) const {
    const std::string up = names::upper_name(typed);
    for (const auto& [host, dos] : pins)
        if (dos == up && entry_there(unlisted, host)) return host;
    const std::string host = cp437_to_host(typed);
    for (const std::string& candidate : {host, ascii_lower(host), ascii_upper(host)})
        if (entry_there(unlisted, candidate)) return candidate;
    return std::nullopt;
}

// Without the other names of the folder, a name is handed out only when no
// entry named before holds it and no entry is called so: the entry's own
// name or its cut form, else the first NAME~N that is free. Each is kept
// once given, so that it leads back to its entry.
std::optional<std::string> FolderNames::dos_name_unlisted(const std::string& host_name) {
    constexpr int kMostAliasesTried = 9999;
    if (const auto p = pins.find(host_name); p != pins.end()) return p->second;
    if (!entry_there(unlisted, host_name)) return std::nullopt;
    const auto free_for_it = [&](const std::string& dos) {
        if (!names::valid_83(dos)) return false;
        const auto holder = find_unlisted(dos);
        return !holder || *holder == host_name;
    };
    const names::CodePageForm form = names::code_page_form(host_name);
    std::string dos;
    if (form.whole || form.composed) {
        dos = names::upper_name(form.text);
        if (!names::valid_83(dos)) dos = names::cut_form(dos);
    }
    for (int n = 1; !free_for_it(dos); ++n) {
        if (n > kMostAliasesTried) return std::nullopt;
        dos = names::alias_of(form.text, n);
    }
    pin_name(unlisted, host_name, dos);
    pin(host_name, dos);
    return dos;
}

std::optional<std::string> FolderNames::find(const std::string& typed) {
    if (!unlisted.empty()) return find_unlisted(typed);
    // A pinned name is handed out before any other, to the first entry
    // (in sorted order) pinned to it: the whole naming gives the same.
    if (auto pinned = pinned_host(typed)) return pinned;
    if (answer_from_scan()) {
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
    if (!unlisted.empty()) return dos_name_unlisted(host_name);
    // The same for an entry pinned to a name no entry before it holds.
    if (const auto p = pins.find(host_name); p != pins.end())
        if (pinned_host(p->second) == host_name) return p->second;
    if (answer_from_scan()) {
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

namespace {

// The names of a folder that may be searched but not read, with the names
// given in it before; nullptr for one that cannot be searched either.
std::shared_ptr<FolderNames> unlisted_names(const std::string& host_dir, const Key& key) {
    if (::faccessat(AT_FDCWD, host_dir.c_str(), R_OK, AT_EACCESS) == 0 ||
        ::faccessat(AT_FDCWD, host_dir.c_str(), X_OK, AT_EACCESS) != 0)
        return nullptr;
    auto names = std::make_shared<FolderNames>();
    names->unlisted = host_dir;
    const Cache& c = cache();
    if (const auto p = c.pins.find(key); p != c.pins.end())
        for (const auto& [host, dos] : p->second) names->pin(host, dos);
    return names;
}

}  // namespace

std::shared_ptr<FolderNames> folder_names(const std::string& host_dir, FolderKey* key_out) {
    Cache& c = cache();
    struct stat sb {};
    auto key = key_of(host_dir, sb);
    if (!key) return nullptr;
    if (key_out) *key_out = *key;
    const bool utf8 = host_text_is_utf8();
    if (auto it = c.folders.find(*key); it != c.folders.end() && trusted(it->second, sb, utf8)) {
        it->second.used = ++c.clock;
        return it->second.names;
    }
    // One buffer for every listing of this thread.
    static ListBuffer* buffer = new ListBuffer;
    Kept k;
    c.folders.erase(*key);
    std::optional<Kept> ahead = take_ahead(host_dir, sb, *buffer);
    if (ahead) ahead->utf8 = utf8;
    if (ahead && trusted(*ahead, sb, utf8)) {
        k = std::move(*ahead);
    } else {
        ++c.reads;
        if (!read_folder(host_dir, sb, k, *buffer)) return unlisted_names(host_dir, *key);
        // The path came to name another folder before it was opened: the
        // names read are that folder's, and are kept as its own.
        if (const Key opened{sb.st_dev, sb.st_ino}; opened != *key) {
            key = opened;
            if (key_out) *key_out = opened;
        }
    }
    k.utf8 = utf8;
    if (const auto p = c.pins.find(*key); p != c.pins.end())
        for (const auto& [host, dos] : p->second) k.names->pin(host, dos);
    k.used = ++c.clock;
    if (c.folders.size() >= kMaxFolders) drop_oldest(c);
    return c.folders.insert_or_assign(*key, std::move(k)).first->second.names;
}

void pin_name(const FolderKey& key, const std::string& host_name, const std::string& dos_name) {
    Cache& c = cache();
    c.pins[key][host_name] = dos_name;
    if (auto it = c.folders.find(key); it != c.folders.end()) it->second.names->pin(host_name, dos_name);
}

void pin_name(const std::string& host_dir, const std::string& host_name, const std::string& dos_name) {
    struct stat sb {};
    if (const auto key = key_of(host_dir, sb)) pin_name(*key, host_name, dos_name);
}

void clear_pins() {
    Cache& c = cache();
    c.pins.clear();
    c.folders.clear();
}

std::uint64_t folder_reads() { return cache().reads; }

std::uint64_t names_scanned() { return g_names_scanned; }

void set_before_folder_open(void (*hook)(const std::string& host_dir)) { g_before_open = hook; }

void read_ahead(const std::vector<std::string>& host_dirs) { read_ahead(AheadFolders{host_dirs, {}}); }

void read_ahead(const AheadFolders& folders) {
    ReadAhead* r = new_read_ahead();
    fill(*r, folders);
    make_ready(*r);
    if (r->items.empty()) return;
    start_thread(read_ahead_thread, r);
    start_thread(read_ahead_thread, r);
}

void end_read_ahead() { end(g_ahead.exchange(nullptr, std::memory_order_acq_rel)); }

// The first thread is on its way while the folders are named here: it
// takes some time to begin running.
void read_ahead_named(AheadFolders (*host_dirs)()) {
    ReadAhead* r = new_read_ahead();
    start_thread(read_ahead_thread, r);
    fill(*r, host_dirs());
    make_ready(*r);
    if (r->items.empty()) return;
    start_thread(read_ahead_thread, r);
}

}  // namespace pf::dos
