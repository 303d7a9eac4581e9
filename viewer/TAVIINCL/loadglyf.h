// LOADGLYF: loads the glyph block's glyphs into the screen font and gives
// back the LogoText that the help screen shows between its words.
#pragma once

#include <cstdint>
#include <string>

#include "TAVIINCL/appended.h"

namespace tavi {

// The glyph file read in the development setting: the unpackaged viewer has
// no appended document, so its glyphs come from this file in the current
// directory (the layout of a GlyphBlock). The packaging step writes it
// beside the built viewer.
inline constexpr const char* kDevGlyphFile = "TAVIGLYF.BIN";

// True when the running program (its upper-case DOS path) is the
// unpackaged viewer of the development setting.
bool is_development_program(const std::string& exe_path);

// Loads the glyphs of block `block_number` (1 = the GlyphBlock) behind the
// load image of the open document file (file 1, read through that open
// file, not opened again), or of `glyph_file` in the development setting, and
// sets `logo_text`. Does nothing without a VGA or below DOS 3, or when the
// block cannot be read (the LogoText then stays empty).
void LOADGLYF(const std::string& glyph_file, std::int16_t& block_number, std::string& logo_text);

// Loads every glyph of `glyphs` into font block 0 and sets `logo_text` to
// its LogoText (which may be empty: the glyphs are then loaded again at the
// next help screen).
void install_glyphs(const GlyphSet& glyphs, std::string& logo_text);

// The glyph block of a glyph file (the development setting's), read from
// its first byte; a missing file is an error and is not created.
GlyphResult read_glyph_file(const std::string& dos_name);

// The glyph block `block_number` (1-based) within the appended part.
GlyphResult glyph_block_at(const AppendedBytes& appended, int block_number);
GlyphResult glyph_block_at(std::string_view appended, int block_number);

}  // namespace tavi
