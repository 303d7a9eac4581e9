// The viewer's rules on texts: upper-casing (a to z and 32 pairs of code
// page 850), trimming of blanks (character 32 only) and the occurrence search.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tavi {

unsigned char upper_char(unsigned char c);
std::string upper(std::string_view text);
void upper_in_place(std::string& text);

// Blanks only: tabs and other control characters stay.
std::string ltrim(std::string_view text);
std::string rtrim(std::string_view text);
std::string trim(std::string_view text);

// 1-based index of the first occurrence of find in text, 0 when none. An
// empty text gives 0; an empty find in a text that is not empty gives 1.
std::int16_t instr(std::string_view text, std::string_view find);

}  // namespace tavi
