// VIEWMAIN: the viewer program from start to exit.
#pragma once

namespace tavi {

// Runs the viewer on the command line that the start-up handed to the
// platform, and ends the program; it does not return.
[[noreturn]] void VIEWMAIN();

}  // namespace tavi
