/*
 * Keeps the toolkit's single state record and answers the questions asked of it: which form is in
 * front, which control is meant, where it lies and whether it can take the focus. Forms stand back
 * to front in one list, so the front form is searched from the end and raising a form moves it
 * there. Controls are passed as indexes into their form's list, with -1 for none. The focus code
 * builds on layered tests: shown, then usable, then focusable, then in tab order.
 */
#include "forms/toolkit_state.h"

#include <algorithm>

#include "platform/pc/ascii.h"

namespace forms {

namespace {
// The colours and switches the toolkit starts with (SchemeEntry names
// their meanings).
constexpr std::array<int, kSchemeEntries> kDefaultScheme = {
    15,   // 0 active title caption
    0,    // 1 inactive title caption
    15,   // 2 border lines
    1,    // 3 switch: shadows under forms
    0,    // 4 push-button shadow
    1,    // 5 desktop background
    7,    // 6 desktop foreground
    176,  // 7 desktop character
    4,    // 8 access-key letter
    11,   // 9 focus background
    15,   // 10 push-button face
    1,    // 11 list bar background
    8,    // 12 disabled text
    15,   // 13 text field background
    15,   // 14 list bar text
    1,    // 15 switch: access keys highlighted
    8,    // 16 active title bar and border background
    7,    // 17 inactive title bar and border background
};

// Compares without regard to ASCII case, so "ChEcK3" finds "Check3". The length test comes first
// because the loop indexes both strings by the size of one.
bool same_name(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (pf::ascii_upper(a[i]) != pf::ascii_upper(b[i]))
            return false;
    return true;
}
}  // namespace

Toolkit& toolkit() {
    // Built on the first call, with the default colours in place before any caller sees the
    // record; later calls return the same object.
    static Toolkit tk = [] {
        Toolkit t;
        reset_scheme(t);
        return t;
    }();
    return tk;
}

void reset_scheme(Toolkit& tk) { tk.scheme = kDefaultScheme; }

std::shared_ptr<LoadedForm> find_loaded(const Form& form) {
    // Forms are matched by address, so a copy of a Form does not count as loaded.
    for (const auto& lf : toolkit().forms)
        if (lf->form == &form) return lf;
    return nullptr;
}

std::shared_ptr<LoadedForm> ensure_loaded(Form& form) {
    if (auto lf = find_loaded(form)) return lf;
    LoadForm(form);
    // Looked up again after loading, so the result is null if the form is not in the list by then.
    return find_loaded(form);
}

std::shared_ptr<LoadedForm> active_form() {
    const auto& forms = toolkit().forms;
    for (auto it = forms.rbegin(); it != forms.rend(); ++it)
        if ((*it)->shown) return *it;
    return nullptr;
}

void bring_to_front(const std::shared_ptr<LoadedForm>& lf) {
    auto& forms = toolkit().forms;
    auto it = std::find(forms.begin(), forms.end(), lf);
    // A form that is not in the list stays out: raising it must not add it again.
    if (it == forms.end()) return;
    forms.erase(it);
    forms.push_back(lf);
}

int control_index(const LoadedForm& lf, int number, int element) {
    for (std::size_t i = 0; i < lf.controls.size(); ++i) {
        const ControlLayout& c = lf.controls[i].layout;
        if (c.number == number && (element < 0 || c.index == element)) return static_cast<int>(i);
    }
    return -1;
}

int control_index_by_name(const LoadedForm& lf, const std::string& name) {
    for (std::size_t i = 0; i < lf.controls.size(); ++i)
        if (same_name(lf.controls[i].layout.name, name)) return static_cast<int>(i);
    return -1;
}

bool is_focus_kind(ControlKind kind) {
    return kind == ControlKind::CheckBox || kind == ControlKind::CommandButton ||
           kind == ControlKind::OptionButton || kind == ControlKind::TextBox ||
           kind == ControlKind::DriveListBox;
}

namespace {
// Gives null for a control placed directly on the form, and also when the container number matches
// nothing or leads back to the control itself. Callers then judge the control by its own state.
const Control* container_of(const LoadedForm& lf, int i) {
    const int number = lf.controls[i].layout.container;
    if (number == 0) return nullptr;
    const int c = control_index(lf, number, -1);
    return c < 0 || c == i ? nullptr : &lf.controls[c];
}
}  // namespace

bool control_shown(const LoadedForm& lf, int i) {
    // This range test lets callers pass a focus of -1 and simply get false.
    if (i < 0 || i >= static_cast<int>(lf.controls.size())) return false;
    if (!lf.controls[i].visible) return false;
    const Control* box = container_of(lf, i);
    return !box || box->visible;
}

bool control_usable(const LoadedForm& lf, int i) {
    // control_shown must come before the enabled test, since it checks the index that the test
    // uses.
    if (!lf.enabled || !control_shown(lf, i) || !lf.controls[i].enabled) return false;
    const Control* box = container_of(lf, i);
    return !box || box->enabled;
}

bool can_focus(const LoadedForm& lf, int i) {
    return control_usable(lf, i) && is_focus_kind(lf.controls[i].layout.kind);
}

std::vector<int> tab_order(const LoadedForm& lf) {
    std::vector<int> order;
    for (std::size_t i = 0; i < lf.controls.size(); ++i) {
        const int k = static_cast<int>(i);
        if (can_focus(lf, k) && lf.controls[i].layout.tab_stop) order.push_back(k);
    }
    // The stable sort keeps controls with equal tab indexes in list order.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return lf.controls[a].layout.tab_index < lf.controls[b].layout.tab_index;
    });
    return order;
}

std::vector<int> option_group(const LoadedForm& lf, int i) {
    std::vector<int> group;
    const int container = lf.controls[i].layout.container;
    for (std::size_t k = 0; k < lf.controls.size(); ++k) {
        const ControlLayout& c = lf.controls[k].layout;
        // Container 0 counts as a group too: option buttons placed directly on the form belong
        // together.
        if (c.kind == ControlKind::OptionButton && c.container == container) group.push_back(static_cast<int>(k));
    }
    return group;
}

void focus_control(LoadedForm& lf, int i) {
    if (!can_focus(lf, i)) return;
    // Focus asked for an unchosen option button goes to the group's chosen one, if that can take
    // it; with none chosen, the requested button gets it. The group is collected once before the
    // loop, so changing i inside does not disturb the walk.
    if (lf.controls[i].layout.kind == ControlKind::OptionButton && lf.controls[i].value == 0) {
        for (int k : option_group(lf, i))
            if (lf.controls[k].value != 0 && can_focus(lf, k)) i = k;
    }
    lf.focus = i;
}

void move_focus(LoadedForm& lf, int step) {
    const std::vector<int> order = tab_order(lf);
    if (order.empty()) return;
    const int n = static_cast<int>(order.size());
    // Where the focus stands in tab order (a control without TabStop, such as
    // an option group's second member, stands at its own tab index).
    int pos = -1;
    const int at = lf.focus >= 0 && lf.focus < static_cast<int>(lf.controls.size())
                       ? lf.controls[lf.focus].layout.tab_index
                       : -1;
    for (int k = 0; k < n; ++k) {
        if (order[k] == lf.focus) pos = k;
    }
    int next = 0;
    // When the focused control is not in the order, its tab index decides. With stops at 0, 2 and
    // 5 and the focus at 3, Tab goes to 5 and Shift-Tab to 2. With no focus, at is -1, so
    // Shift-Tab finds nothing lower and wraps to the last stop.
    if (pos >= 0) {
        next = ring_index(pos + step, n);
    } else if (step > 0) {
        next = 0;
        while (next < n && lf.controls[order[next]].layout.tab_index <= at) ++next;
        if (next == n) next = 0;
    } else {
        next = n - 1;
        while (next >= 0 && lf.controls[order[next]].layout.tab_index >= at) --next;
        if (next < 0) next = n - 1;
    }
    // A stop that leads back to the control being left (the group's chosen
    // member standing outside the tab order) is passed over.
    const int old = lf.focus;
    // Example: unchosen option A is a stop at 1, chosen option B at 2 is not, and a button is a
    // stop at 5. Shift-Tab from B tries A, which leads back to B, so the next turn wraps to the
    // button. If every stop leads back, the focus ends where it was.
    for (int k = 0; k < n; ++k) {
        const int candidate = order[ring_index(next + step * k, n)];
        // Cleared first so that a refusal by focus_control shows as -1 and the candidate can be
        // taken directly.
        lf.focus = -1;
        focus_control(lf, candidate);
        if (lf.focus < 0) lf.focus = candidate;
        if (lf.focus != old) return;
    }
}

void settle_focus(LoadedForm& lf) {
    if (can_focus(lf, lf.focus)) return;
    const int old = lf.focus;
    // A control that has just become unusable still has its tab index, so the focus moves on from
    // there instead of jumping to the first stop. If no stop is left, the focus becomes -1.
    if (old >= 0) {
        move_focus(lf, +1);
        if (can_focus(lf, lf.focus)) return;
    }
    const std::vector<int> order = tab_order(lf);
    lf.focus = order.empty() ? -1 : order.front();
}

Rect form_rect(const LoadedForm& lf) {
    const FormLayout& f = lf.form->layout;
    return {f.top, f.left, f.height, f.width};
}

Rect inner_rect(const LoadedForm& lf) { return form_rect(lf).inside(); }

Rect control_rect(const LoadedForm& lf, int i) {
    const ControlLayout& c = lf.controls[i].layout;
    Rect origin = inner_rect(lf);
    if (c.container != 0) {
        const int box = control_index(lf, c.container, -1);
        // Offsets count from inside the container's border, and the recursion follows nested
        // containers outwards. On a form at row 2, column 3, a frame at 1, 1 lies at 4, 5; a
        // control at 1, 1 within it lies at 6, 7. The size is not clipped to the container.
        if (box >= 0 && box != i) origin = control_rect(lf, box).inside();
    }
    return {origin.top + c.top, origin.left + c.left, c.height, c.width};
}

}  // namespace forms
