// Writing a whole buffer to a descriptor.
#pragma once

#include <csignal>
#include <string_view>

namespace pf {

// Writes all of `bytes`, through interruptions, short writes and a full
// non-blocking descriptor; false on an error, with errno as the write left it.
// Only async-signal-safe calls, so a signal handler may use it.
bool write_all(int fd, std::string_view bytes);
// The same for a reader that may stop taking bytes: false, with errno
// ETIMEDOUT, when a non-blocking descriptor takes no byte for `idle_ms`
// milliseconds (-1: no limit).
bool write_all_within(int fd, std::string_view bytes, int idle_ms);
// The same with no limit, where the signals in `let_in` may come while a
// full non-blocking descriptor is waited for, even where the caller holds
// them: a reader that never takes another byte cannot hold them off.
bool write_all_letting_in(int fd, std::string_view bytes, const sigset_t& let_in);

// The program's own text on standard output (console text while the
// output is redirected). A write that fails for another reason than a
// reader that has gone (the file system full, an error of the device) is
// kept, and said by say_stdout_failure; the first one counts.
void note_stdout_failure(int error);
// Says the failure kept, if any, on standard error as one line.
void say_stdout_failure();

}  // namespace pf
