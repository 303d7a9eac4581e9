// What the value and label questions accept.
#pragma once

#include <string_view>

#include "switch_table.h"

namespace fe {

// The characters a volume label may not hold, in the order they are tested.
inline constexpr std::string_view ForbiddenLabelChars = " *?/\\|,;:+=[]()&^<>\"";

// The three-line message shown for any of them.
extern const std::string_view kLabelCharMessage;

// Whether an answer's numeric prefix value lies within the entry's bounds.
bool ValueInRange(std::string_view answer, const SwitchEntry& e);

enum class LabelVerdict { Valid, TooLong, ForbiddenChar };
// The length is tested before the characters.
LabelVerdict CheckLabel(std::string_view label, const SwitchEntry& e);

}  // namespace fe
