#include "TAVIINCL/loadglyf.h"

#include "SYSLIB/syslib.h"
#include "TAVIINCL/docfile.h"
#include "platform/dos/dos.h"
#include "platform/pc/screen.h"

namespace tavi {
namespace {

// The viewer as the build leaves it, before packaging.
const char* const kDevelopmentPrograms[] = {"TAVI", "TAVI.EXE"};

// Files are opened for input: a binary open would create a missing one.
std::string read_whole_file(const std::string& dos_name) {
    int number = pf::dos::free_file();
    if (number <= 0 || pf::dos::open(number, dos_name, pf::dos::Mode::Input) != pf::dos::Ok)
        return {};
    std::int64_t length = pf::dos::length(number);
    std::string bytes(static_cast<std::size_t>(length > 0 ? length : 0), '\0');
    std::int64_t got = pf::dos::read(number, bytes.data(), static_cast<std::int64_t>(bytes.size()));
    pf::dos::close(number);
    if (got < 0) return {};
    bytes.resize(static_cast<std::size_t>(got));
    return bytes;
}

std::string read_program_appended() {
    int number = pf::dos::free_file();
    if (number <= 0 ||
        pf::dos::open(number, pf::dos::program_path(), pf::dos::Mode::Input) != pf::dos::Ok)
        return {};
    std::string appended;
    std::int64_t image_end = 0;
    bool ok = read_appended_part(number, pf::dos::program_host_path(), appended, image_end);
    pf::dos::close(number);
    return ok ? appended : std::string();
}

}  // namespace

bool is_development_program(const std::string& exe_path) {
    for (const char* name : kDevelopmentPrograms) {
        std::string tail = std::string("\\") + name;
        if (exe_path.size() >= tail.size() &&
            exe_path.compare(exe_path.size() - tail.size(), tail.size(), tail) == 0)
            return true;
    }
    return false;
}

GlyphResult read_glyph_file(const std::string& dos_name) {
    return read_glyph_block(read_whole_file(dos_name));
}

GlyphResult glyph_block_at(std::string_view appended, int block_number) {
    std::size_t at = 0;
    for (int skip = 1; skip < block_number; ++skip) {
        if (appended.size() - at < 4) break;
        std::uint32_t length = get_u32(appended, at);
        if (length < 4 || length > appended.size() - at) {
            GlyphResult r;
            r.error = {false, "The block chain is damaged."};
            return r;
        }
        at += length;
    }
    return read_glyph_block(appended.substr(at));
}

void LOADGLYF(const std::string& glyph_file, std::int16_t& block_number, std::string& logo_text) {
    if (ISVGA() == 0) return;
    std::int16_t major = 0, minor = 0;
    DOSVER(major, minor);
    if (major < 3) return;

    GlyphResult block = is_development_program(exe_path())
                            ? read_glyph_file(glyph_file)
                            : glyph_block_at(read_program_appended(), block_number);
    if (!block.error.ok) return;
    install_glyphs(block.glyphs, logo_text);
}

void install_glyphs(const GlyphSet& glyphs, std::string& logo_text) {
    for (const GlyphEntry& g : glyphs.glyphs) pf::screen().load_glyph(g.code, g.rows);
    logo_text = glyphs.logo_text;
}

}  // namespace tavi
