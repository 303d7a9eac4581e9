#include "platform/pc/clock.h"

#include "platform/pc/backend.h"

namespace pf::clk {

float timer() {
    const float t = static_cast<float>(backend().seconds_since_midnight());
    // Single precision rounds the day's last few milliseconds up to 86400,
    // a reading the PC timer never gives: that is midnight, the new day's 0.
    return t < 86400.0f ? t : 0.0f;
}
double monotonic() { return backend().monotonic(); }

void sleep(double seconds) {
    backend().present();
    if (seconds > 0) backend().sleep(seconds);
}

}  // namespace pf::clk

namespace pf {
void beep() { backend().bell(); }
}  // namespace pf
