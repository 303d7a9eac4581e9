// Form1 of 7QFSHELL as data.
#include "7QF30/fshell.h"
#include "layout.h"

namespace {

using forms::ControlKind;
using fe::kCancel;
using fe::kDefault;
using fe::kNoFlags;
using fe::kTabStop;

constexpr ControlKind kCheck = ControlKind::CheckBox;
constexpr ControlKind kButton = ControlKind::CommandButton;
constexpr ControlKind kOption = ControlKind::OptionButton;
constexpr int kFrame1 = 14;

const fe::FormRow kForm1 = {"Form1", "7QF Shell 1.2 for 7Q ver 3.0", 1, 10, 23, 63, 11, 7, 2, true};

const fe::ControlRow kControls[] = {
    {1, "Option1", kOption, 0, "Drive &A", 3, 2, 1, 12, 0, 0, kTabStop, 0, -1, 0},
    {1, "Option1", kOption, 0, "Drive &B", 4, 2, 1, 12, 1, 0, kNoFlags, 0, 0, 1},
    {2, "Check1", kCheck, kFrame1, "/&DD Format double density diskettes", 1, 0, 1, 40, 2, 9, kTabStop},
    {3, "Check2", kCheck, kFrame1, "/&F  Fast and secure diskettes", 3, 0, 1, 33, 3, 9, kTabStop},
    {4, "Check3", kCheck, kFrame1, "/&M  Format to maximum capacity", 4, 0, 1, 35, 4, 12, kTabStop},
    {5, "Check4", kCheck, kFrame1, "/&ED Format 3.5 ED (2.88M) diskettes", 2, 0, 1, 40, 5, 9, kTabStop},
    {6, "Check5", kCheck, kFrame1, "/&N  Do NOT verify diskettes", 5, 0, 1, 31, 6, 12, kTabStop},
    {7, "Check6", kCheck, kFrame1, "/&T  Set no. of tracks", 8, 0, 1, 31, 7, 9, kTabStop},
    {8, "Check7", kCheck, kFrame1, "/&R  Set no. of root directory entries", 9, 0, 1, 41, 8, 9, kTabStop},
    {9, "Check8", kCheck, kFrame1, "/&S  No sound effects", 10, 0, 1, 24, 9, 9, kTabStop},
    {10, "Check9", kCheck, kFrame1, "/&K  No initial pause", 11, 0, 1, 25, 10, 9, kTabStop},
    {11, "Command1", kButton, 0, "&Ok", 6, 2, 3, 12, 11, 0, kDefault | kTabStop},
    {12, "Command2", kButton, 0, "&Clear", 14, 2, 3, 12, 12, 0, kTabStop},
    {13, "Command3", kButton, 0, "E&xit", 18, 2, 3, 12, 13, 0, kCancel | kTabStop},
    {14, "Frame1", ControlKind::Frame, 0, "", 4, 16, 16, 43, 15, 0, kNoFlags},
    {15, "Text1", ControlKind::TextBox, 0, "", 0, 2, 3, 57, 14, 1, kTabStop, 1},
    {16, "Command4", kButton, 0, "Hel&p", 3, 52, 1, 7, 16, 0, kTabStop},
    {17, "Command5", kButton, 0, "Direct&ory", 3, 26, 1, 12, 17, 0, kTabStop},
    {18, "Command6", kButton, 0, "Check d&isk", 3, 39, 1, 12, 18, 0, kTabStop},
    {19, "Check10", kCheck, kFrame1, "/&HD Format high density diskettes", 0, 0, 1, 38, 19, 9, kTabStop},
    {20, "Check11", kCheck, kFrame1, "/&L  Set diskette volume label", 6, 0, 1, 36, 20, 9, kTabStop},
    {21, "Check12", kCheck, kFrame1, "/&V  Automatic sequencing of labels", 7, 0, 1, 38, 21, 9, kTabStop},
    {22, "Check13", kCheck, kFrame1, "/&J  No end pause after formatting", 12, 0, 1, 38, 22, 9, kTabStop},
    {23, "Check14", kCheck, kFrame1, "/&Z  Turn LED flashing off", 13, 0, 1, 38, 23, 9, kTabStop},
    {24, "Command7", kButton, 0, "&Boot disk", 10, 2, 3, 12, 24, 0, kTabStop},
    {25, "Label1", ControlKind::Label, 0, "7QF Shell: 7Q shells project", 20, 31, 1, 28, 25, 8, kNoFlags},
};

// The buttons' Click handlers; the switch boxes are bound from the switch table.
const fe::ButtonBinding kButtons[] = {
    {fshell::kCommand1, FShell_Command1_Click}, {fshell::kCommand2, FShell_Command2_Click},
    {fshell::kCommand3, FShell_Command3_Click}, {fshell::kCommand4, FShell_Command4_Click},
    {fshell::kCommand5, FShell_Command5_Click}, {fshell::kCommand6, FShell_Command6_Click},
    {fshell::kCommand7, FShell_Command7_Click},
};

}  // namespace

fe::ShellState& FShell() {
    static fe::ShellState state;
    return state;
}

void FShell_Init() {
    fe::ShellSetup setup{
        .layout = fe::MakeLayout(kForm1, kControls),
        .switches = FShell_Switches(),
        .load = FShell_Form1_Load,
        .switch_click = FShell_Switch_Click,
        .buttons = kButtons,
        .drive_event = {fshell::kOption1, forms::EventCode::Click, FShell_Option1_Click},
        .help_form = FShell_MakeForm2(),
        .slot_count = fshell::kSlotCount,
        .build = FShell_BuildCommandLine,
        .label_partner_run = true,
    };
    fe::InitShell(FShell(), std::move(setup));
}

void FShell_Main() {
    FShell_Init();
    forms::RunStartupForm(FShell().form1);
}
