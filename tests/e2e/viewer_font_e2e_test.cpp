// The help viewer's logo glyphs on a VGA-class terminal (50 rows), end to
// end: the help screen's logo in 25-row mode, and again after Alt-E has
// set the 50-row mode and back, which loads the ROM font.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/e2e/harness.h"
#include "tests/e2e/keys.h"

namespace {

namespace fs = std::filesystem;
namespace keys = e2e::keys;
using e2e::Terminal;

// The credit line's words around the LogoText (" " and three glyph codes and " ").
const std::string kCreditStart = "  TAVI text viewer ";
constexpr int kLogoColumn = 19;   // the first glyph, from 0
constexpr int kGlyphs = 3;

class ViewerFont : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/7qvfont-XXXXXX";
        dir_ = mkdtemp(pattern);
    }
    void TearDown() override { fs::remove_all(dir_); }

    e2e::Launch program() const {
        e2e::Launch l;
        l.program = e2e::program_path("7QF12HLP");
        l.rows = 50;
        l.env = {{"COMSPEC", "/bin/false"}, {"SEVENQ_MOUSE", "off"}};
        l.unset = {"TAVI", "SEVENQ_ADAPTER", "SEVENQ_CURRENT_DRIVE", "SEVENQ_DRIVE_C"};
        l.cwd = dir_.string();
        return l;
    }

    // The logo's cells as the terminal shows them.
    static std::string logo_cells(const Terminal& t) {
        std::string s;
        for (int c = kLogoColumn; c < kLogoColumn + kGlyphs; ++c) s += t.cell(0, c).text;
        return s;
    }

    static bool help_shown(Terminal& t) { return t.wait_text("Press a key to return to document"); }
    static bool document_shown(Terminal& t) { return t.wait_text(" Line     1:"); }

    fs::path dir_;
};

TEST_F(ViewerFont, TheLogoShowsItsGlyphsAfterTheRowModeWentThereAndBack) {
    Terminal t(program());
    ASSERT_TRUE(t.started());
    ASSERT_TRUE(document_shown(t)) << t.screen_text();

    t.send(keys::f(1));
    ASSERT_TRUE(help_shown(t)) << t.screen_text();
    ASSERT_EQ(t.row_text(0).substr(0, kCreditStart.size()), kCreditStart);
    const std::string logo = logo_cells(t);
    // Loaded glyphs are drawn as blocks, never as the ROM's characters for those codes.
    EXPECT_NE(t.row_bytes(0).substr(kLogoColumn, kGlyphs), "\xDD\xDE\xE0");

    t.send(" ");
    ASSERT_TRUE(document_shown(t));
    t.send(keys::alt('e'));
    ASSERT_TRUE(t.wait_row(49, " Line     1:")) << t.screen_text();
    t.send(keys::alt('e'));
    ASSERT_TRUE(t.wait_row(24, " Line     1:")) << t.screen_text();

    t.send(keys::f(1));
    ASSERT_TRUE(help_shown(t)) << t.screen_text();
    EXPECT_EQ(logo_cells(t), logo) << t.row_text(0);

    t.send(" ");
    ASSERT_TRUE(document_shown(t));
    t.send(keys::esc());
    EXPECT_EQ(t.wait_exit(), 0);
}

}  // namespace
