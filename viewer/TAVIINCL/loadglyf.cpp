#include "TAVIINCL/loadglyf.h"

#include "SYSLIB/syslib.h"
#include "TAVIINCL/docfile.h"
#include "TAVIINCL/docread.h"
#include "platform/dos/dos.h"
#include "platform/pc/screen.h"

namespace tavi {
namespace {

// The viewer as the build leaves it, before packaging.
const char* const kDevelopmentPrograms[] = {"TAVI", "TAVI.EXE"};

// The largest GlyphBlock: its head, five glyphs and 255 bytes of LogoText.
constexpr std::int64_t kLargestGlyphBlock = kGlyphBlockHead + kGlyphEntrySize * kMaxGlyphs + kMaxLogoText;

// The first bytes of a file, as many as a GlyphBlock can hold. Files are
// opened for input: a binary open would create a missing one.
std::string read_file_head(const std::string& dos_name) {
    int number = pf::dos::free_file();
    if (number <= 0 || pf::dos::open(number, dos_name, pf::dos::Mode::Input) != pf::dos::Ok)
        return {};
    std::string bytes(static_cast<std::size_t>(kLargestGlyphBlock), '\0');
    std::int64_t got = pf::dos::read(number, bytes.data(), kLargestGlyphBlock);
    pf::dos::close(number);
    if (got < 0) return {};
    bytes.resize(static_cast<std::size_t>(got));
    return bytes;
}

// The glyph block `block_number` behind the load image of the document
// file, which the viewer holds open for reading from LOADDOC on.
GlyphResult program_glyph_block(int block_number) {
    const std::optional<ProgramPart> part = appended_part(kDocumentFile);
    if (!part) {
        GlyphResult r;
        r.error = unreadable_program();
        return r;
    }
    return glyph_block_at(part->bytes, block_number);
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
    return read_glyph_block(read_file_head(dos_name));
}

GlyphResult glyph_block_at(const AppendedBytes& appended, int block_number) {
    std::int64_t at = 0;
    std::string field;
    for (int skip = 1; skip < block_number; ++skip) {
        if (appended.size - at < 4 || !appended.read(at, 4, field)) break;
        const std::int64_t length = get_u32(field, 0);
        if (length < 4 || length > appended.size - at) {
            GlyphResult r;
            r.error = {false, "The block chain is damaged."};
            return r;
        }
        at += length;
    }
    return read_glyph_block(appended, at);
}

GlyphResult glyph_block_at(std::string_view appended, int block_number) {
    return glyph_block_at(appended_in(appended), block_number);
}

void LOADGLYF(const std::string& glyph_file, std::int16_t& block_number, std::string& logo_text) {
    if (ISVGA() == 0) return;
    std::int16_t major = 0, minor = 0;
    DOSVER(major, minor);
    if (major < 3) return;

    GlyphResult block = is_development_program(exe_path())
                            ? read_glyph_file(glyph_file)
                            : program_glyph_block(block_number);
    if (!block.error.ok) return;
    install_glyphs(block.glyphs, logo_text);
}

void install_glyphs(const GlyphSet& glyphs, std::string& logo_text) {
    for (const GlyphEntry& g : glyphs.glyphs) pf::screen().load_glyph(g.code, g.rows);
    logo_text = glyphs.logo_text;
}

}  // namespace tavi
