/*
 * Rebuilds the whole character screen from the toolkit's state on each repaint: the desktop, then
 * the shown forms in list order, then the open pop-up, so whatever is drawn later covers what came
 * before. Each control's colours and focus state are settled once in look_of and handed to the
 * painter of its kind. Painters of controls that take the focus also report a Cursor, and repaint
 * passes on the one of the active form unless the pop-up replaces it. The rectangles the painters
 * use come from functions that the mouse code can share, so a change in geometry belongs there and
 * not in a painter.
 */
#include "forms/paint.h"

#include <algorithm>
#include <cstdint>

#include "forms/caption_text.h"
#include "platform/pc/screen.h"

namespace forms {

namespace {

constexpr std::uint8_t kBullet = 7;
constexpr std::uint8_t kDownArrow = 25;
constexpr std::uint8_t kBlockFull = 219, kBlockLow = 220, kBlockHigh = 223, kBlockLeft = 221;
constexpr std::uint8_t kMenuMark = 240;

struct BorderSet {
    int style;
    std::uint8_t top_left, top_right, bottom_left, bottom_right, across, side;
    bool solid;   // drawn in the title bar's colour as a solid frame
};

// Form border styles: 1 single line, 2 double line, 6 a solid frame; any
// other number is drawn as 1.
constexpr BorderSet kBorders[] = {
    {1, 218, 191, 192, 217, 196, 179, false},
    {2, 201, 187, 200, 188, 205, 186, false},
    {6, kBlockFull, kBlockFull, kBlockFull, kBlockFull, kBlockFull, kBlockFull, true},
};

// An unknown style falls back to the first entry, and line_box uses that entry too, so the single
// line must stay first in the table.
const BorderSet& border_set(int style) {
    for (const BorderSet& b : kBorders)
        if (b.style == style) return b;
    return kBorders[0];
}

// Keeps the low four bits, the range of a text-mode colour. Entries that are not colours, such as
// the desktop character and the switches, are read from the table directly, because the mask would
// turn 16 into 0.
int scheme(int entry) { return toolkit().scheme[entry] & 15; }
// The background goes into the high four bits and the text colour into the low four: attr(15, 1)
// is 0x1F. Backgrounds from 8 up use the top bit, which shows as a bright colour only while
// blinking is off; repaint sees to that.
std::uint8_t attr(int fg, int bg) { return static_cast<std::uint8_t>(((bg & 15) << 4) | (fg & 15)); }

void put(int row, int col, std::uint8_t ch, std::uint8_t a) { pf::screen().put(row, col, pf::Cell{ch, a}); }

void fill(const Rect& r, std::uint8_t ch, std::uint8_t a) {
    for (int y = r.top; y < r.top + r.height; ++y)
        for (int x = r.left; x < r.left + r.width; ++x) put(y, x, ch, a);
}

// Text at a position, cut at `width` cells.
void text(int row, int col, const std::string& s, int width, std::uint8_t a) {
    // The size is made an int before the comparison, so a negative width from a very narrow
    // control gives a negative count and draws nothing.
    const int n = std::min(static_cast<int>(s.size()), width);
    for (int i = 0; i < n; ++i) put(row, col + i, static_cast<std::uint8_t>(s[i]), a);
}

// The access-key colour, unless it would vanish: on a background of its own
// colour, or in a caption of its own colour family (red in a red or light
// red caption). Then the first of red, blue and black that stands out.
constexpr int kKeyColours[] = {4, 1, 0};
// Takes the caption's whole attribute and returns only a text colour. With red as the scheme's key
// colour and a caption of 0x74 (red on 7), red fails against the caption's own colour, and blue is
// returned.
int key_colour(std::uint8_t a) {
    const int back = a >> 4 & 15, fore = a & 15;
    const auto stands_out = [&](int c) { return c != back && (c & 7) != (fore & 7); };
    const int key = scheme(kAccessKeyText);
    if (stands_out(key)) return key;
    // The background can rule out one of these colours and the caption's text another, so three
    // different entries leave at least one.
    for (int c : kKeyColours)
        if (stands_out(c)) return c;
    return key;
}

// A caption with its access-key letter highlighted.
void caption(int row, int col, const ShownCaption& sc, int width, std::uint8_t a, bool enabled) {
    text(row, col, sc.text, width, a);
    // A letter cut off by the width must not be drawn, or it would land outside the control.
    if (!enabled || sc.key_pos < 0 || sc.key_pos >= width || toolkit().scheme[kAccessKeySwitch] == 0) return;
    const std::uint8_t key = static_cast<std::uint8_t>((a & 0xF0) | key_colour(a));
    put(row, col + sc.key_pos, static_cast<std::uint8_t>(sc.text[sc.key_pos]), key);
}

void border(const Rect& r, const BorderSet& b, std::uint8_t a) {
    // Both are the last cells inside the rectangle: top 2 with height 5 ends at row 6.
    const int bottom = r.top + r.height - 1, right = r.left + r.width - 1;
    for (int x = r.left + 1; x < right; ++x) {
        put(r.top, x, b.across, a);
        put(bottom, x, b.across, a);
    }
    for (int y = r.top + 1; y < bottom; ++y) {
        put(y, r.left, b.side, a);
        put(y, right, b.side, a);
    }
    put(r.top, r.left, b.top_left, a);
    put(r.top, right, b.top_right, a);
    put(bottom, r.left, b.bottom_left, a);
    put(bottom, right, b.bottom_right, a);
}

void line_box(const Rect& r, std::uint8_t a) { border(r, kBorders[0], a); }

// Starts hidden, and a painter fills it in only for a focused control or a highlighted row; the
// last one to write decides.
struct Cursor {
    bool shown = false;
    int row = 0, col = 0;
};

// ---- Desktop and forms -----------------------------------------------------

void paint_desktop() {
    Toolkit& tk = toolkit();
    pf::Screen& s = pf::screen();
    const int ch = tk.scheme[kDesktopChar] & 255;
    // Character 0 selects the screen that repaint saved at its first run. If nothing was saved,
    // the plain fill below is used instead.
    if (ch == 0 && !tk.dos_screen.empty()) {
        // The saved copy and the present screen may differ in size, so only the cells both have
        // are copied.
        const int cells = std::min(static_cast<int>(tk.dos_screen.size()), s.rows() * pf::kColumns);
        for (int i = 0; i < cells; ++i) s.put_at(i, tk.dos_screen[i]);
        return;
    }
    s.fill(pf::Cell{static_cast<std::uint8_t>(ch), attr(scheme(kDesktopFore), scheme(kDesktopBack))});
}

// Changes only the attributes, so the characters under the shadow stay readable in dark grey on
// black. The shadow lies one row down and two columns right: a form at row 2, column 10, 5 high
// and 20 wide, darkens columns 30 and 31 on rows 3 to 7, and columns 12 to 29 on row 7.
void paint_shadow(const Rect& r) {
    pf::Screen& s = pf::screen();
    const auto dim = [&](int y, int x) { s.put_attr(y, x, attr(8, 0)); };
    for (int y = r.top + 1; y <= r.top + r.height; ++y) {
        dim(y, r.left + r.width);
        dim(y, r.left + r.width + 1);
    }
    for (int x = r.left + 2; x < r.left + r.width; ++x) dim(r.top + r.height, x);
}

void paint_frame_of_form(const LoadedForm& lf, bool active) {
    const FormLayout& f = lf.form->layout;
    const Rect r = form_rect(lf);
    const BorderSet& b = border_set(f.border_style);
    const int back = scheme(active ? kActiveTitleBack : kInactiveTitleBack);
    // A solid frame is made of block characters, which show the text colour, so the title's
    // background colour is used as its text colour.
    const int lines = b.solid ? back : scheme(active ? kBorderLines : kInactiveTitleText);
    border(r, b, attr(lines, back));

    // Title bar: the top row between the corners, over the border's top line.
    const std::uint8_t title = attr(scheme(active ? kTitleText : kInactiveTitleText), back);
    fill({r.top, r.left + 1, 1, r.width - 2}, ' ', title);
    int first = r.left + 1, room = r.width - 2;
    if (f.control_box) {
        const Rect box = control_box_rect(lf);
        put(box.top, box.left, '[', title);
        put(box.top, box.left + 1, kMenuMark, title);
        put(box.top, box.left + 2, ']', title);
        // The box takes three cells, and the fourth keeps a blank between it and the title.
        first += 4;
        room -= 4;
    }
    const int len = std::min(static_cast<int>(f.caption.size()), std::max(room, 0));
    // The title is centred on the whole form but never starts before the first free cell. With
    // left 0, width 40 and a control box, a 10-character title starts at 15; one of 34 characters
    // would start at 3, is pushed to 5 and ends just before the right corner.
    const int at = std::max(first, r.left + (r.width - len) / 2);
    text(r.top, at, f.caption, r.left + r.width - 1 - at, title);
}

// ---- Controls --------------------------------------------------------------

struct Look {
    std::uint8_t normal;   // the control's own colours (greyed when disabled)
    std::uint8_t focus;    // the highlight of the focused control
    bool enabled;
    bool focused;
};

Look look_of(const LoadedForm& lf, int i, bool active) {
    const Control& c = lf.controls[i];
    const bool enabled = control_usable(lf, i);
    const int fg = enabled ? c.layout.fore_color : scheme(kDisabledText);
    // The form may still record the focus on a control that has become unusable, or may not be the
    // active one; neither case shows a highlight or a cursor.
    const bool focused = active && lf.focus == i && enabled;
    return {attr(fg, c.layout.back_color), attr(fg, scheme(kFocusBack)), enabled, focused};
}

// The face of a button or a field: its own back colour, the focus colour
// while focused.
std::uint8_t face_attr(const Look& lk, int back_entry) {
    return attr(lk.normal & 15, lk.focused ? scheme(kFocusBack) : scheme(back_entry));
}

// Draws one row: open mark, value mark, close mark, a blank, then the caption from the fifth cell.
// The focus colour covers only the caption, while the cursor stands on the value mark.
void paint_mark_control(const Control& c, const Rect& r, const Look& lk, std::uint8_t open, std::uint8_t close,
                        std::uint8_t mark, Cursor& cur) {
    fill({r.top, r.left, 1, r.width}, ' ', lk.normal);
    put(r.top, r.left, open, lk.normal);
    put(r.top, r.left + 1, mark, lk.normal);
    put(r.top, r.left + 2, close, lk.normal);
    const ShownCaption sc = shown_caption(c.layout.caption);
    caption(r.top, r.left + 4, sc, r.width - 4, lk.focused ? lk.focus : lk.normal, lk.enabled);
    if (lk.focused) cur = {true, r.top, r.left + 1};
}

void paint_check_box(const Control& c, const Rect& r, const Look& lk, Cursor& cur) {
    static constexpr std::uint8_t kMarks[] = {' ', 'X', 177};
    // The clamp keeps the table index valid whatever value the control holds.
    paint_mark_control(c, r, lk, '[', ']', kMarks[std::clamp(c.value, 0, 2)], cur);
}

void paint_option_button(const Control& c, const Rect& r, const Look& lk, Cursor& cur) {
    paint_mark_control(c, r, lk, '(', ')', c.value != 0 ? kBullet : ' ', cur);
}

// The rightmost column belongs to the shadow. From three rows up the face is two rows high, with
// the caption on the second and the shadow on the third; lower buttons get a one-row face with a
// half block beside it. At width 10 the face is 9 wide, so a two-letter caption starts 3 cells in.
void paint_button(const Control& c, const Rect& r, const Look& lk, Cursor& cur) {
    const std::uint8_t back = attr(0, c.layout.back_color);
    const std::uint8_t shadow = attr(scheme(kButtonShadow), c.layout.back_color);
    const std::uint8_t face = face_attr(lk, kButtonFace);
    const int face_width = std::max(r.width - 1, 1);
    const int face_row = r.height >= 3 ? r.top + 1 : r.top;
    fill(r, ' ', back);
    if (r.height >= 3) {
        fill({r.top, r.left, 2, face_width}, ' ', face);
        put(r.top, r.left + face_width, kBlockLow, shadow);
        put(r.top + 1, r.left + face_width, kBlockFull, shadow);
        // Starts one cell in and ends under the right-hand shadow, which makes the shadow look
        // shifted from the face.
        for (int x = r.left + 1; x <= r.left + face_width; ++x) put(r.top + 2, x, kBlockHigh, shadow);
    } else {
        fill({r.top, r.left, 1, face_width}, ' ', face);
        put(r.top, r.left + face_width, kBlockLeft, shadow);
    }
    const ShownCaption sc = shown_caption(c.layout.caption);
    const int len = std::min(static_cast<int>(sc.text.size()), face_width);
    const int col = r.left + (face_width - len) / 2;
    caption(face_row, col, sc, len, face, lk.enabled);
    if (lk.focused) cur = {true, face_row, col};
}

void paint_label(const Control& c, const Rect& r, const Look& lk) {
    fill(r, ' ', lk.normal);
    const ShownCaption sc = shown_caption(c.layout.caption);
    if (r.height <= 1) {
        caption(r.top, r.left, sc, r.width, lk.normal, lk.enabled);
        return;
    }
    // The access key's position counts in the unwrapped text, so a wrapped label is drawn without
    // a highlight. Rows beyond the label's height are dropped.
    const std::vector<std::string> rows = wrap_text(sc.text, r.width);
    for (int y = 0; y < r.height && y < static_cast<int>(rows.size()); ++y)
        text(r.top + y, r.left, rows[y], r.width, lk.normal);
}

void paint_frame(const Control& c, const Rect& r, const Look& lk) {
    fill(r, ' ', lk.normal);
    // A box needs two cells each way for its corners; anything smaller stays a plain filled area.
    if (r.height < 2 || r.width < 2) return;
    line_box(r, lk.normal);
    ShownCaption sc = shown_caption(c.layout.caption);
    if (sc.text.empty()) return;
    sc.text = " " + sc.text + " ";
    // The blank put before the caption moves the access key one cell to the right, so "&Side"
    // becomes " Side " with its key at 1.
    if (sc.key_pos >= 0) ++sc.key_pos;
    caption(r.top, r.left + 1, sc, r.width - 2, lk.normal, lk.enabled);
}

void paint_text_box(const Control& c, const Rect& r, const Look& lk, Cursor& cur) {
    fill(r, ' ', lk.normal);
    const Rect f = field_row(c, r);
    // field_row moves the field inwards only when the border fits, so a changed left edge tells
    // that the box must be drawn.
    if (f.left != r.left) line_box(r, lk.normal);
    const std::uint8_t a = face_attr(lk, kFieldBack);
    fill(f, ' ', a);
    // The text may have become shorter than the stored scroll position, and substr throws when its
    // start lies past the end.
    const int from = std::clamp(c.scroll, 0, static_cast<int>(c.text.size()));
    text(f.top, f.left, c.text.substr(static_cast<std::size_t>(from)), f.width, a);
    // The caret is shown relative to the first visible character and held inside the field: caret
    // 12 with scroll 5 in a field 6 wide would be cell 7 and is shown in cell 5, the last one.
    if (lk.focused) cur = {true, f.top, f.left + std::clamp(c.caret - from, 0, f.width - 1)};
}

void paint_drive_list(const Control& c, const Rect& r, const Look& lk, Cursor& cur) {
    const int fg = lk.normal & 15;
    const std::uint8_t a = face_attr(lk, kFieldBack);
    fill({r.top, r.left, 1, r.width}, ' ', a);
    // A negative choice means no drive is chosen and leaves the field blank. The last cell is kept
    // free for the arrow, which has the field's colours swapped.
    if (c.chosen >= 0) text(r.top, r.left, c.items[c.chosen], r.width - 1, a);
    put(r.top, r.left + r.width - 1, kDownArrow, attr(scheme(kFieldBack), fg));
    if (lk.focused) cur = {true, r.top, r.left};
}

void paint_control(const LoadedForm& lf, int i, bool active, Cursor& cur) {
    const Control& c = lf.controls[i];
    const Rect r = control_rect(lf, i);
    const Look lk = look_of(lf, i, active);
    switch (c.layout.kind) {
    case ControlKind::CheckBox: paint_check_box(c, r, lk, cur); return;
    case ControlKind::OptionButton: paint_option_button(c, r, lk, cur); return;
    case ControlKind::CommandButton: paint_button(c, r, lk, cur); return;
    case ControlKind::Label: paint_label(c, r, lk); return;
    case ControlKind::Frame: paint_frame(c, r, lk); return;
    case ControlKind::TextBox: paint_text_box(c, r, lk, cur); return;
    case ControlKind::DriveListBox: paint_drive_list(c, r, lk, cur); return;
    case ControlKind::Form: return;
    }
}

void paint_form(const LoadedForm& lf, bool active, Cursor& cur) {
    const FormLayout& f = lf.form->layout;
    if (toolkit().scheme[kShadowSwitch] != 0) paint_shadow(form_rect(lf));
    paint_frame_of_form(lf, active);
    fill(inner_rect(lf), ' ', attr(f.fore_color, f.back_color));
    // Going through the controls once for each layer keeps their list order within a layer, so of
    // two overlapping controls of equal layer the later one is on top.
    for (int layer = 0; layer < kLayers; ++layer) {
        for (std::size_t i = 0; i < lf.controls.size(); ++i) {
            const int k = static_cast<int>(i);
            if (paint_layer(lf.controls[i].layout.kind) != layer || !control_shown(lf, k)) continue;
            paint_control(lf, k, active, cur);
        }
    }
}

// ---- Pop-ups ---------------------------------------------------------------

std::vector<std::string> popup_items() {
    // The drawing, the size and the item count all take their items from here, so they agree on
    // what the pop-up holds.
    const Popup& p = toolkit().popup;
    if (p.kind == Popup::Kind::ControlMenu) return {kCloseItem};
    if (p.kind != Popup::Kind::DriveList || !p.owner) return {};
    return p.owner->controls[p.control].items;
}

void paint_popup(Cursor& cur) {
    Popup& p = toolkit().popup;
    if (p.kind == Popup::Kind::None || !p.owner || !p.owner->loaded) return;
    const std::vector<std::string> items = popup_items();
    const Rect outer = popup_rect();
    const Rect rows = popup_items_rect();
    const std::uint8_t a = attr(0, scheme(kFieldBack));
    fill(outer, ' ', a);
    line_box(outer, a);
    // Scrolls just enough to keep the highlight in view and stores the result in the toolkit, so
    // painting changes state here. With 5 rows, highlight 7 and first 0, the limits are 3 and 7,
    // and first becomes 3, showing items 3 to 7.
    p.first = std::clamp(p.first, std::max(0, p.highlight - rows.height + 1), std::max(p.highlight, 0));
    for (int y = 0; y < rows.height; ++y) {
        const int k = p.first + y;
        if (k >= static_cast<int>(items.size())) break;
        const std::uint8_t ia = k == p.highlight ? attr(scheme(kBarText), scheme(kBarBack)) : a;
        fill({rows.top + y, rows.left, 1, rows.width}, ' ', ia);
        text(rows.top + y, rows.left + 1, items[k], rows.width - 1, ia);
        // Replaces the cursor of the focused control, as the pop-up has the user's attention while
        // it is open.
        if (k == p.highlight) cur = {true, rows.top + y, rows.left + 1};
    }
}

}  // namespace

int paint_layer(ControlKind kind) {
    // Frames first, as the controls they hold stand over them; then labels,
    // whose blank ends may run under a neighbour; then the rest.
    return kind == ControlKind::Frame ? 0 : kind == ControlKind::Label ? 1 : 2;
}

Rect control_box_rect(const LoadedForm& lf) {
    const Rect r = form_rect(lf);
    return {r.top, r.left + 1, 1, 3};
}

int popup_item_count() { return static_cast<int>(popup_items().size()); }

Rect popup_rect() {
    const Popup& p = toolkit().popup;
    if (p.kind == Popup::Kind::None || !p.owner) return {};
    const std::vector<std::string> items = popup_items();
    int widest = 0;
    for (const std::string& s : items) widest = std::max(widest, static_cast<int>(s.size()));
    const int rows = pf::screen().rows();
    if (p.kind == Popup::Kind::ControlMenu) {
        const Rect f = form_rect(*p.owner);
        // The extra 2 rows are the top and bottom lines; the extra 4 columns are the side lines
        // and a blank on each side of the widest item.
        return {f.top + 1, f.left, static_cast<int>(items.size()) + 2, widest + 4};
    }
    const Rect c = control_rect(*p.owner, p.control);
    // Counts the rows below the control less the two border lines: on 25 rows, a list at row 10
    // has room for 12 items. At least one row is kept even at the bottom edge.
    const int room = std::max(rows - (c.top + 1) - 2, 1);
    const int shown = std::min(static_cast<int>(items.size()), room);
    return {c.top + 1, c.left, shown + 2, std::max(c.width, widest + 4)};
}

Rect field_row(const Control& c, const Rect& r) {
    if (c.layout.border_style != 0 && r.height >= 3 && r.width >= 3) return {r.top + 1, r.left + 1, 1, r.width - 2};
    return {r.top, r.left, 1, r.width};
}

Rect popup_items_rect() {
    const Rect r = popup_rect();
    if (r.height < 2) return {};
    return r.inside();
}

void repaint() {
    Toolkit& tk = toolkit();
    // Comes before the saving below, so the first repaint that is not hidden is the one that saves
    // the screen.
    if (tk.hidden) return;
    pf::Screen& s = pf::screen();
    if (!tk.started) {
        // The old screen must be copied before anything is drawn, since paint_desktop may show it
        // again.
        tk.started = true;
        tk.dos_screen.clear();
        for (int i = 0; i < s.rows() * pf::kColumns; ++i) tk.dos_screen.push_back(s.cell_at(i));
    }
    if (s.blink()) s.set_blink(false);
    paint_desktop();
    const auto front = active_form();
    Cursor cur;
    for (const auto& lf : tk.forms) {
        if (!lf->shown) continue;
        // Every form gets a cursor of its own, and only the front form's is kept, so forms behind
        // it cannot place the terminal cursor.
        Cursor here;
        paint_form(*lf, lf == front, here);
        if (lf == front) cur = here;
    }
    paint_popup(cur);
    s.set_cursor_visible(cur.shown);
    if (cur.shown) s.set_cursor(cur.row, cur.col);
}

}  // namespace forms
