// Drawing: the desktop, every shown form back to front with its controls,
// an open pop-up, and the terminal cursor in the focused control.
#pragma once

#include "forms/toolkit_state.h"

namespace forms {

// Repaints the whole screen from the toolkit's state (nothing while the
// screen is hidden).
void repaint();

// The layer a control kind is drawn in, from 0 (drawn first, under the
// others) to kLayers - 1; the mouse looks from the top layer down.
inline constexpr int kLayers = 3;
int paint_layer(ControlKind kind);

// Where things stand on the screen, for the mouse.
Rect control_box_rect(const LoadedForm& lf);   // the control-menu box on the title bar
Rect popup_rect();                             // the open pop-up's outer area
Rect popup_items_rect();                       // its rows of items
int popup_item_count();
// The row where a text field's characters stand: inside its line box when
// it has a border and room for one, else its whole top row.
Rect field_row(const Control& c, const Rect& r);

// The control menu's one item.
inline constexpr const char* kCloseItem = "Close";

}  // namespace forms
