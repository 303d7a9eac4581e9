/*
 * Checks the user's settings and parses those that are more than a word from a list.
 * settings_problem() walks the table from rules(), fetches each value by name and hands it to that
 * rule's check, which answers with an empty string or a description of what is accepted. The first
 * bad value becomes a one-line message. The check of a drive's current folder is a hook kept in a
 * global, so it must be set before settings_problem() runs to have effect.
 */
#include "platform/pc/settings.h"

#include <cstdlib>
#include <vector>

#include "platform/pc/ascii.h"
#include "platform/pc/cp437.h"
#include "platform/pc/system.h"

namespace pf {

// The position in the list is the result, so the order of `words` matters to callers. Only the
// value is put in upper case; a list word with small letters would never match.
int word_index(std::string_view value, Words words) {
    const std::string up = ascii_upper(value);
    int i = 0;
    for (std::string_view w : words) {
        if (up == w) return i;
        ++i;
    }
    return -1;
}

int setting_word(const std::string& name, Words words) {
    return word_index(setting(name), words);
}

namespace {

CurrentDirCheck g_current_dir_check = nullptr;

bool digits(std::string_view s, std::size_t most) {
    // An empty string is refused, so a number must have at least one digit on each side of a
    // point.
    if (s.empty() || s.size() > most) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

std::string words_text(Words words) {
    std::string out;
    std::size_t i = 0;
    for (std::string_view w : words) {
        // The last word is joined by "or", the others by commas: three words read "X, Y or Z", two
        // read "X or Y".
        if (i > 0) out += i + 1 == words.size() ? " or " : ", ";
        out += w;
        ++i;
    }
    return out;
}

// A drive letter, with or without its colon.
int drive_letter(std::string_view value) {
    // "c" and "c:" both give 'C'; "cd" and an empty value give -1.
    if (value.empty() || value.size() > 2 || (value.size() == 2 && value[1] != ':')) return -1;
    const char c = ascii_upper(value[0]);
    return c >= 'A' && c <= 'Z' ? c : -1;
}

std::string drive_name(char letter) { return std::string("DRIVE_") + letter; }

// What a setting takes, or "" when `value` is one of its values.
using Check = std::string (*)(const std::string& value);

std::string check_words(Words words, const std::string& value) {
    return word_index(value, words) >= 0 ? "" : words_text(words);
}

std::string check_adapter(const std::string& value) { return check_words(kAdapterWords, value); }

std::string check_mouse(const std::string& value) { return check_words(kMouseWords, value); }

std::string check_version(const std::string& value) {
    int major = 0, minor = 0;
    return parse_dos_version(value, major, minor) ? "" : "a version such as 6.22 or 3.30";
}

std::string check_current_drive(const std::string& value) {
    const int letter = drive_letter(value);
    // A to C pass without a look at the settings; a later letter needs a non-empty drive setting
    // of its own. The -1 of a malformed value fails the first test, so it never becomes a setting
    // name.
    const bool there = letter >= 'A' && (letter <= 'C' || !setting(drive_name(static_cast<char>(letter))).empty());
    return there ? "" : "the letter of a drive there is: A, B, C or one that a SEVENQ_DRIVE_ setting maps";
}

std::string check_printer(const std::string& value) {
    const auto colon = value.find(':');
    // Only the first colon divides the value, so the rest may hold more of them. That rest must
    // not be empty: in "file:" the colon is at 4 and the size is 5, so 4 + 1 < 5 fails.
    const bool good = colon != std::string::npos && word_index(value.substr(0, colon), kPrinterWords) >= 0 &&
                      colon + 1 < value.size();
    return good ? "" : "file:PATH (a file to append to) or pipe:COMMAND ARGS (a command to feed)";
}

std::string check_printer_wait(const std::string& value) {
    double seconds = 0;
    return parse_printer_wait(value, seconds) ? "" : "seconds from 0 to 30, such as 0.5";
}

std::string check_drive(const std::string& value) {
    const auto f = split_at(value, ';');
    const std::string form = "hostdir;kind;label;netname;curdir";
    // Trailing fields may be left out, and an empty kind passes; only a kind that is given must be
    // in the list.
    const bool good = f.size() <= 5 && (f.size() < 2 || f[1].empty() || word_index(f[1], kDriveKindWords) >= 0);
    if (!good) return form + " with the kind " + words_text(kDriveKindWords);
    // A drive without a medium has no folders to look in.
    const bool curdir = f.size() == 5 && !f[0].empty() && !f[4].empty();
    // Without a hook the folder goes unchecked and the value is accepted.
    if (curdir && g_current_dir_check && !g_current_dir_check(f[0], f[4]))
        return form + " with a curdir that names a folder on the drive";
    return "";
}

// The name is without the SEVENQ_ prefix, which settings_problem() puts back for its message.
struct Rule {
    std::string name;
    Check check;
};

// The order of the table decides which of several bad values is reported.
std::vector<Rule> rules() {
    std::vector<Rule> r = {{"ADAPTER", check_adapter},
                           {"MOUSE", check_mouse},
                           {"DOSVER", check_version},
                           {"CURRENT_DRIVE", check_current_drive}};
    for (char n = '1'; n <= '3'; ++n) r.push_back({std::string("LPT") + n, check_printer});
    r.push_back({"PRINTER_WAIT", check_printer_wait});
    for (char l = 'A'; l <= 'Z'; ++l) r.push_back({drive_name(l), check_drive});
    return r;
}

}  // namespace

// A null pointer turns the check off again.
void set_current_dir_check(CurrentDirCheck check) { g_current_dir_check = check; }

// The outputs are written only on success. "6" gives 6 and 0, "3.03" gives 3 and 3; "6." and ".2"
// are refused.
bool parse_dos_version(std::string_view text, int& major, int& minor) {
    const auto dot = text.find('.');
    const std::string_view whole = text.substr(0, dot);
    const std::string_view part = dot == std::string_view::npos ? std::string_view() : text.substr(dot + 1);
    // Two digits at most keep both numbers within 0 to 99, so atoi() cannot overflow. An empty
    // part is allowed only when there is no point at all.
    if (!digits(whole, 2) || (dot != std::string_view::npos && !digits(part, 2))) return false;
    major = std::atoi(std::string(whole).c_str());
    minor = part.empty() ? 0 : std::atoi(std::string(part).c_str());
    if (part.size() == 1) minor *= 10;   // 3.3 is 3.30
    return true;
}

bool parse_printer_wait(std::string_view text, double& seconds) {
    // Digits with at most one decimal point among them: no blanks, signs,
    // exponents or hexadecimal forms, as with the other numbers.
    const auto dot = text.find('.');
    const std::string_view whole = text.substr(0, dot);
    const std::string_view part = dot == std::string_view::npos ? std::string_view() : text.substr(dot + 1);
    // The text's own size as the limit means any number of digits will do. "0.5" passes; ".5" and
    // "5." do not.
    if (!digits(whole, text.size()) || (dot != std::string_view::npos && !digits(part, text.size()))) return false;
    seconds = std::strtod(std::string(text).c_str(), nullptr);
    // `seconds` is set even when the value is too large, so a caller must heed the result. Digits
    // beyond the range of a double give HUGE_VAL, which fails here too.
    return seconds <= kPrinterWaitSeconds;
}

std::string settings_problem() {
    for (const Rule& r : rules()) {
        const std::string value = setting(r.name);
        // An empty value is as good as none: the default.
        if (value.empty()) continue;
        const std::string takes = r.check(value);
        // One line, with nothing in the value that acts on the terminal.
        if (!takes.empty())
            return "SEVENQ_" + r.name + "=" + controls_shown(value) + " is not a value it takes: " + takes + ".";
    }
    return "";
}

}  // namespace pf
