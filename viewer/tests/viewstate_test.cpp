#include <gtest/gtest.h>

#include "TAVIINCL/viewstate.h"

namespace {

using namespace tavi;

TEST(ViewState, StartsEmptyButForTheFieldsSetFirst) {
    vs().Title = "x";
    vs().TopLine = 9;
    vs().LineEndTable[16000] = 5;
    vs().Colors[kFound].Attribute = 62;
    vs().RowMode = 45;
    reset_view_state();
    const ViewState& v = vs();
    EXPECT_EQ(v.Title, "");
    EXPECT_EQ(v.TopLine, 0);
    EXPECT_EQ(v.LineEndTable[16000], 0);
    EXPECT_EQ(v.Colors[kFound].Attribute, 0);
    EXPECT_EQ(v.MarkFirst, 0);
    EXPECT_EQ(v.MarkLast, 0);
    EXPECT_EQ(v.TextStart, 0);
    EXPECT_EQ(v.RowMode, 20);
    EXPECT_EQ(v.EscapeText, "\x1b");
    EXPECT_EQ(v.MessageFormat.size(), 80u);
    EXPECT_EQ(v.MessageFormat.front(), '\\');
    EXPECT_EQ(v.MessageFormat.back(), '\\');
    EXPECT_EQ(v.LineEndTable.size(), 16001u);
}

TEST(ViewState, RowModes) {
    struct Case {
        std::int16_t row_mode, rows, document_rows;
    } cases[] = {{20, 25, 23}, {38, 43, 41}, {45, 50, 48}, {7, 25, 23}};
    for (const auto& c : cases) {
        const RowModeRow& row = row_mode_row(c.row_mode);
        EXPECT_EQ(row.ScreenRows, c.rows);
        EXPECT_EQ(row.DocumentRows, c.document_rows);
        EXPECT_EQ(row.StatusRow, c.rows);
        EXPECT_EQ(row.DocumentRows, row.ScreenRows - 2);
    }
}

}  // namespace
