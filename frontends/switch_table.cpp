/*
 * Finds a box's table entry by a linear search and joins the slots into the command line's switch
 * part.
 */
#include "switch_table.h"

namespace fe {

const SwitchEntry* FindSwitch(SwitchTable table, int box) {
    for (const SwitchEntry& e : table)
        if (e.box == box) return &e;
    return nullptr;
}

std::string JoinSlots(const std::vector<std::string>& slots) {
    std::string line;
    for (const std::string& slot : slots) line += slot;
    return line;
}

}  // namespace fe
