// The mouse driver model: presence, two buttons, a pointer in pixels
// (8 per cell across and down), a visibility counter, press counts, limits.
#pragma once

namespace pf::mouse {

// Reset: the number of buttons, 0 when there is no mouse. Hides the
// pointer, centres it and clears the limits and press counts.
int reset();
bool present();

void show();              // counter up; shown at 0
void hide();              // counter down
bool visible();

void position(int& x, int& y);   // pixels
int buttons();                   // bit 0 left, bit 1 right
int presses(int button);         // presses of button 0/1 since its last query
void set_x_limits(int min, int max);
void set_y_limits(int min, int max);
void move_to(int x, int y);      // pixels, kept within the limits

// The cell under the pointer, from 0 (for the mirror).
int cell_row();
int cell_col();

// How many buttons the hardware has (the backend or a test says so).
// Starts the driver afresh.
void set_available(int buttons);

// Fed by the input stream: pointer at a cell with the buttons held.
void report(int row, int col, bool left, bool right);

}  // namespace pf::mouse
