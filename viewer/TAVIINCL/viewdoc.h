// VIEWDOC: the view of the loaded document from a start line: the first
// screen, the key loop, and every file closed when the user leaves.
#pragma once

#include <cstdint>

namespace tavi {

// The top line for a start line: within 1 to LineCount (1 for a document
// without lines), since the painter reads the line table at TopLine - 1.
std::int16_t first_top_line(std::int16_t start_line, std::int16_t line_count);

// Returns the key loop's result (0: leave).
std::int16_t VIEWDOC(const std::int16_t& start_line);

}  // namespace tavi
