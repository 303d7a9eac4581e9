/*
 * Checks the small system routines one by one: attributes, direct screen writes, string shifts,
 * mouse, exit code, and DOS drives, files and paths. Routines hand results back through reference
 * parameters or as 16-bit values in which -1 is true and 0 false. Their rows and columns count
 * from 1, while the pf::Screen cells used to verify them count from 0. The headless platform is
 * global, so tests reset it before they rely on its screen, mouse or adapter. The disk tests share
 * a fixture that lays out a scratch set of drives.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "SYSLIB/syslib.h"
#include "dosworld.h"
#include "platform/dos/dos.h"
#include "platform/pc/headless.h"
#include "platform/pc/mouse.h"
#include "platform/pc/screen.h"
#include "platform/pc/system.h"

namespace {

using namespace tavi;

// Brings the exit code from the end hook back to the test that called end_program.
struct Ended {
    int code;
};
// Throws instead of returning, since returning would let end_program carry on past its hook.
[[noreturn]] void throw_end(int code) { throw Ended{code}; }

TEST(Syslib, PackAndSplitAttributes) {
    // Foregrounds from 16 up put their extra bit into bit 7 of the attribute: 20 on 1 is 4 + 16 +
    // 128 = 148. A background of 8 or more lands on the same bit, so 7 on 9 gives 151.
    struct Case {
        std::int16_t fg, bg, attr;
    } packs[] = {{20, 1, 148}, {31, 15, 255}, {16, 0, 128}, {7, 9, 151}, {15, 7, 127}, {0, 0, 0}};
    for (const auto& c : packs) {
        std::int16_t attr = -5;
        PACKATTR(c.fg, c.bg, attr);
        EXPECT_EQ(attr, c.attr) << c.fg << " on " << c.bg;
        EXPECT_EQ(ATTRBYTE(c.fg, c.bg), c.attr) << c.fg << " on " << c.bg;
    }
    // Bit 7 goes back to the foreground, so 151 splits into 23 on 1 and not into 7 on 9. Bits
    // above the low byte are ignored: 0x1FF splits like 0xFF.
    struct Split {
        std::int16_t attr, fg, bg;
    } splits[] = {{151, 23, 1}, {31, 15, 1}, {206, 30, 4}, {112, 0, 7}, {0x1FF, 31, 7}};
    for (const auto& c : splits) {
        std::int16_t fg = -1, bg = -1;
        SPLITATR(fg, bg, c.attr);
        EXPECT_EQ(fg, c.fg) << c.attr;
        EXPECT_EQ(bg, c.bg) << c.attr;
    }
    // Within these ranges packing loses nothing, so each pair must survive the round trip.
    for (std::int16_t fg = 0; fg < 32; ++fg)
        for (std::int16_t bg = 0; bg < 8; ++bg) {
            std::int16_t f = 0, b = 0;
            SPLITATR(f, b, ATTRBYTE(fg, bg));
            ASSERT_EQ(f, fg);
            ASSERT_EQ(b, bg);
        }
}

TEST(Syslib, ClearToEndOfRowUsesTheAttributeUnderTheCursor) {
    struct Case {
        int col;
        int first_blank;
    } cases[] = {{0, 0}, {79, 79}, {40, 40}};
    for (const auto& c : cases) {
        pf::headless::reset();
        pf::Screen& s = pf::screen();
        // The rows above and below are filled too, so that clearing too much would show.
        for (int row = 2; row <= 4; ++row)
            for (int col = 0; col < 80; ++col) s.put(row, col, {'x', 0x07});
        // Only the cell under the cursor gets this attribute, so blanks carrying 0x4E can have
        // taken it from nowhere else.
        s.put_attr(3, c.col, 0x4E);
        s.set_cursor(3, c.col);
        CLREOL();
        for (int col = 0; col < 80; ++col) {
            const pf::Cell want = col >= c.first_blank ? pf::Cell{32, 0x4E} : pf::Cell{'x', 0x07};
            EXPECT_EQ(s.cell(3, col), want) << "cursor " << c.col << " col " << col;
            EXPECT_EQ(s.cell(2, col).ch, 'x');
            EXPECT_EQ(s.cell(4, col).ch, 'x');
        }
        // Clearing must leave the cursor where it was.
        EXPECT_EQ(s.cursor_row(), 3);
        EXPECT_EQ(s.cursor_col(), c.col);
    }
}

TEST(Syslib, AdapterTests) {
    struct Case {
        pf::Adapter adapter;
        // A VGA counts as an EGA too, so callers that tell them apart have to ask ISVGA.
        std::int16_t ega, vga;
    } cases[] = {{pf::Adapter::MDA, 0, 0}, {pf::Adapter::CGA, 0, 0},
                 {pf::Adapter::EGA, -1, 0}, {pf::Adapter::VGA, -1, -1}};
    for (const auto& c : cases) {
        pf::headless::reset({.adapter = c.adapter});
        EXPECT_EQ(ISEGA(), c.ega);
        EXPECT_EQ(ISVGA(), c.vga);
    }
}

TEST(Syslib, PaintBoxSetsAttributesOnly) {
    pf::headless::reset();
    pf::Screen& s = pf::screen();
    s.put(1, 1, {'A', 7});
    s.put(2, 3, {'B', 7});
    // The corners are given as top, left, bottom, right from 1: 2,2 to 3,4 covers rows 1 to 2 and
    // columns 1 to 3 of the cells counted from 0.
    PAINTBOX(2, 2, 3, 4, 0x70, 0, 1);
    for (int row = 0; row < 5; ++row)
        for (int col = 0; col < 6; ++col) {
            const bool inside = row >= 1 && row <= 2 && col >= 1 && col <= 3;
            EXPECT_EQ(s.cell(row, col).attr, inside ? 0x70 : 0x07) << row << "," << col;
        }
    EXPECT_EQ(s.cell(1, 1).ch, 'A');
    EXPECT_EQ(s.cell(2, 3).ch, 'B');

    // One cell; a monochrome adapter ignores the page and the wait.
    struct Case {
        pf::Adapter adapter;
        std::int16_t page, nowait;
        // False only for the VGA with page 1: the paint goes to a page that is not the visible
        // one.
        bool painted;
    } cases[] = {{pf::Adapter::MDA, 0, 0, true},  {pf::Adapter::MDA, 3, 1, true},
                 {pf::Adapter::MDA, 1, 0, true},  {pf::Adapter::VGA, 0, 0, true},
                 {pf::Adapter::VGA, 1, 1, false}};
    for (const auto& c : cases) {
        pf::headless::reset({.adapter = c.adapter});
        PAINTBOX(5, 9, 5, 9, 0x0F, c.page, c.nowait);
        int changed = 0;
        // The whole screen is counted, so a stray write outside the one cell would be caught.
        for (int i = 0; i < 25 * 80; ++i) changed += pf::screen().cell_at(i).attr != 0x07;
        EXPECT_EQ(changed, c.painted ? 1 : 0);
        EXPECT_EQ(pf::screen().cell(4, 8).attr, c.painted ? 0x0F : 0x07);
    }
}

TEST(Syslib, FastPrintRunsOnIntoTheNextRowButNeverPastThePage) {
    pf::headless::reset();
    pf::Screen& s = pf::screen();
    // The generation serves as a change counter: an empty string must not touch the screen at all.
    const auto before = s.generation();
    FASTPRNT("", 1, 75, 0x1F, 0, 1);
    EXPECT_EQ(s.generation(), before);

    FASTPRNT("0123456789", 1, 75, 0x1F, 0, 0);
    // Column 75 leaves six cells in the row, so 012345 fits and 6789 continues at the start of the
    // next row.
    EXPECT_EQ(pf::headless::row_text(0).substr(74), "012345");
    EXPECT_EQ(pf::headless::row_text(1).substr(0, 5), "6789 ");
    EXPECT_EQ(s.cell(1, 3), (pf::Cell{'9', 0x1F}));
    EXPECT_EQ(s.cell(1, 4), (pf::Cell{32, 0x07}));
    EXPECT_EQ(s.cursor_row(), 0);
    EXPECT_EQ(s.cursor_col(), 0);

    pf::headless::reset();
    FASTPRNT("ABCDEFGHIJ", 25, 75, 0x1F, 0, 1);
    EXPECT_EQ(pf::headless::row_text(24).substr(74), "ABCDEF");
    // GHIJ falls beyond the last cell and must be dropped; untouched cells in the 24 rows above
    // show that it does not wrap to the top.
    for (int i = 0; i < 24 * 80; ++i) ASSERT_EQ(s.cell_at(i), pf::Cell{}) << i;
}

TEST(Syslib, CharacterMovesKeepTheLength) {
    // Deleting pulls the rest left and adds a blank at the end; inserting puts a blank at the
    // position and pushes the last character out. At position 2 ABCDE becomes "ACDE " or "A BCD".
    // Positions outside 1 to 5 change nothing.
    struct Case {
        std::int16_t position;
        const char* deleted;
        const char* inserted;
    } cases[] = {{1, "BCDE ", " ABCD"}, {2, "ACDE ", "A BCD"}, {5, "ABCD ", "ABCD "},
                 {0, "ABCDE", "ABCDE"}, {6, "ABCDE", "ABCDE"}, {-1, "ABCDE", "ABCDE"}};
    for (const auto& c : cases) {
        std::string d = "ABCDE";
        std::string i = "ABCDE";
        DELCHAR(d, c.position);
        INSCHAR(i, c.position);
        EXPECT_EQ(d, c.deleted) << c.position;
        EXPECT_EQ(i, c.inserted) << c.position;
    }
    // In an empty string even position 1 is out of range.
    std::string empty;
    DELCHAR(empty, 1);
    INSCHAR(empty, 1);
    EXPECT_EQ(empty, "");

    struct Rev {
        const char* in;
        const char* out;
    } revs[] = {{"ABCDE", "EDCBA"}, {"AB", "BA"}, {"", ""}, {"A", "A"}};
    for (const auto& r : revs) {
        std::string t = r.in;
        REVSTR(t);
        EXPECT_EQ(t, r.out);
    }
}

TEST(Syslib, MouseCellsAndPixels) {
    pf::headless::reset({.mouse_buttons = 2});
    std::int16_t buttons = 0;
    MOUINIT(buttons);
    EXPECT_EQ(buttons, 2);
    // A cell is 8 by 8 pixels: x 632 gives column 632 / 8 + 1 = 80, and x 7 still belongs to
    // column 1.
    struct Case {
        int x, y;
        std::int16_t row, col;
    } cases[] = {{0, 0, 1, 1}, {632, 192, 25, 80}, {7, 7, 1, 1}, {8, 15, 2, 2}};
    for (const auto& c : cases) {
        pf::mouse::move_to(c.x, c.y);
        std::int16_t row = 0, col = 0;
        MOUPOS(row, col);
        EXPECT_EQ(row, c.row) << c.x << "," << c.y;
        EXPECT_EQ(col, c.col) << c.x << "," << c.y;
    }
    // The pointer goes inside the cell, not to its corner: column 6 gives 5 * 8 + 3 = 43 and row 1
    // gives 3.
    MOUMOVE(1, 6);
    int x = 0, y = 0;
    pf::mouse::position(x, y);
    EXPECT_EQ(x, 43);
    EXPECT_EQ(y, 3);

    MOULIMIT(16, 8, 100, 50);
    // The target would be pixel 635,195, so the limits must hold the pointer at 100,50.
    MOUMOVE(25, 80);
    pf::mouse::position(x, y);
    EXPECT_EQ(x, 100);
    EXPECT_EQ(y, 50);
}

TEST(Syslib, MouseButtonsAndPressCounts) {
    pf::headless::reset({.mouse_buttons = 2});
    std::int16_t buttons = 0;
    MOUINIT(buttons);
    std::int16_t left = 0, right = 0;
    pf::mouse::report(3, 3, true, false);
    MOUBTNS(left, right);
    EXPECT_EQ(left, -1);
    EXPECT_EQ(right, 0);
    pf::mouse::report(3, 3, false, true);
    MOUBTNS(left, right);
    EXPECT_EQ(left, 0);
    EXPECT_EQ(right, -1);
    pf::mouse::report(3, 3, true, false);
    MOUPRESS(left, right);
    // The counts cover the three reports since the start: left went down twice, right once. Asking
    // for the current state with MOUBTNS does not use them up, but MOUPRESS does, so the second
    // call gives zeros.
    EXPECT_EQ(left, 2);
    EXPECT_EQ(right, 1);
    MOUPRESS(left, right);
    EXPECT_EQ(left, 0);
    EXPECT_EQ(right, 0);

    pf::headless::reset({.mouse_buttons = 0});
    // Starts from a wrong value to show that MOUINIT writes 0 when there is no mouse.
    buttons = 7;
    MOUINIT(buttons);
    EXPECT_EQ(buttons, 0);
}

TEST(Syslib, ExitCodeReplacesTheOrdinaryOne) {
    struct Case {
        std::vector<std::int16_t> codes;
        // The last SETEXIT wins, and only the low byte survives, so 256 becomes 0. With no call at
        // all, the 3 passed to end_program stands.
        int want;
    } cases[] = {{{255}, 255}, {{1, 255}, 255}, {{256}, 0}, {{}, 3}};
    for (const auto& c : cases) {
        pf::headless::reset();
        pf::set_end_hook(throw_end);
        for (std::int16_t code : c.codes) SETEXIT(code);
        int got = -1;
        try {
            pf::end_program(3);
        } catch (const Ended& e) {
            got = e.code;
        }
        EXPECT_EQ(got, c.want);
    }
    // The hook is global, so it is removed before other tests run.
    pf::set_end_hook(nullptr);
}

// C: current with \DOCS its directory, C:\DOCS\SUB and a file, D: with
// DOCS\OLD current, A: without a medium, no Q:.
class SyslibDos : public ::testing::Test {
protected:
    void SetUp() override {
        pf::headless::reset();
        world.current_docs();
        world.mkdir('C', "DOCS/SUB");
        world.file('C', "CONFIG.SYS", "FILES=20\r\n");
        world.file('C', "DOCS/README.TXT", "hello\r\n");
        world.drive('D', "DOCS\\OLD");
        world.mkdir('D', "DOCS/OLD");
        pf::dos::Drive a;
        a.letter = 'A';
        a.kind = pf::dos::DriveKind::Removable;
        // A: is mapped but empty, which is a different failure from Q:, which is not mapped at
        // all.
        a.has_medium = false;
        a.host_dir = world.root() + "/A";
        pf::dos::map_drive(a);
        pf::dos::set_current_drive('C');
    }
    // E: over the test program's own folder, so that it has a DOS path.
    static void map_program_drive() {
        pf::dos::Drive e;
        e.letter = 'E';
        e.host_dir = std::filesystem::path(pf::dos::program_host_path()).parent_path().string();
        pf::dos::map_drive(e);
    }
    testing_dos::DosWorld world;
};

TEST_F(SyslibDos, FileExists) {
    // Names are taken relative to the current directory and in either case. A directory or a
    // trailing slash gives 0, and a NUL ends the name, so the junk behind it does not count.
    struct Case {
        std::string name;
        std::int16_t want;
    } cases[] = {{"", 0},
                 {"C:\\CONFIG.SYS", -1},
                 {"readme.txt", -1},
                 {"\\config.sys", -1},
                 {"C:\\DOCS", 0},
                 {"C:\\CONFIG.SYS\\", 0},
                 {"C:\\CONFIG.SYS/", 0},
                 {"C:\\DOCS\\NONE.TXT", 0},
                 {"A:\\X.TXT", 0},
                 {"Q:\\X.TXT", 0},
                 {"C:\\DOCS\\README.TXT" + std::string(70, 'x'), 0},
                 {"C:\\CONFIG.SYS" + std::string(std::size_t{1}, '\0') + "junk", -1}};
    for (const auto& c : cases) EXPECT_EQ(FILEXIST(c.name), c.want) << c.name;
    // The top row is still blank: asking about the drive without a medium must not put an error on
    // the screen.
    EXPECT_EQ(pf::headless::row_text(0), std::string(80, ' '));
}

TEST_F(SyslibDos, LongNamesAreTestedWhole) {
    // Paths are as long as the host's: a name past 79 characters is neither
    // cut nor refused.
    std::string dir = "DOCS";
    // Ten folders of eight letters make the full name 108 characters: 7 for C:\DOCS, 90 for the
    // folders and 11 for \README.TXT.
    for (char c = 'A'; c <= 'J'; ++c) dir += "/" + std::string(8, c);
    world.mkdir('C', dir);
    world.file('C', dir + "/README.TXT", "x");
    std::string dos_dir = "C:\\" + dir;
    for (char& c : dos_dir)
        if (c == '/') c = '\\';
    const std::string name = dos_dir + "\\README.TXT";
    ASSERT_GT(name.size(), 100u);
    EXPECT_EQ(FILEXIST(name), -1);
    EXPECT_EQ(FILEXIST(name + "X"), 0);
    // The first 79 characters end exactly after the eighth folder (7 + 8 * 9), which exists but is
    // a directory, so the answer is 0.
    EXPECT_EQ(FILEXIST(name.substr(0, 79)), 0);
    EXPECT_EQ(DIREXIST(dos_dir), -1);
    EXPECT_EQ(DIREXIST(dos_dir + "\\README.TXT"), 0);
}

TEST_F(SyslibDos, DrivesAndDirectories) {
    EXPECT_EQ(CURDRIVE(), "C");
    // Only the first character is read. An empty string and "@", the character before A, both mean
    // the current drive; "[", the one after Z, is no drive and gives an empty string.
    struct Dir {
        std::string drive, want;
    } dirs[] = {{"", "\\DOCS"}, {"d:", "\\DOCS\\OLD"}, {"C:\\ANY", "\\DOCS"},
                {"q", ""},      {"A", ""},  {"@", "\\DOCS"}, {"[", ""}};
    for (const auto& d : dirs) EXPECT_EQ(CURDIR(d.drive), d.want) << d.drive;

    SETDRIVE("");
    EXPECT_EQ(CURDRIVE(), "C");
    // An unknown or impossible drive is ignored and the current one stays.
    SETDRIVE("Q:");
    EXPECT_EQ(CURDRIVE(), "C");
    SETDRIVE("[");
    EXPECT_EQ(CURDRIVE(), "C");
    SETDRIVE("d");
    EXPECT_EQ(CURDRIVE(), "D");
    EXPECT_EQ(CURDIR(""), "\\DOCS\\OLD");
    SETDRIVE("c:\\docs");
    EXPECT_EQ(CURDRIVE(), "C");

    pf::dos::change_dir("\\");
    EXPECT_EQ(CURDIR(""), "\\");
}

TEST_F(SyslibDos, DirectoryExists) {
    struct Case {
        std::string path;
        std::int16_t want;
    } cases[] = {{"", 0},           {"\\", -1},           {"C:", -1},
                 {"C:\\", -1},      {"d:", -1},           {"Q:", 0},
                 {"Q:\\", 0},       {"C:\\*.*", 0},       {"C:\\DOCS", -1},
                 {"c:\\docs\\sub", -1}, {"SUB", -1},      {"C:\\CONFIG.SYS", 0},
                 {"C:\\NOWHERE", 0}, {"A:\\DIR", 0},      {"C:\\DOC?", 0},
                 {"@:", 0},         {"[:\\", 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(DIREXIST(c.path), c.want) << c.path;
        // Testing a path on another drive must not leave that drive current.
        EXPECT_EQ(CURDRIVE(), "C") << c.path;
    }
}

TEST_F(SyslibDos, VersionAndTheProgramPathBelowDos3) {
    struct Case {
        const char* setting;
        std::int16_t major, minor;
        bool path;
    } cases[] = {{"0.0", 1, 0, false}, {"2.11", 2, 11, false}, {"3.30", 3, 30, true}, {"6.22", 6, 22, true}};
    // Gives the program a DOS path, without which the versions from 3 up could not return one.
    map_program_drive();
    for (const auto& c : cases) {
        testing_dos::EnvVar version("SEVENQ_DOSVER", std::string(c.setting));
        std::int16_t major = -1, minor = -1;
        DOSVER(major, minor);
        EXPECT_EQ(major, c.major) << c.setting;
        EXPECT_EQ(minor, c.minor) << c.setting;
        std::string buffer(80, ' ');
        std::int16_t length = -1;
        EXEPATH(buffer, length);
        EXPECT_EQ(length != 0, c.path) << c.setting;
        if (!c.path) {
            // Below DOS 3 the length is 0 and the caller's buffer is left untouched.
            EXPECT_EQ(buffer, std::string(80, ' ')) << c.setting;
        }
    }
}

TEST(Syslib, RawTailKeepsTheLeadingBlankAndTheCase) {
    {
        // The inner block ends these arguments before the empty set is put in place. A word with a
        // blank comes back in quotes.
        testing_dos::ProgramArgs args({"/Title=Abc", "My Doc"});
        EXPECT_EQ(RAWTAIL(), " /Title=Abc \"My Doc\"");
    }
    testing_dos::ProgramArgs none({});
    EXPECT_EQ(RAWTAIL(), "");
}

TEST_F(SyslibDos, RedirectedOutput) {
    pf::headless::reset({.stdout_redirected = false});
    EXPECT_EQ(ISREDIR(), 0);
    pf::headless::reset({.stdout_redirected = true});
    EXPECT_EQ(ISREDIR(), -1);
}

TEST_F(SyslibDos, ProgramPathUpperCasedIntoTheBuffer) {
    map_program_drive();
    const std::string path = pf::dos::program_path();
    ASSERT_EQ(path.rfind("E:\\", 0), 0u) << path;
    std::string upper = path;
    for (char& c : upper)
        if (c >= 'a' && c <= 'z') c -= 32;
    std::string buffer(path.size() + 10, ' ');
    std::int16_t length = -1;
    EXEPATH(buffer, length);
    EXPECT_EQ(length, static_cast<std::int16_t>(path.size()));
    // Only the path's own length is overwritten; the ten spare blanks stay.
    EXPECT_EQ(buffer, upper + std::string(10, ' '));

    std::string small(3, ' ');
    EXEPATH(small, length);
    // The path is longer than three characters, so this holds only if EXEPATH enlarges a buffer
    // that is too short.
    EXPECT_EQ(small.substr(0, static_cast<std::size_t>(length)), upper);
}

}  // namespace
