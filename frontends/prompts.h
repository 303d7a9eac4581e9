// The input-box questions of the value switches and the two volume-label
// switches, and the message about the characters a label may not hold.
#pragma once

#include <string_view>

#include "answer_rules.h"
#include "engine.h"
#include "switch_table.h"

namespace fe {

// Click of a value box: asks while ticked (again after a refused range
// value); an empty answer clears the box and its slot.
void ValuePrompt(ShellState& s, const SwitchEntry& e);

// Click of a label box: asks while ticked until the label is valid or the
// answer empty; a valid label disables the partner, a clear box enables it.
void LabelPrompt(ShellState& s, const SwitchEntry& e);

// The Click of a box that follows its kind alone: a flag, a value or a label.
void SwitchKindClick(ShellState& s, const SwitchEntry& e);

// Bell and the ForbiddenLabelChars message.
void ShowLabelCharError();

}  // namespace fe
