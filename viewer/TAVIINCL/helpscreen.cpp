/*
 * Builds the help and memory screens in two halves: one clears the screen and prints text, and a
 * shared closing half prompts, waits and repaints the document. The text halves never wait, so
 * they can run alone. TextStart 0 selects the help with the disclaimer, document size and file
 * list keys; any other value puts a credit line on top. Printing the help can change state, since
 * the credit line may load glyphs into the font and set or clear LogoText.
 */
#include "TAVIINCL/helpscreen.h"

#include <algorithm>
#include <cstdint>

#include "TAVIINCL/docread.h"
#include "TAVIINCL/loadglyf.h"
#include "TAVIINCL/paintscr.h"
#include "TAVIINCL/viewstate.h"
#include "TAVIINCL/waitkey.h"
#include "platform/pc/console.h"
#include "platform/dos/dos.h"
#include "platform/pc/memory.h"
#include "platform/pc/screen.h"

namespace tavi {

namespace {

const char* const kKeyLines[] = {
    "  Up        move up one line              Alt-J or Alt-G jump to DOS",
    "  Down      move down one line            Alt-M  mark top line for copy/print",
    "  Home/End  move to top/bottom of doc     Alt-B  mark bottom line for copy/print",
    "  PgUp/PgDn move screen's worth in doc    Alt-U  unmark all lines",
    "  +/-/G/#   go to given line number       Alt-C or Alt-D copy marked/all lines",
    "  Right     move right one column         Alt-P  print marked/all lines",
    "  Left      move left one column          \\ or / or F  forward search for text",
    "  Tab       move 8 columns to the right   F3     forward search for same text",
    "  Shift-Tab move 8 columns to the left    F9     backward search for same text",
    "  Ctrl-Right move to far right of doc     Alt-E  shift to 43/50 lines (EGA/VGA)",
    "  Ctrl-Left move to far left of document  Alt-R  show ruler line",
};
// Padded to 42 characters so that an appended kFileListSuffix begins in the right-hand column of
// the key lines.
const char* const kF1Line = "  F1        get this help screen          ";
const char* const kEscLine = "  Esc       leave program                 Ctrl-F page eject on printer";
const char* const kFileListSuffix = "C-PgUp/C-PgDn prev/next file in list";

const char* const kDisclaimer[] = {
    "This viewer is offered as it is, without any warranty of any kind.",
    "The 7Q shells project, its author and maker, accepts no liability",
    "for any loss or damage that may come from its use or from the use",
    "of the documents that it shows.  Use it at your own risk.",
};

const char* const kPressKey = "Press a key to return to document";

// A decimal number with one leading blank, as the report lines write them.
std::string spaced(long value) { return " " + std::to_string(value); }

// A mode set since the glyphs were loaded (Alt-E there and back) put the
// ROM font back, and the logo would show as the ROM's characters.
bool logo_in_font() {
    // The counter is an int because an 8-bit one would wrap from 255 to 0 and never end the loop.
    for (int code = 0; code < 256; ++code)
        if (pf::screen().glyph_loaded(static_cast<std::uint8_t>(code))) return true;
    return false;
}

void credit_or_disclaimer(ViewState& s) {
    if (s.TextStart == 0) {
        for (const char* line : kDisclaimer) pf::con::print_line(line);
        pf::con::print_line("");
        return;
    }
    // RowMode 20 is the 25-row screen, as the mode set uses RowMode + 5 rows.
    if (s.RowMode != 20) {
        // The glyphs are not shown here; the next 25-row help loads them again.
        s.LogoText.clear();
        pf::con::print_line(credit_line(" "));
        return;
    }
    if (s.LogoText.empty() || !logo_in_font()) {
        // LOADGLYF takes the block number by reference, so it needs a variable. When it cannot
        // load, it leaves LogoText alone, and one that is still empty prints as a single blank.
        std::int16_t block = 1;
        LOADGLYF(kDevGlyphFile, block, s.LogoText);
    }
    pf::con::print_line(credit_line(s.LogoText.empty() ? " " : s.LogoText));
}

void state_lines(const ViewState& s) {
    if (s.TextStart == 0) {
        const std::int64_t bytes = std::max<std::int64_t>(0, pf::dos::length(kDocumentFile));
        pf::con::print_line("Viewing " + s.DocumentName + "  (" + std::to_string(bytes) + " bytes)");
    }
    // Two zeros mean no marks. Marks 3 and 7 print as "Lines marked:  3 to 7", with two blanks
    // because the label and spaced() each bring one.
    if (s.MarkFirst == 0 && s.MarkLast == 0)
        pf::con::print_line("No lines are marked at this point.");
    else
        pf::con::print_line("Lines marked: " + spaced(s.MarkFirst) + " to" + spaced(s.MarkLast));
    if (s.SearchText.empty()) {
        pf::con::print_line("No search word in the queue.");
        return;
    }
    pf::con::print_line("Last search text was \"" + s.SearchText + "\", found at line" + spaced(s.FoundLine));
    pf::con::print_line("  Pressing F3 will search for next occurrence of it, F9 for prior.");
}

// The closing prompt: the key or press that ends the wait has no other effect.
void wait_and_return() {
    pf::con::print(kPressKey);
    WAITKEY(0);
    // Repaints here, so the key loop's help and memory commands ask for no redraw.
    PAINTSCR(vs().TopLine);
}

}  // namespace

std::string credit_line(const std::string& logo_text) {
    return "  TAVI text viewer" + logo_text + "written and made by the 7Q shells project";
}

// The longest form just fits 25 rows if no line wraps: 5 disclaimer rows, 11 key lines, 3 more and
// 4 state lines make 23, and the closing prompt takes row 24. Two more lines would scroll the top
// away.
void help_text() {
    ViewState& s = vs();
    pf::con::cls();
    credit_or_disclaimer(s);
    for (const char* line : kKeyLines) pf::con::print_line(line);
    pf::con::print_line(std::string(kF1Line) + (s.TextStart == 0 ? kFileListSuffix : ""));
    pf::con::print_line(kEscLine);
    pf::con::print_line("");
    state_lines(s);
}

void HelpScreen() {
    help_text();
    wait_and_return();
}

void memory_text() {
    struct Figure {
        const char* label;
        std::int64_t (*count)();
    };
    static const Figure kFigures[] = {
        {"FRE(A)  (temp strings) = ", pf::mem::free_heap},
        {"FRE(-1) (far memory)   = ", pf::mem::free_memory},
        {"FRE(-2) (stack space)  = ", pf::mem::free_stack},
    };
    pf::con::cls();
    for (const Figure& f : kFigures) {
        // Larger counts print as 2147483647; a double holds every integer up to there exactly.
        const std::int64_t n = std::min<std::int64_t>(f.count(), INT32_MAX);
        pf::con::print_line(f.label + pf::con::number_text(static_cast<double>(n)));
    }
}

void MemoryScreen() {
    memory_text();
    wait_and_return();
}

}  // namespace tavi
