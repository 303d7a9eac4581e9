// A small forms program for the toolkit's end-to-end test: one form with a
// check box and a Cancel button that ends the program.
#include "forms/forms.h"
#include "platform/host/host.h"

namespace {

forms::ControlLayout control(int number, forms::ControlKind kind, const char* caption, int top, int height,
                             int width) {
    forms::ControlLayout c;
    c.number = number;
    // The name depends on the kind alone, so a second control of one kind would repeat it.
    c.name = kind == forms::ControlKind::CheckBox ? "Check1" : "Command1";
    c.kind = kind;
    c.caption = caption;
    c.top = top;
    c.left = 2;
    c.height = height;
    c.width = width;
    // Numbers start at 1 and the tab order at 0.
    c.tab_index = number - 1;
    return c;
}

forms::Form demo_form() {
    forms::Form form;
    forms::FormLayout& f = form.layout;
    f.name = "Form1";
    f.caption = "Forms demo";
    f.top = 2;
    f.left = 10;
    f.height = 10;
    f.width = 40;
    f.controls = {control(1, forms::ControlKind::CheckBox, "&Tick me", 1, 1, 20),
                  control(2, forms::ControlKind::CommandButton, "E&xit", 4, 3, 10)};
    f.controls[0].fore_color = 1;
    f.controls[1].is_cancel = true;
    // The 2 is the Exit button's control number, not its index in the list, which is 1.
    form.events = {{2, forms::EventCode::Click, [](std::int16_t) { forms::EndProgram(); }}};
    return form;
}

}  // namespace

int main(int argc, char** argv) {
    pf::start(pf::Place::Alternate, argc, argv);
    // Static storage keeps the form alive until the process exits, even when a handler ends the
    // program before this function returns.
    static forms::Form form = demo_form();
    forms::RunStartupForm(form);
}
