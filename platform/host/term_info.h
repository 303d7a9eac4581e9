// What the terminal's description (terminfo) says about it. Kept apart:
// the terminfo headers define macros that clash with ordinary names.
#pragma once

namespace pf::term {

// The description declares mouse support (its key kmous).
bool terminal_has_mouse(int fd);

}  // namespace pf::term
