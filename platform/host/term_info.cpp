#include "platform/host/term_info.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <unordered_set>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/pc/open_regular.h"

namespace pf::term {

namespace {

// The compiled description's header: six little-endian 16-bit numbers.
constexpr int kLegacyMagic = 0432;    // numbers of 16 bits
constexpr int kWideMagic = 01036;     // numbers of 32 bits
constexpr std::size_t kHeaderBytes = 12;
// Where the two capabilities stand in the standard order.
constexpr std::size_t kMaxColours = 13;   // the number "colors"
constexpr std::size_t kKeyMouse = 355;    // the string "kmous"
// The terminfo library takes an entry from the first bytes of its file, as
// many as the largest entry has and one more; an entry that needs more is
// none, and what follows those bytes is never read.
constexpr std::size_t kLargestEntry = 32768;
constexpr std::size_t kMostBytes = kLargestEntry + 1;
// The size the library bounds an entry's counts by: smaller for the
// entries of 16-bit numbers.
constexpr std::size_t kLegacyBound = 4096;
// A terminal's name as the library takes it (its longest, and never one
// that holds a folder or a list separator, or is a folder's own name).
constexpr std::size_t kMostNameBytes = 512;

int u16(std::string_view b, std::size_t at) {
    return static_cast<int>(static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8);
}
std::int16_t s16(std::string_view b, std::size_t at) { return static_cast<std::int16_t>(u16(b, at)); }
std::int32_t s32(std::string_view b, std::size_t at) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(u16(b, at)) |
                                     static_cast<std::uint32_t>(u16(b, at + 2)) << 16);
}

// The first kMostBytes of a regular file; empty when there is none.
std::string file_bytes(const std::string& path) {
    // Most of the places looked at hold nothing: one call says so.
    struct stat sb {};
    if (::stat(path.c_str(), &sb) != 0 || !S_ISREG(sb.st_mode)) return {};
    const int fd = pf::open_regular(path, O_RDONLY);
    if (fd < 0) return {};
    // Room for the size it has and a byte more, which tells a file grown
    // since; one that has grown gets the rest of the room.
    const std::size_t size = sb.st_size > 0 ? static_cast<std::size_t>(sb.st_size) : 0;
    std::string bytes(std::min(kMostBytes, size + 1), '\0');
    std::size_t got = 0;
    for (ssize_t n; (n = ::read(fd, bytes.data() + got, bytes.size() - got)) != 0;) {
        if (n < 0) {
            if (errno == EINTR) continue;
            got = 0;
            break;
        }
        got += static_cast<std::size_t>(n);
        if (got < bytes.size()) continue;
        if (bytes.size() == kMostBytes) break;
        bytes.resize(kMostBytes);
    }
    ::close(fd);
    bytes.resize(got);
    return bytes;
}

// The extended capabilities that may follow the standard ones (from the
// even byte at `at`): a header of five 16-bit numbers (booleans, numbers,
// strings, strings used, table bytes), then the booleans, the numbers, the
// strings' offsets and the names' offsets, then the table. The library
// refuses the whole entry where they are there but do not fit, where a
// count passes its bound, and where a count is negative beside one that is
// not 0; fewer bytes than the header are no extension, and neither are
// counts all 0 or negative.
bool extension_fits(std::string_view b, std::size_t at, std::size_t num_bytes, std::size_t bound) {
    if (at % 2) ++at;
    if (at + 10 > b.size()) return true;
    bool negative = false, positive = false;
    for (std::size_t i = 0; i < 5; ++i) {
        const std::int16_t n = s16(b, at + 2 * i);
        negative = negative || n < 0;
        positive = positive || n > 0;
    }
    if (!positive) return true;
    if (negative) return false;
    const std::size_t bools = static_cast<std::size_t>(u16(b, at));
    const std::size_t nums = static_cast<std::size_t>(u16(b, at + 2));
    const std::size_t strs = static_cast<std::size_t>(u16(b, at + 4));
    const std::size_t used = static_cast<std::size_t>(u16(b, at + 6));
    const std::size_t table = static_cast<std::size_t>(u16(b, at + 8));
    const std::size_t names = bools + nums + strs;
    if (names >= bound / 2 || strs + names >= bound / 2 || used >= bound || table >= bound) return false;
    const std::size_t end = at + 10 + bools + bools % 2 + nums * num_bytes + (strs + names) * 2 + table;
    return end <= b.size();
}

std::string env_or_empty(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

}  // namespace

std::optional<Description> parse_description(std::string_view b) {
    b = b.substr(0, kMostBytes);
    if (b.size() < kHeaderBytes) return std::nullopt;
    const int magic = u16(b, 0);
    if (magic != kLegacyMagic && magic != kWideMagic) return std::nullopt;
    const std::size_t names = static_cast<std::size_t>(u16(b, 2));
    const std::size_t bools = static_cast<std::size_t>(u16(b, 4));
    const std::size_t nums = static_cast<std::size_t>(u16(b, 6));
    const std::size_t strs = static_cast<std::size_t>(u16(b, 8));
    const std::size_t table = static_cast<std::size_t>(u16(b, 10));
    const std::size_t num_bytes = magic == kWideMagic ? 4 : 2;
    std::size_t at = kHeaderBytes + names + bools;
    if (at % 2) ++at;   // the numbers start on an even byte
    const std::size_t numbers_at = at;
    const std::size_t strings_at = numbers_at + nums * num_bytes;
    const std::size_t table_at = strings_at + strs * 2;
    const std::size_t bound = magic == kWideMagic ? kLargestEntry : kLegacyBound;
    if (table_at + table > b.size() || strs * 2 >= bound) return std::nullopt;
    if (!extension_fits(b, table_at + table, num_bytes, bound)) return std::nullopt;

    Description d;
    if (kMaxColours < nums) {
        const std::int32_t n = num_bytes == 4 ? s32(b, numbers_at + kMaxColours * 4)
                                              : s16(b, numbers_at + kMaxColours * 2);
        d.colours = n > 0 ? n : 0;   // -1 absent, -2 cancelled
    }
    if (kKeyMouse < strs) {
        const std::int16_t offset = s16(b, strings_at + kKeyMouse * 2);
        // A string that does not end within the table is absent.
        const std::string_view rest =
            offset >= 0 && static_cast<std::size_t>(offset) < table
                ? b.substr(table_at + static_cast<std::size_t>(offset), table - static_cast<std::size_t>(offset))
                : std::string_view();
        d.mouse = rest.find('\0') != std::string_view::npos && rest.front() != '\0';
    }
    return d;
}

std::vector<std::string> description_folders(const std::string& terminfo, const std::string& home,
                                             const std::string& terminfo_dirs) {
    constexpr const char* kSystem = "/usr/share/terminfo";
    std::vector<std::string> out;
    if (!terminfo.empty()) out.push_back(terminfo);
    if (!home.empty()) out.push_back(home + "/.terminfo");
    if (!terminfo_dirs.empty()) {
        std::size_t from = 0;
        for (;;) {
            const std::size_t colon = terminfo_dirs.find(':', from);
            const std::string dir = terminfo_dirs.substr(from, colon == std::string::npos ? std::string::npos : colon - from);
            out.push_back(dir.empty() ? kSystem : dir);
            if (colon == std::string::npos) break;
            from = colon + 1;
        }
    }
    for (const char* dir : {"/etc/terminfo", "/lib/terminfo", kSystem}) out.push_back(dir);
    return out;
}

std::optional<Description> find_description(const std::string& name, const std::vector<std::string>& folders) {
    // A name that could lead out of the folders names no terminal.
    if (name.empty() || name.size() > kMostNameBytes || name.find_first_of("/:") != std::string::npos ||
        name == "." || name == "..")
        return std::nullopt;
    // Under its first letter only: the library files entries under the
    // letter in hexadecimal only on file systems that ignore case, which
    // this host's do not.
    const std::string under_letter = std::string(1, name[0]) + "/" + name;
    // A folder named twice is looked in once.
    std::unordered_set<std::string_view> seen;
    for (const std::string& dir : folders) {
        if (!seen.insert(dir).second) continue;
        const std::string bytes = file_bytes(dir + "/" + under_letter);
        if (bytes.empty()) continue;
        if (auto d = parse_description(bytes)) return d;
    }
    return std::nullopt;
}

Description terminal_description(int) {
    const auto d = find_description(
        env_or_empty("TERM"),
        description_folders(env_or_empty("TERMINFO"), env_or_empty("HOME"), env_or_empty("TERMINFO_DIRS")));
    return d ? *d : Description{};
}

}  // namespace pf::term
