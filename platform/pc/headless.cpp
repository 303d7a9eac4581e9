/*
 * Runs a program against scripted input and a virtual clock, so no test waits in real time. Calls
 * such as key, click and pause append to the script; the program's waits take from its front, and
 * the clock moves only in those waits and in sleep. What the program did is read back from the
 * same backend or from the shared screen. A reset replaces the backend, and with it the script,
 * the clock and the recorded output.
 */
#include "platform/pc/headless.h"

#include <deque>
#include <variant>

#include "platform/pc/backend.h"
#include "platform/pc/console.h"
#include "platform/pc/keyboard.h"
#include "platform/pc/mouse.h"

namespace pf::headless {

namespace {

struct Pause {
    double seconds;
};
using Item = std::variant<Event, Pause>;

// Waiting with nothing scripted lets virtual time pass; a program that keeps
// waiting for this long with no input left is ended, so no test hangs.
constexpr double kIdleLimit = 6.0 * 3600;

class HeadlessBackend : public Backend {
public:
    explicit HeadlessBackend(const Options& o) : opts_(o), timer_base_(o.timer_start) {}

    bool wait_input(double seconds, std::deque<Event>& out) override {
        while (!script_.empty()) {
            if (auto* p = std::get_if<Pause>(&script_.front())) {
                // A wait shorter than the pause uses up part of it and returns true with no event:
                // waiting 2 against a pause of 5 leaves 3 and moves the clock by 2.
                if (seconds >= 0 && p->seconds > seconds) {
                    p->seconds -= seconds;
                    now_ += seconds;
                    return true;
                }
                now_ += p->seconds;
                // The pause is no longer than the wait here, so the rest cannot fall below 0 and
                // turn into "no limit".
                if (seconds >= 0) seconds -= p->seconds;
                script_.pop_front();
                continue;
            }
            out.push_back(std::get<Event>(script_.front()));
            script_.pop_front();
            idle_ = 0;
            return true;
        }
        // Taken once; later waits keep this picture until push or pause adds to the script.
        if (!ran_out_taken_) {
            ran_out_ = screen_text();
            ran_out_taken_ = true;
        }
        return false;
    }
    void present() override {
        if (present_hook_) present_hook_();
    }
    void bell() override { ++bells_; }
    void release() override { released_ = screen_text(); }
    void reclaim() override {}
    void set_place(Place) override {}
    void shutdown() override {}
    double monotonic() override { return now_; }
    double seconds_since_midnight() override {
        double t = timer_base_ + now_;
        while (t >= 86400) t -= 86400;
        return t;
    }
    void sleep(double seconds) override {
        if (seconds <= 0) return;
        now_ += seconds;
        // Sleep leaves scripted pauses at their length, and counts as idle only once the script is
        // empty; the next event handed over sets the count back to 0.
        if (script_.empty()) {
            idle_ += seconds;
            if (idle_ > kIdleLimit) end_program(255);
        }
    }
    void write_stdout(std::string_view text) override { stdout_.append(text); }
    bool stdout_redirected() override { return opts_.stdout_redirected; }

    Options opts_;
    std::deque<Item> script_;
    double now_ = 0;
    double timer_base_;
    double idle_ = 0;
    int bells_ = 0;
    std::string released_;   // the screen as the last release left it
    std::string ran_out_;    // the screen when the program first looked for input past the script's end
    bool ran_out_taken_ = false;
    std::string stdout_;
    std::function<void()> present_hook_;
};

HeadlessBackend* g_hb = nullptr;

HeadlessBackend& hb() {
    if (!g_hb) reset();
    return *g_hb;
}

void push(Event e) {
    hb().script_.push_back(std::move(e));
    hb().ran_out_taken_ = false;
}

}  // namespace

void reset(const Options& options) {
    auto b = std::make_unique<HeadlessBackend>(options);
    // Taken before the move, which leaves b empty; set_backend gets the ownership.
    g_hb = b.get();
    set_backend(std::move(b));
    discard_queued_events();
    reset_exit_code();
    screen().reset(options.adapter);
    con::reset();
    mouse::set_available(options.mouse_buttons);
}

void key(std::string_view key_text) {
    Event e;
    e.kind = Event::Kind::Key;
    e.key = std::string(key_text);
    push(std::move(e));
}

void keys(std::string_view chars) {
    for (char c : chars) key(std::string_view(&c, 1));
}

void ext(int scan) { key(kb::ext(scan)); }

void alt(char c) {
    const int code = (c >= '0' && c <= '9') ? scan::alt_digit(c) : scan::alt_letter(c);
    ext(code);
}

void mouse(int row, int col, bool left, bool right) { push(Event::mouse(row, col, left, right)); }

void click(int row, int col) {
    // The buttons are up at this spot first, so the press that follows is a change there.
    mouse(row, col, false, false);
    mouse(row, col, true, false);
    mouse(row, col, false, false);
}

void pause(double seconds) {
    hb().script_.push_back(Pause{seconds});
    hb().ran_out_taken_ = false;
}
bool script_empty() { return hb().script_.empty(); }
int bells() { return hb().bells_; }
std::string released_screen() { return hb().released_; }
std::string screen_when_input_ran_out() { return hb().ran_out_; }
void on_present(std::function<void()> hook) { hb().present_hook_ = std::move(hook); }
std::string stdout_text() { return hb().stdout_; }
double now() { return hb().now_; }
// Shifts the base, not the clock, so deadlines hold: 86390 set at clock 100 gives base 86290, and
// 20 seconds later the timer reads 10.
void set_timer(double seconds_since_midnight) { hb().timer_base_ = seconds_since_midnight - hb().now_; }

std::string row_text(int row) {
    std::string s;
    for (int c = 0; c < kColumns; ++c) s.push_back(static_cast<char>(screen().cell(row, c).ch));
    return s;
}

// Rows keep their trailing blanks and the last has no line end. Cells come as raw bytes, so one
// holding byte 10 looks like a row's end.
std::string screen_text() {
    std::string s;
    for (int r = 0; r < screen().rows(); ++r) {
        if (r) s.push_back('\n');
        s += row_text(r);
    }
    return s;
}

}  // namespace pf::headless
