#include "TAVIINCL/waitkey.h"

#include "SYSLIB/syslib.h"
#include "TAVIINCL/viewstate.h"
#include "platform/pc/clock.h"
#include "platform/pc/input.h"
#include "platform/pc/keyboard.h"

namespace tavi {

namespace {
constexpr double kSecondsPerDay = 86400;
constexpr double kLongestWait = 6000;   // the limit that tenths 0 stands for
}  // namespace

double timer_elapsed(float start) {
    double d = static_cast<double>(pf::clk::timer()) - start;
    if (d < 0) d += kSecondsPerDay;
    return d;
}

std::string WAITKEY(int tenths) {
    pf::kb::discard();
    const float start = pf::clk::timer();
    const double limit = tenths == 0 ? kLongestWait : tenths / 10.0;
    for (;;) {
        // Presses counted since the last query end the wait, also one made
        // just before the call.
        if (vs().MouseButtons != 0) {
            std::int16_t l = 0, r = 0;
            MOUPRESS(l, r);
            if (l + r > 0) return "X";
        }
        const double left = limit - timer_elapsed(start);
        if (left <= 0) return "";
        // Blocks until a key, a mouse report or the deadline.
        const pf::Event e = pf::next_event(left);
        if (e.kind == pf::Event::Kind::Key && !e.pasted) return e.key;   // pasted text is no answer
    }
}

}  // namespace tavi
