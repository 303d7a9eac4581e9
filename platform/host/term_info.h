// What the terminal's description (terminfo) says about it. Kept apart:
// the terminfo headers define macros that clash with ordinary names.
#pragma once

namespace pf::term {

// The description declares mouse support (its key kmous).
bool terminal_has_mouse(int fd);
// The number of colours the description declares (its number colors), 0
// when it says none.
int terminal_colours(int fd);

}  // namespace pf::term
