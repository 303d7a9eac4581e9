// The program's signals: the actions it found at start, the ones whose
// default ends it, and the command in front that an ending is passed on to.
//
// Everything marked async-signal-safe here may be called from a signal
// handler or in a child between fork and exec.
#pragma once

#include <csignal>
#include <span>
#include <sys/types.h>

namespace pf::signals {

// The program's own action for a signal, nullptr where it keeps the one
// found at start.
using ActionFor = const struct sigaction* (*)(int sig);
// Records the action and mask found at start for every signal the program
// may change. Called once, first thing; later calls only put the actions.
// With `action_for`, each signal's own action is put in the same step as
// its old one is read, with every signal held meanwhile; one found ignored
// stays ignored (but where its own action is to ignore it, and but a
// fault, which no one can ignore).
void record_start(ActionFor action_for = nullptr);
// Found ignored at start: the caller's choice holds, no handler goes over it.
bool ignored_at_start(int sig);
// Every signal whose default action ends the process, but SIGKILL (which
// cannot be caught) and SIGPIPE (which the program ignores).
std::span<const int> ending();
// A fault of the program itself (SIGSEGV and the like), not a request.
bool is_fault(int sig);
// Adds to `set` every ending signal that is a request: all of ending()
// but the faults.
void add_requests(sigset_t& set);

// Async-signal-safe: the action found at start back for `sig` (the
// default when nothing was recorded).
void restore_start_action(int sig);
// Async-signal-safe: every recorded action and the start mask back.
void restore_start();

// Async-signal-safe: `sig` acts as its default would (even where a tool
// had put a handler of its own before the start): its default action
// back, unblocked and raised. It stays unblocked with the default action.
void raise_default(int sig);
// Ends the process as `sig` would have: raise_default, for a signal whose
// default ends it. Async-signal-safe.
[[noreturn]] void end_as(int sig);

// While this lives, the signals the program handles (but faults) wait:
// what the handlers read may change meanwhile.
class Held {
public:
    Held();
    ~Held();
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;

private:
    sigset_t old_;
};

// Async-signal-safe: makes `group` the terminal's foreground process group
// (SIGTTOU held meanwhile, as a background group may not do so otherwise).
void hand_terminal(int tty_fd, pid_t group);
// Async-signal-safe: the terminal back to this program's group at the end
// of its command (`group`), from whichever group holds it (the command's,
// or a job of the command's own); but while this program runs in the
// background (continued so, note_command_in_background), only from the
// command's group: the shell above holds it otherwise, and its next read
// would fail.
void take_terminal_back(int tty_fd, pid_t group);
// Whether this program was continued in the background while its command
// runs; a new command starts with no.
void note_command_in_background(bool background);
bool command_in_background();

// The command in front: its process group (its leader's pid) and the
// terminal handed to it (-1: none). Changed with the signals held.
void set_running_command(pid_t group, int tty_fd);
void clear_running_command();
// Async-signal-safe, for a handler of an ending signal: `sig` (SIGTERM for
// a fault) goes to the running command's whole process group and to its
// leader (also where it has left that group); it gets a
// short while to end, then SIGKILL; it returns once no process of the
// group is left (past the grace, once the leader is reaped and a little
// more); the terminal comes back to our group.
// Nothing when no command runs.
void end_running_command(int sig);

// Work an ending does before the program ends, set by the part of the
// program that keeps it: the writes still under way are undone, so that
// an ending let in while they wait (a terminal that takes no output)
// leaves every file as it was. `undo` must be async-signal-safe.
void set_undo_at_ending(void (*undo)());
// Async-signal-safe, for a handler of an ending signal: runs it, once.
void undo_at_ending();

}  // namespace pf::signals
