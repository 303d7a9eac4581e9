// The backend with no terminal: real time, no input ever, console text to
// standard output.
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <thread>
#include <unistd.h>

#include "platform/pc/backend.h"
#include "platform/pc/write_all.h"

namespace pf {

double real_monotonic() {
    using namespace std::chrono;
    // Counts from an arbitrary start and ignores changes to the system clock, so only differences
    // mean anything.
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

double real_seconds_since_midnight() {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t t = system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&t, &local);
    // The part of a second that t lacks: 12.75 less 12 gives 0.75, so 01:00:12 local returns
    // 3612.75.
    const double frac = duration<double>(now.time_since_epoch()).count() - static_cast<double>(t);
    return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + frac;
}

void real_sleep(double seconds) {
    // A deadline already passed gives a negative time, which returns at once.
    if (seconds > 0) std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

namespace {
class NullBackend : public Backend {
public:
    // Returns without waiting: next_event() then ends the program if the wait has no limit, or
    // else, unless input_gone() holds, sleeps out the remaining time.
    bool wait_input(double, std::deque<Event>&) override { return false; }
    void present() override {}
    void bell() override {}
    void release() override {}
    void reclaim() override {}
    void set_place(Place) override {}
    void shutdown() override {
        // Text still buffered can fail as late as this flush, for instance on a full disk.
        if (std::fflush(stdout) != 0) note_stdout_failure(errno);
    }
    double monotonic() override { return real_monotonic(); }
    double seconds_since_midnight() override { return real_seconds_since_midnight(); }
    void sleep(double seconds) override { real_sleep(seconds); }
    void write_stdout(std::string_view text) override {
        if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size()) note_stdout_failure(errno);
    }
    bool stdout_redirected() override { return !isatty(STDOUT_FILENO); }
};
}  // namespace

std::unique_ptr<Backend> make_null_backend() { return std::make_unique<NullBackend>(); }

}  // namespace pf
