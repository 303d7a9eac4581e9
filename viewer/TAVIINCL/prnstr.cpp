/*
 * Turns a printer string from a switch into the bytes it stands for, in one pass from left to
 * right. The pass is either in plain text or in a hexadecimal run, which "&H" opens and a blank
 * closes; a decimal code is taken in both. A code that cannot be decoded prints a message with the
 * explanation and ends the program, so PRNSTR has no error result for its caller.
 */
#include "TAVIINCL/prnstr.h"

#include <cctype>

#include "TAVIINCL/texthelp.h"
#include "TAVIINCL/usage.h"
#include "platform/pc/console.h"

namespace tavi {

namespace {

constexpr const char* kExplanation[] = {
    "Routine presumes a hex string will start with &H followed by pairs of",
    "hex characters (0 to 9, A to F).  Regular strings do not contain &H.",
    "If you need both a string and a hex string in the same source/replacement,",
    "string, put a space between the hex string/string pair but do not put a space",
    "after the string or before the hex string.",
    "",
    "Samples: Tandrow &H12",
};

[[noreturn]] void refuse(const std::string& line) {
    pf::con::print_glyphs_line(line);
    for (const char* text : kExplanation) pf::con::print_line(text);
    end_with_255();
}

// All three digits must be there: "\027" is a code, while the backslash of "\27" is treated like
// any other character.
bool decimal_digits(const std::string& value, std::size_t at) {
    if (at + 3 > value.size()) return false;
    for (std::size_t i = at; i < at + 3; ++i)
        if (!std::isdigit(static_cast<unsigned char>(value[i]))) return false;
    return true;
}

int hex_digit(char c) {
    const std::string digits = "0123456789ABCDEF";
    const std::size_t at = digits.find(static_cast<char>(upper_char(static_cast<unsigned char>(c))));
    return at == std::string::npos ? -1 : static_cast<int>(at);
}

}  // namespace

std::string PRNSTR(const std::string& value) {
    std::string result;
    bool hex = false;
    // The first digit of a hexadecimal pair while its second is awaited, else -1.
    int pending = -1;
    for (std::size_t k = 0; k < value.size(); ++k) {
        const char c = value[k];
        if (c == '&' && k + 1 < value.size() && upper_char(static_cast<unsigned char>(value[k + 1])) == 'H') {
            hex = true;
            pending = -1;
            ++k;
        } else if (c == '\\' && decimal_digits(value, k + 1)) {
            const std::string digits = value.substr(k + 1, 3);
            const int code = std::stoi(digits);
            // A code above 255 names no byte: refused like a bad hexadecimal code.
            if (code > 255) refuse("Invalid decimal code \"" + digits + "\" in " + value);
            result.push_back(static_cast<char>(code));
            k += 3;
        } else if (!hex) {
            result.push_back(c);
        } else if (c == ' ') {
            // The closing blank is not output: "&H1B45 E" gives the bytes 1B and 45 and the letter
            // E. A blank after a lone digit is refused.
            if (pending >= 0) refuse("Hexadecimal codes must be two-bytes each.");
            hex = false;
        } else if (hex_digit(c) < 0) {
            refuse("Invalid hexadecimal code \"" + std::string(1, c) + "\" in " + value);
        } else if (pending < 0) {
            pending = hex_digit(c);
        } else {
            // For "1B" this is 1 * 16 + 11 = 27.
            result.push_back(static_cast<char>(pending * 16 + hex_digit(c)));
            pending = -1;
        }
    }
    // The test is on the decoded bytes, so "\078ULL" gives the empty string too.
    return upper(result) == "NULL" ? "" : result;
}

}  // namespace tavi
