// Raised events: Value set from a handler runs the Click at once, nested;
// option groups; the Load event and the loading of a named form.
#include "forms_fixture.h"

#include "platform/pc/keyboard.h"

namespace formstest {
namespace {

using forms::ControlKind;
using forms::EventCode;
using forms::PropertyCode;

// Checks the order in which handlers run by comparing one shared trace of strings, filled from two
// sides. Handlers add a mark when they start, and a closing one if they have inner work, while
// set() brackets the property changes it makes, so nesting shows as entries inside entries. Some
// tests call the toolkit directly; others queue keys and clicks first and then let run() consume
// them, where 255 means that the script ran out. Setup steps that raise events themselves need a
// trace.clear() before the part under test.
class EventsTest : public FormsTest {
protected:
    void SetUp() override {
        FormsTest::SetUp();
        form.layout = form_layout("Form1", 1, 1, 16, 50);
        auto& c = form.layout.controls;
        c.push_back(control(1, "Option1", ControlKind::OptionButton, "Drive &A", 0, 1, 1, 12, 0));
        c.push_back(control(1, "Option1", ControlKind::OptionButton, "Drive &B", 1, 1, 1, 12, 1));
        // Subscripts are positions in the vector, not control numbers. The two Option1 buttons
        // share number 1 and fill slots 0 and 1, told apart by index, so from slot 2 on position
        // and number agree: c[6] is control 6. Another control added in between would shift this.
        c[0].index = 0;
        c[0].value = -1;
        c[1].index = 1;
        // The Tab tests choose this button to show that the chosen member of a group takes the
        // focus even though it is no tab stop itself.
        c[1].tab_stop = false;
        c.push_back(control(2, "Check1", ControlKind::CheckBox, "&One", 3, 1, 1, 12, 2));
        c.push_back(control(3, "Check2", ControlKind::CheckBox, "&Two", 4, 1, 1, 12, 3));
        c.push_back(control(4, "Check3", ControlKind::CheckBox, "T&hree", 5, 1, 1, 12, 4));
        c.push_back(control(5, "Frame1", ControlKind::Frame, "Group", 7, 1, 5, 20, 5));
        c.push_back(control(6, "Option2", ControlKind::OptionButton, "&Left", 0, 0, 1, 10, 6));
        c.push_back(control(7, "Option3", ControlKind::OptionButton, "&Right", 1, 0, 1, 10, 7));
        c[6].container = 5;
        c[7].container = 5;
        c[6].value = -1;
        c.push_back(control(8, "Command1", ControlKind::CommandButton, "&Go", 12, 1, 1, 8, 8));
        // Check1, Check2 and Check3 form a chain: Check1's handler always sets control 3 to 1, and
        // Check2's copies its own new value to control 4. Check3 and the options have no inner
        // work, so they leave no closing "/" mark.
        form.events = {
            {1, EventCode::Click, record("Option1")},
            {2, EventCode::Click, record("Check1", [this] { set(3, 1); })},
            {3, EventCode::Click, record("Check2", [this] { set(4, value(3)); })},
            {4, EventCode::Click, record("Check3")},
            {6, EventCode::Click, record("Option2")},
            {7, EventCode::Click, record("Option3")},
        };
    }
    // Whatever stands between "set" and "after" ran before SetProperty returned. The index is left
    // out of the trace, so both Option1 buttons show as "set 1=".
    void set(int control, int v, int index = -1) {
        trace.push_back("set " + std::to_string(control) + "=" + std::to_string(v));
        forms::SetProperty(form, control, PropertyCode::Value, v, index);
        trace.push_back("after " + std::to_string(control));
    }
    // Reading loads the form if it isn't loaded yet, which can itself run a Load handler.
    int value(int control, int index = -1) { return forms::GetProperty(form, control, PropertyCode::Value, index); }
    forms::Form form;
};

TEST_F(EventsTest, CheckBoxValueRaisesItsClickNestedBeforeTheNextStatement) {
    forms::LoadForm(form);
    set(2, 1);
    EXPECT_EQ(trace, (std::vector<std::string>{"set 2=1", "Check1", "set 3=1", "Check2", "set 4=1", "Check3",
                                               "after 4", "/Check2", "after 3", "/Check1", "after 2"}));
}

TEST_F(EventsTest, SameValueRaisesNothing) {
    forms::LoadForm(form);
    set(4, 0);
    set(3, 1);   // Check2 then sets Check3 to 1
    // Drops the entries of the first round, where both boxes really changed.
    trace.clear();
    set(3, 1);
    set(4, 1);
    EXPECT_EQ(trace, (std::vector<std::string>{"set 3=1", "after 3", "set 4=1", "after 4"}));
}

TEST_F(EventsTest, ClearingATickedBoxRunsItsHandlerOnce) {
    forms::LoadForm(form);
    set(4, 1);
    trace.clear();
    set(4, 0);
    EXPECT_EQ(trace, (std::vector<std::string>{"set 4=0", "Check3", "after 4"}));
    EXPECT_EQ(value(4), 0);
}

TEST_F(EventsTest, OptionButtonSetToMinusOneBecomesTheChosenOneOfItsContainer) {
    forms::LoadForm(form);
    set(1, -1, 1);
    // The button that loses the choice is cleared without a Click of its own: the trace holds only
    // "Option1[1]".
    EXPECT_EQ(value(1, 0), 0);
    EXPECT_EQ(value(1, 1), -1);
    // The frame's group is another group: untouched.
    EXPECT_EQ(value(6), -1);
    set(7, -1);
    EXPECT_EQ(value(6), 0);
    EXPECT_EQ(value(1, 1), -1);
    EXPECT_EQ(trace, (std::vector<std::string>{"set 1=-1", "Option1[1]", "after 1", "set 7=-1", "Option3",
                                               "after 7"}));
}

TEST_F(EventsTest, ChosenOptionOrZeroDoesNothing) {
    forms::LoadForm(form);
    set(1, -1, 0);
    set(1, 0, 0);
    set(1, 0, 1);
    // Writing 0 to the chosen button doesn't clear it, so the group keeps its choice.
    EXPECT_EQ(value(1, 0), -1);
    EXPECT_EQ(trace, (std::vector<std::string>{"set 1=-1", "after 1", "set 1=0", "after 1", "set 1=0", "after 1"}));
}

TEST_F(EventsTest, UserOnOptionGroups) {
    pf::headless::click(3, 4);                 // "Drive &B"'s mark
    pf::headless::click(3, 4);                 // chosen already: no Click
    pf::headless::alt('B');                    // nor by its access key
    pf::headless::keys(" ");                   // nor the space bar
    pf::headless::ext(pf::scan::Up);           // arrows move within the group and choose
    pf::headless::ext(pf::scan::Up);           // and wrap
    pf::headless::alt('R');
    EXPECT_EQ(run(form), 255);
    // Four entries for seven inputs: the first click, the two Up keys and Alt-R each change a
    // choice; the second click, Alt-B and the space bar hit a button already chosen.
    EXPECT_EQ(trace, (std::vector<std::string>{"Option1[1]", "Option1[0]", "Option1[1]", "Option3"}));
    EXPECT_EQ(value(1, 1), -1);
    EXPECT_EQ(value(7), -1);
    EXPECT_EQ(value(6), 0);
}

TEST_F(EventsTest, TabLandsOnTheChosenOptionOfAGroup) {
    forms::LoadForm(form);
    forms::SetProperty(form, 1, PropertyCode::Value, -1, 1);
    // Choosing "Drive &B" above has raised its Click; without this, trace[0] would be that entry.
    trace.clear();
    forms::SetFocus(form, "Check1");
    pf::headless::ext(pf::scan::ShiftTab);   // into the drive group: its chosen member "Drive &B"
    pf::headless::ext(pf::scan::Down);       // wraps to "Drive &A"
    pf::headless::keys("\t ");               // from the group on to Check1
    EXPECT_EQ(run(form), 255);
    // Down tells where Shift-Tab landed: from "Drive &B" it wraps to index 0, while from "Drive
    // &A" it would have given "Option1[1]". Only the first two entries are compared, as Check1's
    // handler goes on to add its chain.
    EXPECT_EQ(trace[0], "Option1[0]");
    EXPECT_EQ(trace[1], "Check1");
}

TEST_F(EventsTest, ShiftTabLeavesAGroupWhoseChosenMemberHasNoTabStop) {
    forms::LoadForm(form);
    forms::SetProperty(form, 1, PropertyCode::Value, -1, 1);
    trace.clear();
    forms::SetFocus(form, "Check1");
    pf::headless::ext(pf::scan::ShiftTab);   // "Drive &B"
    pf::headless::ext(pf::scan::ShiftTab);   // out of the group: wraps to Command1
    pf::headless::ext(pf::scan::ShiftTab);   // the frame's group: its chosen "&Left"
    pf::headless::ext(pf::scan::Down);       // chooses "&Right"
    EXPECT_EQ(run(form), 255);
    // A focus stuck in the drive group would show up here as an "Option1" entry from the Down key.
    EXPECT_EQ(trace, (std::vector<std::string>{"Option3"}));
}

TEST_F(EventsTest, NoEventsWhileTheControlsAreMadeAndLoadRunsInsideLoading) {
    // Changes the layout, so it must come before LoadForm, which makes the controls from it.
    form.layout.controls[2].value = 1;   // Check1 starts ticked: no Click for it
    form.events.push_back({0, EventCode::Load, record("Load", [this] {
                               EXPECT_TRUE(forms::IsLoaded(form));
                               set(4, 1);
                           })});
    forms::LoadForm(form);
    EXPECT_EQ(trace, (std::vector<std::string>{"Load", "set 4=1", "Check3", "after 4", "/Load"}));
    EXPECT_EQ(value(2), 1);
    EXPECT_EQ(forms::GetProperty(form, 0, PropertyCode::Visible), 0);   // loaded, not shown
}

TEST_F(EventsTest, NamingAControlOfAnUnloadedFormLoadsItWithoutShowingIt) {
    form.events.push_back({0, EventCode::Load, record("Load")});
    // This read is what triggers the load.
    EXPECT_EQ(value(2), 0);
    EXPECT_TRUE(forms::IsLoaded(form));
    forms::SetFocus(form, "check2");
    EXPECT_EQ(trace, (std::vector<std::string>{"Load"}));
    EXPECT_EQ(forms::GetProperty(form, 0, PropertyCode::Visible), 0);
    forms::UnloadForm(form);
    EXPECT_FALSE(forms::IsLoaded(form));
    forms::SetText(form, 99, PropertyCode::Text, "x");   // no such control: only the load
    EXPECT_EQ(trace, (std::vector<std::string>{"Load", "Load"}));
}

TEST_F(EventsTest, EveryLoadStartsFromTheLayout) {
    forms::LoadForm(form);
    set(4, 1);
    forms::SetProperty(form, 2, PropertyCode::Enabled, 0);
    forms::UnloadForm(form);
    // The form is unloaded at this point, so the read loads it afresh and gives the layout's 0,
    // not the 1 set before.
    EXPECT_EQ(value(4), 0);
    EXPECT_EQ(forms::GetProperty(form, 2, PropertyCode::Enabled), -1);
}

TEST_F(EventsTest, EnabledAndVisibleReadBackAsTruthValues) {
    forms::LoadForm(form);
    struct Case {
        PropertyCode code;
        int set;
        int read;
    };
    // Any nonzero value set here reads back as -1, so 1 comes back as -1. The cases run in order
    // on one control, each 0 undone by a later -1.
    const Case cases[] = {{PropertyCode::Enabled, 0, 0}, {PropertyCode::Enabled, 1, -1},
                          {PropertyCode::Enabled, -1, -1}, {PropertyCode::Visible, 0, 0},
                          {PropertyCode::Visible, -1, -1}};
    for (const Case& c : cases) {
        forms::SetProperty(form, 3, c.code, c.set);
        EXPECT_EQ(forms::GetProperty(form, 3, c.code), c.read);
    }
}

TEST_F(EventsTest, HandlerThatUnloadsItsOwnFormMidEventIsSafe) {
    // The handler destroys and rebuilds the form that is still delivering its Click; "/Go" in the
    // trace proves that it ran to its end.
    form.events.insert(form.events.begin(), {8, EventCode::Click, record("Go", [this] {
                                                 forms::UnloadForm(form);
                                                 forms::LoadForm(form);
                                                 forms::Show(form);
                                             })});
    pf::headless::alt('G');
    pf::headless::alt('O');
    EXPECT_EQ(run(form), 255);
    // Alt-O reaches the rebuilt form and runs the whole chain. There is no "set 2=1" or "after 2",
    // because the key ticked Check1, not set().
    EXPECT_EQ(trace, (std::vector<std::string>{"Go", "/Go", "Check1", "set 3=1", "Check2", "set 4=1", "Check3",
                                               "after 4", "/Check2", "after 3", "/Check1"}));
}

}  // namespace
}  // namespace formstest
