/*
 * Turns a 1-based position into the platform's 0-based read and cuts the string to what arrived,
 * so a failed read gives an empty one.
 */
#include "TAVIINCL/docread.h"

#include "platform/dos/dos.h"

namespace tavi {

std::string read_at(int file_number, std::int64_t position, std::int64_t count) {
    if (position < 1 || count <= 0) return {};
    std::string bytes(static_cast<std::size_t>(count), '\0');
    const std::int64_t got = pf::dos::read_at(file_number, position - 1, bytes.data(), count);
    bytes.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    return bytes;
}

}  // namespace tavi
