// Code page 437 as the host shows it: every byte as one Unicode
// character, the control bytes 0-31 and 127 as their pictures, since the
// programs show a document's bytes as they are.
//
// And text crossing between the host and the programs (arguments,
// environment values, file names, command lines): the host's UTF-8 on one
// side, code page 437 bytes on the other. There the control bytes stay
// control characters, so the pictures are screen glyphs only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pf {

char32_t cp437_to_unicode(std::uint8_t byte);
// The byte whose character this is (pictures included), or -1.
int cp437_from_unicode(char32_t ch);
void append_utf8(std::string& out, char32_t ch);

// One UTF-8 character at the start of s. Ok: ch and its length. Bad: the
// lead byte (and the length bytes that go with it) form no character.
// Short: s ends inside a character that may still complete.
struct Utf8Char {
    enum class Status { Ok, Bad, Short };
    Status status = Status::Short;
    char32_t ch = 0;
    std::size_t length = 0;   // bytes taken (Bad: bytes to skip, at least 1)
};
Utf8Char decode_utf8(std::string_view s);

// Whether the host's text is UTF-8: the locale's character set as
// LC_ALL, LC_CTYPE and LANG give it, read once.
bool host_text_is_utf8();
// Tests stand in for the locale.
void set_host_text_utf8(bool utf8);
// Whether a locale's name alone tells that its text is UTF-8: none, C and
// POSIX are the C locale (not UTF-8); a name whose character set part
// (after the dot, before any @) is UTF-8 or utf8 in any case is UTF-8
// whether the C library has the locale or not. nullopt for any other
// name: only the locale itself can tell.
std::optional<bool> utf8_by_locale_name(const char* name);

// Host text as code page 437 bytes. Under a UTF-8 locale each character
// with a form becomes its byte and the control characters stay themselves;
// a character without one, or a byte that is not UTF-8, becomes '?'.
// Under any other locale the bytes pass as they are.
std::string host_to_cp437(std::string_view host);
// The same, but nothing when some character has no form (or the text is
// not UTF-8): a name taken this way leads back to the same host text.
std::optional<std::string> host_to_cp437_exact(std::string_view host);
// Code page 437 bytes as host text: each byte as its character, the
// control bytes as themselves (bytes pass as they are under a locale that
// is not UTF-8). Every byte string comes back whole from host_to_cp437.
std::string cp437_to_host(std::string_view dos);

// Host text to be shown on the terminal as written, with nothing in it
// that acts on the terminal: the control characters 0 to 31 and 127 in
// caret form (ESC as ^[, a line end as ^J), and under a UTF-8 locale the
// C1 controls (U+0080 to U+009F) and each broken character (a byte that
// starts none, or a start whose rest is wrong or missing) as '?', under
// any other the bytes 128 to 159 (which a terminal of an 8-bit set takes
// as those controls) as '?'.
std::string controls_shown(std::string_view host);

}  // namespace pf
