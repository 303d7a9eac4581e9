#include "TAVIINCL/copydlg.h"

#include "EXTFSPEC/extfspec.h"
#include "SYSLIB/syslib.h"
#include "TAVIINCL/editfld.h"
#include "TAVIINCL/texthelp.h"
#include "TAVIINCL/viewstate.h"
#include "TAVIINCL/waitkey.h"
#include "TAVIINCL/writerng.h"
#include "platform/pc/clock.h"
#include "platform/pc/console.h"
#include "platform/dos/dos.h"
#include "platform/pc/keyboard.h"

namespace tavi {

namespace {

constexpr int kMessageTenths = 50;

// The bell, a message on the status row, and the 5-second wait.
void complain(const std::string& text) {
    pf::beep();
    show_message(text);
    WAITKEY(kMessageTenths);
}

// Pasted text answers no question.
std::string next_key_upper() {
    for (;;) {
        const std::string key = pf::kb::wait_key(-1);
        if (!pf::kb::last_key_pasted()) return upper(key);
    }
}

// F, S or Esc, and M while lines are marked; other keys ring the bell.
char ask_choice() {
    const std::string accepted = "FS" + vs().EscapeText + (vs().MarkFirst > 0 ? "M" : "");
    for (;;) {
        const std::string k = next_key_upper();
        if (k.size() == 1 && accepted.find(k[0]) != std::string::npos) return k[0];
        pf::beep();
    }
}

// For an existing file: "A", "O", or "" for Esc.
std::string ask_exists() {
    pf::con::locate(status_row(), 1);
    pf::con::print(std::string(80, ' '));
    pf::con::locate(status_row(), 1);
    pf::con::print("File already exists (A=append, O=overwrite, Esc=stop)? ");
    for (;;) {
        const std::string k = next_key_upper();
        if (k == "A" || k == "O") return k;
        if (k == vs().EscapeText) return "";
    }
}

// The full path of the copy target and its write mode; false when the
// dialog ends here.
bool ask_copy_target(std::string& target, std::string& write_mode) {
    const ColorSet& c = vs().Colors[kStatus];
    write_mode = std::string(1, 'O');
    pf::con::locate(status_row(), 1);
    use_colors(kStatus);
    CLREOL();
    pf::con::print("Enter file name to write to? ");
    const std::string typed = EDITFLD(30, static_cast<std::int16_t>(status_row()), "", 40, c.Foreground, c.Background);
    std::string name;
    std::int16_t code = 0;
    EXTFSPEC(typed, "", name, code);
    // The name as typed, and the 8.3 name the copy writes to: a long name
    // that names nothing itself may still be cut to an existing file.
    if (FILEXIST(typed) == -1 || (code == 0 && FILEXIST(name) == -1)) {
        write_mode = ask_exists();
        if (write_mode.empty()) return false;
    }
    if (code != 0) {
        complain("Invalid file name; try Alt-C again with new name");
        return false;
    }
    target = name;
    return true;
}

void run_dialog(const std::string& mode) {
    ViewState& s = vs();
    use_colors(kStatus);
    show_message(mode + (s.MarkFirst != 0 ? " <F>ile, <M>arked text, or <S>creen (F, M, S, or Esc)? "
                                          : " <F>ile or <S>creen (F, S, or Esc)? "));
    const char choice = ask_choice();
    if (std::string(1, choice) == s.EscapeText) return;
    std::string target = s.PrinterPort;
    std::string write_mode = "A";
    if (mode == "COPY" && !ask_copy_target(target, write_mode)) return;

    std::int16_t first = 1, last = s.LineCount;
    if (choice == 'M') {
        first = s.MarkFirst;
        last = s.MarkLast;
    } else if (choice == 'S') {
        first = s.TopLine;
        last = static_cast<std::int16_t>(bottom_line(s.TopLine));
    }
    if (!WRITERNG(first, last, target, write_mode)) report_write_failure(target);
}

}  // namespace

void report_write_failure(const std::string& target) {
    use_colors(kStatus);
    const std::string reason = pf::dos::last_failure_reason();
    complain("Cannot write to " + target + (reason.empty() ? "" : " " + reason));
}

void COPYDLG(const std::string& mode) {
    run_dialog(mode);
    use_colors(kRegular);
}

}  // namespace tavi
