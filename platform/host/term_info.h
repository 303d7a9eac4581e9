// What the terminal's description (terminfo) says about it. Kept apart:
// the terminfo headers define macros that clash with ordinary names.
#pragma once

namespace pf::term {

struct Description {
    bool mouse = false;   // it declares mouse support (its key kmous)
    int colours = 0;      // the number of colours it declares (its number colors), 0 when none
};

// The terminal's description, loaded once; all false and 0 when there is none.
Description terminal_description(int fd);

}  // namespace pf::term
