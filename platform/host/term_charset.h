// How the terminal is sent a character. A UTF-8 terminal gets the
// character itself. A terminal of an 8-bit character set (a host locale
// such as ISO-8859-1 or KOI8-R) gets the set's byte where the set has the
// character; a line or block of the PC's box drawing as the terminal's own
// line drawing (the DEC special graphics, shifted in as G1); anything else
// as an ASCII stand-in. So every cell stays one byte and one column, and
// no byte of a UTF-8 form reaches such a terminal as a C1 control.
#pragma once

#include <functional>
#include <string>
#include <unordered_map>

namespace pf::term {

class Charset {
public:
    // UTF-8.
    Charset() = default;
    // An 8-bit set: `byte_of` gives its byte for a character, or -1.
    static Charset eight_bit(const std::function<int(char32_t)>& byte_of);

    bool utf8() const { return utf8_; }
    // What a full redraw sends first (the line drawing as G1).
    std::string_view setup() const { return utf8_ ? "" : "\x1b)0"; }
    // Appends `ch`; `shifted` is whether the terminal stands in G1 now.
    void append(std::string& out, char32_t ch, bool& shifted) const;
    // The bytes `ch` takes on its own, shifts left out.
    std::size_t bytes(char32_t ch) const;

private:
    struct Form {
        char byte;
        bool graphics;
    };
    Form form(char32_t ch) const;
    bool utf8_ = true;
    std::unordered_map<char32_t, Form> forms_;
};

// The charset of the host's locale for characters: UTF-8 under a UTF-8
// locale and under C, POSIX or a locale the C library does not have (where
// nothing says what the terminal uses, and most use UTF-8); else the
// locale's own 8-bit set.
Charset host_charset();

}  // namespace pf::term
