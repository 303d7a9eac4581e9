#include "packaging/package.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>

#include "TAVIINCL/appended.h"
#include "TAVIINCL/patchfields.h"
#include "packaging/logo.h"
#include "packaging/patching.h"
#include "platform/dos/dos.h"
#include "platform/pc/ascii.h"
#include "platform/pc/open_regular.h"
#include "platform/pc/replace_file.h"
#include "platform/pc/unique_fd.h"

namespace textcomp {
namespace {

// A help program's file positions are 32-bit: no viewer or document
// beyond this is read further.
constexpr std::size_t kMostBytes = std::numeric_limits<std::int32_t>::max();

std::string read_input(const std::string& path, std::string& bytes) {
    switch (read_at_most(path, kMostBytes, bytes)) {
    case InputRead::Read: return {};
    case InputRead::TooLarge: return path + " is larger than a help program can hold (2 GiB).";
    case InputRead::NotAFile: return path + " is not a regular file (a FIFO, a device or a folder is never read).";
    case InputRead::Failed: break;
    }
    return "Cannot read " + path + " (" + std::strerror(errno) + ").";
}

// The glyph block alone, as the glyph file holds it.
std::string glyph_block(std::string& bytes) {
    tavi::EncodeResult glyphs = tavi::encode_glyph_block(shipped_logo());
    if (!glyphs.error.ok) return glyphs.error.message;
    bytes = std::move(glyphs.bytes);
    return {};
}

// The permission bits of a new data file: 0666 less the umask.
mode_t new_file_mode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

struct SlotValue {
    int slot;
    const std::string PackageRequest::*value;
};

const SlotValue kSlotValues[] = {
    {tavi::PatchProgramName, &PackageRequest::program_name},
    {tavi::PatchTitle, &PackageRequest::title},
    {tavi::PatchDate, &PackageRequest::date},
    {tavi::PatchDefaultSwitches, &PackageRequest::switches},
};

}  // namespace

InputRead read_at_most(const std::string& path, std::size_t limit, std::string& bytes) {
    bytes.clear();
    const pf::UniqueFd fd(pf::open_regular(path, O_RDONLY));
    struct stat sb {};
    if (!fd) {
        const int e = errno;
        const bool other_kind = e == EACCES && ::stat(path.c_str(), &sb) == 0 && !S_ISREG(sb.st_mode);
        errno = e;
        return other_kind ? InputRead::NotAFile : InputRead::Failed;
    }
    if (::fstat(fd.get(), &sb) != 0) return InputRead::Failed;
    if (static_cast<std::uint64_t>(sb.st_size) > limit) return InputRead::TooLarge;
    // Room for the size found and one byte more, to see a file that has
    // grown since; it is read on only as far as the bound.
    std::string read(static_cast<std::size_t>(sb.st_size) + 1, '\0');
    std::size_t got = 0;
    for (;;) {
        if (got == read.size()) {
            if (got > limit) return InputRead::TooLarge;
            read.resize(std::min(limit + 1, got + std::size_t{1 << 16}));
        }
        const ssize_t n = ::read(fd.get(), read.data() + got, read.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return InputRead::Failed;
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    read.resize(got);
    bytes = std::move(read);
    return InputRead::Read;
}

std::optional<std::string> terminator_named(const std::string& name) {
    struct Named {
        const char* name;
        const char* bytes;
    };
    static const Named kNamed[] = {{"CRLF", "\r\n"}, {"LF", "\n"}, {"CR", "\r"}};
    const std::string upper = pf::ascii_upper(name);
    for (const Named& n : kNamed)
        if (upper == n.name) return std::string(n.bytes);
    return std::nullopt;
}

std::string package_bytes(std::string& program, std::uint64_t image_end,
                          const std::string& document_text, const PackageRequest& request) {
    if (image_end > program.size()) return "The viewer is shorter than its own load image.";
    std::string image = program.substr(0, static_cast<std::size_t>(image_end));
    for (const SlotValue& s : kSlotValues) {
        std::string error = patch_field(image, s.slot, request.*(s.value));
        if (!error.empty()) return error;
    }

    // The document's bytes as they are: its own line terminator (or the
    // one the request names), nothing converted.
    tavi::DocumentSource source;
    source.glyphs = shipped_logo();
    source.terminator = request.terminator.empty() ? tavi::find_terminator(document_text) : request.terminator;
    tavi::SplitResult split = tavi::split_document(document_text, source.terminator);
    if (!split.error.ok) return "The help document cannot be packaged: " + split.error.message;
    source.lines = std::move(split.lines);
    tavi::EncodeResult doc = tavi::encode_document(source);
    if (!doc.error.ok) return "The help document cannot be packaged: " + doc.error.message;

    // Read back what a packaged program will hold, as the viewer reads it.
    tavi::ReadResult check = tavi::read_document(doc.bytes, static_cast<std::int64_t>(image_end));
    if (!check.error.ok) return "The packaged document does not read back: " + check.error.message;

    program = image + doc.bytes;
    return {};
}

std::string package(const PackageRequest& request) {
    // The viewer's header first: what is no executable file (a device, a
    // FIFO) is never read.
    std::optional<std::uint64_t> end = pf::dos::load_image_end(request.viewer_path);
    if (!end)
        return request.viewer_path +
               " is not an executable whose load image can be found (or its header is damaged).";
    std::string program;
    if (std::string error = read_input(request.viewer_path, program); !error.empty()) return error;
    std::string text;
    if (std::string error = read_input(request.document_path, text); !error.empty()) return error;

    std::string error = package_bytes(program, *end, text, request);
    if (!error.empty()) return request.document_path + ": " + error;
    struct stat viewer {};
    if (::stat(request.viewer_path.c_str(), &viewer) != 0)
        return "Cannot read " + request.viewer_path + " (" + std::strerror(errno) + ").";
    std::string glyphs;
    if (!request.glyph_file_path.empty())
        if (error = glyph_block(glyphs); !error.empty()) return error;

    // Both files, or neither: the glyph file and the program are each
    // written whole before either takes its name, and the first is put
    // back should the second fail. A new program takes the viewer's
    // permission bits, one replaced keeps its own.
    const pf::NewContents files[] = {
        {request.glyph_file_path, glyphs, new_file_mode()},
        {request.output_path, program, viewer.st_mode & 0777},
    };
    return pf::replace_files(request.glyph_file_path.empty() ? std::span(files).last(1) : std::span(files));
}

std::string write_glyph_file(const std::string& path) {
    std::string glyphs;
    if (std::string error = glyph_block(glyphs); !error.empty()) return error;
    return pf::replace_file(path, glyphs, new_file_mode());
}

}  // namespace textcomp
