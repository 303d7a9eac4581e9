#include "TAVIINCL/viewmain.h"

#include <optional>

#include "GETCOLOR/getcolor.h"
#include "SYSLIB/syslib.h"
#include "TAVIINCL/docfile.h"
#include "TAVIINCL/loaddoc.h"
#include "TAVIINCL/paintscr.h"
#include "TAVIINCL/patchfields.h"
#include "TAVIINCL/switches.h"
#include "TAVIINCL/texthelp.h"
#include "TAVIINCL/viewstate.h"
#include "platform/dos/dos.h"
#include "platform/pc/console.h"
#include "platform/pc/screen.h"
#include "platform/pc/system.h"

namespace tavi {
namespace {

constexpr const char* kBannerLabel = "TAVI";
constexpr const char* kRevised = "05/21/95";
constexpr const char* kNeedsDos3Message = "This program needs DOS 3.0 or later.";
// Row 1, column 6: the "1" of "[F1=Help]" on the MouseBar.
constexpr std::int16_t kHelpLabelColumn = 6;

void start_banner() {
    pf::con::print_line(std::string("TAVI file viewer               Last revised ") + kRevised +
                        "    Reading file...");
}

void screen_texts() {
    ViewState& s = vs();
    if (s.MouseButtons == 0) {
        s.TopBarText = key_bar();
    } else {
        s.TopBarText = mouse_bar();
        MOUMOVE(1, kHelpLabelColumn);
    }
    s.StatusFormat = s.DateText.empty() ? status_format_without_date() : status_format_with_date();
}

bool dos3_or_later() {
    std::int16_t major = 0, minor = 0;
    DOSVER(major, minor);
    return major >= 3;
}

// The document, read while nothing else is shown. Below DOS 3 the program
// cannot tell its own path, so it cannot read what it carries.
std::optional<ReadResult> read_own_document() {
    if (!dos3_or_later()) return std::nullopt;
    return open_document();
}

// What the reading found is told before the screen is taken, so that the
// message of a damaged document still reaches a redirected standard output.
LoadedDocument document_or_end(std::optional<ReadResult> read) {
    if (!read) {
        pf::con::print_line(kNeedsDos3Message);
        pf::end_program(255);
    }
    ReadResult& r = *read;
    if (r.error.ok) return std::move(r.document);
    pf::con::print_line(damaged_document_message(r.error));
    pf::end_program(255);
}

// The colours found at start, the bottom row blanked, the cursor on the
// row above, the ROM font back when glyphs were loaded, the pointer hidden,
// exit code 0. The screen height stays.
[[noreturn]] void exit_sequence() {
    ViewState& s = vs();
    pf::con::color(s.StartForeground, s.StartBackground);
    pf::con::locate(status_row(), 1);
    CLREOL();
    pf::con::locate(s.RowMode + 4, 1);
    if (!s.LogoText.empty()) pf::screen().reload_rom_font();
    if (s.MouseButtons != 0) MOUHIDE();
    pf::end_program(0);
}

}  // namespace

void VIEWMAIN() {
    ViewState& s = vs();
    s.LineEndTable.fill(0);
    s.RowMode = 20;
    s.EscapeText = std::string(1, '\x1b');
    MOUINIT(s.MouseButtons);
    pf::con::cls();
    s.ProgramLabel = trim(patch_value(PatchProgramName));
    if (s.ProgramLabel == kBannerLabel) start_banner();
    // The document needs nothing of the switches: it is read first, while
    // the folders the init-file search looks in are still being read, and
    // what it found is told after the switches' own messages.
    std::optional<ReadResult> read = read_own_document();
    PARSESW();
    s.MessageFormat = "\\" + std::string(78, ' ') + "\\";
    screen_texts();
    const LoadedDocument document = document_or_end(std::move(read));
    // The start's looks at folders (the init file, the program's own path)
    // are over.
    pf::dos::end_read_ahead();
    // From here on the viewer shows the document: console output belongs
    // on the screen, also while standard output is redirected.
    pf::screen().take();
    GETCOLOR(s.StartForeground, s.StartBackground);
    LOADDOC(s.Title, s.DateText, document);
    exit_sequence();
}

}  // namespace tavi
