// The items of a drive list: the present drives as DOS reports them.
#pragma once

#include <string>
#include <vector>

namespace forms {

// One item per present drive, in letter order: "A:", a fixed disk's volume
// label in brackets without its dots (DOS 3 and later), a network drive's
// name in brackets.
std::vector<std::string> drive_items();
// The item of DOS's current drive, else 0; -1 for an empty list.
int current_drive_item(const std::vector<std::string>& items);

}  // namespace forms
