// KEYLOOP: the viewer's interactive loop: one key (or a press on the
// MouseBar) at a time, its command carried out on the ViewState, and the
// screen redrawn where the command changed what is shown.
#pragma once

#include <cstdint>

namespace tavi {

// The KeyCode that a left press on row 1 at this column gives (0: none).
int mouse_bar_key(int column);

// Runs until the user leaves: 0 (Esc, "[Esc]", the right button), 1 for the
// next file of the file list, -1 for the previous one. Waits for input with
// a deadline, never polling in a loop.
std::int16_t KEYLOOP();

}  // namespace tavi
