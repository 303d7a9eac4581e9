// Drawing: forms at their layout's position and size, title bar, border
// styles, each control kind, the desktop, blink off, Hide and Show of the
// screen.
#include "forms_fixture.h"

#include <cstdlib>
#include <iostream>

#include "tests/contrast.h"

namespace formstest {
namespace {

using forms::ControlKind;
using forms::EventCode;
using forms::PropertyCode;

// A form of the main 7QGSHELL window's size and place: row 2, column 3,
// 20 rows by 74, border style 6, inner area from row 3, column 4.
class DrawTest : public FormsTest {
protected:
    void SetUp() override {
        FormsTest::SetUp();
        f.layout = form_layout("Form1", 2, 3, 20, 74);
        f.layout.caption = "7QGUI Shell Version 1.0";
        f.layout.border_style = 6;
        auto& c = f.layout.controls;
        c.push_back(control(1, "Drive1", ControlKind::DriveListBox, "", 3, 16, 1, 12, 25));
        c.push_back(control(2, "Text1", ControlKind::TextBox, "", 0, 4, 3, 65, 26));
        c.push_back(control(3, "Frame1", ControlKind::Frame, "Optional switches", 4, 14, 11, 58, 27));
        c.push_back(control(4, "Check1", ControlKind::CheckBox, "1. /D&D Double density", 0, 0, 1, 26, 0));
        c.push_back(control(5, "Check2", ControlKind::CheckBox, "2. /D&H 1/3 or 2/3", 1, 0, 1, 22, 1));
        c.push_back(control(6, "Command1", ControlKind::CommandButton, "G&O", 8, 0, 3, 12, 18));
        c.push_back(control(7, "Command2", ControlKind::CommandButton, "&Reset", 15, 0, 3, 12, 19));
        c.push_back(control(8, "Label1", ControlKind::Label, "Selected drive:", 3, 1, 1, 16, 28));
        c.push_back(control(9, "Option1", ControlKind::OptionButton, "Drive &A", 1, 28, 1, 12, 2));
        c.push_back(control(10, "Command4", ControlKind::CommandButton, "Hel&p", 0, 28, 1, 7, 3));
        c.push_back(control(11, "Label2", ControlKind::Label, "one two three four five six", 15, 40, 2, 12, 29));
        c[1].border_style = 1;
        c[1].fore_color = 9;
        c[3].container = 3;
        c[4].container = 3;
        c[8].container = 3;
        c[8].value = -1;
        c[9].container = 3;
        c[10].fore_color = 8;
        for (auto& k : c) k.fore_color = k.fore_color ? k.fore_color : 1;
        f.events.push_back({0, EventCode::Load, [](std::int16_t) {
                                forms::ColorScheme(5, 1);
                                forms::ColorScheme(0, 11);
                                forms::ColorScheme(4, 0);
                                forms::ColorScheme(16, 8);
                                forms::ColorScheme(7, 255);
                            }});
        if (std::getenv("FORMS_DUMP")) dump = true;
    }
    void TearDown() override {
        if (dump) std::cout << pf::headless::screen_text() << "\n";
        FormsTest::TearDown();
    }
    forms::Form f;
    bool dump = false;
};

TEST_F(DrawTest, LayoutDrawnAtItsPositionAndSize) {
    forms::Show(f);
    EXPECT_FALSE(pf::screen().blink());
    // Title bar on the top row: dark grey, the caption in entry 0's colour.
    const std::string title = row(2);
    const auto at = title.find("7QGUI Shell Version 1.0");
    ASSERT_NE(at, std::string::npos);
    EXPECT_EQ(cell(2, static_cast<int>(at)).attr, (8 << 4) | 11);
    // The outer area: columns 3 to 76, rows 2 to 21; the desktop around it.
    for (int r = 3; r <= 21; ++r) {
        EXPECT_NE(cell(r, 3).attr >> 4, 1) << r;
        EXPECT_NE(cell(r, 76).attr >> 4, 1) << r;
        EXPECT_EQ(cell(r, 2), (pf::Cell{255, (1 << 4) | 7})) << r;
    }
    EXPECT_EQ(cell(22, 5).ch, 255);
    EXPECT_EQ(cell(1, 40), (pf::Cell{255, (1 << 4) | 7}));
    // Inside: light grey; the text box's single-line border at inner row 0, column 4.
    EXPECT_EQ(cell(3, 8).ch, 218);
    EXPECT_EQ(cell(5, 8 + 64).ch, 217);
    // The label and the drive list on inner row 3.
    EXPECT_EQ(row(6).substr(5, 15), "Selected drive:");
    EXPECT_EQ(row(6).substr(20, 12), "A:         \x19");   // over the label's blank end
    // The frame with its caption at inner row 4, column 14; its check box inside.
    EXPECT_EQ(cell(7, 18).ch, 218);
    EXPECT_NE(row(7).find("Optional switches"), std::string::npos);
    EXPECT_EQ(row(8).substr(19, 26), "[ ] 1. /DD Double density ");
    EXPECT_EQ(row(9).substr(47, 12), "(\x07) Drive A ");
}

TEST_F(DrawTest, BorderStylesAreDistinct) {
    struct Case {
        int style;
        std::uint8_t side, bottom_left;
    };
    const Case cases[] = {{1, 179, 192}, {2, 186, 200}, {6, 219, 219}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        forms::ResetToolkit();
        f.layout.border_style = c.style;
        forms::Show(f);
        EXPECT_EQ(cell(10, 3).ch, c.side);
        EXPECT_EQ(cell(10, 76).ch, c.side);
        EXPECT_EQ(cell(21, 3).ch, c.bottom_left);
        forms::UnloadForm(f);
    }
}

TEST_F(DrawTest, ControlsAsDrawn) {
    forms::Show(f);
    forms::SetProperty(f, 4, PropertyCode::Value, 1);
    forms::SetText(f, 2, PropertyCode::Text, "7QGUI A: ");
    // Check box ticked.
    EXPECT_EQ(row(8).substr(19, 3), "[X]");
    // Access key letter highlighted: the second D of "/DD".
    EXPECT_EQ(cell(8, 23 + 5).ch, 'D');
    EXPECT_EQ(cell(8, 23 + 5).attr & 15, forms::ColorSchemeEntry(8));
    EXPECT_NE(cell(8, 23 + 4).attr & 15, forms::ColorSchemeEntry(8));
    // The text box's text on its middle row.
    EXPECT_EQ(row(4).substr(9, 9), "7QGUI A: ");
    // A push button of height 3: face, caption on the middle row, shadow right and below.
    EXPECT_EQ(row(11).substr(4, 11), std::string(11, ' '));
    EXPECT_EQ(row(12).substr(4, 11), "    GO     ");
    EXPECT_EQ(cell(11, 15).ch, 220);
    EXPECT_EQ(cell(12, 15).ch, 219);
    EXPECT_EQ(cell(13, 15).ch, 223);
    EXPECT_EQ(cell(13, 4).ch, ' ');
    EXPECT_NE(cell(12, 8).attr >> 4, 7);   // the face stands out from the form
    // A push button of height 1 with its caption centred and its shadow.
    EXPECT_EQ(row(8).substr(47, 7), " Help \xdd");
    // A label of two rows wraps its caption within its width.
    EXPECT_EQ(row(18).substr(44, 12), "one two     ");
    EXPECT_EQ(row(19).substr(44, 12), "three four  ");
    // A hidden control is not drawn.
    forms::SetProperty(f, 5, PropertyCode::Visible, 0);
    EXPECT_EQ(row(9).substr(19, 10), std::string(10, ' '));
}

// The key letter of a push button shows on its face, focused or not; the
// default key colour is the face's own.
TEST_F(DrawTest, ButtonAccessKeyStandsOutFromItsFace) {
    forms::Show(f);
    const auto key_shows = [&](int r, int c) {
        const std::uint8_t a = cell(r, c).attr;
        return (a & 15) != (a >> 4) && (a & 15) != (cell(r, c - 1).attr & 15);
    };
    for (int focus : {4, 6}) {
        SCOPED_TRACE(focus);
        forms::SetFocus(f, focus);
        EXPECT_EQ(cell(12, 9).ch, 'O');   // "G&O"
        EXPECT_TRUE(key_shows(12, 9));
        EXPECT_EQ(cell(8, 51).ch, 'p');   // "Hel&p", height 1
        EXPECT_TRUE(key_shows(8, 51));
    }
}

// Our own colours, the access-key letter, the focus and disabled text, stay
// readable on every caption colour the front-ends use, in the VGA's colours
// and in xterm's default ones: a contrast of at least 2.
TEST_F(DrawTest, OurColoursStayReadableInBothPalettes) {
    forms::Form g;
    g.layout = form_layout("Colours", 2, 3, 14, 40);   // inner area from row 3, column 4
    const int fores[] = {0, 1, 4, 5, 9, 12};
    auto& c = g.layout.controls;
    for (int k = 0; k < 6; ++k) {
        c.push_back(control(k + 1, "Check" + std::to_string(k), ControlKind::CheckBox, "&Key text", k, 1, 1, 20, k));
        c.back().fore_color = fores[k];
    }
    c.push_back(control(7, "Option1", ControlKind::OptionButton, "&Option", 6, 1, 1, 20, 6));
    c.back().fore_color = 1;
    c.push_back(control(8, "Command1", ControlKind::CommandButton, "G&O", 8, 1, 3, 10, 7));
    const auto readable = [&](int row, int col, const std::string& what) {
        const pf::Cell k = cell(row, col);
        const int back = k.attr >> 4 & (pf::screen().blink() ? 7 : 15);
        EXPECT_GE(contrast::worst(k.attr & 15, back), 2.0) << what << ": colour " << (k.attr & 15) << " on " << back;
    };
    // The button's key letter: the 'O' on its middle row.
    const auto button_key_col = [&] {
        for (int col = 5; col < 15; ++col)
            if (cell(12, col).ch == 'O') return col;
        return -1;
    };
    for (int focus = 1; focus <= 8; ++focus) {
        SCOPED_TRACE("focus on control " + std::to_string(focus));
        forms::ResetToolkit();
        forms::Show(g);
        forms::SetFocus(g, focus);
        for (int k = 0; k < 7; ++k) {
            const std::string what = "control " + std::to_string(k + 1);
            EXPECT_EQ(cell(3 + k, 9).ch, k < 6 ? 'K' : 'O');
            readable(3 + k, 9, what + ", key letter");
            // The caption's own colours are the program's; on the focus they are ours.
            if (focus == k + 1) readable(3 + k, 10, what + ", focused caption");
            EXPECT_NE(cell(3 + k, 9).attr & 15, cell(3 + k, 10).attr & 15) << what << ": the key letter stands out";
        }
        const int key = button_key_col();
        ASSERT_GE(key, 0);
        readable(12, key, "button key letter");
        if (focus == 8) readable(12, key - 1, "focused button caption");
        EXPECT_NE(cell(12, key).attr & 15, cell(12, key - 1).attr & 15);
    }
    for (int k = 1; k <= 8; ++k) forms::SetProperty(g, k, PropertyCode::Enabled, 0);
    for (int k = 0; k < 7; ++k) {
        EXPECT_EQ(cell(3 + k, 9).attr & 15, forms::ColorSchemeEntry(12));
        readable(3 + k, 9, "disabled control " + std::to_string(k + 1));
    }
    readable(12, button_key_col(), "disabled button");
}

TEST_F(DrawTest, ActiveTitleBarDiffersFromAnInactiveOne) {
    forms::Form other;
    other.layout = form_layout("Other", 10, 10, 5, 20);
    forms::Show(f);
    const std::uint8_t active = cell(2, 10).attr;
    forms::Show(other);
    EXPECT_NE(cell(2, 10).attr, active);
    EXPECT_EQ(cell(10, 12).attr, active);
}

TEST_F(DrawTest, DesktopFilledWithEntrySevensCharacterInEntryFivesColour) {
    forms::Show(f);
    forms::ColorScheme(7, 176);
    forms::ColorScheme(5, 4);
    EXPECT_EQ(cell(0, 0), (pf::Cell{176, (4 << 4) | 7}));
    EXPECT_EQ(cell(24, 79), (pf::Cell{176, (4 << 4) | 7}));
    EXPECT_EQ(forms::ColorSchemeEntry(7), 176);
}

TEST_F(DrawTest, DesktopCharacterZeroLeavesTheDosScreen) {
    pf::screen().put(0, 0, pf::Cell{'C', 7});
    pf::screen().put(24, 1, pf::Cell{'>', 7});
    forms::Show(f);
    EXPECT_EQ(cell(0, 0).ch, 255);
    forms::ColorScheme(7, 0);
    EXPECT_EQ(cell(0, 0), (pf::Cell{'C', 7}));
    EXPECT_EQ(cell(24, 1), (pf::Cell{'>', 7}));
}

TEST_F(DrawTest, HideAndShowOfTheScreen) {
    forms::Show(f);
    forms::HideScreen();
    pf::screen().fill(pf::Cell{'x', 7});   // a DOS program uses the screen
    forms::SetProperty(f, 4, PropertyCode::Value, 1);
    EXPECT_EQ(cell(8, 20).ch, 'x');        // nothing drawn while hidden
    forms::ShowScreen();
    EXPECT_EQ(row(8).substr(19, 3), "[X]");
    EXPECT_EQ(cell(0, 0).ch, 255);
}

}  // namespace
}  // namespace formstest
