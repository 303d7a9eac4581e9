/*
 * Carries out a program's calls on its forms: loading, showing, focus, properties, texts, colours
 * and running DOS commands. Everything works on the one state behind toolkit(), whose list of
 * loaded forms also drives the main loop: RunStartupForm dispatches events until that list is
 * empty and then ends the program. Calls that read or change a form get it through ensure_loaded
 * and give up quietly when that yields nothing; those that change what is seen finish with
 * repaint.
 */
#include "forms/forms.h"

#include <algorithm>

#include "forms/caption_text.h"
#include "forms/drive_items.h"
#include "forms/input_dispatch.h"
#include "forms/paint.h"
#include "forms/raised_events.h"
#include "forms/toolkit_state.h"
#include "platform/pc/ascii.h"
#include "platform/pc/clock.h"
#include "platform/dos/dos.h"
#include "platform/pc/mouse.h"
#include "platform/pc/system.h"

namespace forms {

namespace {

using FormPtr = std::shared_ptr<LoadedForm>;

Control make_control(const ControlLayout& layout) {
    Control c;
    c.layout = layout;
    c.enabled = layout.enabled;
    c.visible = layout.visible;
    c.value = layout.value;
    // An option button holds 0 or -1, the same values truth gives, so a layout value of 1 starts
    // as -1.
    if (layout.kind == ControlKind::OptionButton && c.value != 0) c.value = -1;
    if (layout.kind == ControlKind::TextBox) c.text = layout.caption;
    // The drives are read here, as the control is made. With no drives chosen is -1, which GetText
    // tests before it indexes items.
    if (layout.kind == ControlKind::DriveListBox) {
        c.items = drive_items();
        c.chosen = current_drive_item(c.items);
    }
    return c;
}

// A popup that belongs to another form stays open.
void close_popup_of(const FormPtr& lf) {
    Popup& p = toolkit().popup;
    if (p.owner == lf) p = Popup{};
}

// The control a property names; -1 when there is none.
int property_control(const FormPtr& lf, int control, int index) {
    // Control 0 means the form itself and is handled by the callers. Accepting a null form here
    // lets GetText and SetText do without a test of their own.
    if (!lf || control <= 0) return -1;
    return control_index(*lf, control, index);
}

int truth(bool b) { return b ? -1 : 0; }

void set_form_property(const FormPtr& lf, PropertyCode code, int value) {
    if (code == PropertyCode::Enabled) lf->enabled = value != 0;
    if (code != PropertyCode::Visible) return;
    if (value != 0) {
        Show(*lf->form);
        return;
    }
    // Hiding does not unload: the form stays in the list, so a program whose last form is hidden
    // keeps running.
    lf->shown = false;
    close_popup_of(lf);
}

}  // namespace

void RunStartupForm(Form& form) {
    pf::mouse::reset();
    pf::mouse::show();
    LoadForm(form);
    // The form may be gone again once LoadForm returns. With no form left the loop below is
    // skipped and the program ends.
    if (form.layout.visible && IsLoaded(form)) Show(form);
    while (!toolkit().forms.empty()) dispatch_next_event();
    EndProgram();
}

void LoadForm(Form& form) {
    if (find_loaded(form)) return;
    auto lf = std::make_shared<LoadedForm>();
    lf->form = &form;
    lf->enabled = form.layout.enabled;
    // No events while the controls are made: they take their start values directly.
    for (const ControlLayout& c : form.layout.controls) lf->controls.push_back(make_control(c));
    // The form joins the list before Load is raised, so it already counts as loaded when the event
    // is handled. Loading it a second time returns early and raises no second Load.
    toolkit().forms.insert(toolkit().forms.begin(), lf);
    raise_event(lf, 0, EventCode::Load, -1);
    repaint();
}

void UnloadForm(Form& form) {
    const FormPtr lf = find_loaded(form);
    if (!lf) return;
    Toolkit& tk = toolkit();
    // Code further up the call chain may still hold this form through its shared pointer; the flag
    // tells it that the form has left the list. SetProperty relies on this.
    lf->loaded = false;
    tk.forms.erase(std::find(tk.forms.begin(), tk.forms.end(), lf));
    close_popup_of(lf);
    if (tk.modal == lf) tk.modal = nullptr;
    repaint();
}

bool IsLoaded(const Form& form) { return find_loaded(form) != nullptr; }

void Show(Form& form) {
    const FormPtr lf = ensure_loaded(form);
    if (!lf) return;
    lf->shown = true;
    bring_to_front(lf);
    settle_focus(*lf);
    repaint();
}

void HideScreen() {
    Toolkit& tk = toolkit();
    // A second call in a row changes nothing.
    if (tk.hidden) return;
    tk.hidden = true;
    tk.popup = Popup{};
    pf::screen().set_cursor_visible(true);
    pf::set_place(pf::Place::Primary);
}

void ShowScreen() {
    Toolkit& tk = toolkit();
    tk.hidden = false;
    // A button released while the DOS program ran was reported to it, not to us.
    tk.left_was_down = false;
    // Both mouse flags start afresh, so a press from before the command is not carried over.
    tk.press_seen = false;
    pf::set_place(pf::Place::Alternate);
    repaint();
}

namespace {
constexpr int kTheForm = -2;   // SetFocus on ControlNumber 0: the form itself

// i is an index into the controls (0 the first of them), or kTheForm.
void focus_on(const FormPtr& lf, int i) {
    if (!lf) return;
    // kTheForm is tested first because -2 is no index into the controls; it differs from -1, which
    // means no such control. A control that cannot take the focus leaves focus and form order as
    // they were.
    if (i == kTheForm || can_focus(*lf, i)) {
        if (i != kTheForm) lf->focus = i;
        // While a modal form is up, the new focus is stored but the form is not raised.
        if (lf->shown && !toolkit().modal) bring_to_front(lf);
    }
    repaint();
}
}  // namespace

void SetFocus(Form& form, int control) {
    const FormPtr lf = ensure_loaded(form);
    if (!lf) return;
    focus_on(lf, control == 0 ? kTheForm : control_index(*lf, control, -1));
}

void SetFocus(Form& form, std::string_view name) {
    const FormPtr lf = ensure_loaded(form);
    if (!lf) return;
    focus_on(lf, control_index_by_name(*lf, std::string(name)));
}

int GetProperty(Form& form, int control, PropertyCode code, int index) {
    const FormPtr lf = ensure_loaded(form);
    if (!lf) return 0;
    // A form answers for Enabled and Visible, with -1 for true; other codes give 0.
    if (control == 0) {
        if (code == PropertyCode::Enabled) return truth(lf->enabled);
        if (code == PropertyCode::Visible) return truth(lf->shown);
        return 0;
    }
    const int i = property_control(lf, control, index);
    if (i < 0) return 0;
    const Control& c = lf->controls[i];
    switch (code) {
    case PropertyCode::Enabled: return truth(c.enabled);
    case PropertyCode::Visible: return truth(c.visible);
    case PropertyCode::Value: return c.value;
    default: return 0;
    }
}

void SetProperty(Form& form, int control, PropertyCode code, int value, int index) {
    const FormPtr lf = ensure_loaded(form);
    if (!lf) return;
    if (control == 0) {
        set_form_property(lf, code, value);
        repaint();
        return;
    }
    const int i = property_control(lf, control, index);
    if (i < 0) return;
    Control& c = lf->controls[i];
    switch (code) {
    case PropertyCode::Enabled: c.enabled = value != 0; break;
    case PropertyCode::Visible: c.visible = value != 0; break;
    // Value goes through set_value, while Enabled and Visible are stored directly.
    case PropertyCode::Value: set_value(lf, i, value); break;
    default: return;
    }
    // If the form has been unloaded meanwhile, lf still keeps the object alive, but there is no
    // focus to settle and nothing to draw.
    if (!lf->loaded) return;
    // A control that can no longer take the focus passes it on.
    if (lf->focus >= 0 && !can_focus(*lf, lf->focus)) settle_focus(*lf);
    repaint();
}

std::string GetText(Form& form, int control, PropertyCode code, int index) {
    const FormPtr lf = ensure_loaded(form);
    const int i = property_control(lf, control, index);
    if (i < 0) return "";
    const Control& c = lf->controls[i];
    if (code == PropertyCode::Text && c.layout.kind == ControlKind::TextBox) return c.text;
    if (code == PropertyCode::Drive && c.layout.kind == ControlKind::DriveListBox && c.chosen >= 0)
        return c.items[c.chosen];
    return "";
}

void SetText(Form& form, int control, PropertyCode code, std::string_view text, int index) {
    const FormPtr lf = ensure_loaded(form);
    const int i = property_control(lf, control, index);
    if (i < 0) return;
    Control& c = lf->controls[i];
    if (code == PropertyCode::Text && c.layout.kind == ControlKind::TextBox) {
        c.text = std::string(text);
        // The new text may be shorter than the old one, so caret and scroll go back to its start.
        c.caret = 0;
        c.scroll = 0;
    }
    if (code == PropertyCode::Drive && c.layout.kind == ControlKind::DriveListBox && !text.empty()) {
        // Only the first character counts: "c: [DATA]" chooses the item that begins with "C". A
        // letter not in the list leaves the choice unchanged.
        const char letter = pf::ascii_upper(text[0]);
        for (std::size_t k = 0; k < c.items.size(); ++k)
            if (c.items[k][0] == letter) c.chosen = static_cast<int>(k);
    }
    repaint();
}

void ColorScheme(int entry, int value) {
    // An entry outside 0 to kSchemeEntries - 1 is ignored here and read as 0 by ColorSchemeEntry.
    if (entry < 0 || entry >= kSchemeEntries) return;
    toolkit().scheme[entry] = value;
    repaint();
}

int ColorSchemeEntry(int entry) {
    if (entry < 0 || entry >= kSchemeEntries) return 0;
    return toolkit().scheme[entry];
}

bool ShellCommand(std::string_view command) { return pf::dos::run_command(std::string(command)); }

void Beep() { pf::beep(); }

void EndProgram() {
    Toolkit& tk = toolkit();
    // The flags are cleared while the list still holds the forms, for holders of a pointer to one
    // of them. The emptied list also meets the end condition of the loop in RunStartupForm.
    for (const auto& lf : tk.forms) lf->loaded = false;
    tk.forms.clear();
    tk.modal = nullptr;
    tk.popup = Popup{};
    pf::end_program(0);
}

void ResetToolkit() {
    Toolkit& tk = toolkit();
    for (const auto& lf : tk.forms) lf->loaded = false;
    tk = Toolkit{};
    // The scheme is filled in after the assignment, which would otherwise overwrite it. Unlike
    // EndProgram, this replaces the whole state, the hidden and mouse flags included, and does not
    // end the program.
    reset_scheme(tk);
}

}  // namespace forms
