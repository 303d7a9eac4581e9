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

// Whether the C library may read the configuration of its character set
// conversions without waiting for ever, as it does when it loads a locale
// of a character set other than UTF-8: it opens the file gconv-modules in
// each of GCONV_PATH's folders, where a FIFO or a device would hold the
// open. So: true where each of those that is there is a regular file or a
// folder (which fails at once). Without GCONV_PATH only the system's own
// files are read.
bool conversions_load_without_wait(std::string_view gconv_path);

// Both for the host's locale, LOCPATH and GCONV_PATH.
bool host_locale_loads_without_wait();

}  // namespace pf
