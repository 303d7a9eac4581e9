#include "platform/host/term_info.h"

#include <curses.h>
#include <term.h>

namespace pf::term {

bool terminal_has_mouse(int fd) {
    int err = 0;
    if (setupterm(nullptr, fd, &err) != OK) return false;
    char name[] = "kmous";
    const char* s = tigetstr(name);
    const bool has = s != nullptr && s != reinterpret_cast<char*>(-1) && *s != '\0';
    del_curterm(cur_term);
    return has;
}

int terminal_colours(int fd) {
    int err = 0;
    if (setupterm(nullptr, fd, &err) != OK) return 0;
    char name[] = "colors";
    const int n = tigetnum(name);
    del_curterm(cur_term);
    return n > 0 ? n : 0;
}

}  // namespace pf::term
