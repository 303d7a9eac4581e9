// The viewer's own executable as the document file: the bytes behind its
// load image, the document read from them into the ViewState, and the
// message with which a damaged or missing document ends the program.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "TAVIINCL/appended.h"
#include "TAVIINCL/viewstate.h"

namespace tavi {

// The part of an open program file (a DOS file number) behind its load
// image, read on demand through that open file.
struct ProgramPart {
    std::int64_t image_end = 0;   // 0-based file offset of the load image's end
    AppendedBytes bytes;
};
// nullopt when the file is no executable we know, its header is damaged,
// or it cannot be read.
std::optional<ProgramPart> appended_part(int file_number);
// What is said when appended_part has no part to give.
DocumentError unreadable_program();

// The document read from an open program file: its blocks, header and line
// offsets, checked against the file's size; the text stays in the file.
ReadResult read_program_document(int file_number);

// The ViewState's document fields and LineEndTable from a loaded document.
void copy_document(const LoadedDocument& d, ViewState& s);

// The line shown before the program ends with exit code 255.
std::string damaged_document_message(const DocumentError& e);

}  // namespace tavi
