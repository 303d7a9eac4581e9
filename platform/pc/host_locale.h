// The host's locale for characters, as the C library finds it.
#pragma once

#include <string_view>

namespace pf {

// The locale's name: the first of LC_ALL, LC_CTYPE and LANG that is set
// and not empty; nullptr when none is.
const char* host_locale_name();

// Whether the C library may load the locale `name` for characters without
// waiting for ever. With LOCPATH set it opens <folder>/<form>/LC_CTYPE for
// each of LOCPATH's folders and each form of the name (with and without
// its territory, character set in either spelling, and modifier), or the
// SYS_LC_CTYPE inside where LC_CTYPE is a folder; a FIFO or a device there
// would hold the open. So: true where every one of those that is there is
// a regular file. Without LOCPATH only the system's own files are read.
bool locale_loads_without_wait(std::string_view name, std::string_view locpath);

// The same for the host's locale and LOCPATH.
bool host_locale_loads_without_wait();

}  // namespace pf
