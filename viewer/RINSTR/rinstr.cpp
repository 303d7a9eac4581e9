#include "RINSTR/rinstr.h"

namespace tavi {

// The last occurrence in place: the same answer as the first occurrence of
// the reversed find in the reversed text, without making either.
void RINSTR(const std::string& text, const std::string& find, std::int16_t& position) {
    const std::size_t at = text.empty() ? std::string::npos : text.rfind(find);
    position = at == std::string::npos ? std::int16_t{0} : static_cast<std::int16_t>(at + 1);
}

}  // namespace tavi
