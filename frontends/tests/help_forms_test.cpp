// Both programs run through their event loop: the focus after each button,
// the help forms, their buttons, Exit Help, Esc and the control menus.
#include <string>
#include <vector>

#include "7QF30/fshell.h"
#include "7QGUI/gshell.h"
#include "shell_fixture.h"

namespace {

using Strings = std::vector<std::string>;
namespace hl = pf::headless;

// A scripted step: a key text, an Alt key, or a click.
struct Step {
    enum Kind { Key, Alt, Click } kind;
    std::string key;
    int row = 0, col = 0;
};
Step A(char letter) { return {Step::Alt, std::string(1, letter)}; }
Step C(int row, int col) { return {Step::Click, "", row, col}; }
const Step kSpace{Step::Key, " "}, kEsc{Step::Key, "\x1b"}, kTab{Step::Key, "\t"}, kEnter{Step::Key, "\r"};

struct RunCase {
    const char* name;
    std::vector<Step> steps;
    Strings commands;
    int code = 255;   // 255: still waiting for a key when the script ran out
};

// The control boxes: one cell right of each form's top-left corner.
const Step kCloseGShellHelp[] = {C(1, 2), kEnter};
const Step kCloseFShellMain[] = {C(1, 11), kEnter};
const Step kCloseFShellHelp[] = {C(2, 3), kEnter};

class ProgramRun : public fixture::ShellWorld {
protected:
    void Play(void (*main)(), const RunCase& c) {
        ForgetCommands();
        forms::ResetToolkit();
        for (const Step& s : c.steps) {
            if (s.kind == Step::Key) hl::key(s.key);
            if (s.kind == Step::Alt) hl::alt(s.key[0]);
            if (s.kind == Step::Click) hl::click(s.row, s.col);
        }
        int code = -1;
        try {
            main();
        } catch (const fixture::Ended& e) {
            code = e.code;
        }
        EXPECT_EQ(code, c.code) << c.name;
        EXPECT_EQ(Commands(), c.commands) << c.name;
    }
};

std::vector<Step> Join(std::initializer_list<std::vector<Step>> parts) {
    std::vector<Step> all;
    for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

TEST_F(ProgramRun, SevenQGShellButtonsLeaveTheFocusOnGo) {
    // A space after the button presses whatever holds the focus.
    const std::string go = "7QGUI A: ";
    const RunCase cases[] = {
        {"GO by Enter", {A('D'), kEnter, kSpace}, {"CLS", "7QGUI A: /DD ", "CLS", "7QGUI A: /DD "}},
        {"Check disk", {A('C'), kSpace}, {"CLS", "CHKDSK A:", "PAUSE", "CLS", go}},
        {"Dir", {A('I'), kSpace}, {"CLS", "DIR A:/P", "PAUSE", "CLS", go}},
        {"Test disk", {A('T'), kSpace}, {"CLS", "7QGUI A: /TEST", "PAUSE", "CLS", go}},
        {"Reset", {A('D'), A('R'), kSpace}, {"CLS", go}},
        {"Cancel", {A('A')}, {}, 0},
        {"Esc", {kEsc}, {}, 0},
    };
    for (const RunCase& c : cases) Play(GShell_Main, c);
}

TEST_F(ProgramRun, SevenQGShellHelpForm) {
    const std::string go = "7QGUI A: ";
    const RunCase cases[] = {
        {"Read 7Q info, Exit Help", {A('P'), kSpace, kSpace, kSpace}, {"CLS", "7Q-INFO", "CLS", go}},
        {"Shell docs, Esc", {A('P'), kTab, kSpace, kEsc, kSpace}, {"CLS", "7QG1HLP", "CLS", go}},
        {"Help twice", {A('P'), kEsc, A('P'), kEsc, kSpace}, {"CLS", go}},
        // A click on Check disk of the main form, beside the help form.
        {"main form's button while help is open", {A('P'), C(19, 45), kSpace},
         {"CLS", "CHKDSK A:", "PAUSE", "CLS", go}},
        // The control menu closes the help form and leaves the focus on /DD:
        // the space ticks it, Enter presses GO.
        {"control menu", Join({{A('P')}, {std::begin(kCloseGShellHelp), std::end(kCloseGShellHelp)},
                               {kSpace, kEnter}}),
         {"CLS", "7QGUI A: /DD "}},
    };
    for (const RunCase& c : cases) Play(GShell_Main, c);
}

TEST_F(ProgramRun, SevenQFShellButtonsAndFocus) {
    const RunCase cases[] = {
        // Ok by Enter leaves the focus on /S, so the space unticks it.
        {"Ok", {A('S'), kEnter, kSpace, kEnter}, {"CLS", "7QF A: /F /S ", "CLS", "7QF A: /F "}},
        {"Check disk", {A('I'), kSpace}, {"CLS", "CHKDSK A: ", "PAUSE", "CLS", "7QF A: /F "}},
        // A click on Boot disk (its access key is Drive B's too).
        {"Boot disk No", {C(13, 18), {Step::Key, "n"}, kSpace}, {"CLS", "7QF A: /F "}},
        {"Drive B", {A('B'), kEnter}, {"CLS", "7QF B: /F "}},
        {"Exit", {A('X')}, {}, 0},
        {"control menu closes the program", {std::begin(kCloseFShellMain), std::end(kCloseFShellMain)}, {}, 0},
    };
    for (const RunCase& c : cases) Play(FShell_Main, c);
}

TEST_F(ProgramRun, SevenQFShellHelpForm) {
    const std::string ok = "7QF A: /F ";
    const RunCase cases[] = {
        {"Read 7Q Info", {A('P'), A('R'), kSpace, kSpace}, {"CLS", "7Q-INFO", "CLS", ok}},
        {"Shell docs, Esc", {A('P'), A('E'), kEsc, kSpace}, {"CLS", "7QF12HLP", "CLS", ok}},
        // The focus stays on /DD: the space ticks it, Enter presses Ok.
        {"control menu", Join({{kTab, A('P')}, {std::begin(kCloseFShellHelp), std::end(kCloseFShellHelp)},
                               {kSpace, kEnter}}),
         {"CLS", "7QF A: /DD /F "}},
        // With the main form closed, Exit Help ends the program.
        {"main form closed first",
         Join({{A('P')}, {std::begin(kCloseFShellMain), std::end(kCloseFShellMain)}, {kEsc}}), {}, 0},
    };
    for (const RunCase& c : cases) Play(FShell_Main, c);
}

}  // namespace
