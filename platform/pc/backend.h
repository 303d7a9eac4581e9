// What the platform needs from whatever stands behind the screen: the
// terminal, or the headless script in tests. Only platform/ sees this.
#pragma once

#include <deque>
#include <memory>
#include <string_view>

#include "platform/pc/input.h"
#include "platform/pc/system.h"

namespace pf {

class Backend {
public:
    virtual ~Backend() = default;
    // Wait until input arrives or `seconds` pass (negative: no limit) and
    // append the decoded events. False when no input can ever arrive.
    virtual bool wait_input(double seconds, std::deque<Event>& out) = 0;
    // The input that was there is gone for good (the terminal hung up):
    // no wait, timed or not, can be answered any more.
    virtual bool input_gone() { return false; }
    // Mirror the screen's differences.
    virtual void present() = 0;
    virtual void bell() = 0;
    virtual void release() = 0;
    virtual void reclaim() = 0;
    virtual void set_place(Place place) = 0;
    // Give the terminal back (idempotent, safe from a signal's ending).
    virtual void shutdown() = 0;
    virtual double monotonic() = 0;
    virtual double seconds_since_midnight() = 0;
    virtual void sleep(double seconds) = 0;
    // Console text while standard output is redirected.
    virtual void write_stdout(std::string_view text) = 0;
    virtual bool stdout_redirected() = 0;
    // Called when the program takes the screen (first key read or write).
    virtual void screen_taken() {}
};

void set_backend(std::unique_ptr<Backend> backend);
// Forget a stored exit code (a fresh headless platform).
void reset_exit_code();
// Drop queued input events.
void discard_queued_events();
// Real clocks, shared by the terminal and null backends.
double real_monotonic();
double real_seconds_since_midnight();
void real_sleep(double seconds);
Backend& backend();

// The program's start: keep the arguments and stand on this backend (the
// null backend when none is given).
void start_with(std::unique_ptr<Backend> backend, int argc, char** argv);
// The backend used with no terminal at all (a pipe, CI): real time, no input.
std::unique_ptr<Backend> make_null_backend();

}  // namespace pf
