// What the terminal's description (its compiled terminfo entry) says about
// it: read straight from the file, as the program needs two of its values.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pf::term {

struct Description {
    bool mouse = false;   // it declares mouse support (its key kmous)
    int colours = 0;      // the number of colours it declares (its number colors), 0 when none
};

// The two values of a compiled entry (16- or 32-bit numbers); nullopt
// when the bytes are not one.
std::optional<Description> parse_description(std::string_view bytes);
// The folders that may hold the entries, in the order they are searched:
// $TERMINFO, ~/.terminfo, each of $TERMINFO_DIRS (an empty one the
// system's), then /etc/terminfo, /lib/terminfo, /usr/share/terminfo.
std::vector<std::string> description_folders(const std::string& terminfo, const std::string& home,
                                             const std::string& terminfo_dirs);
// The entry of the terminal `name` in the first of the folders that holds
// one (under its first letter).
std::optional<Description> find_description(const std::string& name, const std::vector<std::string>& folders);
// The terminal's description, for TERM; all false and 0 when there is none.
Description terminal_description(int fd);

}  // namespace pf::term
