// Arbitrary terminal input (pasted bytes, broken sequences, mouse reports)
// through the key and mouse decoder, fed whole and in pieces. It never
// crashes; every event is well formed (a key text of one byte 1-255, or 0
// and a scan code; a mouse cell no further beyond the window, on either
// side, than a report's numbers reach; a pasted key only a character,
// never a control key); nothing is kept
// back after the Esc delay; pieces decode as the whole does.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

#include "platform/host/term_keys.h"

namespace {

void require(bool ok) {
    if (!ok) __builtin_trap();
}

// A report's numbers stop growing at six digits, and a cell is one less
// than its number (negative where the number is).
constexpr int kMostCell = 1000000;

bool well_formed(const pf::Event& e) {
    switch (e.kind) {
        case pf::Event::Kind::Key:
            if (e.pasted)
                return e.key.size() == 1 && static_cast<unsigned char>(e.key[0]) >= 0x20 && e.key[0] != 0x7F;
            if (e.key.size() == 1) return e.key[0] != '\0';
            return e.key.size() == 2 && e.key[0] == '\0' && e.key[1] != '\0';
        case pf::Event::Kind::Mouse:
            return e.key.empty() && e.row >= -kMostCell && e.col >= -kMostCell && e.row < kMostCell &&
                   e.col < kMostCell;
        default:
            return false;
    }
}

bool same(const pf::Event& a, const pf::Event& b) {
    return a.kind == b.kind && a.key == b.key && a.row == b.row && a.col == b.col && a.left == b.left &&
           a.right == b.right && a.pasted == b.pasted;
}

}  // namespace

// The first byte picks the cut points (its low four bits: each piece is
// that many bytes long, at least one) and the locale (bit 4 set: one that
// is not UTF-8).
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::size_t step = data[0] % 16 + 1;
    const bool utf8 = (data[0] & 0x10) == 0;
    const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);

    pf::term::KeyDecoder whole(utf8);
    std::deque<pf::Event> a;
    whole.feed(bytes, a);
    whole.flush(a);
    require(!whole.pending());

    pf::term::KeyDecoder pieces(utf8);
    std::deque<pf::Event> b;
    for (std::size_t at = 0; at < bytes.size(); at += step) pieces.feed(bytes.substr(at, step), b);
    pieces.flush(b);
    require(!pieces.pending());

    require(a.size() <= bytes.size());
    require(a.size() == b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        require(well_formed(a[i]));
        require(same(a[i], b[i]));
    }
    require(whole.take_refused() == pieces.take_refused());
    return 0;
}
