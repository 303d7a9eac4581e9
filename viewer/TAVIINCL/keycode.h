// The viewer's key number, shared by the key loop and the field editor.
#pragma once

#include <string>

#include "platform/pc/keyboard.h"

namespace tavi {

// A one-character key text gives its code (1 to 255), an extended key
// (code 0 and a scan code) minus its scan code, no key 0.
int key_code(const std::string& key_text);

// The codes of named keys.
constexpr int extended(int scan) { return -scan; }
constexpr int alt(char letter) { return extended(pf::scan::alt_letter(letter)); }
constexpr int ctrl(char letter) { return letter & 0x1F; }   // Ctrl-F 6
inline constexpr int kTab = 9;
inline constexpr int kEnter = 13;
inline constexpr int kEsc = 27;

}  // namespace tavi
