#include "platform/host/term_charset.h"

#include <array>
#include <climits>
#include <clocale>
#include <cstdint>
#include <cstring>
#include <cwchar>
#include <string_view>

#include <langinfo.h>

#include "platform/pc/cp437.h"
#include "platform/pc/host_locale.h"

namespace pf::term {

namespace {

constexpr char32_t kFirstBox = 0xB3;   // code page 437's box drawing: 0xB3 to 0xDA
// The DEC special graphics letter of each of them, by its shape (a double
// line as a single one): x │, u ┤, k ┐, j ┘, m └, v ┴, w ┬, t ├, q ─, n ┼, l ┌.
constexpr std::string_view kBoxLetters = "xuuukkuxkjjjkmvwtqnttmlvwtqnvvwwmmllnnjl";
static_assert(kBoxLetters.size() == 0xDA - kFirstBox + 1);

// Other characters of the DEC special graphics: the shades, blocks and
// quadrants as its checkerboard, and a few signs.
struct Graphic {
    char32_t ch;
    char letter;
};
constexpr Graphic kGraphics[] = {
    {U'◆', '`'}, {U'♦', '`'}, {U'°', 'f'}, {U'±', 'g'}, {U'≤', 'y'}, {U'≥', 'z'}, {U'π', '{'},
    {U'£', '}'}, {U'·', '~'}, {U'∙', '~'}, {U'•', '~'},
};

// What stands in for a character that has neither.
struct StandIn {
    char32_t ch;
    char ascii;
};
constexpr StandIn kStandIns[] = {
    {U'↑', '^'}, {U'↓', 'v'}, {U'→', '>'}, {U'←', '<'}, {U'▲', '^'}, {U'▼', 'v'}, {U'►', '>'},
    {U'◄', '<'}, {U'↔', '-'}, {U'↕', '|'}, {U'↨', '|'}, {U'■', '#'}, {U'\u00A0', ' '},
};

bool is_block(char32_t ch) { return ch >= 0x2580 && ch <= 0x259F; }   // blocks, shades, quadrants

}  // namespace

Charset Charset::eight_bit(const std::function<int(char32_t)>& byte_of) {
    Charset c;
    c.utf8_ = false;
    // The characters the mirror sends: the code page's and the quadrants.
    std::array<char32_t, 256 + 32> all{};
    for (int b = 0; b < 256; ++b) all[static_cast<std::size_t>(b)] = cp437_to_unicode(static_cast<std::uint8_t>(b));
    for (int q = 0; q < 32; ++q) all[256 + static_cast<std::size_t>(q)] = 0x2580 + static_cast<char32_t>(q);
    for (const char32_t ch : all) {
        Form f{'?', false};
        const int own = ch < 0x80 ? static_cast<int>(ch) : byte_of(ch);
        if (own >= 0x20 && own != 0x7F && own <= 0xFF) {
            f = {static_cast<char>(own), false};
        } else if (const int b = cp437_from_unicode(ch); b >= static_cast<int>(kFirstBox) && b <= 0xDA) {
            f = {kBoxLetters[static_cast<std::size_t>(b) - kFirstBox], true};
        } else if (is_block(ch)) {
            f = {'a', true};
        } else {
            for (const Graphic& g : kGraphics)
                if (g.ch == ch) f = {g.letter, true};
            for (const StandIn& s : kStandIns)
                if (s.ch == ch) f = {s.ascii, false};
        }
        c.forms_[ch] = f;
    }
    return c;
}

Charset::Form Charset::form(char32_t ch) const {
    const auto it = forms_.find(ch);
    return it == forms_.end() ? Form{'?', false} : it->second;
}

void Charset::append(std::string& out, char32_t ch, bool& shifted) const {
    if (utf8_) {
        append_utf8(out, ch);
        return;
    }
    const Form f = form(ch);
    if (f.graphics != shifted) {
        out += f.graphics ? '\x0e' : '\x0f';
        shifted = f.graphics;
    }
    out += f.byte;
}

std::size_t Charset::bytes(char32_t ch) const {
    if (!utf8_) return 1;
    std::string s;
    append_utf8(s, ch);
    return s.size();
}

// The locale is loaded as the program's own for a moment and put back
// (newlocale keeps a copy of LOCPATH that it never frees).
Charset host_charset() {
    if (host_text_is_utf8() || !host_locale_loads_without_wait()) return {};
    const char* now = std::setlocale(LC_CTYPE, nullptr);
    const std::string saved = now ? now : "C";
    Charset c;
    if (std::setlocale(LC_CTYPE, "")) {
        const std::string_view set = ::nl_langinfo(CODESET);
        if (set != "ANSI_X3.4-1968" && set != "UTF-8") {
            c = Charset::eight_bit([](char32_t ch) {
                char buf[MB_LEN_MAX];
                std::mbstate_t state{};
                const std::size_t n = std::wcrtomb(buf, static_cast<wchar_t>(ch), &state);
                return n == 1 ? static_cast<int>(static_cast<unsigned char>(buf[0])) : -1;
            });
        }
    }
    std::setlocale(LC_CTYPE, saved.c_str());
    return c;
}

}  // namespace pf::term
