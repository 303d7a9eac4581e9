// The logo that the help screen shows: three redefined characters (a "7", a
// "Q" and a diskette) between two blanks.
#pragma once

#include "TAVIINCL/appended.h"

namespace textcomp {

tavi::GlyphSet shipped_logo();

}  // namespace textcomp
