// The end of an executable's load image, behind which packaging appends
// its data: from the MZ header for a DOS executable, from the ELF headers
// for ours.
#include <algorithm>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

#include "platform/dos/dos.h"

namespace pf::dos {

namespace {

constexpr std::uint32_t kPage = 512;
constexpr std::uint32_t kNoBits = 8;   // a section that takes no room in the file

// Little- or big-endian unsigned fields of a byte buffer; out of range reads 0.
struct Fields {
    const std::vector<unsigned char>& bytes;
    bool big_endian = false;
    std::uint64_t get(std::size_t at, int size) const {
        if (at + static_cast<std::size_t>(size) > bytes.size()) return 0;
        std::uint64_t v = 0;
        for (int i = 0; i < size; ++i) {
            const int k = big_endian ? i : size - 1 - i;
            v = (v << 8) | bytes[at + static_cast<std::size_t>(k)];
        }
        return v;
    }
};

// Reads up to `count` bytes; the bytes past the file's end read as 0.
std::size_t read_at(int fd, std::uint64_t offset, std::size_t count, std::vector<unsigned char>& out) {
    out.assign(count, 0);
    std::size_t got = 0;
    while (got < count) {
        const ssize_t n = ::pread(fd, out.data() + got, count - got, static_cast<off_t>(offset + got));
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    return got;
}

// A header table larger than this is not read (a damaged count).
constexpr std::uint64_t kMaxTable = 16u << 20;

// Where the fields of the ELF file and section headers lie, per class.
struct ElfLayout {
    int word;                 // size of an offset or a size
    std::size_t phoff, shoff, phentsize, phnum, shentsize, shnum;
    std::size_t p_offset, p_filesz;
    std::size_t sh_type, sh_offset, sh_size;
};
constexpr ElfLayout kElf32 = {4, 0x1C, 0x20, 0x2A, 0x2C, 0x2E, 0x30, 0x04, 0x10, 0x04, 0x10, 0x14};
constexpr ElfLayout kElf64 = {8, 0x20, 0x28, 0x36, 0x38, 0x3A, 0x3C, 0x08, 0x20, 0x04, 0x18, 0x20};

// A header table: where it lies and where its entries keep the extent they
// name in the file.
struct Table {
    std::uint64_t offset, entry_size, count;
    std::size_t at_offset, at_size;
    bool sections;   // section headers: NOBITS sections take no room
};

// The end of a table: the table itself and the furthest extent it names.
std::uint64_t table_end(int fd, bool big, const ElfLayout& l, const Table& t) {
    if (t.offset == 0 || t.count == 0 || t.entry_size == 0 || t.entry_size * t.count > kMaxTable) return 0;
    std::uint64_t end = t.offset + t.entry_size * t.count;
    std::vector<unsigned char> table;
    const std::size_t size = static_cast<std::size_t>(t.entry_size * t.count);
    if (read_at(fd, t.offset, size, table) != size) return end;
    const Fields f{table, big};
    for (std::uint64_t i = 0; i < t.count; ++i) {
        const std::size_t base = static_cast<std::size_t>(i * t.entry_size);
        if (t.sections && f.get(base + l.sh_type, 4) == kNoBits) continue;
        end = std::max(end, f.get(base + t.at_offset, l.word) + f.get(base + t.at_size, l.word));
    }
    return end;
}

std::optional<std::uint64_t> elf_image_end(int fd, const std::vector<unsigned char>& head) {
    const int cls = head[4];
    if (cls != 1 && cls != 2) return std::nullopt;
    const ElfLayout& l = cls == 1 ? kElf32 : kElf64;
    const bool big = head[5] == 2;
    const Fields h{head, big};
    Table sections{h.get(l.shoff, l.word), h.get(l.shentsize, 2), h.get(l.shnum, 2), l.sh_offset, l.sh_size, true};
    if (sections.count == 0 && sections.offset != 0) {
        // More sections than the header's field holds: the count is the
        // size field of section 0.
        std::vector<unsigned char> first;
        if (read_at(fd, sections.offset, static_cast<std::size_t>(sections.entry_size), first) == sections.entry_size)
            sections.count = Fields{first, big}.get(l.sh_size, l.word);
    }
    const Table segments{h.get(l.phoff, l.word), h.get(l.phentsize, 2), h.get(l.phnum, 2), l.p_offset, l.p_filesz, false};
    const std::uint64_t end = std::max(table_end(fd, big, l, sections), table_end(fd, big, l, segments));
    if (end == 0) return std::nullopt;
    return end;
}

}  // namespace

std::optional<std::uint64_t> mz_image_end(std::uint16_t bytes_in_last_page, std::uint16_t pages) {
    if (bytes_in_last_page == 0) return std::uint64_t{pages} * kPage;
    if (pages == 0) return std::nullopt;
    return std::uint64_t{pages - 1u} * kPage + bytes_in_last_page;
}

std::optional<std::uint64_t> load_image_end(const std::string& host_path) {
    const int fd = ::open(host_path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    std::vector<unsigned char> head;
    std::optional<std::uint64_t> end;
    if (read_at(fd, 0, 64, head) >= 6) {
        const Fields f{head, false};
        if (head[0] == 'M' && head[1] == 'Z')
            end = mz_image_end(static_cast<std::uint16_t>(f.get(2, 2)), static_cast<std::uint16_t>(f.get(4, 2)));
        else if (head[0] == 0x7F && head[1] == 'E' && head[2] == 'L' && head[3] == 'F')
            end = elf_image_end(fd, head);
    }
    ::close(fd);
    return end;
}

}  // namespace pf::dos
