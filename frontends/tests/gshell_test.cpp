// 7QGSHELL's main form: start line, switch handlers, prompts and buttons.
#include <string>
#include <vector>

#include "7QGUI/gshell.h"
#include "platform/pc/screen.h"
#include "platform/dos/tests/dos_world.h"
#include "shell_fixture.h"

namespace {

using forms::PropertyCode;
using Strings = std::vector<std::string>;

// Works the form through its boxes and button handlers, then compares the line, the single switch
// slots and the commands run. Each test begins from a fresh load with no switch set; table tests
// call Start again where a row must not inherit the one before.
class GShellForm : public fixture::ShellWorld {
protected:
    void SetUp() override {
        ShellWorld::SetUp();
        Start();
    }
    void Start() { StartProgram(GShell_Init, GShell(), gshell::kText1); }
};

TEST_F(GShellForm, StartsWithTheCurrentDriveAndEveryBoxClear) {
    const struct {
        char drive;
        std::string line;
    } cases[] = {{'A', "7QGUI A: "}, {'D', "7QGUI D: [WORK] "}};
    for (const auto& c : cases) {
        // The drive must be set before Start, because the form takes it up while loading.
        pf::dos::set_current_drive(c.drive);
        Start();
        EXPECT_EQ(Line(), c.line);
        // substr(6) cuts off "7QGUI " and leaves "A: ". DriveText holds "A:" without the closing
        // space, so one is added for the comparison.
        EXPECT_EQ(GShell().DriveText + " ", c.line.substr(6));
        // /M belongs to /DH, so its box is closed until Check2 is ticked.
        EXPECT_FALSE(Enabled("Check17"));
        EXPECT_TRUE(Enabled("Check1"));
        EXPECT_EQ(Value("Check4"), 0);
    }
}

TEST_F(GShellForm, RangeAnswersAreCheckedAndKeptAsTyped) {
    // "\r" after a refusal closes the ERROR box; the question comes again.
    const struct {
        const char* box;
        // Answers in the order they are typed. For "abc\r\r   \r\r\r", abc and the blanks are each
        // refused and their boxes closed, and the last bare "\r" gives up, which leaves the box
        // clear after two bells.
        std::string keys;
        // Index into the form's switch slots, which follow the order of the line and not the
        // numbers of the boxes.
        int slot;
        std::string text;   // "" when the box ends clear
        int bells;
    } cases[] = {
        {"Check4", "80\r", 1, "/T=80 ", 0},
        {"Check4", "86\r", 1, "/T=86 ", 0},
        {"Check4", "79\r\r87\r\r84\r", 1, "/T=84 ", 2},
        {"Check4", "82abc\r", 1, "/T=82abc ", 0},
        {"Check4", " 82\r", 1, "/T= 82 ", 0},
        {"Check4", "8 2\r", 1, "/T=8 2 ", 0},
        {"Check4", "82.5\r", 1, "/T=82.5 ", 0},
        {"Check4", "abc\r\r   \r\r\r", 1, "", 2},
        {"Check4", "87\r\r\x1b", 1, "", 1},
        {"Check18", "abc\r", 15, "/X=abc ", 0},
        {"Check18", "-1\r\r0\r", 15, "/X=0 ", 1},
        {"Check6", "300\r", 3, "/C=300 ", 0},
        {"Check6", "127\r\r16385\r\r16384\r", 3, "/C=16384 ", 2},
        {"Check8", "0\r\r3\r\r2\r", 5, "/F=2 ", 2},
        {"Check15", "abc\r", 12, "/B=abc ", 0},
        {"Check16", "\r", 13, "", 0},
        {"Check16", "\x1b", 13, "", 0},
    };
    for (const auto& c : cases) {
        Start();
        int bells = pf::headless::bells();
        Finishes(c.keys, [&] { Tick(c.box, c.keys); });
        // The slot keeps the typed characters, not the number read from them: "8 2" passes the
        // check for 80 to 86 and is stored as "/T=8 2 ".
        EXPECT_EQ(Slot(c.slot), c.text) << c.box << " " << c.keys;
        EXPECT_EQ(Value(c.box), c.text.empty() ? 0 : 1) << c.box << " " << c.keys;
        EXPECT_EQ(pf::headless::bells() - bells, c.bells) << c.box << " " << c.keys;
        // Leftover keys would mean that fewer questions or error boxes came up than the row
        // expects.
        EXPECT_TRUE(pf::headless::script_empty()) << c.box << " " << c.keys;
        EXPECT_EQ(Line(), "7QGUI A: " + c.text);
    }
}

TEST_F(GShellForm, RefusalsShowTheirMessageInAnErrorBox) {
    const struct {
        const char* box;
        // No "\r" follows the refused answer, so the ERROR box is still open when the screen is
        // read.
        std::string keys;
        const char* message;
    } cases[] = {
        {"Check4", "79\r", "Only values between 80 and 86 are permitted"},
        {"Check19", "91\r", "Only values between 0 and 90 degrees are permitted"},
        {"Check12", "TWELVECHARSX\r", "A volume label may contain only 11 characters."},
        {"Check12", "TWELVE CHARS\r", "A volume label may contain only 11 characters."},
        {"Check13", "DISK00001\r", "You may specify 8 characters only."},
        {"Check12", "MY DISK\r", "A volume label may not contain these characters:"},
        {"Check13", "A*B\r", "A volume label may also NOT contain any SPACES."},
    };
    // TWELVE CHARS breaks two rules, with twelve characters and a space, and the length message is
    // expected, so length is checked first. A*B has no space, yet the line about spaces is shown
    // for it too.
    for (const auto& c : cases) {
        Start();
        std::string screen = ScreenWhenStuck([&] { Tick(c.box, c.keys); });
        EXPECT_NE(screen.find(c.message), std::string::npos) << c.box << " " << c.keys;
        EXPECT_NE(screen.find("ERROR"), std::string::npos) << c.box << " " << c.keys;
    }
}

TEST_F(GShellForm, LabelsAreKeptAsTypedAndLockTheirPartner) {
    const struct {
        const char* box;
        const char* partner;
        // A refused label is followed by "\r" for the box and then a new answer. A bare "\r" as
        // that answer gives up, as in the last row.
        std::string keys;
        int slot;
        std::string text;
    } cases[] = {
        {"Check12", "Check13", "ELEVENCHARS\r", 9, "/L=ELEVENCHARS "},
        {"Check12", "Check13", "My Disk\r\rMyDisk\r", 9, "/L=MyDisk "},
        {"Check12", "Check13", "A*B\r\rA.B\r", 9, "/L=A.B "},
        {"Check13", "Check12", "DISK0001\r", 10, "/V=DISK0001.00 "},
        {"Check13", "Check12", "DISK00001\r\r\r", 10, ""},
    };
    for (const auto& c : cases) {
        Start();
        Finishes(c.keys, [&] { Tick(c.box, c.keys); });
        EXPECT_EQ(Slot(c.slot), c.text) << c.keys;
        // The partner is locked only while a label stands; a question given up must leave it open.
        EXPECT_EQ(Enabled(c.partner), c.text.empty()) << c.keys;
        EXPECT_TRUE(pf::headless::script_empty()) << c.keys;
    }
}

TEST_F(GShellForm, ClearingALabelOpensThePartnerWithoutAsking) {
    // An accepted label locks Check13, so the Untick below has a lock to release.
    Tick("Check12", "WORK\r");
    Untick("Check12");   // no keys: a question here would end the test
    EXPECT_EQ(Slot(9), "");
    EXPECT_TRUE(Enabled("Check13"));
    EXPECT_EQ(Value("Check13"), 0);
    EXPECT_EQ(Line(), "7QGUI A: ");
}

TEST_F(GShellForm, DensityMembersShareOneSlotAndLockEachOther) {
    const struct {
        const char* member;
        const char* others[2];
        const char* text;
    } cases[] = {{"Check1", {"Check2", "Check3"}, "/DD "},
                 {"Check2", {"Check1", "Check3"}, "/DH "},
                 {"Check3", {"Check1", "Check2"}, "/ED "}};
    // No reload between rows: the next member can be ticked only because the Untick has emptied
    // the shared slot and opened the other two boxes.
    for (const auto& c : cases) {
        Tick(c.member);
        EXPECT_EQ(Line(), std::string("7QGUI A: ") + c.text);
        for (const char* other : c.others) EXPECT_FALSE(Enabled(other)) << c.member;
        Untick(c.member);
        EXPECT_EQ(Line(), "7QGUI A: ");
        for (const char* other : c.others) EXPECT_TRUE(Enabled(other)) << c.member;
    }
}

TEST_F(GShellForm, HighDensityOpensAndClosesM) {
    Tick("Check2");
    EXPECT_TRUE(Enabled("Check17"));
    Tick("Check17", "28\r");
    EXPECT_EQ(Line(), "7QGUI A: /DH /M=28 ");
    // Clearing /DH must take /M=28 with it, or the value would stay in the line behind a box that
    // can no longer be unticked.
    Untick("Check2");
    EXPECT_EQ(Value("Check17"), 0);
    EXPECT_FALSE(Enabled("Check17"));
    EXPECT_EQ(Line(), "7QGUI A: ");
}

TEST_F(GShellForm, QuickFormatLocksEightSwitches) {
    const char* locked[] = {"Check4", "Check6", "Check7", "Check15", "Check16", "Check17", "Check18", "Check19"};
    // /T and /B are on the locked list and /R is not, so ticking /Q has to remove two values and
    // keep "/R=10 ".
    Tick("Check4", "82\r");
    Tick("Check15", "5\r");
    Tick("Check5", "10\r");
    EXPECT_EQ(Line(), "7QGUI A: /T=82 /R=10 /B=5 ");
    Tick("Check11");
    EXPECT_EQ(Line(), "7QGUI A: /R=10 /Q ");
    for (const char* box : locked) {
        EXPECT_EQ(Value(box), 0) << box;
        EXPECT_FALSE(Enabled(box)) << box;
    }
    EXPECT_TRUE(Enabled("Check5"));
    EXPECT_TRUE(Enabled("Check8"));
    Untick("Check11");
    EXPECT_EQ(Line(), "7QGUI A: /R=10 ");
    for (const char* box : locked) {
        // The boxes open again but their old answers do not come back: /T=82 and /B=5 are gone for
        // good.
        EXPECT_EQ(Value(box), 0) << box;
        // This includes Check17, which opens here although /DH is not ticked, unlike the state
        // after load.
        EXPECT_TRUE(Enabled(box)) << box;
    }
}

TEST_F(GShellForm, HighDensityOpensMWhileQuickFormatStands) {
    Tick("Check11");
    EXPECT_FALSE(Enabled("Check17"));
    // The /DH handler opens Check17 even though /Q has locked it, so the later of the two ticks
    // decides.
    Tick("Check2");
    EXPECT_TRUE(Enabled("Check17"));
    Tick("Check17", "30\r");
    EXPECT_EQ(Line(), "7QGUI A: /DH /Q /M=30 ");
}

TEST_F(GShellForm, SlotsKeepTheirOrderWhateverTheTickingOrder) {
    // /Y goes in first and must still come out last, behind switches ticked after it.
    Tick("Check19", "5\r");
    Tick("Check4", "82\r");
    Tick("Check3");
    Tick("Check10");
    Tick("Check13", "SEQ\r");
    EXPECT_EQ(Line(), "7QGUI A: /ED /T=82 /K /V=SEQ.00 /Y=5 ");
}

TEST_F(GShellForm, ResetReturnsToTheStateAfterLoad) {
    // /DH comes first because it opens Check17; Reset then has to close that box again as well as
    // clear it.
    Tick("Check2");
    Tick("Check17", "28\r");
    Tick("Check18", "12\r");
    Tick("Check12", "LBL\r");
    GShell_Command2_Click();
    EXPECT_EQ(Line(), "7QGUI A: ");
    for (const forms::ControlLayout& c : GShell().form1.layout.controls) {
        if (c.kind != forms::ControlKind::CheckBox) continue;
        EXPECT_EQ(Value(c.name), 0) << c.name;
        // The comparison itself gives the expected state: true for each check box except Check17,
        // which is closed after load.
        EXPECT_EQ(Enabled(c.name), c.name != "Check17") << c.name;
    }
    for (const std::string& slot : GShell().SwitchSlots) EXPECT_EQ(slot, "");
}

TEST_F(GShellForm, ResetKeepsTheDriveChosenInTheList) {
    forms::SetText(GShell().form1, gshell::kDrive1, PropertyCode::Drive, "D: [WORK]");
    // The handler carries the text chosen in the list into the form's drive text and the line.
    GShell_Drive1_Change();
    Tick("Check9");
    EXPECT_EQ(Line(), "7QGUI D: [WORK] /N ");
    GShell_Command2_Click();
    EXPECT_EQ(Line(), "7QGUI D: [WORK] ");
    // Reset must keep the drive for the other buttons too, so Check disk is run to show that the
    // command gets "D: [WORK]" and not the starting drive.
    GShell_Command4_Click();
    EXPECT_EQ(Commands(), (Strings{"CLS", "CHKDSK D: [WORK]", "PAUSE"}));
}

TEST_F(GShellForm, ButtonsRunTheirExactCommandLines) {
    const struct {
        const char* name;
        void (*press)();
        // Ticked after the recorded commands are dropped and before the press.
        const char* tick;       // a box ticked first, or nullptr
        std::string answer;
        Strings commands;
    } cases[] = {
        {"GO", GShell_Command1_Click, "Check1", "", {"CLS", "7QGUI A: /DD "}},
        {"Check disk", GShell_Command4_Click, nullptr, "", {"CLS", "CHKDSK A:", "PAUSE"}},
        {"Dir", GShell_Command5_Click, nullptr, "", {"CLS", "DIR A:/P", "PAUSE"}},
        {"Test disk", GShell_Command7_Click, nullptr, "", {"CLS", "7QGUI A: /TEST", "PAUSE"}},
        {"Test disk /DD", GShell_Command7_Click, "Check1", "", {"CLS", "7QGUI A:/DD  /TEST", "PAUSE"}},
        {"Test disk /T", GShell_Command7_Click, "Check4", "84\r", {"CLS", "7QGUI A: /TEST", "PAUSE"}},
    };
    // GO sends the line as it stands, while Test disk builds its own from the drive, the density
    // slot and " /TEST". With /DD that is "A:" + "/DD " + " /TEST", hence the two spaces; /T=84 is
    // left out.
    for (const auto& c : cases) {
        Start();
        ForgetCommands();
        if (c.tick) Tick(c.tick, c.answer);
        c.press();
        EXPECT_EQ(Commands(), c.commands) << c.name;
    }
}

TEST_F(GShellForm, GoRunsTheEditedLineUntilTheNextChange) {
    SetLine("7QGUI A: /EDITED");
    GShell_Command1_Click();
    EXPECT_EQ(Commands(), (Strings{"CLS", "7QGUI A: /EDITED"}));
    // Any switch handler rebuilds the line from the slots, so text typed by hand is lost at that
    // moment.
    Tick("Check9");
    EXPECT_EQ(Line(), "7QGUI A: /N ");
}

TEST_F(GShellForm, AnEmptyLineStartsTheInterpreterForTheUser) {
    SetLine("");
    GShell_Command1_Click();
    // The marker stands for an interpreter started without a command; CLS still runs before it.
    EXPECT_EQ(Commands(), (Strings{"CLS", "<interactive>"}));
}

TEST_F(GShellForm, ALineLongerThanTheInterpreterTakesIsRefused) {
    // "7QGUI A: " is 9 characters, so 115 X's bring the line to exactly 124, the longest one
    // accepted. The "Y" added further down makes 125.
    std::string fits = "7QGUI A: " + std::string(124 - 9, 'X');
    SetLine(fits);
    GShell_Command1_Click();
    EXPECT_EQ(Commands(), (Strings{"CLS", fits}));

    ForgetCommands();
    int bells = pf::headless::bells();
    SetLine(fits + "Y");
    std::string screen = ScreenWhenStuck([] { GShell_Command1_Click(); });
    EXPECT_NE(screen.find("too long"), std::string::npos);
    EXPECT_NE(screen.find("ERROR"), std::string::npos);
    EXPECT_EQ(pf::headless::bells() - bells, 1);
    // Not even CLS has run, so the length is checked before the first command.
    EXPECT_TRUE(Commands().empty());
}

// COMSPEC names a program that does not exist: the interpreter's message
// waits for a key (one is waiting on standard input), then the form comes
// back as it was, with the focus on GO. The message shows once: the rest of
// the button's sequence (CHKDSK, PAUSE) is not tried.
TEST_F(GShellForm, AnInterpreterThatCannotStartLeavesTheFormAsItWas) {
    // The form has to be on the screen first, as its title and cursor position are compared at the
    // end.
    forms::Show(GShell().form1);
    Tick("Check9");
    setenv("COMSPEC", (root_ / "missing.com").c_str(), 1);
    // The "k" is the key the message waits for, and what the call writes to standard output comes
    // back as the text to search.
    const std::string message =
        dostest::with_standard_io(root_.string(), "k", [] { GShell_Command4_Click(); });
    const std::string once = "Cannot start the command interpreter";
    const auto first = message.find(once);
    EXPECT_NE(first, std::string::npos) << message;
    // If the message was not found at all, first + 1 wraps round to 0 and this search simply finds
    // nothing again.
    EXPECT_EQ(message.find(once, first + 1), std::string::npos) << message;
    EXPECT_EQ(Line(), "7QGUI A: /N ");
    EXPECT_EQ(Value("Check9"), 1);
    EXPECT_NE(pf::headless::screen_text().find("7QGUI Shell Version 1.0"), std::string::npos);
    // Read before SetFocus: if focus is already on GO, setting it there leaves the cursor where it
    // was, which is how the focus is proved.
    const int row = pf::screen().cursor_row(), col = pf::screen().cursor_col();
    forms::SetFocus(GShell().form1, "Command1");
    EXPECT_EQ(pf::screen().cursor_row(), row);
    EXPECT_EQ(pf::screen().cursor_col(), col);
}

}  // namespace
