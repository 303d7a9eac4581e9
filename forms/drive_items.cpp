/*
 * Builds the strings of a drive list from the drives DOS reports and finds the current drive among
 * them. The look-up compares first characters, so the letter must stay first in each item.
 */
#include "forms/drive_items.h"

#include "platform/dos/dos.h"
#include "platform/pc/ascii.h"

namespace forms {

namespace {
std::string without_dots(const std::string& label) {
    std::string out;
    for (char c : label)
        if (c != '.') out.push_back(c);
    return out;
}

std::string drive_item(const pf::dos::Drive& d, bool dos3) {
    std::string item{pf::ascii_upper(d.letter), ':'};
    if (d.kind == pf::dos::DriveKind::Network && !d.network_name.empty())
        return item + " [" + d.network_name + "]";
    // A label "MY.DISK" on C gives "C: [MYDISK]"; before DOS 3, or without a label, the item is
    // just "C:".
    if (dos3 && d.kind == pf::dos::DriveKind::Fixed && !d.label.empty())
        return item + " [" + without_dots(d.label) + "]";
    return item;
}
}  // namespace

std::vector<std::string> drive_items() {
    int major = 0, minor = 0;
    pf::dos::version(major, minor);
    std::vector<std::string> items;
    for (const pf::dos::Drive& d : pf::dos::present_drives()) items.push_back(drive_item(d, major >= 3));
    return items;
}

int current_drive_item(const std::vector<std::string>& items) {
    if (items.empty()) return -1;
    const char current = pf::dos::current_drive();
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i][0] == current) return static_cast<int>(i);
    // The current drive may be absent from the list; the first item stands in.
    return 0;
}

}  // namespace forms
