#include "platform/pc/input.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <limits>

#include "platform/pc/backend.h"
#include "platform/pc/keyboard.h"
#include "platform/pc/mouse.h"
#include "platform/pc/screen.h"
#include "platform/pc/system.h"

namespace pf {

namespace {
std::deque<Event>& queue() {
    static std::deque<Event> q;
    return q;
}

// The oldest queued event; a mouse report reaches the driver as it is taken.
Event take_queued() {
    Event e = queue().front();
    queue().pop_front();
    if (e.kind == Event::Kind::Mouse) mouse::report(e.row, e.col, e.left, e.right);
    return e;
}
}  // namespace

int esc_delay_ms() {
    const std::string set = setting("TEST_ESC_DELAY_MS");
    return set.empty() ? kEscDelayMs : std::clamp(std::atoi(set.c_str()), 0, 10000);
}

void present() { backend().present(); }

namespace {
[[noreturn]] void end_without_input(Backend& be) {
    be.shutdown();
    std::fputs("No keyboard input is available; ending.\n", stderr);
    end_program(255);
}
}  // namespace

// A wait that can never be answered ends the program: one with no limit
// where no input can come, and any wait once the terminal is gone (a
// timed wait in a loop would otherwise go on for ever with no one there).
Event next_event(double seconds) {
    Backend& be = backend();
    const bool forever = seconds < 0;
    const double deadline = forever ? std::numeric_limits<double>::infinity() : be.monotonic() + seconds;
    for (;;) {
        if (!queue().empty()) return take_queued();
        be.present();
        const double remaining = forever ? -1.0 : deadline - be.monotonic();
        if (!forever && remaining <= 0) {
            be.wait_input(0, queue());
            if (!queue().empty()) continue;
            if (be.input_gone()) end_without_input(be);
            return {};
        }
        if (!be.wait_input(remaining, queue()) && queue().empty()) {
            if (forever || be.input_gone()) end_without_input(be);
            be.sleep(deadline - be.monotonic());
            return {};
        }
    }
}

void discard_queued_events() { queue().clear(); }

}  // namespace pf

namespace pf::kb {

std::string ext(int scan) { return std::string(1, '\0') + static_cast<char>(scan); }

namespace {
bool g_last_pasted = false;

std::string next_key(double seconds) {
    g_last_pasted = false;
    screen().take();
    Backend& be = backend();
    const bool forever = seconds < 0;
    const double deadline = be.monotonic() + (forever ? 0 : seconds);
    for (;;) {
        double left = forever ? -1.0 : deadline - be.monotonic();
        if (!forever && left < 0) left = 0;
        Event e = next_event(left);
        if (e.kind == Event::Kind::Key) {
            g_last_pasted = e.pasted;
            return e.key;
        }
        if (e.kind == Event::Kind::None) return "";
        // A resize at the end of the time is no key: in a flood of them
        // every look finds another, and the wait would never end.
        if (e.kind == Event::Kind::Resize && left == 0) return "";
    }
}
}  // namespace

std::string inkey() { return next_key(0); }
std::string wait_key(double seconds) { return next_key(seconds); }
bool last_key_pasted() { return g_last_pasted; }

// Throws away what is typed already, without showing the screen first: a
// prompt shown here would invite keys that arrive while the discard still
// reads, and those would be lost. A look that finds only resizes ends it
// too: in a flood of them (a window being dragged) every look finds one,
// and keys typed meanwhile, after the discard began, would be thrown away.
void discard() {
    for (;;) {
        if (queue().empty()) backend().wait_input(0, queue());
        bool typed = false;
        while (!queue().empty()) typed = take_queued().kind != Event::Kind::Resize || typed;
        if (!typed) return;
    }
}

}  // namespace pf::kb
