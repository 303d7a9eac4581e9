// VIEWMAIN: the viewer program from start to exit.
#pragma once

namespace tavi {

// Runs the viewer and ends the program; it does not return.
[[noreturn]] void VIEWMAIN(int argc, char** argv);

// The ExitSequence: the colours found at start, the bottom row blanked,
// the cursor on the row above, the ROM font back when glyphs were loaded,
// the pointer hidden, exit code 0. The screen height stays.
[[noreturn]] void exit_sequence();

}  // namespace tavi
