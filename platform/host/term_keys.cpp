#include "platform/host/term_keys.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/pc/keyboard.h"
#include "platform/pc/cp437.h"

#include <unistd.h>

namespace pf::term {

namespace {

constexpr char kEsc = '\x1b';
// Longer than any key's sequence or mouse report: a sequence that runs on
// past it is broken, so bytes are never kept back without bound.
constexpr std::size_t kLongestSequence = 64;
// What the terminal sends around pasted text (bracketed paste mode).
constexpr std::string_view kPasteStart = "\x1b[200~";
constexpr std::string_view kPasteEnd = "\x1b[201~";
// Far more than any box of the programs holds: a paste whose end never
// comes is over after this many bytes, and what follows is typed again.
constexpr std::size_t kLongestPaste = 64 * 1024;

enum class Key { Up, Down, Right, Left, Home, End, Ins, Del, PgUp, PgDn, F1, F2, F3, F4, F5, F6, F7,
                 F8, F9, F10, F11, F12, BackTab };

// Scan codes of the PC keyboard per key: plain, with Shift, Ctrl, Alt.
struct ScanRow {
    Key key;
    int plain, shift, ctrl, alt;
};
constexpr std::array<ScanRow, 23> kScans = {{
    {Key::Up, 72, 72, 141, 152},      {Key::Down, 80, 80, 145, 160},
    {Key::Right, 77, 77, 116, 157},   {Key::Left, 75, 75, 115, 155},
    {Key::Home, 71, 71, 119, 151},    {Key::End, 79, 79, 117, 159},
    {Key::Ins, 82, 82, 146, 162},     {Key::Del, 83, 83, 147, 163},
    {Key::PgUp, 73, 73, 132, 153},    {Key::PgDn, 81, 81, 118, 161},
    {Key::F1, 59, 84, 94, 104},       {Key::F2, 60, 85, 95, 105},
    {Key::F3, 61, 86, 96, 106},       {Key::F4, 62, 87, 97, 107},
    {Key::F5, 63, 88, 98, 108},       {Key::F6, 64, 89, 99, 109},
    {Key::F7, 65, 90, 100, 110},      {Key::F8, 66, 91, 101, 111},
    {Key::F9, 67, 92, 102, 112},      {Key::F10, 68, 93, 103, 113},
    {Key::F11, 133, 135, 137, 139},   {Key::F12, 134, 136, 138, 140},
    {Key::BackTab, 15, 15, 148, 165},
}};

// CSI <number> ~ (and rxvt's ^ form, which adds Ctrl).
struct TildeRow {
    int number;
    Key key;
};
constexpr std::array<TildeRow, 20> kTilde = {{
    {1, Key::Home}, {2, Key::Ins},  {3, Key::Del},   {4, Key::End},   {5, Key::PgUp},
    {6, Key::PgDn}, {7, Key::Home}, {8, Key::End},   {11, Key::F1},   {12, Key::F2},
    {13, Key::F3},  {14, Key::F4},  {15, Key::F5},   {17, Key::F6},   {18, Key::F7},
    {19, Key::F8},  {20, Key::F9},  {21, Key::F10},  {23, Key::F11},  {24, Key::F12},
}};

// CSI or SS3 with a letter; the Linux console's CSI [ A..E are F1..F5.
struct LetterRow {
    char letter;
    Key key;
};
constexpr std::array<LetterRow, 11> kLetters = {{
    {'A', Key::Up}, {'B', Key::Down}, {'C', Key::Right}, {'D', Key::Left}, {'H', Key::Home},
    {'F', Key::End}, {'P', Key::F1}, {'Q', Key::F2}, {'R', Key::F3}, {'S', Key::F4},
    {'Z', Key::BackTab},
}};
constexpr std::array<LetterRow, 5> kLinuxF = {{
    {'A', Key::F1}, {'B', Key::F2}, {'C', Key::F3}, {'D', Key::F4}, {'E', Key::F5},
}};
// rxvt's Ctrl with the arrows: SS3 a..d.
constexpr std::array<LetterRow, 4> kRxvtCtrl = {{
    {'a', Key::Up}, {'b', Key::Down}, {'c', Key::Right}, {'d', Key::Left},
}};

// The keypad in application mode: SS3 with a letter per key.
struct KeypadRow {
    char letter;
    char key;
};
constexpr std::array<KeypadRow, 17> kKeypad = {{
    {'p', '0'}, {'q', '1'}, {'r', '2'}, {'s', '3'}, {'t', '4'}, {'u', '5'}, {'v', '6'},
    {'w', '7'}, {'x', '8'}, {'y', '9'}, {'j', '*'}, {'k', '+'}, {'l', ','}, {'m', '-'},
    {'n', '.'}, {'o', '/'}, {'X', '='},
}};

// Alt with the other keys of the main block: the enhanced keyboard's codes.
struct AltRow {
    char c;
    int scan;
};
constexpr std::array<AltRow, 14> kAltOther = {{
    {'-', 130}, {'=', 131}, {'[', 26}, {']', 27}, {';', 39}, {'\'', 40}, {'`', 41},
    {'\\', 43}, {',', 51}, {'.', 52}, {'/', 53}, {'\r', 28}, {'\t', 165}, {'\x7f', 14},
}};

// Modifier bits as xterm numbers them (its parameter minus 1).
constexpr int kShift = 1, kAlt = 2, kCtrl = 4;

std::string ext_key(Key key, int mods) {
    for (const ScanRow& r : kScans) {
        if (r.key != key) continue;
        if (mods & kCtrl) return kb::ext(r.ctrl);
        if (mods & kAlt) return kb::ext(r.alt);
        if (mods & kShift) return kb::ext(r.shift);
        return kb::ext(r.plain);
    }
    return "";
}

template <std::size_t N>
std::optional<Key> find_letter(const std::array<LetterRow, N>& table, char c) {
    for (const LetterRow& r : table)
        if (r.letter == c) return r.key;
    return std::nullopt;
}

std::optional<Key> find_tilde(int number) {
    for (const TildeRow& r : kTilde)
        if (r.number == number) return r.key;
    return std::nullopt;
}

// What one parse step found: how many bytes it used (0: more are needed)
// and the event, if any (a sequence we do not know yields none).
struct Step {
    std::size_t used = 0;
    std::optional<Event> event;
    bool refused = false;   // a typed character the keyboard cannot give
};

Event key_event(std::string text) {
    Event e;
    e.kind = Event::Kind::Key;
    e.key = std::move(text);
    return e;
}

Step key_step(std::size_t used, std::string text) {
    if (text.empty()) return {used, std::nullopt};
    return {used, key_event(std::move(text))};
}

bool is_param(unsigned char c) { return c >= 0x30 && c <= 0x3F; }
bool is_intermediate(unsigned char c) { return c >= 0x20 && c <= 0x2F; }
bool is_final(unsigned char c) { return c >= 0x40 && c <= 0x7E; }
bool sgr_number_byte(unsigned char c) { return (c >= '0' && c <= '9') || c == ';' || c == '-'; }

// The numbers between the semicolons; what follows a colon within one (the
// kitty protocol's event type, an alternate key) is not part of it.
std::vector<int> numbers(std::string_view params) {
    std::vector<int> out(1, 0);
    bool sub = false;
    for (char c : params) {
        if (c == ';') {
            out.push_back(0);
            sub = false;
        } else if (c == ':') {
            sub = true;
        } else if (c >= '0' && c <= '9' && !sub && out.back() < 100000) {
            out.back() = out.back() * 10 + (c - '0');
        }
    }
    return out;
}

// The kitty protocol's report of a key let go: its modifiers end in ":3".
bool key_let_go(std::string_view params) {
    const std::size_t semi = params.find(';');
    if (semi == std::string_view::npos) return false;
    const std::string_view mods = params.substr(semi + 1);
    const std::size_t colon = mods.find(':');
    return colon != std::string_view::npos && mods.substr(colon + 1).starts_with('3') &&
           (colon + 2 >= mods.size() || mods[colon + 2] == ';' || mods[colon + 2] == ':');
}

int modifiers(const std::vector<int>& n, std::size_t index) {
    if (index >= n.size() || n[index] < 2) return 0;
    return n[index] - 1;
}

}  // namespace

// Mouse reports change the held buttons the decoder remembers.
struct MouseParse {
    static Step sgr(KeyDecoder& d, std::string_view params, char final) {
        const std::vector<int> n = signed_numbers(params.substr(1));
        if (n.size() < 3) return {};
        return report(d, n[0], final == 'M', n[2] - 1, n[1] - 1);   // x (column) comes first
    }
    static Step x10(KeyDecoder& d, std::string_view three) {
        const int cb = static_cast<unsigned char>(three[0]) - 32;
        if (cb < 0 || (cb & kNotAButton)) return {};
        const int col = x10_coordinate(three[1]);
        const int row = x10_coordinate(three[2]);
        const bool release = (cb & 3) == 3 && !(cb & 32);
        if (release) {
            d.left_ = d.right_ = false;
            return event(d, row, col);
        }
        return report(d, cb, true, row, col);
    }

private:
    // The numbers between the semicolons, where a column or a row beyond
    // the window's left or top edge (a drag out of it) comes negative.
    static std::vector<int> signed_numbers(std::string_view params) {
        std::vector<int> out;
        for (std::size_t at = 0;;) {
            const std::size_t end = std::min(params.find(';', at), params.size());
            const std::string_view field = params.substr(at, end - at);
            const bool minus = field.starts_with('-');
            const int value = numbers(minus ? field.substr(1) : field)[0];
            out.push_back(minus ? -value : value);
            if (end == params.size()) return out;
            at = end + 1;
        }
    }
    // The wheel (64..127) and the extra buttons (128 on): no PC mouse has them.
    static constexpr int kNotAButton = 64 | 128;
    // A byte below 33 is a cell the form cannot number (xterm sends 0 past
    // column or row 223): beyond the screen, not its first cell.
    static int x10_coordinate(char byte) {
        const int c = static_cast<unsigned char>(byte);
        return c < 33 ? kBeyond : c - 33;
    }
    static constexpr int kBeyond = 100000;
    static Step report(KeyDecoder& d, int code, bool press, int row, int col) {
        if (code < 0 || (code & kNotAButton)) return {};
        const int button = code & 3;
        const bool motion = (code & 32) != 0;
        if (motion && button == 3) {
            d.left_ = d.right_ = false;
        } else if (motion) {
            // A move with a button held never presses it: a press we did not
            // see (made while the program gave the terminal away) stays unseen.
        } else if (button == 0) {
            d.left_ = press;
        } else if (button == 2) {
            d.right_ = press;
        }
        return event(d, row, col);
    }
    // A cell beyond the window stays beyond it: the backend lays the report
    // on the screen.
    static Step event(KeyDecoder& d, int row, int col) { return {0, Event::mouse(row, col, d.left_, d.right_)}; }
};

namespace {

// Alt with a letter or a digit gives its PC code, and Alt with the other
// keys of the main block the enhanced keyboard's code; "" for the rest.
std::string alt_key(char c) {
    if (const int scan = scan::alt_letter(c)) return kb::ext(scan);
    if (const int scan = scan::alt_digit(c)) return kb::ext(scan);
    for (const AltRow& r : kAltOther)
        if (r.c == c) return kb::ext(r.scan);
    return "";
}

// A key the terminal tells by its character and modifiers (xterm's
// modifyOtherKeys, CSI 27;m;k ~, and the kitty keyboard protocol, CSI k;m u):
// the key text the PC keyboard gives for the same keys. `shifted` is the
// character Shift made of it, where the terminal tells it (0 otherwise).
std::string char_key(int ch, int shifted, int mods) {
    if (ch == 13) ch = '\r';
    if (ch == 8) ch = 0x7F;
    if (ch == 9 && (mods & kShift) && !(mods & (kCtrl | kAlt))) return kb::ext(15);
    if (ch == 9 && (mods & kCtrl)) return kb::ext(148);
    if (mods & kAlt) {
        if (ch > 0 && ch < 128) return alt_key(static_cast<char>(ch));
        return "";
    }
    if (ch == 27 || ch == '\r' || ch == 9) return std::string(1, static_cast<char>(ch));
    if (ch == 0x7F) return "\b";
    if (mods & kCtrl) {
        if (ch >= 'a' && ch <= 'z') return std::string(1, static_cast<char>(ch - 'a' + 1));
        if (ch >= 'A' && ch <= 'Z') return std::string(1, static_cast<char>(ch - 'A' + 1));
        if (ch >= '[' && ch <= '_') return std::string(1, static_cast<char>(ch - '@'));
        return "";
    }
    if (mods & kShift) {
        if (shifted > 0) ch = shifted;
        else if (ch >= 'a' && ch <= 'z') ch = ch - 'a' + 'A';
    }
    if (ch >= 0x20 && ch < 0x7F) return std::string(1, static_cast<char>(ch));
    if (ch < 0x80) return "";
    const int byte = cp437_from_unicode(static_cast<char32_t>(ch));
    return byte >= 128 ? std::string(1, static_cast<char>(byte)) : "";
}

// The kitty keyboard protocol's CSI u: the key, then the modifiers; the
// key's shifted form may follow it after a colon.
Step kitty_key(std::size_t used, std::string_view params) {
    const std::vector<int> n = numbers(params);
    const std::string_view key = params.substr(0, params.find(';'));
    const std::size_t colon = key.find(':');
    const int shifted = colon == std::string_view::npos ? 0 : numbers(key.substr(colon + 1))[0];
    return key_step(used, char_key(n[0], shifted, modifiers(n, 1)));
}

// CSI sequences: s starts with ESC [.
Step parse_csi(KeyDecoder& d, std::string_view s, int extra_mods) {
    if (s.size() < 3) return {};
    if (s[2] == '[') {   // the Linux console's F1..F5
        if (s.size() < 4) return {};
        auto key = find_letter(kLinuxF, s[3]);
        return key_step(4, key ? ext_key(*key, extra_mods) : "");
    }
    if (s[2] == 'M') {   // X10 mouse report: three bytes follow
        if (s.size() < 6) return {};
        Step st = MouseParse::x10(d, s.substr(3, 3));
        st.used = 6;
        return st;
    }
    if (s[2] == '<') {   // SGR mouse report, whose numbers may be negative
        std::size_t end = 3;
        while (end < s.size() && end < kLongestSequence && sgr_number_byte(static_cast<unsigned char>(s[end]))) ++end;
        if (end >= s.size() && end < kLongestSequence) return {};
        if (end < kLongestSequence && (s[end] == 'M' || s[end] == 'm')) {
            Step st = MouseParse::sgr(d, s.substr(2, end - 2), s[end]);
            st.used = end + 1;
            return st;
        }
    }
    std::size_t i = 2;
    while (i < s.size() && i < kLongestSequence && is_param(static_cast<unsigned char>(s[i]))) ++i;
    // Run on to the bound, it is broken there, whatever byte would come next.
    if (i >= kLongestSequence) return {i, std::nullopt};
    if (i < s.size() && s[i] == '$' && i > 2 && s.substr(2, i - 2).find_first_not_of("0123456789") == std::string_view::npos) {
        // rxvt's Shift with a key of the ~ form ends in $ (CSI 5 $: Shift-PgUp).
        auto key = find_tilde(numbers(s.substr(2, i - 2))[0]);
        return key_step(i + 1, key ? ext_key(*key, kShift | extra_mods) : "");
    }
    while (i < s.size() && i < kLongestSequence && is_intermediate(static_cast<unsigned char>(s[i]))) ++i;
    if (i >= kLongestSequence) return {i, std::nullopt};   // runs on: drop what came
    if (i >= s.size()) return {};
    if (!is_final(static_cast<unsigned char>(s[i]))) {
        // Broken (a parameter after an intermediate, as in a negative
        // number): it still runs to its final byte, and all of it is dropped,
        // so no part of it is typed. A control byte or a byte beyond ASCII
        // ends it before.
        while (i < s.size() && i < kLongestSequence) {
            const unsigned char b = static_cast<unsigned char>(s[i]);
            if (b < 0x20 || b > 0x7E) return {i, std::nullopt};
            ++i;
            if (is_final(b)) return {i, std::nullopt};
        }
        if (i >= kLongestSequence) return {i, std::nullopt};
        return {};
    }
    const std::string_view params = s.substr(2, i - 2);
    const char final = s[i];
    const std::size_t used = i + 1;
    if (!params.empty() && params[0] == '<') {
        if (final != 'M' && final != 'm') return {used, std::nullopt};
        Step st = MouseParse::sgr(d, params, final);
        st.used = used;
        return st;
    }
    if (!params.empty() && !(params[0] >= '0' && params[0] <= '9') && params[0] != ';')
        return {used, std::nullopt};   // private replies we never asked for
    if (key_let_go(params)) return {used, std::nullopt};
    if (final == 'u') return kitty_key(used, params);
    const std::vector<int> n = numbers(params);
    if (final == '~' && n[0] == 27 && n.size() >= 3)   // modifyOtherKeys
        return key_step(used, char_key(n[2], 0, modifiers(n, 1)));
    if (final == '~' || final == '^' || final == '@') {   // rxvt: ^ adds Ctrl, @ Ctrl and Shift
        auto key = find_tilde(n[0]);
        const int mods = modifiers(n, 1) | extra_mods | (final == '^' ? kCtrl : 0) | (final == '@' ? kCtrl | kShift : 0);
        return key_step(used, key ? ext_key(*key, mods) : "");
    }
    // A key with modifiers has 1 before them; any other first number is a
    // reply (a cursor position report, CSI row;col R) and no key.
    if (n[0] > 1) return {used, std::nullopt};
    if (auto key = find_letter(kRxvtCtrl, final))   // rxvt's Shift with the arrows: CSI a..d
        return key_step(used, ext_key(*key, modifiers(n, 1) | extra_mods | kShift));
    auto key = find_letter(kLetters, final);
    return key_step(used, key ? ext_key(*key, modifiers(n, 1) | extra_mods) : "");
}

// SS3 sequences: s starts with ESC O; old xterms put a modifier digit between.
Step parse_ss3(std::string_view s, int extra_mods) {
    std::size_t i = 2;
    int mods = extra_mods;
    while (i < s.size() && i < kLongestSequence && s[i] >= '0' && s[i] <= '9') {
        mods |= modifiers({s[i] - '0'}, 0);
        ++i;
    }
    if (i >= kLongestSequence) return {i, std::nullopt};   // runs on: drop what came
    if (i >= s.size()) return {};
    const char c = s[i];
    if (c == 'M') return key_step(i + 1, std::string(1, '\r'));   // keypad Enter
    for (const KeypadRow& r : kKeypad)
        if (r.letter == c) return key_step(i + 1, std::string(1, r.key));
    if (auto key = find_letter(kLetters, c)) return key_step(i + 1, ext_key(*key, mods));
    if (auto key = find_letter(kRxvtCtrl, c)) return key_step(i + 1, ext_key(*key, mods | kCtrl));
    return {i + 1, std::nullopt};
}

// A typed character beyond ASCII: its code page 437 byte. One without a
// byte there rings the bell; a broken UTF-8 byte is dropped.
Step parse_utf8(std::string_view s) {
    const Utf8Char c = decode_utf8(s);
    if (c.status == Utf8Char::Status::Short) return {};
    if (c.status == Utf8Char::Status::Bad) return {c.length, std::nullopt};
    // Only the characters of bytes 128-255: a typed picture must not act as
    // a control key (a typed note sign as Enter).
    const int byte = cp437_from_unicode(c.ch);
    if (byte < 128) return {c.length, std::nullopt, true};
    return key_step(c.length, std::string(1, static_cast<char>(byte)));
}

// A control string (DCS ESC P, OSC ESC ], SOS ESC X, PM ESC ^, APC ESC _):
// what a terminal answers to queries (its version, a colour, a setting),
// which may arrive after the program that asked has gone. It runs to ST
// (ESC \) or BEL and is dropped whole. One that has not ended when the
// delay is over was a key: Alt with that character, then what came after.
constexpr std::size_t kLongestString = 1024;
bool starts_string(char c) { return c == 'P' || c == ']' || c == 'X' || c == '^' || c == '_'; }
Step parse_string(std::string_view s, bool final) {
    for (std::size_t i = 2; i < s.size() && i < kLongestString; ++i) {
        if (s[i] == '\a') return {i + 1, std::nullopt};
        if (s[i] != kEsc) continue;
        if (i + 1 >= s.size()) break;
        return {s[i + 1] == '\\' ? i + 2 : i, std::nullopt};   // another ESC cancels it
    }
    if (!final && s.size() < kLongestString) return {};
    if (s.size() >= kLongestString && !final) return {kLongestString, std::nullopt};
    return key_step(2, alt_key(s[1]));
}

Step parse_escape(KeyDecoder& d, std::string_view s, bool final) {
    if (s.size() == 1) return final ? key_step(1, "\x1b") : Step{};
    const char c = s[1];
    Step st;
    if (c == '[') st = parse_csi(d, s, 0);
    else if (c == 'O') st = parse_ss3(s, 0);
    else if (c == kEsc && s.size() >= 4 && s[2] == '[' && (s[3] == '<' || s[3] == 'M')) {
        // Esc with a mouse report hard behind it (the pointer moving as Esc is
        // pressed): no Alt goes with a mouse report, so the Esc is a key.
        return key_step(1, "\x1b");
    } else if (c == kEsc && s.size() >= 3 && (s[2] == '[' || s[2] == 'O')) {
        // An Alt prefix before a sequence (tmux: Alt-F1 as ESC ESC O P).
        const std::string_view rest = s.substr(1);
        st = rest[1] == '[' ? parse_csi(d, rest, kAlt) : parse_ss3(rest, kAlt);
        if (st.used) ++st.used;
    } else if (c == kEsc && s.size() == 2 && !final) {
        return {};
    } else if (c == kEsc) {
        return key_step(1, "\x1b");   // Esc twice
    } else if (starts_string(c)) {
        return parse_string(s, final);
    } else {
        std::string alt = alt_key(c == '\b' ? '\x7f' : c);
        if (!alt.empty()) return key_step(2, alt);
        // Alt with a key the PC keyboard has no Alt code for: the key alone,
        // never the Esc key (which leaves and cancels).
        return {1, std::nullopt};
    }
    if (st.used == 0 && final) {
        // The sequence never completed: ESC then one byte is Alt with it (or
        // plain Esc); a longer start (a report or key cut off on its way) is
        // dropped whole, so that none of it acts as Esc or is typed.
        if (s.size() > 2) return {s.size(), std::nullopt};
        if (!alt_key(c).empty()) return key_step(2, alt_key(c));
        return key_step(1, "\x1b");
    }
    return st;
}

// One step within a paste. Line ends and tabs are blanks (a CR LF pair is
// one line end: its LF is dropped in decode); Esc and the other control
// bytes are dropped; characters are taken as typed ones are.
Step parse_pasted(std::string_view s, bool final, bool utf8) {
    const unsigned char c = static_cast<unsigned char>(s[0]);
    if (c == 0x1B) {
        // The paste's end may be split across reads: wait for the rest.
        if (s.size() < kPasteEnd.size() && kPasteEnd.starts_with(s) && !final) return {};
        return {1, std::nullopt};
    }
    if (c == '\r' || c == '\n' || c == '\t') return key_step(1, " ");
    if (c < 0x20 || c == 0x7F) return {1, std::nullopt};
    if (c < 0x80 || !utf8) return key_step(1, std::string(1, static_cast<char>(c)));
    return parse_utf8(s);
}

}  // namespace

std::size_t KeyDecoder::decode(bool final, std::deque<Event>& out) {
    std::size_t pos = 0;
    while (pos < buf_.size()) {
        const std::string_view s = std::string_view(buf_).substr(pos);
        const unsigned char c = static_cast<unsigned char>(s[0]);
        Step st;
        if (pasting_ && s.starts_with(kPasteEnd)) {
            pasting_ = false;
            pos += kPasteEnd.size();
            continue;
        }
        if (!pasting_ && s.starts_with(kPasteStart)) {
            pasting_ = true;
            paste_left_ = kLongestPaste;
            paste_after_cr_ = false;
            pos += kPasteStart.size();
            continue;
        }
        // The LF of a pasted CR LF ends the line the CR has ended already.
        if (pasting_ && c == '\n' && paste_after_cr_) st = {1, std::nullopt};
        else if (pasting_) st = parse_pasted(s, final, utf8_);
        else if (c == 0x1B) st = parse_escape(*this, s, final);
        else if (c == 0x7F) st = key_step(1, "\b");   // the Backspace key's DEL
        else if (c == 0) st = {1, std::nullopt};
        else if (c < 0x80 || !utf8_) st = key_step(1, std::string(1, static_cast<char>(c)));
        else st = parse_utf8(s);
        if (st.used == 0) {
            if (!final) break;
            st.used = 1;   // an unfinished character: drop its first byte
        }
        if (st.event) {
            st.event->pasted = pasting_;
            out.push_back(*st.event);
        }
        if (st.refused) refused_ = true;
        pos += st.used;
        paste_after_cr_ = pasting_ && c == '\r';
        if (pasting_) {
            paste_left_ = st.used < paste_left_ ? paste_left_ - st.used : 0;
            if (paste_left_ == 0) pasting_ = false;   // runs on: the paste is broken
        }
    }
    buf_.erase(0, pos);
    return pos;
}

void KeyDecoder::feed(std::string_view bytes, std::deque<Event>& out) {
    const bool was_empty = buf_.empty();
    buf_.append(bytes);
    const std::size_t used = decode(false, out);
    if (!buf_.empty() && (was_empty || used > 0)) ++held_;
}

void KeyDecoder::flush(std::deque<Event>& out) { decode(true, out); }

bool KeyDecoder::take_refused() {
    const bool was = refused_;
    refused_ = false;
    return was;
}

ReadOutcome read_keys(int fd, KeyDecoder& decoder, std::deque<Event>& out) {
    char buf[512];
    std::size_t taken = 0;
    while (taken < kMostBytesReadAtOnce) {
        const ssize_t n = ::read(fd, buf, std::min(sizeof buf, kMostBytesReadAtOnce - taken));
        if (n > 0) {
            taken += static_cast<std::size_t>(n);
            decoder.feed(std::string_view(buf, static_cast<std::size_t>(n)), out);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno == EAGAIN) return ReadOutcome::Drained;
        return ReadOutcome::Gone;
    }
    return ReadOutcome::Bounded;
}

}  // namespace pf::term
