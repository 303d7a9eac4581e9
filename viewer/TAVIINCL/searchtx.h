// SEARCHTX: finds a text in the document, forward or backward from a
// position, and moves the view to the hit; rings the bell and says so on the
// status row when there is none.
#pragma once

#include <cstdint>
#include <string>

namespace tavi {

// Positions count within the document text (1 = its first byte).
// start > 0: the first occurrence at or after position start.
// start <= 0: the last occurrence that begins at or before position -start
// (it may reach beyond that position), so F9 passes -(FoundPosition - 1)
// and finds the hit before the last one whatever the text's length.
// ignore_case -1 upper-cases the document bytes; text is compared as given.
// An empty text does nothing.
void SEARCHTX(const std::string& text, std::int32_t start, std::int16_t ignore_case);

// The position of the hit without touching the view: 0 when none.
std::int64_t find_in_document(const std::string& text, std::int64_t start, bool ignore_case);

// The first line whose first terminator byte lies at or after file position
// h, searched between low and high (widened when they miss it); 0 when the
// position lies beyond the last line.
int line_of_position(std::int64_t h, int low, int high);

}  // namespace tavi
