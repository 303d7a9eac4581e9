// The help form of a front-end: its layout and its three buttons, which run
// the package's information program, run the front-end's own help program,
// and leave the help.
#pragma once

#include <span>
#include <string_view>

#include "engine.h"
#include "layout.h"

namespace fe {

struct HelpFormPlan {
    FormRow form;
    std::span<const ControlRow> controls;
    int package_button;             // runs "7Q-INFO"
    int docs_button;                // runs docs_program
    int exit_button;                // Exit Help; the focus comes back here after either program
    std::string_view docs_program;
};

// The help form of the program whose state record is s.
forms::Form MakeHelpForm(ShellState& s, const HelpFormPlan& plan);

}  // namespace fe
