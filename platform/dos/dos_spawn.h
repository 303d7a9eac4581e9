// Starting host programs directly (fork and exec, never through a shell),
// for the command interpreter and for printers that pipe into a command.
#pragma once

#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace pf::dos {

struct Spawned {
    pid_t pid = -1;          // -1: not started
    int stdin_fd = -1;       // the pipe into its standard input, when asked for
    std::string error;       // why it could not be started
};

struct SpawnOptions {
    std::string cwd;           // host directory to start in, "" = ours
    bool pipe_stdin = false;   // feed its standard input through Spawned::stdin_fd
    bool quiet = false;        // its standard output and error go to /dev/null
};

// Starts `program` (a path, or a name looked up along PATH) with `args`
// after it. The exec's own failure is reported here, not as a child that
// ends at once; a file of no executable format is refused, never handed
// to a shell.
Spawned spawn(const std::string& program, const std::vector<std::string>& args, const SpawnOptions& options);
// A regular file that we may execute.
bool is_executable_file(const std::string& path);
// Waits for the child to end; its status is not examined.
void wait_child(pid_t pid);

// Splits a command's arguments at blanks; double quotes group and are
// dropped. Nothing else is interpreted: $, backquotes, * and [ ] stay.
std::vector<std::string> split_words(std::string_view text);

}  // namespace pf::dos
