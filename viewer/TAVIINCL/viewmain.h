// VIEWMAIN: the viewer program from start to exit.
#pragma once

namespace tavi {

// Runs the viewer and ends the program; it does not return.
[[noreturn]] void VIEWMAIN(int argc, char** argv);

}  // namespace tavi
