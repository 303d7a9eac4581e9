// The viewer from start to exit. The program reads its patch fields and its
// document from its own executable, so each case runs in a packaged copy of
// this test program: the copy gets the case's patch values and document,
// and runs the case (ViewMainChild.Run) on the headless platform, where the
// checks are made. A script that runs out while the viewer waits ends the
// program with 255 and leaves the screen as it stood.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "GETCOLOR/getcolor.h"
#include "TAVIINCL/appended.h"
#include "TAVIINCL/loaddoc.h"
#include "TAVIINCL/loadglyf.h"
#include "TAVIINCL/patchfields.h"
#include "TAVIINCL/viewdoc.h"
#include "TAVIINCL/viewmain.h"
#include "TAVIINCL/viewstate.h"
#include "dosworld.h"
#include "platform/pc/console.h"
#include "platform/dos/dos.h"
#include "platform/pc/headless.h"
#include "platform/pc/keyboard.h"
#include "platform/pc/mouse.h"
#include "platform/pc/screen.h"
#include "platform/pc/system.h"

namespace {

using testing_dos::EnvVar;

constexpr const char* kCaseVar = "VIEWMAIN_TEST_CASE";
constexpr const char* kDriveVar = "VIEWMAIN_TEST_DRIVE";

struct Ended {
    int code;
};
[[noreturn]] void throw_end(int code) { throw Ended{code}; }

// ---- What a case's packaged copy carries ------------------------------------

struct Package {
    std::string label = "C:\\UTIL\\";
    std::string title = "Test Title";
    std::string date = "01/02/24 10:30";
    std::string switches = "/-MONO /PLPT1: /DOS .";
    std::vector<tavi::LogoRun> logo;   // none: no logo screen (L2 = 4)
    bool logo_without_byte_0 = false;
    std::size_t cut = 0;               // bytes cut off the end of the document
    bool no_document = false;          // nothing behind the load image
    int lines = 30;                    // "Line 1" ... "Line n"
};

struct Case {
    const char* name;
    Package package;
    pf::headless::Options options;
    std::vector<std::string> args;
    void (*script)();          // keys, and anything in force before the start
    void (*check)(int code);   // after the program ended with this code
};

// ---- Reading the screen in a case -------------------------------------------

std::string row(int r) { return pf::headless::row_text(r - 1); }   // rows from 1
int attr(int r, int c) { return pf::screen().cell(r - 1, c - 1).attr; }
std::string padded(const std::string& text, std::size_t width) {
    std::string t = text;
    t.resize(width, ' ');
    return t;
}
bool row_all(int r, int attribute) {
    for (int c = 1; c <= pf::kColumns; ++c)
        if (pf::screen().cell(r - 1, c - 1) != pf::Cell{32, static_cast<std::uint8_t>(attribute)})
            return false;
    return true;
}
bool on_screen(const std::string& text) {
    return pf::headless::screen_text().find(text) != std::string::npos;
}

const std::string kKeyBar = "== Press F1 for Help, PgDn, PgUp, Esc to Quit " + std::string(34, '=');
const std::string kMouseBar =
    "== [F1=Help] [Esc] [Alt-M] [Alt-B] [Alt-D] [PgUp] [PgDn] [Find] [F3]  \x1b \x1a \x18 \x19 ==";
constexpr int kStatusAttr = 0x1F;   // 15 on 1, the colour default
constexpr int kMonoStatusAttr = 0x70;

std::string status_with_date(const std::string& title, const std::string& date, const std::string& figures) {
    return "==" + padded(title, 29) + " " + padded(date, 14) + figures;
}
std::string status_without_date(const std::string& title, const std::string& figures) {
    return "==" + padded(title, 44) + figures;
}
const std::string kLine1Of30 = " Line     1:   30 Col    1:   7===";

// The viewer waits at its first screen when the script ran out.
void expect_first_screen_at(int top_line, int code) {
    EXPECT_EQ(code, 255);
    EXPECT_EQ(row(2), padded("Line " + std::to_string(top_line), 80));
}

// Left at exit in a taller mode: the mode stays, its last row blanked, the
// cursor on the row above, the last document row as it was.
void expect_left_in(int rows, int code) {
    EXPECT_EQ(code, 0);
    EXPECT_EQ(pf::screen().rows(), rows);
    EXPECT_TRUE(row_all(rows, kStatusAttr));
    EXPECT_EQ(row(rows - 1), padded("Line " + std::to_string(rows - 2), 80));
    EXPECT_EQ(row(1), kKeyBar);
    EXPECT_EQ(pf::screen().cursor_row(), rows - 2);
    EXPECT_EQ(pf::screen().cursor_col(), 0);
}

// The option message stands first: no banner came before it.
void no_banner(int code) {
    EXPECT_EQ(code, 255);
    EXPECT_EQ(row(1).substr(0, 27), "Unexpected parameter \"/BAD\"");
}

const std::vector<tavi::LogoRun> kTwoRuns = {{0x1E, "7Q LOGO\r\n"}, {0x4F, "second"}};
std::string logo_prompt() { return std::string(22, ' ') + "Press a key to continue, Esc to quit" + std::string(22, ' '); }

void no_keys() {}
void esc() { pf::headless::key("\x1b"); }
// F1, then a key back to the document.
void help_then_leave_open() {
    pf::headless::ext(pf::scan::F1);
    pf::headless::pause(1);
    pf::headless::key("x");
    pf::headless::pause(1);
}
// F1, a key back to the document, Esc.
void help_then_leave() {
    help_then_leave_open();
    esc();
}
// The logo screen throws away keys typed before its prompt.
void after_logo(const std::string& key) {
    pf::headless::pause(1);
    pf::headless::key(key);
}

Package with_logo(std::vector<tavi::LogoRun> runs) {
    Package p;
    p.logo = std::move(runs);
    return p;
}
Package with_label(const std::string& label) {
    Package p;
    p.label = label;
    return p;
}
Package with_date(const std::string& date) {
    Package p;
    p.date = date;
    return p;
}
Package with_lines(int lines) {
    Package p;
    p.lines = lines;
    return p;
}
Package cut_short() {
    Package p;
    p.cut = 10;
    return p;
}
Package without_document() {
    Package p;
    p.no_document = true;
    return p;
}
Package logo_without_byte_0() {
    Package p = with_logo(kTwoRuns);
    p.logo_without_byte_0 = true;
    return p;
}

pf::headless::Options no_mouse() {
    pf::headless::Options o;
    o.mouse_buttons = 0;
    return o;
}
pf::headless::Options with_mouse() { return {}; }
pf::headless::Options ega() {
    pf::headless::Options o = no_mouse();
    o.adapter = pf::Adapter::EGA;
    return o;
}
pf::headless::Options redirected() {
    pf::headless::Options o = no_mouse();
    o.stdout_redirected = true;
    return o;
}

const char* const kDamaged = "The help document in this program is damaged or missing: ";

const Case kCases[] = {
    {"FirstScreenFromPatchFields", {}, no_mouse(), {}, no_keys,
     [](int code) {
         expect_first_screen_at(1, code);
         EXPECT_EQ(row(1), kKeyBar);
         EXPECT_EQ(row(24), padded("Line 23", 80));
         EXPECT_EQ(row(25), status_with_date("Test Title", "01/02/24 10:30", kLine1Of30));
         EXPECT_EQ(attr(25, 1), kStatusAttr);
         EXPECT_EQ(attr(2, 1), 0x0F);
         EXPECT_FALSE(on_screen("TAVI file viewer"));
         EXPECT_FALSE(on_screen("Press a key"));
         EXPECT_EQ(pf::headless::bells(), 0);
     }},
    {"BannerBeforeOptionMessages", with_label(" TAVI "), no_mouse(), {"/BAD"}, no_keys,
     [](int code) {
         EXPECT_EQ(code, 255);
         EXPECT_EQ(row(1), padded("TAVI file viewer               Last revised 05/21/95    Reading file...", 80));
         EXPECT_EQ(row(2).substr(0, 27), "Unexpected parameter \"/BAD\"");
     }},
    {"NoBannerForOtherLabels", with_label("TAVIX"), no_mouse(), {"/BAD"}, no_keys, no_banner},
    {"NoBannerForTheShippedLabel", {}, no_mouse(), {"/BAD"}, no_keys, no_banner},
    {"NoBannerForALowerCaseLabel", with_label("tavi"), no_mouse(), {"/BAD"}, no_keys, no_banner},
    {"MouseBarAndPointerOnHelp", {}, with_mouse(), {}, no_keys,
     [](int code) {
         expect_first_screen_at(1, code);
         EXPECT_EQ(row(1), kMouseBar);
         EXPECT_EQ(pf::mouse::cell_row(), 0);
         EXPECT_EQ(pf::mouse::cell_col(), 5);
         EXPECT_TRUE(pf::mouse::visible());
     }},
    {"PointerHiddenAtExit", {}, with_mouse(), {}, esc,
     [](int code) {
         EXPECT_EQ(code, 0);
         EXPECT_FALSE(pf::mouse::visible());
     }},
    {"MouseSwitchedOffLeavesThePointer", {}, with_mouse(), {"/-MOUSE"}, esc,
     [](int code) {
         EXPECT_EQ(code, 0);
         EXPECT_EQ(row(1), kKeyBar);
         EXPECT_EQ(pf::mouse::cell_row(), 12);   // centred by the driver's reset, never moved
         EXPECT_EQ(pf::mouse::cell_col(), 40);
         // Hidden once, by the reset: one show brings it back.
         pf::mouse::show();
         EXPECT_TRUE(pf::mouse::visible());
     }},
    {"NoMouseDriver", {}, no_mouse(), {}, no_keys,
     [](int code) {
         expect_first_screen_at(1, code);
         EXPECT_EQ(row(1), kKeyBar);
     }},
    {"DateNoneWidensTheTitle", {}, no_mouse(), {"/DATE=NONE"}, no_keys,
     [](int code) {
         expect_first_screen_at(1, code);
         EXPECT_EQ(row(25), status_without_date("Test Title", kLine1Of30));
     }},
    {"PatchDateWithoutADate", with_date("Rev 7"), no_mouse(), {}, no_keys,
     [](int code) {
         expect_first_screen_at(1, code);
         EXPECT_EQ(row(25), status_without_date("Test TitleRev 7", kLine1Of30));
     }},
    {"StartLineBeyondTheLastLine", {}, no_mouse(), {"/99"}, no_keys,
     [](int code) {
         expect_first_screen_at(30, code);
         EXPECT_EQ(row(3), padded("", 80));
         EXPECT_NE(row(25).find(" Line    30:   30 "), std::string::npos) << row(25);
     }},
    {"StartLineWithin", {}, no_mouse(), {"/12"}, no_keys,
     [](int code) {
         expect_first_screen_at(12, code);
         EXPECT_EQ(row(20), padded("Line 30", 80));
         EXPECT_EQ(row(21), padded("", 80));
         EXPECT_NE(row(25).find(" Line    12:   30 "), std::string::npos) << row(25);
     }},
    {"LeavesFiftyRowsInPlace", with_lines(60), no_mouse(), {"/VGA"}, esc,
     [](int code) { expect_left_in(50, code); }},
    {"LeavesFortyThreeRowsInPlace", with_lines(60), ega(), {"/EGA"}, esc,
     [](int code) { expect_left_in(43, code); }},
    {"ExitBlanksTheBottomRowOnly", {}, no_mouse(), {}, esc,
     [](int code) {
         EXPECT_EQ(code, 0);
         EXPECT_TRUE(row_all(25, kStatusAttr));
         EXPECT_EQ(row(24), padded("Line 23", 80));
         EXPECT_EQ(pf::screen().cursor_row(), 23);
         EXPECT_EQ(pf::screen().cursor_col(), 0);
         EXPECT_EQ(pf::screen().rom_reloads(), 0);   // no glyphs were ever loaded
     }},
    {"RomFontBackAfterTheHelpScreenLoadedGlyphs", {}, no_mouse(), {}, help_then_leave,
     [](int code) {
         EXPECT_EQ(code, 0);
         EXPECT_EQ(pf::screen().rom_reloads(), 1);
         EXPECT_FALSE(pf::screen().glyph_loaded(0xDD));
     }},
    // The help screen loads glyphs only on a VGA in 25 rows; otherwise the
    // exit has no font to give back.
    {"NoFontReloadAfterHelpWithoutAVga", {}, ega(), {}, help_then_leave,
     [](int code) {
         EXPECT_EQ(code, 0);
         EXPECT_EQ(pf::screen().glyph_loads(), 0);
         EXPECT_EQ(pf::screen().rom_reloads(), 0);
     }},
    {"NoFontReloadAfterHelpInFiftyRows", with_lines(60), no_mouse(), {"/VGA"}, help_then_leave,
     [](int code) {
         EXPECT_EQ(code, 0);
         EXPECT_EQ(pf::screen().rows(), 50);
         EXPECT_EQ(pf::screen().glyph_loads(), 0);
         EXPECT_EQ(pf::screen().rom_reloads(), 0);
     }},
    // A help screen in 50 rows loads no glyphs; back in 25 rows the next one
    // does, and the exit gives the ROM font back.
    {"HelpIn50RowsThenIn25LoadsTheGlyphs", with_lines(60), no_mouse(), {"/VGA"},
     [] {
         help_then_leave_open();
         pf::headless::alt('E');
         pf::headless::pause(1);
         help_then_leave();
     },
     [](int code) {
         EXPECT_EQ(code, 0);
         EXPECT_EQ(pf::screen().rows(), 25);
         EXPECT_GT(pf::screen().glyph_loads(), 0);
         EXPECT_EQ(pf::screen().rom_reloads(), 2);   // Alt-E's mode set, then the exit
         EXPECT_FALSE(pf::screen().glyph_loaded(0xDD));
     }},
    {"ColoursInForceBeforeAreRestored", {}, no_mouse(), {"/COLOR=142 034 157 143"},
     [] {
         pf::con::color(3, 5);
         esc();
     },
     [](int code) {
         EXPECT_EQ(code, 0);
         EXPECT_EQ(pf::con::foreground(), 3);
         EXPECT_EQ(pf::con::background(), 5);
     }},
    {"LogoRunsInTheirColours", with_logo(kTwoRuns), no_mouse(), {}, no_keys,
     [](int code) {
         EXPECT_EQ(code, 255);   // waiting at the prompt
         EXPECT_EQ(row(1), padded("7Q LOGO", 80));
         EXPECT_EQ(row(2), padded("second", 80));
         EXPECT_EQ(attr(1, 1), 0x1E);
         EXPECT_EQ(attr(1, 80), 0x1E);   // cleared in the first run's colours
         EXPECT_EQ(attr(2, 1), 0x4F);
         EXPECT_EQ(attr(2, 6), 0x4F);
         EXPECT_EQ(attr(2, 7), 0x1E);
         EXPECT_EQ(row(25), logo_prompt());
         EXPECT_EQ(attr(25, 23), kStatusAttr);
     }},
    {"LogoRunsInMono", with_logo(kTwoRuns), no_mouse(), {"/MONO"}, no_keys,
     [](int code) {
         EXPECT_EQ(code, 255);
         EXPECT_EQ(row(1), padded("7Q LOGO", 80));
         EXPECT_EQ(row(2), padded("second", 80));
         EXPECT_EQ(attr(1, 1), 0x07);
         EXPECT_EQ(attr(2, 1), 0x07);
         EXPECT_EQ(attr(3, 1), 0x07);
         EXPECT_EQ(attr(25, 23), kMonoStatusAttr);
     }},
    {"LogoPromptOnRow25In50Rows", with_logo(kTwoRuns), no_mouse(), {"/VGA"}, no_keys,
     [](int code) {
         EXPECT_EQ(code, 255);   // waiting at the prompt
         EXPECT_EQ(pf::screen().rows(), 50);
         EXPECT_EQ(row(25), logo_prompt());
         EXPECT_EQ(row(50), padded("", 80));
     }},
    {"LogoWithoutByte0", logo_without_byte_0(), no_mouse(), {}, no_keys,
     [](int code) {
         EXPECT_EQ(code, 0);
         EXPECT_EQ(pf::headless::bells(), 1);
         EXPECT_TRUE(on_screen("Error in Logo screen--no initial color setting"));
         EXPECT_FALSE(on_screen("Line 1"));
         EXPECT_GE(pf::headless::now(), 5.0);
     }},
    {"KeyCutsTheLogoErrorPauseShort", logo_without_byte_0(), no_mouse(), {}, [] { after_logo("x"); },
     [](int code) {
         EXPECT_EQ(code, 0);
         EXPECT_TRUE(on_screen("Error in Logo screen--no initial color setting"));
         EXPECT_LT(pf::headless::now(), 5.0);
         EXPECT_FALSE(on_screen("Line 1"));
     }},
    {"EscAtTheLogoPrompt", with_logo(kTwoRuns), no_mouse(), {}, [] { after_logo("\x1b"); },
     [](int code) {
         EXPECT_EQ(code, 0);
         EXPECT_EQ(row(1), padded("7Q LOGO", 80));
         EXPECT_FALSE(on_screen("Line 1"));
         EXPECT_TRUE(row_all(25, kStatusAttr));   // blanked in the prompt row's colours
         EXPECT_EQ(pf::con::foreground(), 7);      // the colours found at start, not the logo's
         EXPECT_EQ(pf::con::background(), 0);
     }},
    {"EnterAtTheLogoPrompt", with_logo(kTwoRuns), no_mouse(), {}, [] { after_logo("\r"); },
     [](int code) {
         expect_first_screen_at(1, code);
         EXPECT_EQ(row(1), kKeyBar);
     }},
    {"LetterAtTheLogoPrompt", with_logo(kTwoRuns), no_mouse(), {}, [] { after_logo("q"); },
     [](int code) { expect_first_screen_at(1, code); }},
    {"F1AtTheLogoPrompt", with_logo(kTwoRuns), no_mouse(), {},
     [] { after_logo(pf::kb::ext(pf::scan::F1)); },
     [](int code) {
         expect_first_screen_at(1, code);   // the key is used up, no help screen
         EXPECT_EQ(row(1), kKeyBar);
     }},
    {"DamagedDocumentEndsWith255", cut_short(), no_mouse(), {}, esc,
     [](int code) {
         EXPECT_EQ(code, 255);
         EXPECT_EQ(row(1).rfind(kDamaged, 0), 0u) << row(1);
     }},
    {"MissingDocumentEndsWith255", without_document(), no_mouse(), {}, esc,
     [](int code) {
         EXPECT_EQ(code, 255);
         EXPECT_EQ(row(1).rfind(kDamaged, 0), 0u) << row(1);
     }},
    // The glyphs come from the program's own GlyphBlock, read through the
    // open document file (as the help screen finds it), and only on DOS 3
    // or later.
    {"GlyphsLoadFromTheProgramOnDos3Only", {}, no_mouse(), {}, esc,
     [](int code) {
         EXPECT_EQ(code, 0);
         ASSERT_TRUE(tavi::open_document().error.ok);
         std::int16_t block = 1;
         std::string logo;
         {
             EnvVar old_dos("SEVENQ_DOSVER", std::string("2.11"));
             tavi::LOADGLYF(tavi::kDevGlyphFile, block, logo);
         }
         EXPECT_EQ(logo, "");
         EXPECT_EQ(pf::screen().glyph_loads(), 0);
         tavi::LOADGLYF(tavi::kDevGlyphFile, block, logo);
         EXPECT_EQ(logo, " \xDD ");
         EXPECT_TRUE(pf::screen().glyph_loaded(0xDD));
     }},
    // Below DOS 3 the program cannot find itself: it says what it needs,
    // not that its document is damaged.
    {"BelowDos3TheViewerSaysItNeedsDos3", {}, no_mouse(), {}, [] { ::setenv("SEVENQ_DOSVER", "2.11", 1); },
     [](int code) {
         EXPECT_EQ(code, 255);
         EXPECT_EQ(row(1), padded("This program needs DOS 3.0 or later.", 80));
         EXPECT_FALSE(on_screen(kDamaged));
     }},
    // The switches' own messages come first: a bad one ends the program
    // before the document is judged, an init file not found is told before
    // the document's damage.
    {"ASwitchErrorComesBeforeADamagedDocument", cut_short(), no_mouse(), {"/BAD"}, esc,
     [](int code) {
         no_banner(code);
         EXPECT_FALSE(on_screen(kDamaged));
     }},
    {"AnInitFileNotFoundIsToldBeforeADamagedDocument", cut_short(), no_mouse(), {"/INOWHERE.INI"}, esc,
     [](int code) {
         EXPECT_EQ(code, 255);
         EXPECT_EQ(row(1), padded("Init file NOWHERE.INI could not be found.  Skipping.", 80));
         EXPECT_EQ(row(2).rfind(kDamaged, 0), 0u) << row(2);
     }},
    {"DamagedDocumentMessageReachesRedirectedOutput", cut_short(), redirected(), {}, esc,
     [](int code) {
         EXPECT_EQ(code, 255);
         EXPECT_EQ(pf::headless::stdout_text().rfind(kDamaged, 0), 0u) << pf::headless::stdout_text();
     }},
};

const Case* find_case(const std::string& name) {
    for (const Case& c : kCases)
        if (name == c.name) return &c;
    return nullptr;
}

// ---- Inside the packaged copy -----------------------------------------------

TEST(ViewMainChild, Run) {
    const char* name = std::getenv(kCaseVar);
    const char* drive = std::getenv(kDriveVar);
    if (!name || !drive) GTEST_SKIP() << "runs inside a packaged copy only";
    const Case* c = find_case(name);
    ASSERT_NE(c, nullptr) << name;

    pf::headless::reset(c->options);
    pf::set_end_hook(throw_end);
    pf::dos::clear_drives();
    pf::dos::Drive d;
    d.letter = 'C';
    d.host_dir = drive;
    pf::dos::map_drive(d);
    pf::dos::set_current_drive('C');
    EnvVar tavi("TAVI", std::nullopt);
    EnvVar path("PATH", std::nullopt);
    tavi::reset_view_state();
    testing_dos::ProgramArgs args(c->args);
    c->script();

    int code = -1;
    try {
        tavi::VIEWMAIN();
    } catch (const Ended& e) {
        code = e.code;
    }
    pf::set_end_hook(nullptr);
    c->check(code);
    pf::dos::close_all();
}

// ---- The packaged copy ------------------------------------------------------

// Overwrites a patch field's value in a program image, as the packaging
// step does: the stored text is found by its markers and only its value
// characters change.
bool fill_patch(std::string& image, int slot, const std::string& value) {
    const std::string stored = tavi::patch_stored(slot);
    const std::size_t at = image.find(stored);
    if (at == std::string::npos || image.find(stored, at + 1) != std::string::npos) return false;
    const auto width = static_cast<std::size_t>(tavi::patch_width(slot));
    if (value.size() > width) return false;
    image.replace(at + tavi::patch_head(slot).size(), width, padded(value, width));
    return true;
}

std::string logo_bytes(const std::vector<tavi::LogoRun>& runs) {
    std::string bytes;
    for (const tavi::LogoRun& r : runs) {
        bytes += '\0';
        bytes += static_cast<char>(r.attribute);
        bytes += r.text;
    }
    return bytes;
}

// This program with the package's patch values and document behind its
// load image; empty on failure.
std::string packaged_copy(const Package& p) {
    const std::string self = pf::dos::program_host_path();
    const std::optional<std::uint64_t> end = pf::dos::load_image_end(self);
    if (!end) return {};
    std::string image = testing_dos::read_host_file(self).substr(0, static_cast<std::size_t>(*end));
    const std::string values[] = {p.label, p.title, p.date, p.switches};
    for (int slot = 0; slot < tavi::kPatchSlotCount; ++slot)
        if (!fill_patch(image, slot, values[slot])) return {};
    if (p.no_document) return image;

    tavi::DocumentSource source;
    source.glyphs.glyphs.push_back({0xDD, {0x18, 0x3C, 0x7E, 0xFF}});
    source.glyphs.logo_text = " \xDD ";
    source.logo_runs = logo_bytes(p.logo);
    for (int i = 1; i <= p.lines; ++i) source.lines.push_back("Line " + std::to_string(i));
    const tavi::EncodeResult e = tavi::encode_document(source);
    if (!e.error.ok) return {};
    std::string appended = e.bytes;
    if (p.logo_without_byte_0) {
        const std::size_t logo_block = tavi::get_u32(appended, 0);
        appended[logo_block + tavi::kLogoBlockHead] = 1;
    }
    appended.resize(appended.size() - p.cut);
    return image + appended;
}

class ViewMain : public ::testing::TestWithParam<const Case*> {};

TEST_P(ViewMain, Runs) {
    const Case& c = *GetParam();
    testing_dos::DosWorld world;
    const std::string dir = world.drive('C');
    const std::string program = packaged_copy(c.package);
    ASSERT_FALSE(program.empty());
    const std::string exe = dir + "/VIEWER.EXE";
    {
        std::ofstream out(exe, std::ios::binary);
        out << program;
    }
    std::filesystem::permissions(exe, std::filesystem::perms::owner_all);
    const std::string log = world.root() + "/child.log";

    EnvVar case_var(kCaseVar, std::string(c.name));
    EnvVar drive_var(kDriveVar, dir);
    const std::string command =
        "'" + exe + "' --gtest_filter=ViewMainChild.Run </dev/null >'" + log + "' 2>&1";
    const int status = std::system(command.c_str());
    const std::string said = testing_dos::read_host_file(log);
    ASSERT_TRUE(WIFEXITED(status)) << said;
    EXPECT_EQ(WEXITSTATUS(status), 0) << said;
    EXPECT_NE(said.find("[  PASSED  ] 1 test"), std::string::npos) << said;
}

std::vector<const Case*> all_cases() {
    std::vector<const Case*> out;
    for (const Case& c : kCases) out.push_back(&c);
    return out;
}

std::string case_name(const ::testing::TestParamInfo<const Case*>& param) { return param.param->name; }

INSTANTIATE_TEST_SUITE_P(Cases, ViewMain, ::testing::ValuesIn(all_cases()), case_name);

// ---- Parts on their own -----------------------------------------------------

class Probe : public ::testing::Test {
protected:
    void SetUp() override { pf::headless::reset(); }
};

// GETCOLOR learns the colours in force and leaves the screen, the cursor
// and the colours as they were, whatever stands in the top-left cell.
TEST_F(Probe, GetColorLeavesEverythingAsFound) {
    struct Row {
        std::uint8_t ch, cell_attr;
        int fg, bg;
        std::int16_t want_fg, want_bg;
    } rows[] = {
        {'A', 0x07, 15, 1, 15, 1},
        {'Z', 0x1F, 7, 0, 7, 0},
        {13, 0x70, 14, 3, 14, 3},   // bytes the console would act on
        {7, 0x07, 2, 4, 2, 4},
        {' ', 0x9E, 20, 2, 20, 2},   // a blinking foreground
    };
    for (const Row& r : rows) {
        pf::screen().put(0, 0, {r.ch, r.cell_attr});
        pf::screen().put(0, 1, {'b', 0x21});
        pf::con::color(r.fg, r.bg);
        pf::con::locate(7, 33);
        std::int16_t fg = -1, bg = -1;
        tavi::GETCOLOR(fg, bg);
        EXPECT_EQ(fg, r.want_fg) << int(r.ch);
        EXPECT_EQ(bg, r.want_bg) << int(r.ch);
        EXPECT_EQ(pf::con::foreground(), r.fg);
        EXPECT_EQ(pf::con::background(), r.bg);
        EXPECT_EQ(pf::screen().cell(0, 0), (pf::Cell{r.ch, r.cell_attr}));
        EXPECT_EQ(pf::screen().cell(0, 1), (pf::Cell{'b', 0x21}));
        EXPECT_EQ(pf::con::csrlin(), 7);
        EXPECT_EQ(pf::con::pos(), 33);
    }
    EXPECT_EQ(pf::headless::bells(), 0);
}

// A start line below 1 never reaches the top line; one beyond the last
// line shows the last line.
TEST(FirstTopLine, StaysWithinTheDocument) {
    struct Row {
        std::int16_t start, count, top;
    } rows[] = {{1, 30, 1}, {12, 30, 12}, {30, 30, 30}, {31, 30, 30}, {32767, 30, 30},
                {0, 30, 1}, {-5, 30, 1}, {5, 0, 1},  {1, 0, 1}};
    for (const Row& r : rows)
        EXPECT_EQ(tavi::first_top_line(r.start, r.count), r.top) << r.start << " of " << r.count;
}

TEST(LogoPrompt, StandsInColumns23To58) {
    const std::string row = tavi::logo_prompt_row();
    ASSERT_EQ(row.size(), 80u);
    EXPECT_EQ(row.substr(22, 36), "Press a key to continue, Esc to quit");
    EXPECT_EQ(row.find_first_not_of(' '), 22u);
    EXPECT_EQ(row.find_last_not_of(' '), 57u);
}

}  // namespace
