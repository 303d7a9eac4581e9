// The position of the last occurrence of one text in another.
#pragma once

#include <cstdint>
#include <string>

namespace tavi {

// position := 1-based index of the last occurrence of find in text, 0 when
// none; an empty find gives length + 1, an empty text 0.
void RINSTR(const std::string& text, const std::string& find, std::int16_t& position);

}  // namespace tavi
