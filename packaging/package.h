// The packaging step: a built viewer, a help document, a title and the
// shipped patch values in; a help program with its patch fields filled and
// the document appended at the end of its load image out.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace textcomp {

struct PackageRequest {
    std::string viewer_path;
    std::string document_path;
    std::string output_path;
    std::string glyph_file_path;    // optional: the glyph block alone, for the development setting
    std::string program_name = "C:\\UTIL\\";
    std::string title;
    std::string date = "11/07/19 08:56";
    std::string switches = "/-MONO /PLPT1: /DOS . ***";
    // The document's line terminator; empty: that of its first line end.
    std::string terminator;
};

// The terminator an option names: CRLF, LF or CR (any case); nullopt else.
std::optional<std::string> terminator_named(const std::string& name);

// Fills the patch fields of `program` (whose load image ends at
// `image_end`) and replaces everything behind that end by the appended
// document made of `document_text`. Empty on success, else the reason.
std::string package_bytes(std::string& program, std::uint64_t image_end,
                          const std::string& document_text, const PackageRequest& request);

// The whole step over files. Empty on success, else the reason. The output
// (with the viewer's permission bits) and the glyph file are each written
// whole under a fresh temporary name beside them, flushed and renamed into
// place, so a failed run leaves no half-made file and no temporary behind.
std::string package(const PackageRequest& request);

// The bytes of a file (or of a pipe or device), read no further than
// `limit`: an input without end never grows beyond it.
enum class InputRead { Read, TooLarge, Failed };
InputRead read_at_most(const std::string& path, std::size_t limit, std::string& bytes);

// The glyph block alone, the glyph file of the development setting.
std::string write_glyph_file(const std::string& path);

}  // namespace textcomp
