// The usage text with its "-- more --" pause, and the option handling's
// endings with exit code 255 (none of them runs the viewer's exit sequence).
#pragma once

#include <string>

namespace tavi {

// The pause inside the usage text; Esc ends the program at once.
void MOREPAUS(const std::string& message);

// The usage text in the form that TextStart chooses, then exit code 255.
[[noreturn]] void usage_and_end();

// Exit code 255 and the program's end.
[[noreturn]] void end_with_255();

}  // namespace tavi
