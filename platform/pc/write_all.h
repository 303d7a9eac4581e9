// Writing a whole buffer to a descriptor.
#pragma once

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

}  // namespace pf
