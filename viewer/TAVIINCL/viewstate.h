// The viewer's one record of shared state. Every viewer routine reads and
// writes its fields directly; no routine keeps a copy. Flags are -1 for true
// and 0 for false, except RulerOn (0 or 1) and MouseButtons (the driver's
// button count; not 0 means a mouse is in use).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace tavi {

// The four colour pairs, in this order.
enum ColorSetIndex : int { kRegular = 0, kStatus = 1, kMarked = 2, kFound = 3 };

struct ColorSet {
    std::int16_t Foreground = 0;   // 0 to 15
    std::int16_t Background = 0;   // 0 to 7
    std::int16_t Attribute = 0;    // packed by PACKATTR
};

// Lines 0 to 16000 of the line-end table.
inline constexpr int kLineEndEntries = 16001;

struct ViewState {
    // ---- Options (PARSESW) ----
    std::string Title;
    std::string DateText;                 // empty: the StatusLine has no date field
    std::int16_t StartLine = 0;
    std::int16_t Mono = 0;
    std::int16_t MouseButtons = 0;        // as the driver reported it at start; 0 = no mouse
    std::int16_t DosAllowed = 0;
    std::int16_t DebugOn = 0;
    std::int16_t RowMode = 20;            // screen height less 5
    std::array<ColorSet, 4> Colors{};     // regular, status, marked, found
    std::string PrinterPort;              // device or file name, upper case
    std::string InitNarrow;               // sent before lines of at most 80 characters
    std::string InitWide;                 // sent before wider lines
    std::string AfterPartial;             // sent after a partial print
    std::string AfterFull;                // sent after the whole document

    // ---- Document (LOADDOC) ----
    std::string DocumentName;
    std::string DocumentDate;
    std::int16_t LineCount = 0;
    std::int32_t WidestLine = 0;
    std::string Terminator;               // 1 or 2 bytes
    std::string TerminatorFirst;          // its first byte
    std::int16_t TerminatorLength = 0;
    std::int32_t TextStart = 0;           // 0 none chosen, -1 the appended document, else its offset
    std::array<std::int32_t, kLineEndEntries> LineEndTable{};
    std::int16_t FileCount = 0;
    std::int16_t FileIndex = 0;

    // ---- View ----
    std::int16_t TopLine = 0;
    std::int16_t LeftColumn = 0;
    std::int16_t MarkFirst = 0;           // 0 and 0: nothing marked
    std::int16_t MarkLast = 0;
    std::string SearchText;
    std::int16_t IgnoreCase = 0;
    std::int16_t FoundLine = 0;           // 0: no search yet
    std::int16_t FoundColumn = 0;
    std::int32_t FoundPosition = 0;
    std::int16_t RulerOn = 0;             // 0 or 1
    std::int16_t RulerColumn = 0;
    std::string RulerTemplate;            // 89 characters
    std::string RulerLine;                // 80 characters
    std::string WindowText;               // up to 6000 bytes around the top line
    std::int32_t WindowFirst = 0;
    std::string LogoText;                 // not empty: custom glyphs are in the font

    // ---- Screen texts and start values (VIEWMAIN) ----
    std::string EscapeText = std::string(1, '\x1b');
    std::string ProgramLabel;
    std::string MessageFormat = "\\" + std::string(78, ' ') + "\\";
    std::string TopBarText;               // KeyBar or MouseBar, 80 characters
    std::string StatusFormat;
    std::int16_t StartForeground = 0;
    std::int16_t StartBackground = 0;

    // ---- The cell highlight of PAINTCEL (0, 0: no cell highlighted) ----
    std::int16_t HighlightColumn = 0;
    std::int16_t HighlightRow = 0;
    std::int16_t HighlightSaved = 0;      // the cell's attribute before the highlight
};

// The one instance, from start to exit.
ViewState& vs();
// Back to the program's start (tests and the fuzzer start each run afresh).
void reset_view_state();

// Console output from here on in the foreground and background of a pair.
void use_colors(ColorSetIndex pair);
// The StatusLine's row: the bottom row of the screen.
inline int status_row() { return vs().RowMode + 5; }
// A message across the status row in the MessageFormat's one field, in the
// colours in force. A control byte in it (of a search text, a file or port
// name) shows as its picture in one cell and never acts.
void show_message(std::string_view text);
// The line on the last document row when line top is on the first.
inline int bottom_line(int top) { return top + vs().RowMode + 2; }
// Entry k of the line-end table: the 1-based file position at which line
// k's terminator begins; line k starts a terminator's length after entry k-1.
inline std::int64_t line_end(int k) { return vs().LineEndTable[static_cast<std::size_t>(k)]; }

// RowMode: screen height less 5.
struct RowModeRow {
    std::int16_t RowMode;
    std::int16_t ScreenRows;
    std::int16_t DocumentRows;
    std::int16_t StatusRow;
};

inline constexpr std::array<RowModeRow, 3> kRowModes{{
    {20, 25, 23, 25},
    {38, 43, 41, 43},
    {45, 50, 48, 50},
}};

// The row of kRowModes for a RowMode value; the 25-row one for any other.
const RowModeRow& row_mode_row(std::int16_t row_mode);

// The tallest RowMode the adapter shows: 45 on VGA, 38 on EGA, else 20.
std::int16_t tallest_row_mode();

}  // namespace tavi
