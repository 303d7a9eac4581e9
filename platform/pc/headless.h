// The headless platform for tests: a screen with no terminal, scripted keys
// and mouse, a virtual clock (waits take no real time), counted bells and
// captured standard output.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/pc/screen.h"

namespace pf::headless {

struct Options {
    Adapter adapter = Adapter::VGA;
    int mouse_buttons = 2;            // 0: no mouse
    bool stdout_redirected = false;   // console output before the screen is taken goes to stdout_text()
    double timer_start = 10 * 3600;   // seconds since midnight at the start
};

// A fresh platform: screen, input script, mouse, clock, bells, exit code.
// The DOS drive map is reset by pf::dos::clear_drives()/map_drive().
void reset(const Options& options = {});

// The script, consumed in order.
void key(std::string_view key_text);      // one key text
void keys(std::string_view chars);        // each byte one key
void ext(int scan);                       // an extended key (0, scan)
void alt(char letter_or_digit);           // Alt with a letter or digit
void mouse(int row, int col, bool left = false, bool right = false);   // a report, cells from 0
void click(int row, int col);             // move, press, release
void pause(double seconds);               // virtual time passes before the next item
bool script_empty();

int bells();
// The screen's text (as screen_text()) when the terminal was last released to
// a child program; empty when it never was.
std::string released_screen();
// The screen's text when the program first looked for input after the
// script had run out (since the script was last added to): what the user
// sees while a wait goes on.
std::string screen_when_input_ran_out();
// Called whenever the program shows the screen (a real terminal would be
// sent the screen then); empty: nothing is called.
void on_present(std::function<void()> hook);
std::string stdout_text();
// Time now on the virtual clock (monotonic seconds).
double now();
void set_timer(double seconds_since_midnight);

// The screen's text, row from 0, as its bytes (80 of them).
std::string row_text(int row);
// Every row joined with '\n'.
std::string screen_text();

}  // namespace pf::headless
