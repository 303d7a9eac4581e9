/*
 * Swaps each listed signal's action for SIG_IGN on construction and puts the saved actions back on
 * destruction.
 */
#include "platform/pc/ignored_signals.h"

#include <cerrno>

namespace pf {

IgnoredSignals::IgnoredSignals(std::initializer_list<int> signals) {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    for (int sig : signals) {
        struct sigaction old {};
        ::sigaction(sig, &ignore, &old);
        saved_.emplace_back(sig, old);
    }
}

IgnoredSignals::~IgnoredSignals() {
    // sigaction may change errno, so it is put back last.
    const int saved_errno = errno;
    for (const auto& [sig, old] : saved_) ::sigaction(sig, &old, nullptr);
    errno = saved_errno;
}

}  // namespace pf
