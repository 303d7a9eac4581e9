// The viewer's own executable as the document file: the bytes behind its
// load image, the document read from them into the ViewState, and the
// message with which a damaged or missing document ends the program.
#pragma once

#include <cstdint>
#include <string>

#include "TAVIINCL/appended.h"
#include "TAVIINCL/viewstate.h"

namespace tavi {

// The bytes of an open file (a DOS file number) from its load-image end to
// its end. `image_end` receives that end. False when the file is no
// executable we know or cannot be read.
bool read_appended_part(int file_number, const std::string& host_path, std::string& appended,
                        std::int64_t& image_end);

// The document read from an open program file.
ReadResult read_program_document(int file_number, const std::string& host_path);

// The ViewState's document fields and LineEndTable from a loaded document.
void copy_document(const LoadedDocument& d, ViewState& s);

// The line shown before the program ends with exit code 255.
std::string damaged_document_message(const DocumentError& e);

}  // namespace tavi
