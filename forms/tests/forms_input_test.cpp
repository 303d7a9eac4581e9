// Keyboard and mouse on forms: tab order, access keys, Default and Cancel,
// clicks on each control kind, disabled controls, text editing, two forms,
// the control menu and the end of the event loop.
#include "forms_fixture.h"

#include "platform/pc/input.h"
#include "platform/pc/keyboard.h"

namespace formstest {
namespace {

using forms::ControlKind;
using forms::EventCode;
using forms::PropertyCode;

// Main: row 2, column 3, 14 rows by 40; inner area from row 3, column 4.
class InputTest : public FormsTest {
protected:
    void SetUp() override {
        FormsTest::SetUp();
        main.layout = form_layout("Main", 2, 3, 14, 40);
        auto& c = main.layout.controls;
        c.push_back(control(1, "Check1", ControlKind::CheckBox, "&Alpha", 0, 1, 1, 15, 2));
        c.push_back(control(2, "Check2", ControlKind::CheckBox, "&Beta", 1, 1, 1, 15, 0));
        c.push_back(control(3, "Command1", ControlKind::CommandButton, "&Go", 4, 1, 3, 10, 3));
        c.push_back(control(4, "Command2", ControlKind::CommandButton, "&Quit", 4, 12, 3, 10, 4));
        c.push_back(control(5, "Text1", ControlKind::TextBox, "", 8, 1, 3, 20, 5));
        c.push_back(control(6, "Check3", ControlKind::CheckBox, "&4. Four", 2, 1, 1, 15, 1));
        c.push_back(control(7, "Label1", ControlKind::Label, "Label", 0, 20, 1, 10, 6));
        c[2].is_default = true;
        c[3].is_cancel = true;
        c[4].border_style = 1;
        for (int n : {1, 2, 3, 4, 6}) main.events.push_back({n, EventCode::Click, record(c[n - 1].name)});
    }
    forms::Form main;
};

TEST_F(InputTest, TabAndShiftTabFollowTabIndexOverUsableControls) {
    forms::SetProperty(main, 3, PropertyCode::Enabled, 0);   // Go: skipped
    pf::headless::keys(" ");                                  // Check2 (tab 0) has the focus first
    pf::headless::keys("\t \t \t ");                          // Check3, Check1, Quit
    pf::headless::ext(pf::scan::ShiftTab);
    pf::headless::ext(pf::scan::ShiftTab);
    pf::headless::keys(" ");                                  // back to Check3
    pf::headless::keys("\t\t\t\t ");                          // Check1, Quit, Text1, wraps to Check2
    EXPECT_EQ(run(main), 255);
    EXPECT_EQ(trace, (std::vector<std::string>{"Check2", "Check3", "Check1", "Command2", "Check3", "Check2"}));
}

TEST_F(InputTest, FocusIsHighlightedWithTheCursorInIt) {
    forms::Show(main);
    // Check2 at inner row 1, column 1: its box's mark sits at column 4 + 1 + 1.
    EXPECT_TRUE(pf::screen().cursor_visible());
    EXPECT_EQ(pf::screen().cursor_row(), 4);
    EXPECT_EQ(pf::screen().cursor_col(), 6);
    const pf::Cell focused = cell(4, 9), other = cell(3, 9);   // first caption letters
    EXPECT_EQ(focused.ch, 'B');
    EXPECT_EQ(other.ch, 'A');
    EXPECT_NE(focused.attr >> 4, other.attr >> 4);
}

TEST_F(InputTest, AccessKeysWithAltAndAloneOutsideTextBoxes) {
    pf::headless::alt('A');        // Check1 toggles
    pf::headless::keys("b");       // alone: Check2
    pf::headless::alt('4');        // Alt with a digit: "&4. Four"
    pf::headless::alt('G');        // presses Go, the focus stays on Check3
    pf::headless::keys("\t\t\t\t");  // Check1, Go, Quit, Text1
    pf::headless::keys("ab");      // typed into the text box, no access key
    pf::headless::alt('Q');        // Alt still works there
    EXPECT_EQ(run(main), 255);
    EXPECT_EQ(trace, (std::vector<std::string>{"Check1", "Check2", "Check3", "Command1", "Command2"}));
    EXPECT_EQ(forms::GetProperty(main, 1, PropertyCode::Value), 1);
    EXPECT_EQ(forms::GetText(main, 5, PropertyCode::Text), "ab");
}

TEST_F(InputTest, ASharedAccessKeyMovesTheFocusRoundItsHoldersAndPressesNone) {
    main.layout.controls[1].caption = "&Go on";   // Check2 shares G with the Go button
    forms::Show(main);                           // the focus starts on Check2
    pf::headless::alt('G');                      // on to Go, nothing pressed
    pf::headless::keys(" ");                     // Go
    pf::headless::alt('G');                      // round to Check2
    pf::headless::keys(" ");                     // Check2
    pf::headless::keys("g");                     // alone as well: on to Go
    pf::headless::keys(" ");
    EXPECT_EQ(run(main), 255);
    EXPECT_EQ(trace, (std::vector<std::string>{"Command1", "Check2", "Command1"}));

    // While one of them is disabled, the other holds the key alone: it acts.
    forms::ResetToolkit();
    pf::headless::reset();
    trace.clear();
    forms::SetProperty(main, 2, PropertyCode::Enabled, 0);
    pf::headless::alt('G');
    EXPECT_EQ(run(main), 255);
    EXPECT_EQ(trace, (std::vector<std::string>{"Command1"}));
}

TEST_F(InputTest, EnterPressesFocusedButtonElseDefaultAndEscTheCancelButton) {
    pf::headless::keys("\r");              // focus on Check2: the Default button
    pf::headless::keys("\t\t\t\t\r");      // focus on Quit: Quit itself
    pf::headless::keys("\x1b");            // Cancel button
    pf::headless::keys("\t\r");            // from Quit to the text box: Default again
    EXPECT_EQ(run(main), 255);
    EXPECT_EQ(trace, (std::vector<std::string>{"Command1", "Command2", "Command2", "Command1"}));
}

TEST_F(InputTest, SpaceTogglesCheckBoxAndPressesButton) {
    pf::headless::keys("  ");
    pf::headless::alt('G');   // pressed by its access key: the focus stays on Check2
    pf::headless::keys(" ");
    pf::headless::click(8, 7);
    pf::headless::keys(" ");  // pressed by the mouse: the focus is on Go
    EXPECT_EQ(run(main), 255);
    EXPECT_EQ(forms::GetProperty(main, 2, PropertyCode::Value), 1);
    EXPECT_EQ(trace, (std::vector<std::string>{"Check2", "Check2", "Command1", "Check2", "Command1", "Command1"}));
}

TEST_F(InputTest, MouseClicksEveryKindAndDisabledControlsTakeNoInput) {
    forms::SetProperty(main, 1, PropertyCode::Enabled, 0);
    pf::headless::click(3, 6);     // disabled Check1: nothing
    pf::headless::alt('A');        // nor its access key
    pf::headless::click(4, 12);    // Check2 by its caption
    pf::headless::click(8, 7);     // Go's face
    pf::headless::click(12, 10);   // the text box, then type there
    pf::headless::keys("x");
    pf::headless::click(3, 26);    // a label: nothing
    EXPECT_EQ(run(main), 255);
    EXPECT_EQ(trace, (std::vector<std::string>{"Check2", "Command1"}));
    EXPECT_EQ(forms::GetText(main, 5, PropertyCode::Text), "x");
    // A disabled control is drawn greyed.
    EXPECT_EQ(cell(3, 9).attr & 15, forms::ColorSchemeEntry(12));
}

TEST_F(InputTest, DisablingTheFocusedControlPassesTheFocusOn) {
    forms::Show(main);
    forms::SetProperty(main, 2, PropertyCode::Enabled, 0);   // Check2 had the focus
    pf::headless::keys(" ");
    EXPECT_EQ(run(main), 255);
    EXPECT_EQ(trace, (std::vector<std::string>{"Check3"}));
}

TEST_F(InputTest, TextBoxEditing) {
    struct Case {
        const char* name;
        std::vector<std::string> keys;
        const char* text;
    };
    const std::string bs = "\b", home = pf::kb::ext(pf::scan::Home), end = pf::kb::ext(pf::scan::End),
                      del = pf::kb::ext(pf::scan::Del), left = pf::kb::ext(pf::scan::Left);
    const Case cases[] = {
        {"typing", {"a", "b", "c"}, "abc"},
        {"backspace", {"a", "b", bs, "c"}, "ac"},
        {"backspace at start", {home, bs, "a"}, "a"},
        {"home and del", {"a", "b", home, del}, "b"},
        {"left and insert", {"a", "c", left, "b", end, "d"}, "abcd"},
        {"blank typed", {"a", " ", "b"}, "a b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        forms::ResetToolkit();
        pf::headless::reset();
        forms::SetFocus(main, "TEXT1");
        for (const std::string& k : c.keys) pf::headless::key(k);
        EXPECT_EQ(run(main), 255);
        EXPECT_EQ(forms::GetText(main, 5, PropertyCode::Text), c.text);
    }
}

TEST_F(InputTest, LongTextScrollsWithinTheField) {
    forms::SetFocus(main, 5);
    pf::headless::keys(std::string(30, 'x') + "yz");
    EXPECT_EQ(run(main), 255);
    // The field shows 18 cells: the last characters typed and the cursor after them.
    EXPECT_EQ(row(12).substr(6, 17), std::string(15, 'x') + "yz");
    EXPECT_EQ(pf::screen().cursor_col(), 6 + 17);
}

TEST_F(InputTest, SetFocusByNameIgnoresCase) {
    forms::Form* self = &main;
    main.events[3].handler = [self](std::int16_t) { forms::SetFocus(*self, "ChEcK3"); };   // Quit
    forms::Show(main);
    forms::SetFocus(main, "command2");
    pf::headless::keys("  ");
    EXPECT_EQ(run(main), 255);
    EXPECT_EQ(forms::GetProperty(main, 6, PropertyCode::Value), 1);
}

TEST_F(InputTest, SetFocusReachesTheFirstControlOfTheList) {
    // ControlNumber 1 stands first in the list, by number and by name.
    const struct {
        const char* how;
        void (*focus)(forms::Form&);
    } cases[] = {
        {"number", [](forms::Form& f) { forms::SetFocus(f, 1); }},
        {"name", [](forms::Form& f) { forms::SetFocus(f, "check1"); }},
    };
    for (const auto& c : cases) {
        forms::ResetToolkit();
        trace.clear();
        forms::Show(main);
        c.focus(main);
        pf::headless::keys(" ");
        EXPECT_EQ(run(main), 255) << c.how;
        EXPECT_EQ(trace, (std::vector<std::string>{"Check1"})) << c.how;
    }
}

TEST_F(InputTest, TheFirstClickAfterTheScreenCameBackActs) {
    main.events.insert(main.events.begin(), {3, EventCode::Click, record("Go", [] {
                                                 forms::HideScreen();
                                                 forms::ShowScreen();
                                             })});
    pf::headless::mouse(3, 6, true);   // down on Check1 ...
    pf::headless::alt('G');            // ... while Go runs a DOS program by its key
    pf::headless::mouse(3, 6, false);  // the release went to that program: nothing here
    pf::headless::click(8, 8);         // Go, inner row 4, column 1
    pf::headless::click(8, 8);
    EXPECT_EQ(run(main), 255);
    EXPECT_EQ(trace, (std::vector<std::string>{"Go", "/Go", "Go", "/Go", "Go", "/Go"}));
    EXPECT_EQ(forms::GetProperty(main, 1, PropertyCode::Value), 0);
}

// A button, box or option acts when the button comes up over the control it
// went down on: not on the press, not when the release is elsewhere.
TEST_F(InputTest, AClickActsOnTheReleaseOverTheControlItWentDownOn) {
    struct Case {
        const char* name;
        std::vector<pf::Event> reports;
        std::vector<std::string> trace;
    };
    const auto at = [](int row, int col, bool left) {
        pf::Event e;
        e.kind = pf::Event::Kind::Mouse;
        e.row = row;
        e.col = col;
        e.left = left;
        return e;
    };
    const Case cases[] = {
        {"down and up on Go", {at(8, 8, true), at(8, 8, false)}, {"Command1"}},
        {"down and up on another cell of Go", {at(8, 7, true), at(9, 12, false)}, {"Command1"}},
        {"down on Go, held", {at(8, 8, true), at(8, 9, true)}, {}},
        {"down on Go, up on Quit", {at(8, 8, true), at(8, 18, false)}, {}},
        {"down on Go, up outside the form", {at(8, 8, true), at(20, 60, false)}, {}},
        {"down on Check1, up on Check2", {at(3, 6, true), at(4, 6, false)}, {}},
        {"slid off Go and back", {at(8, 8, true), at(8, 18, true), at(8, 8, false)}, {"Command1"}},
        {"down outside, up on Go", {at(20, 60, true), at(8, 8, false)}, {}},
        {"a check box", {at(3, 6, true), at(3, 8, false)}, {"Check1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        forms::ResetToolkit();
        pf::headless::reset();
        trace.clear();
        for (const pf::Event& e : c.reports) pf::headless::mouse(e.row, e.col, e.left);
        EXPECT_EQ(run(main), 255);
        EXPECT_EQ(trace, c.trace);
    }
}

// A form that a key opens under the held button is not what it went down
// on: its button does not act on the release there.
TEST_F(InputTest, AReleaseOverAFormThatOpenedUnderThePressDoesNotAct) {
    forms::Form help;
    help.layout = form_layout("Help", 5, 3, 8, 20);   // its Exit lies over Go
    help.layout.controls.push_back(control(1, "Command1", ControlKind::CommandButton, "E&xit", 1, 1, 3, 12, 0));
    help.events.push_back({1, EventCode::Click, record("HelpExit")});
    forms::Form* h = &help;
    main.events.insert(main.events.begin(), {1, EventCode::Click, record("Help", [h] {
                                                 forms::LoadForm(*h);
                                                 forms::Show(*h);
                                             })});
    pf::headless::mouse(8, 8, true);    // down on Go ...
    pf::headless::alt('A');             // ... while a key opens the help form over it
    pf::headless::mouse(8, 8, false);   // up over the help form's Exit
    pf::headless::click(8, 8);          // a click of its own there acts
    EXPECT_EQ(run(main), 255);
    EXPECT_EQ(trace, (std::vector<std::string>{"Help", "/Help", "HelpExit"}));
}

TEST_F(InputTest, UnloadingTheLastFormEndsTheLoop) {
    forms::Form* self = &main;
    main.events.insert(main.events.begin(),
                       {4, EventCode::Click, [self](std::int16_t) { forms::UnloadForm(*self); }});
    pf::headless::keys("\x1b");
    pf::headless::keys("never read");
    EXPECT_EQ(run(main), 0);
    EXPECT_FALSE(forms::IsLoaded(main));
    EXPECT_FALSE(pf::headless::script_empty());
}

TEST_F(InputTest, ControlMenuCloseUnloadsTheForm) {
    main.layout.control_box = true;
    pf::headless::click(2, 5);    // the control box "[≡]" on the title bar
    pf::headless::keys("\x1b");   // the menu closes, nothing else
    pf::headless::click(2, 5);
    pf::headless::click(4, 6);    // "Close", the menu's one item
    EXPECT_EQ(run(main), 0);
    EXPECT_TRUE(trace.empty());
}

TEST_F(InputTest, ControlMenuIsOnlyOnFormsWithControlBox) {
    pf::headless::click(2, 5);
    pf::headless::click(4, 6);   // lands on Check2 instead
    EXPECT_EQ(run(main), 255);
    EXPECT_EQ(trace, (std::vector<std::string>{"Check2"}));
}

TEST_F(InputTest, TwoFormsBothTakeInput) {
    forms::Form help;
    help.layout = form_layout("Help", 4, 50, 8, 20);
    help.layout.control_box = true;
    help.layout.controls.push_back(control(1, "Command1", ControlKind::CommandButton, "E&xit", 1, 1, 3, 12, 0));
    help.layout.controls[0].is_cancel = true;
    forms::Form* h = &help;
    forms::Form* m = &main;
    help.events.push_back({1, EventCode::Click, record("HelpExit", [h, m] {
                               forms::UnloadForm(*h);
                               forms::SetFocus(*m, "COMMAND1");
                           })});
    main.events.insert(main.events.begin(), {1, EventCode::Click, record("Help", [h] {
                                                 forms::LoadForm(*h);
                                                 forms::Show(*h);
                                             })});
    pf::headless::alt('A');       // Help opens: the help form is in front with the focus
    pf::headless::click(4, 12);   // a click on the main form's Check2 still works
    pf::headless::ext(pf::scan::F6);  // the help form to the front
    pf::headless::alt('Q');       // an Alt key the help form lacks: the main form's Quit
    pf::headless::ext(pf::scan::F6);
    pf::headless::keys("\x1b");   // the help form's Cancel button
    pf::headless::keys(" ");      // focus on Go, set by the exit handler
    EXPECT_EQ(run(main), 255);
    EXPECT_EQ(trace, (std::vector<std::string>{"Help", "/Help", "Check2", "Command2", "HelpExit",
                                               "/HelpExit", "Command1"}));
    EXPECT_FALSE(forms::IsLoaded(help));
}

TEST_F(InputTest, ShowOfALoadedFormOnlyBringsItToTheFront) {
    int loads = 0;
    main.events.push_back({0, EventCode::Load, [&loads](std::int16_t) { ++loads; }});
    forms::LoadForm(main);
    forms::LoadForm(main);
    forms::Show(main);
    forms::Show(main);
    EXPECT_EQ(loads, 1);
}

TEST_F(InputTest, EndProgramEndsWithCodeZero) {
    main.events.insert(main.events.begin(), {4, EventCode::Click, [](std::int16_t) { forms::EndProgram(); }});
    pf::headless::keys("\x1b");
    EXPECT_EQ(run(main), 0);
    EXPECT_FALSE(forms::IsLoaded(main));
}

}  // namespace
}  // namespace formstest
