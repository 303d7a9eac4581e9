// Form2 of 7QFSHELL: the notice about the package, its information program
// and the front-end's own help program.
#include "7QF30/fshell.h"
#include "help_form.h"

namespace {

using forms::ControlKind;
using fe::kCancel;
using fe::kNoFlags;
using fe::kTabStop;

// ControlNumbers of this form, counted apart from those of Form1: Command1 is 2 here but 11 there.
constexpr int kCommand1 = 2;   // E&xit Help
// The rows named Command2 and Command3 below.
constexpr int kPackageButton = 5, kDocsButton = 6;

// Two rows of the height go to the border: the last label starts at 17 and is 3 high, so it ends
// at 20 of 22.
const fe::FormRow kForm2 = {.name = "Form2", .caption = "7QF Shell 1.2",
                            .top = 2, .left = 2, .height = 22, .width = 32,
                            .fore = 0, .back = 7, .border = 2, .control_box = true};

// Command1 has tab 0 though it is neither the first row nor the top button, so the tab order
// starts at the exit, and kCancel ties it to Escape as well. The three buttons are 3 high and
// stacked without a gap at 6, 9 and 12, so a taller one would push down all that follows it.
const fe::ControlRow kControls[] = {
    {.number = 1, .name = "Label1", .kind = ControlKind::Label,
     .caption = "7Q must be memory resident to provide support for the new diskettes. "
                "Read the 7Q documentation for full information.",
     .top = 1, .left = 1, .height = 5, .width = 27, .tab = 5, .fore = 0, .flags = kNoFlags},
    {.number = 2, .name = "Command1", .kind = ControlKind::CommandButton, .caption = "E&xit Help",
     .top = 12, .left = 2, .height = 3, .width = 25, .tab = 0, .fore = 0, .flags = kCancel | kTabStop},
    {.number = 3, .name = "Label11", .kind = ControlKind::Label, .caption = "7QF Shell: 7Q shells project",
     .top = 15, .left = 1, .height = 1, .width = 28, .tab = 1, .fore = 8, .flags = kNoFlags},
    {.number = 4, .name = "Label12", .kind = ControlKind::Label,
     .caption = "7QF Shell, written and made by the 7Q shells project",
     .top = 17, .left = 0, .height = 3, .width = 30, .tab = 2, .fore = 8, .flags = kNoFlags},
    {.number = 5, .name = "Command2", .kind = ControlKind::CommandButton, .caption = "&Read 7Q Info",
     .top = 6, .left = 2, .height = 3, .width = 25, .tab = 3, .fore = 0, .flags = kTabStop},
    {.number = 6, .name = "Command3", .kind = ControlKind::CommandButton, .caption = "R&ead 7QF Shell docs",
     .top = 9, .left = 2, .height = 3, .width = 25, .tab = 4, .fore = 0, .flags = kTabStop},
};

}  // namespace

// Called from FShell_Init while the setup is still being put together, so the record passed on is
// not yet filled by InitShell. The three button numbers must match rows of kControls, as they are
// how the shared code tells the buttons' roles apart.
forms::Form FShell_MakeForm2() {
    return fe::MakeHelpForm(FShell(), {.form = kForm2,
                                       .controls = kControls,
                                       .package_button = kPackageButton,
                                       .docs_button = kDocsButton,
                                       .exit_button = kCommand1,
                                       .docs_program = "7QF12HLP"});
}
