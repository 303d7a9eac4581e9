// 7QGSHELL's switch boxes, in command-line order (slot 11 has no box).
#include "7QGUI/gshell.h"

#include "answer_rules.h"

namespace {

using fe::ExclusionGroup;
using fe::SwitchEntry;
using fe::SwitchKind;

// These four aliases carry the enum's values under short names. The kind decides which question a
// click asks: SwitchKindClick sends a flag to FlagClick, a value to ValuePrompt and a label to
// LabelPrompt.
constexpr SwitchKind kFlag = SwitchKind::Flag;
// A range value is asked for again until its number lies within low and high, both included, or
// the answer is empty.
constexpr SwitchKind kRange = SwitchKind::RangeValue;
// A free value takes any answer that is not empty, so its rows have no bounds and no refusal
// message.
constexpr SwitchKind kFree = SwitchKind::FreeValue;
constexpr SwitchKind kLabel = SwitchKind::VolumeLabel;


// Flag texts end in their own blank, while value texts end in "=" because SlotText appends the
// answer, the suffix and the blank: "/T=" with the answer 82 gives "/T=82 ", and "/V=" with DISK
// gives "/V=DISK.00 ". The three density rows share slot 0, so writing one replaces the text of
// another. Boxes 15 and 16 must name each other as partner, since a valid label in one disables
// the other. Box number 17 has no row, and FindSwitch returns nullptr for it.
const SwitchEntry kSwitches[] = {
    {.box = 4, .name = "Check1", .text = "/DD ", .slot = 0, .kind = kFlag, .group = ExclusionGroup::Density},
    {.box = 5, .name = "Check2", .text = "/DH ", .slot = 0, .kind = kFlag, .group = ExclusionGroup::Density},
    {.box = 6, .name = "Check3", .text = "/ED ", .slot = 0, .kind = kFlag, .group = ExclusionGroup::Density},
    {.box = 7, .name = "Check4", .text = "/T=", .slot = 1, .kind = kRange,
     .prompt = "Type the no. of tracks desired (80-86 permitted; default=82)", .title = "Diskette Tracks",
     .low = 80, .high = 86, .message = "Only values between 80 and 86 are permitted"},
    {.box = 8, .name = "Check5", .text = "/R=", .slot = 2, .kind = kRange,
     .prompt = "Type the no. of root files desired (1-240 permitted)", .title = "Root Files",
     .low = 1, .high = 240, .message = "Only values between 1 and 240 are permitted"},
    {.box = 9, .name = "Check6", .text = "/C=", .slot = 3, .kind = kRange,
     .prompt = "Type the cluster size desired (128-16384 permitted; value must be a power of 2)",
     .title = "Cluster Size", .low = 128, .high = 16384,
     .message = "Only values between 128 and 16384 are permitted"},
    {.box = 10, .name = "Check7", .text = "/S=", .slot = 4, .kind = kRange,
     .prompt = "Type the sector size desired (128-512 permitted; value must be a power of 2)",
     .title = "Sector Size", .low = 128, .high = 512,
     .message = "Only values between 128 and 512 are permitted"},
    {.box = 11, .name = "Check8", .text = "/F=", .slot = 5, .kind = kRange,
     .prompt = "Type the no. of FATs desired (1-2 permitted)", .title = "File Allocation Tables",
     .low = 1, .high = 2, .message = "Only values between 1 and 2 are permitted"},
    {.box = 12, .name = "Check9", .text = "/N ", .slot = 6, .kind = kFlag},
    {.box = 13, .name = "Check10", .text = "/K ", .slot = 7, .kind = kFlag},
    {.box = 14, .name = "Check11", .text = "/Q ", .slot = 8, .kind = kFlag},
    {.box = 15, .name = "Check12", .text = "/L=", .slot = 9, .kind = kLabel,
     .prompt = fe::kLabelPrompt, .title = fe::kLabelTitle, .message = fe::kLabelTooLong,
     .max_length = 11, .partner = 16},
    {.box = 16, .name = "Check13", .text = "/V=", .slot = 10, .kind = kLabel,
     .prompt = fe::kSequencePrompt, .title = fe::kSequenceTitle, .message = fe::kSequenceTooLong,
     .max_length = 8, .suffix = ".00", .partner = 15},
    {.box = 18, .name = "Check15", .text = "/B=", .slot = 12, .kind = kFree,
     .prompt = "Type the track size you want to force - HINT: Use the /TEST option (Test Disk button) to "
               "test for valid ranges",
     .title = "Force Diskette Tracks"},
    {.box = 19, .name = "Check16", .text = "/G=", .slot = 13, .kind = kFree,
     .prompt = "Type the Anti-FIFO gap size you want to use - HINT: Use the /TEST option to test for "
               "valid ranges",
     .title = "Set Anti-FIFO Gap"},
    {.box = 20, .name = "Check17", .text = "/M=", .slot = 14, .kind = kFree,
     .prompt = "Type the no. of tracks you want to set for the /DH switch. (Default is 28 tracks).",
     .title = "High Density Tracks"},
    {.box = 21, .name = "Check18", .text = "/X=", .slot = 15, .kind = kRange,
     .prompt = "Type the track shift value you want to use - CAUTION: Do NOT modify these values without "
               "knowing how!",
     .title = "Modify Track Shift", .low = 0, .high = 359,
     .message = "Only values between 0 and 359 degrees are permitted"},
    {.box = 22, .name = "Check19", .text = "/Y=", .slot = 16, .kind = kRange,
     .prompt = "Type the cylinder shift value you want to use - CAUTION: Do NOT modify these values "
               "without knowing how!",
     .title = "Modify Cylinder Shift", .low = 0, .high = 90,
     .message = "Only values between 0 and 90 degrees are permitted"},
};

}  // namespace

// The returned span points into the static table above and copies nothing. Entries therefore stay
// valid for the whole run, which the click handlers rely on because they keep references to them.
fe::SwitchTable GShell_Switches() { return kSwitches; }
