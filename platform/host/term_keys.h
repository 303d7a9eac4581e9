// Turns the bytes a terminal sends (xterm, VTE, tmux, rxvt, the Linux
// console) into key texts as the PC keyboard gives them, and its mouse
// reports (SGR 1006 and the older X10 form) into mouse events.
#pragma once

#include <deque>
#include <string>
#include <string_view>

#include "platform/pc/input.h"

namespace pf::term {

class KeyDecoder {
public:
    // Decode what has arrived; keys and mouse reports are appended to out.
    // Bytes that may still start a longer sequence are kept back.
    void feed(std::string_view bytes, std::deque<Event>& out);
    // True while bytes are kept back (an Esc may be an Alt prefix).
    bool pending() const { return !buf_.empty(); }
    // No more bytes came within the delay: take the kept bytes as they stand
    // (a lone ESC is the Esc key).
    void flush(std::deque<Event>& out);
    // True once after a typed character that has no code page 437 byte
    // (the euro sign): it gives no key, and the bell should say so.
    bool take_refused();

private:
    void decode(bool final, std::deque<Event>& out);
    std::string buf_;
    bool left_ = false;    // mouse buttons held, as the reports tell
    bool right_ = false;
    bool refused_ = false;
    friend struct MouseParse;
};

}  // namespace pf::term
