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
// The ControlNumber of the frame that holds all the switch boxes; their positions are counted
// inside it.
constexpr int kFrame1 = 3;

// The width of 74 is the row of six buttons, each 12 wide, plus two columns of border: 6 times 12
// is 72. The height works the same way, as the buttons start at 15, end at 18 and leave two of the
// 20 rows. Without a control box the form offers Command3 as its way out.
const fe::FormRow kForm1 = {.name = "Form1", .caption = "7QGUI Shell Version 1.0",
                            .top = 2, .left = 3, .height = 20, .width = 74,
                            .fore = 0, .back = 7, .border = 6, .control_box = false};

// A switch box's ControlNumber is the number in its name plus 3: Check1 is 4 and Check19 is 22.
// There is no Check14, and its place, 17, belongs to Command7, so from Check15 on the number in
// the caption is one less than in the name. The tab order follows the captions, with caption 14 at
// tab 13. The boxes form two columns of nine, at left 0 and 28, which with the border fill the
// frame's height of 11. Renumbering a box also means changing gshell.h, the switch table and the
// bare numbers in kQuickLocked.
const fe::ControlRow kControls[] = {
    {.number = 1, .name = "Drive1", .kind = ControlKind::DriveListBox,
     .top = 3, .left = 16, .height = 1, .width = 12, .tab = 25, .fore = 1, .flags = kTabStop},
    {.number = 2, .name = "Text1", .kind = ControlKind::TextBox,
     .top = 0, .left = 4, .height = 3, .width = 65, .tab = 26, .fore = 9, .flags = kTabStop, .border = 1},
    {.number = 3, .name = "Frame1", .kind = ControlKind::Frame, .caption = "Optional switches",
     .top = 4, .left = 14, .height = 11, .width = 58, .tab = 27, .fore = 0, .flags = kNoFlags},
    {.number = 4, .name = "Check1", .kind = kCheck, .container = kFrame1, .caption = "1. /D&D Double density",
     .top = 0, .left = 0, .height = 1, .width = 26, .tab = 0, .fore = 1, .flags = kTabStop},
    {.number = 5, .name = "Check2", .kind = kCheck, .container = kFrame1, .caption = "2. /D&H 1/3 or 2/3",
     .top = 1, .left = 0, .height = 1, .width = 22, .tab = 1, .fore = 1, .flags = kTabStop},
    {.number = 6, .name = "Check3", .kind = kCheck, .container = kFrame1,
     .caption = "3. /&ED Extended density ",
     .top = 2, .left = 0, .height = 1, .width = 27, .tab = 2, .fore = 1, .flags = kTabStop},
    {.number = 7, .name = "Check4", .kind = kCheck, .container = kFrame1, .caption = "&4. /T No. of tracks",
     .top = 3, .left = 0, .height = 1, .width = 23, .tab = 3, .fore = 5, .flags = kTabStop},
    {.number = 8, .name = "Check5", .kind = kCheck, .container = kFrame1,
     .caption = "&5. /R No. of root files",
     .top = 4, .left = 0, .height = 1, .width = 27, .tab = 4, .fore = 5, .flags = kTabStop},
    {.number = 9, .name = "Check6", .kind = kCheck, .container = kFrame1, .caption = "&6. /C Cluster size",
     .top = 5, .left = 0, .height = 1, .width = 24, .tab = 5, .fore = 5, .flags = kTabStop},
    {.number = 10, .name = "Check7", .kind = kCheck, .container = kFrame1, .caption = "7. /&S Sector size",
     .top = 6, .left = 0, .height = 1, .width = 24, .tab = 6, .fore = 5, .flags = kTabStop},
    {.number = 11, .name = "Check8", .kind = kCheck, .container = kFrame1, .caption = "8. /&F No. of FATs",
     .top = 7, .left = 0, .height = 1, .width = 24, .tab = 7, .fore = 5, .flags = kTabStop},
    {.number = 12, .name = "Check9", .kind = kCheck, .container = kFrame1, .caption = "9. /&N Verify off",
     .top = 8, .left = 0, .height = 1, .width = 24, .tab = 8, .fore = 4, .flags = kTabStop},
    {.number = 13, .name = "Check10", .kind = kCheck, .container = kFrame1, .caption = "10./&K No key pause",
     .top = 0, .left = 28, .height = 1, .width = 24, .tab = 9, .fore = 5, .flags = kTabStop},
    {.number = 14, .name = "Check11", .kind = kCheck, .container = kFrame1, .caption = "11./&Q Quick format",
     .top = 1, .left = 28, .height = 1, .width = 24, .tab = 10, .fore = 5, .flags = kTabStop},
    {.number = 15, .name = "Check12", .kind = kCheck, .container = kFrame1, .caption = "12./&L Volume label",
     .top = 2, .left = 28, .height = 1, .width = 24, .tab = 11, .fore = 5, .flags = kTabStop},
    {.number = 16, .name = "Check13", .kind = kCheck, .container = kFrame1, .caption = "13./&V Auto-sequence",
     .top = 3, .left = 28, .height = 1, .width = 27, .tab = 12, .fore = 5, .flags = kTabStop},
    {.number = 17, .name = "Command7", .kind = kButton, .caption = "&Test disk",
     .top = 15, .left = 24, .height = 3, .width = 12, .tab = 21, .fore = 0, .flags = kTabStop},
    {.number = 18, .name = "Check15", .kind = kCheck, .container = kFrame1,
     .caption = "14./&B Force track size",
     .top = 4, .left = 28, .height = 1, .width = 27, .tab = 13, .fore = 4, .flags = kTabStop},
    {.number = 19, .name = "Check16", .kind = kCheck, .container = kFrame1,
     .caption = "15./&G Set anti-FIFO gap",
     .top = 5, .left = 28, .height = 1, .width = 27, .tab = 14, .fore = 4, .flags = kTabStop},
    {.number = 20, .name = "Check17", .kind = kCheck, .container = kFrame1,
     .caption = "16./&M No of HD tracks",
     .top = 6, .left = 28, .height = 1, .width = 27, .tab = 15, .fore = 4, .flags = kTabStop},
    {.number = 21, .name = "Check18", .kind = kCheck, .container = kFrame1,
     .caption = "17./&X Set track shift",
     .top = 7, .left = 28, .height = 1, .width = 27, .tab = 16, .fore = 4, .flags = kTabStop},
    {.number = 22, .name = "Check19", .kind = kCheck, .container = kFrame1,
     .caption = "18./&Y Set cylinder shift",
     .top = 8, .left = 28, .height = 1, .width = 28, .tab = 17, .fore = 4, .flags = kTabStop},
    {.number = 23, .name = "Command1", .kind = kButton, .caption = "G&O",
     .top = 8, .left = 0, .height = 3, .width = 12, .tab = 18, .fore = 0, .flags = kDefault | kTabStop},
    {.number = 24, .name = "Command2", .kind = kButton, .caption = "&Reset",
     .top = 15, .left = 0, .height = 3, .width = 12, .tab = 19, .fore = 0, .flags = kTabStop},
    {.number = 25, .name = "Command3", .kind = kButton, .caption = "C&ancel",
     .top = 15, .left = 12, .height = 3, .width = 12, .tab = 20, .fore = 0, .flags = kCancel | kTabStop},
    {.number = 26, .name = "Label1", .kind = ControlKind::Label, .caption = "Selected drive:",
     .top = 3, .left = 1, .height = 1, .width = 16, .tab = 28, .fore = 1, .flags = kNoFlags},
    {.number = 27, .name = "Command4", .kind = kButton, .caption = "&Check disk",
     .top = 15, .left = 36, .height = 3, .width = 12, .tab = 22, .fore = 0, .flags = kTabStop},
    {.number = 28, .name = "Command5", .kind = kButton, .caption = "D&ir",
     .top = 15, .left = 48, .height = 3, .width = 12, .tab = 23, .fore = 0, .flags = kTabStop},
    {.number = 29, .name = "Command6", .kind = kButton, .caption = "Hel&p",
     .top = 15, .left = 60, .height = 3, .width = 12, .tab = 24, .fore = 0, .flags = kTabStop},
    {.number = 30, .name = "Label2", .kind = ControlKind::Label,
     .caption = "Written and made by 7Q shells project",
     .top = 3, .left = 32, .height = 1, .width = 39, .tab = 29, .fore = 8, .flags = kNoFlags},
};

// The buttons' Click handlers; the switch boxes are bound from the switch table.
const fe::ButtonBinding kButtons[] = {
    {gshell::kCommand7, GShell_Command7_Click}, {gshell::kCommand1, GShell_Command1_Click},
    {gshell::kCommand2, GShell_Command2_Click}, {gshell::kCommand3, GShell_Command3_Click},
    {gshell::kCommand4, GShell_Command4_Click}, {gshell::kCommand5, GShell_Command5_Click},
    {gshell::kCommand6, GShell_Command6_Click},
};

}  // namespace

// One record for the whole program, made on the first call and kept until exit. Each handler
// fetches it by this call, since the callbacks carry no state of their own.
fe::ShellState& GShell() {
    static fe::ShellState state;
    return state;
}

// Must run before the form is shown, because it fills the record through which form1 is reached.
// It makes the forms and registers the handlers; the first drive is read later, by
// GShell_Form1_Load.
void GShell_Init() {
    // The drive event passes an index, but GShell_Drive1_Change takes no argument, so a lambda
    // drops it. The lambda captures nothing and can therefore serve as a plain function pointer.
    // The event is Change, as the drive comes from a list box here, not from option buttons. The
    // help form is made while this setup is being built, ahead of InitShell. The slot count must
    // stay above every slot in the switch table, because the handlers index SwitchSlots with a
    // row's slot and do not check it.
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
    // The contents are moved out, so setup must not be used after this call. The button table is
    // static and outlives it.
    fe::InitShell(GShell(), std::move(setup));
}

// Marked noreturn in gshell.h, so RunStartupForm has to keep control until the program ends, as it
// does when Command3 calls EndProgram. Any clean-up therefore belongs in a handler and not after
// the last line here.
void GShell_Main() {
    // Comes first, since the next line passes on the form1 that this call makes.
    GShell_Init();
    forms::RunStartupForm(GShell().form1);
}
