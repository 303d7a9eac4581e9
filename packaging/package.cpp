#include "packaging/package.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <limits>
#include <span>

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

// An input file: open, its status when it was opened, and its bytes.
struct Input {
    pf::UniqueFd fd;
    struct stat status {};
    std::string bytes;
    bool other_size = false;   // Changed: it held more or less than its size
};

bool same_time(const struct timespec& a, const struct timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// Opens an input (Read when it is open): a regular file only, never
// opened in a way that could wait, and whose reads never wait (some files
// of pseudo file systems wait for their data; a disk file never does).
InputRead open_input(const std::string& path, Input& in) {
    in.fd.reset(pf::open_regular(path, O_RDONLY));
    if (!in.fd) {
        const int e = errno;
        struct stat sb {};
        const bool other_kind = e == EACCES && ::stat(path.c_str(), &sb) == 0 && !S_ISREG(sb.st_mode);
        errno = e;
        return other_kind ? InputRead::NotAFile : InputRead::Failed;
    }
    if (::fcntl(in.fd.get(), F_SETFL, O_NONBLOCK) != 0 || ::fstat(in.fd.get(), &in.status) != 0) {
        in.fd.reset();
        return InputRead::Failed;
    }
    return InputRead::Read;
}

// The bytes of an input opened by open_input().
InputRead read_open(std::size_t limit, Input& in) {
    in.bytes.clear();
    const struct stat& sb = in.status;
    if (static_cast<std::uint64_t>(sb.st_size) > limit) return InputRead::TooLarge;
    // Room for the size found and one byte more, to see a file that has
    // grown since (or one whose size tells nothing of what it holds).
    const auto size = static_cast<std::size_t>(sb.st_size);
    std::string read(size + 1, '\0');
    std::size_t got = 0;
    while (got < read.size()) {
        const ssize_t n = ::read(in.fd.get(), read.data() + got, read.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return InputRead::Waits;
        if (n < 0) return InputRead::Failed;
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    in.other_size = got != size;
    if (in.other_size) return InputRead::Changed;
    // Written to meanwhile, though its size is the same: its times tell.
    struct stat after {};
    if (::fstat(in.fd.get(), &after) != 0) return InputRead::Failed;
    if (!same_time(after.st_mtim, sb.st_mtim) || !same_time(after.st_ctim, sb.st_ctim) ||
        after.st_size != sb.st_size)
        return InputRead::Changed;
    read.resize(got);
    in.bytes = std::move(read);
    return InputRead::Read;
}

// Why an input could not be opened or read; empty when it was.
std::string input_refusal(const std::string& path, InputRead result, const Input& in) {
    switch (result) {
    case InputRead::Read: return {};
    case InputRead::TooLarge: return path + " is larger than a help program can hold (2 GiB).";
    case InputRead::NotAFile: return path + " is not a regular file (a FIFO, a device or a folder is never read).";
    case InputRead::Waits: return path + " would wait for its data (it is no plain file).";
    case InputRead::Changed:
        if (!in.other_size) return path + " changed while it was read.";
        return path + " changed while it was read (it does not hold the " + std::to_string(in.status.st_size) +
               " bytes its size gives).";
    case InputRead::Failed: break;
    }
    return "Cannot read " + path + " (" + std::strerror(errno) + ").";
}

// Opens (unless open already) and reads an input; empty when done, else
// the reason.
std::string read_input(const std::string& path, Input& in) {
    InputRead result = in.fd ? InputRead::Read : open_input(path, in);
    if (result == InputRead::Read) result = read_open(kMostBytes, in);
    return input_refusal(path, result, in);
}

bool same_file(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// An option naming a file, and the file.
struct NamedFile {
    const char* option;
    const std::string& path;
};

// Where a name that may not be there yet stands: its folders' links
// followed, "." and ".." gone. Empty when that cannot be told.
std::filesystem::path resolved(const std::string& path) {
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    if (error) return {};
    std::filesystem::path real = std::filesystem::weakly_canonical(absolute, error);
    return error ? std::filesystem::path() : real;
}

// Refuses an output that is an input (by the file behind its name: a link
// is followed, a second name is the same file), or that is the other
// output: it would be written over, the input lost. Empty when none is.
std::string output_clash(const std::span<const NamedFile> outputs, const NamedFile (&inputs)[2],
                         const struct stat (&input_status)[2]) {
    for (std::size_t i = 0; i < outputs.size(); ++i) {
        const NamedFile& out = outputs[i];
        struct stat sb {};
        const bool there = ::stat(out.path.c_str(), &sb) == 0;
        for (std::size_t k = 0; k < 2; ++k)
            if (there && same_file(sb, input_status[k]))
                return std::string(out.option) + " " + out.path + " names the file " + inputs[k].option + " " +
                       inputs[k].path + " reads: an input is never written over.";
        for (std::size_t j = 0; j < i; ++j) {
            const NamedFile& other = outputs[j];
            struct stat osb {};
            const bool both_there = there && ::stat(other.path.c_str(), &osb) == 0;
            const std::filesystem::path where = both_there ? std::filesystem::path() : resolved(out.path);
            if ((both_there && same_file(sb, osb)) || (!where.empty() && where == resolved(other.path)))
                return std::string(out.option) + " " + out.path + " names the same file as " + other.option + " " +
                       other.path + ": one would be written over the other.";
        }
    }
    return {};
}

// A message about a file: its name in front, where the request has one.
std::string about(const std::string& path, const std::string& message) {
    return path.empty() ? message : path + ": " + message;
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
    const char* option;   // the option that gives it
};

const SlotValue kSlotValues[] = {
    {tavi::PatchProgramName, &PackageRequest::program_name, "--program"},
    {tavi::PatchTitle, &PackageRequest::title, "--title"},
    {tavi::PatchDate, &PackageRequest::date, "--date"},
    {tavi::PatchDefaultSwitches, &PackageRequest::switches, "--switches"},
};

}  // namespace

InputRead read_at_most(const std::string& path, std::size_t limit, std::string& bytes) {
    Input in;
    bytes.clear();
    InputRead result = open_input(path, in);
    if (result == InputRead::Read) result = read_open(limit, in);
    bytes = std::move(in.bytes);
    return result;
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
    if (image_end > program.size()) return about(request.viewer_path, "The viewer is shorter than its own load image.");
    std::string image = program.substr(0, static_cast<std::size_t>(image_end));
    for (const SlotValue& s : kSlotValues) {
        const std::string& value = request.*(s.value);
        std::string error = patch_field(image, s.slot, value);
        if (error.empty()) continue;
        // A value too long is the option's fault, a field not found the viewer's.
        const bool too_long = fill_value(s.slot, value).empty() && tavi::patch_width(s.slot) > 0;
        return too_long ? s.option + (": " + error) : about(request.viewer_path, error);
    }

    // The document's bytes as they are: its own line terminator (or the
    // one the request names), nothing converted.
    tavi::DocumentSource source;
    source.glyphs = shipped_logo();
    source.terminator = request.terminator.empty() ? tavi::find_terminator(document_text) : request.terminator;
    tavi::SplitResult split = tavi::split_document(document_text, source.terminator);
    if (!split.error.ok)
        return about(request.document_path, "The help document cannot be packaged: " + split.error.message);
    source.lines = std::move(split.lines);
    tavi::EncodeResult doc = tavi::encode_document(source);
    if (!doc.error.ok)
        return about(request.document_path, "The help document cannot be packaged: " + doc.error.message);

    // Read back what a packaged program will hold, as the viewer reads it.
    tavi::ReadResult check = tavi::read_document(doc.bytes, static_cast<std::int64_t>(image_end));
    if (!check.error.ok)
        return about(request.document_path, "The packaged document does not read back: " + check.error.message);

    program = image + doc.bytes;
    return {};
}

std::string package(const PackageRequest& request) {
    // The viewer's header and bytes are read through one open file, the
    // header first: what is no executable file (a device, a FIFO) is never
    // read, and the load image found is that of the bytes read.
    Input viewer;
    const InputRead opened = open_input(request.viewer_path, viewer);
    if (opened == InputRead::Failed) return input_refusal(request.viewer_path, opened, viewer);
    const std::optional<std::uint64_t> end =
        opened == InputRead::Read ? pf::dos::host_file_image_end(viewer.fd.get()) : std::nullopt;
    if (!end)
        return request.viewer_path +
               " is not an executable whose load image can be found (or its header is damaged).";
    if (std::string error = read_input(request.viewer_path, viewer); !error.empty()) return error;
    Input document;
    if (std::string error = read_input(request.document_path, document); !error.empty()) return error;

    const NamedFile inputs[2] = {{"--viewer", request.viewer_path}, {"--document", request.document_path}};
    const struct stat input_status[2] = {viewer.status, document.status};
    const NamedFile outputs[] = {{"--output", request.output_path}, {"--glyph-file", request.glyph_file_path}};
    const std::span<const NamedFile> named(outputs, request.glyph_file_path.empty() ? 1 : 2);
    if (std::string error = output_clash(named, inputs, input_status); !error.empty()) return error;

    std::string program = std::move(viewer.bytes);
    if (std::string error = package_bytes(program, *end, document.bytes, request); !error.empty()) return error;
    std::string glyphs;
    if (!request.glyph_file_path.empty())
        if (std::string error = glyph_block(glyphs); !error.empty()) return error;

    // Both files, or neither: the glyph file and the program are each
    // written whole before either takes its name, and the first is put
    // back should the second fail. A new program takes the viewer's
    // permission bits, one replaced keeps its own.
    const pf::NewContents files[] = {
        {request.glyph_file_path, glyphs, new_file_mode()},
        {request.output_path, program, viewer.status.st_mode & 0777},
    };
    return pf::replace_files(request.glyph_file_path.empty() ? std::span(files).last(1) : std::span(files));
}

std::string write_glyph_file(const std::string& path) {
    std::string glyphs;
    if (std::string error = glyph_block(glyphs); !error.empty()) return error;
    return pf::replace_file(path, glyphs, new_file_mode());
}

}  // namespace textcomp
