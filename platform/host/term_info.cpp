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

}  // namespace pf::term
