// LOADDOC: the document behind the program's own load image: the program
// file opened as the document file, the logo screen when the document has
// one, the DocumentHeader and the LineEndTable into the ViewState, and then
// the view.
#pragma once

#include <string>

#include "TAVIINCL/appended.h"

namespace tavi {

inline constexpr const char* kLogoPrompt = "Press a key to continue, Esc to quit";
inline constexpr const char* kLogoError = "Error in Logo screen--no initial color setting";

// Opens the running program as the document file (file 1, for reading
// only) and reads its appended document: the blocks, the header and the
// line offsets, checked against the file's size. The text is read later,
// through the same open file. On failure the result names what is wrong,
// also when the program's path no longer leads to the file it was started
// from (deleted or replaced meanwhile).
ReadResult open_document();
// The same for the program file of this DOS path.
ReadResult open_document(const std::string& program_path);

// Shows `document` (read by open_document): the logo screen first, then the
// view from StartLine. Returns when viewing ends, after Esc at the logo
// screen's prompt, or after a logo screen error.
void LOADDOC(const std::string& name, const std::string& date, const LoadedDocument& document);

// The logo screen from its runs. False when the viewer is not to go on:
// Esc at the prompt, or runs that do not open with a byte 0.
bool show_logo_screen(const std::string& logo_runs);

// The prompt row: the text centred on column 40, cut to 80 characters.
std::string logo_prompt_row();

}  // namespace tavi
