#include "packaging/package.h"

#include <sys/stat.h>

#include <fstream>
#include <iterator>

#include "TAVIINCL/appended.h"
#include "TAVIINCL/patchfields.h"
#include "packaging/logo.h"
#include "packaging/patching.h"
#include "platform/dos/dos.h"
#include "platform/pc/ascii.h"
#include "platform/pc/replace_file.h"

namespace textcomp {
namespace {

bool read_file(const std::string& path, std::string& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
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
    std::string program;
    if (!read_file(request.viewer_path, program)) return "Cannot read " + request.viewer_path + ".";
    std::string text;
    if (!read_file(request.document_path, text)) return "Cannot read " + request.document_path + ".";
    std::optional<std::uint64_t> end = pf::dos::load_image_end(request.viewer_path);
    if (!end)
        return request.viewer_path +
               " is not an executable whose load image can be found (or its header is damaged).";

    std::string error = package_bytes(program, *end, text, request);
    if (!error.empty()) return request.document_path + ": " + error;
    // Written whole beside the output under a fresh name, then renamed over
    // it: a failed run leaves neither a half-made program nor a temporary
    // file, and follows no link standing beside it.
    struct stat viewer {};
    if (::stat(request.viewer_path.c_str(), &viewer) != 0) return "Cannot read " + request.viewer_path + ".";
    error = pf::replace_file(request.output_path, program, viewer.st_mode & 0777);
    if (!error.empty() || request.glyph_file_path.empty()) return error;
    return write_glyph_file(request.glyph_file_path);
}

std::string write_glyph_file(const std::string& path) {
    tavi::EncodeResult glyphs = tavi::encode_glyph_block(shipped_logo());
    if (!glyphs.error.ok) return glyphs.error.message;
    return pf::replace_file(path, glyphs.bytes, new_file_mode());
}

}  // namespace textcomp
