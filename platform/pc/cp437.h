// Code page 437 as the host shows it: every byte as one Unicode
// character, the control bytes 0-31 and 127 as their pictures, since the
// programs show a document's bytes as they are.
#pragma once

#include <cstdint>
#include <string>

namespace pf {

char32_t cp437_to_unicode(std::uint8_t byte);
// The byte whose character this is (pictures included), or -1.
int cp437_from_unicode(char32_t ch);
void append_utf8(std::string& out, char32_t ch);

}  // namespace pf
