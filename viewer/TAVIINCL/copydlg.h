// COPYDLG: the copy and print dialog on the status row: what to write (the
// whole document, the marked lines or the screen's lines) and, for a copy,
// the target file and whether to extend or replace it.
#pragma once

#include <string>

namespace tavi {

// mode is "COPY" or "PRINT". Leaves the regular colours in force and does
// not redraw.
void COPYDLG(const std::string& mode);

// The bell and "Cannot write to " with the target on the status row (in
// the status colours), for the 5-second wait.
void report_write_failure(const std::string& target);

}  // namespace tavi
