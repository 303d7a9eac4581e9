// The modal MessageBox and InputBox: button sets and results, the Esc
// rules, line breaks of the text, the edit field, and no events outside
// the box while it is open.
#include "forms_fixture.h"

#include "forms/modal_boxes.h"
#include "platform/pc/keyboard.h"

namespace formstest {
namespace {

using forms::ControlKind;
using forms::EventCode;
using forms::PropertyCode;

class BoxesTest : public FormsTest {};

// Runs a MessageBox over the scripted keys; -1 when the box was still open
// when the script ran out.
int message_box(int set) {
    try {
        return forms::MessageBox("Question?", set, "Title");
    } catch (const ProgramEnded&) {
        // Lies outside the results 1 to 7 that the cases expect from a button.
        return -1;
    }
}

TEST_F(BoxesTest, MessageBoxSetsResultsAndEscRules) {
    struct Case {
        int set;
        std::vector<std::string> keys;
        int result;
    };
    const std::string esc = "\x1b", tab = "\t", enter = "\r";
    const auto alt = [](char c) { return pf::kb::ext(pf::scan::alt_letter(c)); };
    // Esc gives 2 in sets 1, 3 and 5, and 1 in set 0. Sets 2 and 4 have no answer for Esc: alone
    // it leaves the box open until the script ends, and keys after it still work. Letters choose a
    // button with or without Alt and in either case, and each Tab moves one button on, so two Tabs
    // and Enter in set 3 give 2.
    const Case cases[] = {
        {0, {enter}, 1},           {0, {esc}, 1},
        {1, {enter}, 1},           {1, {tab, enter}, 2},        {1, {esc}, 2},
        {2, {enter}, 3},           {2, {"r"}, 4},               {2, {alt('I')}, 5},
        {2, {esc}, -1},            {2, {esc, tab, " "}, 4},
        {3, {"y"}, 6},             {3, {"n"}, 7},               {3, {esc}, 2},
        {3, {tab, tab, enter}, 2},
        {4, {enter}, 6},           {4, {tab, enter}, 7},        {4, {esc}, -1},
        {4, {esc, "N"}, 7},
        {5, {enter}, 4},           {5, {esc}, 2},               {5, {tab, " "}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "set " << c.set << " case result " << c.result);
        // A case that ends with the box still open may leave keys and forms behind, so both sides
        // are reset before each one.
        pf::headless::reset();
        forms::ResetToolkit();
        // The keys are queued beforehand because MessageBox does not return until it is answered.
        for (const std::string& k : c.keys) pf::headless::key(k);
        EXPECT_EQ(message_box(c.set), c.result);
    }
}

TEST_F(BoxesTest, MessageBoxButtonsByMouse) {
    // The layout is made with the same arguments as the box below, so it tells where the button
    // will stand on the screen.
    const forms::FormLayout f = forms::message_layout("Question?", 4, "Title");
    const forms::ControlLayout& no = f.controls.back();
    ASSERT_EQ(no.caption, "&No");
    // A control's position counts from inside the form's border, hence the 1 added to row and
    // column; the last 1 moves the click one cell into the button.
    pf::headless::click(f.top + 1 + no.top, f.left + 1 + no.left + 1);
    EXPECT_EQ(forms::MessageBox("Question?", 4, "Title"), 7);
}

TEST_F(BoxesTest, MessageTextBreaksAtEachLineEndPairAndLoneEnd) {
    const forms::FormLayout f = forms::message_layout("one\r\ntwo\n\rthree\rfour\nfive & more", 0, "T");
    std::vector<std::string> labels;
    for (const forms::ControlLayout& c : f.controls)
        if (c.kind == ControlKind::Label) labels.push_back(c.caption);
    // The "&" comes back doubled, so the label shows it as a character and does not take it for an
    // access key.
    EXPECT_EQ(labels, (std::vector<std::string>{"one", "two", "three", "four", "five && more"}));
}

TEST_F(BoxesTest, MessageBoxIsShownCentredWithItsTitleAndLines) {
    // Shows the layout in an ordinary form, which returns at once and leaves the screen to be
    // read; MessageBox would wait for an answer.
    forms::Form probe;
    probe.layout = forms::message_layout("Only High Density 7Q diskettes are bootable!\n\rContinue?", 4,
                                         "Program Information");
    forms::LoadForm(probe);
    forms::Show(probe);
    const forms::FormLayout& f = probe.layout;
    // Column 40 is the middle of the 80-column screen.
    EXPECT_EQ(f.left + f.width / 2, 40);
    EXPECT_NE(row(f.top).find("Program Information"), std::string::npos);
    // The title is on the form's top row and the text starts two rows below it. The buttons stand
    // at row 5, one row clear of the second line at row 3.
    EXPECT_NE(row(f.top + 2).find("Only High Density 7Q diskettes are bootable!"), std::string::npos);
    EXPECT_NE(row(f.top + 3).find("Continue?"), std::string::npos);
    EXPECT_NE(row(f.top + 5).find("Yes"), std::string::npos);
    EXPECT_NE(row(f.top + 5).find("No"), std::string::npos);
}

TEST_F(BoxesTest, InputBoxOkEnterCancelAndEsc) {
    struct Case {
        const char* name;
        std::vector<std::string> keys;
        bool click_ok;
        bool click_cancel;
        const char* answer;
    };
    const Case cases[] = {
        {"Enter", {"8", "4", "\r"}, false, false, "84"},
        {"OK by mouse", {"a", "b"}, true, false, "ab"},
        {"OK by access-free Tab and space", {"z", "\t", " "}, false, false, "z"},
        {"Esc", {"a", "b", "c", "\x1b"}, false, false, ""},
        {"Cancel by mouse", {"q"}, false, true, ""},
        {"Enter on nothing typed", {"\r"}, false, false, ""},
    };
    const forms::FormLayout f = forms::input_layout("Type the no. of tracks desired", "Diskette Tracks");
    const auto click_button = [&](int number) {
        // Relies on the layout's order: the second control is OK and the third is Cancel.
        const forms::ControlLayout& b = f.controls[number - 1];
        pf::headless::click(f.top + 1 + b.top, f.left + 1 + b.left + 2);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pf::headless::reset();
        forms::ResetToolkit();
        for (const std::string& k : c.keys) pf::headless::key(k);
        // Clicks are queued after the keys, so the typed text is in the field when the button is
        // pressed.
        if (c.click_ok) click_button(2);
        if (c.click_cancel) click_button(3);
        // Leaving by Esc or Cancel gives an empty answer, which a caller cannot tell from Enter on
        // an empty field.
        EXPECT_EQ(forms::InputBox("Type the no. of tracks desired", "Diskette Tracks"), c.answer);
    }
}

TEST_F(BoxesTest, InputBoxLongPromptWrapsAboveTheField) {
    const std::string prompt =
        "Type an 8 character volume label (CASE SENSITIVE) and press OK. A .00 number will be added to the "
        "label automatically.";
    const forms::FormLayout f = forms::input_layout(prompt, "Auto-Sequencing Labels");
    std::string joined;
    // With -1 as the start, a layout without a text box fails the comparison with the last label
    // below.
    int field_top = -1, last_label = -1;
    for (const forms::ControlLayout& c : f.controls) {
        if (c.kind == ControlKind::Label) {
            joined += (joined.empty() ? "" : " ") + c.caption;
            last_label = c.top;
        }
        if (c.kind == ControlKind::TextBox) field_top = c.top;
    }
    // Wrapping may drop only the blank at each break, so joining the labels with single blanks
    // must give the prompt back.
    EXPECT_EQ(joined, prompt);
    EXPECT_GT(field_top, last_label);
    EXPECT_LE(f.top + f.height, 25);
    // The box may stand at most one row above the middle of 25 rows: at height 11 its top must be
    // 6 or more.
    EXPECT_GE(f.top, (25 - f.height) / 2 - 1);
}

TEST_F(BoxesTest, NoEventsOutsideTheBoxWhileItIsOpen) {
    forms::Form main;
    main.layout = form_layout("Main", 0, 0, 24, 80);
    main.layout.controls.push_back(control(1, "Check1", ControlKind::CheckBox, "&One", 0, 0, 1, 10, 0));
    main.layout.controls.push_back(control(2, "Command1", ControlKind::CommandButton, "&Ask", 2, 0, 1, 10, 1));
    int box_result = 0;
    main.events = {
        {1, EventCode::Click, record("Check1")},
        {2, EventCode::Click, record("Ask", [&] { box_result = forms::MessageBox("Sure?", 1, "Q"); })},
    };
    // All input is queued before the form runs. Alt+A opens the box from within Ask's handler, so
    // the events up to Esc arrive while that handler is still waiting.
    pf::headless::alt('A');
    pf::headless::click(1, 2);   // the main form's check box while the box is open
    pf::headless::alt('O');      // its access key goes to the box: nothing
    pf::headless::keys("\x1b");
    pf::headless::alt('O');      // afterwards it works again
    EXPECT_EQ(run(main), 255);
    EXPECT_EQ(box_result, 2);
    // Check1 is recorded once and only after "/Ask", so neither the click nor the first Alt+O
    // reached the check box.
    EXPECT_EQ(trace, (std::vector<std::string>{"Ask", "/Ask", "Check1"}));
    // One toggle leaves 1; a second one, let through while the box was open, would have brought
    // the value back to 0.
    EXPECT_EQ(forms::GetProperty(main, 1, PropertyCode::Value), 1);
    EXPECT_EQ(pf::headless::bells(), 1);
}

}  // namespace
}  // namespace formstest
