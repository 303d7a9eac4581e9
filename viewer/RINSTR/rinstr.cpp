#include "RINSTR/rinstr.h"

#include "SYSLIB/syslib.h"
#include "TAVIINCL/texthelp.h"

namespace tavi {

void RINSTR(const std::string& text, const std::string& find, std::int16_t& position) {
    std::string reversed_text = text;
    std::string reversed_find = find;
    REVSTR(reversed_text);
    REVSTR(reversed_find);
    const int r = instr(reversed_text, reversed_find);
    position = r == 0 ? std::int16_t{0}
                      : static_cast<std::int16_t>(static_cast<int>(text.size()) -
                                                  static_cast<int>(find.size()) - r + 2);
}

}  // namespace tavi
