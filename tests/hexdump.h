// Bytes as text for the tests and the demo programs: two hex digits a byte,
// each followed by a blank ("1B 5B 41 " for ESC [ A).
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace hexdump {

inline std::string of(std::string_view bytes) {
    std::string out;
    for (unsigned char c : bytes) {
        char buf[4];
        std::snprintf(buf, sizeof buf, "%02X ", c);
        out += buf;
    }
    return out;
}

}  // namespace hexdump
