// GETCOLOR: the colours that console output uses right now, learned by
// writing the top-left character through the console and reading back the
// attribute it got. The screen and the colours in force are left as found.
#pragma once

#include <cstdint>

namespace tavi {

// foreground 0 to 15 (plus 16 when blinking), background 0 to 7.
void GETCOLOR(std::int16_t& foreground, std::int16_t& background);

}  // namespace tavi
