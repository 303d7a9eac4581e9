#include "packaging/logo.h"

namespace textcomp {
namespace {

struct LogoGlyph {
    std::uint8_t code;
    std::uint8_t rows[tavi::kGlyphRows];  // top row first, bit 7 leftmost
};

const LogoGlyph kLogo[] = {
    // "7"
    {0xDD, {0x00, 0x00, 0xFE, 0xFE, 0x06, 0x0C, 0x0C, 0x18,
            0x18, 0x30, 0x30, 0x30, 0x30, 0x00, 0x00, 0x00}},
    // "Q"
    {0xDE, {0x00, 0x00, 0x3C, 0x66, 0xC3, 0xC3, 0xC3, 0xC3,
            0xC3, 0xDB, 0xCF, 0x66, 0x3F, 0x03, 0x00, 0x00}},
    // a diskette: shutter above, label below
    {0xE0, {0x00, 0xFF, 0xA5, 0xBD, 0xA5, 0xBD, 0x81, 0x81,
            0xBD, 0xA5, 0xA5, 0xBD, 0x81, 0xFF, 0x00, 0x00}},
};

}  // namespace

tavi::GlyphSet shipped_logo() {
    tavi::GlyphSet set;
    for (const LogoGlyph& g : kLogo) {
        tavi::GlyphEntry e;
        e.code = g.code;
        for (int r = 0; r < tavi::kGlyphRows; ++r) e.rows[r] = g.rows[r];
        set.glyphs.push_back(e);
    }
    // A blank, the three redefined codes, a blank.
    const char text[] = {' ', static_cast<char>(kLogo[0].code), static_cast<char>(kLogo[1].code),
                         static_cast<char>(kLogo[2].code), ' '};
    set.logo_text.assign(text, sizeof text);
    return set;
}

}  // namespace textcomp
