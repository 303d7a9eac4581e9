// Where the viewer's switches come from: the default switches stored in the
// program, the switch lines of the init file, the variable TAVI and the
// command tail, joined in that order so that a later source overrides an
// earlier one; and the cut of that text into words.
#pragma once

#include <array>
#include <string>

namespace tavi {

// Elements 1 to 20 hold the words; element 0 the text left after the 20th.
using Portion = std::array<std::string, 21>;

inline constexpr const char* kInitFileName = "TAVI.INI";

// The OptionString. defaults_stored is the default-switch slot's stored
// text, markers included. Chooses, finds and reads the init file, printing
// its messages on the console.
std::string BUILDOPT(const std::string& defaults_stored, const std::string& init_name);

// The first existing file of that name in the current directory, the
// program's directory or along PATH ("" when none).
std::string FINDPATH(const std::string& name);
// The same search with the PATH value given (DOS form, entries joined by ";").
std::string find_on_path(const std::string& name, const std::string& path);

// Cuts text into words at the separator; quotes group, "(" and trailing ")"
// are words of their own.
void SPLITWRD(const std::string& text, const std::string& separator, Portion& words);

}  // namespace tavi
