// The terminal's mouse reports laid on the program's screen, which may lie
// scrolled in a shorter terminal or fill only part of a larger one (see
// View). The terminal reports every cell of its own, and beyond it while a
// button is dragged out of the window; the program knows only the cells of
// its screen that the terminal shows.
#pragma once

#include "platform/pc/input.h"
#include "platform/host/term_mirror.h"

namespace pf::term {

class PointerMap {
public:
    // `e` (a mouse report in the terminal's cells, from 0) in the screen's
    // cells. Beyond the shown cells the pointer stands on the nearest one,
    // as a PC mouse's pointer stops at the screen's edge; but a button
    // pressed there is no press, as nothing of the screen was under it: it
    // stays up for the program until it is let go and pressed again on a
    // shown cell. A button let go anywhere is let go.
    void place(Event& e, const View& view, int screen_rows);

private:
    bool reported_left_ = false;   // held, as the terminal's reports tell
    bool reported_right_ = false;
    bool left_ = false;            // held, as the program is told
    bool right_ = false;
};

}  // namespace pf::term
