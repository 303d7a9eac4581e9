// Arbitrary bytes as a compiled terminfo entry. Reading them never crashes
// nor reads past them; a number of colours is never negative; and only the
// bytes the terminfo library would read count: whatever follows them
// changes nothing.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/host/term_info.h"

namespace {

void require(bool ok) {
    if (!ok) __builtin_trap();
}

// As many bytes as the library reads of an entry's file.
constexpr std::size_t kRead = 32768 + 1;

bool same(const std::optional<pf::term::Description>& a, const std::optional<pf::term::Description>& b) {
    if (a.has_value() != b.has_value()) return false;
    return !a || (a->mouse == b->mouse && a->colours == b->colours);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // A copy of exactly the input's length, so that the sanitizer sees any
    // read past it.
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const auto d = pf::term::parse_description(bytes);
    if (d) require(d->colours >= 0);
    if (size <= kRead) {
        // Bytes past those read: the same answer, and from a longer input
        // cut there too.
        std::string longer = bytes;
        longer.resize(kRead, '\xff');
        longer += std::string(100, '\x01');
        require(same(pf::term::parse_description(std::string_view(longer).substr(0, size)), d));
        if (size == kRead) require(same(pf::term::parse_description(longer), d));
    } else {
        require(same(pf::term::parse_description(std::string_view(bytes).substr(0, kRead)), d));
    }
    return 0;
}
