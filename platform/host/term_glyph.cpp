#include "platform/host/term_glyph.h"

#include <array>
#include <bit>

namespace pf::term {

namespace {
// Indexed by the lit quadrants: 1 upper left, 2 upper right, 4 lower left, 8 lower right.
constexpr std::array<char32_t, 16> kQuadrants = {
    0x0020, 0x2598, 0x259D, 0x2580, 0x2596, 0x258C, 0x259E, 0x259B,
    0x2597, 0x259A, 0x2590, 0x259C, 0x2584, 0x2599, 0x259F, 0x2588,
};

// The lit pixels of a quadrant: 4 pixels wide and 8 rows high.
int lit_pixels(const Glyph& bits, int first_row, bool right) {
    int count = 0;
    for (int r = first_row; r < first_row + 8; ++r) {
        const unsigned half = right ? (bits[r] & 0x0Fu) : (bits[r] >> 4);
        count += std::popcount(half);
    }
    return count;
}
}  // namespace

// A quadrant is lit when at least half of it is. A thin glyph that lights no
// quadrant that way shows its fullest quadrant, so no drawn glyph vanishes.
char32_t block_for_glyph(const Glyph& bits) {
    const int counts[4] = {lit_pixels(bits, 0, false), lit_pixels(bits, 0, true), lit_pixels(bits, 8, false),
                           lit_pixels(bits, 8, true)};
    int index = 0;
    int fullest = 0;
    for (int q = 0; q < 4; ++q) {
        if (counts[q] * 2 >= 32) index |= 1 << q;
        if (counts[q] > counts[fullest]) fullest = q;
    }
    if (index == 0 && counts[fullest] > 0) index = 1 << fullest;
    return kQuadrants[index];
}

}  // namespace pf::term
