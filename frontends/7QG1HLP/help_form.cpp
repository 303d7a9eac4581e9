// Form2 of 7QGSHELL: the help form with the package's information program
// and the front-end's own help program.
#include "7QGUI/gshell.h"
#include "help_form.h"

namespace {

using forms::ControlKind;
using fe::kCancel;
using fe::kNoFlags;
using fe::kTabStop;

// The exit is the last row here, and its number is not the one in its name: Command3 is control 8.
constexpr int kCommand3 = 8;   // E&xit Help
// These two do match the names Command1 and Command2.
constexpr int kPackageButton = 1, kDocsButton = 2;
// Containers are given by ControlNumber, so a label may name a frame whose row comes later in the
// table, as Label1 and Label2 do with Frame1.
constexpr int kFrame1 = 5, kFrame2 = 6;

// The height of 23 is used up: the exit button starts at 18 and ends at 21, and the border takes
// the other two rows. The frames, 22 wide, likewise fill the width of 24.
const fe::FormRow kForm2 = {.name = "Form2", .caption = "7QGUI Shell 1.0",
                            .top = 1, .left = 1, .height = 23, .width = 24,
                            .fore = 0, .back = 7, .border = 1, .control_box = true};

// The parts are stacked without gaps: two buttons end at 7, the first frame runs from 7 to 13, the
// second from 13 to 18, and the exit button follows. A change to one height moves every part below
// it. Labels inside a frame count their top and left from that frame, which is why two of them can
// both stand at 0, 0.
const fe::ControlRow kControls[] = {
    {.number = 1, .name = "Command1", .kind = ControlKind::CommandButton, .caption = "Read 7Q info",
     .top = 1, .left = 1, .height = 3, .width = 19, .tab = 0, .fore = 0, .flags = kTabStop},
    {.number = 2, .name = "Command2", .kind = ControlKind::CommandButton, .caption = "7Q GUI Shell docs",
     .top = 4, .left = 1, .height = 3, .width = 19, .tab = 1, .fore = 0, .flags = kTabStop},
    {.number = 3, .name = "Label1", .kind = ControlKind::Label, .container = kFrame1,
     .caption = "7Q BRAMLOCK Shell version 1.0",
     .top = 0, .left = 0, .height = 2, .width = 18, .tab = 4, .fore = 0, .flags = kNoFlags},
    {.number = 4, .name = "Label2", .kind = ControlKind::Label, .container = kFrame1,
     .caption = "7Q shells project",
     .top = 3, .left = 0, .height = 1, .width = 18, .tab = 5, .fore = 0, .flags = kNoFlags},
    {.number = 5, .name = "Frame1", .kind = ControlKind::Frame, .caption = "About",
     .top = 7, .left = 0, .height = 6, .width = 22, .tab = 2, .fore = 0, .flags = kNoFlags},
    {.number = 6, .name = "Frame2", .kind = ControlKind::Frame, .caption = "7Q, 7QF and 7QGUI",
     .top = 13, .left = 0, .height = 5, .width = 22, .tab = 6, .fore = 0, .flags = kNoFlags},
    {.number = 7, .name = "Label3", .kind = ControlKind::Label, .container = kFrame2,
     .caption = "7QGUI Shell: written and made by the 7Q shells project",
     .top = 0, .left = 0, .height = 3, .width = 20, .tab = 7, .fore = 0, .flags = kNoFlags},
    {.number = 8, .name = "Command3", .kind = ControlKind::CommandButton, .caption = "E&xit Help",
     .top = 18, .left = 5, .height = 3, .width = 12, .tab = 3, .fore = 0, .flags = kCancel | kTabStop},
};

}  // namespace

// GShell_Init calls this before InitShell runs, so the form is made with a record that is not
// filled yet. The button numbers have to agree with the rows above, or a role would be bound to
// the wrong control.
forms::Form GShell_MakeForm2() {
    return fe::MakeHelpForm(GShell(), {.form = kForm2,
                                       .controls = kControls,
                                       .package_button = kPackageButton,
                                       .docs_button = kDocsButton,
                                       .exit_button = kCommand3,
                                       .docs_program = "7QG1HLP"});
}
