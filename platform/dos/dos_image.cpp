// The end of an executable's load image, behind which packaging appends
// its data: from the MZ header for a DOS executable, from the ELF headers
// for ours.
//
// Every offset, size and count that a header gives is checked against the
// file's size before it is used, with sums and products that cannot wrap:
// a header that names anything outside the file is damaged, and the file
// has no load image we can find.
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "platform/dos/dos.h"
#include "platform/dos/dos_state.h"

namespace pf::dos {

namespace {

constexpr std::uint32_t kPage = 512;
constexpr std::uint32_t kNullSection = 0;       // an unused entry (section 0 may hold counts)
constexpr std::uint32_t kNoBits = 8;            // a section that takes no room in the file
constexpr std::uint64_t kExtendedCount = 0xFFFF; // the segment count lives in section 0
constexpr std::size_t kEntriesPerRead = 4096;   // header table entries read at a time

// Little- or big-endian unsigned fields of a byte buffer; out of range reads 0.
struct Fields {
    const std::vector<unsigned char>& bytes;
    bool big_endian = false;
    std::uint64_t get(std::size_t at, int size) const {
        if (at > bytes.size() || static_cast<std::size_t>(size) > bytes.size() - at) return 0;
        std::uint64_t v = 0;
        for (int i = 0; i < size; ++i) {
            const int k = big_endian ? i : size - 1 - i;
            v = (v << 8) | bytes[at + static_cast<std::size_t>(k)];
        }
        return v;
    }
};

// The file's bytes [offset, offset + count); false unless all of them were read.
bool read_exact(int fd, std::uint64_t offset, std::size_t count, std::vector<unsigned char>& out) {
    out.assign(count, 0);
    std::size_t got = 0;
    while (got < count) {
        const ssize_t n = ::pread(fd, out.data() + got, count - got, static_cast<off_t>(offset + got));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        got += static_cast<std::size_t>(n);
    }
    return true;
}

// The extent [offset, offset + size) lies inside a file of `file_size` bytes.
bool inside(std::uint64_t offset, std::uint64_t size, std::uint64_t file_size) {
    return offset <= file_size && size <= file_size - offset;
}

// Where the fields of the ELF file and section headers lie, per class.
struct ElfLayout {
    int word;                 // size of an offset or a size
    std::size_t header;       // size of the file header
    std::size_t phoff, shoff, phentsize, phnum, shentsize, shnum;
    std::size_t p_offset, p_filesz, p_end;   // p_end: the segment entry's smallest size
    std::size_t sh_type, sh_offset, sh_size, sh_info, sh_end;
};
constexpr ElfLayout kElf32 = {4, 0x34, 0x1C, 0x20, 0x2A, 0x2C, 0x2E, 0x30,
                              0x04, 0x10, 0x14, 0x04, 0x10, 0x14, 0x1C, 0x20};
constexpr ElfLayout kElf64 = {8, 0x40, 0x20, 0x28, 0x36, 0x38, 0x3A, 0x3C,
                              0x08, 0x20, 0x28, 0x04, 0x18, 0x20, 0x2C, 0x30};

// A header table: where it lies and where its entries keep the extent they
// name in the file.
struct Table {
    std::uint64_t offset, entry_size, count;
    std::size_t at_offset, at_size, min_entry;
    bool sections;   // section headers: NOBITS sections take no room
};

struct Elf {
    int fd;
    std::uint64_t file_size;
    bool big;
    const ElfLayout& l;
};

// The end of a table: the table itself and the furthest extent it names;
// 0 for no table, nullopt for a table or an extent outside the file.
std::optional<std::uint64_t> table_end(const Elf& e, const Table& t) {
    if (t.offset == 0 || t.count == 0) return 0;
    if (t.entry_size < t.min_entry) return std::nullopt;
    if (t.count > e.file_size / t.entry_size || !inside(t.offset, t.count * t.entry_size, e.file_size))
        return std::nullopt;
    std::uint64_t end = t.offset + t.count * t.entry_size;
    std::vector<unsigned char> chunk;
    for (std::uint64_t first = 0; first < t.count; first += kEntriesPerRead) {
        const std::uint64_t n = std::min<std::uint64_t>(kEntriesPerRead, t.count - first);
        if (!read_exact(e.fd, t.offset + first * t.entry_size, static_cast<std::size_t>(n * t.entry_size), chunk))
            return std::nullopt;
        const Fields f{chunk, e.big};
        for (std::uint64_t i = 0; i < n; ++i) {
            const std::size_t base = static_cast<std::size_t>(i * t.entry_size);
            if (t.sections) {
                const std::uint64_t type = f.get(base + e.l.sh_type, 4);
                if (type == kNullSection || type == kNoBits) continue;
            }
            const std::uint64_t offset = f.get(base + t.at_offset, e.l.word);
            const std::uint64_t size = f.get(base + t.at_size, e.l.word);
            if (!inside(offset, size, e.file_size)) return std::nullopt;
            end = std::max(end, offset + size);
        }
    }
    return end;
}

std::optional<std::uint64_t> elf_image_end(int fd, std::uint64_t file_size, const std::vector<unsigned char>& head) {
    const int cls = head[4];
    if (cls != 1 && cls != 2) return std::nullopt;
    const ElfLayout& l = cls == 1 ? kElf32 : kElf64;
    if (head.size() < l.header || file_size < l.header) return std::nullopt;
    const Elf e{fd, file_size, head[5] == 2, l};
    const Fields h{head, e.big};
    Table sections{h.get(l.shoff, l.word), h.get(l.shentsize, 2), h.get(l.shnum, 2),
                   l.sh_offset, l.sh_size, l.sh_end, true};
    Table segments{h.get(l.phoff, l.word), h.get(l.phentsize, 2), h.get(l.phnum, 2),
                   l.p_offset, l.p_filesz, l.p_end, false};
    if (sections.offset != 0 && (sections.count == 0 || segments.count == kExtendedCount)) {
        // More entries than the header's fields hold: the section count is
        // the size field of section 0, the segment count its info field.
        if (sections.entry_size < l.sh_end || !inside(sections.offset, sections.entry_size, file_size))
            return std::nullopt;
        std::vector<unsigned char> first;
        if (!read_exact(fd, sections.offset, static_cast<std::size_t>(sections.entry_size), first))
            return std::nullopt;
        const Fields f{first, e.big};
        if (sections.count == 0) sections.count = f.get(l.sh_size, l.word);
        if (segments.count == kExtendedCount) segments.count = f.get(l.sh_info, 4);
    }
    const std::optional<std::uint64_t> a = table_end(e, sections);
    if (!a) return std::nullopt;
    const std::optional<std::uint64_t> b = table_end(e, segments);
    if (!b) return std::nullopt;
    const std::uint64_t end = std::max({*a, *b, std::uint64_t{l.header}});
    if (*a == 0 && *b == 0) return std::nullopt;
    return end;
}

std::optional<std::uint64_t> image_end_of_fd(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 0) return std::nullopt;
    const std::uint64_t file_size = static_cast<std::uint64_t>(st.st_size);
    std::vector<unsigned char> head;
    const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(file_size, kElf64.header));
    if (want < 6 || !read_exact(fd, 0, want, head)) return std::nullopt;
    std::optional<std::uint64_t> end;
    const Fields f{head, false};
    if (head[0] == 'M' && head[1] == 'Z')
        end = mz_image_end(static_cast<std::uint16_t>(f.get(2, 2)), static_cast<std::uint16_t>(f.get(4, 2)));
    else if (head[0] == 0x7F && head[1] == 'E' && head[2] == 'L' && head[3] == 'F')
        end = elf_image_end(fd, file_size, head);
    if (end && *end > file_size) return std::nullopt;
    return end;
}

}  // namespace

std::optional<std::uint64_t> mz_image_end(std::uint16_t bytes_in_last_page, std::uint16_t pages) {
    if (bytes_in_last_page == 0) return std::uint64_t{pages} * kPage;
    if (pages == 0) return std::nullopt;
    return std::uint64_t{pages - 1u} * kPage + bytes_in_last_page;
}

std::optional<std::uint64_t> load_image_end(const std::string& host_path) {
    // A FIFO or a device under the name is no executable, and is not even
    // opened: opening one can hold the program or act on it.
    const UniqueFd fd(open_regular(host_path, O_RDONLY));
    if (!fd) return std::nullopt;
    return image_end_of_fd(fd.get());
}

std::optional<std::uint64_t> host_file_image_end(int host_fd) { return image_end_of_fd(host_fd); }

std::optional<std::uint64_t> load_image_end(int file_number) {
    if (!valid_file_number(file_number)) return std::nullopt;
    const OpenFile& f = state().files[file_number];
    if (f.kind != OpenFile::Kind::Host) return std::nullopt;
    return image_end_of_fd(f.fd);
}

}  // namespace pf::dos
