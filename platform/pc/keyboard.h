// The keyboard as a PC program sees it: key texts of one character (code 1
// to 255) or two (code 0 and a scan code).
#pragma once

#include <string>

namespace pf::kb {

// Key texts of the extended keys, as the BIOS gives them.
std::string ext(int scan);

// Poll without waiting: the next key text, or "" when none is waiting.
std::string inkey();
// Wait at most `seconds` (negative: no limit) for a key; "" on time-out.
std::string wait_key(double seconds);
// True when the key inkey or wait_key gave last came from pasted text: a
// character to type into a field, never a command.
bool last_key_pasted();
// Throw away every key that is waiting.
void discard();

}  // namespace pf::kb

namespace pf::scan {
inline constexpr int F1 = 59, F2 = 60, F3 = 61, F4 = 62, F5 = 63, F6 = 64, F7 = 65, F8 = 66,
                     F9 = 67, F10 = 68, F11 = 133, F12 = 134;
inline constexpr int Home = 71, Up = 72, PgUp = 73, Left = 75, Right = 77, End = 79, Down = 80,
                     PgDn = 81, Ins = 82, Del = 83;
inline constexpr int ShiftTab = 15, CtrlLeft = 115, CtrlRight = 116, CtrlPgUp = 132,
                     CtrlPgDn = 118, AltF1 = 104, CtrlHome = 119, CtrlEnd = 117;
// Alt with a letter gives the letter key's scan code: 'A'..'Z' (either
// case) -> scan code, 0 otherwise.
constexpr int alt_letter(char letter) {
    constexpr int codes[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                               49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};
    if (letter >= 'a' && letter <= 'z') return codes[letter - 'a'];
    if (letter >= 'A' && letter <= 'Z') return codes[letter - 'A'];
    return 0;
}
// Alt with a digit: Alt-1 120 ... Alt-9 128, Alt-0 129.
constexpr int alt_digit(char digit) {
    if (digit == '0') return 129;
    if (digit >= '1' && digit <= '9') return 120 + (digit - '1');
    return 0;
}
}  // namespace pf::scan
