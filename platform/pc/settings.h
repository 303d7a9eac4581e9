// The settings: environment variables SEVENQ_<name>, each listed in the
// README with its default. Words are read without regard to case; host
// paths, commands and labels keep theirs. Every value is checked once at
// start (settings_problem), so the readers below never meet a bad one.
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>

namespace pf {

// The words of the settings that take words, in the order their readers
// number them.
using Words = std::span<const std::string_view>;
inline constexpr std::array<std::string_view, 4> kAdapterWords = {"MDA", "CGA", "EGA", "VGA"};
inline constexpr std::array<std::string_view, 2> kMouseWords = {"ON", "OFF"};
inline constexpr std::array<std::string_view, 4> kDriveKindWords = {"REMOVABLE", "FIXED", "NETWORK", "CDROM"};
// The two kinds of printer target, each a word and a colon before the rest.
inline constexpr std::array<std::string_view, 2> kPrinterWords = {"FILE", "PIPE"};
// A printer that takes no byte for this long is not ready; the setting
// PRINTER_WAIT may only shorten it.
inline constexpr double kPrinterWaitSeconds = 30;

// The place of `value` among `words` without regard to case; -1 when it is
// none of them (an empty value included).
int word_index(std::string_view value, Words words);

// A setting that takes one of `words`: its place among them, or -1 when it
// is not set (or empty).
int setting_word(const std::string& name, Words words);

// A DOS version as the setting writes it ("6.22", "3.3" is 3.30, "5"):
// false when the text is none.
bool parse_dos_version(std::string_view text, int& major, int& minor);

// A printer's wait as the setting writes it, in seconds from 0 to
// kPrinterWaitSeconds ("0.5"): false when the text is none.
bool parse_printer_wait(std::string_view text, double& seconds);

// Whether a drive setting's current directory (as the setting writes it)
// names a folder on the drive over `host_dir`. Only the DOS layer can tell,
// by the DOS names of the folders on the way: it puts its answer here when
// it is part of the program. Without one, every current directory passes.
using CurrentDirCheck = bool (*)(const std::string& host_dir, const std::string& current_dir);
void set_current_dir_check(CurrentDirCheck check);

// The first setting whose value it does not take, as one line naming the
// setting, the value and what it takes; empty when every value is good.
std::string settings_problem();

}  // namespace pf
