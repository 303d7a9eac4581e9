#include "GETCOLOR/getcolor.h"

#include "SYSLIB/syslib.h"
#include "platform/pc/console.h"
#include "platform/pc/screen.h"

namespace tavi {
namespace {

// The console acts on these bytes instead of writing them; the probe
// writes a blank in their place.
bool console_acts_on(std::uint8_t ch) { return ch == 7 || ch == 8 || ch == 9 || ch == 10 || ch == 13; }

}  // namespace

void GETCOLOR(std::int16_t& foreground, std::int16_t& background) {
    pf::Screen& scr = pf::screen();
    const int row = pf::con::csrlin();
    const int col = pf::con::pos();
    const pf::Cell first = scr.cell(0, 0);
    const char probe = console_acts_on(first.ch) ? ' ' : static_cast<char>(first.ch);

    pf::con::locate(1, 1);
    pf::con::print(std::string(1, probe));
    const auto second = static_cast<std::int16_t>(scr.cell(0, 0).attr);

    // The cell gets back its own character and attribute.
    scr.put(0, 0, first);
    pf::con::locate(row, col);

    SPLITATR(foreground, background, second);
    pf::con::color(foreground, background);
}

}  // namespace tavi
