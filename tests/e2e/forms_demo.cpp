// A small forms program for the toolkit's end-to-end test: one form with a
// check box and a Cancel button that ends the program.
#include "forms/forms.h"
#include "platform/system.h"

namespace {

forms::Form demo_form() {
    forms::Form form;
    forms::FormLayout& f = form.layout;
    f.name = "Form1";
    f.caption = "Forms demo";
    f.top = 2;
    f.left = 10;
    f.height = 10;
    f.width = 40;
    forms::ControlLayout check;
    check.number = 1;
    check.name = "Check1";
    check.kind = forms::ControlKind::CheckBox;
    check.caption = "&Tick me";
    check.top = 1;
    check.left = 2;
    check.width = 20;
    check.fore_color = 1;
    forms::ControlLayout quit = check;
    quit.number = 2;
    quit.name = "Command1";
    quit.kind = forms::ControlKind::CommandButton;
    quit.caption = "E&xit";
    quit.top = 4;
    quit.height = 3;
    quit.width = 10;
    quit.tab_index = 1;
    quit.is_cancel = true;
    quit.fore_color = 0;
    f.controls = {check, quit};
    form.events = {{2, forms::EventCode::Click, [](std::int16_t) { forms::EndProgram(); }}};
    return form;
}

}  // namespace

int main(int argc, char** argv) {
    pf::start(pf::Place::Alternate, argc, argv);
    static forms::Form form = demo_form();
    forms::RunStartupForm(form);
}
