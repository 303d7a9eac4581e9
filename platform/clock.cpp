/*
 * Hands clock readings, pauses and the bell to the backend.
 */
#include "platform/clock.h"

#include "platform/backend.h"

namespace pf::clk {

float timer() { return static_cast<float>(backend().seconds_since_midnight()); }
double monotonic() { return backend().monotonic(); }

void sleep(double seconds) {
    // Done even for a zero or negative time, which skips only the sleep.
    backend().present();
    if (seconds > 0) backend().sleep(seconds);
}

}  // namespace pf::clk

namespace pf {
void beep() { backend().bell(); }
}  // namespace pf
