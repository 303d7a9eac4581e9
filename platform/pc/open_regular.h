// Opening a host file that must be a regular file.
#pragma once

#include <string>
#include <sys/types.h>

namespace pf {

// Opens `host` (open(2)'s `flags` and `mode`) only when it is a regular
// file: the name is looked at first, and opened without blocking and
// without taking a terminal, so that a FIFO, a device or a socket under it
// can neither hold the program nor be acted on; the file opened is looked
// at again. The descriptor blocks as usual once open. -1 with errno EACCES
// for any other kind of file, else open's errno.
int open_regular(const std::string& host, int flags, mode_t mode = 0666);

}  // namespace pf
