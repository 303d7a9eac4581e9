// The drive list: its items from the present drives, the current drive
// chosen at load, the drop-down by keys and mouse, Change on another drive.
#include "forms_fixture.h"

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

#include "platform/pc/cp437.h"
#include "platform/pc/keyboard.h"

namespace formstest {
namespace {

using forms::ControlKind;
using forms::EventCode;
using forms::PropertyCode;

class DriveListTest : public FormsTest {
protected:
    void SetUp() override {
        FormsTest::SetUp();
        root = std::filesystem::temp_directory_path() / ("forms_drive_" + std::to_string(::getpid()));
        std::filesystem::create_directories(root);
        map('C', pf::dos::DriveKind::Fixed, "SYSTEM.DSK", "");
        map('D', pf::dos::DriveKind::CdRom, "CDLABEL", "");
        map('N', pf::dos::DriveKind::Network, "", "\\\\SERVER\\SHARE");
        pf::dos::set_current_drive('C');
        form.layout = form_layout("Form1", 0, 0, 20, 60);
        form.layout.controls.push_back(control(1, "Drive1", ControlKind::DriveListBox, "", 3, 16, 1, 20, 0));
        form.layout.controls.push_back(control(2, "Check1", ControlKind::CheckBox, "&One", 5, 1, 1, 10, 1));
        form.layout.controls.push_back(control(3, "Command1", ControlKind::CommandButton, "Go", 14, 1, 1, 10, 2));
        form.layout.controls.back().is_default = true;
        form.events.push_back({1, EventCode::Change, record("Change", [this] { trace.push_back(drive()); })});
        form.events.push_back({3, EventCode::Click, record("Default")});
    }
    void TearDown() override {
        ::unsetenv("SEVENQ_DOSVER");
        std::filesystem::remove_all(root);
        FormsTest::TearDown();
    }
    void map(char letter, pf::dos::DriveKind kind, const std::string& label, const std::string& net) {
        pf::dos::Drive d;
        d.letter = letter;
        d.kind = kind;
        d.host_dir = (root / std::string(1, letter)).string();
        std::filesystem::create_directories(d.host_dir);
        d.label = label;
        d.network_name = net;
        pf::dos::map_drive(d);
    }
    std::string drive() { return forms::GetText(form, 1, PropertyCode::Drive); }
    std::filesystem::path root;
    forms::Form form;
};

TEST_F(DriveListTest, TheCurrentDriveIsChosenAtLoad) {
    EXPECT_EQ(drive(), "C: [SYSTEMDSK]");
    forms::UnloadForm(form);
    pf::dos::set_current_drive('N');
    EXPECT_EQ(drive(), "N: [\\\\SERVER\\SHARE]");
}

TEST_F(DriveListTest, DropDownShowsTheItemsInLetterOrder) {
    forms::Show(form);
    pf::headless::ext(pf::scan::F4);
    pf::headless::ext(pf::scan::Home);   // the script ends with the list open
    EXPECT_EQ(run(form), 255);
    const std::string items[] = {"A:", "C: [SYSTEMDSK]", "D:", "N: [\\\\SERVER\\SHARE]"};
    for (int k = 0; k < 4; ++k) EXPECT_EQ(row(6 + k).substr(19, items[k].size()), items[k]) << k;
}

TEST_F(DriveListTest, LabelsOnlyUnderDosThree) {
    ::setenv("SEVENQ_DOSVER", "2.10", 1);
    EXPECT_EQ(drive(), "C:");
}

// A label and a network name from the settings are host text: the items
// show their letters in the code page.
TEST_F(DriveListTest, ItemsFromTheSettingsShowTheirLettersInTheCodePage) {
    pf::set_host_text_utf8(true);
    ::setenv("SEVENQ_DRIVE_E", (root.string() + ";fixed;M\xc3\x9cLL.DSK").c_str(), 1);
    ::setenv("SEVENQ_DRIVE_F", (root.string() + ";network;;\\\\S\xc3\x89RVER\\\xc3\xa9t\xc3\xa9").c_str(), 1);
    pf::dos::reset_drives();
    ::unsetenv("SEVENQ_DRIVE_E");
    ::unsetenv("SEVENQ_DRIVE_F");
    pf::dos::set_current_drive('E');
    EXPECT_EQ(drive(), "E: [M\x9aLLDSK]");
    forms::UnloadForm(form);
    pf::dos::set_current_drive('F');
    EXPECT_EQ(drive(), "F: [\\\\S\x90RVER\\\x82t\x82]");
}

TEST_F(DriveListTest, ChoosingAnotherDriveRaisesChange) {
    struct Case {
        const char* name;
        std::vector<std::string> keys;
        std::vector<std::string> trace;
    };
    const std::string down = pf::kb::ext(pf::scan::Down), up = pf::kb::ext(pf::scan::Up);
    const std::string alt_down = pf::kb::ext(160), f4 = pf::kb::ext(pf::scan::F4);
    const Case cases[] = {
        {"Enter on the closed list presses the Default button", {"\r"}, {"Default"}},
        {"F4 opens, Down, Enter chooses", {f4, down, "\r"}, {"Change", "D:", "/Change"}},
        {"Alt-Down opens", {alt_down, down, down, "\r"}, {"Change", "N: [\\\\SERVER\\SHARE]", "/Change"}},
        {"F4 opens, Up", {f4, up, "\r"}, {"Change", "A:", "/Change"}},
        {"the same drive raises nothing", {f4, "\r"}, {}},
        {"Esc closes without a change", {f4, down, "\x1b"}, {}},
        {"Down on the closed list chooses the next drive", {down}, {"Change", "D:", "/Change"}},
        {"Up at the first drive stays", {up, up, up}, {"Change", "A:", "/Change"}},
        {"a letter chooses its drive", {"n"}, {"Change", "N: [\\\\SERVER\\SHARE]", "/Change"}},
        {"the chosen drive's letter raises nothing", {"c"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pf::headless::reset();
        forms::ResetToolkit();
        trace.clear();
        for (const std::string& k : c.keys) pf::headless::key(k);
        EXPECT_EQ(run(form), 255);
        EXPECT_EQ(trace, c.trace);
    }
}

TEST_F(DriveListTest, ALetterOfNoDriveStaysAnAccessKey) {
    pf::headless::keys("o");
    EXPECT_EQ(run(form), 255);
    EXPECT_TRUE(trace.empty());
    EXPECT_EQ(forms::GetProperty(form, 2, PropertyCode::Value), 1);
}

TEST_F(DriveListTest, MouseOpensTheListAndChoosesAnItem) {
    pf::headless::click(4, 20);   // the list (inner row 3, column 16)
    pf::headless::click(5, 20);   // the drop-down's border: nothing
    pf::headless::click(6, 20);   // "A:", the first item
    pf::headless::click(4, 20);
    pf::headless::click(15, 50);  // outside: closes
    pf::headless::keys("o");      // keys go to the form again
    EXPECT_EQ(run(form), 255);
    EXPECT_EQ(trace, (std::vector<std::string>{"Change", "A:", "/Change"}));
    EXPECT_EQ(forms::GetProperty(form, 2, PropertyCode::Value), 1);
}

// A label whose blank end runs under the list (as "Selected drive:" does in
// 7QGSHELL) is drawn below it, so a click on the list's first cell is the
// list's; a click on the label's own text still goes to the label.
TEST_F(DriveListTest, AClickOnTheListOverALabelsBlankEndOpensTheList) {
    form.layout.controls.push_back(control(4, "Label1", ControlKind::Label, "Drive:", 3, 1, 1, 16, 3));
    pf::headless::click(4, 17);   // the list's first cell, over the label's last
    pf::headless::click(6, 20);   // "A:"
    pf::headless::click(4, 3);    // the label's text: nothing
    EXPECT_EQ(run(form), 255);
    EXPECT_EQ(trace, (std::vector<std::string>{"Change", "A:", "/Change"}));
}

TEST_F(DriveListTest, SetDriveChoosesByLetterWithoutChange) {
    forms::SetText(form, 1, PropertyCode::Drive, "n:");
    EXPECT_EQ(drive(), "N: [\\\\SERVER\\SHARE]");
    forms::SetText(form, 1, PropertyCode::Drive, "Q:");   // not present: unchanged
    EXPECT_EQ(drive(), "N: [\\\\SERVER\\SHARE]");
    EXPECT_TRUE(trace.empty());
}

}  // namespace
}  // namespace formstest
