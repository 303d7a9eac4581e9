#include "platform/host/term_info.h"

#include <curses.h>
#include <term.h>

namespace pf::term {

Description terminal_description(int fd) {
    Description d;
    int err = 0;
    if (setupterm(nullptr, fd, &err) != OK) return d;
    char mouse_key[] = "kmous";
    const char* s = tigetstr(mouse_key);
    d.mouse = s != nullptr && s != reinterpret_cast<char*>(-1) && *s != '\0';
    char colours[] = "colors";
    const int n = tigetnum(colours);
    d.colours = n > 0 ? n : 0;
    del_curterm(cur_term);
    return d;
}

}  // namespace pf::term
