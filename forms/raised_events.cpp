/*
 * Turns changes of a control's state into calls of the form's handlers. User actions go through
 * activate, which hands value changes to set_value; the new state is stored before the event is
 * raised, so a handler already reads it. All paths end in raise_event, which looks up the form's
 * table.
 */
#include "forms/raised_events.h"

namespace forms {

void raise_event(const std::shared_ptr<LoadedForm>& lf, int number, EventCode code, int element) {
    if (!lf || !lf->loaded) return;
    const auto& modal = toolkit().modal;
    if (modal && modal != lf) return;
    for (const EventEntry& e : lf->form->events) {
        if (e.control != number || e.code != code) continue;
        // A matching entry without a handler ends the search, so a later duplicate is not run.
        if (!e.handler) return;
        const Handler run = e.handler;   // the table may change while it runs
        run(static_cast<std::int16_t>(element));
        return;
    }
}

namespace {
void raise_click(const std::shared_ptr<LoadedForm>& lf, int i) {
    const ControlLayout& c = lf->controls[i].layout;
    raise_event(lf, c.number, EventCode::Click, c.index);
}

void choose_option(const std::shared_ptr<LoadedForm>& lf, int i) {
    // The whole group is cleared first, so Click runs with only the new button chosen.
    for (int k : option_group(*lf, i)) lf->controls[k].value = 0;
    lf->controls[i].value = -1;
    raise_click(lf, i);
}
}  // namespace

void set_value(const std::shared_ptr<LoadedForm>& lf, int i, int value) {
    Control& c = lf->controls[i];
    switch (c.layout.kind) {
    case ControlKind::CheckBox:
        if (value < 0 || value > 2 || value == c.value) return;
        c.value = value;
        raise_click(lf, i);
        return;
    case ControlKind::OptionButton:
        // Setting 0 does not clear a chosen button; only choosing another does.
        if (value == 0 || c.value != 0) return;
        choose_option(lf, i);
        return;
    default:
        return;
    }
}

void activate(const std::shared_ptr<LoadedForm>& lf, int i) {
    if (!can_focus(*lf, i)) return;
    Control& c = lf->controls[i];
    switch (c.layout.kind) {
    case ControlKind::CheckBox:
        // A check box at 2 also goes to 0, so the user reaches only 0 and 1.
        set_value(lf, i, c.value == 0 ? 1 : 0);
        return;
    case ControlKind::OptionButton:
        set_value(lf, i, -1);
        return;
    case ControlKind::CommandButton:
        raise_click(lf, i);
        return;
    default:
        return;
    }
}

void choose_drive(const std::shared_ptr<LoadedForm>& lf, int i, int k) {
    Control& c = lf->controls[i];
    if (k < 0 || k >= static_cast<int>(c.items.size()) || k == c.chosen) return;
    c.chosen = k;
    raise_event(lf, c.layout.number, EventCode::Change, c.layout.index);
}

}  // namespace forms
