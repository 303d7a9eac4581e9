// 7QFSHELL's main form: start line, drive options, groups, caution
// question, values, labels with the partner run, Clear and the buttons.
#include <sstream>
#include <string>
#include <vector>

#include "7QF30/fshell.h"
#include "platform/pc/keyboard.h"
#include "shell_fixture.h"

namespace {

using forms::PropertyCode;
using Strings = std::vector<std::string>;

// One key answers the caution and boot questions, so no "\r" follows, unlike the typed prompts,
// where Enter ends the answer.
const std::string kYes = "y", kNo = "n";

// Puts the form through the same steps a user would take: boxes are ticked by control name, any
// keys a prompt needs are passed along, and the resulting command line is compared as exact text,
// trailing space included. SetUp loads the form for each test, so a test begins with drive A and
// /F ticked.
class FShellForm : public fixture::ShellWorld {
protected:
    void SetUp() override {
        ShellWorld::SetUp();
        Start();
    }
    // Kept apart from SetUp so that table tests can reload the form for each row; without that,
    // switches left by one row would show up in the next row's line.
    void Start() { StartProgram(FShell_Init, FShell(), fshell::kText1); }
    // The value comes before the element here: -1 is Basic's True and marks the option as chosen,
    // while element picks drive A (0) or B (1).
    void ChooseDrive(int element) const {
        forms::SetProperty(FShell().form1, fshell::kOption1, PropertyCode::Value, -1, element);
    }
    int DriveOption(int element) const {
        return forms::GetProperty(FShell().form1, fshell::kOption1, PropertyCode::Value, element);
    }
    // Walks the form's own switch table, so a switch added there is covered without a change here.
    void ExpectAllClearAndEnabled() const {
        for (const fe::SwitchEntry& e : FShell_Switches()) {
            EXPECT_EQ(Value(e.name), 0) << e.name;
            EXPECT_TRUE(Enabled(e.name)) << e.name;
        }
    }
};

TEST_F(FShellForm, StartsWithDriveAAndFTicked) {
    EXPECT_EQ(Line(), "7QF A: /F ");
    EXPECT_EQ(Value("Check2"), 1);
    EXPECT_FALSE(Enabled("Check3"));
    // /F and /M exclude each other, so clearing /F is what opens Check3.
    Untick("Check2");
    EXPECT_EQ(Line(), "7QF A: ");
    EXPECT_TRUE(Enabled("Check3"));
}

TEST_F(FShellForm, DriveOptionsChooseTheDriveText) {
    ChooseDrive(1);
    EXPECT_EQ(Line(), "7QF B: /F ");
    // Choosing the drive that is already chosen must leave the line as it is.
    ChooseDrive(1);
    EXPECT_EQ(Line(), "7QF B: /F ");
    ChooseDrive(0);
    EXPECT_EQ(Line(), "7QF A: /F ");
}

TEST_F(FShellForm, ClearChoosesDriveAAndUnticksEverything) {
    // Starting from B shows that Clear moves the drive back; starting from A shows that it also
    // works when there is nothing to move.
    for (int element : {1, 0}) {
        Start();
        ChooseDrive(element);
        // Check10 locks Check1 and Check4, and Check11 locks Check12, so Clear has locks to undo
        // as well as ticks.
        Tick("Check10");
        Tick("Check6", "82\r");
        Tick("Check11", "LBL\r");
        FShell_Command2_Click();
        // Clear does not return to the state after load: /F goes too, which leaves "7QF A: " and
        // opens Check3.
        EXPECT_EQ(Line(), "7QF A: ") << element;
        EXPECT_EQ(DriveOption(0), -1);
        ExpectAllClearAndEnabled();
        for (const std::string& slot : FShell().SwitchSlots) EXPECT_EQ(slot, "");
    }
}

TEST_F(FShellForm, GroupMembersEmptyAndLockTheOthers) {
    const struct {
        const char* member;
        std::vector<const char*> others;
        std::string line;
    } cases[] = {
        {"Check10", {"Check1", "Check4"}, "7QF A: /HD /F "},
        {"Check1", {"Check10", "Check4"}, "7QF A: /DD /F "},
        {"Check4", {"Check10", "Check1"}, "7QF A: /ED /F "},
    };
    // The form is not reloaded between rows; each row relies on the Untick before it having
    // brought the line back to "/F " alone.
    for (const auto& c : cases) {
        Tick(c.member);
        EXPECT_EQ(Line(), c.line);
        for (const char* other : c.others) EXPECT_FALSE(Enabled(other)) << c.member;
        Untick(c.member);
        EXPECT_EQ(Line(), "7QF A: /F ");
        for (const char* other : c.others) {
            EXPECT_TRUE(Enabled(other)) << c.member;
            EXPECT_EQ(Value(other), 0) << c.member;
        }
    }
    // /F and /M form a second group, and Check3 stays locked until Check2 is cleared.
    Untick("Check2");
    Tick("Check3");
    EXPECT_EQ(Line(), "7QF A: /M ");
    EXPECT_FALSE(Enabled("Check2"));
}

TEST_F(FShellForm, AClearedMemberLetsAStillTickedOnePutItselfBack) {
    // Only code can tick a locked box; the cleared member's run then restores it.
    Tick("Check10");
    Tick("Check1");   // /DD ticked while locked: its run empties /HD's slot
    EXPECT_EQ(Line(), "7QF A: /DD /F ");
    Untick("Check1");
    EXPECT_EQ(Line(), "7QF A: /HD /F ");
    EXPECT_FALSE(Enabled("Check1"));
    EXPECT_TRUE(Enabled("Check4"));   // taken after /HD's run, so enabled again
}

TEST_F(FShellForm, SlotsKeepTheirOrderWhateverTheTickingOrder) {
    // Ticked from the back of the line to the front, with /F already standing from the load, so
    // appending in ticking order would give a different text.
    Tick("Check14");
    Tick("Check9");
    Tick("Check1");
    EXPECT_EQ(Line(), "7QF A: /DD /F /K /Z ");
    Tick("Check7", "5\r");
    Tick("Check12", "SEQ\r");
    Tick("Check13");
    Tick("Check8");
    Tick("Check6", "84\r");
    // No answer is passed because /M is not ticked, so /N goes in without the caution question.
    Tick("Check5");
    EXPECT_EQ(Line(), "7QF A: /DD /F /N /V=SEQ.00 /T=84 /R=5 /S /K /J /Z ");
}

TEST_F(FShellForm, VerifyOffAsksOnlyWhileMStands) {
    const struct {
        bool m_ticked;
        std::string answer;
        std::string line;
    } cases[] = {
        {true, kYes, "7QF A: /M /N "},
        {true, kNo, "7QF A: /M "},
        {false, "", "7QF A: /N "},
    };
    for (const auto& c : cases) {
        Start();
        // /F has to go first, since it locks the /M box.
        Untick("Check2");
        if (c.m_ticked) Tick("Check3");
        Finishes(c.answer, [&] { Tick("Check5", c.answer); });
        EXPECT_EQ(Line(), c.line) << c.answer;
        // The expected tick is read from the expected line: after "n" the line lacks /N, so the
        // box must have cleared itself again.
        EXPECT_EQ(Value("Check5"), c.line.find("/N") != std::string::npos ? 1 : 0);
        EXPECT_TRUE(pf::headless::script_empty());
    }
    // Ticking /M while /N stands asks nothing and keeps /N.
    Start();
    Untick("Check2");
    Tick("Check5");
    Tick("Check3");
    EXPECT_EQ(Line(), "7QF A: /M /N ");
}

TEST_F(FShellForm, TheCautionQuestionShowsItsFourLines) {
    Untick("Check2");
    Tick("Check3");
    // No answer is supplied, so the question stays open and its text can be read from the screen.
    std::string screen = ScreenWhenStuck([&] { Tick("Check5"); });
    for (const char* line : {"CAUTION: Use of this option is not recommended",
                             "when the /M (maximum capacity) option is selected.", "Are you sure?",
                             "Program Information"})
        EXPECT_NE(screen.find(line), std::string::npos) << line;
    // The lone LF before "Are you sure?" leaves an empty line above it.
    std::vector<std::string> rows;
    std::istringstream in(screen);
    for (std::string row; std::getline(in, row);) rows.push_back(row);
    // Gives the row of the first match, or -1, which the ASSERTs below must rule out before the
    // result is used as an index.
    auto row_of = [&](const char* text) {
        for (std::size_t r = 0; r < rows.size(); ++r)
            if (rows[r].find(text) != std::string::npos) return static_cast<int>(r);
        return -1;
    };
    const int second = row_of("when the /M"), question = row_of("Are you sure?");
    ASSERT_GE(second, 0);
    // An ASSERT, because only this distance of two guarantees that rows[second + 1] exists.
    ASSERT_EQ(question, second + 2);
    const std::size_t left = rows[second].find("when the /M");
    // Looks only beneath the text's own starting column, so whatever else stands in that row does
    // not matter.
    EXPECT_EQ(rows[second + 1].substr(left, 20), std::string(20, ' '));
}

TEST_F(FShellForm, TracksAndRootEntriesKeepTheirBounds) {
    const struct {
        const char* box;
        std::string keys;
        std::string text;
        // One bell for each refused answer. In "79\r\r87\r\rx\r\r82abc\r" three answers are
        // refused, each followed by a "\r" that closes the error box, and then 82abc is kept as
        // typed.
        int bells;
    } cases[] = {
        {"Check6", "80\r", "/T=80 ", 0},        {"Check6", "86\r", "/T=86 ", 0},
        {"Check6", "79\r\r87\r\rx\r\r82abc\r", "/T=82abc ", 3},
        {"Check7", "1\r", "/R=1 ", 0},          {"Check7", "240\r", "/R=240 ", 0},
        {"Check7", "0\r\r241\r\r\x1b", "", 2},
    };
    for (const auto& c : cases) {
        Start();
        // The counter runs on across rows, so only the difference belongs to this one.
        int bells = pf::headless::bells();
        Finishes(c.keys, [&] { Tick(c.box, c.keys); });
        EXPECT_EQ(Line(), "7QF A: /F " + c.text) << c.keys;
        EXPECT_EQ(Value(c.box), c.text.empty() ? 0 : 1) << c.keys;
        EXPECT_EQ(pf::headless::bells() - bells, c.bells) << c.keys;
    }
}

TEST_F(FShellForm, LabelsLockThePartnerAndClearingReasksATickedPartner) {
    Tick("Check11", "ELEVENCHARS\r");
    EXPECT_EQ(Line(), "7QF A: /F /L=ELEVENCHARS ");
    EXPECT_FALSE(Enabled("Check12"));
    Untick("Check11");
    EXPECT_EQ(Line(), "7QF A: /F ");
    EXPECT_TRUE(Enabled("Check12"));

    // Nine characters are refused and the second "\r" closes the box; the eight of DISK0001 pass
    // and gain ".00".
    Tick("Check12", "DISK00001\r\rDISK0001\r");
    EXPECT_EQ(Line(), "7QF A: /F /V=DISK0001.00 ");
    EXPECT_FALSE(Enabled("Check11"));
    // /L ticked by code while /V stands; clearing /V then asks for /L again.
    Tick("Check11", "MY DISK\r\rFIRST\r");
    EXPECT_EQ(Line(), "7QF A: /F /L=FIRST /V=DISK0001.00 ");
    // The keys answer /L's question, not /V's: clearing Check12 runs its ticked partner again, and
    // SECOND replaces FIRST.
    Finishes("partner run", [&] { Set("Check12", 0, "SECOND\r"); });
    EXPECT_EQ(Line(), "7QF A: /F /L=SECOND ");
    EXPECT_FALSE(Enabled("Check12"));
    EXPECT_TRUE(pf::headless::script_empty());
}

TEST_F(FShellForm, ButtonsRunTheirExactCommandLines) {
    const struct {
        const char* name;
        void (*press)();
        std::string keys;
        Strings commands;
    } cases[] = {
        {"Ok", FShell_Command1_Click, "", {"CLS", "7QF A: /F "}},
        {"Directory", FShell_Command5_Click, "", {"CLS", "DIR A:  /P", "PAUSE"}},
        {"Check disk", FShell_Command6_Click, "", {"CLS", "CHKDSK A: ", "PAUSE"}},
        {"Boot disk Yes", FShell_Command7_Click, kYes,
         {"CLS", "ECHO Transferring system files... Please wait...", "SYS A: ", "PAUSE"}},
        {"Boot disk No", FShell_Command7_Click, kNo, {}},
    };
    for (const auto& c : cases) {
        Start();
        // Drops anything recorded so far, so that the list holds the button's commands alone.
        ForgetCommands();
        pf::headless::keys(c.keys);
        Finishes(c.name, c.press);
        // After "n" the list is empty, without even CLS, so the question must come before the
        // first command.
        EXPECT_EQ(Commands(), c.commands) << c.name;
    }
}

TEST_F(FShellForm, TheBootQuestionNamesHighDensityDiskettes) {
    std::string screen = ScreenWhenStuck([] { FShell_Command7_Click(); });
    EXPECT_NE(screen.find("Only High Density 7Q diskettes are bootable!"), std::string::npos);
    EXPECT_NE(screen.find("Continue?"), std::string::npos);
}

}  // namespace
