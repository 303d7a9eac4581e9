// Input: the next key or mouse report goes to the modal box when one is
// open, else to the front form (a click may bring another form to the front).
#pragma once

#include "platform/pc/input.h"

namespace forms {

// Repaints, waits for the next event and handles it.
void dispatch_next_event();
void handle_event(const pf::Event& e);

}  // namespace forms
