// Arbitrary bytes as a whole program file, headers included: the load-image
// end is found from the file's own MZ or ELF header, which must end at once
// with an answer (an end inside the file, or none) however the header is
// damaged; the document behind that end is then read as the viewer reads it,
// and whatever is accepted keeps every line inside the file.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "TAVIINCL/appended.h"
#include "platform/dos/dos.h"

namespace {

void require(bool ok) {
    if (!ok) __builtin_trap();
}

// The bytes as a file of their own, which the load-image end opens by name.
int file_of(const std::uint8_t* data, std::size_t size) {
    static const int fd = ::memfd_create("program_fuzz", 0);
    require(fd >= 0);
    require(::ftruncate(fd, 0) == 0);
    std::size_t put = 0;
    while (put < size) {
        const ssize_t n = ::pwrite(fd, data + put, size - put, static_cast<off_t>(put));
        require(n > 0);
        put += static_cast<std::size_t>(n);
    }
    return fd;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const int fd = file_of(data, size);
    const std::optional<std::uint64_t> end = pf::dos::load_image_end("/proc/self/fd/" + std::to_string(fd));
    if (!end) return 0;
    require(*end <= size);
    const std::string_view file(reinterpret_cast<const char*>(data), size);
    const std::int64_t image_end = static_cast<std::int64_t>(*end);
    const tavi::ReadResult r = tavi::read_document(file.substr(static_cast<std::size_t>(*end)), image_end);
    if (!r.error.ok) {
        require(!r.error.message.empty());
        return 0;
    }
    const tavi::LoadedDocument& d = r.document;
    require(d.line_ends.size() == static_cast<std::size_t>(d.line_count) + 1);
    require(d.text_start >= image_end && static_cast<std::size_t>(d.text_start) <= size);
    for (std::size_t k = 1; k < d.line_ends.size(); ++k) {
        const std::int64_t start = d.line_ends[k - 1] + d.terminator_length;
        const std::int64_t last = d.line_ends[k] + d.terminator_length - 1;
        require(start >= d.text_start + 1 && start <= last + 1);
        require(last <= static_cast<std::int64_t>(size));
    }
    return 0;
}
