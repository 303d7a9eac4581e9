#include "TAVIINCL/viewstate.h"

namespace tavi {

ViewState& vs() {
    static ViewState state;
    return state;
}

void reset_view_state() { vs() = ViewState{}; }

const RowModeRow& row_mode_row(std::int16_t row_mode) {
    for (const RowModeRow& row : kRowModes)
        if (row.RowMode == row_mode) return row;
    return kRowModes[0];
}

}  // namespace tavi
