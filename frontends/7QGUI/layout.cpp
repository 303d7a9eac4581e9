// Form1 of 7QGSHELL as data.
#include "7QGUI/gshell.h"
#include "layout.h"

namespace {

using forms::ControlKind;
using fe::kCancel;
using fe::kDefault;
using fe::kNoFlags;
using fe::kTabStop;

constexpr ControlKind kCheck = ControlKind::CheckBox;
constexpr ControlKind kButton = ControlKind::CommandButton;
constexpr int kFrame1 = 3;

const fe::FormRow kForm1 = {"Form1", "7QGUI Shell Version 1.0", 2, 3, 20, 74, 0, 7, 6, false};

const fe::ControlRow kControls[] = {
    {1, "Drive1", ControlKind::DriveListBox, 0, "", 3, 16, 1, 12, 25, 1, kTabStop},
    {2, "Text1", ControlKind::TextBox, 0, "", 0, 4, 3, 65, 26, 9, kTabStop, 1},
    {3, "Frame1", ControlKind::Frame, 0, "Optional switches", 4, 14, 11, 58, 27, 0, kNoFlags},
    {4, "Check1", kCheck, kFrame1, "1. /D&D Double density", 0, 0, 1, 26, 0, 1, kTabStop},
    {5, "Check2", kCheck, kFrame1, "2. /D&H 1/3 or 2/3", 1, 0, 1, 22, 1, 1, kTabStop},
    {6, "Check3", kCheck, kFrame1, "3. /&ED Extended density ", 2, 0, 1, 27, 2, 1, kTabStop},
    {7, "Check4", kCheck, kFrame1, "&4. /T No. of tracks", 3, 0, 1, 23, 3, 5, kTabStop},
    {8, "Check5", kCheck, kFrame1, "&5. /R No. of root files", 4, 0, 1, 27, 4, 5, kTabStop},
    {9, "Check6", kCheck, kFrame1, "&6. /C Cluster size", 5, 0, 1, 24, 5, 5, kTabStop},
    {10, "Check7", kCheck, kFrame1, "7. /&S Sector size", 6, 0, 1, 24, 6, 5, kTabStop},
    {11, "Check8", kCheck, kFrame1, "8. /&F No. of FATs", 7, 0, 1, 24, 7, 5, kTabStop},
    {12, "Check9", kCheck, kFrame1, "9. /&N Verify off", 8, 0, 1, 24, 8, 4, kTabStop},
    {13, "Check10", kCheck, kFrame1, "10./&K No key pause", 0, 28, 1, 24, 9, 5, kTabStop},
    {14, "Check11", kCheck, kFrame1, "11./&Q Quick format", 1, 28, 1, 24, 10, 5, kTabStop},
    {15, "Check12", kCheck, kFrame1, "12./&L Volume label", 2, 28, 1, 24, 11, 5, kTabStop},
    {16, "Check13", kCheck, kFrame1, "13./&V Auto-sequence", 3, 28, 1, 27, 12, 5, kTabStop},
    {17, "Command7", kButton, 0, "&Test disk", 15, 24, 3, 12, 21, 0, kTabStop},
    {18, "Check15", kCheck, kFrame1, "14./&B Force track size", 4, 28, 1, 27, 13, 4, kTabStop},
    {19, "Check16", kCheck, kFrame1, "15./&G Set anti-FIFO gap", 5, 28, 1, 27, 14, 4, kTabStop},
    {20, "Check17", kCheck, kFrame1, "16./&M No of HD tracks", 6, 28, 1, 27, 15, 4, kTabStop},
    {21, "Check18", kCheck, kFrame1, "17./&X Set track shift", 7, 28, 1, 27, 16, 4, kTabStop},
    {22, "Check19", kCheck, kFrame1, "18./&Y Set cylinder shift", 8, 28, 1, 28, 17, 4, kTabStop},
    {23, "Command1", kButton, 0, "G&O", 8, 0, 3, 12, 18, 0, kDefault | kTabStop},
    {24, "Command2", kButton, 0, "&Reset", 15, 0, 3, 12, 19, 0, kTabStop},
    {25, "Command3", kButton, 0, "C&ancel", 15, 12, 3, 12, 20, 0, kCancel | kTabStop},
    {26, "Label1", ControlKind::Label, 0, "Selected drive:", 3, 1, 1, 16, 28, 1, kNoFlags},
    {27, "Command4", kButton, 0, "&Check disk", 15, 36, 3, 12, 22, 0, kTabStop},
    {28, "Command5", kButton, 0, "D&ir", 15, 48, 3, 12, 23, 0, kTabStop},
    {29, "Command6", kButton, 0, "Hel&p", 15, 60, 3, 12, 24, 0, kTabStop},
    {30, "Label2", ControlKind::Label, 0, "Written and made by 7Q shells project", 3, 32, 1, 39, 29, 8,
     kNoFlags},
};

// The buttons' Click handlers; the switch boxes are bound from the switch table.
const fe::ButtonBinding kButtons[] = {
    {gshell::kCommand7, GShell_Command7_Click}, {gshell::kCommand1, GShell_Command1_Click},
    {gshell::kCommand2, GShell_Command2_Click}, {gshell::kCommand3, GShell_Command3_Click},
    {gshell::kCommand4, GShell_Command4_Click}, {gshell::kCommand5, GShell_Command5_Click},
    {gshell::kCommand6, GShell_Command6_Click},
};

}  // namespace

fe::ShellState& GShell() {
    static fe::ShellState state;
    return state;
}

void GShell_Init() {
    fe::ShellSetup setup{
        .layout = fe::MakeLayout(kForm1, kControls),
        .switches = GShell_Switches(),
        .load = GShell_Form1_Load,
        .switch_click = GShell_Switch_Click,
        .buttons = kButtons,
        .drive_event = {gshell::kDrive1, forms::EventCode::Change, [](std::int16_t) { GShell_Drive1_Change(); }},
        .help_form = GShell_MakeForm2(),
        .slot_count = gshell::kSlotCount,
        .build = GShell_BuildCommandLine,
        .label_partner_run = false,
    };
    fe::InitShell(GShell(), std::move(setup));
}

void GShell_Main() {
    GShell_Init();
    forms::RunStartupForm(GShell().form1);
}
