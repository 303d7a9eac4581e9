/*
 * Asks for the values and labels behind the switch boxes and stores the accepted answers in the
 * slots. A click enters through SwitchKindClick, and the handler for that kind then asks or clears
 * and finally rebuilds the command line.
 */
#include "prompts.h"

#include <string>

namespace fe {

void ShowLabelCharError() { ShowError(kLabelCharMessage); }

namespace {

// An empty answer: the slot goes, and unticking the box runs its clear
// branch nested.
void ClearAnswered(ShellState& s, const SwitchEntry& e) {
    s.SwitchSlots[e.slot].clear();
    SetValue(s, e.box, 0);
}

// The closing blank separates this switch from the next, since JoinSlots puts nothing between
// slots.
std::string SlotText(const SwitchEntry& e, std::string_view answer) {
    return std::string(e.text) + std::string(answer) + std::string(e.suffix) + " ";
}

void AskValue(ShellState& s, const SwitchEntry& e) {
    for (;;) {
        std::string answer = forms::InputBox(e.prompt, e.title);
        if (answer.empty()) {
            ClearAnswered(s, e);
            return;
        }
        if (e.kind == SwitchKind::RangeValue && !ValueInRange(answer, e)) {
            ShowError(e.message);
            continue;
        }
        s.SwitchSlots[e.slot] = SlotText(e, answer);
        return;
    }
}

// Returns true when a valid label now stands in the slot.
bool AskLabel(ShellState& s, const SwitchEntry& e) {
    for (;;) {
        std::string answer = forms::InputBox(e.prompt, e.title);
        if (answer.empty()) {
            ClearAnswered(s, e);
            return false;
        }
        switch (CheckLabel(answer, e)) {
        case LabelVerdict::TooLong:
            ShowError(e.message);
            // Inside this switch, continue goes on with the surrounding loop and asks again.
            continue;
        case LabelVerdict::ForbiddenChar:
            ShowLabelCharError();
            continue;
        case LabelVerdict::Valid:
            s.SwitchSlots[e.slot] = SlotText(e, answer);
            return true;
        }
    }
}

}  // namespace

void ValuePrompt(ShellState& s, const SwitchEntry& e) {
    if (IsTicked(s, e.box)) AskValue(s, e);
    else s.SwitchSlots[e.slot].clear();
    Rebuild(s);
}

void LabelPrompt(ShellState& s, const SwitchEntry& e) {
    if (IsTicked(s, e.box)) {
        // After an empty answer the nested click has already enabled the partner, so it must not
        // be disabled here.
        if (AskLabel(s, e)) SetEnabled(s, e.partner, false);
        Rebuild(s);
        return;
    }
    s.SwitchSlots[e.slot].clear();
    SetEnabled(s, e.partner, true);
    const SwitchEntry* partner = FindSwitch(s.switches, e.partner);
    // The partner may have stayed ticked while disabled. This recursion ends: the partner's own
    // clear branch finds the first box already clear.
    if (s.label_partner_run && partner && IsTicked(s, e.partner)) LabelPrompt(s, *partner);
    Rebuild(s);
}

void SwitchKindClick(ShellState& s, const SwitchEntry& e) {
    switch (e.kind) {
    case SwitchKind::Flag:
        return FlagClick(s, e);
    case SwitchKind::RangeValue:
    case SwitchKind::FreeValue:
        return ValuePrompt(s, e);
    case SwitchKind::VolumeLabel:
        return LabelPrompt(s, e);
    }
}

}  // namespace fe
