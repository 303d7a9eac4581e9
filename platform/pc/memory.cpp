/*
 * Asks the allocator, the kernel and the thread library for separate free-memory figures; a failed
 * kernel or thread query gives 0.
 */
#include "platform/pc/memory.h"

#include <malloc.h>
#include <pthread.h>
#include <sys/sysinfo.h>

namespace pf::mem {

std::int64_t free_heap() {
    const struct mallinfo2 m = ::mallinfo2();
    return static_cast<std::int64_t>(m.fordblks);
}

std::int64_t free_memory() {
    struct sysinfo info {};
    if (::sysinfo(&info) != 0) return 0;
    // freeram counts units of mem_unit bytes: 1000 units of 4096 are 4096000 bytes.
    return static_cast<std::int64_t>(info.freeram) * info.mem_unit;
}

std::int64_t free_stack() {
    pthread_attr_t attr;
    if (::pthread_getattr_np(::pthread_self(), &attr) != 0) return 0;
    void* low = nullptr;
    std::size_t size = 0;
    const int got = ::pthread_attr_getstack(&attr, &low, &size);
    ::pthread_attr_destroy(&attr);
    if (got != 0) return 0;
    // The stack grows down, so this local's address less the lowest one is what remains.
    const char here = 0;
    const auto used_to = reinterpret_cast<std::uintptr_t>(&here);
    const auto bottom = reinterpret_cast<std::uintptr_t>(low);
    return used_to > bottom ? static_cast<std::int64_t>(used_to - bottom) : 0;
}

}  // namespace pf::mem
