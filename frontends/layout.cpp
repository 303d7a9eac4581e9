/*
 * Turns the compact control and form rows into the toolkit's layout records, one control after
 * another.
 */
#include "layout.h"

namespace fe {

namespace {

forms::ControlLayout MakeControl(const ControlRow& row) {
    forms::ControlLayout c;
    c.number = row.number;
    c.name = row.name;
    c.kind = row.kind;
    c.container = row.container;
    c.caption = row.caption;
    c.top = row.top;
    c.left = row.left;
    c.height = row.height;
    c.width = row.width;
    c.tab_index = row.tab;
    c.fore_color = row.fore;
    c.back_color = 7;
    // Each flag is a separate bit, so a row can combine them: flags of 3 make a control that is
    // both a tab stop and the default.
    c.is_default = (row.flags & kDefault) != 0;
    c.is_cancel = (row.flags & kCancel) != 0;
    c.tab_stop = (row.flags & kTabStop) != 0;
    c.border_style = row.border;
    c.value = row.value;
    c.index = row.index;
    return c;
}

}  // namespace

forms::FormLayout MakeLayout(const FormRow& form, std::span<const ControlRow> controls) {
    forms::FormLayout layout;
    layout.name = form.name;
    layout.caption = form.caption;
    layout.top = form.top;
    layout.left = form.left;
    layout.height = form.height;
    layout.width = form.width;
    layout.fore_color = form.fore;
    layout.back_color = form.back;
    layout.border_style = form.border;
    layout.control_box = form.control_box;
    // Row order is kept, which matters to code that finds controls by position, as the form tests
    // do.
    for (const ControlRow& row : controls) layout.controls.push_back(MakeControl(row));
    return layout;
}

}  // namespace fe
