// The patch fields: fixed-width texts in the viewer's string data that the
// packaging step overwrites in the built program (program name, document
// title, date stamp, default switches). Each stored text carries its own
// markers; the viewer cuts the value out by position and never searches.
#pragma once

#include <string>

namespace tavi {

enum PatchSlot {
    PatchProgramName = 0,      // "<0>", 8 characters
    PatchTitle = 1,            // "<1>", 30 characters
    PatchDate = 2,             // "<2>", 14 characters
    PatchDefaultSwitches = 3,  // ">>>>" ... "<<<<", 25 characters
};

constexpr int kPatchSlotCount = 4;

// The layout of one slot: the marker before the value, the width of the
// value and the marker after it. The markers are built at run time, so no
// second copy of them lies in the program's data for the packager to find.
std::string patch_head(int slot);
std::string patch_tail(int slot);
int patch_width(int slot);

// The value as stored in the running program: exactly patch_width
// characters, blanks and filler included. Empty for an unknown slot.
std::string patch_value(int slot);

// The whole stored text, markers included.
std::string patch_stored(int slot);

}  // namespace tavi
