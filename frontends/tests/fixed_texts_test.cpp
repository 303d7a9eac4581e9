// The fixed texts of both front-ends, as the user sees them: the captions
// and places of the four forms, the question and title of every value and
// label box, the message about the characters a volume label may not hold,
// and which of those characters it refuses.
#include <algorithm>
#include <span>
#include <string>
#include <vector>

#include "7QF30/fshell.h"
#include "7QGUI/gshell.h"
#include "shell_fixture.h"

namespace {

// A credit line: our own words, so only its presence and fit are checked.
const char* const kCredit = nullptr;

// The expected look of one control. Rows are compared with the layout by position, so their order
// must be that of the layout's controls. A null caption means that the text itself is not
// compared, while "" means that the control has none.
struct ControlText {
    const char* name;
    int index;            // element of a control array, -1 otherwise
    const char* container;
    const char* caption;  // "&" before the access key; "" for none
    int top, left, height, width;
};

// The expected title and outer rectangle of a form, in screen cells counted from 0.
struct FormText {
    const char* caption;
    int top, left, height, width;
};

// Places inside Frame1 count from the frame, not the form, which is why Check1 and Text1 can both
// stand at row 0.
const ControlText kGShellForm1[] = {
    {"Drive1", -1, "Form1", "", 3, 16, 1, 12},
    {"Text1", -1, "Form1", "", 0, 4, 3, 65},
    {"Frame1", -1, "Form1", "Optional switches", 4, 14, 11, 58},
    {"Check1", -1, "Frame1", "1. /D&D Double density", 0, 0, 1, 26},
    {"Check2", -1, "Frame1", "2. /D&H 1/3 or 2/3", 1, 0, 1, 22},
    {"Check3", -1, "Frame1", "3. /&ED Extended density ", 2, 0, 1, 27},
    {"Check4", -1, "Frame1", "&4. /T No. of tracks", 3, 0, 1, 23},
    {"Check5", -1, "Frame1", "&5. /R No. of root files", 4, 0, 1, 27},
    {"Check6", -1, "Frame1", "&6. /C Cluster size", 5, 0, 1, 24},
    {"Check7", -1, "Frame1", "7. /&S Sector size", 6, 0, 1, 24},
    {"Check8", -1, "Frame1", "8. /&F No. of FATs", 7, 0, 1, 24},
    {"Check9", -1, "Frame1", "9. /&N Verify off", 8, 0, 1, 24},
    {"Check10", -1, "Frame1", "10./&K No key pause", 0, 28, 1, 24},
    {"Check11", -1, "Frame1", "11./&Q Quick format", 1, 28, 1, 24},
    {"Check12", -1, "Frame1", "12./&L Volume label", 2, 28, 1, 24},
    {"Check13", -1, "Frame1", "13./&V Auto-sequence", 3, 28, 1, 27},
    {"Command7", -1, "Form1", "&Test disk", 15, 24, 3, 12},
    {"Check15", -1, "Frame1", "14./&B Force track size", 4, 28, 1, 27},
    {"Check16", -1, "Frame1", "15./&G Set anti-FIFO gap", 5, 28, 1, 27},
    {"Check17", -1, "Frame1", "16./&M No of HD tracks", 6, 28, 1, 27},
    {"Check18", -1, "Frame1", "17./&X Set track shift", 7, 28, 1, 27},
    {"Check19", -1, "Frame1", "18./&Y Set cylinder shift", 8, 28, 1, 28},
    {"Command1", -1, "Form1", "G&O", 8, 0, 3, 12},
    {"Command2", -1, "Form1", "&Reset", 15, 0, 3, 12},
    {"Command3", -1, "Form1", "C&ancel", 15, 12, 3, 12},
    {"Label1", -1, "Form1", "Selected drive:", 3, 1, 1, 16},
    {"Command4", -1, "Form1", "&Check disk", 15, 36, 3, 12},
    {"Command5", -1, "Form1", "D&ir", 15, 48, 3, 12},
    {"Command6", -1, "Form1", "Hel&p", 15, 60, 3, 12},
    {"Label2", -1, "Form1", kCredit, 3, 32, 1, 39},
};
// Option1 appears twice as elements 0 and 1 of a control array, so a name alone does not identify
// a row. The order is not that of the screen: /HD is drawn first in its frame but comes 20th here,
// and the frame itself follows most of its boxes.
const ControlText kFShellForm1[] = {
    {"Option1", 0, "Form1", "Drive &A", 3, 2, 1, 12},
    {"Option1", 1, "Form1", "Drive &B", 4, 2, 1, 12},
    {"Check1", -1, "Frame1", "/&DD Format double density diskettes", 1, 0, 1, 40},
    {"Check2", -1, "Frame1", "/&F  Fast and secure diskettes", 3, 0, 1, 33},
    {"Check3", -1, "Frame1", "/&M  Format to maximum capacity", 4, 0, 1, 35},
    {"Check4", -1, "Frame1", "/&ED Format 3.5 ED (2.88M) diskettes", 2, 0, 1, 40},
    {"Check5", -1, "Frame1", "/&N  Do NOT verify diskettes", 5, 0, 1, 31},
    {"Check6", -1, "Frame1", "/&T  Set no. of tracks", 8, 0, 1, 31},
    {"Check7", -1, "Frame1", "/&R  Set no. of root directory entries", 9, 0, 1, 41},
    {"Check8", -1, "Frame1", "/&S  No sound effects", 10, 0, 1, 24},
    {"Check9", -1, "Frame1", "/&K  No initial pause", 11, 0, 1, 25},
    {"Command1", -1, "Form1", "&Ok", 6, 2, 3, 12},
    {"Command2", -1, "Form1", "&Clear", 14, 2, 3, 12},
    {"Command3", -1, "Form1", "E&xit", 18, 2, 3, 12},
    {"Frame1", -1, "Form1", "", 4, 16, 16, 43},
    {"Text1", -1, "Form1", "", 0, 2, 3, 57},
    {"Command4", -1, "Form1", "Hel&p", 3, 52, 1, 7},
    {"Command5", -1, "Form1", "Direct&ory", 3, 26, 1, 12},
    {"Command6", -1, "Form1", "Check d&isk", 3, 39, 1, 12},
    {"Check10", -1, "Frame1", "/&HD Format high density diskettes", 0, 0, 1, 38},
    {"Check11", -1, "Frame1", "/&L  Set diskette volume label", 6, 0, 1, 36},
    {"Check12", -1, "Frame1", "/&V  Automatic sequencing of labels", 7, 0, 1, 38},
    {"Check13", -1, "Frame1", "/&J  No end pause after formatting", 12, 0, 1, 38},
    {"Check14", -1, "Frame1", "/&Z  Turn LED flashing off", 13, 0, 1, 38},
    {"Command7", -1, "Form1", "&Boot disk", 10, 2, 3, 12},
    {"Label1", -1, "Form1", kCredit, 20, 31, 1, 28},
};
const ControlText kGShellForm2[] = {
    {"Command1", -1, "Form2", "Read 7Q info", 1, 1, 3, 19},
    {"Command2", -1, "Form2", "7Q GUI Shell docs", 4, 1, 3, 19},
    {"Label1", -1, "Frame1", "7Q BRAMLOCK Shell version 1.0", 0, 0, 2, 18},
    {"Label2", -1, "Frame1", kCredit, 3, 0, 1, 18},
    {"Frame1", -1, "Form2", "About", 7, 0, 6, 22},
    {"Frame2", -1, "Form2", "7Q, 7QF and 7QGUI", 13, 0, 5, 22},
    {"Label3", -1, "Frame2", kCredit, 0, 0, 3, 20},
    {"Command3", -1, "Form2", "E&xit Help", 18, 5, 3, 12},
};
// Label1 is longer than its 27 columns and is drawn over several rows, so the label check has to
// join rows before comparing.
const ControlText kFShellForm2[] = {
    {"Label1", -1, "Form2",
     "7Q must be memory resident to provide support for the new diskettes. Read the 7Q documentation for full "
     "information.",
     1, 1, 5, 27},
    {"Command1", -1, "Form2", "E&xit Help", 12, 2, 3, 25},
    {"Label11", -1, "Form2", kCredit, 15, 1, 1, 28},
    {"Label12", -1, "Form2", kCredit, 17, 0, 3, 30},
    {"Command2", -1, "Form2", "&Read 7Q Info", 6, 2, 3, 25},
    {"Command3", -1, "Form2", "R&ead 7QF Shell docs", 9, 2, 3, 25},
};

// The title stands on the form's top row. With left 3 and width 74, this form covers columns 3 to
// 76.
const FormText kGShellForm1Text = {"7QGUI Shell Version 1.0", 2, 3, 20, 74};
const FormText kFShellForm1Text = {"7QF Shell 1.2 for 7Q ver 3.0", 1, 10, 23, 63};
const FormText kGShellForm2Text = {"7QGUI Shell 1.0", 1, 1, 23, 24};
const FormText kFShellForm2Text = {"7QF Shell 1.2", 2, 2, 22, 32};

std::string without_access_marks(const std::string& caption) {
    std::string s;
    for (std::size_t i = 0; i < caption.size(); ++i) {
        // An ampersand directly before another character is a mark and is dropped: "G&O" becomes
        // "GO". Of a doubled ampersand the first is kept and the second dropped, so "A&&B" becomes
        // "A&B". One at the very end stays.
        if (caption[i] == '&' && i + 1 < caption.size() && caption[i + 1] != '&') continue;
        s += caption[i];
    }
    return s;
}

// Blanks at both ends dropped, runs of blanks made one.
std::string squeezed(const std::string& s) {
    std::string out;
    for (char c : s) {
        // Skipping blanks at the start and after another blank leaves at most one at the end,
        // which the loop below removes.
        if (c == ' ' && (out.empty() || out.back() == ' ')) continue;
        out += c;
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

// Copies the screen as it is now, with the vector's index as the screen row. Later drawing does
// not change the copy.
std::vector<std::string> screen_rows() {
    std::vector<std::string> rows;
    for (int r = 0; r < pf::screen().rows(); ++r) rows.push_back(pf::headless::row_text(r));
    return rows;
}

// Compares what the programs show with the tables above. ExpectForm checks a form's layout data
// and then its drawing on the current screen. The box helpers work on a screen text taken while a
// question or message is waiting, and cut out the part that belongs to that box.
class FixedTexts : public fixture::ShellWorld {
protected:
    // What a test needs to start either front-end, so one table of cases can cover both programs.
    struct Program {
        void (*init)();
        fe::ShellState& (*state)();
        int text1;
        void (*help)();
    };
    const Program kGShell{GShell_Init, GShell, gshell::kText1, GShell_Command6_Click};
    const Program kFShell{FShell_Init, FShell, fshell::kText1, FShell_Command4_Click};

    // Starts the program before showing its main form. The tests with several cases call it again
    // for each one.
    void Start(const Program& p) {
        StartProgram(p.init, p.state(), p.text1);
        forms::Show(p.state().form1);
    }

    // The form's data and its drawing agree with the table: every caption
    // within its control's cells, on the screen rows the places give.
    static void ExpectForm(const forms::FormLayout& layout, const FormText& form,
                           std::span<const ControlText> controls) {
        SCOPED_TRACE(form.caption);
        EXPECT_EQ(layout.caption, form.caption);
        EXPECT_EQ(layout.top, form.top);
        EXPECT_EQ(layout.left, form.left);
        EXPECT_EQ(layout.height, form.height);
        EXPECT_EQ(layout.width, form.width);
        // The loop below indexes both lists with one counter, so unequal lengths must stop here.
        // An ASSERT leaves only this function, and the calling test continues with its next form.
        ASSERT_EQ(layout.controls.size(), controls.size());
        // Read once for all controls, so the form must already be shown and not covered when this
        // function is called.
        const std::vector<std::string> screen = screen_rows();
        // Cuts out the form's own columns, so that the same words elsewhere on the row do not
        // count as its title.
        const std::string title = screen[static_cast<std::size_t>(form.top)].substr(
            static_cast<std::size_t>(form.left), static_cast<std::size_t>(form.width));
        EXPECT_NE(title.find(form.caption), std::string::npos) << title;
        for (std::size_t i = 0; i < controls.size(); ++i) {
            const ControlText& want = controls[i];
            const forms::ControlLayout& got = layout.controls[i];
            SCOPED_TRACE(testing::Message() << want.name << " " << want.index);
            EXPECT_EQ(got.name, want.name);
            EXPECT_EQ(got.index, want.index);
            // A null caption asks only for some text that fits the control's cells: Label3 of the
            // help form has 3 rows of 20 columns, hence at most 60 characters.
            if (want.caption) {
                EXPECT_EQ(got.caption, want.caption);
            } else {
                EXPECT_FALSE(got.caption.empty());
                EXPECT_LE(static_cast<int>(got.caption.size()), want.height * want.width);
            }
            EXPECT_EQ(got.top, want.top);
            EXPECT_EQ(got.left, want.left);
            EXPECT_EQ(got.height, want.height);
            EXPECT_EQ(got.width, want.width);
            // Top and Left count from the inner area of the container, which
            // begins one cell in from its outer corner, as the form's does.
            int row = form.top + 1 + want.top, col = form.left + 1 + want.left;
            if (std::string(want.container).starts_with("Frame")) {
                // Searches the whole table because a frame may come after the controls it holds.
                const auto frame = std::find_if(controls.begin(), controls.end(), [&](const ControlText& c) {
                    return std::string(c.name) == want.container;
                });
                ASSERT_NE(frame, controls.end());
                // The table names the container, while the layout gives its ControlNumber. The
                // frame's position in the table finds the layout entry whose number must match.
                EXPECT_EQ(layout.controls[static_cast<std::size_t>(frame - controls.begin())].number, got.container);
                // The frame's place and its border are added to the form's. For Check12 of 7QGUI,
                // row 2 + 1 + 2 = 5 becomes 10 with the frame at row 4, and column 3 + 1 + 28 = 32
                // becomes 47 with the frame at column 14.
                row += frame->top + 1;
                col += frame->left + 1;
            } else {
                EXPECT_EQ(got.container, 0);
            }
            // The pointer is tested before it is read, as it may be null. Controls without a
            // caption have no text to look for.
            if (!want.caption || !*want.caption) continue;
            std::string shown = without_access_marks(want.caption);
            // "3. /&ED Extended density " ends in such a blank. Labels can keep theirs, since
            // squeezed removes it later.
            if (got.kind != forms::ControlKind::Label) shown.erase(shown.find_last_not_of(' ') + 1);   // a trailing blank may be cut
            // Returns only the control's own columns of a row, so a caption that runs past its
            // width is not found whole.
            const auto cells = [&](int r) {
                return screen[static_cast<std::size_t>(r)].substr(static_cast<std::size_t>(col),
                                                                  static_cast<std::size_t>(want.width));
            };
            switch (got.kind) {
                // The rows are joined with blanks and squeezed, so the comparison does not depend
                // on where the drawing breaks the lines.
                case forms::ControlKind::Label: {
                    std::string text;
                    for (int r = row; r < row + want.height; ++r) text += cells(r) + " ";
                    // A label may run under the control beside it.
                    EXPECT_TRUE(squeezed(text).starts_with(squeezed(shown))) << text;
                    break;
                }
                case forms::ControlKind::CommandButton:
                    // The caption stands on the middle row: 3 / 2 = 1 picks the second of three
                    // rows, and 1 / 2 = 0 the single row of a flat button.
                    EXPECT_NE(cells(row + want.height / 2).find(shown), std::string::npos) << cells(row + want.height / 2);
                    break;
                default:   // check boxes, option buttons and frames: one row
                    EXPECT_NE(cells(row).find(shown), std::string::npos) << cells(row);
                    break;
            }
        }
    }

    // The text inside the box whose title row holds `title`: the title row
    // itself, and the rows below it, each without the border columns.
    static std::vector<std::string> box_rows(const std::string& screen_text, const std::string& title) {
        std::vector<std::string> rows;
        std::vector<std::string> screen;
        std::size_t from = 0;
        // Equality is allowed so that a text ending in a line break still yields its last, empty
        // row; the break below then ends the loop.
        while (from <= screen_text.size()) {
            const std::size_t nl = screen_text.find('\n', from);
            screen.push_back(screen_text.substr(from, nl == std::string::npos ? std::string::npos : nl - from));
            if (nl == std::string::npos) break;
            from = nl + 1;
        }
        for (std::size_t r = 0; r < screen.size(); ++r) {
            const std::size_t at = screen[r].find(title);
            if (at == std::string::npos) continue;
            // The border stands where the blanks around the title end.
            std::size_t left = screen[r].find_last_not_of(' ', at - 1);
            std::size_t right = screen[r].find_first_not_of(' ', at + title.size());
            // A row that has the title but nothing beside it on one side is not a box's title row,
            // and the search goes on below it.
            if (left == std::string::npos || right == std::string::npos) continue;
            // The title row's columns are used for all rows down to the end of the screen,
            // including those under the box. Callers therefore look only at the beginning of the
            // result.
            for (std::size_t k = r; k < screen.size(); ++k) rows.push_back(screen[k].substr(left + 1, right - left - 1));
            return rows;
        }
        // An empty result means that no box with this title was found.
        return rows;
    }

    // The first `count` lines of text in the box titled `title`, without
    // the box's left margin and trailing blanks; empty lines left out.
    static std::vector<std::string> message_lines(const std::string& screen, const std::string& title,
                                                  std::size_t count) {
        const std::vector<std::string> rows = box_rows(screen, title);
        std::vector<std::string> lines;
        // Row 0 is the title. Stopping at count keeps out whatever stands below the message, such
        // as the box's button.
        for (std::size_t r = 1; r < rows.size() && lines.size() < count; ++r) {
            std::string line = rows[r];
            // On a row of blanks the search gives npos, and npos + 1 wraps to 0, so the whole row
            // is erased and then left out.
            line.erase(line.find_last_not_of(' ') + 1);
            if (!line.empty()) lines.push_back(line);
        }
        if (lines.empty()) return lines;
        // The first line sets the margin, and later lines lose no more than that. With a margin of
        // 2, a line that starts with 3 blanks keeps one, as the last line of the label message
        // needs. The minimum protects the text of a line that is indented less.
        const std::size_t margin = lines[0].find_first_not_of(' ');
        for (std::string& line : lines) line = line.substr(std::min(margin, line.find_first_not_of(' ')));
        return lines;
    }
};

TEST_F(FixedTexts, SevenQGShellForms) {
    Start(kGShell);
    ExpectForm(GShell().form1.layout, kGShellForm1Text, kGShellForm1);
    // The help form has to be opened before its check, which reads the screen as it stands.
    GShell_Command6_Click();
    ExpectForm(GShell().form2.layout, kGShellForm2Text, kGShellForm2);
}

TEST_F(FixedTexts, SevenQFShellForms) {
    Start(kFShell);
    ExpectForm(FShell().form1.layout, kFShellForm1Text, kFShellForm1);
    FShell_Command4_Click();
    ExpectForm(FShell().form2.layout, kFShellForm2Text, kFShellForm2);
}

// Every value and label box asks its own question under its own title.
TEST_F(FixedTexts, QuestionsAndTitles) {
    // Each row gives the program, the box to tick, and the question and title expected when it is
    // ticked.
    const struct {
        bool gshell;
        const char* box;
        const char* prompt;
        const char* title;
    } cases[] = {
    {true, "Check4", "Type the no. of tracks desired (80-86 permitted; default=82)", "Diskette Tracks"},
    {true, "Check5", "Type the no. of root files desired (1-240 permitted)", "Root Files"},
    {true, "Check6", "Type the cluster size desired (128-16384 permitted; value must be a power of 2)", "Cluster Size"},
    {true, "Check7", "Type the sector size desired (128-512 permitted; value must be a power of 2)", "Sector Size"},
    {true, "Check8", "Type the no. of FATs desired (1-2 permitted)", "File Allocation Tables"},
    {true, "Check18",
     "Type the track shift value you want to use - CAUTION: Do NOT modify these values without knowing how!",
     "Modify Track Shift"},
    {true, "Check19",
     "Type the cylinder shift value you want to use - CAUTION: Do NOT modify these values without knowing how!",
     "Modify Cylinder Shift"},
    {false, "Check6", "Type the no. of tracks desired (80-86 permitted)", "Diskette Tracks"},
    {false, "Check7", "Type the no. of root entries desired (1-240 permitted)", "Root Entries"},
    {true, "Check15",
     "Type the track size you want to force - HINT: Use the /TEST option (Test Disk button) to test for valid "
     "ranges",
     "Force Diskette Tracks"},
    {true, "Check16",
     "Type the Anti-FIFO gap size you want to use - HINT: Use the /TEST option to test for valid ranges",
     "Set Anti-FIFO Gap"},
    {true, "Check17", "Type the no. of tracks you want to set for the /DH switch. (Default is 28 tracks).",
     "High Density Tracks"},
    {true, "Check12", "Type the volume label (CASE SENSITIVE) and press OK.", "Volume Label"},
    {true, "Check13",
     "Type an 8 character volume label (CASE SENSITIVE) and press OK. A .00 number will be added to the label "
     "automatically.",
     "Auto-Sequencing Labels"},
    {false, "Check11", "Type the volume label (CASE SENSITIVE) and press OK.", "Volume Label"},
    {false, "Check12",
     "Type an 8 character volume label (CASE SENSITIVE) and press OK. A .00 number will be added to the label "
     "automatically.",
     "Auto-Sequencing Labels"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.gshell ? "7QGSHELL " : "7QFSHELL ") << c.box);
        Start(c.gshell ? kGShell : kFShell);
        if (std::string(c.box) == "Check17") Tick("Check2");   // /DH opens /M
        // No answer is supplied, so the question stays open and the screen is taken while it
        // waits.
        const std::string screen = ScreenWhenStuck([&] { Tick(c.box); });
        const std::vector<std::string> rows = box_rows(screen, c.title);
        ASSERT_FALSE(rows.empty()) << screen;
        // The whole title row between its borders must equal the title, not merely contain it.
        EXPECT_EQ(squeezed(rows[0]), c.title);
        std::string text;
        for (std::size_t r = 1; r < rows.size(); ++r) text += rows[r] + " ";
        // The blank after the prompt demands that the question ends there at a word boundary; a
        // longer last word would fail. What follows in the box is not compared.
        EXPECT_TRUE(squeezed(text).starts_with(std::string(c.prompt) + " ")) << text;
    }
}

// The refusals and the caution question, each in its box with its title.
TEST_F(FixedTexts, MessageBoxes) {
    // Most range answers lie one step outside a bound, such as 79 below 80 or 241 above 240. The
    // labels are one character too long for their limits of 11 and 8. Check5 of 7QFSHELL needs no
    // keys, because ticking it brings up the caution at once.
    const struct {
        bool gshell;
        const char* box;
        const char* keys;   // the answers that bring the box
        const char* title;
        std::vector<std::string> lines;
    } cases[] = {
        {true, "Check4", "79\r", "ERROR", {"Only values between 80 and 86 are permitted"}},
        {true, "Check5", "241\r", "ERROR", {"Only values between 1 and 240 are permitted"}},
        {true, "Check6", "127\r", "ERROR", {"Only values between 128 and 16384 are permitted"}},
        {true, "Check7", "513\r", "ERROR", {"Only values between 128 and 512 are permitted"}},
        {true, "Check8", "3\r", "ERROR", {"Only values between 1 and 2 are permitted"}},   // our words
        {true, "Check18", "360\r", "ERROR", {"Only values between 0 and 359 degrees are permitted"}},
        {true, "Check19", "-1\r", "ERROR", {"Only values between 0 and 90 degrees are permitted"}},
        {true, "Check12", "TWELVECHARSX\r", "ERROR", {"A volume label may contain only 11 characters."}},
        {true, "Check13", "NINECHARS\r", "ERROR", {"You may specify 8 characters only."}},
        {false, "Check6", "87\r", "ERROR", {"Only values between 80 and 86 are permitted"}},
        {false, "Check7", "0\r", "ERROR", {"Only values between 1 and 240 are permitted"}},
        {false, "Check11", "TWELVECHARSX\r", "ERROR", {"A volume label may contain only 11 characters."}},
        {false, "Check12", "NINECHARS\r", "ERROR", {"You may specify 8 characters only."}},
        {false, "Check5", "", "Program Information",
         {"CAUTION: Use of this option is not recommended", "when the /M (maximum capacity) option is selected.",
          "Are you sure?"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.gshell ? "7QGSHELL " : "7QFSHELL ") << c.box << " " << c.keys);
        Start(c.gshell ? kGShell : kFShell);
        if (!c.gshell && std::string(c.box) == "Check5") {   // /M ticked: /N asks
            Untick("Check2");
            Tick("Check3");
        }
        // The refused answer uses up the keys, so the message box is left waiting and can be read
        // from the screen.
        const std::string screen = ScreenWhenStuck([&] { Tick(c.box, c.keys); });
        EXPECT_EQ(message_lines(screen, c.title, c.lines.size()), c.lines) << screen;
    }
}

// The message, in three lines as the box shows them, and the characters
// that bring it; the same in both programs for both label boxes.
TEST_F(FixedTexts, ForbiddenLabelCharacters) {
    // All three ampersands are expected on the screen, and the last line keeps its leading blank.
    const std::vector<std::string> message = {
        "A volume label may not contain these characters:",
        "* ? / \\ | , ; : + = [ ] ( ) &&& ^ < > \"",
        " A volume label may also NOT contain any SPACES.",
    };
    // Spelled out here instead of taken from ForbiddenLabelChars, so a change to that constant
    // makes this test fail rather than change along with it.
    const std::string forbidden = " *?/\\|,;:+=[]()&^<>\"";
    ASSERT_EQ(forbidden.size(), 20u);
    // These must be accepted although they are punctuation; the dot is among them, even for the
    // box that adds ".00" itself.
    const std::string allowed = "!#$%'-.@_`{}~";
    const struct {
        const Program* program;
        const char* box;
        int slot;
        const char* prefix;
        const char* suffix;
    } boxes[] = {
        {&kGShell, "Check12", 9, "/L=", ""},
        {&kGShell, "Check13", 10, "/V=", ".00"},
        {&kFShell, "Check11", 6, "/L=", ""},
        {&kFShell, "Check12", 7, "/V=", ".00"},
    };
    for (const auto& b : boxes) {
        SCOPED_TRACE(b.box);
        for (char c : forbidden) {
            SCOPED_TRACE(testing::Message() << "character " << static_cast<int>(c));
            Start(*b.program);
            // The bell count is a running total. Taking it after Start leaves only the one bell of
            // the refusal in the difference.
            const int bells = pf::headless::bells();
            // Three characters stay below both length limits, so the character test is what
            // refuses the label.
            const std::string answer = std::string("A") + c + "B\r";
            const std::string screen = ScreenWhenStuck([&] { Tick(b.box, answer); });
            EXPECT_EQ(pf::headless::bells() - bells, 1);
            EXPECT_EQ(message_lines(screen, "ERROR", message.size()), message) << screen;
        }
        for (char c : allowed) {
            SCOPED_TRACE(testing::Message() << "character " << c);
            Start(*b.program);
            const std::string label = std::string("A") + c + "B";
            // The answer must be taken without a further question or message, or the tick would
            // not come to its end.
            Finishes(label, [&] { Tick(b.box, label + "\r"); });
            // For "!" in Check13 the slot must read "/V=A!B.00 ": the prefix, the label as typed,
            // the suffix and the separating blank.
            EXPECT_EQ(Slot(b.slot), b.prefix + label + b.suffix + " ");
        }
    }
}

}  // namespace
