#include "TAVIINCL/loaddoc.h"

#include "SYSLIB/syslib.h"
#include "TAVIINCL/docfile.h"
#include "TAVIINCL/docread.h"
#include "TAVIINCL/viewdoc.h"
#include "TAVIINCL/viewstate.h"
#include "platform/pc/clock.h"
#include "platform/pc/console.h"
#include "platform/dos/dos.h"
#include "platform/pc/keyboard.h"
#include "platform/pc/screen.h"

namespace tavi {
namespace {

constexpr double kLogoErrorPause = 5;
constexpr int kPromptRow = 25;   // whatever the RowMode

void set_colors_of(std::uint8_t attribute) {
    std::int16_t fg = 0, bg = 0;
    SPLITATR(fg, bg, attribute);
    pf::con::color(fg, bg);
}

void logo_error() {
    pf::beep();
    pf::con::print_line(kLogoError);
    pf::kb::wait_key(kLogoErrorPause);
}

}  // namespace

namespace {

ReadResult failed(std::string message) {
    ReadResult r;
    r.error = {false, std::move(message)};
    return r;
}

// Read only: the document is never written, and a missing name is not
// made. The one open file serves every read of the document after.
bool open_program_file(const std::string& program_path) {
    return !program_path.empty() &&
           pf::dos::open(kDocumentFile, program_path, pf::dos::Mode::Input) == pf::dos::Ok;
}

}  // namespace

ReadResult open_document(const std::string& program_path) {
    if (!open_program_file(program_path)) return failed("The program file cannot be opened.");
    return read_program_document(kDocumentFile);
}

ReadResult open_document() {
    if (!open_program_file(exe_path())) return failed("The program file cannot be opened.");
    // The program's path names the file it was started from only while
    // that file keeps its name: once it is deleted or replaced, the name
    // may lead to another file, whose bytes are not this program's.
    if (!pf::dos::is_program_file(kDocumentFile)) {
        pf::dos::close(kDocumentFile);
        return failed("The program file has been deleted or replaced since the program started.");
    }
    return read_program_document(kDocumentFile);
}

std::string logo_prompt_row() {
    const std::string prompt = kLogoPrompt;
    std::string row = std::string(40 - prompt.size() / 2, ' ') + prompt;
    row.resize(pf::kColumns, ' ');
    return row;
}

bool show_logo_screen(const std::string& logo_runs) {
    ViewState& s = vs();
    const bool mono = s.Mono != 0;
    if (!mono) use_colors(kRegular);
    const LogoRuns logo = split_logo_runs(logo_runs);
    if (logo.first_byte_bad || logo.runs.empty()) {
        logo_error();
        return false;
    }
    if (!mono) set_colors_of(logo.runs.front().attribute);
    pf::con::cls();
    for (const LogoRun& run : logo.runs) {
        if (!mono) set_colors_of(run.attribute);
        pf::con::print(run.text);
    }
    pf::kb::discard();
    FASTPRNT(logo_prompt_row(), kPromptRow, 1, s.Colors[kStatus].Attribute, 0, 0);
    for (;;) {
        const std::string key = pf::kb::wait_key(-1);
        if (!pf::kb::last_key_pasted()) return key != s.EscapeText;   // pasted text is no answer
    }
}

void LOADDOC(const std::string& name, const std::string& date, const LoadedDocument& document) {
    ViewState& s = vs();
    s.DocumentName = name;
    s.DocumentDate = date;
    s.FileIndex = 1;
    s.FileCount = 1;
    if (!document.logo_runs.empty() && !show_logo_screen(document.logo_runs)) return;
    copy_document(document, s);
    VIEWDOC(s.StartLine);
}

}  // namespace tavi
