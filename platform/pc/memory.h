// What memory the running program still has, for a program's memory report.
#pragma once

#include <cstdint>

namespace pf::mem {

// Bytes the heap holds free for new strings (without asking the system).
std::int64_t free_heap();
// Bytes of memory the system still has available.
std::int64_t free_memory();
// Bytes left on the program's stack below the caller's frame.
std::int64_t free_stack();

}  // namespace pf::mem
