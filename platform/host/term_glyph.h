// A glyph loaded into the font cannot be sent to a terminal; it is drawn as
// the quadrant block character nearest to its 8x16 bitmap, so a logo shows.
#pragma once

#include "platform/pc/screen.h"

namespace pf::term {

char32_t block_for_glyph(const Glyph& bits);

}  // namespace pf::term
