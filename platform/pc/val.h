// The numeric prefix value of a text, as both the front-ends and the viewer
// read numbers typed by the user or written in switches.
#pragma once

#include <string_view>

namespace pf {

// The value of the longest leading part of text that reads as a number:
// a decimal number (sign, digits, point, exponent with E or D), &H with hex
// digits, &O or & with octal digits. Blanks, tabs, CR and LF are skipped
// before and inside a decimal number, not inside the & forms. Letters count
// in either case. A text that does not begin with a number gives 0.
double val(std::string_view text);

// The nearest whole number, a half going to the even one.
double round_half_even(double value);
// The whole part (towards zero), and the nearest whole number with a half
// going away from zero. Made here from integer arithmetic, so that the
// programs need no maths library.
double whole_part(double value);
double round_half_away(double value);

}  // namespace pf
