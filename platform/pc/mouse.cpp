#include "platform/pc/mouse.h"

#include <algorithm>
#include <cstdint>

#include "platform/pc/screen.h"
#include "platform/pc/system.h"

namespace pf::mouse {

namespace {
struct Driver {
    int buttons_available = 0;   // what the hardware has; set by the backend
    bool reset_done = false;
    int counter = -1;            // shown at 0
    int x = 0, y = 0;
    bool left = false, right = false;
    int presses[2] = {0, 0};
    int xmin = 0, xmax = 639, ymin = 0, ymax = 199;
    std::uint64_t mode = 0;      // the video mode set the ranges were made for
};
// The pointer ranges over the whole screen, in pixels.
void whole_screen(Driver& d) {
    d.xmin = 0;
    d.xmax = kColumns * 8 - 1;
    d.ymin = 0;
    d.ymax = screen().rows() * 8 - 1;
}
// The driver watches the video BIOS, as a DOS mouse driver does: after a
// mode set the pointer ranges over the whole new screen (all 50 rows of a
// 50-row mode) until the program sets limits again.
void follow_mode(Driver& d) {
    const std::uint64_t now = screen().mode_sets();
    if (d.mode == now) return;
    d.mode = now;
    whole_screen(d);
    d.x = std::clamp(d.x, d.xmin, d.xmax);
    d.y = std::clamp(d.y, d.ymin, d.ymax);
}
Driver& drv() {
    static Driver d;
    follow_mode(d);
    return d;
}
}  // namespace

void set_available(int buttons) {
    drv() = Driver{};
    drv().buttons_available = buttons;
}

int reset() {
    Driver& d = drv();
    if (d.buttons_available == 0) return 0;
    d.reset_done = true;
    d.counter = -1;
    d.presses[0] = d.presses[1] = 0;
    whole_screen(d);
    d.x = (d.xmax + 1) / 2;
    d.y = (d.ymax + 1) / 2;
    return d.buttons_available;
}

bool present() { return drv().buttons_available != 0; }

void show() {
    if (drv().counter < 0) ++drv().counter;
}
void hide() { --drv().counter; }
bool visible() { return drv().buttons_available != 0 && drv().counter == 0; }

void position(int& x, int& y) {
    x = drv().x;
    y = drv().y;
}

int buttons() { return (drv().left ? 1 : 0) | (drv().right ? 2 : 0); }

int presses(int button) {
    if (button < 0 || button > 1) return 0;
    const int n = drv().presses[button];
    drv().presses[button] = 0;
    return n;
}

void set_x_limits(int min, int max) {
    drv().xmin = std::min(min, max);
    drv().xmax = std::max(min, max);
    drv().x = std::clamp(drv().x, drv().xmin, drv().xmax);
}

void set_y_limits(int min, int max) {
    drv().ymin = std::min(min, max);
    drv().ymax = std::max(min, max);
    drv().y = std::clamp(drv().y, drv().ymin, drv().ymax);
}

void move_to(int x, int y) {
    drv().x = std::clamp(x, drv().xmin, drv().xmax);
    drv().y = std::clamp(y, drv().ymin, drv().ymax);
}

int cell_row() { return drv().y / 8; }
int cell_col() { return drv().x / 8; }

void report(int row, int col, bool left, bool right) {
    Driver& d = drv();
    if (left && !d.left) ++d.presses[0];
    if (right && !d.right) ++d.presses[1];
    d.left = left;
    d.right = right;
    // The terminal knows the cell; the pointer sits in its top-left pixel.
    d.x = std::clamp(col * 8, d.xmin, d.xmax);
    d.y = std::clamp(row * 8, d.ymin, d.ymax);
}

}  // namespace pf::mouse
