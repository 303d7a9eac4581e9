// A viewer on the headless platform for one test: a DOS world with a
// document file open as file 1, its lines in the ViewState's LineEndTable,
// the colours, texts and view of a viewer that has just drawn its first
// screen. Everything is removed again when the test ends.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "TAVIINCL/appended.h"
#include "TAVIINCL/docfile.h"
#include "TAVIINCL/viewstate.h"
#include "dosworld.h"
#include "platform/pc/console.h"
#include "platform/dos/dos.h"
#include "platform/pc/headless.h"
#include "platform/pc/screen.h"

namespace viewer_test {

inline constexpr int kRegularAttr = 0x17;   // 7 on 1
inline constexpr int kStatusAttr = 0x70;    // 0 on 7
inline constexpr int kMarkedAttr = 0x4F;    // 15 on 4
inline constexpr int kFoundAttr = 0x2E;     // 14 on 2

inline const std::string kKeyBar =
    "== Press F1 for Help, PgDn, PgUp, Esc to Quit " + std::string(34, '=');

// The Ruler's 89-character template, as the option handling builds it.
inline std::string ruler_template() {
    std::string t(89, static_cast<char>(209));
    for (int p = 5; p <= 85; p += 10) t[static_cast<std::size_t>(p - 1)] = static_cast<char>(216);
    for (int p = 10; p <= 80; p += 10) {
        t[static_cast<std::size_t>(p - 1)] = '.';
        t[static_cast<std::size_t>(p)] = '0';
    }
    return t;
}

// Lines "Line 1" ... "Line n".
inline std::vector<std::string> numbered_lines(int n) {
    std::vector<std::string> lines;
    for (int i = 1; i <= n; ++i) lines.push_back("Line " + std::to_string(i));
    return lines;
}

class ViewerScreen : public ::testing::Test {
protected:
    void SetUp() override { start({}); }
    void TearDown() override { pf::dos::close_all(); }

    // A fresh platform and ViewState; call again to change the options.
    void start(const pf::headless::Options& options) {
        pf::dos::close_all();
        pf::headless::reset(options);
        tavi::reset_view_state();
        world_ = std::make_unique<testing_dos::DosWorld>();
        world_->drive('C');
        pf::dos::set_current_drive('C');
        tavi::ViewState& s = tavi::vs();
        s.Colors[tavi::kRegular] = {7, 1, kRegularAttr};
        s.Colors[tavi::kStatus] = {0, 7, kStatusAttr};
        s.Colors[tavi::kMarked] = {15, 4, kMarkedAttr};
        s.Colors[tavi::kFound] = {14, 2, kFoundAttr};
        s.RowMode = 20;
        s.MouseButtons = static_cast<std::int16_t>(options.mouse_buttons);
        s.DosAllowed = -1;
        s.PrinterPort = "LPT1:";
        s.AfterPartial = s.AfterFull = "\f";
        s.Title = s.DocumentName = "Test Document";
        s.TopBarText = kKeyBar;
        s.StatusFormat = "==\\" + std::string(42, ' ') + "\\ Line #####:##### Col ####:####===";
        s.RulerTemplate = ruler_template();
        s.TopLine = 1;
        s.LeftColumn = 1;
        s.FileCount = s.FileIndex = 1;
        pf::screen().set_rows(25);
        pf::con::color(7, 1);   // the regular colours, as the first screen leaves them
    }

    // The document file with these lines, open as file 1, in the ViewState.
    void load(const std::vector<std::string>& lines, const std::string& terminator = "\r\n") {
        tavi::DocumentSource source;
        source.lines = lines;
        source.terminator = terminator;
        const tavi::EncodeResult e = tavi::encode_document(source);
        ASSERT_TRUE(e.error.ok) << e.error.message;
        file_bytes_ = e.bytes;
        world_->file('C', "DOC.BIN", file_bytes_);
        pf::dos::close(1);
        ASSERT_EQ(pf::dos::open(1, "C:\\DOC.BIN", pf::dos::Mode::Binary), pf::dos::Ok);
        const tavi::ReadResult r = tavi::read_document(file_bytes_, 0);
        ASSERT_TRUE(r.error.ok) << r.error.message;
        tavi::copy_document(r.document, tavi::vs());
    }

    // The document text (everything behind TextStart).
    std::string text() const { return file_bytes_.substr(static_cast<std::size_t>(tavi::vs().TextStart)); }

    static std::string padded_row(const std::string& s) { return (s + std::string(80, ' ')).substr(0, 80); }
    static std::string row(int r) { return pf::headless::row_text(r - 1); }   // rows from 1
    static pf::Cell cell(int r, int c) { return pf::screen().cell(r - 1, c - 1); }
    static int attr(int r, int c) { return cell(r, c).attr; }

    std::unique_ptr<testing_dos::DosWorld> world_;
    std::string file_bytes_;
};

}  // namespace viewer_test
