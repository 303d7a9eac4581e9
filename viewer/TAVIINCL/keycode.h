// The viewer's key number, shared by the key loop and the field editor.
#pragma once

#include <string>

namespace tavi {

// A one-character key text gives its code (1 to 255), an extended key
// (code 0 and a scan code) minus its scan code, no key 0.
int key_code(const std::string& key_text);

}  // namespace tavi
