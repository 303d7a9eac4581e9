#include "platform/pc/cp437.h"
#include "platform/pc/host_locale.h"

#include <array>
#include <clocale>
#include <cstdlib>
#include <langinfo.h>

namespace pf {

namespace {
// Byte 0 has no picture and shows blank.
constexpr std::array<char32_t, 32> kLow = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
};
constexpr char32_t kHouse = 0x2302;   // byte 127
constexpr std::array<char32_t, 128> kHigh = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};
}  // namespace

char32_t cp437_to_unicode(std::uint8_t byte) {
    if (byte < 32) return kLow[byte];
    if (byte == 127) return kHouse;
    if (byte < 128) return byte;
    return kHigh[byte - 128];
}

int cp437_from_unicode(char32_t ch) {
    if (ch >= 32 && ch < 127) return static_cast<int>(ch);
    // Printable ASCII is answered above, so byte 0's blank never matches.
    for (int b = 0; b < 256; ++b) {
        if (b >= 32 && b < 127) continue;
        if (cp437_to_unicode(static_cast<std::uint8_t>(b)) == ch) return b;
    }
    return -1;
}

void append_utf8(std::string& out, char32_t ch) {
    if (ch < 0x80) {
        out += static_cast<char>(ch);
    } else if (ch < 0x800) {
        out += static_cast<char>(0xC0 | (ch >> 6));
        out += static_cast<char>(0x80 | (ch & 0x3F));
    } else if (ch < 0x10000) {
        out += static_cast<char>(0xE0 | (ch >> 12));
        out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (ch & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (ch >> 18));
        out += static_cast<char>(0x80 | ((ch >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (ch & 0x3F));
    }
}

Utf8Char decode_utf8(std::string_view s) {
    using S = Utf8Char::Status;
    if (s.empty()) return {S::Short, 0, 0};
    const auto lead = static_cast<unsigned char>(s[0]);
    if (lead < 0x80) return {S::Ok, lead, 1};
    std::size_t len = 0;
    char32_t ch = 0;
    if (lead >= 0xC2 && lead <= 0xDF) len = 2, ch = lead & 0x1F;
    else if (lead >= 0xE0 && lead <= 0xEF) len = 3, ch = lead & 0x0F;
    else if (lead >= 0xF0 && lead <= 0xF4) len = 4, ch = lead & 0x07;
    else return {S::Bad, 0, 1};
    for (std::size_t i = 1; i < len; ++i) {
        if (i >= s.size()) return {S::Short, 0, 0};
        const auto c = static_cast<unsigned char>(s[i]);
        // The second byte's range rules out overlong forms, surrogates and
        // characters beyond U+10FFFF.
        unsigned char lo = 0x80, hi = 0xBF;
        if (i == 1) {
            if (lead == 0xE0) lo = 0xA0;
            if (lead == 0xED) hi = 0x9F;
            if (lead == 0xF0) lo = 0x90;
            if (lead == 0xF4) hi = 0x8F;
        }
        if (c < lo || c > hi) return {S::Bad, 0, i};
        ch = (ch << 6) | (c & 0x3F);
    }
    return {S::Ok, ch, len};
}

std::optional<bool> utf8_by_locale_name(const char* name) {
    if (!name) return false;
    const std::string_view n = name;
    if (n == "C" || n == "POSIX") return false;
    if (n.find('/') != std::string_view::npos) return std::nullopt;
    const std::size_t dot = n.find('.');
    if (dot == std::string_view::npos) return std::nullopt;
    std::string set(n.substr(dot + 1, n.find('@', dot) - (dot + 1)));
    for (char& c : set) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
    if (set == "UTF-8" || set == "UTF8") return true;
    return std::nullopt;
}

namespace {

bool locale_is_utf8() {
    // Loading the locale costs more than the rest of the start's text
    // handling: it is loaded only where its name leaves the answer open.
    if (const std::optional<bool> by_name = utf8_by_locale_name(host_locale_name())) return *by_name;
    // The locale's character set without changing the program's own.
    const char* now = std::setlocale(LC_CTYPE, nullptr);
    const std::string saved = now ? now : "C";
    bool utf8 = false;
    if (host_locale_loads_without_wait() && std::setlocale(LC_CTYPE, "")) {
        const std::string set = nl_langinfo(CODESET);
        utf8 = set == "UTF-8" || set == "utf8" || set == "UTF8";
    } else {
        // A locale the C library does not have (or could not read without
        // a wait): go by its name.
        if (const char* name = host_locale_name()) {
            std::string n;
            for (const char* p = name; *p; ++p) n += static_cast<char>(*p >= 'a' && *p <= 'z' ? *p - 32 : *p);
            utf8 = n.find("UTF-8") != std::string::npos || n.find("UTF8") != std::string::npos;
        }
    }
    std::setlocale(LC_CTYPE, saved.c_str());
    return utf8;
}

std::optional<bool>& host_utf8_slot() {
    static std::optional<bool> utf8;
    return utf8;
}

// The byte of a character in text that crosses to the host: ASCII as
// itself (controls included), the upper half by its character.
int text_byte(char32_t ch) {
    if (ch < 0x80) return static_cast<int>(ch);
    for (int b = 128; b < 256; ++b)
        if (kHigh[b - 128] == ch) return b;
    return -1;
}

// Host text to bytes; `bad` stands for what has no form (-1: give up).
std::optional<std::string> convert_from_host(std::string_view host, int bad) {
    if (!host_text_is_utf8()) return std::string(host);
    std::string out;
    out.reserve(host.size());
    while (!host.empty()) {
        Utf8Char c = decode_utf8(host);
        int byte = -1;
        if (c.status == Utf8Char::Status::Ok) byte = text_byte(c.ch);
        else if (c.status == Utf8Char::Status::Short) c.length = host.size();
        if (byte < 0) {
            if (bad < 0) return std::nullopt;
            byte = bad;
        }
        out += static_cast<char>(byte);
        host.remove_prefix(c.length);
    }
    return out;
}

}  // namespace

bool host_text_is_utf8() {
    auto& slot = host_utf8_slot();
    if (!slot) slot = locale_is_utf8();
    return *slot;
}

void set_host_text_utf8(bool utf8) { host_utf8_slot() = utf8; }

std::string host_to_cp437(std::string_view host) { return *convert_from_host(host, '?'); }

std::optional<std::string> host_to_cp437_exact(std::string_view host) { return convert_from_host(host, -1); }

std::string cp437_to_host(std::string_view dos) {
    if (!host_text_is_utf8()) return std::string(dos);
    std::string out;
    out.reserve(dos.size());
    for (const char c : dos) {
        const auto b = static_cast<unsigned char>(c);
        append_utf8(out, b < 0x80 ? b : kHigh[b - 128]);
    }
    return out;
}

std::string controls_shown(std::string_view host) {
    const bool utf8 = host_text_is_utf8();
    std::string out;
    out.reserve(host.size());
    while (!host.empty()) {
        const auto b = static_cast<unsigned char>(host.front());
        std::size_t taken = 1;
        if (b < 0x20 || b == 0x7f) {
            out += '^';
            out += static_cast<char>(b ^ 0x40);
        } else if (b < 0x80) {
            out += host.front();
        } else if (!utf8) {
            // A terminal of an ISO 8859 set takes the bytes 128 to 159 as C1 controls.
            out += b <= 0x9f ? '?' : host.front();
        } else {
            // A byte that is no UTF-8, or a character cut short at the end,
            // would reach the terminal as no character it can show.
            const Utf8Char c = decode_utf8(host);
            taken = c.status == Utf8Char::Status::Short ? host.size() : c.length;
            if (c.status != Utf8Char::Status::Ok || (c.ch >= 0x80 && c.ch <= 0x9f)) out += '?';
            else out += host.substr(0, taken);
        }
        host.remove_prefix(taken);
    }
    return out;
}

}  // namespace pf
