// The input stream: keys and mouse reports, in the order the user made them.
// The keyboard and the mouse driver are fed from it; the forms toolkit reads
// it event by event.
#pragma once

#include <string>

namespace pf {

// An ESC followed by nothing for this long is the Esc key, not the start of
// a longer key's sequence (an Alt prefix, an arrow, a function key).
constexpr int kEscDelayMs = 50;
// The delay in force: tests may lengthen it (the hidden setting
// TEST_ESC_DELAY_MS, 0 to 10000), so that a slow machine does not split
// what they send in one piece.
int esc_delay_ms();

struct Event {
    enum class Kind { None, Key, Mouse, Resize };
    Kind kind = Kind::None;
    std::string key;      // Key: the key text (one byte, or 0 and a scan code)
    bool pasted = false;  // Key: a character of pasted text, never a command
    int row = 0;          // Mouse: the pointer's cell, from 0
    int col = 0;
    bool left = false;    // Mouse: the buttons held after this report
    bool right = false;

    static Event mouse(int row, int col, bool left, bool right) {
        Event e;
        e.kind = Kind::Mouse;
        e.row = row;
        e.col = col;
        e.left = left;
        e.right = right;
        return e;
    }
};

// Next event, waiting at most `seconds` (negative: no limit). Returns an
// event of kind None on time-out. Mouse events have already been applied to
// the mouse driver when they are returned; key events have not entered the
// keyboard buffer (the caller consumes them).
Event next_event(double seconds);

// Mirror the screen to the terminal now (the waits do it themselves).
void present();

}  // namespace pf
