// The toolkit's run-time state: the loaded forms with their controls, the
// order on the screen, the colour scheme, and the lookups every part of the
// toolkit shares (controls by number, focusable controls, tab order).
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "forms/forms.h"
#include "platform/pc/screen.h"

namespace forms {

struct Control {
    ControlLayout layout;
    int value = 0;
    bool enabled = true;
    bool visible = true;
    std::string text;                 // TextBox contents
    int caret = 0;                    // TextBox insertion point
    int scroll = 0;                   // TextBox first shown character
    std::vector<std::string> items;   // DriveListBox items
    int chosen = -1;                  // DriveListBox chosen item
};

// A cell rectangle on the screen, from 0.
struct Rect {
    int top = 0, left = 0, height = 0, width = 0;
    bool contains(int row, int col) const {
        return row >= top && row < top + height && col >= left && col < left + width;
    }
    // The area within a one-cell border.
    Rect inside() const { return {top + 1, left + 1, height - 2, width - 2}; }
};

struct LoadedForm {
    Form* form = nullptr;
    bool loaded = true;          // false once unloaded (holders check after handlers)
    bool shown = false;
    bool enabled = true;
    std::vector<Control> controls;
    int focus = -1;              // index into controls, -1 for none
};

// A pop-up open over the forms: the drop-down of a drive list or a form's
// control menu. Only one is open at a time.
struct Popup {
    enum class Kind { None, DriveList, ControlMenu };
    Kind kind = Kind::None;
    std::shared_ptr<LoadedForm> owner;
    int control = -1;            // the drive list's index
    int highlight = 0;           // item under the bar
    int first = 0;               // first item shown
};

inline constexpr int kSchemeEntries = 18;

// What each ColorScheme entry paints; 3 and 15 are switches, 7 the desktop
// character, the others colours 0 to 15.
enum SchemeEntry : int {
    kTitleText = 0,
    kInactiveTitleText = 1,
    kBorderLines = 2,
    kShadowSwitch = 3,
    kButtonShadow = 4,
    kDesktopBack = 5,
    kDesktopFore = 6,
    kDesktopChar = 7,
    kAccessKeyText = 8,
    kFocusBack = 9,
    kButtonFace = 10,
    kBarBack = 11,
    kDisabledText = 12,
    kFieldBack = 13,
    kBarText = 14,
    kAccessKeySwitch = 15,
    kActiveTitleBack = 16,
    kInactiveTitleBack = 17,
};

// What a mouse button goes down or comes up on: an item of the open
// pop-up (or the pop-up's rest, or outside it), else a form's control box
// or control.
struct Spot {
    int popup_item = -3;   // -3: no pop-up open; -2: outside it; -1: not on an item
    const LoadedForm* form = nullptr;
    bool control_box = false;
    int control = -1;
    bool operator==(const Spot&) const = default;
};

// The one state record of the toolkit.
struct Toolkit {
    std::vector<std::shared_ptr<LoadedForm>> forms;   // back to front
    std::array<int, kSchemeEntries> scheme{};
    bool hidden = false;
    bool started = false;                 // the toolkit has taken the screen
    std::vector<pf::Cell> dos_screen;     // what the screen held before the forms
    std::shared_ptr<LoadedForm> modal;    // the open MessageBox or InputBox
    Popup popup;
    bool left_was_down = false;
    bool press_seen = false;              // the left button went down while the toolkit looked
    Spot press_spot;                      // what it went down on, as it was then
};

Toolkit& toolkit();
void reset_scheme(Toolkit& tk);

// ---- Lookups ---------------------------------------------------------------

std::shared_ptr<LoadedForm> find_loaded(const Form& form);
// Loads the form when it is not loaded (a control of it was named).
std::shared_ptr<LoadedForm> ensure_loaded(Form& form);
// The front form that is shown, or null.
std::shared_ptr<LoadedForm> active_form();
void bring_to_front(const std::shared_ptr<LoadedForm>& lf);

// The control with this number (and element index for a ControlArray
// member; -1 takes the first with the number); -1 when there is none.
int control_index(const LoadedForm& lf, int number, int element);
int control_index_by_name(const LoadedForm& lf, const std::string& name);

bool is_focus_kind(ControlKind kind);
// Shown on the screen: itself and its container visible.
bool control_shown(const LoadedForm& lf, int i);
// Takes input: shown, enabled, container and form enabled.
bool control_usable(const LoadedForm& lf, int i);
bool can_focus(const LoadedForm& lf, int i);

// Place i of a ring of n places (i may run past either end), for the
// focus walking round the tab order or an option group.
inline int ring_index(int i, int n) { return (i % n + n) % n; }

// Focusable controls with TabStop in tab-index order.
std::vector<int> tab_order(const LoadedForm& lf);
// Moves the focus by `step` (+1 Tab, -1 Shift-Tab) in tab order.
void move_focus(LoadedForm& lf, int step);
// Puts the focus on the first control in tab order when it has none or
// its control can no longer take it.
void settle_focus(LoadedForm& lf);
// Gives the focus to control i (an option group's focus goes to its chosen member).
void focus_control(LoadedForm& lf, int i);

// The option buttons of the same container as control i, in list order.
std::vector<int> option_group(const LoadedForm& lf, int i);

// Screen rectangles: the form's outer area, its inner area, a control's area.
Rect form_rect(const LoadedForm& lf);
Rect inner_rect(const LoadedForm& lf);
Rect control_rect(const LoadedForm& lf, int i);

}  // namespace forms
