// What the value and label questions accept.
#pragma once

#include <string_view>

#include "switch_table.h"

namespace fe {

// The characters a volume label may not hold, in the order they are tested.
inline constexpr std::string_view ForbiddenLabelChars = " *?/\\|,;:+=[]()&^<>\"";

// The two label questions, the same in both front-ends.
inline constexpr std::string_view kLabelPrompt = "Type the volume label (CASE SENSITIVE) and press OK.";
inline constexpr std::string_view kLabelTitle = "Volume Label";
inline constexpr std::string_view kLabelTooLong = "A volume label may contain only 11 characters.";
inline constexpr std::string_view kSequencePrompt =
    "Type an 8 character volume label (CASE SENSITIVE) and press OK. A .00 number will be added to the "
    "label automatically.";
inline constexpr std::string_view kSequenceTitle = "Auto-Sequencing Labels";
inline constexpr std::string_view kSequenceTooLong = "You may specify 8 characters only.";

// The three-line message shown for any of them.
extern const std::string_view kLabelCharMessage;

// Whether an answer's numeric prefix value lies within the entry's bounds.
bool ValueInRange(std::string_view answer, const SwitchEntry& e);

enum class LabelVerdict { Valid, TooLong, ForbiddenChar };
// The length is tested before the characters.
LabelVerdict CheckLabel(std::string_view label, const SwitchEntry& e);

}  // namespace fe
