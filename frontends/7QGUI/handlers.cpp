// The handlers of 7QGSHELL's main form.
#include <array>

#include "7QGUI/gshell.h"
#include "prompts.h"

namespace {

using fe::SwitchEntry;

// The boxes /Q locks, in the order it clears and disables them.
constexpr std::array kQuickLocked = {7, 9, 10, 18, 19, 20, 21, 22};

// The result of FindSwitch is not checked, so a box passed in must have a row in the switch table.
// That holds for each number in kQuickLocked.
const SwitchEntry& Entry(int box) { return *fe::FindSwitch(GShell_Switches(), box); }

// Changes whether the boxes can be used, not their values or the shared slot.
void SetOtherDensity(fe::ShellState& s, const SwitchEntry& e, bool enabled) {
    for (const SwitchEntry& other : GShell_Switches())
        if (other.group == fe::ExclusionGroup::Density && other.box != e.box)
            fe::SetEnabled(s, other.box, enabled);
}

// One shared slot; the member that stands disables the other two. /DH
// also opens /M, and clearing it clears and closes /M.
void DensityClick(const SwitchEntry& e) {
    fe::ShellState& s = GShell();
    // Box 5, /DH, is the one density that has to do with /M.
    bool opens_m = e.box == gshell::kCheck2;
    if (fe::IsTicked(s, e.box)) {
        s.SwitchSlots[e.slot] = e.text;
        if (opens_m) fe::SetEnabled(s, gshell::kCheck17, true);
        SetOtherDensity(s, e, false);
    } else {
        s.SwitchSlots[e.slot].clear();
        if (opens_m) {
            // Unticked before it is disabled, so /M does not stay ticked in a box that the user
            // cannot reach.
            fe::SetValue(s, gshell::kCheck17, 0);
            fe::SetEnabled(s, gshell::kCheck17, false);
        }
        SetOtherDensity(s, e, true);
    }
    GShell_BuildCommandLine();
}

void QuickClick(const SwitchEntry& e) {
    fe::ShellState& s = GShell();
    if (fe::IsTicked(s, e.box)) {
        s.SwitchSlots[e.slot] = e.text;
        // All the slots are emptied before the first box is unticked. Unticking can run a Click
        // that rebuilds the line, and that line must not show switches that /Q has shut out.
        for (int box : kQuickLocked) s.SwitchSlots[Entry(box).slot].clear();
        for (int box : kQuickLocked) {
            fe::SetValue(s, box, 0);
            fe::SetEnabled(s, box, false);
        }
    } else {
        // The values typed for the locked switches are gone by now, so clearing /Q does not bring
        // them back.
        s.SwitchSlots[e.slot].clear();
        for (int box : kQuickLocked) fe::SetEnabled(s, box, true);
    }
    GShell_BuildCommandLine();
}

}  // namespace

// The density boxes and /Q act on other boxes as well, so they are taken out before the general
// handling by kind.
void GShell_Switch_Click(const SwitchEntry& e) {
    if (e.group == fe::ExclusionGroup::Density) return DensityClick(e);
    if (e.box == gshell::kCheck11) return QuickClick(e);
    fe::SwitchKindClick(GShell(), e);
}

void GShell_Form1_Load() {
    fe::ApplyColorScheme();
    // Reads the drive first, so the line shown at the start already names it.
    GShell_Drive1_Change();
    // No density is chosen yet, so /M starts closed until /DH opens it.
    fe::SetValue(GShell(), gshell::kCheck17, 0);
    fe::SetEnabled(GShell(), gshell::kCheck17, false);
}

void GShell_Drive1_Change() {
    fe::ShellState& s = GShell();
    s.DriveText = forms::GetText(s.form1, gshell::kDrive1, forms::PropertyCode::Drive);
    GShell_BuildCommandLine();
}

void GShell_BuildCommandLine() {
    fe::ShellState& s = GShell();
    // The drive text comes straight from the list box, so the space after it is added here.
    std::string line = "7QGUI " + s.DriveText + " " + fe::JoinSlots(s.SwitchSlots);
    forms::SetText(s.form1, gshell::kText1, forms::PropertyCode::Text, line);
}

void GShell_ResetSwitches() {
    fe::ShellState& s = GShell();
    fe::UntickSwitchBoxes(s);
    fe::SetEnabled(s, gshell::kCheck17, false);
    s.DriveText.clear();
    // Emptied after the unticking, so nothing a Click wrote on the way survives.
    for (std::string& slot : s.SwitchSlots) slot.clear();
    // Reads the drive back into DriveText, cleared just above, and rebuilds the line, so the
    // caller need not do so.
    GShell_Drive1_Change();
}

void GShell_Command1_Click() {
    fe::ShellState& s = GShell();
    // Takes the line from Text1, so edits made there are run.
    fe::RunAndFocus(s, {forms::GetText(s.form1, gshell::kText1, forms::PropertyCode::Text)}, false);
}

void GShell_Command2_Click() {
    GShell_ResetSwitches();
    fe::FocusRunButton(GShell());
}

void GShell_Command3_Click() { forms::EndProgram(); }

void GShell_Command4_Click() { fe::RunAndFocus(GShell(), {"CHKDSK " + GShell().DriveText}, true); }

// DOS accepts /P directly after the drive, as in DIR A:/P.
void GShell_Command5_Click() { fe::RunAndFocus(GShell(), {"DIR " + GShell().DriveText + "/P"}, true); }

void GShell_Command6_Click() { fe::OpenHelp(GShell()); }

void GShell_Command7_Click() {
    fe::ShellState& s = GShell();
    // Takes the drive and slot 0 alone; the other sixteen slots play no part in the test.
    fe::RunAndFocus(s, {"7QGUI " + s.DriveText + s.SwitchSlots[0] + " /TEST"}, true);
}
