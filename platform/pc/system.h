// The stand-in PC: what a DOS program sees of its machine (text screen,
// keyboard, mouse, clock, memory), behind a backend that the host terminal
// or the headless script of the tests implements.
//
// Program start and end, the terminal's hand-over to other programs, the
// stored exit code and the settings.
#pragma once

#include <string>

namespace pf {

// Which terminal screen a program works on: the viewer on the primary one
// (its last frame stays), the forms on the alternate one.
enum class Place { Primary, Alternate };

// Put the terminal in its normal modes for another program, and take it
// back afterwards without repainting.
void release_terminal();
void reclaim_terminal();
// The terminal released while this lives, taken back at its end.
class ReleasedTerminal {
public:
    ReleasedTerminal() { release_terminal(); }
    ~ReleasedTerminal() { reclaim_terminal(); }
    ReleasedTerminal(const ReleasedTerminal&) = delete;
    ReleasedTerminal& operator=(const ReleasedTerminal&) = delete;
};
// Show the other screen (the forms' Hide of the whole screen goes to the
// primary screen, Show back to the alternate).
void set_place(Place place);

// The exit code stored by a program: when set, it replaces the code that
// end_program is given. Low 8 bits; a later store replaces it.
void set_exit_code(int code);
bool exit_code_stored();

// Give the terminal back in good order and end the process.
[[noreturn]] void end_program(int code);

// Tests and fuzzers stand in for the ending: the hook must not return
// (it throws or jumps); without one the process exits.
using EndHook = void (*)(int code);
void set_end_hook(EndHook hook);

// A setting: the environment variable SEVENQ_<name>, or the fallback.
std::string setting(const std::string& name, const std::string& fallback = "");

// The command-line arguments the program was started with (after start()).
int arg_count();
char** arg_values();
// Tests and fuzzers stand in for the arguments (kept by pointer, not copied).
void set_args(int argc, char** argv);

}  // namespace pf
