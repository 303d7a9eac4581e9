// PAINTCEL: moves a one-cell highlight over the screen, giving the cell it
// leaves its former attribute back.
#pragma once

#include <cstdint>

namespace tavi {

// Highlights (column, row) in fg on bg (a background above 7 loses its
// high bit). A column of 0 removes the highlight; a negative column or row
// counts as its absolute value. The restore paints go to `page`.
void PAINTCEL(std::int16_t column, std::int16_t row, std::int16_t background,
              std::int16_t foreground, std::int16_t page);

}  // namespace tavi
