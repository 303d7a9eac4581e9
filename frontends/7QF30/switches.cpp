// 7QFSHELL's switch boxes, in command-line order: each has a slot of its own.
#include "7QF30/fshell.h"

#include "answer_rules.h"

namespace {

using fe::ExclusionGroup;
using fe::SwitchEntry;
using fe::SwitchKind;

constexpr SwitchKind kFlag = SwitchKind::Flag;
// Ticking one of /HD, /DD and /ED shuts out the other two, though each has its own slot.
constexpr ExclusionGroup kDensity = ExclusionGroup::Density;
// /F and /M shut each other out in the same way.
constexpr ExclusionGroup kPair = ExclusionGroup::Pair;

// The slot fixes a switch's place on the command line, while .box is the ControlNumber in the
// layout: /HD is box 19 but slot 0. Flag texts end in a space to part them from the next switch;
// the texts that end in an equals sign need a value. The /L and /V rows name each other as
// partner, so renumbering one box means changing the other row too. For /V, eight characters and
// the suffix ".00" make 11, the limit of /L. The ranges of /T and /R are repeated in their prompts
// and messages and must be changed together.
const SwitchEntry kSwitches[] = {
    {.box = 19, .name = "Check10", .text = "/HD ", .slot = 0, .kind = kFlag, .group = kDensity},
    {.box = 2, .name = "Check1", .text = "/DD ", .slot = 1, .kind = kFlag, .group = kDensity},
    {.box = 5, .name = "Check4", .text = "/ED ", .slot = 2, .kind = kFlag, .group = kDensity},
    {.box = 3, .name = "Check2", .text = "/F ", .slot = 3, .kind = kFlag, .group = kPair},
    {.box = 4, .name = "Check3", .text = "/M ", .slot = 4, .kind = kFlag, .group = kPair},
    {.box = 6, .name = "Check5", .text = "/N ", .slot = 5, .kind = kFlag},
    {.box = 20, .name = "Check11", .text = "/L=", .slot = 6, .kind = SwitchKind::VolumeLabel,
     .prompt = fe::kLabelPrompt, .title = fe::kLabelTitle, .message = fe::kLabelTooLong,
     .max_length = 11, .partner = 21},
    {.box = 21, .name = "Check12", .text = "/V=", .slot = 7, .kind = SwitchKind::VolumeLabel,
     .prompt = fe::kSequencePrompt, .title = fe::kSequenceTitle, .message = fe::kSequenceTooLong,
     .max_length = 8, .suffix = ".00", .partner = 20},
    {.box = 7, .name = "Check6", .text = "/T=", .slot = 8, .kind = SwitchKind::RangeValue,
     .prompt = "Type the no. of tracks desired (80-86 permitted)", .title = "Diskette Tracks",
     .low = 80, .high = 86, .message = "Only values between 80 and 86 are permitted"},
    {.box = 8, .name = "Check7", .text = "/R=", .slot = 9, .kind = SwitchKind::RangeValue,
     .prompt = "Type the no. of root entries desired (1-240 permitted)", .title = "Root Entries",
     .low = 1, .high = 240, .message = "Only values between 1 and 240 are permitted"},
    {.box = 9, .name = "Check8", .text = "/S ", .slot = 10, .kind = kFlag},
    {.box = 10, .name = "Check9", .text = "/K ", .slot = 11, .kind = kFlag},
    {.box = 22, .name = "Check13", .text = "/J ", .slot = 12, .kind = kFlag},
    {.box = 23, .name = "Check14", .text = "/Z ", .slot = 13, .kind = kFlag},
};

}  // namespace

// The table has static storage, so pointers to its rows hold for the whole run.
fe::SwitchTable FShell_Switches() { return kSwitches; }
