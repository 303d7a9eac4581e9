// Form2 of 7QGSHELL: the help form with the package's information program
// and the front-end's own help program.
#include "7QGUI/gshell.h"
#include "help_form.h"

namespace {

using forms::ControlKind;
using fe::kCancel;
using fe::kNoFlags;
using fe::kTabStop;

constexpr int kCommand3 = 8;   // E&xit Help
constexpr int kPackageButton = 1, kDocsButton = 2;
constexpr int kFrame1 = 5, kFrame2 = 6;

const fe::FormRow kForm2 = {"Form2", "7QGUI Shell 1.0", 1, 1, 23, 24, 0, 7, 1, true};

const fe::ControlRow kControls[] = {
    {1, "Command1", ControlKind::CommandButton, 0, "Read 7Q info", 1, 1, 3, 19, 0, 0, kTabStop},
    {2, "Command2", ControlKind::CommandButton, 0, "7Q GUI Shell docs", 4, 1, 3, 19, 1, 0, kTabStop},
    {3, "Label1", ControlKind::Label, kFrame1, "7Q BRAMLOCK Shell version 1.0", 0, 0, 2, 18, 4, 0, kNoFlags},
    {4, "Label2", ControlKind::Label, kFrame1, "7Q shells project", 3, 0, 1, 18, 5, 0, kNoFlags},
    {5, "Frame1", ControlKind::Frame, 0, "About", 7, 0, 6, 22, 2, 0, kNoFlags},
    {6, "Frame2", ControlKind::Frame, 0, "7Q, 7QF and 7QGUI", 13, 0, 5, 22, 6, 0, kNoFlags},
    {7, "Label3", ControlKind::Label, kFrame2, "7QGUI Shell: written and made by the 7Q shells project", 0, 0,
     3, 20, 7, 0, kNoFlags},
    {8, "Command3", ControlKind::CommandButton, 0, "E&xit Help", 18, 5, 3, 12, 3, 0, kCancel | kTabStop},
};

}  // namespace

forms::Form GShell_MakeForm2() {
    return fe::MakeHelpForm(GShell(), {.form = kForm2,
                                       .controls = kControls,
                                       .package_button = kPackageButton,
                                       .docs_button = kDocsButton,
                                       .exit_button = kCommand3,
                                       .docs_program = "7QG1HLP"});
}
