// Events through a form's EventTable, and the control changes that raise
// them: a check box's or option button's Value, a button press, a drive
// chosen from a list.
#pragma once

#include <memory>

#include "forms/toolkit_state.h"

namespace forms {

// Runs the handler of the first entry with the control's number and the
// event's code. Nothing runs while a modal box other than this form is open.
void raise_event(const std::shared_ptr<LoadedForm>& lf, int number, EventCode code, int element);

// Value of control i with the raised-event rules: a check box set to a
// different value raises its Click; an option button set to -1 (any
// non-zero value) when not chosen becomes the chosen one of its container
// and raises its Click; anything else changes nothing.
void set_value(const std::shared_ptr<LoadedForm>& lf, int i, int value);

// The user's action on control i (click, space bar, access key): toggles a
// check box, chooses an option button, presses a push button.
void activate(const std::shared_ptr<LoadedForm>& lf, int i);

// The user chose item k of drive list i; Change when it is another drive.
void choose_drive(const std::shared_ptr<LoadedForm>& lf, int i, int k);

}  // namespace forms
