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
// and the glyph file are replaced as pf::replace_files replaces files (a
// new output takes the viewer's permission bits): a failed run changes
// neither and leaves no half-made file and no temporary behind. An output
// that is one of the inputs (by its name, a link or a second name), or
// the other output, is refused before anything is written.
std::string package(const PackageRequest& request);

// The bytes of a regular file, when it holds no more than `limit`: its size
// is looked at before anything is read, and no more than that size (and
// one byte, to see it has grown) is read. What is no regular file (a
// FIFO, a device, a folder) is never read, nor opened in a way that could
// wait; a file of a pseudo file system that would wait for its data is
// not waited for (Waits), and one that holds other than its size gives
// (it changed while read, or has no size of its own), or that is written
// to while it is read, is Changed.
enum class InputRead { Read, TooLarge, NotAFile, Waits, Changed, Failed };
InputRead read_at_most(const std::string& path, std::size_t limit, std::string& bytes);

// The glyph block alone, the glyph file of the development setting.
std::string write_glyph_file(const std::string& path);

}  // namespace textcomp
