// Signals set aside for a stretch of code.
#pragma once

#include <csignal>
#include <initializer_list>
#include <utility>
#include <vector>

namespace pf {

// The signals are ignored while this lives; their old actions come back
// when it ends, leaving errno as the code inside left it.
class IgnoredSignals {
public:
    explicit IgnoredSignals(std::initializer_list<int> signals);
    ~IgnoredSignals();
    IgnoredSignals(const IgnoredSignals&) = delete;
    IgnoredSignals& operator=(const IgnoredSignals&) = delete;

private:
    std::vector<std::pair<int, struct sigaction>> saved_;
};

}  // namespace pf
