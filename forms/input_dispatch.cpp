#include "forms/input_dispatch.h"

#include <algorithm>
#include <string>

#include "forms/caption_text.h"
#include "forms/paint.h"
#include "forms/raised_events.h"
#include "forms/toolkit_state.h"
#include "platform/pc/ascii.h"
#include "platform/pc/clock.h"
#include "platform/pc/keyboard.h"

namespace forms {

namespace {

using FormPtr = std::shared_ptr<LoadedForm>;

constexpr int kAltDown = 160;
constexpr int kAltF4 = 107;

const std::string kTab = "\t", kEnter = "\r", kEsc = "\x1b", kSpace = " ", kBackspace = "\b";

bool is_ext(const std::string& key, int scan) { return key == pf::kb::ext(scan); }

// The letter or digit of an Alt key text, 0 for any other key.
char alt_char(const std::string& key) {
    if (key.size() != 2 || key[0] != '\0') return 0;
    const int scan = static_cast<unsigned char>(key[1]);
    for (char c = 'A'; c <= 'Z'; ++c)
        if (pf::scan::alt_letter(c) == scan) return c;
    for (char c = '0'; c <= '9'; ++c)
        if (pf::scan::alt_digit(c) == scan) return c;
    return 0;
}

bool printable(const std::string& key) {
    return key.size() == 1 && static_cast<unsigned char>(key[0]) >= 32 && key[0] != 127;
}

// Alt-Down or F4: opens a drive list's drop-down, chooses in an open one.
bool list_key(const std::string& key) { return is_ext(key, kAltDown) || is_ext(key, pf::scan::F4); }

FormPtr input_form() {
    Toolkit& tk = toolkit();
    if (tk.modal) return tk.modal;
    return active_form();
}

void close_popup() { toolkit().popup = Popup{}; }

// ---- Pop-ups ---------------------------------------------------------------

// Opening one pop-up closes any other.
Popup& open_popup(Popup::Kind kind, const FormPtr& lf) {
    Popup& p = toolkit().popup;
    p = Popup{};
    p.kind = kind;
    p.owner = lf;
    return p;
}

void open_drive_list(const FormPtr& lf, int i) {
    Popup& p = open_popup(Popup::Kind::DriveList, lf);
    p.control = i;
    p.highlight = std::max(lf->controls[i].chosen, 0);
}

void open_control_menu(const FormPtr& lf) { open_popup(Popup::Kind::ControlMenu, lf); }

void choose_popup_item(int k) {
    const Popup p = toolkit().popup;
    close_popup();
    if (!p.owner || !p.owner->loaded) return;
    if (p.kind == Popup::Kind::DriveList) {
        choose_drive(p.owner, p.control, k);
        return;
    }
    if (p.kind == Popup::Kind::ControlMenu) UnloadForm(*p.owner->form);
}

struct PopupMove {
    int scan;
    int step;   // rows moved; a large step runs to the end
};
constexpr PopupMove kPopupMoves[] = {
    {pf::scan::Up, -1}, {pf::scan::Down, 1}, {pf::scan::PgUp, -8}, {pf::scan::PgDn, 8},
    {pf::scan::Home, -1000}, {pf::scan::End, 1000},
};

void popup_key(const std::string& key) {
    Popup& p = toolkit().popup;
    const int n = popup_item_count();
    for (const PopupMove& m : kPopupMoves) {
        if (!is_ext(key, m.scan)) continue;
        p.highlight = std::clamp(p.highlight + m.step, 0, std::max(n - 1, 0));
        return;
    }
    if (key == kEnter || key == kSpace || list_key(key)) {
        choose_popup_item(p.highlight);
        return;
    }
    if (p.kind == Popup::Kind::ControlMenu && key.size() == 1 &&
        pf::ascii_upper(key[0]) == kCloseItem[0]) {
        choose_popup_item(0);
        return;
    }
    if (key == kEsc || key == kTab) close_popup();
}

void popup_click(int row, int col) {
    const Rect items = popup_items_rect();
    if (items.contains(row, col)) {
        const int k = toolkit().popup.first + (row - items.top);
        if (k < popup_item_count()) choose_popup_item(k);
        return;
    }
    if (!popup_rect().contains(row, col)) close_popup();
}

// ---- Text boxes ------------------------------------------------------------

int field_width(const LoadedForm& lf, int i) {
    return std::max(field_row(lf.controls[i], control_rect(lf, i)).width, 1);
}

void keep_caret_shown(Control& c, int width) {
    c.caret = std::clamp(c.caret, 0, static_cast<int>(c.text.size()));
    if (c.caret < c.scroll) c.scroll = c.caret;
    if (c.caret >= c.scroll + width) c.scroll = c.caret - width + 1;
}

// Editing keys of a text box; false when the key is not one of them.
bool text_box_key(LoadedForm& lf, int i, const std::string& key) {
    Control& c = lf.controls[i];
    const std::size_t at = static_cast<std::size_t>(std::clamp(c.caret, 0, static_cast<int>(c.text.size())));
    if (printable(key)) {
        c.text.insert(at, 1, key[0]);
        ++c.caret;
    } else if (key == kBackspace) {
        if (at == 0) return true;
        c.text.erase(at - 1, 1);
        --c.caret;
    } else if (is_ext(key, pf::scan::Del)) {
        if (at < c.text.size()) c.text.erase(at, 1);
    } else if (is_ext(key, pf::scan::Left)) {
        --c.caret;
    } else if (is_ext(key, pf::scan::Right)) {
        ++c.caret;
    } else if (is_ext(key, pf::scan::Home)) {
        c.caret = 0;
    } else if (is_ext(key, pf::scan::End)) {
        c.caret = static_cast<int>(c.text.size());
    } else {
        return false;
    }
    keep_caret_shown(c, field_width(lf, i));
    return true;
}

// ---- Keys on a form --------------------------------------------------------

// Arrows within an option group: the next usable member becomes the chosen one.
bool option_arrow(const FormPtr& lf, int i, const std::string& key) {
    int step = 0;
    if (is_ext(key, pf::scan::Down) || is_ext(key, pf::scan::Right)) step = 1;
    if (is_ext(key, pf::scan::Up) || is_ext(key, pf::scan::Left)) step = -1;
    if (step == 0) return false;
    const std::vector<int> group = option_group(*lf, i);
    const int n = static_cast<int>(group.size());
    const int at = static_cast<int>(std::find(group.begin(), group.end(), i) - group.begin());
    for (int k = 1; k < n; ++k) {
        const int next = group[ring_index(at + step * k, n)];
        if (!can_focus(*lf, next)) continue;
        lf->focus = next;
        set_value(lf, next, -1);
        return true;
    }
    return true;
}

int flagged_button(const LoadedForm& lf, bool ControlLayout::*flag) {
    for (std::size_t i = 0; i < lf.controls.size(); ++i) {
        const Control& c = lf.controls[i];
        if (c.layout.kind == ControlKind::CommandButton && c.layout.*flag && can_focus(lf, static_cast<int>(i)))
            return static_cast<int>(i);
    }
    return -1;
}

// The control that a label's or frame's access key moves to: the next in
// tab order after a label, the first inside a frame.
int access_target(const LoadedForm& lf, int i) {
    const ControlLayout& c = lf.controls[i].layout;
    const std::vector<int> order = tab_order(lf);
    if (c.kind == ControlKind::Frame) {
        for (int k : order)
            if (lf.controls[k].layout.container == c.number) return k;
        return -1;
    }
    for (int k : order)
        if (lf.controls[k].layout.tab_index > c.tab_index) return k;
    return -1;
}

// Control i has this access key and takes input.
bool answers_key(const LoadedForm& lf, int i, char letter) {
    return access_key(lf.controls[i].layout.caption) == letter && control_usable(lf, i);
}

bool has_access_key(const LoadedForm& lf, char letter) {
    for (std::size_t i = 0; i < lf.controls.size(); ++i)
        if (answers_key(lf, static_cast<int>(i), letter)) return true;
    return false;
}

// A key that two or more usable controls share presses none of them: it
// moves the focus to the next of them after the one that has it, round. A
// label or frame among them stands for the control its key moves to.
bool step_shared_key(LoadedForm& lf, char letter) {
    std::vector<int> holders;
    for (std::size_t n = 0; n < lf.controls.size(); ++n)
        if (answers_key(lf, static_cast<int>(n), letter)) holders.push_back(static_cast<int>(n));
    if (holders.size() < 2) return false;
    const auto target = [&](int i) {
        const ControlKind kind = lf.controls[i].layout.kind;
        if (kind == ControlKind::Label || kind == ControlKind::Frame) return access_target(lf, i);
        return can_focus(lf, i) ? i : -1;
    };
    const int count = static_cast<int>(holders.size());
    int next = 0;
    for (int k = 0; k < count; ++k)
        if (target(holders[k]) == lf.focus && lf.focus >= 0) next = ring_index(k + 1, count);
    for (int k = 0; k < count; ++k) {
        const int i = holders[ring_index(next + k, count)];
        const int t = target(i);
        if (t < 0) continue;
        // The holder itself takes the focus, an option button too (chosen
        // or not); a label's target as Tab would give it.
        if (t == i) lf.focus = t;
        else focus_control(lf, t);
        return true;
    }
    return true;
}

bool press_access_key(const FormPtr& lf, char letter) {
    if (step_shared_key(*lf, letter)) return true;
    for (std::size_t n = 0; n < lf->controls.size(); ++n) {
        const int i = static_cast<int>(n);
        if (!answers_key(*lf, i, letter)) continue;
        const ControlKind kind = lf->controls[i].layout.kind;
        if (kind == ControlKind::Label || kind == ControlKind::Frame) {
            const int target = access_target(*lf, i);
            if (target >= 0) focus_control(*lf, target);
            return true;
        }
        if (!can_focus(*lf, i)) continue;
        // A push button is pressed where the focus stands; the others take it.
        if (kind != ControlKind::CommandButton) lf->focus = i;
        activate(lf, i);
        return true;
    }
    return false;
}

// An Alt access key that the front form lacks goes to the next shown form
// that has it, which comes to the front.
void press_alt_key(const FormPtr& front, char letter) {
    if (press_access_key(front, letter) || toolkit().modal) return;
    const auto forms = toolkit().forms;
    for (auto it = forms.rbegin(); it != forms.rend(); ++it) {
        const FormPtr& lf = *it;
        if (lf == front || !lf->shown || !lf->enabled || !has_access_key(*lf, letter)) continue;
        bring_to_front(lf);
        press_access_key(lf, letter);
        return;
    }
}

// F6 brings the form at the back to the front.
void next_form() {
    const auto forms = toolkit().forms;
    for (const auto& lf : forms) {
        if (!lf->shown) continue;
        bring_to_front(lf);
        return;
    }
}

// On the closed drive list, Alt-Down and F4 open it, Up and Down choose
// the drive before or after the chosen one and a letter chooses that
// drive, as a list box answers them; a letter that names no drive is left
// to the access keys, and Enter stays the Default button's.
bool drive_list_key(const FormPtr& lf, int i, const std::string& key) {
    if (list_key(key)) {
        open_drive_list(lf, i);
        return true;
    }
    const Control& c = lf->controls[i];
    const int n = static_cast<int>(c.items.size());
    if (is_ext(key, pf::scan::Up) || is_ext(key, pf::scan::Down)) {
        const int step = is_ext(key, pf::scan::Up) ? -1 : 1;
        choose_drive(lf, i, std::clamp(c.chosen + step, 0, std::max(n - 1, 0)));
        return true;
    }
    if (!printable(key)) return false;
    const char letter = pf::ascii_upper(key[0]);
    for (int k = 0; k < n; ++k) {
        if (c.items[k].empty() || c.items[k][0] != letter) continue;
        choose_drive(lf, i, k);
        return true;
    }
    return false;
}

void form_key(const FormPtr& lf, const std::string& key) {
    const int focus = can_focus(*lf, lf->focus) ? lf->focus : -1;
    const ControlKind kind = focus >= 0 ? lf->controls[focus].layout.kind : ControlKind::Form;
    if (key == kTab || is_ext(key, pf::scan::ShiftTab)) {
        move_focus(*lf, key == kTab ? 1 : -1);
        return;
    }
    if (const char letter = alt_char(key)) {
        press_alt_key(lf, letter);
        return;
    }
    if (kind == ControlKind::TextBox && text_box_key(*lf, focus, key)) return;
    if (kind == ControlKind::OptionButton && option_arrow(lf, focus, key)) return;
    if (kind == ControlKind::DriveListBox && drive_list_key(lf, focus, key)) return;
    if (key == kSpace) {
        if (focus >= 0) activate(lf, focus);
        return;
    }
    if (key == kEnter || key == kEsc) {
        const bool enter = key == kEnter;
        const int button = enter && kind == ControlKind::CommandButton
                               ? focus
                               : flagged_button(*lf, enter ? &ControlLayout::is_default : &ControlLayout::is_cancel);
        if (button >= 0) activate(lf, button);
        return;
    }
    if (printable(key)) {
        press_access_key(lf, pf::ascii_upper(key[0]));
        return;
    }
    if (toolkit().modal) return;
    if (is_ext(key, pf::scan::F6)) next_form();
    if (is_ext(key, kAltF4) && lf->form->layout.control_box) UnloadForm(*lf->form);
}

// ---- Mouse -----------------------------------------------------------------

int control_at(const LoadedForm& lf, int row, int col) {
    // The control drawn on top: a label's blank end lies under its
    // neighbour, a frame under everything it holds.
    for (int layer = kLayers - 1; layer >= 0; --layer) {
        for (int i = static_cast<int>(lf.controls.size()) - 1; i >= 0; --i) {
            if (paint_layer(lf.controls[i].layout.kind) != layer || !control_shown(lf, i)) continue;
            if (control_rect(lf, i).contains(row, col)) return i;
        }
    }
    return -1;
}

void form_click(const FormPtr& lf, int row, int col) {
    if (!lf->enabled) return;
    if (lf->form->layout.control_box && control_box_rect(*lf).contains(row, col)) {
        if (!toolkit().modal) open_control_menu(lf);
        return;
    }
    const int i = control_at(*lf, row, col);
    if (i < 0 || !can_focus(*lf, i)) return;
    lf->focus = i;
    Control& c = lf->controls[i];
    switch (c.layout.kind) {
    case ControlKind::TextBox: {
        c.caret = c.scroll + (col - field_row(c, control_rect(*lf, i)).left);
        keep_caret_shown(c, field_width(*lf, i));
        return;
    }
    case ControlKind::DriveListBox:
        open_drive_list(lf, i);
        return;
    default:
        activate(lf, i);
        return;
    }
}

FormPtr form_at(int row, int col) {
    const auto& forms = toolkit().forms;
    for (auto it = forms.rbegin(); it != forms.rend(); ++it)
        if ((*it)->shown && form_rect(**it).contains(row, col)) return *it;
    return nullptr;
}

Spot spot_at(int row, int col) {
    Spot s;
    const Toolkit& tk = toolkit();
    if (tk.popup.kind != Popup::Kind::None) {
        const Rect items = popup_items_rect();
        if (items.contains(row, col)) s.popup_item = tk.popup.first + (row - items.top);
        else s.popup_item = popup_rect().contains(row, col) ? -1 : -2;
        return s;
    }
    const FormPtr lf = form_at(row, col);
    if (!lf) return s;
    s.form = lf.get();
    if (lf->form->layout.control_box && control_box_rect(*lf).contains(row, col)) s.control_box = true;
    else s.control = control_at(*lf, row, col);
    return s;
}

void click(int row, int col) {
    Toolkit& tk = toolkit();
    if (tk.popup.kind != Popup::Kind::None) {
        popup_click(row, col);
        return;
    }
    const FormPtr lf = form_at(row, col);
    if (!lf) return;
    if (tk.modal && lf != tk.modal) {
        pf::beep();
        return;
    }
    if (lf != active_form()) bring_to_front(lf);
    form_click(lf, row, col);
}

// A click acts when the left button comes up over what it went down on; a
// press released elsewhere does nothing, and so does a release whose
// press the toolkit never saw. What it went down on is taken at the press:
// a form or pop-up that a key opened there since is not it.
void mouse_event(const pf::Event& e) {
    Toolkit& tk = toolkit();
    const bool press = e.left && !tk.left_was_down;
    const bool release = !e.left && tk.left_was_down;
    tk.left_was_down = e.left;
    if (press) {
        tk.press_seen = true;
        tk.press_spot = spot_at(e.row, e.col);
        return;
    }
    if (!release || !tk.press_seen) return;
    tk.press_seen = false;
    if (tk.press_spot == spot_at(e.row, e.col)) click(e.row, e.col);
}

// A character of pasted text is only ever typed into the text box that has
// the focus; anywhere else (a button, a check box, an open list) it would
// act as a command, so it is dropped.
void pasted_key(const std::string& key) {
    if (toolkit().popup.kind != Popup::Kind::None) return;
    const FormPtr lf = input_form();
    if (!lf || !lf->enabled) return;
    const int focus = can_focus(*lf, lf->focus) ? lf->focus : -1;
    if (focus >= 0 && lf->controls[focus].layout.kind == ControlKind::TextBox && printable(key))
        text_box_key(*lf, focus, key);
}

}  // namespace

void handle_event(const pf::Event& e) {
    if (e.kind == pf::Event::Kind::Mouse) {
        mouse_event(e);
        return;
    }
    if (e.kind != pf::Event::Kind::Key) return;
    if (e.pasted) {
        pasted_key(e.key);
        return;
    }
    if (toolkit().popup.kind != Popup::Kind::None) {
        popup_key(e.key);
        return;
    }
    const FormPtr lf = input_form();
    if (lf && lf->enabled) form_key(lf, e.key);
}

void dispatch_next_event() {
    repaint();
    const pf::Event e = pf::next_event(-1);
    handle_event(e);
}

}  // namespace forms
