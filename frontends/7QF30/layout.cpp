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
// The ControlNumber of the Frame1 row below. A row that names it as container has its top and left
// counted inside the frame, so the /HD box at 0, 0 does not collide with Text1 at the top of the
// form.
constexpr int kFrame1 = 14;

// The size has to hold the rows below: the lowest button starts at 18 and is 3 high, so it ends at
// 21, which leaves two of the 23 rows for the border.
const fe::FormRow kForm1 = {.name = "Form1", .caption = "7QF Shell 1.2 for 7Q ver 3.0",
                            .top = 1, .left = 10, .height = 23, .width = 63,
                            .fore = 11, .back = 7, .border = 2, .control_box = true};

// Handlers and the switch table find a control by .number, not by name or row order, so a
// renumbered row needs the same change in fshell.h and switches.cpp. Number 1 stands twice, as a
// control array told apart by .index; value -1 on index 0 makes Drive A the one selected at the
// start. The switch boxes are placed in the order of their slots, not of their numbers: box 19,
// /HD, is at top 0 and box 23, /Z, at top 13. These fourteen rows and the border fill the frame's
// height of 16. An ampersand marks the access key of a caption.
const fe::ControlRow kControls[] = {
    {.number = 1, .name = "Option1", .kind = kOption, .caption = "Drive &A",
     .top = 3, .left = 2, .height = 1, .width = 12, .tab = 0, .fore = 0, .flags = kTabStop,
     .value = -1, .index = 0},
    {.number = 1, .name = "Option1", .kind = kOption, .caption = "Drive &B",
     .top = 4, .left = 2, .height = 1, .width = 12, .tab = 1, .fore = 0, .flags = kNoFlags, .index = 1},
    {.number = 2, .name = "Check1", .kind = kCheck, .container = kFrame1,
     .caption = "/&DD Format double density diskettes",
     .top = 1, .left = 0, .height = 1, .width = 40, .tab = 2, .fore = 9, .flags = kTabStop},
    {.number = 3, .name = "Check2", .kind = kCheck, .container = kFrame1,
     .caption = "/&F  Fast and secure diskettes",
     .top = 3, .left = 0, .height = 1, .width = 33, .tab = 3, .fore = 9, .flags = kTabStop},
    {.number = 4, .name = "Check3", .kind = kCheck, .container = kFrame1,
     .caption = "/&M  Format to maximum capacity",
     .top = 4, .left = 0, .height = 1, .width = 35, .tab = 4, .fore = 12, .flags = kTabStop},
    {.number = 5, .name = "Check4", .kind = kCheck, .container = kFrame1,
     .caption = "/&ED Format 3.5 ED (2.88M) diskettes",
     .top = 2, .left = 0, .height = 1, .width = 40, .tab = 5, .fore = 9, .flags = kTabStop},
    {.number = 6, .name = "Check5", .kind = kCheck, .container = kFrame1,
     .caption = "/&N  Do NOT verify diskettes",
     .top = 5, .left = 0, .height = 1, .width = 31, .tab = 6, .fore = 12, .flags = kTabStop},
    {.number = 7, .name = "Check6", .kind = kCheck, .container = kFrame1, .caption = "/&T  Set no. of tracks",
     .top = 8, .left = 0, .height = 1, .width = 31, .tab = 7, .fore = 9, .flags = kTabStop},
    {.number = 8, .name = "Check7", .kind = kCheck, .container = kFrame1,
     .caption = "/&R  Set no. of root directory entries",
     .top = 9, .left = 0, .height = 1, .width = 41, .tab = 8, .fore = 9, .flags = kTabStop},
    {.number = 9, .name = "Check8", .kind = kCheck, .container = kFrame1, .caption = "/&S  No sound effects",
     .top = 10, .left = 0, .height = 1, .width = 24, .tab = 9, .fore = 9, .flags = kTabStop},
    {.number = 10, .name = "Check9", .kind = kCheck, .container = kFrame1, .caption = "/&K  No initial pause",
     .top = 11, .left = 0, .height = 1, .width = 25, .tab = 10, .fore = 9, .flags = kTabStop},
    {.number = 11, .name = "Command1", .kind = kButton, .caption = "&Ok",
     .top = 6, .left = 2, .height = 3, .width = 12, .tab = 11, .fore = 0, .flags = kDefault | kTabStop},
    {.number = 12, .name = "Command2", .kind = kButton, .caption = "&Clear",
     .top = 14, .left = 2, .height = 3, .width = 12, .tab = 12, .fore = 0, .flags = kTabStop},
    {.number = 13, .name = "Command3", .kind = kButton, .caption = "E&xit",
     .top = 18, .left = 2, .height = 3, .width = 12, .tab = 13, .fore = 0, .flags = kCancel | kTabStop},
    {.number = 14, .name = "Frame1", .kind = ControlKind::Frame,
     .top = 4, .left = 16, .height = 16, .width = 43, .tab = 15, .fore = 0, .flags = kNoFlags},
    {.number = 15, .name = "Text1", .kind = ControlKind::TextBox,
     .top = 0, .left = 2, .height = 3, .width = 57, .tab = 14, .fore = 1, .flags = kTabStop, .border = 1},
    {.number = 16, .name = "Command4", .kind = kButton, .caption = "Hel&p",
     .top = 3, .left = 52, .height = 1, .width = 7, .tab = 16, .fore = 0, .flags = kTabStop},
    {.number = 17, .name = "Command5", .kind = kButton, .caption = "Direct&ory",
     .top = 3, .left = 26, .height = 1, .width = 12, .tab = 17, .fore = 0, .flags = kTabStop},
    {.number = 18, .name = "Command6", .kind = kButton, .caption = "Check d&isk",
     .top = 3, .left = 39, .height = 1, .width = 12, .tab = 18, .fore = 0, .flags = kTabStop},
    {.number = 19, .name = "Check10", .kind = kCheck, .container = kFrame1,
     .caption = "/&HD Format high density diskettes",
     .top = 0, .left = 0, .height = 1, .width = 38, .tab = 19, .fore = 9, .flags = kTabStop},
    {.number = 20, .name = "Check11", .kind = kCheck, .container = kFrame1,
     .caption = "/&L  Set diskette volume label",
     .top = 6, .left = 0, .height = 1, .width = 36, .tab = 20, .fore = 9, .flags = kTabStop},
    {.number = 21, .name = "Check12", .kind = kCheck, .container = kFrame1,
     .caption = "/&V  Automatic sequencing of labels",
     .top = 7, .left = 0, .height = 1, .width = 38, .tab = 21, .fore = 9, .flags = kTabStop},
    {.number = 22, .name = "Check13", .kind = kCheck, .container = kFrame1,
     .caption = "/&J  No end pause after formatting",
     .top = 12, .left = 0, .height = 1, .width = 38, .tab = 22, .fore = 9, .flags = kTabStop},
    {.number = 23, .name = "Check14", .kind = kCheck, .container = kFrame1,
     .caption = "/&Z  Turn LED flashing off",
     .top = 13, .left = 0, .height = 1, .width = 38, .tab = 23, .fore = 9, .flags = kTabStop},
    {.number = 24, .name = "Command7", .kind = kButton, .caption = "&Boot disk",
     .top = 10, .left = 2, .height = 3, .width = 12, .tab = 24, .fore = 0, .flags = kTabStop},
    {.number = 25, .name = "Label1", .kind = ControlKind::Label, .caption = "7QF Shell: 7Q shells project",
     .top = 20, .left = 31, .height = 1, .width = 28, .tab = 25, .fore = 8, .flags = kNoFlags},
};

// The buttons' Click handlers; the switch boxes are bound from the switch table.
const fe::ButtonBinding kButtons[] = {
    {fshell::kCommand1, FShell_Command1_Click}, {fshell::kCommand2, FShell_Command2_Click},
    {fshell::kCommand3, FShell_Command3_Click}, {fshell::kCommand4, FShell_Command4_Click},
    {fshell::kCommand5, FShell_Command5_Click}, {fshell::kCommand6, FShell_Command6_Click},
    {fshell::kCommand7, FShell_Command7_Click},
};

}  // namespace

// The handlers take no state argument, so each reaches the record through this call. It is made on
// the first call and lives until the program ends, which keeps references to it valid throughout.
fe::ShellState& FShell() {
    static fe::ShellState state;
    return state;
}

// Gathers what is particular to this front-end, namely its tables, handlers and help form, and
// hands it to the shared engine. It has to run before the form is shown, as form1 is reached
// through the record that it fills.
void FShell_Init() {
    // The handlers are passed here as pointers and not called. FShell_MakeForm2 is called while
    // setup is being built, so it gets the record before InitShell has filled it and cannot count
    // on anything InitShell puts there. The slot count has to exceed the highest slot in the
    // switch table: the slots run from 0 to 13, so it is 14. A new switch with a slot of its own
    // needs both changed, since the handlers index SwitchSlots without a check.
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
    // Setup is given up here and must not be read afterwards. The button and switch tables have
    // static storage, so they outlast it.
    fe::InitShell(FShell(), std::move(setup));
}

// Declared noreturn, so control must never come back from RunStartupForm. The program ends from
// inside the form's event handling, for instance when Command3 calls EndProgram; code placed after
// the last call would not run.
void FShell_Main() {
    FShell_Init();
    forms::RunStartupForm(FShell().form1);
}
