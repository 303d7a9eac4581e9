// Hand-made executables for tests: an ELF file of a chosen size whose
// header and tables a test fills field by field, so that every kind of
// damaged header can be built.
#pragma once

#include <cstdint>
#include <string>

namespace elftest {

// Offsets of the 64-bit little-endian fields a test sets.
inline constexpr std::size_t kPhoff = 0x20, kShoff = 0x28, kPhentsize = 0x36, kPhnum = 0x38,
                             kShentsize = 0x3A, kShnum = 0x3C;
inline constexpr std::size_t kShType = 0x04, kShOffset = 0x18, kShSize = 0x20, kShInfo = 0x2C;
inline constexpr std::size_t kPhOffset = 0x08, kPhFilesz = 0x20;
inline constexpr std::size_t kSectionEntry = 0x40, kSegmentEntry = 0x38;

// `size` bytes of little-endian `value` at `at`, the file growing as needed.
inline void put(std::string& file, std::size_t at, std::uint64_t value, int size) {
    if (file.size() < at + static_cast<std::size_t>(size)) file.resize(at + static_cast<std::size_t>(size), '\0');
    for (int i = 0; i < size; ++i) file[at + static_cast<std::size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

// A 64-bit ELF header at the start of `size` bytes of filler, no tables.
inline std::string elf64(std::size_t size) {
    std::string file(size, 'x');
    file.replace(0, 0x40, std::string(0x40, '\0'));
    file.replace(0, 4, "\x7f" "ELF");
    file[4] = 2;  // 64-bit
    file[5] = 1;  // little-endian
    put(file, kShentsize, kSectionEntry, 2);
    put(file, kPhentsize, kSegmentEntry, 2);
    return file;
}

// Section `index` of a table at `table`: type, offset and size.
inline void section(std::string& file, std::uint64_t table, std::uint64_t index, std::uint32_t type,
                    std::uint64_t offset, std::uint64_t size) {
    const std::size_t base = static_cast<std::size_t>(table + index * kSectionEntry);
    put(file, base + kShType, type, 4);
    put(file, base + kShOffset, offset, 8);
    put(file, base + kShSize, size, 8);
}

// Segment `index` of a table at `table`: offset and size in the file.
inline void segment(std::string& file, std::uint64_t table, std::uint64_t index, std::uint64_t offset,
                    std::uint64_t size) {
    const std::size_t base = static_cast<std::size_t>(table + index * kSegmentEntry);
    put(file, base, 1, 4);  // a loadable segment
    put(file, base + kPhOffset, offset, 8);
    put(file, base + kPhFilesz, size, 8);
}

// A sound little program of 1000 bytes: its segment table at 64 (one
// segment over [0, 600)), its section table at 600 to 728 (the null
// section and one section over [200, 800)). Its load image ends at 800.
inline std::string sound_elf64() {
    std::string file = elf64(1000);
    put(file, kPhoff, 64, 8);
    put(file, kPhnum, 1, 2);
    segment(file, 64, 0, 0, 600);
    put(file, kShoff, 600, 8);
    put(file, kShnum, 2, 2);
    section(file, 600, 0, 0, 0, 0);
    section(file, 600, 1, 1, 200, 600);
    return file;
}

}  // namespace elftest
