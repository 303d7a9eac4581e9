// Turns a DOS file specification as typed into a full upper-case path:
// drive, ":\", directories and an 8.3 name (longer parts are cut); a
// directory becomes the pattern for all its files. The current drive is the
// same after the call as before it.
#pragma once

#include <cstdint>
#include <string>

namespace tavi {

// Result codes.
inline constexpr std::int16_t kSpecValid = 0;
inline constexpr std::int16_t kSpecInvalid = -1;
inline constexpr std::int16_t kSpecBadDrive = 1;
inline constexpr std::int16_t kSpecNoPath = 2;

// default_ext goes onto a final name without "." (a leading "." of it is
// dropped, 3 characters at most). spec and result may be the same text.
void EXTFSPEC(const std::string& spec, const std::string& default_ext, std::string& result,
              std::int16_t& code);

}  // namespace tavi
