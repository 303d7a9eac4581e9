// Compact rows for the form layout tables, made into the toolkit's layout.
#pragma once

#include <span>

#include "forms/forms.h"

namespace fe {

// Flags of a control row; every control is enabled and visible.
enum RowFlag : unsigned {
    kNoFlags = 0,
    kTabStop = 1,
    kDefault = 2,
    kCancel = 4,
};

struct ControlRow {
    int number;
    const char* name;
    forms::ControlKind kind;
    int container = 0;  // ControlNumber of the Frame, 0 for the form
    const char* caption = "";
    int top, left, height, width;
    int tab;
    int fore;
    unsigned flags;
    int border = 0;     // text boxes and labels
    int value = 0;      // start Value
    int index = -1;     // ControlArray element
};

struct FormRow {
    const char* name;
    const char* caption;
    int top, left, height, width;
    int fore, back;
    int border;
    bool control_box;
};

// Every control has BackColor 7.
forms::FormLayout MakeLayout(const FormRow& form, std::span<const ControlRow> controls);

}  // namespace fe
