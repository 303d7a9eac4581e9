// The timer (seconds since midnight) and waiting.
#pragma once

namespace pf::clk {

// Seconds since midnight, as the PC timer gives it (single precision).
float timer();
// Seconds on a clock that never goes back, for deadlines.
double monotonic();
// Sleep, mirroring the screen first. Ends early on nothing.
void sleep(double seconds);

}  // namespace pf::clk

namespace pf {
void beep();   // the bell
}
