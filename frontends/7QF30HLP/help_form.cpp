// Form2 of 7QFSHELL: the notice about the package, its information program
// and the front-end's own help program.
#include "7QF30/fshell.h"
#include "help_form.h"

namespace {

using forms::ControlKind;
using fe::kCancel;
using fe::kNoFlags;
using fe::kTabStop;

constexpr int kCommand1 = 2;   // E&xit Help
constexpr int kPackageButton = 5, kDocsButton = 6;

const fe::FormRow kForm2 = {"Form2", "7QF Shell 1.2", 2, 2, 22, 32, 0, 7, 2, true};

const fe::ControlRow kControls[] = {
    {1, "Label1", ControlKind::Label, 0,
     "7Q must be memory resident to provide support for the new diskettes. Read the 7Q documentation "
     "for full information.",
     1, 1, 5, 27, 5, 0, kNoFlags},
    {2, "Command1", ControlKind::CommandButton, 0, "E&xit Help", 12, 2, 3, 25, 0, 0, kCancel | kTabStop},
    {3, "Label11", ControlKind::Label, 0, "7QF Shell: 7Q shells project", 15, 1, 1, 28, 1, 8, kNoFlags},
    {4, "Label12", ControlKind::Label, 0, "7QF Shell, written and made by the 7Q shells project",
     17, 0, 3, 30, 2, 8, kNoFlags},
    {5, "Command2", ControlKind::CommandButton, 0, "&Read 7Q Info", 6, 2, 3, 25, 3, 0, kTabStop},
    {6, "Command3", ControlKind::CommandButton, 0, "R&ead 7QF Shell docs", 9, 2, 3, 25, 4, 0, kTabStop},
};

}  // namespace

forms::Form FShell_MakeForm2() {
    return fe::MakeHelpForm(FShell(), {.form = kForm2,
                                       .controls = kControls,
                                       .package_button = kPackageButton,
                                       .docs_button = kDocsButton,
                                       .exit_button = kCommand1,
                                       .docs_program = "7QF12HLP"});
}
