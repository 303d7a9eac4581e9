/*
 * Builds the help form and binds its three buttons to their handlers. Both program buttons go
 * through RunFromHelp, which returns the focus to the exit button.
 */
#include "help_form.h"

namespace fe {

namespace {

constexpr std::string_view kPackageInfoProgram = "7Q-INFO";

void RunFromHelp(ShellState& s, std::string_view program, int exit_button) {
    RunHelpProgram(program);
    forms::SetFocus(s.form2, exit_button);
}

}  // namespace

forms::Form MakeHelpForm(ShellState& s, const HelpFormPlan& plan) {
    using forms::EventCode;
    // The handlers outlive the plan, so they capture copies. The program name is a view, and its
    // text must last as long as the form.
    const int exit_button = plan.exit_button;
    const std::string_view docs = plan.docs_program;
    forms::EventTable events = {
        {plan.package_button, EventCode::Click,
         [&s, exit_button](std::int16_t) { RunFromHelp(s, kPackageInfoProgram, exit_button); }},
        {plan.docs_button, EventCode::Click,
         [&s, exit_button, docs](std::int16_t) { RunFromHelp(s, docs, exit_button); }},
        {exit_button, EventCode::Click, [&s](std::int16_t) { ExitHelp(s); }},
    };
    return forms::Form{MakeLayout(plan.form, plan.controls), std::move(events)};
}

}  // namespace fe
