// The timed wait for a key or a mouse press, and the clock arithmetic that
// every timed wait of the viewer shares.
#pragma once

#include <string>

namespace tavi {

// Seconds from `start` (a timer reading, seconds since midnight) to now,
// across midnight when the timer has started again meanwhile.
double timer_elapsed(float start);

// Waits at most tenths / 10 seconds (0: 6000 seconds) for a key or a mouse
// press. Keys typed before the call are thrown away. Returns the key text,
// "X" for a mouse press, "" when the time ran out.
std::string WAITKEY(int tenths);

}  // namespace tavi
