// Reading an open file of the viewer at a 1-based file position, as the
// painter, the search and the copy read the document file.
#pragma once

#include <cstdint>
#include <string>

namespace tavi {

// The document is file 1 for as long as the viewer runs.
inline constexpr int kDocumentFile = 1;

// The most document bytes read at once: the painter's window around the
// top line, one step of a search, one piece of a copy.
inline constexpr std::int64_t kDocumentChunk = 6000;

// Up to `count` bytes from 1-based file position `position` on; fewer, or
// none, where the file ends earlier or cannot be read.
std::string read_at(int file_number, std::int64_t position, std::int64_t count);

}  // namespace tavi
