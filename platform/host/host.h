// The host terminal: the one place that speaks to the Linux terminal. It
// implements the PC layer's backend over terminfo (screen mirror, key and
// mouse decoding, modes, signals). Only the programs' start-up uses it.
#pragma once

#include <memory>

#include "platform/pc/backend.h"
#include "platform/pc/system.h"

namespace pf {

// The program's signal handlers: whatever signal ends the program gives the
// terminal back first; SIGPIPE is ignored; a signal ignored at start stays
// so, but a fault's (SIGSEGV and the like), which still ends the program.
void install_signal_handlers();

// The terminal backend, or null when there is no terminal to talk to.
std::unique_ptr<Backend> make_terminal_backend(Place place);

// Call first in main. Reads the settings and picks the terminal, or runs
// with the null backend when there is none.
void start(Place place, int argc, char** argv);

}  // namespace pf
