// Both programs run through their event loop: the focus after each button,
// the help forms, their buttons, Exit Help, Esc and the control menus.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "7QF30/fshell.h"
#include "7QGUI/gshell.h"
#include "platform/pc/keyboard.h"
#include "platform/pc/screen.h"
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
const Step kF6{Step::Key, pf::kb::ext(pf::scan::F6)};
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
        // F6 back to the main form, then Help again while the help form is
        // loaded: it comes to the front with the focus, so Esc is its Exit
        // Help, not the main form's Cancel.
        {"Help while loaded", {A('P'), kF6, A('P'), kEsc, kSpace}, {"CLS", go}},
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

// The user picks D: in the drive list (Shift-Tab twice from /DD reaches it);
// its Change rebuilds the line, and Enter on the closed list presses GO.
TEST_F(ProgramRun, SevenQGShellDriveListChangeRebuildsTheLine) {
    const Step back{Step::Key, pf::kb::ext(pf::scan::ShiftTab)};
    const Step f4{Step::Key, pf::kb::ext(pf::scan::F4)}, down{Step::Key, pf::kb::ext(pf::scan::Down)};
    Play(GShell_Main, {"pick D:", {back, back, f4, down, kEnter, kEnter}, {"CLS", "7QGUI D: [WORK] "}});
}

// GO pressed by its access key while the help form is in front: the focus
// goes to GO (the space presses it again) and the help form stays loaded.
TEST_F(ProgramRun, GoBesideTheHelpFormKeepsItLoaded) {
    const std::string go = "7QGUI A: ";
    Play(GShell_Main, {"GO beside the help form", {A('P'), A('O'), kSpace}, {"CLS", go, "CLS", go}});
    EXPECT_TRUE(forms::IsLoaded(GShell().form2));
}

TEST_F(ProgramRun, SevenQFShellButtonsAndFocus) {
    const RunCase cases[] = {
        // Ok by Enter leaves the focus on /S, so the space unticks it.
        {"Ok", {A('S'), kEnter, kSpace, kEnter}, {"CLS", "7QF A: /F /S ", "CLS", "7QF A: /F "}},
        {"Check disk", {A('I'), kSpace}, {"CLS", "CHKDSK A: ", "PAUSE", "CLS", "7QF A: /F "}},
        // A click on Boot disk (its access key is Drive B's too).
        {"Boot disk No", {C(13, 18), {Step::Key, "n"}, kSpace}, {"CLS", "7QF A: /F "}},
        // Drive B and Boot disk share B: Alt-B gives Drive B the focus, the
        // space chooses it.
        {"Drive B", {A('B'), kSpace, kEnter}, {"CLS", "7QF B: /F "}},
        {"Alt-B twice is on Boot disk", {A('B'), A('B'), kSpace, {Step::Key, "n"}, kEnter},
         {"CLS", "7QF A: /F "}},
        // Ok and Directory share O: Alt-O walks between them and runs neither.
        {"Alt-O thrice is on Ok", {A('O'), A('O'), A('O'), kSpace}, {"CLS", "7QF A: /F "}},
        {"Alt-O twice is on Directory", {A('O'), A('O'), kSpace}, {"CLS", "DIR A:  /P", "PAUSE"}},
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

// Tab from the first control walks every usable control of a form in its
// tab-index order and comes back to the first. Each step is compared with
// the cursor that SetFocus by name puts into the control.
class TabWalk : public fixture::ShellWorld {
protected:
    using Cursor = std::pair<int, int>;
    struct Walk {
        void (*init)();
        void (*main)();
        fe::ShellState& (*state)();
        bool help;   // the help form, opened by Alt-P
        Strings order;
    };

    static Cursor Now() { return {pf::screen().cursor_row(), pf::screen().cursor_col()}; }

    Cursor AfterTabs(const Walk& w, std::size_t tabs) {
        forms::ResetToolkit();
        if (w.help) hl::alt('P');
        for (std::size_t i = 0; i < tabs; ++i) hl::key("\t");
        try {
            w.main();
        } catch (const fixture::Ended&) {
        }
        return Now();
    }
    Cursor Focused(const Walk& w, const std::string& name) {
        forms::ResetToolkit();
        w.init();
        fe::ShellState& s = w.state();
        forms::LoadForm(s.form1);
        forms::Show(s.form1);
        if (w.help) fe::OpenHelp(s);
        forms::SetFocus(w.help ? s.form2 : s.form1, name);
        return Now();
    }
};

TEST_F(TabWalk, EveryFormInItsTabOrder) {
    // Check17 (/M) and 7QFSHELL's Check3 (/M) are disabled at start and skipped.
    const Walk walks[] = {
        {GShell_Init, GShell_Main, GShell, false,
         {"Check1", "Check2", "Check3", "Check4", "Check5", "Check6", "Check7", "Check8", "Check9", "Check10",
          "Check11", "Check12", "Check13", "Check15", "Check16", "Check18", "Check19", "Command1", "Command2",
          "Command3", "Command7", "Command4", "Command5", "Command6", "Drive1", "Text1"}},
        {FShell_Init, FShell_Main, FShell, false,
         {"Option1", "Check1", "Check2", "Check4", "Check5", "Check6", "Check7", "Check8", "Check9", "Command1",
          "Command2", "Command3", "Text1", "Command4", "Command5", "Command6", "Check10", "Check11", "Check12",
          "Check13", "Check14", "Command7"}},
        {GShell_Init, GShell_Main, GShell, true, {"Command1", "Command2", "Command3"}},
        {FShell_Init, FShell_Main, FShell, true, {"Command1", "Command2", "Command3"}},
    };
    for (const Walk& w : walks) {
        std::vector<Cursor> seen;
        for (std::size_t k = 0; k < w.order.size(); ++k) {
            const Cursor at = AfterTabs(w, k);
            EXPECT_EQ(at, Focused(w, w.order[k])) << w.order[0] << ": step " << k << " should be " << w.order[k];
            seen.push_back(at);
        }
        EXPECT_EQ(AfterTabs(w, w.order.size()), seen[0]) << w.order[0] << ": back to the first";
        std::sort(seen.begin(), seen.end());
        EXPECT_EQ(std::adjacent_find(seen.begin(), seen.end()), seen.end()) << "two steps on one cell";
    }
}

// Both main forms' Load makes the five screen-wide settings: among them the
// desktop filled with character 255 on blue.
TEST_F(ProgramRun, LoadMakesTheFiveScreenSettings) {
    const struct {
        int entry, value;
    } settings[] = {{5, 1}, {0, 11}, {4, 0}, {16, 8}, {7, 255}};
    for (auto main : {GShell_Main, FShell_Main}) {
        forms::ResetToolkit();
        try {
            main();
        } catch (const fixture::Ended&) {
        }
        for (const auto& s : settings) EXPECT_EQ(forms::ColorSchemeEntry(s.entry), s.value) << s.entry;
        const pf::Cell desktop = pf::screen().cell(0, 0);
        EXPECT_EQ(desktop.ch, 255);
        EXPECT_EQ(desktop.attr >> 4, 1);
    }
}

}  // namespace

namespace {

// Alt-F4 closes the form in front when it has a control box: 7QFSHELL's
// main form (the program ends), either help form (the main form stays, and
// so does its focus); 7QGSHELL's main form has none and stays.
TEST_F(ProgramRun, AltF4ClosesAFormThatHasAControlBox) {
    const Step alt_f4{Step::Key, pf::kb::ext(107)};
    const RunCase fshell[] = {
        {"main form", {alt_f4}, {}, 0},
        {"help form", {kTab, A('P'), alt_f4, kSpace, kEnter}, {"CLS", "7QF A: /DD /F "}},
    };
    for (const RunCase& c : fshell) Play(FShell_Main, c);
    EXPECT_FALSE(forms::IsLoaded(FShell().form2));
    const RunCase gshell[] = {
        {"main form without a control box", {alt_f4, A('D'), kEnter}, {"CLS", "7QGUI A: /DD "}},
        {"help form", {A('P'), alt_f4, A('D'), kEnter}, {"CLS", "7QGUI A: /DD "}},
    };
    for (const RunCase& c : gshell) Play(GShell_Main, c);
    EXPECT_FALSE(forms::IsLoaded(GShell().form2));
}

}  // namespace
