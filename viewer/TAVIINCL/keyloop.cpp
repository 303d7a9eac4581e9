#include "TAVIINCL/keyloop.h"

#include <algorithm>

#include "SYSLIB/syslib.h"
#include "TAVIINCL/copydlg.h"
#include "TAVIINCL/editfld.h"
#include "TAVIINCL/helpscreen.h"
#include "TAVIINCL/keycode.h"
#include "TAVIINCL/paintscr.h"
#include "TAVIINCL/searchtx.h"
#include "TAVIINCL/texthelp.h"
#include "TAVIINCL/viewstate.h"
#include "TAVIINCL/waitkey.h"
#include "TAVIINCL/writerng.h"
#include "platform/pc/clock.h"
#include "platform/pc/console.h"
#include "platform/dos/dos.h"
#include "platform/pc/input.h"
#include "platform/pc/keyboard.h"
#include "platform/pc/screen.h"
#include "platform/pc/val.h"

namespace tavi {

namespace {

namespace scan = pf::scan;

constexpr double kRepeatSeconds = 0.15;

// What follows a command.
enum class After { Redraw, Nothing, Leave };

struct Loop {
    float last_mouse = 0;   // timer reading of the last mouse action
    std::int16_t result = 0;
};

// The step of PgUp and PgDn (RowMode), the document's last line, and the
// length of its widest line.
int page_lines() { return vs().RowMode; }
int last_line() { return vs().LineCount; }
std::int64_t widest_line() { return vs().WidestLine; }

std::int16_t narrow(std::int64_t v) { return static_cast<std::int16_t>(std::clamp<std::int64_t>(v, -32768, 32767)); }

// The LeftColumn that shows the end of the widest line in the last screen column.
std::int64_t widest_end_left() { return widest_line() - (pf::kColumns - 1); }

// The farthest LeftColumn: widest_end_left(), at least 1, within the 16-bit field.
std::int16_t far_right() { return narrow(std::max<std::int64_t>(1, widest_end_left())); }

// ---- Scrolling ----

After up(int, Loop&) {
    if (vs().TopLine <= 1) return After::Nothing;
    --vs().TopLine;
    return After::Redraw;
}
After down(int, Loop&) {
    if (vs().TopLine >= last_line()) return After::Nothing;
    ++vs().TopLine;
    return After::Redraw;
}
After page_up(int, Loop&) {
    vs().TopLine = narrow(page_lines() < vs().TopLine ? vs().TopLine - page_lines() : 1);
    return After::Redraw;
}
After page_down(int, Loop&) {
    if (vs().TopLine > last_line() - page_lines()) return After::Nothing;
    vs().TopLine = narrow(vs().TopLine + page_lines());
    return After::Redraw;
}
After home(int, Loop&) {
    vs().TopLine = 1;
    return After::Redraw;
}
After end(int, Loop&) {
    vs().TopLine = narrow(std::max(1, last_line() - page_lines()));
    return After::Redraw;
}
After left(int, Loop&) {
    if (vs().LeftColumn <= 1) return After::Nothing;
    --vs().LeftColumn;
    return After::Redraw;
}
After right(int, Loop&) {
    if (vs().LeftColumn >= widest_end_left() || vs().LeftColumn >= far_right()) return After::Nothing;
    ++vs().LeftColumn;
    return After::Redraw;
}
After tab(int, Loop&) {
    const std::int64_t next = vs().LeftColumn + 8;
    vs().LeftColumn = next > widest_end_left() ? far_right() : narrow(next);
    return After::Redraw;
}
After back_tab(int, Loop&) {
    vs().LeftColumn = narrow(vs().LeftColumn >= 9 ? vs().LeftColumn - 8 : 1);
    return After::Redraw;
}
After far_left(int, Loop&) {
    vs().LeftColumn = 1;
    return After::Redraw;
}
After far_right_key(int, Loop&) {
    vs().LeftColumn = far_right();
    return After::Redraw;
}

// Presses counted while a prompt, a screen of its own or the Ruler was up
// were made on what that showed, not on the MouseBar: they are thrown away
// when it ends, so that none of them fires a label afterwards.
void forget_presses() {
    if (vs().MouseButtons == 0) return;
    std::int16_t l = 0, r = 0;
    MOUPRESS(l, r);
}

// ---- Prompts ----

std::string prompt(const char* question, std::int16_t column, std::int16_t width) {
    use_colors(kStatus);
    pf::con::locate(status_row(), 1);
    CLREOL();
    pf::con::print(question);
    const ColorSet& c = vs().Colors[kStatus];
    std::string answer = EDITFLD(column, static_cast<std::int16_t>(status_row()), "", width, c.Foreground, c.Background);
    forget_presses();
    return answer;
}

// Typed numbers are taken whole and compared wide, so no value wraps.
After line_prompt(int code, Loop&) {
    const bool relative = code == '+' || code == '-';
    const std::string answer = prompt(relative ? "Number of lines? " : "Goto which line? ", 18, 5);
    if (!answer.empty()) {
        double n = pf::round_half_even(pf::val(answer));
        if (code == '+') n = std::min<double>(vs().TopLine + n, last_line());
        if (code == '-') n = std::max<double>(vs().TopLine - n, 1);
        if (n >= 1 && n <= last_line()) vs().TopLine = static_cast<std::int16_t>(n);
    }
    use_colors(kRegular);
    return After::Redraw;
}

After search_prompt(int code, Loop&) {
    const std::string answer = prompt("Search for what character string? ", 35, 20);
    if (!answer.empty()) {
        ViewState& s = vs();
        s.FoundPosition = 1;
        s.FoundLine = 1;
        // Only a hit sets the column again: a new search that finds nothing
        // must not leave the last hit's column to highlight on line 1.
        s.FoundColumn = 0;
        const bool exact = code == '/';
        s.SearchText = exact ? answer : upper(answer);
        s.IgnoreCase = exact ? 0 : -1;
        SEARCHTX(s.SearchText, s.FoundPosition, s.IgnoreCase);
    }
    use_colors(kRegular);
    return After::Redraw;
}

After search_next(int, Loop&) {
    SEARCHTX(vs().SearchText, vs().FoundPosition + 1, vs().IgnoreCase);
    return After::Redraw;
}
// The previous hit: the last one that begins before the last found text.
After search_previous(int, Loop&) {
    SEARCHTX(vs().SearchText, -(vs().FoundPosition - 1), vs().IgnoreCase);
    return After::Redraw;
}

// ---- Marks ----

// Alt-M moves the first mark to the top line and Alt-B the last mark to
// the bottom line; the two change places when they would cross.
void mark_towards(std::int16_t line, std::int16_t other_end) {
    ViewState& s = vs();
    if (s.MarkFirst == 0 && s.MarkLast == 0) other_end = line;
    s.MarkFirst = std::min(line, other_end);
    s.MarkLast = std::max(line, other_end);
}
After mark_top(int, Loop&) {
    mark_towards(vs().TopLine, vs().MarkLast);
    return After::Redraw;
}
After mark_bottom(int, Loop&) {
    mark_towards(static_cast<std::int16_t>(std::min(bottom_line(vs().TopLine), last_line())), vs().MarkFirst);
    return After::Redraw;
}
After unmark(int, Loop&) {
    vs().MarkFirst = vs().MarkLast = 0;
    return After::Redraw;
}

// ---- Copy, print, printer, DOS ----

After copy(int, Loop&) {
    COPYDLG("COPY");
    forget_presses();
    return After::Redraw;
}
After print(int, Loop&) {
    COPYDLG("PRINT");
    forget_presses();
    return After::Redraw;
}

// A port that names a file is appended to, as every print to it is.
After page_eject(int, Loop&) {
    const std::string& port = vs().PrinterPort;
    const pf::dos::Mode mode = is_device(port) ? pf::dos::Mode::Output : pf::dos::Mode::Append;
    bool ok = pf::dos::open(kTargetFile, port, mode) == pf::dos::Ok;
    ok = ok && pf::dos::write(kTargetFile, "\f\r\n") == pf::dos::Ok;
    if (pf::dos::is_open(kTargetFile)) ok = pf::dos::close(kTargetFile) == pf::dos::Ok && ok;
    if (ok) return After::Nothing;
    report_write_failure(port);
    use_colors(kRegular);
    return After::Redraw;
}

After dos_shell(int, Loop&) {
    if (vs().DosAllowed != -1) {
        pf::beep();
        return After::Nothing;
    }
    pf::con::locate(status_row(), 1);
    pf::con::print_line("Type EXIT to return to TAVI");
    pf::dos::run_command("");
    forget_presses();
    return After::Redraw;
}

// ---- Screen ----

After row_mode(int, Loop&) {
    ViewState& s = vs();
    s.RowMode = s.RowMode > 20 ? 20 : tallest_row_mode();
    pf::screen().set_rows(s.RowMode + 5);
    // A mode set loads the ROM font, as the video BIOS does: glyphs loaded
    // for the help screen's logo no longer stand in for document bytes.
    pf::screen().reload_rom_font();
    // The pointer reaches every row of the new mode.
    if (s.MouseButtons != 0) MOULIMIT(1, 1, pf::kColumns * 8 - 1, static_cast<std::int16_t>((s.RowMode + 5) * 8 - 1));
    return After::Redraw;
}
After ruler(int, Loop&) {
    vs().RulerOn = static_cast<std::int16_t>(1 - vs().RulerOn);
    forget_presses();
    return After::Redraw;
}
After help(int, Loop&) {
    HelpScreen();
    forget_presses();
    return After::Nothing;   // the help screen redraws on its way out
}
After memory(int, Loop&) {
    MemoryScreen();
    forget_presses();
    return After::Nothing;
}

// ---- Leaving ----

After next_file(int, Loop& loop) {
    if (vs().FileCount <= vs().FileIndex) return After::Nothing;
    loop.result = 1;
    return After::Leave;
}
After previous_file(int, Loop& loop) {
    if (vs().FileIndex <= 1) return After::Nothing;
    loop.result = -1;
    return After::Leave;
}
After leave(int, Loop& loop) {
    loop.result = 0;
    return After::Leave;
}

struct KeyCommand {
    int code;
    After (*run)(int code, Loop& loop);
};

// In the order of the help screen's key list, the keys it does not name
// (Alt-F1, Ctrl-P, the lower-case letters) beside their neighbours.
const KeyCommand kKeyTable[] = {
    {extended(scan::Up), up},
    {extended(scan::Down), down},
    {extended(scan::Home), home},
    {extended(scan::End), end},
    {extended(scan::PgUp), page_up},
    {extended(scan::PgDn), page_down},
    {'+', line_prompt}, {'-', line_prompt}, {'G', line_prompt}, {'g', line_prompt}, {'#', line_prompt},
    {extended(scan::Right), right},
    {extended(scan::Left), left},
    {kTab, tab},
    {extended(scan::ShiftTab), back_tab},
    {extended(scan::CtrlRight), far_right_key},
    {extended(scan::CtrlLeft), far_left},
    {extended(scan::F1), help},
    {extended(scan::AltF1), memory},
    {kEsc, leave},
    {alt('J'), dos_shell}, {alt('G'), dos_shell},
    {alt('M'), mark_top},
    {alt('B'), mark_bottom},
    {alt('U'), unmark},
    {alt('C'), copy}, {alt('D'), copy},
    {alt('P'), print},
    {'\\', search_prompt}, {'/', search_prompt}, {'F', search_prompt}, {'f', search_prompt},
    {extended(scan::F3), search_next},
    {extended(scan::F9), search_previous},
    {alt('E'), row_mode},
    {alt('R'), ruler},
    {extended(scan::CtrlPgUp), previous_file}, {extended(scan::CtrlPgDn), next_file},
    {ctrl('F'), page_eject}, {ctrl('P'), page_eject},
};

After run_key(int code, Loop& loop) {
    for (const KeyCommand& k : kKeyTable)
        if (k.code == code) return k.run(code, loop);
    pf::beep();
    return After::Nothing;
}

struct BarLabel {
    int first, last, code;
};
// Row 1: "== [F1=Help] [Esc] [Alt-M] [Alt-B] [Alt-D] [PgUp] [PgDn] [Find] [F3]"
// and the four arrows. [Alt-D] gives Alt-C, the same command.
const BarLabel kMouseBar[] = {
    {4, 12, extended(scan::F1)},    {14, 18, kEsc},
    {20, 26, alt('M')},             {28, 34, alt('B')},
    {36, 42, alt('C')},             {44, 49, extended(scan::PgUp)},
    {51, 56, extended(scan::PgDn)}, {58, 63, 'f'},
    {65, 69, extended(scan::F3)},   {71, 71, extended(scan::Left)},
    {73, 73, extended(scan::Right)}, {75, 75, extended(scan::Up)},
    {77, 77, extended(scan::Down)},
};

bool mouse_consulted() { return vs().MouseButtons != 0 && vs().RulerOn == 0; }

// A press (or, every 0.15 seconds, a held button) turned into a key.
int consult_mouse(Loop& loop) {
    std::int16_t l = 0, r = 0;
    MOUPRESS(l, r);
    if (l == 0 && r == 0 && timer_elapsed(loop.last_mouse) > kRepeatSeconds) {
        MOUBTNS(l, r);
        loop.last_mouse = pf::clk::timer();
    }
    if (r > 0) {
        loop.last_mouse = pf::clk::timer();
        return kEsc;
    }
    if (l == 0) return 0;
    std::int16_t row = 0, col = 0;
    MOUPOS(row, col);
    if (row != 1) return 0;
    loop.last_mouse = pf::clk::timer();
    return mouse_bar_key(col);
}

// Blocks until the next input. While the left button is held on row 1 the
// wait ends in time for the next repeat.
std::string wait_input(const Loop& loop) {
    double limit = -1;
    if (mouse_consulted()) {
        std::int16_t l = 0, r = 0, row = 0, col = 0;
        MOUBTNS(l, r);
        MOUPOS(row, col);
        if (l != 0 && row == 1) limit = std::max(0.001, kRepeatSeconds - timer_elapsed(loop.last_mouse) + 0.005);
    }
    const pf::Event e = pf::next_event(limit);
    return e.kind == pf::Event::Kind::Key && !e.pasted ? e.key : "";
}

}  // namespace

int mouse_bar_key(int column) {
    for (const BarLabel& b : kMouseBar)
        if (column >= b.first && column <= b.last) return b.code;
    return 0;
}

std::int16_t KEYLOOP() {
    Loop loop;
    loop.last_mouse = pf::clk::timer();
    std::string waiting;   // a key that arrived during the wait
    for (;;) {
        std::string key = std::move(waiting);
        waiting.clear();
        if (key.empty()) {
            key = pf::kb::inkey();
            if (pf::kb::last_key_pasted()) continue;   // pasted text runs no command
        }
        int code = key_code(key);
        if (code == 0 && mouse_consulted()) code = consult_mouse(loop);
        if (code == 0 && vs().RulerOn != 0) forget_presses();
        if (code == 0) {
            waiting = wait_input(loop);
            continue;
        }
        const After after = run_key(code, loop);
        if (after == After::Leave) return loop.result;
        if (after == After::Redraw) PAINTSCR(vs().TopLine);
    }
}

}  // namespace tavi
