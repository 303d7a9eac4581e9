// Arbitrary bytes as host text and as code page 437 text, both ways, under
// a UTF-8 locale and under one that is not. Code page text comes back
// whole from the host; host text with a form for every character comes
// back whole from the code page; what has none becomes '?' and nothing else
// changes. Text shown on the terminal holds no control and no broken
// character.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/pc/cp437.h"

namespace {

void require(bool ok) {
    if (!ok) __builtin_trap();
}

// Valid UTF-8 from start to end.
bool valid_utf8(std::string_view s) {
    while (!s.empty()) {
        const pf::Utf8Char c = pf::decode_utf8(s);
        if (c.status != pf::Utf8Char::Status::Ok) return false;
        s.remove_prefix(c.length);
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);

    pf::set_host_text_utf8(true);
    const std::string host = pf::cp437_to_host(text);
    require(valid_utf8(host));
    require(pf::host_to_cp437(host) == text);
    require(pf::host_to_cp437_exact(host) == text);

    const std::string dos = pf::host_to_cp437(text);
    require(dos.size() <= text.size());
    const auto exact = pf::host_to_cp437_exact(text);
    if (exact) {
        require(*exact == dos);
        require(pf::cp437_to_host(*exact) == text);
        require(valid_utf8(text));
    } else {
        require(dos.find('?') != std::string::npos);
    }
    // What converts is the same as its own round trip; only '?' stands in.
    const std::string again = pf::host_to_cp437(pf::cp437_to_host(dos));
    require(again == dos);

    // Text shown on the terminal is whole UTF-8 with no control in it:
    // none of 0 to 31 and 127, no C1 control, no broken character.
    const std::string shown_text = pf::controls_shown(text);
    std::string_view shown = shown_text;
    require(valid_utf8(shown));
    while (!shown.empty()) {
        const pf::Utf8Char c = pf::decode_utf8(shown);
        require(c.ch >= 0x20 && c.ch != 0x7f && !(c.ch >= 0x80 && c.ch <= 0x9f));
        shown.remove_prefix(c.length);
    }

    pf::set_host_text_utf8(false);
    require(pf::cp437_to_host(text) == text);
    require(pf::host_to_cp437(text) == text);
    require(pf::host_to_cp437_exact(text) == text);
    return 0;
}
