/*
 * Maps a key text to one signed number, so that commands can be matched by comparing integers.
 */
#include "TAVIINCL/keycode.h"

namespace tavi {

int key_code(const std::string& key_text) {
    if (key_text.empty()) return 0;
    // Unsigned, or a character from 128 up could turn negative and pass for an extended key.
    const auto first = static_cast<unsigned char>(key_text[0]);
    if (first != 0) return first;
    if (key_text.size() < 2) return 0;
    return extended(static_cast<unsigned char>(key_text[1]));
}

}  // namespace tavi
