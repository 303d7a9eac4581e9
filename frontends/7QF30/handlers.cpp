// The handlers of 7QFSHELL's main form.
#include "7QF30/fshell.h"
#include "prompts.h"

namespace {

using fe::SwitchEntry;

constexpr std::string_view kCautionText =
    "CAUTION: Use of this option is not recommended\n\r"
    "when the /M (maximum capacity) option is selected.\n\n\r"
    "Are you sure?";
constexpr std::string_view kBootQuestion = "Only High Density 7Q diskettes are bootable!\n\rContinue?";
constexpr int kNo = 7;
constexpr int kYesNo = 4;

// A member that stands empties the others' slots and disables them; one
// that is cleared enables them and lets a ticked one put itself back.
void GroupClick(const SwitchEntry& e) {
    // The box is read once, before the loop, so a nested call further down cannot change which
    // branch this one takes.
    fe::ShellState& s = FShell();
    bool ticked = fe::IsTicked(s, e.box);
    if (ticked) s.SwitchSlots[e.slot] = e.text;
    else s.SwitchSlots[e.slot].clear();
    for (const SwitchEntry& other : FShell_Switches()) {
        if (other.group != e.group || other.box == e.box) continue;
        if (ticked) {
            s.SwitchSlots[other.slot].clear();
            fe::SetEnabled(s, other.box, false);
        } else {
            fe::SetEnabled(s, other.box, true);
            // The nested call goes one level deep at most: other is ticked, so it takes the branch
            // that calls GroupClick no further. That call fills other's slot and disables e's box.
            if (fe::IsTicked(s, other.box)) GroupClick(other);
        }
    }
    FShell_BuildCommandLine();
}

// /N asks first when /M stands; No unticks it (its Click runs nested).
void VerifyOffClick(const SwitchEntry& e) {
    fe::ShellState& s = FShell();
    if (fe::IsTicked(s, e.box) && fe::IsTicked(s, fshell::kCheck3)) {
        // The nested Click finds the box unticked, so it skips the question and goes on to
        // FlagClick.
        if (forms::MessageBox(kCautionText, kYesNo, "Program Information") == kNo) fe::SetValue(s, e.box, 0);
    }
    // Comes after the question, so FlagClick works on the box as the answer left it.
    fe::FlagClick(s, e);
}

}  // namespace

// The group is tested first, so the density boxes and the pair /F and /M go to GroupClick. Of the
// rest /N alone has a question of its own; the others are handled by their kind.
void FShell_Switch_Click(const SwitchEntry& e) {
    if (e.group != fe::ExclusionGroup::None) return GroupClick(e);
    if (e.box == fshell::kCheck5) return VerifyOffClick(e);
    fe::SwitchKindClick(FShell(), e);
}

void FShell_Form1_Load() {
    fe::ShellState& s = FShell();
    fe::ApplyColorScheme();
    // Sets DriveText before a line is built. The argument is ignored, so 0 stands for no choice of
    // drive.
    FShell_Option1_Click(0);
    fe::SetValue(s, fshell::kCheck2, 1);
    // Puts "/F " into slot 3 and disables /M. A repeat of this Click on the ticked box gives the
    // same result. The table must hold a row for the box, as the pointer is not checked.
    FShell_Switch_Click(*fe::FindSwitch(s.switches, fshell::kCheck2));
}

void FShell_Option1_Click(std::int16_t) {
    fe::ShellState& s = FShell();
    int drive_a = forms::GetProperty(s.form1, fshell::kOption1, forms::PropertyCode::Value, 0);
    // Both option buttons share one ControlNumber and differ by index. Index 0 is Drive A, and -1
    // is the value of a selected button, so one read settles both. The trailing space parts the
    // drive from the first switch.
    s.DriveText = drive_a == -1 ? "A: " : "B: ";
    FShell_BuildCommandLine();
}

void FShell_BuildCommandLine() {
    fe::ShellState& s = FShell();
    std::string line = "7QF " + s.DriveText + fe::JoinSlots(s.SwitchSlots);
    forms::SetText(s.form1, fshell::kText1, forms::PropertyCode::Text, line);
}

void FShell_ClearSwitches() {
    fe::ShellState& s = FShell();
    forms::SetProperty(s.form1, fshell::kOption1, forms::PropertyCode::Value, -1, 0);
    fe::UntickSwitchBoxes(s);
    // Emptied after the unticking, so nothing written by a Click on the way stays behind. The line
    // itself is not rebuilt here; the caller does that.
    for (std::string& slot : s.SwitchSlots) slot.clear();
}

void FShell_Command1_Click() {
    fe::ShellState& s = FShell();
    // Runs what Text1 holds rather than a line rebuilt from the slots, so text typed into the box
    // counts.
    fe::RunDosCommand({forms::GetText(s.form1, fshell::kText1, forms::PropertyCode::Text)}, false);
}

void FShell_Command2_Click() {
    FShell_ClearSwitches();
    FShell_BuildCommandLine();
}

void FShell_Command3_Click() { forms::EndProgram(); }

void FShell_Command4_Click() { fe::OpenHelp(FShell()); }

void FShell_Command5_Click() { fe::RunAndFocus(FShell(), {"DIR " + FShell().DriveText + " /P"}, true); }

void FShell_Command6_Click() { fe::RunAndFocus(FShell(), {"CHKDSK " + FShell().DriveText}, true); }

void FShell_Command7_Click() {
    // Every answer but No goes ahead. The focus moves back to the run button either way.
    if (forms::MessageBox(kBootQuestion, kYesNo, "Program Information") != kNo)
        fe::RunDosCommand({"ECHO Transferring system files... Please wait...", "SYS " + FShell().DriveText},
                          true);
    fe::FocusRunButton(FShell());
}
