// WRITERNG: writes a range of document lines, exactly as stored and with
// the last line's whole terminator, to a file or the printer port.
#pragma once

#include <cstdint>
#include <string>

namespace tavi {

// The copy or print target is file 2, open only while a write runs.
inline constexpr int kTargetFile = 2;

// A target ending in ":" names a device (a printer port); any other a file.
bool is_device(const std::string& target);

// Lines first to last (last cut to LineCount) to target. A target ending
// in ":" is a device, written raw; write mode "O" replaces a file whole (a
// new file takes the old one's place only once every byte is written), any
// other mode appends. Sent to the printer port, the init string (wide for
// lines over 80) goes first and the after string (full or partial) last.
// Shows "Copying n bytes to target" on the status row. False when the
// target could not be opened or written; nothing is lost then.
bool WRITERNG(std::int16_t first_line, std::int16_t last_line, const std::string& target,
              const std::string& write_mode);

}  // namespace tavi
