// Starting host programs directly (fork and exec, never through a shell),
// for the command interpreter and for printers that pipe into a command.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

#include "platform/pc/unique_fd.h"

namespace pf::dos {

struct Spawned;
struct SpawnOptions;
class TerminalStopsCaught;

// A started host program, waited for before it is let go (at its end, or
// when it is given another). Its exit status is not examined.
class Child {
public:
    Child();
    ~Child();
    Child(Child&& other) noexcept;
    Child& operator=(Child&& other) noexcept;
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    explicit operator bool() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }
    // Waits until it has ended (at once when there is none). A command in
    // front that is stopped (Ctrl-Z) stops this program too; when this one
    // is continued, so is the command.
    void wait();
    // Lets it go unwaited for: the caller reaps it.
    pid_t release();

private:
    friend Spawned spawn(const std::string&, const std::vector<std::string>&, const SpawnOptions&);
    Child(pid_t pid, bool command, UniqueFd tty, std::unique_ptr<TerminalStopsCaught> terminal_stops);
    void stopped(int signal);
    // stopped() when it is stopped now; nothing otherwise.
    void stopped_if_stopped();

    pid_t pid_ = -1;
    bool command_ = false;   // in front: a process group of its own
    UniqueFd tty_;           // the terminal handed to its group, if any
    std::unique_ptr<TerminalStopsCaught> terminal_stops_;   // while a command holds that terminal
};

struct Spawned {
    Child child;             // empty: not started
    UniqueFd stdin_fd;       // the pipe into its standard input, when asked for
    std::string error;       // why it could not be started
};

struct SpawnOptions {
    std::string cwd;           // host directory to start in, "" = ours
    bool pipe_stdin = false;   // feed its standard input through Spawned::stdin_fd
    bool quiet = false;        // its standard output and error go to /dev/null
    // The command in front: a process group of its own that holds the
    // terminal while it runs (when this program holds it), so the keys'
    // signals reach it alone; an ending signal is passed on to it.
    bool command = false;
    // A session of its own with no controlling terminal (a printer's
    // command): it can never take the keys or write on the screen, and
    // asks nothing of the user; what needs a terminal fails at once.
    bool no_terminal = false;
};

// Starts `program` (a path, or a name looked up along PATH) with `args`
// after it. The exec's own failure is reported here, not as a child that
// ends at once; a file of no executable format is refused, never handed
// to a shell.
Spawned spawn(const std::string& program, const std::vector<std::string>& args, const SpawnOptions& options);
// A regular file that we may execute.
bool is_executable_file(const std::string& path);

// Splits a command's arguments at blanks; double quotes group and are
// dropped. Nothing else is interpreted: $, backquotes, * and [ ] stay.
std::vector<std::string> split_words(std::string_view text);

}  // namespace pf::dos
