// The HelpScreen (F1) and the MemoryScreen (Alt-F1) of the key loop. Each
// waits for a key or a mouse press (at most 6000 seconds) and then redraws
// the document.
#pragma once

#include <string>

namespace tavi {

// The credit line: the product and its maker with the LogoText (the
// glyphs loaded into the font) between its words.
std::string credit_line(const std::string& logo_text);

void HelpScreen();
void MemoryScreen();

// The screens' text alone, before their closing prompt and wait.
void help_text();
void memory_text();

}  // namespace tavi
