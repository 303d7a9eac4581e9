// Turns the bytes a terminal sends (xterm, VTE, tmux, rxvt, the Linux
// console) into key texts as the PC keyboard gives them, and its mouse
// reports (SGR 1006 and the older X10 form) into mouse events. Text the
// terminal brackets as pasted (ESC [ 200 ~ .. ESC [ 201 ~) is only text:
// its line ends (CR, LF or CR LF) and tabs are blanks, its other control
// bytes are dropped, so no pasted byte acts as Enter, Tab, Esc or an Alt key.
#pragma once

#include <deque>
#include <string>
#include <string_view>

#include "platform/pc/cp437.h"
#include "platform/pc/input.h"

namespace pf::term {

class KeyDecoder {
public:
    // utf8: the terminal sends UTF-8, as the host's locale tells; under any
    // other locale each byte is a character of its own, as all host text is.
    explicit KeyDecoder(bool utf8 = host_text_is_utf8()) : utf8_(utf8) {}
    // Decode what has arrived; keys and mouse reports are appended to out.
    // Bytes that may still start a longer sequence (an Esc, the first bytes
    // of a UTF-8 character) are kept back; one that runs on past any key's
    // length is broken and dropped, as it is when it comes whole.
    void feed(std::string_view bytes, std::deque<Event>& out);
    // True while bytes are kept back (an Esc may be an Alt prefix).
    bool pending() const { return !buf_.empty(); }
    // Changes whenever the kept-back bytes start anew: the wait for the rest
    // runs from then, not from an earlier sequence's start.
    unsigned held() const { return held_; }
    // No more bytes came within the delay: take the kept bytes as they stand
    // (a lone ESC is the Esc key; the start of a character alone is broken
    // UTF-8 and is dropped).
    void flush(std::deque<Event>& out);
    // True once after a typed character that has no code page 437 byte
    // (the euro sign): it gives no key, and the bell should say so.
    bool take_refused();

private:
    std::size_t decode(bool final, std::deque<Event>& out);
    std::string buf_;
    bool utf8_;
    bool pasting_ = false;        // between a paste's start and its end
    std::size_t paste_left_ = 0;  // bytes a paste may still run before it is broken
    bool paste_after_cr_ = false; // the last pasted byte was a CR
    unsigned held_ = 0;
    bool left_ = false;    // mouse buttons held, as the reports tell
    bool right_ = false;
    bool refused_ = false;
    friend struct MouseParse;
};

// What one look at the terminal's descriptor (non-blocking) read.
enum class ReadOutcome {
    Drained,   // all it had, up to now
    Bounded,   // the most one look takes: the rest waits in the terminal
    Gone,      // end of file or an error: the terminal hung up
};
// At most this much input is taken in one look, so a flood (a huge paste,
// a file sent to the terminal) waits in the terminal, which then stops
// sending, and not in the program's memory as decoded keys.
inline constexpr std::size_t kMostBytesReadAtOnce = 4096;
// Reads and decodes what `fd` has ready, appending to `out`.
ReadOutcome read_keys(int fd, KeyDecoder& decoder, std::deque<Event>& out);

}  // namespace pf::term
